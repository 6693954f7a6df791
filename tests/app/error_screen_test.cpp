// The plain screen of a level that cannot be played, built headless: whatever
// the reason says (quotes, newlines, bytes that are not UTF-8, a great many
// lines), the screen is built, shows the reason and keeps it inside its box.
#include <gtest/gtest.h>

#include <string>

#include "app/error_screen.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/test_world.h"

namespace {

std::string manyLines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
}

TEST(ErrorScreen, AnyReasonIsShownInsideItsBox) {
    struct Case {
        const char* label;
        std::string reason;
        std::string shown;  // the reason's text on the screen
    } cases[] = {
        {"plain", "no template \"UI\"", "no template \"UI\""},
        {"JSON-like text", "a \\ b \"c\": {\"d\": [1]}\n\tnext", "a \\ b \"c\": {\"d\": [1]}\n\tnext"},
        // A parse error quoting a file's bytes: the two bytes that are not UTF-8 become U+FFFD each.
        {"not UTF-8", std::string("last read: '\xff\xfe'"), "last read: '\xEF\xBF\xBD\xEF\xBF\xBD'"},
        {"a great many lines", manyLines(500), manyLines(500)},
    };
    for (const auto& c : cases) {
        test::TestWorld w;
        std::string err;
        ASSERT_TRUE(app::showErrorScreen(w.rt(), c.reason, err)) << c.label << ": " << err;
        w.step();
        eng::SceneObject* reason = w.find("/Unplayable/Reason");
        ASSERT_NE(reason, nullptr) << c.label;
        const auto* text = reason->getComponent<eng::Text>();
        ASSERT_NE(text, nullptr) << c.label;
        EXPECT_EQ(text->text(), c.shown) << c.label;
        const eng::TextLayout& lay = text->layout();
        EXPECT_FALSE(lay.lines.empty()) << c.label;
        const eng::Rect box = eng::RectTransform::on(reason)->rect();
        EXPECT_LE(lay.size().y, box.height + 1e-3f) << c.label << ": the lines stay inside the box";
        EXPECT_NE(w.find("/Unplayable/Title"), nullptr) << c.label;
        EXPECT_NE(w.find("/Unplayable/Hint"), nullptr) << c.label;
        EXPECT_TRUE(w.errors().empty()) << c.label << ": " << w.errors().front();
    }
}

}  // namespace
