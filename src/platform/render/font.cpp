/*
 * Finds and loads a TrueType font, packs its glyphs into an atlas and decodes UTF-8 into the code
 * points that select them. Open rasterises printable ASCII; GetGlyph adds other glyphs when first
 * asked. Cells go into a CPU surface, row by row, and the dirty flags tell atlas() when to upload
 * it. Ask for a text's glyphs before its atlas, because a new glyph may replace the textures.
 */
#include "platform/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace lf {

namespace fs = std::filesystem;

fs::path FindFontFile(std::string_view fileName, const fs::path& assetDir, std::string& error) {
    const std::array<fs::path, 5> folders = {
        assetDir / "fonts",
        "/usr/share/fonts/truetype/dejavu",
        "/usr/share/fonts/dejavu",
        "/usr/share/fonts/TTF",
        "/usr/local/share/fonts",
    };
    std::error_code ec;
    // The first match wins, so a font in the asset folder hides a system one. With the error_code
    // overload, a folder that cannot be examined counts as a miss instead of throwing.
    for (const fs::path& folder : folders) {
        fs::path candidate = folder / fileName;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    error = "The font file " + std::string(fileName) + " was not found in " +
            (assetDir / "fonts").string() +
            " nor in the system's font folders; install the package fonts-dejavu-core.";
    return {};
}

FontData ReadFontFile(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) bytes.clear();
    if (bytes.empty()) {
        error = "The font file " + file.string() + " could not be read.";
        return nullptr;
    }
    return std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
}

std::unique_ptr<Font> Font::Open(SDL_Renderer* renderer, const fs::path& file, int pixelSize,
                                 std::string& error) {
    const FontData data = ReadFontFile(file, error);
    return data ? Open(renderer, data, file, pixelSize, error) : nullptr;
}

std::unique_ptr<Font> Font::Open(SDL_Renderer* renderer, const FontData& data, const fs::path& file,
                                 int pixelSize, std::string& error) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        error = std::string("The text renderer could not start (") + TTF_GetError() + ").";
        return nullptr;
    }
    SDL_RWops* source = data ? SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())) : nullptr;
    // With freesrc set, SDL_ttf closes the source itself, even when opening fails.
    TTF_Font* face = source != nullptr ? TTF_OpenFontRW(source, /*freesrc=*/1, pixelSize) : nullptr;
    if (face == nullptr) {
        error = "The font file " + file.string() + " could not be read (" + TTF_GetError() + ").";
        return nullptr;
    }
    TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    auto font = std::unique_ptr<Font>(new Font(renderer, face, pixelSize));
    font->data_ = data;
    // The constructor cannot return an error, so the surface is checked here, before GetGlyph uses
    // it. Returning destroys the font, which closes the face.
    if (font->pixels_ == nullptr) {
        error = std::string("No memory for a font atlas (") + SDL_GetError() + ").";
        return nullptr;
    }
    // The printable ASCII range up front: nearly every label uses only these.
    for (char32_t c = 32; c < 127; ++c) font->GetGlyph(c);
    return font;
}

Font::Font(SDL_Renderer* renderer, TTF_Font* face, int pixelSize)
    : renderer_(renderer), face_(face), pixelSize_(pixelSize), lineHeight_(TTF_FontLineSkip(face)) {
    const int side = pixelSize <= 24 ? 256 : pixelSize <= 64 ? 512 : 1024;
    pixels_ = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (pixels_ != nullptr) {
        SDL_FillRect(pixels_, nullptr, 0);
        SDL_SetSurfaceBlendMode(pixels_, SDL_BLENDMODE_NONE);
    }
}

Font::~Font() {
    if (atlas_.sdl != nullptr) SDL_DestroyTexture(atlas_.sdl);
    if (tintedAtlas_.sdl != nullptr) SDL_DestroyTexture(tintedAtlas_.sdl);
    if (pixels_ != nullptr) SDL_FreeSurface(pixels_);
    // Closed in the body, before the members go, because the face still reads from the bytes data_
    // holds.
    if (face_ != nullptr) TTF_CloseFont(face_);
}

// Returned references stay valid for the font's life: the array never moves, and unordered_map
// keeps its elements in place when it rehashes.
const Glyph& Font::GetGlyph(char32_t c) {
    if (c < 128) {
        if (!asciiReady_[c]) {
            Rasterise(c, ascii_[c]);
            asciiReady_[c] = true;
        }
        return ascii_[c];
    }
    auto it = others_.find(c);
    if (it != others_.end()) return it->second;
    Glyph& g = others_[c];
    if (TTF_GlyphIsProvided32(face_, static_cast<Uint32>(c)) == 0) {
        // '?' is ASCII, so this call goes one level deep and leaves others_ untouched. The copy is
        // kept under c, so the face is asked about it once.
        g = GetGlyph(U'?');
        return g;
    }
    return Rasterise(c, g);
}

