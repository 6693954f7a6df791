/*
 * Turns UTF-8 text into positioned glyph quads that sample a one-byte-per-pixel atlas. Text is
 * decoded to code points, split into lines by measured advances, then laid out, and layout
 * rasterises missing glyphs into the atlas on demand. Fonts, advances and glyphs are cached per
 * face and render size, and sizes outside the render range are drawn at the nearest allowed size
 * and scaled. init must succeed before there is a face to draw with. beginFrame empties an atlas
 * that filled up, and takeDirtyRows tells which atlas rows changed since the last call.
 */
#include "engine/backend/sdl/text_engine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/backend/sdl/font_locator.h"
#include "engine/core/log.h"

namespace eng::sdl {

// Decodes strictly and resumes after errors: a malformed sequence yields U+FFFD and skips a single
// byte, so a valid character right behind it survives. E4 BD A0 gives U+4F60, while E4 BD 41 gives
// U+FFFD, U+FFFD, 'A'.
void decodeUtf8(const char* data, size_t size, std::vector<char32_t>& out) {
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    size_t n = size, i = 0;
    while (i < n) {
        unsigned char c = p[i];
        char32_t cp;
        int extra;
        if (c < 0x80) cp = c, extra = 0;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, extra = 3;
        else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            size_t at = i + static_cast<size_t>(k);
            // A sequence cut off by the end of the data fails here too, so nothing past size is
            // read.
            if (at >= n || (p[at] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[at] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Overlong forms, surrogates and out-of-range values are not characters.
        static const char32_t minFor[4] = {0, 0x80, 0x800, 0x10000};
        // These are well formed as bytes, so the whole sequence becomes one U+FFFD: C0 80 decodes
        // to 0, below the minimum 0x80 for two bytes.
        if (cp < minFor[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

namespace {
// Packs the cache key: code point in bits 0 to 20 (0x10FFFF fits), render size in 21 to 29, style
// in 30 and 31, face from 32 up. Face 1, size 16, 'A' gives 0x102000041. A render size above 511
// would spill into the style bits.
uint64_t glyphKey(int face, int rs, char32_t cp, int style = 0) {
    return (static_cast<uint64_t>(face) << 32) | (static_cast<uint64_t>(style & 3) << 30) |
           (static_cast<uint64_t>(rs) << 21) | static_cast<uint64_t>(cp);
}

// Scripts that breakLines may break between characters without a space. The ranges also take in
// Hangul syllables and full-width forms, so full-width punctuation counts and needs noLineStart to
// hold it back.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not begin a line.
bool noLineStart(char32_t c) {
    switch (c) {
    case U'，': case U'。': case U'！': case U'？': case U'、': case U'；': case U'：': case U'）': case U'」':
    case U'』': case U'》': case U'…': case U'↑': case ',': case '.': case '!': case '?': case ';': case ':': case ')':
        return true;
    default: return false;
    }
}
}  // namespace

namespace {
// The memory comes from calloc, so the atlas pointer needs the FreeBytes deleter, which calls
// free; delete[] would be undefined behaviour.
uint8_t* zeroedAtlas() {
    void* p = std::calloc(static_cast<size_t>(TextEngine::AtlasSize) * TextEngine::AtlasSize, 1);
    if (!p) throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
}
}  // namespace

void TextEngine::FreeBytes::operator()(uint8_t* p) const { std::free(p); }

TextEngine::TextEngine() : atlas_(zeroedAtlas()) {}

// Fonts must be closed before TTF_Quit shuts the library down. A size that failed to open is
// stored as null and skipped.
TextEngine::~TextEngine() {
    for (auto& f : faces_)
        for (auto& [sz, font] : f.sizes)
            if (font) TTF_CloseFont(font);
    faces_.clear();
    if (ttfStarted_) TTF_Quit();
}

// Can be called again: TTF_Init runs once, and with a face loaded the call returns at once. After
// a missing font the library stays started, so a retry only looks for the font again.
bool TextEngine::init(std::string& err) {
    if (!ttfStarted_) {
        if (TTF_Init() != 0) return err = std::string("SDL_ttf: ") + TTF_GetError(), false;
        ttfStarted_ = true;
    }
    if (!faces_.empty()) return true;
    std::string file = findDefaultFont();
    if (file.empty()) return err = "no font found (install fonts-wqy-microhei)", false;
    // The default font has to be face 0, because that index is the fallback for unknown names, bad
    // indices and characters another face lacks.
    if (faceFromFile(file) != 0) return err = "cannot open font " + file, false;
    Log::info("text: default font " + file);
    return true;
}

const std::string& TextEngine::defaultFontFile() const {
    static const std::string none;
    return faces_.empty() ? none : faces_[0].file;
}

// Returns the index of an already loaded file, so two names for one file share a face and its
// caches. A new file is opened once to prove it usable; -1 means it could not be.
int TextEngine::faceFromFile(const std::string& file) {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].file == file) return static_cast<int>(i);
    TTF_Font* probe = TTF_OpenFont(file.c_str(), 16);
    if (!probe) {
        Log::error("text: cannot open font " + file + ": " + TTF_GetError());
        return -1;
    }
    faces_.push_back({file, {}});
    // The probe is kept rather than closed: key 16 is what font() computes for size 16 without
    // style.
    faces_.back().sizes[16] = probe;
    return static_cast<int>(faces_.size() - 1);
}

// Resolves a font name to a face index, with 0 for anything that cannot be found or opened.
int TextEngine::face(const std::string& fontName) {
    if (fontName.empty() || faces_.empty()) return 0;
    auto it = byName_.find(fontName);
    if (it != byName_.end()) return it->second;
    int f = 0;
    std::string file = findAssetFont(fontName);
    if (!file.empty()) {
        f = faceFromFile(file);
        if (f < 0) f = 0;
    } else {
        Log::info("text: font \"" + fontName + "\" has no file under assets/fonts; using " + faces_[0].file);
    }
    // Fallbacks are remembered as well, so a missing font is searched for and logged once per
    // name.
    byName_[fontName] = f;
    return f;
}

int TextEngine::renderSize(int size) const { return std::clamp(size, 1, MaxRenderSize); }

// Opens fonts lazily, one per render size and style. The key holds the size in the low 16 bits and
// the style above, so plain 16 is 16 and style 1 at 16 is 65552.
TTF_Font* TextEngine::font(int face, int size, int style) {
    if (face < 0 || face >= static_cast<int>(faces_.size())) face = 0;
    if (faces_.empty()) return nullptr;
    int rs = renderSize(size);
    int key = rs | ((style & 3) << 16);
    auto& f = faces_[static_cast<size_t>(face)];
    auto it = f.sizes.find(key);
    if (it != f.sizes.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(f.file.c_str(), rs);
    if (!font) Log::error("text: cannot open " + f.file + " at size " + std::to_string(rs) + ": " + TTF_GetError());
    else if (style) TTF_SetFontStyle(font, ((style & Bold) ? TTF_STYLE_BOLD : 0) | ((style & Italic) ? TTF_STYLE_ITALIC : 0));
    // A failed open is stored as null, which keeps later calls from retrying and logging it again.
    f.sizes[key] = font;
    return font;
}

float TextEngine::ascent(int face, int size) {
    TTF_Font* f = font(face, size);
    if (!f) return 0;
    // The font is open at the render size, so its metric is scaled back to the requested one. If
    // 200 were rendered at 100, an ascent of 90 would become 180.
    return static_cast<float>(TTF_FontAscent(f)) * size / renderSize(size);
}

float TextEngine::descent(int face, int size) {
    TTF_Font* f = font(face, size);
    if (!f) return 0;
    return static_cast<float>(TTF_FontDescent(f)) * size / renderSize(size);
}

float TextEngine::lineHeight(int face, int size) {
    TTF_Font* f = font(face, size);
    if (!f) return static_cast<float>(size);
    return static_cast<float>(TTF_FontLineSkip(f)) * size / renderSize(size);
}

// Caches the advance at render size and scales it on return, so requested sizes sharing a render
// size share an entry. Control characters are 0 wide. The fallbacks mirror glyph(): face 0 first,
// then '?', so measured and drawn text agree.
float TextEngine::advance(int face, int size, char32_t cp) {
    if (face < 0 || face >= static_cast<int>(faces_.size())) face = 0;
    int rs = renderSize(size);
    float scale = static_cast<float>(size) / rs;
    uint64_t key = glyphKey(face, rs, cp);
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second * scale;
    float adv = 0;
    if (cp >= 32) {
        TTF_Font* f = font(face, size);
        // Returned directly, since face 0's result is already scaled by size; falling through
        // would scale it twice.
        if (f && face != 0 && !TTF_GlyphIsProvided32(f, cp)) return advance(0, size, cp);
        int minx, maxx, miny, maxy, a;
        if (f && TTF_GlyphIsProvided32(f, cp) && TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &a) == 0)
            adv = static_cast<float>(a);
        else if (f && cp != '?')
            adv = advance(face, rs, '?');
    }
    advances_[key] = adv;
    return adv * scale;
}

float TextEngine::measure(int face, int size, const std::string& utf8) {
    std::vector<char32_t> cps;
    decodeUtf8(utf8, cps);
    float w = 0;
    for (char32_t c : cps) w += advance(face, size, c);
    return w;
}

// Atlas coordinates obtained earlier become invalid here, and the raised generation_ lets holders
// of old ones notice. All rows are marked dirty so that the cleared pixels get uploaded too.
void TextEngine::clearAtlas() {
    atlas_.reset(zeroedAtlas());  // fresh untouched pages rather than writing zeros over all of it
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    dirtyY0_ = 0;
    dirtyY1_ = AtlasSize;
    full_ = false;
    ++generation_;
}

// A full atlas is cleared only here, between frames, because quads already laid out in the current
// frame still refer to its pixels.
void TextEngine::beginFrame() {
    if (full_) {
        Log::info("text: glyph atlas full, cleared");
        clearAtlas();
    }
}

// Shelf packing: glyphs go left to right, and a new shelf starts below the tallest of the last
// one. One empty pixel is kept around each so filtering does not pick up a neighbour. A 10 by 12
// glyph at (1, 1) puts the next at x 12, or the next shelf at y 14.
bool TextEngine::place(int w, int h, int& x, int& y) {
    if (w + 2 > AtlasSize || h + 2 > AtlasSize) return false;
    if (shelfX_ + w + 1 > AtlasSize) {  // next shelf
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > AtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// Returns the cached glyph or rasterises it now. Null means nothing to draw: a control character,
// no font, no substitute, or no room until the atlas is cleared.
const Glyph* TextEngine::glyph(int face, int size, char32_t cp, int style) {
    if (faces_.empty() || cp < 32) return nullptr;
    if (face < 0 || face >= static_cast<int>(faces_.size())) face = 0;
    int rs = renderSize(size);
    uint64_t key = glyphKey(face, rs, cp, style);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    // Glyphs already cached are still served from a full atlas; only new ones are refused.
    if (full_) return nullptr;
    TTF_Font* f = font(face, size, style);
    if (!f) return nullptr;
    if (!TTF_GlyphIsProvided32(f, cp)) {
        // The substitute is cached under its own key, not the requested one. The chain ends at '?'
        // in face 0, so the recursion stops.
        if (face != 0) return glyph(0, size, cp, style);
        if (cp != '?') return glyph(face, size, '?', style);
        return nullptr;
    }
    int minx, maxx, miny, maxy, adv;
    TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv);
    Glyph g;
    g.advance = static_cast<float>(adv);
    // Rendered in white, because only the alpha is kept as coverage; colour is not part of the
    // atlas.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
    if (s) {
        SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s
                                                                           : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            SDL_LockSurface(argb);
            // Crop to the covered pixels.
            int x0 = argb->w, x1 = -1, y0 = argb->h, y1 = -1;
            auto alpha = [&](int x, int y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                return static_cast<uint8_t>(row[x] >> 24);
            };
            for (int y = 0; y < argb->h; ++y)
                for (int x = 0; x < argb->w; ++x)
                    if (alpha(x, y)) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x);
                        y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
            // x1 is still -1 when no pixel is covered, as for a space. Such a glyph takes no atlas
            // room but is cached with its advance.
            if (x1 >= x0) {
                int w = x1 - x0 + 1, h = y1 - y0 + 1, ax, ay;
                if (!place(w, h, ax, ay)) {
                    // Nothing is cached for this glyph, so it is tried again once beginFrame has
                    // cleared the atlas.
                    full_ = true;
                    SDL_UnlockSurface(argb);
                    if (argb != s) SDL_FreeSurface(argb);
                    SDL_FreeSurface(s);
                    return nullptr;
                }
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        atlas_[static_cast<size_t>(ay + y) * AtlasSize + static_cast<size_t>(ax + x)] = alpha(x0 + x, y0 + y);
                g.ax = ax, g.ay = ay, g.w = w, g.h = h;
                // The surface's first column is the pen position, or left of it for glyphs that overhang.
                g.left = static_cast<float>(std::min(0, minx) + x0);
                // Height of the top covered row above the baseline: with ascent 15 and 4 empty
                // rows above, top is 11.
                g.top = static_cast<float>(TTF_FontAscent(f) - y0);
                // With the empty row above and below, which filtering at the glyph's edge reads.
                const int d0 = std::max(0, ay - 1), d1 = std::min(AtlasSize, ay + h + 1);
                if (dirtyY0_ >= dirtyY1_) dirtyY0_ = d0, dirtyY1_ = d1;
                else dirtyY0_ = std::min(dirtyY0_, d0), dirtyY1_ = std::max(dirtyY1_, d1);
            }
            SDL_UnlockSurface(argb);
            if (argb != s) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(s);
    }
    return &glyphs_.emplace(key, g).first->second;
}

// Hands over the changed rows as a half-open range and resets it, so the caller must upload them
// now; they are not reported twice.
bool TextEngine::takeDirtyRows(int& y0, int& y1) {
    if (dirtyY0_ >= dirtyY1_) return false;
    y0 = dirtyY0_;
    y1 = dirtyY1_;
    dirtyY0_ = dirtyY1_ = 0;
    return true;
}

// Greedy wrapping into half-open index ranges. With characters 10 wide and a limit of 35, "ab cd"
// reaches 30 after the space, 'c' would make 40, so the line is cut at the remembered break: "ab"
// (20 wide) and "cd".
void TextEngine::breakLines(const std::vector<char32_t>& cps, const TextStyle& style, float wrapWidth,
                            std::vector<Line>& out) {
    out.clear();
    const bool wrap = style.wrap && wrapWidth > 0;
    size_t start = 0, lastBreak = 0;
    bool haveBreak = false;
    float width = 0;
    auto widthOf = [&](size_t a, size_t b) {
        float w = 0;
        for (size_t k = a; k < b; ++k) w += advance(style.face, style.size, cps[k]);
        return w;
    };
    auto emit = [&](size_t a, size_t b) {
        size_t e = b;
        while (e > a && (cps[e - 1] == ' ' || cps[e - 1] == '\t')) --e;  // trailing spaces do not count
        out.push_back({a, e, widthOf(a, e)});
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c == '\n') {
            emit(start, i);
            start = i + 1;
            width = 0;
            haveBreak = false;
            continue;
        }
        if (c == '\r') continue;
        // Noted before the width test, so a CJK character that itself overflows can move to the
        // next line.
        if (isCjk(c) && !noLineStart(c) && i > start) lastBreak = i, haveBreak = true;
        float adv = advance(style.face, style.size, c);
        // A space may overflow, as emit trims it anyway. Requiring i > start leaves at least one
        // character on a line, however narrow the width.
        if (wrap && i > start && width + adv > wrapWidth && c != ' ') {
            if (haveBreak && lastBreak > start) {
                emit(start, lastBreak);
                start = lastBreak;
            } else {
                // No break opportunity, such as one long word: cut right before the character that
                // does not fit.
                emit(start, i);
                start = i;
            }
            while (start < i && cps[start] == ' ') ++start;
            // Characters between the break and i were already passed and now belong to the new
            // line, so its width is measured afresh.
            width = widthOf(start, i);
            haveBreak = false;
        }
        if (c == ' ' && i == start && !out.empty() && wrap) {  // a wrapped line does not begin with a space
            // Leading spaces after a newline are dropped as well; those of the first line stay,
            // since out is still empty then.
            start = i + 1;
            continue;
        }
        width += adv;
        // No break is recorded before closing punctuation, so when a comma overflows, the earlier
        // break carries the character before it down too.
        if (c == ' ' || (isCjk(c) && i + 1 < cps.size() && !noLineStart(cps[i + 1]))) lastBreak = i + 1, haveBreak = true;
    }
    // Empty text still yields one line, and a final newline yields an empty last one: "a\n" gives
    // two.
    if (start < cps.size() || out.empty() || (!cps.empty() && cps.back() == '\n')) emit(start, cps.size());
}

// Places quads in a rectangle whose y grows upward from its bottom left corner. Text that is too
// tall is not clipped.
void TextEngine::layout(const std::string& utf8, const TextStyle& style, float x, float y, float w, float h,
                        GlyphLayout& out) {
    out.clear();
    if (faces_.empty() || utf8.empty() || style.size <= 0) return;
    decodeUtf8(utf8, cps_);
    breakLines(cps_, style, w, lines_);
    const float lh = lineHeight(style.face, style.size) * style.lineSpacing;
    const float asc = ascent(style.face, style.size);
    const int rs = renderSize(style.size);
    const float scale = static_cast<float>(style.size) / rs;
    const float total = lh * static_cast<float>(lines_.size());
    float top;
    switch (style.v) {
    case VAlign::Top: top = y + h; break;
    // With y 0, h 100 and two lines of 20, top is 50 + 20 = 70; an ascent of 16 then puts the
    // baselines at 54 and 34.
    case VAlign::Middle: top = y + h * 0.5f + total * 0.5f; break;
    default: top = y + total; break;
    }
    out.lines = static_cast<int>(lines_.size());
    out.height = total;
    const float inv = 1.f / AtlasSize;
    for (size_t li = 0; li < lines_.size(); ++li) {
        const Line& L = lines_[li];
        out.width = std::max(out.width, L.width);
        float pen;
        switch (style.h) {
        case HAlign::Left: pen = x; break;
        case HAlign::Center: pen = x + (w - L.width) * 0.5f; break;
        default: pen = x + w - L.width; break;
        }
        // Line starts and baselines sit on whole pixels, so unscaled glyphs map texel to pixel and
        // stay sharp.
        pen = std::round(pen);
        float baseline = std::round(top - static_cast<float>(li) * lh - asc);
        for (size_t k = L.begin; k < L.end; ++k) {
            char32_t c = cps_[k];
            const Glyph* g = glyph(style.face, style.size, c);
            if (g && g->w > 0) {
                float gx = pen + g->left * scale, gy = baseline + g->top * scale;
                // Atlas rows run downward while y runs upward, so the quad's lower edge takes the
                // larger v.
                out.glyphs.push_back({gx, gy - g->h * scale, gx + g->w * scale, gy, g->ax * inv, (g->ay + g->h) * inv,
                                      (g->ax + g->w) * inv, g->ay * inv});
            }
            // The pen moves even when no glyph was available, so a full atlas leaves gaps but does
            // not shift the text.
            pen += advance(style.face, style.size, c);
        }
    }
}

// Runs the same line breaking as layout without rasterising anything. It overwrites the shared
// cps_ and lines_, so their contents do not survive a call.
Vec2 TextEngine::preferredSize(const std::string& utf8, const TextStyle& style, float wrapWidth) {
    if (faces_.empty() || utf8.empty()) return {0, 0};
    decodeUtf8(utf8, cps_);
    TextStyle s = style;
    s.wrap = wrapWidth > 0 && style.wrap;
    breakLines(cps_, s, wrapWidth, lines_);
    float wmax = 0;
    for (auto& l : lines_) wmax = std::max(wmax, l.width);
    return {wmax, lineHeight(style.face, style.size) * style.lineSpacing * static_cast<float>(lines_.size())};
}

// Binary search for the largest size that fits, assuming that smaller sizes fit whenever a larger
// one does. minSize comes back even if it is too big. The half-pixel slack absorbs rounding.
int TextEngine::bestFit(const std::string& utf8, const TextStyle& style, float w, float h, int minSize, int maxSize) {
    minSize = std::max(1, minSize);
    maxSize = std::max(minSize, maxSize);
    auto fits = [&](int size) {
        TextStyle s = style;
        s.size = size;
        Vec2 p = preferredSize(utf8, s, s.wrap ? w : 0);
        return p.x <= w + 0.5f && p.y <= h + 0.5f;
    };
    if (!fits(minSize)) return minSize;
    int lo = minSize, hi = maxSize;  // fits(lo) holds
    while (lo < hi) {
        // Rounds up so that lo = mid makes progress; rounded down, lo 13 and hi 14 would repeat
        // forever. From 10 to 20 with 14 the largest fit, mid goes 15, 12, 13, 14.
        int mid = (lo + hi + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

} // namespace eng::sdl
