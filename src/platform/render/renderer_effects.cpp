// The renderer's passes over a camera's drawn world: the light map multiplied over it and the
// blur (see renderer.h for the frame's order).

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/render/light_map.h"
#include "platform/render/mesh.h"
#include "platform/render/render_internal.h"
#include "platform/render/renderer.h"
#include "platform/render/world_view.h"

namespace lf {

void Renderer::DrawLightMap(Camera& camera, const Rect& view, SDL_Texture* target) {
    if (ambientLight.r >= 1.0f && ambientLight.g >= 1.0f && ambientLight.b >= 1.0f) return;
    const Uint64 t0 = SDL_GetPerformanceCounter();
    static constexpr float kLightScale[] = {0.25f, 0.5f, 1.0f};
    const float k = kLightScale[quality_];
    const int w = std::max(1, static_cast<int>(std::ceil(view.w * k)));
    const int h = std::max(1, static_cast<int>(std::ceil(view.h * k)));
    const Color32 amb = ToColor32(ambientLight);
    const View map = MakeView(camera, view, k, {view.x, view.y});
    SDL_Texture* lm = nullptr;
    if (lightMapOnCpu) {
        cpuLight_->Resize(w, h);
        cpuLight_->Clear(amb);
    } else {
        lm = Target(lightMap_, w, h);
        if (lm == nullptr) return;
        SDL_SetRenderTarget(renderer_, lm);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, amb.r, amb.g, amb.b, 255);
        SDL_RenderClear(renderer_);
        painter_->Begin({w, h}, &camera);
    }
    // Light meshes are drawn in light-map pixels: the camera's view scaled by k, from its corner.
    for (MeshRenderer* m : lightList_) {
        const Mesh& mesh = *m->mesh();
        const glm::mat4 toWorld = m->transform().localToWorldMatrix();
        const Color tint = m->material->color;
        const bool colored = mesh.colors.size() == mesh.vertices.size();
        const bool textured = mesh.uv.size() == mesh.vertices.size();
        meshVertices_.clear();
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            glm::vec2 p = map(glm::vec3(toWorld * glm::vec4(mesh.vertices[i], 1.0f)));
            // SDL's software rasteriser fills an exactly horizontal edge shared by two triangles
            // twice, which shows as a bright seam in an additive fan: keep no edge exactly flat.
            if (!lightMapOnCpu) p.y += (i & 1) != 0 ? 0.01f : 0.0f;
            Color c = colored ? ToColor(mesh.colors[i]) * tint : tint;
            c.a = 1.0f;  // lights add their colour; their alpha is not a weight
            // The software rasteriser drops a whole mesh with a coordinate a hair outside 0..1
            // (a light's rounded square corners): keep them inside.
            const glm::vec2 t = textured ? glm::clamp(mesh.uv[i], 0.0f, 1.0f) : glm::vec2(0.5f);
            meshVertices_.push_back(SDL_Vertex{{p.x, p.y}, Byte(c), {t.x, 1.0f - t.y}});
        }
        if (lightMapOnCpu) {
            cpuLight_->AddTriangles(meshVertices_, mesh.triangles, assets_->MaterialPixels(*m->material));
        } else {
            const Texture* tex = assets_->MaterialTexture(*m->material);
            painter_->DrawGeometry(tex, std::span<const SDL_Vertex>(meshVertices_), std::span<const int>(mesh.triangles),
                                   BlendMode::Additive);
        }
        ++stats_.lights;
    }
    const SDL_FRect dst{view.x, view.y, view.w, view.h};
    if (lightMapOnCpu) {
        SDL_Surface* picture = target == nullptr ? CpuPicture() : nullptr;
        if (picture != nullptr) {
            // Straight onto the picture: no texture round trip.
            const SDL_Rect r{static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(std::ceil(view.w)),
                             static_cast<int>(std::ceil(view.h))};
            SDL_RenderFlush(renderer_);  // SDL may still hold queued drawing for the picture
            cpuLight_->MultiplyOnto(picture, r);
        } else {
            if (lightUpload_ != nullptr) {
                int tw = 0, th = 0;
                SDL_QueryTexture(lightUpload_, nullptr, nullptr, &tw, &th);
                if (tw != w || th != h) {
                    SDL_DestroyTexture(lightUpload_);
                    lightUpload_ = nullptr;
                }
            }
            if (lightUpload_ == nullptr) {
                lightUpload_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
                if (lightUpload_ == nullptr) return;
                SDL_SetTextureScaleMode(lightUpload_, SDL_ScaleModeLinear);
            }
            cpuLight_->Upload(lightUpload_);
            SDL_SetRenderTarget(renderer_, target);
            SDL_SetTextureBlendMode(lightUpload_, SDL_BLENDMODE_MOD);
            SDL_RenderCopyF(renderer_, lightUpload_, nullptr, &dst);
        }
    } else {
        painter_->End();
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetTextureBlendMode(lm, SDL_BLENDMODE_MOD);
        SDL_RenderCopyF(renderer_, lm, nullptr, &dst);
    }
    stats_.lightMapMs += Ms(t0, SDL_GetPerformanceCounter());
}

SDL_Surface* Renderer::CpuPicture() {
    if (surface_ != nullptr) return surface_;
    // SDL's software renderer draws a window into the window's surface; when that surface holds
    // 32-bit pixels in the light map's channel order, the light map is multiplied onto it.
    if (accelerated_ || window_ == nullptr) return nullptr;
    SDL_Surface* s = SDL_GetWindowSurface(window_->sdl());
    if (s == nullptr || SDL_MUSTLOCK(s) || s->format == nullptr) return nullptr;
    const Uint32 f = s->format->format;
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888 ? s : nullptr;
}

void Renderer::DrawBlur(Camera& camera, const Rect& view, SDL_Texture* scene, SDL_Texture* target) {
    BlurEffect* blur = camera.gameObject().GetComponent<BlurEffect>();
    const int steps = std::clamp(blur->downsample, 1, 4);
    SDL_Rect src{static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(view.w), static_cast<int>(view.h)};
    SDL_Texture* from = scene;
    SDL_SetTextureBlendMode(scene, SDL_BLENDMODE_NONE);
    int w = src.w, h = src.h;
    for (int i = 0; i < steps; ++i) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        SDL_Texture* to = Target(blurSteps_[i], w, h);
        if (to == nullptr) break;
        SDL_SetRenderTarget(renderer_, to);
        SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, from, i == 0 ? &src : nullptr, nullptr);
        from = to;
    }
    // A [1 2 1] / 4 filter across and down the small picture, as two half-and-half blends with
    // a one-pixel shift each way: the scaled-up result is smooth, not blocky.
    SDL_Texture* temp = from != scene ? Target(blurTemp_, w, h) : nullptr;
    if (temp != nullptr) {
        auto shiftBlend = [&](SDL_Texture* a, SDL_Texture* b, int dx, int dy) {
            SDL_SetRenderTarget(renderer_, b);
            SDL_SetTextureBlendMode(a, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, a, nullptr, nullptr);
            SDL_SetTextureBlendMode(a, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(a, 128);
            const SDL_Rect shifted{dx, dy, w, h};
            SDL_RenderCopy(renderer_, a, nullptr, &shifted);
            SDL_SetTextureAlphaMod(a, 255);
        };
        shiftBlend(from, temp, 1, 0);
        shiftBlend(temp, from, -1, 0);
        shiftBlend(from, temp, 0, 1);
        shiftBlend(temp, from, 0, -1);
    }
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, from, nullptr, &src);
}

}  // namespace lf
