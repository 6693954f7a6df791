// Texts: line breaking, best fit, alignment, overflow, preferred sizes.
#include "ui_fixture.h"

#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_system.h"

using namespace eng;
using uitest::kEps;

namespace {

std::vector<std::string> lineTexts(std::string_view text, const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

}  // namespace

// Headless metrics at size 10: Latin 5.5 px, CJK 10 px, lines 12 px.
TEST(TextBreaking, LinesBreakAtSpacesAroundCjkAndInsideOverlongWords) {
    struct Case {
        const char* label;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"at the space", "hello world", 40, {"hello ", "world"}},
        {"fits on one line", "hello world", 61, {"hello world"}},
        {"no limit", "hello world", -1, {"hello world"}},
        {"between Chinese characters", "生命提升", 25, {"生命", "提升"}},
        {"before a Chinese character", "AB中文", 20, {"AB", "中文"}},
        {"after a Chinese character", "中AB", 12, {"中", "AB"}},
        {"inside a word wider than the line", "abcdefghij", 20, {"abc", "def", "ghi", "j"}},
        {"at newlines", "a\nb", 100, {"a", "b"}},
        {"a trailing newline opens an empty line", "a\n", 100, {"a", ""}},
        {"spaces never start a new line", "ab    ", 12, {"ab    "}},
        {"a glyph wider than the line still shows", "中", 4, {"中"}},
        {"empty", "", 100, {}},
    };
    const HeadlessFontMetrics m;
    std::vector<TextLine> lines;
    for (const auto& c : cases) {
        breakLines(c.text, nullptr, 10, c.width, m, lines);
        EXPECT_EQ(lineTexts(c.text, lines), c.lines) << c.label;
    }
    breakLines("hello world", nullptr, 10, 40, m, lines);
    EXPECT_NEAR(lines[0].width, 27.5f, kEps) << "trailing spaces do not count";
}

TEST(TextBreaking, BrokenUtf8ReadsAsReplacementCharacters) {
    const HeadlessFontMetrics m;
    std::vector<TextLine> lines;
    const std::string broken = "a\xE4\xB8" "b\xFF\xC0\xAF";  // cut sequence, stray byte, overlong slash
    breakLines(broken, nullptr, 10, -1, m, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].end, broken.size());
    size_t i = 0;
    int count = 0;
    while (i < broken.size()) {
        decodeUtf8(broken.data(), broken.size(), i);
        ++count;
    }
    EXPECT_EQ(count, 7);
}

namespace {

class TextLayoutTest : public uitest::UiTest {
protected:
    Text* makeText(const std::string& s, float w, float h) {
        Canvas* canvas = makeCanvas("Canvas");
        RectTransform* rt = box("Label", canvas->gameObject(), 400, 300, w, h);
        auto* t = rt->gameObject()->addComponent<Text>();
        t->setText(s);
        return t;
    }
};

}  // namespace

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    struct Case {
        const char* label;
        std::string text;
        Vec2 rect;
        int minSize, maxSize;
        int want;
        size_t lines;
    };
    const Case cases[] = {
        // One line of 6.05 em must be under 100 px, 1.2 em under 24 px.
        {"shrinks a Latin line", "hello world", {100, 24}, 10, 40, 16, 1},
        {"grows up to the maximum", "hi", {400, 400}, 10, 40, 40, 1},
        // Five full-width glyphs: one line at 12 px, two lines would need 28.8 px of height.
        {"Chinese", "点数不足！", {60, 30}, 10, 40, 12, 1},
        // Three glyphs a line at 15 px makes three lines of 18 px; at 16 px four lines would be needed.
        {"Chinese over several lines", "生命提升生命提升", {45, 60}, 10, 40, 15, 3},
        {"never below the minimum", "这是一段放不下的很长的中文", {20, 10}, 10, 40, 10, 0},
    };
    for (const auto& c : cases) {
        Text* t = makeText(c.text, c.rect.x, c.rect.y);
        t->setFontSize(30);
        t->setBestFit(true);
        t->setMinSize(c.minSize);
        t->setMaxSize(c.maxSize);
        EXPECT_EQ(t->effectiveFontSize(), c.want) << c.label;
        EXPECT_EQ(t->layout().lines.size(), c.lines) << c.label;
        EXPECT_EQ(t->fontSize(), 30) << "best fit leaves the set size alone";
        SceneObject::destroy(t->canvas()->gameObject());
        w.step();
    }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockOfLines) {
    Text* t = makeText("ab", 100, 60);  // 11 px wide, 16.8 px per line at size 14
    struct Case {
        TextAnchor anchor;
        float x, top;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, -50, 30},
        {TextAnchor::MiddleCenter, -50 + (100 - 15.4f) / 2, 30 - (60 - 16.8f) / 2},
        {TextAnchor::LowerRight, 50 - 15.4f, -30 + 16.8f},
    };
    for (const auto& c : cases) {
        t->setAlignment(c.anchor);
        ASSERT_EQ(t->layout().lines.size(), 1u);
        EXPECT_NEAR(t->layout().lines[0].topLeft.x, c.x, kEps) << static_cast<int>(c.anchor);
        EXPECT_NEAR(t->layout().lines[0].topLeft.y, c.top, kEps) << static_cast<int>(c.anchor);
    }
}

