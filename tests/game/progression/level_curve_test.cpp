// The fighter's level, experience and points: the curve, AddExp's levels and
// caps, the pending experience of a level scene, and the bar's animation.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/attributes_manager.h"
#include "game/progression/exp_manager.h"
#include "game/progression/image_decreasing_animation.h"
#include "support/test_world.h"

namespace {

using namespace game;
using eng::SettingsStore;

// Checks how experience turns into levels and points, first on the store alone and then through a
// scene's ExpManager. AttributesManager::AddExp works directly on the stored level, experience and
// points, while ExpManager holds small amounts back until the requirement is reached or the scene
// ends. Its bar gets a target value that ImageDecreasingAnimation approaches over physics steps.
// Stored values have to be set before the scene is loaded, because the manager takes its starting
// state from them.
struct CurveRow {
    int level, need;
};
class LevelCurve : public ::testing::TestWithParam<CurveRow> {};

TEST_P(LevelCurve, RowsAreSinglePrecisionTruncated) {
    EXPECT_EQ(AttributesManager::lv_exp()[static_cast<size_t>(GetParam().level)], GetParam().need);
}
// The rows sit on both sides of the jumps in the curve: 4240 to 9870 at level 20, 30506 to 77548
// at level 40, and 162175 to 9999999 at level 60, the last level.
INSTANTIATE_TEST_SUITE_P(Rows, LevelCurve,
                         ::testing::Values(CurveRow{0, 100}, CurveRow{1, 150}, CurveRow{4, 500}, CurveRow{9, 1450},
                                           CurveRow{16, 3300}, CurveRow{19, 4240}, CurveRow{20, 9870},
                                           CurveRow{39, 30506}, CurveRow{40, 77548}, CurveRow{59, 162175},
                                           CurveRow{60, 9999999}));

struct AddCase {
    const char* name;
    int level, exp, points, add;
    // The expected return value, true when the call gained a level.
    bool gained;
    int levelAfter, expAfter, pointsAfter;
    bool logged;  // a plain line about the amount
};
class StoreAddExp : public ::testing::TestWithParam<AddCase> {
protected:
    test::TestWorld w;
};

TEST_P(StoreAddExp, LevelsExperienceAndPoints) {
    const AddCase c = GetParam();
    SettingsStore::setInt("playerLevel", c.level);
    SettingsStore::setInt("playerExp", c.exp);
    SettingsStore::setInt("att_num", c.points);
    // -1 is no possible number of points, so it still stands there if the event was not raised.
    int raised = -1;
    AttributesManager::OnAttUpdate.subscribe([&](int n) { raised = n; });
    EXPECT_EQ(AttributesManager::AddExp(c.add), c.gained);
    EXPECT_EQ(SettingsStore::getInt("playerLevel"), c.levelAfter);
    EXPECT_EQ(SettingsStore::getInt("playerExp"), c.expAfter);
    EXPECT_EQ(SettingsStore::getInt("att_num"), c.pointsAfter);
    // The event carries the points after the cap, so a level gained at 99 points still raises it,
    // with 99.
    EXPECT_EQ(raised, c.gained ? c.pointsAfter : -1) << "OnAttUpdate is raised with the new points on a level-up";
    EXPECT_EQ(w.log().contains("negative amount"), c.logged);
}
// A call gains at most one level and keeps the rest. 0 + 400 - 100 leaves 300 at level 1, above
// that level's 150, and the next call gains level 2 even with an amount of 0, leaving 150. At
// level 60 nothing is taken off and the total stops at 9999999. Values out of range are clamped
// before the sum: level 75 counts as 60, and -50 + 60 gives 60, not 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreAddExp,
    ::testing::Values(AddCase{"BelowTheRequirement", 0, 0, 0, 99, false, 0, 99, 0, false},
                      AddCase{"L0E90Plus30", 0, 90, 0, 30, true, 1, 20, 1, false},
                      AddCase{"L0E0Plus400OneLevelOnly", 0, 0, 0, 400, true, 1, 300, 1, false},
                      AddCase{"ThenAnyAmountGainsTheNext", 1, 300, 1, 0, true, 2, 150, 2, false},
                      AddCase{"PointsCappedAt99", 5, 0, 99, 5000, true, 6, 5000 - 659, 99, false},
                      AddCase{"Level60FillsTowardsTheEnd", 60, 9999000, 3, 500, false, 60, 9999500, 3, false},
                      AddCase{"Level60CappedAtTheEnd", 60, 9999000, 3, 5000, false, 60, 9999999, 3, false},
                      AddCase{"Level60FullRefuses", 60, 9999999, 3, 10, false, 60, 9999999, 3, false},
                      AddCase{"HugeAmountDoesNotOverflow", 0, INT_MAX, 0, INT_MAX, true, 1, INT_MAX, 1, false},
                      AddCase{"NegativeIsRefused", 3, 40, 2, -5, false, 3, 40, 2, true},
                      AddCase{"CorruptLevelReadsClamped", 75, 0, 0, 10, false, 60, 10, 0, false},
                      AddCase{"CorruptNegativeExpCountsAsZero", 0, -50, 0, 60, false, 0, 60, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreCorruption, ValuesOutsideTheirRangeReadClampedWithAnErrorLine) {
    test::TestWorld w;
    SettingsStore::setInt("playerLevel", -3);
    SettingsStore::setInt("att_num", 500);
    EXPECT_EQ(AttributesManager::GetLevel(), 0);
    EXPECT_EQ(AttributesManager::getAttNum(), 99);
    // One error line for each value read outside its range.
    EXPECT_EQ(w.errors().size(), 2u);
}

class PointsFixture : public ::testing::Test {
protected:
    test::TestWorld w;
    // The manager has no texts and no image assigned, so the tests that use it also show that
    // spending works without them.
    AttributesManager* manager() {
        eng::SceneObject* o = eng::SceneObject::create("Points");
        return o->addComponent<AttributesManager>();
    }
};

TEST_F(PointsFixture, SpendingAt99Gives98AndNeverGoesBelowZero) {
    SettingsStore::setInt("att_num", 99);
    AttributesManager* m = manager();
    m->subAttNum();
    EXPECT_EQ(SettingsStore::getInt("att_num"), 98);
    SettingsStore::setInt("att_num", 0);
    m->subAttNum();
    EXPECT_EQ(SettingsStore::getInt("att_num"), 0);
}

TEST_F(PointsFixture, ExtraPointStopsAt99) {
    SettingsStore::setInt("att_num", 98);
    // The first call goes from 98 to 99 and the second has to leave it there.
    AttributesManager::AddPoint();
    AttributesManager::AddPoint();
    EXPECT_EQ(SettingsStore::getInt("att_num"), 99);
}

TEST_F(PointsFixture, TextsShowPointsLevelAndExperience) {
    SettingsStore::setInt("att_num", 4);
    SettingsStore::setInt("playerLevel", 1);
    SettingsStore::setInt("playerExp", 75);
    eng::SceneObject* o = eng::SceneObject::create("Points");
    // The object stays inactive until the texts and the image are assigned. Switching it on is
    // what fills them, as no step runs before the checks, so the assignments have to come first.
    o->setActive(false);
    auto* m = o->addComponent<AttributesManager>();
    auto make = [&](const char* n) { return eng::SceneObject::create(n, o)->addComponent<eng::Text>(); };
    m->text = make("T");
    m->lvText = make("L");
    m->expText = make("E");
    m->expImage = eng::SceneObject::create("I", o)->addComponent<eng::Image>();
    o->setActive(true);
    EXPECT_EQ(m->text->text(), "剩余点数：4");
    EXPECT_EQ(m->lvText->text(), "LV:1");
    EXPECT_EQ(m->expText->text(), "75/150");
    // 75 of the 150 that level 1 needs is half the bar.
    EXPECT_FLOAT_EQ(m->expImage->fillAmount(), 0.5f);
}

// A level scene's experience manager with its bar and caption.
class ExpBar : public ::testing::Test {
protected:
    test::TestWorld w;
    void load() {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
            {"name": "Exp", "components": [{"type": "ExpManager", "imageAnim": "@/Exp/Bar:ImageDecreasingAnimation",
                                            "expText": "@/Exp/Caption:Text"}],
             "children": [
               {"name": "Bar", "components": [{"type": "RectTransform"},
                  {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0},
                  {"type": "ImageDecreasingAnimation"}]},
               {"name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})"));
        // The manager registers itself as Instance during start-up. Without this step the static
        // AddExp might not find it and would write to the store directly.
        w.step();
        m = w.find("Exp")->getComponent<ExpManager>();
        ASSERT_EQ(ExpManager::Instance.get(), m);
    }
    ExpManager* m = nullptr;
};

TEST_F(ExpBar, ExperienceBelowTheRequirementStaysPendingUntilTheSceneEnds) {
    SettingsStore::setInt("playerExp", 40);
    load();
    EXPECT_EQ(w.find("/Exp/Caption")->getComponent<eng::Text>()->text(), "经验值：40/100");
    // The bar and the caption show stored and pending experience together, 40 + 40 = 80, while the
    // stored value stays at 40.
    for (int i = 0; i < 4; ++i) ExpManager::AddExp(10);  // 40 in pieces, 60 still needed
    EXPECT_EQ(SettingsStore::getInt("playerExp"), 40) << "nothing is written below the requirement";
    EXPECT_EQ(w.find("/Exp/Caption")->getComponent<eng::Text>()->text(), "经验值：80/100");
    // This is the target the animation heads for, not the fill shown at the moment.
    EXPECT_FLOAT_EQ(m->imageAnim->value(), 0.8f);
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": []})", "Next"));
    w.step();
    EXPECT_EQ(SettingsStore::getInt("playerExp"), 80) << "the level's end writes the pending experience";
    EXPECT_EQ(SettingsStore::getInt("playerLevel"), 0);
}

TEST_F(ExpBar, ReachingTheRequirementCommitsAndPausesForThePanel) {
    SettingsStore::setInt("playerExp", 90);
    load();
    ExpManager::AddExp(30);
    EXPECT_EQ(SettingsStore::getInt("playerLevel"), 1);
    // 90 + 30 reaches 120, and the 100 for level 0 comes off. The remainder of 20 goes to the
    // store with the new level, so nothing stays pending.
    EXPECT_EQ(SettingsStore::getInt("playerExp"), 20);
    EXPECT_EQ(SettingsStore::getInt("att_num"), 1);
    EXPECT_EQ(m->exExp, 0);
    EXPECT_EQ(m->level, 1);
    EXPECT_EQ(w.find("/Exp/Caption")->getComponent<eng::Text>()->text(), "经验值：20/150");
    EXPECT_EQ(eng::Time::timeScale(), 0.f) << "a level gained pauses the game";
    // The time scale is static, and this fixture has no TearDown to set it back for the tests that
    // follow.
    eng::Time::setTimeScale(1);
}

TEST_F(ExpBar, AtLevel60TheBarFillsAndNoLevelIsGained) {
    SettingsStore::setInt("playerLevel", 60);
    SettingsStore::setInt("playerExp", 9999990);
    load();
    ExpManager::AddExp(50);
    // 9999990 + 50 would pass the end of the curve, so it stops at 9999999. It is written at once
    // although no level is gained and the game is not paused.
    EXPECT_EQ(SettingsStore::getInt("playerExp"), 9999999);
    EXPECT_EQ(SettingsStore::getInt("playerLevel"), 60);
    EXPECT_EQ(SettingsStore::getInt("att_num"), 0);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(m->imageAnim->value(), 1.f);
}

TEST(ExpWithoutManager, GoesToTheStoreAtOnce) {
    test::TestWorld w;
    ExpManager::AddExp(30);
    EXPECT_EQ(SettingsStore::getInt("playerExp"), 30);
}

// The fill animation, stepped on physics steps.
class FillAnimation : public ::testing::Test {
protected:
    test::TestWorld w;
    eng::Image* image = nullptr;
    ImageDecreasingAnimation* anim = nullptr;
    void SetUp() override {
        eng::SceneObject* o = eng::SceneObject::create("Bar");
        image = o->addComponent<eng::Image>();
        image->setType(eng::ImageType::Filled);
        anim = o->addComponent<ImageDecreasingAnimation>();
        w.step();
    }
};

TEST_F(FillAnimation, FromFullToHalfTakesThreeSecondsAtSpeedSix) {
    image->setFillAmount(1.0f);
    anim->setValue(0.5f);
    // The duration grows with the distance: a change of 0.5 times six gives 3 s.
    EXPECT_FLOAT_EQ(anim->duration, 3.0f);
    w.stepSeconds(0.5f);
    EXPECT_LT(image->fillAmount(), 1.0f);
    EXPECT_GT(image->fillAmount(), 0.5f) << "still on the way";
    // Brings the total to 3.1 s, just past the duration.
    w.stepSeconds(2.6f);
    EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-3f);
    EXPECT_GE(anim->timeElapsed, anim->duration);
}

