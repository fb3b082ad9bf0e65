#pragma once
// The 2D drawing API: everything the renderer draws goes through a Painter, and so does the
// interface. A Painter is handed to render passes (see Renderer::AddPass); use it only inside the
// pass. Coordinates are screen pixels of the current target (origin top-left, y down); rotations
// are degrees counter-clockwise on screen about a pivot given in 0..1 of the rectangle.
//
// Draw calls are batched: consecutive shapes with the same texture and blend mode become one
// SDL_RenderGeometry call. Nothing here allocates once its buffers have grown to the frame's size.

#include <cstdint>

#include <glm/glm.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/render/render_types.h"

// The device library's renderer and its vertex and rectangle, opaque here.
struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;

namespace lf {

class AssetCache;
class Camera;
class Font;

struct TextStyle {
    int fontSize = 16;  // pixels
    Color color;
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = false;         // break lines at spaces to fit the box's width
    bool bold = false;
    float lineSpacing = 1.0f;  // multiple of the font's line height
};

// A vertex of DrawGeometry: screen position, colour, texture coordinate (0..1).
struct Vertex2D {
    glm::vec2 position{0.0f};
    Color32 color;
    glm::vec2 uv{0.0f};
};

class Painter {
public:
    Painter(SDL_Renderer* renderer, AssetCache& assets);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    AssetCache& assets() const { return assets_; }
    SDL_Renderer* sdl() const { return renderer_; }
    // Size in pixels of what is being drawn into (the screen, or an offscreen target).
    glm::ivec2 targetSize() const { return targetSize_; }
    // The camera whose view is being drawn in a world pass; null in the interface pass.
    const Camera* camera() const { return camera_; }

    void FillRect(const Rect& rect, const Color& color, float rotation = 0.0f,
                  glm::vec2 pivot = {0.5f, 0.5f});
    // `uv` is the part of the texture shown, in 0..1 (a sub-rectangle of a sprite sheet or a
    // partly filled bar). A null texture draws nothing.
    void DrawTexture(const Texture* texture, const Rect& rect, const Color& tint = {},
                     const Rect& uv = {0, 0, 1, 1}, float rotation = 0.0f,
                     glm::vec2 pivot = {0.5f, 0.5f}, BlendMode blend = BlendMode::Alpha);
    // A sprite of assets/sprites rasterised at the rectangle's size (cached per size step).
    // A missing sprite draws nothing (its error is logged once).
    void DrawSprite(std::string_view sprite, const Rect& rect, const Color& tint = {},
                    const Rect& uv = {0, 0, 1, 1}, float rotation = 0.0f,
                    glm::vec2 pivot = {0.5f, 0.5f}, BlendMode blend = BlendMode::Alpha);
    // Any four corners (in order around the quad) with their texture coordinates.
    void DrawQuad(const Texture* texture, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4],
                  const Color& color, BlendMode blend = BlendMode::Alpha);
    // Triangles (three indices each) over `vertices`: radial fills, meshes. Texture may be null.
    void DrawGeometry(const Texture* texture, std::span<const Vertex2D> vertices,
                      std::span<const int> indices, BlendMode blend = BlendMode::Alpha);
    // Same, with SDL's vertex type (the renderer's meshes use it directly).
    void DrawGeometry(const Texture* texture, std::span<const SDL_Vertex> vertices,
                      std::span<const int> indices, BlendMode blend);

    // Size in pixels the text takes (width of its widest line, height of all lines). With
    // `wrapWidth` > 0 lines are broken at spaces to fit it.
    glm::vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth = 0.0f);
    // Draws UTF-8 text inside `box`, aligned and (with style.wrap) wrapped to the box's width.
    // Text is not clipped to the box; push a clip rectangle for that.
    void DrawText(std::string_view text, const Rect& box, const TextStyle& style);

    // Clip rectangles nest: each one is intersected with the one outside it.
    void PushClip(const Rect& rect);
    void PopClip();

    // Sends the pending batch to SDL. The renderer calls it at the end of every pass; call it
    // yourself only before drawing with SDL directly.
    void Flush();

    // --- for the renderer
    void Begin(glm::ivec2 targetSize, const Camera* camera);
    // The picture being drawn into, when the processor may write it (SDL's software renderer
    // drawing straight into it, one to one); Begin forgets it. Pictures turned by any angle are
    // then drawn into it directly (turned_quad.h) instead of through SDL's triangles.
    void SetCpuTarget(SDL_Surface* picture) { cpuTarget_ = picture; }
    void End();
    int drawCalls() const { return drawCalls_; }
    void ResetCounters() { drawCalls_ = 0; }

private:
    struct Line {
        size_t begin, end;
        float width;
    };
    void Use(const Texture* texture, BlendMode blend);
    // An upright rectangle (or one within a hair of it) showing the whole texture in any
    // quarter turn or mirror becomes that rectangle exactly, with a copy of the texture turned
    // and stretched to its pixel size and whole texture coordinates. False: left as it was.
    // Drawn in `color`: other than opaque white it is given a copy of its own (see
    // AssetCache::ScaledCopy), or one with the tint multiplied in, `color` then becoming white.
    bool AsCopy(const Texture*& texture, glm::vec2 (&corners)[4], glm::vec2 (&uvs)[4], SDL_Color& color);
    static bool Tinted(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return (r & g & b & a) != 255; }
    // A turned quad drawn by the processor into cpuTarget_; false when it was left to SDL.
    bool DrawTurned(const Texture& texture, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], SDL_Color color,
                    BlendMode blend);
    void LayoutLines(Font& font, std::string_view text, float wrapWidth);
    void ApplyClip();
    // How many times a triangle must be cut into quarters for the software rasteriser (0: never).
    int SplitDepth(const Texture* texture, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) const;
    void PushSplit(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth);
    // Indices of the vertices from `base` on, checked, with too large triangles cut.
    void PushTriangles(const Texture* texture, int base, std::span<const int> indices);

    SDL_Renderer* renderer_;
    AssetCache& assets_;
    glm::ivec2 targetSize_{0};
    const Camera* camera_ = nullptr;
    SDL_Surface* cpuTarget_ = nullptr;
    const Texture* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Line> lines_;
    static constexpr int kMaxClipDepth = 32;
    std::vector<SDL_Rect> clips_;  // kMaxClipDepth of them, made with the painter
    int clipDepth_ = 0;
    int drawCalls_ = 0;
    bool softwareRaster_ = false;  // SDL's software renderer: large triangles are cut (see SplitDepth)
    float pixelArea_ = 1.0f;       // device pixels per target pixel of area (the renderer's scale)
};

}  // namespace lf
