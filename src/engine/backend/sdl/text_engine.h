#pragma once
// Text through SDL2_ttf: fonts by name, glyphs rendered on demand into one
// alpha atlas, measuring, line breaking (spaces, and between Chinese
// characters), alignment and best fit. Pure CPU; the renderer uploads the
// atlas rows that changed.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

typedef struct _TTF_Font TTF_Font;

namespace eng::sdl {

struct Glyph {
    int ax = 0, ay = 0, w = 0, h = 0;  // rectangle in the atlas (pixels)
    float left = 0;     // bitmap left edge relative to the pen
    float top = 0;      // bitmap top edge above the baseline
    float advance = 0;  // pen movement
};

// Decodes UTF-8; malformed bytes come out as U+FFFD, never past the end.
void decodeUtf8(const char* data, size_t size, std::vector<char32_t>& out);
inline void decodeUtf8(const std::string& s, std::vector<char32_t>& out) { decodeUtf8(s.data(), s.size(), out); }

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    int face = 0;
    int size = 14;
    float lineSpacing = 1.f;
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Top;
    bool wrap = true;  // break lines at the rectangle's width
};

struct PlacedGlyph {
    float x0, y0, x1, y1;  // pixels, y up
    float u0, v0, u1, v1;
};

struct GlyphLayout {
    std::vector<PlacedGlyph> glyphs;
    float width = 0, height = 0;  // extent of the laid-out lines
    int lines = 0;
    void clear() {
        glyphs.clear();
        width = height = 0;
        lines = 0;
    }
};

class TextEngine {
public:
    static constexpr int AtlasSize = 2048;
    static constexpr int MaxRenderSize = 160;  // larger text is scaled up from this size

    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Starts SDL_ttf and opens the default font; false with err when no font exists.
    bool init(std::string& err);
    bool ready() const { return !faces_.empty(); }
    const std::string& defaultFontFile() const;

    // A face for a font name: the game's font file of that name when it has
    // one, else the default face (0). Unknown names are noted once in the log.
    int face(const std::string& fontName);
    // A face for a font file; -1 (logged) when it cannot be opened.
    int faceFromFile(const std::string& file);

    float ascent(int face, int size);
    float descent(int face, int size);  // negative: below the baseline
    float lineHeight(int face, int size);
    float advance(int face, int size, char32_t cp);
    // Width of one line of text (no breaking).
    float measure(int face, int size, const std::string& utf8);

    // Lays `utf8` out in the rectangle (x, y = bottom left, y up).
    void layout(const std::string& utf8, const TextStyle& style, float x, float y, float w, float h, GlyphLayout& out);
    // Width and height the text needs at a size when wrapped at `wrapWidth` (≤ 0: no wrap).
    Vec2 preferredSize(const std::string& utf8, const TextStyle& style, float wrapWidth);
    // The largest size in [minSize, maxSize] at which the text fits the
    // rectangle; minSize when even that does not fit.
    int bestFit(const std::string& utf8, const TextStyle& style, float w, float h, int minSize, int maxSize);

    // ---- atlas ----
    // AtlasSize rows of AtlasSize coverage bytes.
    const uint8_t* atlas() const { return atlas_.get(); }
    // Rows changed since the last call ([y0, y1)); false when none.
    bool takeDirtyRows(int& y0, int& y1);
    // Bumped when the atlas is cleared (all earlier glyph rectangles are void).
    uint64_t generation() const { return generation_; }
    // Call once per frame before laying out: clears an atlas that ran full.
    void beginFrame();
    size_t glyphCount() const { return glyphs_.size(); }

    // The glyph at a size, rendered into the atlas on first use; null when
    // the atlas is full this frame or the font has no such glyph. Style:
    // Bold and Italic bits (made by SDL_ttf from the regular face).
    static constexpr int Bold = 1, Italic = 2;
    const Glyph* glyph(int face, int size, char32_t cp, int style = 0);

private:
    struct Face {
        std::string file;
        std::unordered_map<int, TTF_Font*> sizes;
    };
    TTF_Font* font(int face, int size, int style = 0);
    int renderSize(int size) const;
    bool place(int w, int h, int& x, int& y);
    void clearAtlas();
    struct Line {
        size_t begin, end;  // code point range
        float width;
    };
    void breakLines(const std::vector<char32_t>& cps, const TextStyle& style, float wrapWidth, std::vector<Line>& out);

    std::vector<Face> faces_;
    std::unordered_map<std::string, int> byName_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> advances_;
    // Zeroed by calloc, whose fresh pages cost no memory until a glyph is
    // written to them: a run fills a few hundred of the atlas's rows.
    struct FreeBytes {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t[], FreeBytes> atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    int dirtyY0_ = 0, dirtyY1_ = 0;
    bool full_ = false;
    uint64_t generation_ = 1;
    bool ttfStarted_ = false;
    // Scratch buffers reused between calls.
    std::vector<char32_t> cps_;
    std::vector<Line> lines_;
};

} // namespace eng::sdl