TEST_F(FillAnimation, ARiseIsImmediateWithoutAddAnimAndAnimatedWithIt) {
    for (bool addAnim : {false, true}) {
        // Each round starts from half again, so both make the same rise of 0.5. The flag has to be
        // set before setValue. Two steps are enough for the immediate rise but far too few for an
        // animated one.
        image->setFillAmount(0.5f);
        anim->isAddAnim = addAnim;
        anim->setValue(1.0f);
        w.step(2);
        if (addAnim) {
            EXPECT_LT(image->fillAmount(), 0.9f) << "an animated rise takes its time";
        } else {
            EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f) << "shown at once";
        }
    }
}

TEST_F(FillAnimation, ValuesAreClampedAndTheBarStandsStillWhilePaused) {
    image->setFillAmount(0.2f);
    anim->setValue(7.f);
    EXPECT_FLOAT_EQ(anim->value(), 1.f);
    anim->setValue(-1.f);
    EXPECT_FLOAT_EQ(anim->value(), 0.f);
    // No step has run since the two setValue calls, so neither target has reached the image. It
    // still shows 0.2 and has to keep it while time stands still.
    eng::Time::setTimeScale(0);
    w.stepSeconds(1.f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.2f);
    eng::Time::setTimeScale(1);
}

}  // namespace
