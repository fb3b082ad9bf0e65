/*
 * Turns asset names into drawable data and keeps what it made, so that a sprite, font or material
 * is read and rasterised on first use and looked up afterwards. SVG bytes are held per sprite and
 * rasterised again for each size step, while failures are remembered so that a broken file is not
 * reported on each draw. Under a software renderer the textures also keep their pixels, from which
 * stretched, turned or tinted copies are made. Materials carry their own resolved pointers,
 * stamped with the cache's id; clearing takes a new id, which makes those pointers stale.
 * TrimScaledCopies has to run between frames, as it both limits the copies and advances the frame
 * count used for baking tints.
 */
#include "platform/render/asset_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"
#include "platform/render/render_internal.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

// A sprite or material name is a relative path of plain segments: it can never reach outside
// the asset folder.
bool IsSafeAssetName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    // The last segment sets start to size + 1, which ends the loop. "a/b" gives "a" and "b";
    // "a//b" gives an empty segment and is refused, as is "../a".
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        // The allowed characters leave out backslash and colon, so Windows separators and drive
        // letters are refused too. The cast is needed because isalnum is undefined for negative
        // char values.
        for (char c : seg)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' '))
                return false;
        start = end + 1;
    }
    return true;
}

// False only when the file cannot be opened. An empty file succeeds with empty text, and it is the
// caller's format check that rejects it.
bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Fills a 32-bit surface pixel by pixel from f(u, v) -> (r, g, b, a) in 0..1, u and v in -1..1.
template <class F>
SDL_Surface* Procedural(int size, F f) {
    // The caller owns the surface and frees it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    // Pitch counts bytes and px steps in 32-bit pixels, hence the division.
    const int stride = s->pitch / 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, which keeps the picture symmetric: at size 4, x = 0 gives
            // -0.75 and x = 3 gives 0.75.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const Color c = f(u, v);
            px[y * stride + x] = (Uint32{ToByte(c.a)} << 24) | (Uint32{ToByte(c.r)} << 16) |
                                 (Uint32{ToByte(c.g)} << 8) | Uint32{ToByte(c.b)};
        }
    return s;
}

// The pixels of a 32-bit surface turned or mirrored as `turn` says: pixel (x, y) of the result
// is the texel at the texture coordinate that lands there.
SDL_Surface* Turned(const SDL_Surface& src, TextureTurn turn) {
    // With uDown the source's columns run down the result, so the sides swap: a 4x2 source gives a
    // 2x4 result.
    const int w = turn.uDown ? src.h : src.w, h = turn.uDown ? src.w : src.h;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, src.format->format);
    if (out == nullptr) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w; ++x) {
            // Across and down the result, in texel steps of the source.
            int sx = turn.uDown ? y : x, sy = turn.uDown ? x : y;
            // Mirroring comes after the swap, in source coordinates. For a 4x2 source with uDown
            // and u1, result pixel (1, 0) starts as sx = 0, sy = 1 and reads texel (3, 1).
            if (turn.u1) sx = src.w - 1 - sx;
            if (turn.v1) sy = src.h - 1 - sy;
            row[x] = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src.pixels) + sy * src.pitch)[sx];
        }
    }
    return out;
}

// Whether every pixel of a 32-bit surface with an alpha channel is fully opaque.
bool AllTexelsOpaque(const SDL_Surface& s) {
    // Without an alpha mask or four-byte pixels the answer is false, the cautious one: the picture
    // is then merely not marked opaque.
    const Uint32 mask = s.format != nullptr ? s.format->Amask : 0;
    if (mask == 0 || s.format->BytesPerPixel != 4) return false;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w; ++x)
            if ((row[x] & mask) != mask) return false;
    }
    return true;
}

// Whether every texel of an ARGB8888 surface has white colour bits (its alpha may be anything).
bool AllTexelsWhite(const SDL_Surface& s) {
    if (s.format == nullptr || s.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w; ++x)
            if ((row[x] & 0xFFFFFFu) != 0xFFFFFFu) return false;
    }
    return true;
}

}  // namespace

namespace {
// Each call gives a number not handed out before in this process, so two caches, or one cache
// before and after Clear, cannot be mistaken for each other.
uint64_t NewCacheId() {
    static std::atomic<uint64_t> next{1};  // ids only: no state is shared between caches
    return next.fetch_add(1);
}
}  // namespace

