/*
 * Breaks a text into lines, picks a font size and places the lines in a rectangle. layoutText()
 * first settles the size, with fits() probing candidates when best fit is on, then breaks the text
 * at that size, drops rows that do not fit and aligns what is left. breakLines() does the breaking
 * for both the probes and the final result, and spanWidth() supplies the widths. Offsets are bytes
 * into the UTF-8 text, so a caller must keep that text to use the lines.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Slack for float rounding, so a text measured at exactly the rectangle's width or height still
// fits.
constexpr float Epsilon = 0.001f;

float spanWidth(std::string_view text, size_t begin, size_t end, const Font* font, int size, const FontMetrics& m,
                bool trimTrailingSpaces) {
    float w = 0, trimmed = 0;
    // decodeUtf8() advances i. trimmed sums the current run of spaces and drops to 0 at any other
    // glyph, so at the end it holds just the trailing run: "ab" plus two spaces at 5 each gives w
    // 20, trimmed 10 and a result of 10.
    for (size_t i = begin; i < end;) {
        char32_t cp = decodeUtf8(text.data(), end, i);
        float a = m.advance(font, size, cp);
        w += a;
        trimmed = cp == U' ' ? trimmed + a : 0;
    }
    return trimTrailingSpaces ? w - trimmed : w;
}
}  // namespace

Vec2 TextLayout::size() const {
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return {w, lineHeight * static_cast<float>(lines.size())};
}

void breakLines(std::string_view text, const Font* font, int size, float width, const FontMetrics& m,
                std::vector<TextLine>& out) {
    out.clear();
    const size_t n = text.size();
    if (n == 0) return;
    const bool wrap = width >= 0;
    auto push = [&](size_t b, size_t e) {
        TextLine l;
        l.begin = static_cast<uint32_t>(b);
        l.end = static_cast<uint32_t>(e);
        l.width = spanWidth(text, b, e, font, size, m, true);
        out.push_back(l);
    };
    size_t lineStart = 0, i = 0;
    size_t breakAt = std::string_view::npos;  // where the next line would start
    bool prevWide = false;
    float w = 0;
    while (i < n) {
        size_t next = i;
        char32_t cp = decodeUtf8(text.data(), n, next);
        if (cp == U'\n') {
            // The newline byte belongs to neither line: this one ends before it and the next
            // starts after it.
            push(lineStart, i);
            i = lineStart = next;
            breakAt = std::string_view::npos;
            prevWide = false;
            w = 0;
            continue;
        }
        bool wide = isWideCodePoint(cp);
        if (i > lineStart && (wide || prevWide)) breakAt = i;
        float a = m.advance(font, size, cp);
        // A space never forces a wrap, since trailing spaces do not count in a line's width.
        // Requiring i > lineStart gives every line at least one glyph, which keeps the loop moving
        // even at width 0.
        if (wrap && cp != U' ' && i > lineStart && w + a > width + Epsilon) {
            // With advance 1 and width 5, "aaa bbb" overflows at byte 5 while breakAt is 4, so the
            // line is [0, 4) with trimmed width 3, and w restarts at 1 for the carried "b".
            // Without a break point the cut falls right before the overflowing glyph.
            size_t cut = breakAt != std::string_view::npos && breakAt > lineStart ? breakAt : i;
            push(lineStart, cut);
            lineStart = cut;
            breakAt = std::string_view::npos;
            w = spanWidth(text, lineStart, i, font, size, m, false);
            // The carried-over part holds no break point: the cut was the last one.
            prevWide = false;
            continue;  // place this glyph again on the new line
        }
        w += a;
        if (cp == U' ') breakAt = next;
        prevWide = wide;
        i = next;
    }
    // A final newline adds an empty last line: "a\n" gives [0, 1) and [2, 2).
    if (lineStart < n || text.back() == '\n') push(lineStart, n);
}

float measureTextWidth(std::string_view text, const Font* font, int size, const FontMetrics& m) {
    float best = 0;
    size_t start = 0;
    // The end of the text counts as a newline so that the last line is measured too. Scanning
    // bytes works because '\n' never occurs inside a multi-byte UTF-8 character.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            best = std::max(best, spanWidth(text, start, i, font, size, m, true));
            start = i + 1;
        }
    return best;
}

namespace {
bool fits(std::string_view text, const TextSettings& s, int size, const Rect& rect, const FontMetrics& m,
          std::vector<TextLine>& lines) {
    breakLines(text, s.font, size, s.wrap ? rect.width : -1.f, m, lines);
    float lh = m.lineHeight(s.font, size) * s.lineSpacing;
    if (lh * static_cast<float>(lines.size()) > rect.height + Epsilon) return false;
    // Wrapping alone does not ensure the width: a single glyph can be wider than the rectangle,
    // and unwrapped lines have no limit.
    for (const auto& l : lines)
        if (l.width > rect.width + Epsilon) return false;
    return true;
}
}  // namespace

void layoutText(std::string_view text, const TextSettings& s, const Rect& rect, const FontMetrics& m,
                TextLayout& out) {
    out.truncated = false;
    int size = std::max(s.fontSize, 0);
    if (s.bestFit) {
        int lo = std::max(s.minSize, 1);
        int hi = std::max(s.maxSize, lo);
        // Trying the maximum first skips the search for short texts.
        if (fits(text, s, hi, rect, m, out.lines)) {
            lo = hi;
        } else {
            // Largest size that fits; never below the minimum even when nothing fits.
            while (lo < hi) {
                // Rounding up keeps the search moving: for 10..11 mid is 11, whereas rounding down
                // would give 10 and repeat forever. The search relies on smaller sizes fitting
                // whenever a larger one does.
                int mid = lo + (hi - lo + 1) / 2;
                if (fits(text, s, mid, rect, m, out.lines)) lo = mid;
                else hi = mid - 1;
            }
        }
        size = lo;
    }
    out.fontSize = size;
    // Broken again because out.lines holds the last probe, which may have been a size that failed.
    breakLines(text, s.font, size, s.wrap ? rect.width : -1.f, m, out.lines);
    out.lineHeight = m.lineHeight(s.font, size) * s.lineSpacing;
    // A zero line height, from size 0 or spacing 0, would divide by zero below.
    if (s.truncate && out.lineHeight > 0) {
        // Compared as a float: a huge rectangle holds more rows than a size_t counts.
        const float rows = std::floor((rect.height + Epsilon) / out.lineHeight);
        if (rows < static_cast<float>(out.lines.size())) {
            // A height of 50 with lines of 16 keeps 3 rows. The floor at 0 covers a negative
            // height.
            out.lines.resize(static_cast<size_t>(std::max(0.f, rows)));
            out.truncated = true;
        }
    }
    // Counts only the rows kept. The free height is shared out by the anchor: a rectangle of 100
    // with a block of 40 and a factor of 0.5 starts the block 30 below the top. An overflowing
    // block makes the free height negative and sticks out instead.
    float blockHeight = out.lineHeight * static_cast<float>(out.lines.size());
    float top = rect.yMax() - (rect.height - blockHeight) * anchorFromTop(s.alignment);
    float h = anchorHorizontal(s.alignment);
    for (size_t k = 0; k < out.lines.size(); ++k) {
        auto& l = out.lines[k];
        // Each line is aligned by its own width. y points up, so later lines subtract.
        l.topLeft = Vec2(rect.xMin() + (rect.width - l.width) * h, top - out.lineHeight * static_cast<float>(k));
    }
}

}  // namespace eng
