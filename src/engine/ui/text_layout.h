#pragma once
// Line breaking, best fit and alignment of a text inside a rectangle. Pure
// functions over FontMetrics, shared by Text and by anything that measures.
#include <string_view>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/ui_types.h"

namespace eng {

// One laid-out line: bytes [begin, end) of the text, its width without
// trailing spaces, and the top-left corner of its box in rectangle space.
struct TextLine {
    uint32_t begin = 0;
    uint32_t end = 0;
    float width = 0;
    Vec2 topLeft{0, 0};
};

struct TextSettings {
    const Font* font = nullptr;
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;       // break lines at the rectangle's width
    bool truncate = true;   // drop lines below the rectangle's bottom
    bool bestFit = false;   // choose the largest size in [minSize, maxSize] that fits
    int minSize = 10;
    int maxSize = 40;
};

struct TextLayout {
    int fontSize = 0;       // the size used (best fit's choice)
    float lineHeight = 0;   // line advance at that size, spacing included
    std::vector<TextLine> lines;
    bool truncated = false; // some lines did not fit and were dropped
    // Width of the widest line and height of all lines shown.
    Vec2 size() const;
};

// Breaks `text` into lines no wider than `width` (no limit when width < 0).
// Explicit newlines always break; spaces and either side of a CJK glyph are
// break points; a word wider than the line is broken between characters.
void breakLines(std::string_view text, const Font* font, int size, float width, const FontMetrics& metrics,
                std::vector<TextLine>& out);

// Lays the text out in `rect` (rectangle space) following `settings`.
void layoutText(std::string_view text, const TextSettings& settings, const Rect& rect, const FontMetrics& metrics,
                TextLayout& out);

// Width of the widest line with no wrapping.
float measureTextWidth(std::string_view text, const Font* font, int size, const FontMetrics& metrics);

}  // namespace eng