AssetCache::AssetCache(SDL_Renderer* renderer, Log& log, fs::path assetDir)
    : renderer_(renderer), log_(log), assetDir_(std::move(assetDir)), id_(NewCacheId()) {
    // Only a software renderer gets pixel copies. With any other, Texture::pixels stays null, so
    // ScaledCopy and BakedCopy return null and no texture is marked opaque.
    keepPixels_ = IsSoftwareRenderer(renderer_);
}

// Built-in textures survive Clear, as they do not come from the asset folder, and are released
// only here. The renderer must still exist at this point, because destroying an SDL renderer frees
// its textures as well.
AssetCache::~AssetCache() {
    Clear();
    for (auto& [name, tex] : builtins_) DestroyTexture(tex);
}

// Resetting the struct leaves null pointers behind, so a second call on the same texture does
// nothing.
void AssetCache::DestroyTexture(Texture& texture) {
    if (texture.sdl != nullptr) SDL_DestroyTexture(texture.sdl);
    if (texture.pixels != nullptr) SDL_FreeSurface(texture.pixels);
    texture = Texture{};
}

// Pointers returned earlier by ScaledCopy and BakedCopy dangle after this.
void AssetCache::ClearScaledCopies() {
    for (auto& [key, tex] : scaled_) DestroyTexture(tex);
    scaled_.clear();
    scaledBytes_ = 0;
}

void AssetCache::TrimScaledCopies() {
    // Sprites are drawn at a handful of sizes; a zoom or a resize makes new ones. Past this the
    // old sizes are dropped together and the ones still drawn are stretched again on demand.
    constexpr size_t kMaxBytes = size_t{48} << 20;
    // The limit is 50,331,648 bytes. A 1920x1080 copy counts 8,294,400, so six fit and a seventh
    // goes over. The count limit catches many tiny copies that would hardly move the byte total.
    if (scaledBytes_ > kMaxBytes || scaled_.size() > 1024) ClearScaledCopies();
    // BakedCopy compares against this counter to tell a repeated request in one frame from one in
    // a later frame. Without the step no tint would ever be baked.
    ++frame_;
}