// A label whose box is given by its anchors alone (no anchored position, no
// position), in a small box away from the screen's centre, as a plain screen
// built from data writes it. The lines the renderer draws (the draw list's
// matrix applied to the layout) sit inside that box, placed by the alignment.
TEST_F(TextLayoutTest, ALabelPlacedByItsAnchorsAloneDrawsInsideItsBox) {
    struct Case {
        const char* alignment;
        float across, down;  // share of the free space left of and above the line
    };
    const Case cases[] = {
        {"UpperLeft", 0, 0},     {"UpperCenter", .5f, 0},  {"MiddleCenter", .5f, .5f},
        {"MiddleRight", 1, .5f}, {"LowerLeft", 0, 1},      {"LowerRight", 1, 1},
    };
    // The box: x 80..240, y 420..480 on the 800 x 600 screen.
    const Rect box{80, 420, 160, 60};
    for (const auto& c : cases) {
        ASSERT_TRUE(w.loadSceneJson(std::string(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Label", "components": [
                    {"type": "RectTransform", "anchorMin": [0.1, 0.7], "anchorMax": [0.3, 0.8], "sizeDelta": [0, 0]},
                    {"type": "Text", "text": "ab", "fontSize": 14, "alignment": ")") +
                                    c.alignment + R"("}]}]}]})"));
        w.step();
        const auto& items = UiSystem::get().drawList();
        ASSERT_EQ(items.size(), 1u) << c.alignment;
        const UiDrawItem& item = items[0];
        const TextLayout& lay = item.text->layout();
        ASSERT_EQ(lay.lines.size(), 1u) << c.alignment;
        const TextLine& line = lay.lines[0];
        const Vec4 topLeft = item.localToScreen * Vec4(line.topLeft, 0, 1);
        const float wantX = box.x + (box.width - line.width) * c.across;
        const float wantTop = box.yMax() - (box.height - lay.lineHeight) * c.down;
        EXPECT_NEAR(topLeft.x, wantX, kEps) << c.alignment;
        EXPECT_NEAR(topLeft.y, wantTop, kEps) << c.alignment;
        EXPECT_TRUE(topLeft.x >= box.xMin() && topLeft.x + line.width <= box.xMax() + kEps &&
                    topLeft.y <= box.yMax() + kEps && topLeft.y - lay.lineHeight >= box.yMin() - kEps)
            << c.alignment << ": the line leaves its box";
    }
}

// Heights no count of rows fits in (from broken data): nothing is cut, and
// nothing is counted past what a size_t holds.
TEST_F(TextLayoutTest, AHugeBoxKeepsEveryLine) {
    for (float h : {1e30f, 3.4e38f}) {
        Text* t = makeText("a\nb\nc", 100, h);
        t->setFontSize(10);
        EXPECT_EQ(t->layout().lines.size(), 3u) << h;
        EXPECT_FALSE(t->layout().truncated) << h;
    }
}

TEST_F(TextLayoutTest, LinesBelowTheBottomAreCutUnlessOverflowIsAllowed) {
    Text* t = makeText("a\nb\nc", 100, 30);  // 12 px lines at size 10: two fit
    t->setFontSize(10);
    EXPECT_EQ(t->layout().lines.size(), 2u);
    EXPECT_TRUE(t->layout().truncated);
    t->setVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(t->layout().lines.size(), 3u);
    t->setText("hello world hello world");
    t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(t->layout().lines.size(), 1u);
    EXPECT_GT(t->layout().lines[0].width, 100) << "overflowing to the side";
}

TEST_F(TextLayoutTest, PreferredSizeIsTheUnwrappedWidthAndTheWrappedHeight) {
    Text* t = makeText("ab\nabcd", 15, 100);
    t->setFontSize(10);
    EXPECT_NEAR(t->preferredWidth(), 22, kEps);
    // At 15 px wide "abcd" wraps after two letters: three lines.
    EXPECT_NEAR(t->preferredHeight(), 36, kEps);
}

TEST_F(TextLayoutTest, InstalledMetricsTakeEffect) {
    struct Monospace : FontMetrics {
        float advance(const Font*, int, char32_t) const override { return 1; }
        float lineHeight(const Font*, int) const override { return 2; }
    };
    Text* t = makeText("abcd", 100, 100);
    EXPECT_NEAR(t->layout().lines[0].width, 4 * 14 * 0.55f, kEps);
    FontMetrics::install(std::make_shared<Monospace>());
    EXPECT_NEAR(t->layout().lines[0].width, 4, kEps);
    EXPECT_NEAR(t->layout().lineHeight, 2, kEps);
    FontMetrics::install(nullptr);
    EXPECT_NEAR(t->layout().lines[0].width, 4 * 14 * 0.55f, kEps);
}

TEST_F(TextLayoutTest, ASizeTooSmallIsCorrectedWithAnErrorLine) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Label", "components": [{"type": "Text", "text": "你好", "fontSize": -3,
              "resizeTextForBestFit": true, "resizeTextMinSize": 0, "resizeTextMaxSize": 60}]}]}]})"));
    auto* t = w.find("/Canvas/Label")->getComponent<Text>();
    EXPECT_EQ(t->text(), "你好");
    EXPECT_TRUE(t->bestFit());
    EXPECT_EQ(t->fontSize(), 0);
    EXPECT_EQ(t->minSize(), 1);
    EXPECT_EQ(t->maxSize(), 60);
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("/Canvas/Label"), std::string::npos) << w.errors()[0];
}
