#pragma once
// The renderer's assets: SVG sprites from assets/sprites rasterised once per pixel size, built-in
// pictures, fonts and materials. Everything is loaded on first use and kept for the renderer's
// life. A missing or broken file is reported once, as one log line naming the file; the caller
// gets null and draws nothing, the game goes on.

#include <array>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/render_types.h"

struct SDL_Renderer;  // opaque here, like the pictures in render_types.h

namespace lf {

class Log;

class AssetCache {
public:
    AssetCache(SDL_Renderer* renderer, Log& log, std::filesystem::path assetDir);
    ~AssetCache();
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    const std::filesystem::path& assetDir() const { return assetDir_; }
    // Points the cache at another asset folder (tests); everything loaded so far is dropped.
    void SetAssetDir(std::filesystem::path dir);

    // Pixel sizes sprites are rasterised at: the requested size rounded up to the next step
    // (steps of an eighth of an octave, 4..4096), so a sprite that grows or shrinks on screen is
    // rasterised a few times, never every frame.
    static int SizeStep(int pixels);

    // The sprite assets/sprites/<name>.svg at about `pixelWidth` x `pixelHeight` (each rounded up
    // with SizeStep). Names may contain sub-folders ("engine/square"). Null when the file is
    // missing or broken (logged once per file). A name starting with '@' is a built-in picture.
    const Texture* Sprite(std::string_view name, int pixelWidth, int pixelHeight);
    // Whether the sprite file exists and parses (loads it; logs like Sprite when it does not).
    bool HasSprite(std::string_view name);
    // "@radial", "@dot", "@white"; null for another name.
    const Texture* Builtin(std::string_view name);

    // DejaVu Sans (or its bold face) at a pixel size (clamped to 4..256). Null when the font file
    // is missing (logged once).
    Font* GetFont(int pixelSize, bool bold = false);

    // assets/materials/<name>.json, shared by every caller. Null when missing or broken (logged
    // once per name).
    std::shared_ptr<Material> LoadMaterial(std::string_view name);
    // The material's texture, resolved and cached on the material.
    const Texture* MaterialTexture(Material& material);
    // A CPU copy (ARGB8888) of the material's texture, for the software light map. No surface
    // when the material has no texture or it cannot be loaded.
    CpuTexels MaterialPixels(Material& material);

    // On a software renderer, `texture` stretched smoothly to exactly w x h pixels, the way SDL
    // stretches a scaled copy, so drawing it at that size is a plain copy of the same pixels
    // (SDL's scaled copy makes temporary pictures every time). With a `turn` (TextureTurn) the
    // pixels are first turned or mirrored, so that an upright rectangle showing the texture
    // turned is a plain copy too. Null when the texture has no CPU copy (a GPU renderer, a font
    // atlas) or the copy cannot be made. Kept until the next trim. A `tinted` use gets a copy of
    // its own, even at the texture's size: SDL's software renderer works out a picture's copy
    // anew, taking memory, each time the picture goes from drawn tinted to drawn plain or back
    // (a button face drawn dimmed and then plain over it, every frame).
    const Texture* ScaledCopy(const Texture& texture, int w, int h, TextureTurn turn = {}, bool tinted = false);
    // The same copy with `tint` multiplied into its texels, as SDL's software renderer multiplies
    // a tint in when it draws: drawn untinted it shows the same picture through SDL's untinted
    // blend, several times faster than its tinted one (the joystick's see-through base, a dimmed
    // button: half a millisecond a frame at 2400 x 1080). Only for a tint also asked for in the
    // frame before: a fade, a new tint every frame, would otherwise make a copy a frame. Null
    // otherwise (draw the tinted copy, tinted).
    const Texture* BakedCopy(const Texture& texture, int w, int h, TextureTurn turn, Color32 tint);
    // Drops the scaled copies once they hold too many pixels. Call between frames only: a
    // painter's pending batch may point at one.
    void TrimScaledCopies();

    // How many times an SVG has been rasterised so far (each sprite once per size step).
    int rasterCount() const { return rasterCount_; }

private:
    struct Sized {
        int w, h;
        Texture texture;
    };
    struct SpriteSource {
        bool failed = false;
        std::string bytes;
        std::deque<Sized> sizes;  // stable addresses: materials keep their texture
    };
    SpriteSource& Source(std::string_view name);
    void Clear();
    Texture MakeTexture(SDL_Surface* surface);
    static void DestroyTexture(Texture& texture);
    void ClearScaledCopies();
    using CopyKey = std::tuple<SDL_Texture*, int, int, uint64_t>;
    // Makes and keeps the copy of `key`; with `bake`, that tint multiplied into its texels.
    const Texture* MakeCopy(const Texture& texture, int w, int h, TextureTurn turn, const CopyKey& key,
                            const Color32* bake);

    SDL_Renderer* renderer_;
    Log& log_;
    std::filesystem::path assetDir_;
    std::map<std::string, SpriteSource, std::less<>> sprites_;
    std::map<std::string, Texture, std::less<>> builtins_;
    struct CpuCopy {
        SDL_Surface* surface = nullptr;  // owned
        bool white = false;
    };
    std::map<std::string, CpuCopy, std::less<>> pixels_;  // "name@size": CPU copies
    SDL_Surface* BuiltinSurface(std::string_view name);
    CpuTexels MaterialPixelsUncached(const Material& material);
    std::map<int, std::unique_ptr<Font>> fonts_;  // key: size * 2 + bold
    bool fontFailed_[2] = {false, false};
    FontData fontData_[2];  // regular and bold file bytes, read once
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    int rasterCount_ = 0;
    bool keepPixels_ = false;  // a software renderer: textures keep a CPU copy
    std::map<CopyKey, Texture> scaled_;
    size_t scaledBytes_ = 0;
    // The tints asked for lately (BakedCopy), with the frame each was last asked for.
    struct TintAsked {
        CopyKey key{};
        uint64_t frame = 0;
    };
    std::array<TintAsked, 32> tintsAsked_{};
    size_t nextTintSlot_ = 0;
    uint64_t frame_ = 1;  // counted by TrimScaledCopies, called between frames
    uint64_t id_ = 0;  // renewed by Clear: materials resolved against an older id resolve again
};

}  // namespace lf