const Texture* AssetCache::ScaledCopy(const Texture& texture, int w, int h, TextureTurn turn, bool tinted) {
    if (texture.pixels == nullptr || texture.sdl == nullptr || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return nullptr;
    // The turn's code must stay below 0x100 to keep clear of the tinted flag. Tinted and untinted
    // requests get separate textures although their pixels are the same, since no tint is passed
    // to MakeCopy here.
    const CopyKey key{texture.sdl, w, h, static_cast<uint64_t>(turn.code()) | (tinted ? 0x100u : 0u)};
    if (auto it = scaled_.find(key); it != scaled_.end()) return &it->second;
    return MakeCopy(texture, w, h, turn, key, nullptr);
}

// Bakes a tint only once it is asked for again in a later frame, so a colour that changes each
// frame does not fill the cache. First asked in frame 10, it returns null for the rest of that
// frame and makes the copy in frame 11. The caller must be able to draw without a copy whenever
// this returns null.
const Texture* AssetCache::BakedCopy(const Texture& texture, int w, int h, TextureTurn turn, Color32 tint) {
    if (texture.pixels == nullptr || texture.sdl == nullptr || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return nullptr;
    // The tint fills the upper 32 bits of the key's last field: (255, 128, 0, 255) packs to
    // 0xFF8000FF. The 0x200 flag keeps baked copies apart from those of ScaledCopy, which share
    // the map.
    const uint64_t packed = (uint64_t{tint.r} << 24) | (uint64_t{tint.g} << 16) | (uint64_t{tint.b} << 8) | tint.a;
    const CopyKey key{texture.sdl, w, h, static_cast<uint64_t>(turn.code()) | 0x200u | (packed << 32)};
    if (auto it = scaled_.find(key); it != scaled_.end()) return &it->second;
    for (TintAsked& asked : tintsAsked_) {
        if (asked.key != key) continue;
        const bool before = asked.frame < frame_;
        asked.frame = frame_;
        return before ? MakeCopy(texture, w, h, turn, key, &tint) : nullptr;
    }
    // A fixed ring: a new request overwrites the entry added longest ago. An overwritten request
    // counts as new when it is next asked for.
    tintsAsked_[nextTintSlot_] = {key, frame_};
    nextTintSlot_ = (nextTintSlot_ + 1) % tintsAsked_.size();
    return nullptr;
}

namespace {

// SDL's software blitters' tint: each channel times the tint's, over 255, cut down.
void MultiplyTint(SDL_Surface& s, Color32 tint) {
    // Shifts come from the surface's format, so any order of four 8-bit channels works. The caller
    // must have checked for four-byte pixels with alpha.
    const SDL_PixelFormat& f = *s.format;
    for (int y = 0; y < s.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch);
        for (int x = 0; x < s.w; ++x) {
            const uint32_t p = row[x];
            // Integer division truncates: 200 tinted by 128 is 25600 / 255 = 100. A tint of 255
            // leaves the channel unchanged.
            const uint32_t r = ((p >> f.Rshift) & 0xFF) * tint.r / 255, g = ((p >> f.Gshift) & 0xFF) * tint.g / 255;
            const uint32_t b = ((p >> f.Bshift) & 0xFF) * tint.b / 255, a = ((p >> f.Ashift) & 0xFF) * tint.a / 255;
            row[x] = (r << f.Rshift) | (g << f.Gshift) | (b << f.Bshift) | (a << f.Ashift);
        }
    }
}

}  // namespace

// Turns, stretches, tints and uploads, in that order, then stores the result under `key`, which
// the callers have just found missing. On failure nothing is stored, so a later request tries
// again.
const Texture* AssetCache::MakeCopy(const Texture& texture, int w, int h, TextureTurn turn, const CopyKey& key,
                                    const Color32* bake) {
    // With no turn this is the texture's own surface, borrowed and not to be changed or freed
    // here.
    SDL_Surface* turned = turn.identity() ? texture.pixels : Turned(*texture.pixels, turn);
    if (turned == nullptr) return nullptr;
    SDL_Surface* surface = turned;
    if (turned->w != w || turned->h != h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, texture.pixels->format->format);
        // As SDL itself would draw it: a scaled copy is stretched smoothly, a turned picture
        // (which SDL rasterises as triangles) samples its nearest texels. Smoothing would also
        // darken a small turned picture's edges, its colours being mixed with transparent black.
        if (surface != nullptr && (turn.identity() ? SDL_SoftStretchLinear(turned, nullptr, surface, nullptr)
                                                   : SDL_SoftStretch(turned, nullptr, surface, nullptr)) != 0) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    // A tint is multiplied into pixels of the copy's own, never into the texture's.
    if (bake != nullptr && surface == texture.pixels) surface = SDL_DuplicateSurface(texture.pixels);
    // A tint that cannot be multiplied in makes the whole copy fail; otherwise an untinted picture
    // would be stored under a tinted key.
    const bool fourBytes = surface != nullptr && surface->format->BytesPerPixel == 4 && surface->format->Amask != 0;
    if (bake != nullptr && surface != nullptr && fourBytes) MultiplyTint(*surface, *bake);
    Texture t;
    if (surface != nullptr && (bake == nullptr || fourBytes)) {
        t.sdl = SDL_CreateTextureFromSurface(renderer_, surface);
        t.width = w;
        t.height = h;
        // Stretching or turning opaque texels keeps them opaque; a see-through tint does not.
        t.opaque = texture.opaque && (bake == nullptr || bake->a == 255);
    }
    // Frees just what was made here. Unturned at the same size and unbaked, both names are the
    // texture's pixels and neither line frees. Turned at the right size, both are the turned
    // surface, which the second line frees once.
    if (surface != turned && surface != nullptr) SDL_FreeSurface(surface);
    if (turned != texture.pixels) SDL_FreeSurface(turned);
    if (t.sdl == nullptr) return nullptr;
    SDL_SetTextureBlendMode(t.sdl, SDL_BLENDMODE_BLEND);
    // Must match what is stored, as TrimScaledCopies relies on the sum; four bytes a pixel, so
    // 100x50 adds 20,000.
    scaledBytes_ += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    return &scaled_.emplace(key, t).first->second;
}

void AssetCache::Clear() {
    // Copies go first because their keys hold the source texture's address. A new texture given
    // the same address could otherwise be answered with an old picture.
    ClearScaledCopies();
    for (auto& [name, src] : sprites_)
        for (Sized& s : src.sizes) DestroyTexture(s.texture);
    sprites_.clear();
    fonts_.clear();
    fontFailed_[0] = fontFailed_[1] = false;
    // The surface may be null, for a picture that failed to load; SDL_FreeSurface accepts that.
    for (auto& [name, copy] : pixels_) SDL_FreeSurface(copy.surface);
    pixels_.clear();
    materials_.clear();
    // Materials live on in their holders' hands with pointers to what was just freed. The new id
    // makes MaterialTexture and MaterialPixels drop those on next use.
    id_ = NewCacheId();
}

void AssetCache::SetAssetDir(fs::path dir) {
    // Clearing also forgets failures, so names missing from the old folder are looked for in the
    // new one.
    Clear();
    assetDir_ = std::move(dir);
}

// Rounds a size up to one of eight steps per doubling, so a smooth zoom causes few rasterisations
// and the picture is less than an eighth too large. For 100 the octave is 64 and the step 8,
// giving 104; for 1000 they are 512 and 64, giving 1024.
int AssetCache::SizeStep(int pixels) {
    pixels = std::clamp(pixels, 4, 4096);
    int octave = 4;
    while (octave * 2 <= pixels) octave *= 2;
    if (octave < 8) return pixels;  // 4..7 kept exact
    const int step = octave / 8;
    return std::min(4096, (pixels + step - 1) / step * step);
}

// The surface stays the caller's to free. On failure the returned texture has a null sdl.
Texture AssetCache::MakeTexture(SDL_Surface* surface) {
    Texture t;
    t.sdl = SDL_CreateTextureFromSurface(renderer_, surface);
    if (t.sdl != nullptr) {
        t.width = surface->w;
        t.height = surface->h;
        SDL_SetTextureBlendMode(t.sdl, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.sdl, SDL_ScaleModeLinear);
        Uint32 format = 0;
        // SDL may pick another format for the texture than the surface had, so the kept pixels are
        // converted to the one it reports. If that fails, the texture still draws but gets no
        // scaled copies.
        if (keepPixels_ && SDL_QueryTexture(t.sdl, &format, nullptr, nullptr, nullptr) == 0 &&
            SDL_BYTESPERPIXEL(format) == 4)
            t.pixels = SDL_ConvertSurfaceFormat(surface, format, 0);
        t.opaque = t.pixels != nullptr && AllTexelsOpaque(*t.pixels);
    }
    return t;
}

AssetCache::SpriteSource& AssetCache::Source(std::string_view name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    // The entry is stored before any check, so a failed name is found on the next call and not
    // read or logged again until Clear.
    SpriteSource& src = sprites_[std::string(name)];
    const fs::path file = assetDir_ / "sprites" / (std::string(name) + ".svg");
    // The name has to pass before ReadFile is reached; the path built above is only text until
    // then.
    if (!IsSafeAssetName(name)) {
        src.failed = true;
        log_.Error(fmt::format("Sprite name \"{}\" is not a file name under {}.", name,
                               (assetDir_ / "sprites").string()));
    } else if (!ReadFile(file, src.bytes)) {
        src.failed = true;
        log_.Error(fmt::format("Missing sprite file {}.", file.string()));
    } else if (src.bytes.find("<svg") == std::string::npos) {
        src.failed = true;
        log_.Error(fmt::format("Broken sprite file {}: it is not an SVG image.", file.string()));
    } else {
        // Parse once at a tiny size, so a broken file is reported now, not at first draw.
        SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
        // The stream reads src.bytes in place, so the string must not change while it is open. The
        // loader does not close it, hence the SDL_RWclose.
        SDL_Surface* probe = IMG_LoadSizedSVG_RW(rw, 4, 4);
        SDL_RWclose(rw);
        if (probe == nullptr) {
            src.failed = true;
            log_.Error(fmt::format("Broken sprite file {}: {}.", file.string(), IMG_GetError()));
        } else {
            SDL_FreeSurface(probe);
        }
    }
    if (src.failed) src.bytes.clear();
    return src;
}

// Not a silent test: the first question about a name reads and parses its file and logs an error
// if that fails. For an @ name it creates the texture.
bool AssetCache::HasSprite(std::string_view name) {
    if (!name.empty() && name.front() == '@') return Builtin(name) != nullptr;
    return !Source(name).failed;
}

const Texture* AssetCache::Sprite(std::string_view name, int pixelWidth, int pixelHeight) {
    if (name.empty()) return nullptr;
    // Built-in pictures have one fixed size; the requested one is ignored.
    if (name.front() == '@') return Builtin(name);
    SpriteSource& src = Source(name);
    if (src.failed) return nullptr;
    // Each side is stepped by itself, so the texture can be larger than asked and slightly
    // different in shape: 100x30 becomes 104x30. Callers have to stretch it to their target.
    const int w = SizeStep(pixelWidth), h = SizeStep(pixelHeight);
    for (Sized& s : src.sizes)
        if (s.w == w && s.h == h) return &s.texture;
    SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (surface == nullptr) {
        // One failed size marks the whole sprite as failed, including sizes already made, which
        // are no longer returned.
        src.failed = true;
        log_.Error(fmt::format("Broken sprite file {}: {}.",
                               (assetDir_ / "sprites" / (std::string(name) + ".svg")).string(), IMG_GetError()));
        return nullptr;
    }
    ++rasterCount_;
    Texture t = MakeTexture(surface);
    SDL_FreeSurface(surface);
    // Unlike a broken file, a texture that could not be created is not remembered, so the next
    // draw rasterises again.
    if (t.sdl == nullptr) return nullptr;
    // Sizes are only added until Clear, so equality logs this once, on the way to the 33rd.
    if (src.sizes.size() == 32)
        log_.Warning(fmt::format("Sprite {} is being drawn at very many sizes.", name));
    src.sizes.push_back({w, h, t});
    return &src.sizes.back().texture;
}

// Makes a new surface on each call, which the caller owns. Unknown names give null without a log
// line.
SDL_Surface* AssetCache::BuiltinSurface(std::string_view name) {
    if (name == "@radial") {
        // Light falloff: full at the centre, smoothly to nothing at the rim.
        return Procedural(256, [](float u, float v) {
            // The corners lie further out than 1 and are clamped to zero alpha. Halfway out, k =
            // 0.5 gives alpha 0.25 * 2 = 0.5.
            const float d = std::min(1.0f, std::sqrt(u * u + v * v));
            const float k = 1.0f - d;
            return Color{1, 1, 1, k * k * (3.0f - 2.0f * k)};
        });
    }
    if (name == "@dot") {
        return Procedural(64, [](float u, float v) {
            // Falls off faster than @radial: halfway out the alpha is already down to 0.25.
            const float d = std::min(1.0f, std::sqrt(u * u + v * v));
            return Color{1, 1, 1, (1.0f - d) * (1.0f - d)};
        });
    }
    if (name == "@white") return Procedural(4, [](float, float) { return Color{1, 1, 1, 1}; });
    return nullptr;
}

const Texture* AssetCache::Builtin(std::string_view name) {
    auto it = builtins_.find(name);
    if (it != builtins_.end()) return &it->second;
    SDL_Surface* s = BuiltinSurface(name);
    if (s == nullptr) return nullptr;
    Texture t = MakeTexture(s);
    SDL_FreeSurface(s);
    if (t.sdl == nullptr) return nullptr;
    return &builtins_.emplace(std::string(name), t).first->second;
}

CpuTexels AssetCache::MaterialPixels(Material& m) {
    if (m.texture.empty()) return {};
    if (m.resolvedBy != id_) {
        // Texture and pixels are dropped together because they share one stamp. Resetting only the
        // pixels would let MaterialTexture take an old texture pointer for a current one.
        m.resolvedTexture = nullptr;
        m.resolvedPixels = {};
        m.resolvedBy = id_;
    }
    // Only a surface that exists is taken from the material; a failure goes on to the map, which
    // remembers it.
    if (m.resolvedPixels.surface != nullptr && m.resolvedPixelsName == m.texture) return m.resolvedPixels;
    m.resolvedPixelsName = m.texture;
    m.resolvedPixels = MaterialPixelsUncached(m);
    return m.resolvedPixels;
}

CpuTexels AssetCache::MaterialPixelsUncached(const Material& m) {
    const std::string key = fmt::format("{}@{}", m.texture, m.textureSize);
    auto it = pixels_.find(key);
    if (it != pixels_.end()) return {it->second.surface, it->second.white};
    SDL_Surface* s = nullptr;
    // Relies on MaterialPixels having turned away an empty name, as front() needs at least one
    // character.
    if (m.texture.front() == '@') {
        s = BuiltinSurface(m.texture);
    } else {
        SpriteSource& src = Source(m.texture);
        if (!src.failed) {
            SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
            SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, m.textureSize, m.textureSize);
            SDL_RWclose(rw);
            if (raw != nullptr) {
                // One fixed format for whoever reads the pixels; AllTexelsWhite returns false for
                // any other.
                s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(raw);
                ++rasterCount_;
            }
        }
    }
    const CpuCopy copy{s, s != nullptr && AllTexelsWhite(*s)};
    // A null surface is stored too, so a failed picture is not tried again before Clear. The map
    // owns the surface and callers only borrow it.
    pixels_.emplace(key, copy);
    return {copy.surface, copy.white};
}

