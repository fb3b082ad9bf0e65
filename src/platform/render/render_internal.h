#pragma once
// Pieces shared by the renderer's own source files that need the device library's definitions.
// Internal to the engine: game code draws through renderer.h and painter.h, never through this.

#include <SDL.h>

#include "platform/color.h"
#include "platform/render/render_types.h"

namespace lf {

inline SDL_BlendMode ToSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Modulate: return SDL_BLENDMODE_MOD;
    }
    return SDL_BLENDMODE_BLEND;
}

// Whether `renderer` is SDL's software renderer (it says so in its flags), whatever was asked for
// when it was made.
inline bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Milliseconds between two readings of SDL's performance counter.
inline double Ms(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

inline SDL_Color Byte(const Color& c) {
    const Color32 b = ToColor32(c);
    return {b.r, b.g, b.b, b.a};
}

}  // namespace lf