int Font::Kerning(char32_t previous, char32_t c) const {
    if (previous == 0) return 0;
    return TTF_GetFontKerningSizeGlyphs32(face_, static_cast<Uint32>(previous), static_cast<Uint32>(c));
}

Glyph& Font::Rasterise(char32_t c, Glyph& out) {
    out = Glyph{};
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face_, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) == 0)
        out.advance = advance;
    if (c == U' ' || c == U'\t') return out;
    SDL_Surface* cell = TTF_RenderGlyph32_Blended(face_, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (cell == nullptr) return out;
    const int w = cell->w, h = cell->h;
    // In an atlas 256 wide with the pen at 240, a cell 20 wide needs 261 and starts a new row
    // below the tallest cell of this one. The spare pixel keeps neighbours from bleeding in under
    // linear filtering.
    if (penX_ + w + 1 > pixels_->w) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    // If the atlas cannot grow, the glyph keeps its advance but gets no cell, and GetGlyph stores
    // it that way.
    if (penY_ + h + 1 > pixels_->h && !Grow()) {
        SDL_FreeSurface(cell);
        return out;
    }
    // Copies colour and alpha unchanged. Blending white at alpha 128 onto the empty atlas would
    // store grey 128, and drawing that would darken the edge again.
    SDL_SetSurfaceBlendMode(cell, SDL_BLENDMODE_NONE);
    SDL_Rect dst{penX_, penY_, w, h};
    SDL_BlitSurface(cell, nullptr, pixels_, &dst);
    SDL_FreeSurface(cell);
    out.x = penX_;
    out.y = penY_;
    out.w = w;
    out.h = h;
    out.offsetX = std::min(0, minx);
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    dirty_ = tintedDirty_ = true;
    return out;
}

// Doubles the atlas height (up to 4096); glyph cells keep their pixel positions.
bool Font::Grow() {
    const int newH = pixels_->h * 2;
    if (newH > 4096) return false;
    SDL_Surface* bigger = SDL_CreateRGBSurfaceWithFormat(0, pixels_->w, newH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (bigger == nullptr) return false;
    SDL_FillRect(bigger, nullptr, 0);
    SDL_SetSurfaceBlendMode(bigger, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(pixels_, nullptr, bigger, nullptr);
    SDL_FreeSurface(pixels_);
    pixels_ = bigger;
    // A texture cannot change size, so both are dropped and atlas() makes them anew. The records
    // keep their addresses, but an old SDL handle, or a texture coordinate divided by the old
    // height, no longer fits.
    for (Texture* t : {&atlas_, &tintedAtlas_}) {
        if (t->sdl != nullptr) SDL_DestroyTexture(t->sdl);
        *t = Texture{};
    }
    dirty_ = tintedDirty_ = true;
    return true;
}

int Font::atlasHeight() const { return pixels_->h; }

const Texture& Font::atlas(bool tinted) {
    Texture& t = tinted ? tintedAtlas_ : atlas_;
    bool& dirty = tinted ? tintedDirty_ : dirty_;
    if (!dirty) return t;
    if (t.sdl == nullptr) {
        t.sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pixels_->w, pixels_->h);
        // The flag stays set, so the next call tries again; until then the record's handle is
        // null.
        if (t.sdl == nullptr) return t;
        t.width = pixels_->w;
        t.height = pixels_->h;
        SDL_SetTextureBlendMode(t.sdl, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.sdl, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(t.sdl, nullptr, pixels_->pixels, pixels_->pitch);
    dirty = false;
    return t;
}

// Needs i < s.size(). Each path moves i by at least one byte, so a loop over the text ends.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0 && cont(1)) {
        char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | at(1);
        i += 2;
        // C3 A9 gives 0xE9. An overlong form such as C0 80 is replaced as a whole, with both bytes
        // skipped.
        return c >= 0x80 ? c : U'\uFFFD';
    }
    if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        char32_t c = (static_cast<char32_t>(b0 & 0x0F) << 12) | (at(1) << 6) | at(2);
        i += 3;
        return c >= 0x800 ? c : U'\uFFFD';
    }
    if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        char32_t c = (static_cast<char32_t>(b0 & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        i += 4;
        return c >= 0x10000 && c <= 0x10FFFF ? c : U'\uFFFD';
    }
    // A stray or cut-off sequence skips one byte only, so a valid character right after a broken
    // lead byte is still read.
    ++i;
    return U'\uFFFD';
}

}  // namespace lf