Font* AssetCache::GetFont(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    // Size and weight share one number: 16 regular is 32, 16 bold is 33.
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    // One failure blocks new sizes of that weight and keeps the error from repeating. Sizes opened
    // earlier are still served by the lookup above.
    if (fontFailed_[bold ? 1 : 0]) return nullptr;
    std::string error;
    fs::path file = FindFontFile(bold ? kFontBold : kFontRegular, assetDir_, error);
    std::unique_ptr<Font> font;
    FontData& data = fontData_[bold ? 1 : 0];
    // The file's data is read once per weight and shared by its sizes.
    if (!file.empty() && !data) data = ReadFontFile(file, error);
    if (data) font = Font::Open(renderer_, data, file, pixelSize, error);
    if (!font) {
        fontFailed_[bold ? 1 : 0] = true;
        log_.Error(error);
        return nullptr;
    }
    return fonts_.emplace(key, std::move(font)).first->second.get();
}

std::shared_ptr<Material> AssetCache::LoadMaterial(std::string_view name) {
    auto it = materials_.find(name);
    if (it != materials_.end()) return it->second;
    // The empty slot is made first, so after a failure later calls find null and log nothing more.
    // It is filled only once the whole file has parsed, so no half-read material is handed out.
    // Callers share one object, and a change made through one is seen by the others.
    std::shared_ptr<Material>& slot = materials_[std::string(name)];
    const fs::path file = assetDir_ / "materials" / (std::string(name) + ".json");
    std::string text;
    if (!IsSafeAssetName(name)) {
        log_.Error(fmt::format("Material name \"{}\" is not a file name under {}.", name,
                               (assetDir_ / "materials").string()));
        return nullptr;
    }
    if (!ReadFile(file, text)) {
        log_.Error(fmt::format("Missing material file {}.", file.string()));
        return nullptr;
    }
    try {
        // Bad syntax, a value of the wrong type and an unknown blend all throw and end in the one
        // catch below. Absent keys take their defaults.
        const nlohmann::json j = nlohmann::json::parse(text);
        auto m = std::make_shared<Material>();
        m->name = std::string(name);
        m->texture = j.value("texture", std::string());
        m->textureSize = std::clamp(j.value("textureSize", 256), 4, 4096);
        const std::string blend = j.value("blend", std::string("alpha"));
        if (blend == "opaque") m->blend = BlendMode::Opaque;
        else if (blend == "alpha") m->blend = BlendMode::Alpha;
        else if (blend == "additive") m->blend = BlendMode::Additive;
        else if (blend == "modulate") m->blend = BlendMode::Modulate;
        else throw std::runtime_error("unknown blend \"" + blend + "\"");
        m->lightMap = j.value("lightMap", false);
        if (j.contains("color")) {
            const auto& c = j.at("color");
            // Fewer than three numbers make at() throw; a missing fourth means opaque, so [1, 0.5,
            // 0] gets alpha 1.
            m->color = Color{c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(),
                             c.size() > 3 ? c.at(3).get<float>() : 1.0f};
        }
        slot = std::move(m);
    } catch (const std::exception& e) {
        log_.Error(fmt::format("Broken material file {}: {}.", file.string(), e.what()));
        return nullptr;
    }
    return slot;
}

const Texture* AssetCache::MaterialTexture(Material& m) {
    if (m.texture.empty()) return nullptr;
    if (m.resolvedBy != id_) {
        m.resolvedTexture = nullptr;
        m.resolvedPixels = {};
        m.resolvedBy = id_;
    }
    // Comparing names lets a material be given another texture while in use. A null result is
    // asked for again on each call, which for a failed sprite is just a lookup.
    if (m.resolvedTexture == nullptr || m.resolvedName != m.texture) {
        m.resolvedName = m.texture;
        m.resolvedTexture = Sprite(m.texture, m.textureSize, m.textureSize);
    }
    return m.resolvedTexture;
}

}  // namespace lf
