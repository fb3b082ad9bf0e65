#pragma once
// The light map accumulated on the CPU, for the software renderer: SDL's software triangle path
// costs some 60 ns a pixel, far too slow for screen-sized lights every frame. This rasterises
// the light meshes' triangles (vertex colours times a texture's premultiplied texels, added with
// saturation) into a buffer of its own at a few nanoseconds a pixel, then multiplies the buffer
// over the world directly on the offscreen picture, or hands it to SDL as a texture. On a GPU the
// renderer draws lights with SDL_RenderGeometry into a target texture instead.
//
// Shared edges are filled exactly once (integer edge functions with a top-left style tie rule),
// so a fan of additive triangles shows no seams. A triangle of one colour over white texels (the
// usual light) adds a value looked up per alpha level, stepping its texel position in fixed
// point; any other is blended per pixel.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/color.h"
#include "platform/render/render_types.h"

// The device library's colour, rectangle and vertex, opaque here.
struct SDL_Color;
struct SDL_Rect;
struct SDL_Vertex;

namespace lf {

class LightMapRaster {
public:
    void Resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    void Clear(Color32 ambient);
    // Adds triangles (positions in light-map pixels). `texture` (ARGB8888, may be null: white)
    // is sampled at the vertices' texture coordinates; each texel adds rgb * a.
    void AddTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                      CpuTexels texture);

    // Multiplies the light map over `dst` (ARGB8888) inside `rect`, scaled up smoothly.
    void MultiplyOnto(SDL_Surface* dst, const SDL_Rect& rect);
    // Copies the light map into a streaming ARGB8888 texture of the same size.
    void Upload(SDL_Texture* texture) const;

    // One light-map pixel (tests).
    Color32 At(int x, int y) const;

private:
    void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Surface* texture,
                  bool whiteTexels);
    // Fills table_ for a triangle of one colour over white texels.
    void UseColor(SDL_Color color);
    // Adds one row's span of such a triangle: the texel position (16.16 fixed point) at its
    // first pixel and its step per pixel; `tex` null is white.
    void FlatSpan(uint32_t* line, size_t n, int64_t u, int64_t v, int64_t uStep, int64_t vStep, const uint32_t* tex,
                  int texW, int texH, int texPitch);
    // A texel position over the pixels of a triangle's box, 16.16 fixed point.
    struct TexelPlane {
        int64_t u = 0, uAcross = 0, uDown = 0;
        int64_t v = 0, vAcross = 0, vDown = 0;
    };

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;  // 0xAARRGGBB, alpha 255
    std::vector<int> xIndex_;       // composite scratch: source column per destination column
    std::vector<uint16_t> xWeight_;
    std::vector<uint32_t> rows_;    // composite scratch: two widened rows and their blend
    std::vector<int> span_;         // raster scratch: a span's texel weights and colours
    std::vector<uint32_t> add_;     // raster scratch: what a one-colour span adds per pixel
    uint32_t table_[256] = {};      // added per alpha level by a one-colour triangle
    uint32_t tableFor_ = 0xFFFFFFFFu;  // the colour table_ was made for (none yet)
};

}  // namespace lf
