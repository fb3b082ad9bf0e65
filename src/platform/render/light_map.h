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
//
// With a pool of row bands (SetBands), triangles are kept as they are added and rasterised band
// by band in parallel when the map is next read (Flush, done by MultiplyOnto and Upload): each
// band walks every triangle in the order added over its own rows, so the pixels are bit for bit
// those of the serial path (no bands: each triangle rasterised as it is added).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/color.h"
#include "platform/render/render_types.h"

// The device library's colour, rectangle and vertex, opaque here.
struct SDL_Color;
struct SDL_Rect;
struct SDL_Vertex;

namespace lf {

class RowBands;

class LightMapRaster {
public:
    LightMapRaster();
    ~LightMapRaster();
    LightMapRaster(const LightMapRaster&) = delete;
    LightMapRaster& operator=(const LightMapRaster&) = delete;

    // Rasterise in the row bands of `bands` (not owned, outliving this; null: serially).
    void SetBands(RowBands* bands);
    // Rasterises the triangles kept since the last flush (nothing without bands).
    void Flush();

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
    void Upload(SDL_Texture* texture);

    // One light-map pixel (tests; after Flush).
    Color32 At(int x, int y) const;

private:
    // What one band's rasterising writes besides the pixels.
    struct Scratch {
        std::vector<int> span;       // a span's texel weights and colours
        std::vector<uint32_t> add;   // what a one-colour span adds per pixel
        uint32_t table[256] = {};    // added per alpha level by a one-colour triangle
        uint32_t tableFor = 0xFFFFFFFFu;  // the colour table was made for (none yet)
    };
    struct Kept;  // a triangle kept for the bands
    static void RunBand(void* self, int band, int bands);
    // Rasterises the triangle's rows in [rowFirst, rowEnd).
    void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Surface* texture,
                  bool whiteTexels, int rowFirst, int rowEnd, Scratch& scratch);
    // Fills the scratch's table for a triangle of one colour over white texels.
    static void UseColor(SDL_Color color, Scratch& scratch);
    // Adds one row's span of such a triangle: the texel position (16.16 fixed point) at its
    // first pixel and its step per pixel; `tex` null is white.
    static void FlatSpan(uint32_t* line, size_t n, int64_t u, int64_t v, int64_t uStep, int64_t vStep,
                         const uint32_t* tex, int texW, int texH, int texPitch, Scratch& scratch);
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
    std::vector<Scratch> scratch_;  // one per band (one without bands)
    RowBands* bands_ = nullptr;
    std::vector<Kept> kept_;        // triangles waiting for the bands, in the order added
};

}  // namespace lf
