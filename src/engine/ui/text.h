#pragma once
// A text: UTF-8 content (Chinese included) in a font at a pixel size,
// coloured, aligned nine ways, wrapped at the rectangle's width and cut at
// its bottom (or let overflow), optionally sized by best fit.
//
// layout() gives the lines to draw; the renderer draws each line's bytes at
// the effective size (times the canvas's pixelsPerUnit for sharpness).
#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_layout.h"

namespace eng {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic, public ILayoutElement {
    COMPONENT(Text)

public:
    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    // The font set on this text; may be empty (see fontForDrawing).
    const std::shared_ptr<Font>& font() const { return font_; }
    void setFont(std::shared_ptr<Font> f);
    // The font set, or the default font; null when there are no fonts at all
    // (then nothing is drawn).
    const Font* fontForDrawing() const;

    int fontSize() const { return fontSize_; }
    void setFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle s);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a);
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s);
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on);
    int minSize() const { return minSize_; }
    void setMinSize(int size);
    int maxSize() const { return maxSize_; }
    void setMaxSize(int size);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void setHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void setVerticalOverflow(VerticalWrapMode m);

    // The laid-out lines for the current rectangle.
    const TextLayout& layout() const;
    // The size drawn: fontSize, or best fit's choice.
    int effectiveFontSize() const { return layout().fontSize; }

    // Unwrapped width at fontSize, and the height wrapped at the current width.
    float preferredWidth() const override;
    float preferredHeight() const override;

    void OnEnable() override;
    const Text* asText() const override { return this; }

protected:
    void populate(const Rect& r, std::vector<UiVertex>& out) const override;
    void updateGeometry() const override;

private:
    void changed(bool layoutToo);
    TextSettings settings() const;

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;

    mutable TextLayout layout_;
    mutable Rect layoutRect_;
    mutable uint64_t layoutVersion_ = 0;
    mutable uint64_t layoutMetrics_ = 0;
    mutable std::vector<TextLine> scratch_;
};

}  // namespace eng

ENUM_NAMES(eng::FontStyle, {eng::FontStyle::Normal, "Normal"}, {eng::FontStyle::Bold, "Bold"},
           {eng::FontStyle::Italic, "Italic"}, {eng::FontStyle::BoldAndItalic, "BoldAndItalic"})
ENUM_NAMES(eng::HorizontalWrapMode, {eng::HorizontalWrapMode::Wrap, "Wrap"},
           {eng::HorizontalWrapMode::Overflow, "Overflow"})
ENUM_NAMES(eng::VerticalWrapMode, {eng::VerticalWrapMode::Truncate, "Truncate"},
           {eng::VerticalWrapMode::Overflow, "Overflow"})
