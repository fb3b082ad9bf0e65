// The renderer's picture leaving the program: single pixels for tests, PNG screenshots.

#include <SDL_image.h>
#include <fmt/format.h>

#include <system_error>

#include "platform/render/renderer.h"
#include "platform/world.h"

namespace lf {

namespace fs = std::filesystem;
// A position outside the picture, or a renderer with no surface, reads as opaque black. The pixel
// is taken as 32-bit ARGB: 0xFF102030 gives red 16, green 32, blue 48, alpha 255.
Color32 Renderer::ReadPixel(int x, int y) const {
    if (surface_ == nullptr || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 255};
    // The pitch counts bytes and may exceed four times the width, so the row is found in bytes
    // before it is read as 32-bit pixels.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
    return {static_cast<uint8_t>((p >> 16) & 0xFF), static_cast<uint8_t>((p >> 8) & 0xFF),
            static_cast<uint8_t>(p & 0xFF), static_cast<uint8_t>((p >> 24) & 0xFF)};
}

// Writes to a neighbouring name first (shot.png.part for shot.png) and renames at the end, so a
// failed write leaves an earlier picture under the final name untouched. The surface stays the
// caller's to free.
bool Renderer::SavePng(SDL_Surface* surface, const fs::path& file) {
    fs::path tmp = file;
    tmp += ".part";
    if (IMG_SavePNG(surface, tmp.c_str()) != 0) {
        world_.log.Error(fmt::format("The screenshot could not be saved to {} ({}).", file.string(), IMG_GetError()));
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        world_.log.Error(fmt::format("The screenshot could not be saved to {} ({}).", file.string(), ec.message()));
        fs::remove(tmp, ec);
        return false;
    }
    world_.log.Info(fmt::format("Screenshot saved to {}", file.string()));
    return true;
}

// An empty result means the name was refused and the reason logged. An absolute path is returned
// as it is; a relative one lands in the data folder. Whole path parts are compared, so "a..b.png"
// passes while "shots/../x.png" is refused.
fs::path Renderer::ScreenshotFile(const fs::path& path) {
    if (path.empty()) {
        world_.log.Error("A screenshot needs a file name.");
        return {};
    }
    if (!path.is_relative()) return path;
    for (const fs::path& part : path)
        if (part == "..") {
            world_.log.Error(
                fmt::format("The screenshot name {} leaves the data folder; it was not saved.", path.string()));
            return {};
        }
    const fs::path& folder = world_.settings.folder();
    if (folder.empty()) {
        world_.log.Error(fmt::format("There is no data folder to save the screenshot {} in.", path.string()));
        return {};
    }
    return folder / path;
}

// The caller owns the returned surface and must free it; null means there is no picture. The file
// name serves only the log messages.
SDL_Surface* Renderer::DrawToPicture(const fs::path& forFile) {
    if (renderer_ == nullptr) return nullptr;
    if (surface_ != nullptr) {
        DrawFrame(nullptr);
        SDL_Surface* copy = SDL_DuplicateSurface(surface_);
        if (copy == nullptr)
            world_.log.Error(
                fmt::format("The frame could not be copied for {} ({}).", forFile.string(), SDL_GetError()));
        return copy;
    }
    const glm::ivec2 s = screenSize();
    SDL_Texture* t = Target(capture_, s.x, s.y);
    if (t == nullptr) return nullptr;
    DrawFrame(t);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, s.x, s.y, 32, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = shot != nullptr &&
                    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    // SDL reads pixels from the current render target, so this reset has to come after the read.
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!ok) {
        world_.log.Error(
            fmt::format("The frame could not be read back for {} ({}).", forFile.string(), SDL_GetError()));
        if (shot != nullptr) SDL_FreeSurface(shot);
        return nullptr;
    }
    return shot;
}

bool Renderer::CaptureScreenshot(const fs::path& path) {
    if (renderer_ == nullptr) return false;
    // The name is settled first, so a refused one costs no drawing.
    const fs::path file = ScreenshotFile(path);
    if (file.empty()) return false;
    if (surface_ != nullptr) {
        DrawFrame(nullptr);
        return SavePng(surface_, file);
    }
    SDL_Surface* shot = DrawToPicture(file);
    const bool ok = shot != nullptr && SavePng(shot, file);
    if (shot != nullptr) SDL_FreeSurface(shot);
    return ok;
}

bool Renderer::KeepFrame() {
    SDL_Surface* shot = DrawToPicture("the kept frame");
    if (shot == nullptr) return false;
    // The old frame goes only once the new one exists: a failed capture keeps it.
    DropKeptFrame();
    kept_ = shot;
    return true;
}

bool Renderer::SaveKeptFrame(const fs::path& path) {
    if (kept_ == nullptr) {
        world_.log.Error("There is no kept frame to save.");
        return false;
    }
    const fs::path file = ScreenshotFile(path);
    // The kept frame is not released here, so it can be saved again under another name.
    return !file.empty() && SavePng(kept_, file);
}

void Renderer::DropKeptFrame() {
    if (kept_ != nullptr) SDL_FreeSurface(kept_);
    kept_ = nullptr;
}

}  // namespace lf
