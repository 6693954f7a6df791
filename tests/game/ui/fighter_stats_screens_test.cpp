// The portrait screen and the menu's character page rate each fighter the
// same way: the same rows, the same words (in either language) and the same
// bars, read from his own data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/character_page.h"
#include "game/ui/fighter_stat_bars.h"
#include "game/ui/language.h"
#include "menu_fixture.h"

namespace {

using game::FighterStatBars;
using game::FighterStats;

// Loads the portrait screen and then the menu's character page for one fighter and checks both
// against the shared row list. The bars of the first screen are copied into plain rows before the
// menu loads, so the comparison at the end needs no component of that scene. The expected fills
// come from the card's stats, which ties the page to the same data. A second test builds seven
// rows by hand and needs no scene. The language is global and is put back to Chinese after a case.
struct Row {
    std::string label;
    float fill;
    bool shown;
};

std::vector<Row> rowsOf(const FighterStatBars& b) {
    std::vector<Row> out;
    for (size_t i = 0; i < b.labels.size(); ++i) {
        Row r;
        // A missing label reads as an empty string, a missing bar as -1 and a missing row as
        // hidden, so a gap in the lists shows up as a plain mismatch in the comparison instead of
        // a null access.
        r.label = b.labels[i] ? b.labels[i]->getComponent<eng::Text>()->text() : "";
        r.fill = i < b.fills.size() && b.fills[i] ? b.fills[i]->fillAmount() : -1;
        r.shown = i < b.rows.size() && b.rows[i] && b.rows[i]->activeInHierarchy();
        out.push_back(r);
    }
    return out;
}

struct ScreensCase {
    const char* name;
    const char* language;
    int fighter;  // in the order of both screens: Brawler, Bruiser, Striker
    const char* card;
};

class StatsOnBothScreens : public gametest::MenuFixture, public ::testing::WithParamInterface<ScreensCase> {
protected:
    void TearDown() override {
        game::Language::set(game::Language::Chinese);
        gametest::MenuFixture::TearDown();
    }
};

TEST_P(StatsOnBothScreens, ShowTheSameRowsWordsAndBars) {
    const ScreensCase& c = GetParam();
    ASSERT_TRUE(game::Language::set(c.language));
    const auto rows = game::FighterStatRows::Shown();
    ASSERT_EQ(rows.size(), 5u);

    ASSERT_TRUE(w.loadScene("CharSelect"));
    w.step();
    eng::SceneObject* card = w.find(std::string("/SelectUI/Portraits/") + c.card + "/Stats");
    ASSERT_NE(card, nullptr);
    auto* cardBars = card->getComponent<FighterStatBars>();
    ASSERT_NE(cardBars, nullptr);
    const std::vector<Row> portrait = rowsOf(*cardBars);
    // A copy, because the component it comes from belongs to the scene that the menu replaces.
    const FighterStats cardStats = cardBars->stats();

    loadMenu();
    menu->GotoScene("Level1");
    w.step();
    menu->SelectChar(c.fighter);
    w.step();
    auto* page = w.find("/MenuUI/CharPage")->getComponent<game::CharacterPage>();
    ASSERT_NE(page, nullptr);
    // The card's name and the index are separate parameters. This makes sure that the page shows
    // the fighter the index names before his bars are compared with the card's.
    ASSERT_EQ(page->shown(), c.fighter);
    ASSERT_NE(page->bars.get(), nullptr);
    const std::vector<Row> character = rowsOf(*page->bars);

    ASSERT_EQ(portrait.size(), rows.size());
    ASSERT_EQ(character.size(), rows.size());
    EXPECT_TRUE(cardStats.complete);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].en);
        // The language of the case is a plain pointer; wrapping it in a string compares
        // characters, not addresses.
        const std::string& words = std::string(c.language) == game::Language::English ? rows[i].en : rows[i].zh;
        EXPECT_EQ(portrait[i].label, words);
        EXPECT_EQ(character[i].label, words);
        EXPECT_TRUE(portrait[i].shown);
        EXPECT_TRUE(character[i].shown);
        const float expected = FighterStats::Fill(cardStats.value(rows[i].stat), rows[i].range);
        EXPECT_FLOAT_EQ(portrait[i].fill, expected);
        EXPECT_FLOAT_EQ(character[i].fill, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fighters, StatsOnBothScreens,
    ::testing::Values(ScreensCase{"BrawlerChinese", "zh", 0, "Brawler"}, ScreensCase{"BruiserChinese", "zh", 1, "Bruiser"},
                      ScreensCase{"StrikerChinese", "zh", 2, "Striker"}, ScreensCase{"BrawlerEnglish", "en", 0, "Brawler"},
                      ScreensCase{"BruiserEnglish", "en", 1, "Bruiser"}, ScreensCase{"StrikerEnglish", "en", 2, "Striker"}),
    [](const ::testing::TestParamInfo<ScreensCase>& i) { return std::string(i.param.name); });

// Rows the resource does not have are hidden, and a missing fighter leaves
// every bar empty.
TEST(FighterStatBarsRows, ExtraRowsHideAndNoFighterEmptiesTheBars) {
    test::TestWorld w;
    auto* o = eng::SceneObject::create("Bars");
    auto* b = o->addComponent<FighterStatBars>();
    // Seven rows against five shown stats: rows 5 and 6 have no stat and must be hidden.
    for (int i = 0; i < 7; ++i) {
        auto* row = eng::SceneObject::create("Row" + std::to_string(i), o);
        auto* label = eng::SceneObject::create("Label", row);
        label->addComponent<eng::Text>();
        b->labels.emplace_back(label->addComponent<game::LocalizedText>());
        auto* fill = eng::SceneObject::create("Fill", row)->addComponent<eng::Image>();
        // Starting from 0.7 means that a zero read below was written by Show and is not a default.
        fill->setFillAmount(0.7f);
        b->fills.emplace_back(fill);
        b->rows.emplace_back(row);
    }
    b->Show(nullptr);
    const auto shown = game::FighterStatRows::Shown();
    ASSERT_EQ(shown.size(), 5u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(b->rows[i]->activeSelf(), i < shown.size()) << i;
        if (i < shown.size()) {
            EXPECT_EQ(b->fills[i]->fillAmount(), 0.f) << i;
            EXPECT_EQ(b->labels[i]->zh, shown[i].zh);
        }
    }
}

}  // namespace
