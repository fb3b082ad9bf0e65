#pragma once
// Small types shared by every part of the renderer and by the code that draws through it.
//
// Screen space: pixels of the rendered frame, origin at the top-left corner, x to the right,
// y downwards (the same space as pointer positions). Angles in screen space are degrees,
// counter-clockwise as seen on screen.

#include <glm/glm.hpp>

// The device library's pictures, opaque here: only the renderer's sources see them whole
// (render_internal.h).
struct SDL_Surface;
struct SDL_Texture;

namespace lf {

// A rectangle in screen pixels (or, for texture sub-rectangles, in 0..1 texture coordinates).
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    bool Overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// How a drawn colour combines with what is already there.
enum class BlendMode {
    Opaque,    // replaces
    Alpha,     // src * a + dst * (1 - a): sprites, interface
    Additive,  // src * a + dst: glows, lights into the light map
    Modulate,  // src * dst: the light map over the world
};

// Text placement inside its box.
enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A texture owned by the renderer's caches; valid until the renderer goes away. Never free it.
struct Texture {
    SDL_Texture* sdl = nullptr;
    int width = 0;
    int height = 0;
    // A CPU copy of the pixels, in the texture's own format, kept on software renderers for
    // scaled copies (see AssetCache::ScaledCopy); owned by the asset cache. Null otherwise.
    SDL_Surface* pixels = nullptr;
    // Every texel of the CPU copy is fully opaque: blending it untinted is a plain copy.
    bool opaque = false;
};

// How a whole texture lies on an upright screen rectangle: the texture coordinate (0 or 1 each)
// at the rectangle's top-left corner, and whether the texture's u runs down the rectangle
// instead of across (a quarter turn). The default is the texture as it is.
struct TextureTurn {
    bool u1 = false, v1 = false;  // top-left corner at u = 1, at v = 1
    bool uDown = false;
    bool identity() const { return !u1 && !v1 && !uDown; }
    int code() const { return (u1 ? 1 : 0) | (v1 ? 2 : 0) | (uDown ? 4 : 0); }
};

// A texture's CPU copy as the software light map reads it: ARGB8888 pixels (null: plain white)
// and whether every texel's colour is white, so that only its alpha varies (a light of one
// colour then adds a value looked up per alpha level instead of multiplying per pixel).
struct CpuTexels {
    const SDL_Surface* surface = nullptr;
    bool white = false;
};

}  // namespace lf
