#pragma once
// Fonts for text drawing: a TrueType face at one pixel size whose glyphs are rasterised once into
// an atlas texture, so text of any content is drawn as textured quads without per-frame
// rasterising or allocation. The game's face is DejaVu Sans (package fonts-dejavu-core).

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/render_types.h"

// The device library's renderer and the text library's face, opaque here (the face under the
// library's own two names for it).
struct SDL_Renderer;
struct _TTF_Font;
using TTF_Font = _TTF_Font;

namespace lf {

// The regular and bold faces the game uses.
inline constexpr std::string_view kFontRegular = "DejaVuSans.ttf";
inline constexpr std::string_view kFontBold = "DejaVuSans-Bold.ttf";

// Finds a font file: first in `assetDir`/fonts, then in the system's font folders (Debian's
// fonts-dejavu-core installs /usr/share/fonts/truetype/dejavu). Empty, with `error` set to one
// sentence naming the file and the folders searched, when it is nowhere.
std::filesystem::path FindFontFile(std::string_view fileName, const std::filesystem::path& assetDir,
                                   std::string& error);

// One rasterised glyph: its cell in the atlas (pixels), where the cell sits relative to the pen,
// and how far the pen moves after it.
struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;
    int offsetX = 0;
    int advance = 0;
};

// The bytes of a font file, read once and shared by every size opened from it (the face reads
// from memory: no file reads per size, per glyph or per frame).
using FontData = std::shared_ptr<const std::vector<unsigned char>>;
// Null with `error` set when the file cannot be read.
FontData ReadFontFile(const std::filesystem::path& file, std::string& error);

class Font {
public:
    // Opens `file` at `pixelSize` (the line's em size in pixels). Null with `error` set on failure.
    static std::unique_ptr<Font> Open(SDL_Renderer* renderer, const std::filesystem::path& file,
                                      int pixelSize, std::string& error);
    // The same from the file's bytes (`file` names it in messages).
    static std::unique_ptr<Font> Open(SDL_Renderer* renderer, const FontData& data,
                                      const std::filesystem::path& file, int pixelSize, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int pixelSize() const { return pixelSize_; }
    int lineHeight() const { return lineHeight_; }

    // The glyph of a code point, rasterised into the atlas the first time it is asked for. A code
    // point the face lacks gets the face's replacement glyph.
    const Glyph& GetGlyph(char32_t c);
    // Extra pen movement between two neighbouring glyphs (usually 0 or negative).
    int Kerning(char32_t previous, char32_t c) const;

    // The atlas, with every glyph asked for so far uploaded. Call before drawing with it. Text in
    // a colour other than opaque white is drawn from a twin of its own: SDL's software renderer
    // works a picture's copy out anew, taking memory, each time it goes from drawn tinted to
    // drawn plain or back (white and coloured labels in one frame).
    const Texture& atlas(bool tinted = false);
    // Whether `t` is one of the atlas records (stable), and the CPU atlas height (it doubles when
    // full).
    bool IsAtlas(const Texture* t) const { return t == &atlas_ || t == &tintedAtlas_; }
    int atlasHeight() const;

private:
    Font(SDL_Renderer* renderer, TTF_Font* face, int pixelSize);
    Glyph& Rasterise(char32_t c, Glyph& out);
    bool Grow();

    SDL_Renderer* renderer_;
    FontData data_;  // the face reads from it while open
    TTF_Font* face_;
    int pixelSize_;
    int lineHeight_;
    SDL_Surface* pixels_ = nullptr;  // CPU copy of the atlas
    Texture atlas_;
    Texture tintedAtlas_;
    bool dirty_ = true;
    bool tintedDirty_ = true;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> asciiReady_{};
    std::unordered_map<char32_t, Glyph> others_;
};

// Decodes one UTF-8 code point from `text` at `i` and moves `i` past it. Malformed bytes read as
// U+FFFD, one byte at a time, so broken text still draws.
char32_t NextCodePoint(std::string_view text, size_t& i);

}  // namespace lf
