// Which renderer draws a window on a machine whose GPU is emulated on the processor: SDL's
// software renderer or the emulated GPU, whichever draws a few frames like the game's faster, once
// per display and window size (the choice is kept in the settings until either changes).

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/render/light_map.h"
#include "platform/render/renderer.h"
#include "platform/render/row_bands.h"
#include "platform/world.h"

namespace lf {

namespace {

constexpr const char* kChoiceKey = "Options.RendererEmulatedGpu";  // 1: the emulated GPU, 0: software
constexpr const char* kDisplayKey = "Options.RendererDisplay";
constexpr const char* kWidthKey = "Options.RendererWidth";
constexpr const char* kHeightKey = "Options.RendererHeight";
constexpr int kFrames = 6;

// Milliseconds a frame for a few frames like the game's on `r`, drawn the way this renderer draws
// the game: the window cleared, a floor of opaque tiles copied over it, a crowd of pictures (turned
// on a GPU; upright copies in software, as the painter hands most pictures over), the light map
// (triangles into a target texture multiplied over the picture on a GPU; on the processor, in
// `bands`, multiplied straight onto the window's surface in software), presented. The first frame
// (textures being made) is left out; the median of the rest.
double TimeFrames(SDL_Renderer* r, SDL_Window* window, bool software, RowBands* bands) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    if (w <= 0 || h <= 0) return 1e9;
    SDL_Texture* tile = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_Texture* light = software ? nullptr : SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (tile == nullptr || (!software && light == nullptr)) {
        if (tile != nullptr) SDL_DestroyTexture(tile);
        return 1e9;
    }
    std::vector<Uint32> texels(64 * 64);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | static_cast<Uint32>(i * 2654435761u >> 8);
    SDL_UpdateTexture(tile, nullptr, texels.data(), 64 * 4);
    if (light != nullptr) SDL_SetTextureBlendMode(light, SDL_BLENDMODE_MOD);
    std::vector<SDL_Vertex> fan;
    for (int i = 0; i <= 64; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 64.0f;
        fan.push_back({{w * 0.5f + 0.45f * w * SDL_cosf(a), h * 0.5f + 0.45f * h * SDL_sinf(a)}, {255, 200, 140, 255}, {0, 0}});
    }
    fan.push_back({{w * 0.5f, h * 0.5f}, {255, 220, 160, 255}, {0, 0}});
    std::vector<int> fanIndex;
    for (int i = 0; i < 64; ++i) fanIndex.insert(fanIndex.end(), {65, i, i + 1});
    LightMapRaster raster;
    raster.SetBands(bands);
    raster.Resize(w, h);
    std::vector<double> times;
    for (int frame = 0; frame < kFrames; ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_SetRenderDrawColor(r, 20, 20, 32, 255);
        SDL_RenderClear(r);
        SDL_SetTextureBlendMode(tile, SDL_BLENDMODE_NONE);
        for (int y = 0; y < h; y += 64)
            for (int x = 0; x < w; x += 64) {
                const SDL_Rect to{x, y, 64, 64};
                SDL_RenderCopy(r, tile, nullptr, &to);
            }
        SDL_SetTextureBlendMode(tile, SDL_BLENDMODE_BLEND);
        for (int i = 0; i < 150; ++i) {
            const SDL_Rect to{(i * 97) % std::max(1, w - 48), (i * 61) % std::max(1, h - 48), 48, 48};
            if (software) SDL_RenderCopy(r, tile, nullptr, &to);
            else SDL_RenderCopyEx(r, tile, nullptr, &to, 7.0 * i + frame, nullptr, SDL_FLIP_NONE);
        }
        if (software) {
            SDL_Surface* picture = SDL_GetWindowSurface(window);
            raster.Clear({20, 20, 32, 255});
            raster.AddTriangles(fan, fanIndex, CpuTexels{});
            SDL_RenderFlush(r);
            if (picture != nullptr && !SDL_MUSTLOCK(picture) && picture->format->BytesPerPixel == 4)
                raster.MultiplyOnto(picture, SDL_Rect{0, 0, w, h});
        } else {
            SDL_SetRenderTarget(r, light);
            SDL_SetRenderDrawColor(r, 20, 20, 32, 255);
            SDL_RenderClear(r);
            SDL_RenderGeometry(r, nullptr, fan.data(), static_cast<int>(fan.size()), fanIndex.data(),
                               static_cast<int>(fanIndex.size()));
            SDL_SetRenderTarget(r, nullptr);
            SDL_RenderCopy(r, light, nullptr, nullptr);
        }
        SDL_RenderPresent(r);
        const double ms = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency());
        if (frame > 0) times.push_back(ms);
    }
    SDL_DestroyTexture(tile);
    if (light != nullptr) SDL_DestroyTexture(light);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

bool Renderer::ChooseEmulatedGpu(SDL_Window* window) {
    Settings& settings = world_.settings;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const int display = SDL_GetWindowDisplayIndex(window);
    if (settings.HasKey(kChoiceKey) && settings.GetInt(kDisplayKey, -1) == display && settings.GetInt(kWidthKey) == w &&
        settings.GetInt(kHeightKey) == h) {
        const bool gpu = settings.GetInt(kChoiceKey) != 0;
        world_.log.Debug(gpu ? "Renderer: the emulated GPU, as measured before for this display and size."
                             : "Renderer: software, as measured before for this display and size.");
        return gpu;
    }
    // Measured in turn on the window: the emulated GPU's renderer first (renderer_), then the
    // software one; the loser goes.
    const double gpuMs = TimeFrames(renderer_, window, false, nullptr);
    SDL_DestroyRenderer(renderer_);
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    const double softwareMs = renderer_ != nullptr ? TimeFrames(renderer_, window, true, lightBands_.get()) : 1e9;
    const bool gpu = gpuMs < softwareMs;
    if (gpu) {
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    world_.log.Debug("Renderer: measured " + std::to_string(gpuMs) + " ms a frame on the emulated GPU, " +
                     std::to_string(softwareMs) + " ms in software: " + (gpu ? "the emulated GPU" : "software") +
                     " draws.");
    settings.SetInt(kChoiceKey, gpu ? 1 : 0);
    settings.SetInt(kDisplayKey, display);
    settings.SetInt(kWidthKey, w);
    settings.SetInt(kHeightKey, h);
    settings.Save();
    return gpu;
}

}  // namespace lf
