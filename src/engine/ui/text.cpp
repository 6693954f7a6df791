/*
 * Holds a text's settings and turns them into laid-out lines on demand. Each setter brings its
 * value into range where there is one, returns early if nothing changes, and otherwise calls
 * changed() to mark the vertices and, where the measured size may differ, the layout as dirty.
 * layout() passes settings() and the current rectangle to layoutText() and caches the result,
 * which drawing and effectiveFontSize() then read. The preferred sizes are measured apart from
 * that cache. Data loading fills the fields directly, so OnEnable() repairs out-of-range values
 * before the base class is enabled.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace {
// A missing font is reported but does not fail the load: the text falls back to the default font.
bool readFont(Text& t, const Json& j, LoadContext& ctx, std::string& err) {
    // Null and "" both mean no font of its own, so fontForDrawing() picks the default and nothing
    // is logged.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        t.setFont(nullptr);
        return true;
    }
    if (!j.is_string()) return err = std::string("expected a font name, got ") + jsonTypeName(j), false;
    std::string why;
    std::shared_ptr<Font> f = Font::loadResource(j.get<std::string>(), why);
    if (!f) {
        // Execution continues with f null, so the setFont() below clears any earlier font. The
        // object path is added only when the loader has a current object.
        SceneObject* o = ctx.currentObject();
        Log::error((o ? o->path() + ": " : std::string()) + "Text.font: " + why + "; the default font is used");
    }
    t.setFont(std::move(f));
    return true;
}
}  // namespace

void Text::describe(ClassInfo<Text>& c) {
    // The member pointers write straight into the fields, past the setters and their clamping. The
    // resizeText... names are second spellings for the same members as bestFit, minSize and
    // maxSize.
    c.inherit<Graphic>()
        .field("text", &Text::text_)
        .field("font", readFont)
        .field("fontSize", &Text::fontSize_)
        .field("fontStyle", &Text::fontStyle_)
        .field("alignment", &Text::alignment_)
        .field("lineSpacing", &Text::lineSpacing_)
        .field("bestFit", &Text::bestFit_)
        .field("resizeTextForBestFit", &Text::bestFit_)
        .field("minSize", &Text::minSize_)
        .field("resizeTextMinSize", &Text::minSize_)
        .field("maxSize", &Text::maxSize_)
        .field("resizeTextMaxSize", &Text::maxSize_)
        .field("horizontalOverflow", &Text::horizontalOverflow_)
        .field("verticalOverflow", &Text::verticalOverflow_);
}
REGISTER_COMPONENT(Text)

void Text::OnEnable() {
    if (fontSize_ < 0 || minSize_ < 1 || maxSize_ < minSize_ || !std::isfinite(lineSpacing_)) {
        Log::error("Text on \"" + gameObject()->path() + "\": font sizes " + std::to_string(fontSize_) + " (" +
                   std::to_string(minSize_) + ".." + std::to_string(maxSize_) + ") or line spacing out of range; corrected");
        // The minimum is fixed before the maximum that depends on it: a loaded range of 0..-5
        // becomes 1..1.
        fontSize_ = std::max(fontSize_, 0);
        minSize_ = std::max(minSize_, 1);
        maxSize_ = std::max(maxSize_, minSize_);
        if (!std::isfinite(lineSpacing_)) lineSpacing_ = 1;
    }
    Graphic::OnEnable();
}

// layoutToo is false only for changes that leave preferredWidth() and preferredHeight() as they
// were.
void Text::changed(bool layoutToo) {
    setVerticesDirty();
    if (layoutToo) setLayoutDirty();
}

void Text::setText(const std::string& t) {
    if (text_ == t) return;
    text_ = t;
    changed(true);
}

void Text::setFont(std::shared_ptr<Font> f) {
    if (font_ == f) return;
    font_ = std::move(f);
    changed(true);
}

const Font* Text::fontForDrawing() const {
    if (font_) return font_.get();
    return Fonts::defaultFont().get();  // kept alive by the font cache
}

void Text::setFontSize(int size) {
    size = std::max(size, 0);
    if (fontSize_ == size) return;
    fontSize_ = size;
    changed(true);
}

void Text::setFontStyle(FontStyle s) {
    if (fontStyle_ == s) return;
    fontStyle_ = s;
    changed(true);
}

void Text::setAlignment(TextAnchor a) {
    if (alignment_ == a) return;
    alignment_ = a;
    // Alignment moves lines inside the rectangle without changing their breaks or size, so the
    // layout stays valid.
    changed(false);
}

void Text::setLineSpacing(float s) {
    // Finiteness is tested first because NaN equals nothing, so the comparison alone would store
    // it.
    if (!checkFinite(s, *this, "Text", "lineSpacing") || lineSpacing_ == s) return;
    lineSpacing_ = s;
    changed(true);
}

void Text::setBestFit(bool on) {
    if (bestFit_ == on) return;
    bestFit_ = on;
    changed(true);
}

void Text::setMinSize(int size) {
    size = std::max(size, 1);
    if (minSize_ == size) return;
    minSize_ = size;
    // A minimum above the maximum pushes the maximum up: with 10..40, setMinSize(50) gives 50..50.
    if (maxSize_ < minSize_) maxSize_ = minSize_;
    changed(true);
}

void Text::setMaxSize(int size) {
    // The maximum never pulls the minimum down: with 10..40, setMaxSize(5) gives 10..10. To move
    // the range lower, set the minimum first.
    size = std::max(size, minSize_);
    if (maxSize_ == size) return;
    maxSize_ = size;
    changed(true);
}

void Text::setHorizontalOverflow(HorizontalWrapMode m) {
    if (horizontalOverflow_ == m) return;
    horizontalOverflow_ = m;
    changed(true);
}

void Text::setVerticalOverflow(VerticalWrapMode m) {
    if (verticalOverflow_ == m) return;
    verticalOverflow_ = m;
    changed(true);
}

TextSettings Text::settings() const {
    TextSettings s;
    s.font = fontForDrawing();
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.alignment = alignment_;
    s.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow_ == VerticalWrapMode::Truncate;
    s.bestFit = bestFit_;
    s.minSize = minSize_;
    s.maxSize = maxSize_;
    return s;
}

const TextLayout& Text::layout() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    // The cached lines hold only for the same version_, rectangle and font metrics generation. The
    // last one matters because new metrics change glyph widths with no setter being called.
    if (layoutVersion_ != version_ || !(layoutRect_ == r) || layoutMetrics_ != FontMetrics::generation()) {
        layoutText(text_, settings(), r, FontMetrics::current(), layout_);
        layoutVersion_ = version_;
        layoutRect_ = r;
        layoutMetrics_ = FontMetrics::generation();
    }
    return layout_;
}

float Text::preferredWidth() const {
    return measureTextWidth(text_, fontForDrawing(), fontSize_, FontMetrics::current());
}

float Text::preferredHeight() const {
    const Font* f = fontForDrawing();
    const FontMetrics& m = FontMetrics::current();
    RectTransform* rt = rectTransform();
    // A width of -1 tells breakLines() not to wrap. Lines go to scratch_ so that the cached
    // layout_ stays intact. Three lines of height 16 at spacing 1.5 give 72, and an empty text
    // gives 0.
    float width = horizontalOverflow_ == HorizontalWrapMode::Wrap && rt ? rt->rect().width : -1.f;
    breakLines(text_, f, fontSize_, width, m, scratch_);
    return m.lineHeight(f, fontSize_) * lineSpacing_ * static_cast<float>(scratch_.size());
}

// A text produces no vertices; its lines from layout() are what gets drawn.
void Text::populate(const Rect&, std::vector<UiVertex>&) const {}

void Text::updateGeometry() const {
    Graphic::updateGeometry();
    layout();
}

}  // namespace eng
