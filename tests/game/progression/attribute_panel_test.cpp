// The attribute panel: rows spending points, the toasts, levels taking
// effect when the panel is hidden, and the panel's slide and close.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/render/particle_system.h"
#include "game/core/level_init.h"
#include "game/core/scene_search.h"
#include "game/progression/attention_pulse.h"
#include "game/progression/attribute_open.h"
#include "game/progression/attributes.h"
#include "game/progression/attributes_manager.h"
#include "game/progression/exp_manager.h"
#include "game/publisher/z_toast.h"
#include "support/test_world.h"

namespace {

using namespace game;
using eng::SettingsStore;
using Type = Attributes::AttributeType;

// The colour a row gives its filled marks; Grey is what the marks start with, so a mark's colour
// tells whether it has been bought.
const eng::Color Gold{1, 0.8f, 0.1f, 1};
const eng::Color Grey{0.3f, 0.3f, 0.3f, 1};

// Builds attribute rows by hand around one AttributesManager, without a panel. Points and levels
// are read from the settings store, where pressing a row writes them.
class Rows : public ::testing::Test {
protected:
    test::TestWorld w;
    AttributesManager* points = nullptr;

    void SetUp() override { points = eng::SceneObject::create("Points")->addComponent<AttributesManager>(); }
    void TearDown() override { Attributes::InitData(); }

    // The row stays inactive until its type, colour, marks and button are in place, so its
    // start-up code sees a complete row. The number of marks is also the number of points it can
    // take.
    Attributes* row(Type type, int marks) {
        eng::SceneObject* o = eng::SceneObject::create("Row");
        o->setActive(false);
        auto* r = o->addComponent<Attributes>();
        r->attributeType = type;
        r->color = Gold;
        for (int i = 0; i < marks; ++i) {
            auto* m = eng::SceneObject::create("Mark" + std::to_string(i), o)->addComponent<eng::Image>();
            m->setColor(Grey);
            r->progress.push_back(m);
        }
        eng::SceneObject* b = eng::SceneObject::create("Plus", o);
        r->button = b->addComponent<eng::Button>();
        b->addComponent<eng::Image>();
        b->addComponent<AttentionPulse>();
        o->setActive(true);
        w.step();
        return r;
    }
    // Needs both the image and the pulse enabled, so a false result only says that at least one of
    // them is off. The button must carry both components.
    static bool highlighted(Attributes* r) {
        return r->button->getComponent<eng::Image>()->enabled() &&
               r->button->getComponent<AttentionPulse>()->enabled();
    }
    // Gives an empty string while no toast has been made, so a missing toast shows up as a failed
    // text comparison and not as a crash.
    static std::string toast() { return ZToast::textObject ? ZToast::textObject->text() : std::string(); }
};

TEST_F(Rows, TenMarksTakeTenPointsAndTheTenthClosesTheButton) {
    // Two points more than the marks can take, so the button closes because the row is full and
    // not because the points ran out.
    SettingsStore::setInt("att_num", 12);
    Attributes* r = row(Type::Speed, 10);
    EXPECT_TRUE(highlighted(r));
    // After press i the level is i and 12 - i points remain. At i = 3 that is level 3 and 9
    // points, with progress[2] gold and progress[3] still grey.
    for (int i = 1; i <= 10; ++i) {
        r->AddAtt();
        EXPECT_EQ(SettingsStore::getInt("att_Speed"), i);
        EXPECT_EQ(SettingsStore::getInt("att_num"), 12 - i);
        EXPECT_EQ(r->progress[static_cast<size_t>(i - 1)]->color(), Gold) << "mark " << i;
        // After the tenth press there is no next mark to look at.
        if (i < 10) {
            EXPECT_EQ(r->progress[static_cast<size_t>(i)]->color(), Grey) << "mark " << i + 1;
        }
        EXPECT_EQ(r->button->interactable(), i < 10) << "after point " << i;
    }
    EXPECT_FALSE(highlighted(r));
    EXPECT_EQ(toast(), "移动速度提升↑");
    r->AddAtt();  // full: nothing, silently
    EXPECT_EQ(SettingsStore::getInt("att_Speed"), 10);
    EXPECT_EQ(SettingsStore::getInt("att_num"), 2);
    // The manager has no label attached here, so the whole run also covers point changes without
    // one.
    EXPECT_EQ(points->text.get(), nullptr);
}

TEST_F(Rows, WithoutPointsTheButtonStaysButLosesItsHighlightAndPressingToasts) {
    // A single point for two rows: the life row spends it, and the realm row must react although
    // it was never pressed.
    SettingsStore::setInt("att_num", 1);
    Attributes* life = row(Type::Life, 5);
    Attributes* realm = row(Type::Realm, 5);
    life->AddAtt();
    EXPECT_EQ(toast(), "生命提升↑");
    EXPECT_FALSE(highlighted(realm)) << "every row hears the points run out";
    EXPECT_TRUE(realm->button->gameObject()->activeSelf());
    // The button has to stay pressable without points, since the press is what brings up the toast
    // saying there are not enough.
    EXPECT_TRUE(realm->button->interactable());
    realm->AddAtt();
    EXPECT_EQ(toast(), "点数不足！");
    EXPECT_EQ(SettingsStore::getInt("att_Realm"), 0);
    EXPECT_EQ(SettingsStore::getInt("att_num"), 0);
    // Raises the count from 0 to 1 through a static call; the row lights up without being pressed
    // or rebuilt.
    AttributesManager::AddPoint();
    EXPECT_TRUE(highlighted(realm)) << "a new point lights the rows again";
}

// Pairs a type with the exact toast text its row shows after a successful press.
struct MessageCase {
    Type type;
    const char* message;
};
class RowMessages : public Rows, public ::testing::WithParamInterface<MessageCase> {};
TEST_P(RowMessages, EachRowAnnouncesItsGain) {
    SettingsStore::setInt("att_num", 1);
    // Three marks leave the row unfilled after one press, so the toast is the ordinary gain
    // message.
    Attributes* r = row(GetParam().type, 3);
    r->AddAtt();
    EXPECT_EQ(toast(), GetParam().message);
    EXPECT_EQ(SettingsStore::getInt(Attributes::KeyOf(GetParam().type)), 1);
}
INSTANTIATE_TEST_SUITE_P(Types, RowMessages,
                         ::testing::Values(MessageCase{Type::Life, "生命提升↑"}, MessageCase{Type::Power, "伤害提升↑"},
                                           MessageCase{Type::Speed, "移动速度提升↑"},
                                           MessageCase{Type::Durability, "武器耐久提升↑"},
                                           MessageCase{Type::AttackSpeed, "攻击速度提升↑"},
                                           MessageCase{Type::Realm, "经验吸取范围提升↑"}));

// A level's panel under an experience manager, with the HUD canvas.
class Panel : public ::testing::Test {
protected:
    test::TestWorld w;
    AttributeOpen* panel = nullptr;
    void SetUp() override {
        // The "@/" strings are scene paths that have to match the object names further down. The
        // body's position (10, 20) is its resting place, which the slide test expects it to return
        // to. The banner sits beside the body, not inside it, and moves separately.
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
            {"name": "Cam", "tag": "MainCamera", "position": [0, 2, 8], "components": [{"type": "Camera"}]},
            {"name": "HUD"},
            {"name": "Exp", "components": [{"type": "ExpManager", "attributeOpen": "@/Panel:AttributeOpen",
                                            "mainCanvas": "@/HUD"}]},
            {"name": "Panel", "components": [{"type": "AttributeOpen", "isGame": true, "attInfo": "@/Panel/Body",
               "backBtn": "@/Panel/Body/Back", "closeBtn": "@/Panel/Body/Close", "levelUp": "@/Panel/Banner"}],
             "children": [
               {"name": "Body", "position": [10, 20, 0], "children": [
                  {"name": "Back", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
                  {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
                  {"name": "Row", "components": [{"type": "Attributes", "attributeType": "Speed"}]}]},
               {"name": "Banner"}]}]})"));
        // This step runs the start-up code, in which the experience manager hides the panel. The
        // panel is therefore fetched through the manager's own reference.
        w.step();
        ExpManager* m = w.find("Exp")->getComponent<ExpManager>();
        ASSERT_TRUE(m && m->attributeOpen && m->mainCanvas);
        panel = m->attributeOpen.get();
        po = panel->gameObject();
        hud = m->mainCanvas.get();
    }
    // Both are owned by the scene and filled in by SetUp; they stay usable while the objects are
    // inactive.
    eng::SceneObject* po = nullptr;
    eng::SceneObject* hud = nullptr;
    // The path is relative to the panel, for example "Body/Back".
    eng::SceneObject* at(const char* path) { return po->findChild(path); }
    void TearDown() override {
        // The time scale is global and an open panel leaves it at 0, which would freeze scaled
        // time for the next test.
        eng::Time::setTimeScale(1);
        Attributes::InitData();
    }
};

TEST_F(Panel, HiddenAtStartAndLevelsTakeEffectOnlyWhenItIsHiddenAgain) {
    EXPECT_FALSE(po->activeSelf()) << "the experience manager hides the panel when it starts";
    SettingsStore::setInt("att_num", 3);
    // Enough experience for a level-up, which opens the panel, stops time and hides the HUD in the
    // same call.
    ExpManager::AddExp(100);
    ASSERT_TRUE(po->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_FALSE(hud->activeSelf());
    auto* row = at("Body/Row")->getComponent<Attributes>();
    // The scene's row has no marks and could take no points, so three are added before two points
    // are spent.
    row->progress.clear();
    for (int i = 0; i < 3; ++i) row->progress.push_back(eng::SceneObject::create("M", row->gameObject())->addComponent<eng::Image>());
    row->AddAtt();
    row->AddAtt();
    EXPECT_EQ(SettingsStore::getInt("att_Speed"), 2);
    EXPECT_EQ(Attributes::Speed, 0) << "not while the panel is open";
    w.stepSeconds(1.2f);  // the body arrives on unscaled time
    ASSERT_TRUE(at("Body/Back")->activeSelf());
    // Closing is split in two: the panel is hidden and the levels are loaded at once, but time
    // stays stopped until the camera has travelled back. That is why the HUD and the time scale
    // are checked only after another 1.2 s.
    panel->Close();
    EXPECT_FALSE(po->activeSelf());
    EXPECT_EQ(Attributes::Speed, 2) << "hiding the panel loads the levels";
    EXPECT_EQ(eng::Time::timeScale(), 0.f) << "the game resumes once the camera is back";
    w.stepSeconds(1.2f);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_TRUE(hud->activeSelf());
    // A main camera must be available again once the level-up view is over.
    EXPECT_TRUE(eng::Camera::main() != nullptr);
}

TEST_F(Panel, CloseDoesNothingAtTimeScaleOne) {
    po->setActive(true);
    // Set after the panel is activated, so the scale is 1 when Close is called, whatever the
    // activation did to it. The wait brings the body fully in, which leaves the time scale as the
    // only thing holding the close back.
    eng::Time::setTimeScale(1);
    w.stepSeconds(1.2f);
    panel->Close();
    EXPECT_TRUE(po->activeSelf());
    EXPECT_TRUE(at("Body/Back")->activeSelf());
}

TEST_F(Panel, TweensRunWhileTheTimeScaleIsZero) {
    eng::Time::setTimeScale(0);
    po->setActive(true);
    eng::Transform& body = at("Body")->transform();
    // The resting x of 10 plus 2000.
    EXPECT_FLOAT_EQ(body.localPosition().x, 2010.f) << "starts 2000 to the right";
    EXPECT_FALSE(at("Body/Back")->activeSelf());
    // Half a second in, the slide must be under way; after 1.1 s in all it must have ended at the
    // resting place.
    w.stepSeconds(0.5f);
    EXPECT_LT(body.localPosition().x, 2010.f);
    w.stepSeconds(0.6f);
    EXPECT_NEAR(body.localPosition().x, 10.f, 0.01f);
    EXPECT_NEAR(body.localPosition().y, 20.f, 0.01f);
    EXPECT_TRUE(at("Body/Back")->activeSelf()) << "the back button comes once the body is in";
    // The banner climbs 370 in 2 s at an even rate, so after 1.1 s it should be near 203.5, give
    // or take 10.
    EXPECT_NEAR(at("Banner")->transform().localPosition().y, 370.f * 1.1f / 2.f, 10.f) << "banner rising";
    // Brings the total to 2.1 s, just past the banner's 2 s.
    w.stepSeconds(1.0f);
    EXPECT_FALSE(at("Banner")->activeSelf()) << "the banner goes when it has risen";
}

TEST_F(Panel, TheBackButtonCloses) {
    // Set by hand because no level-up opened the panel, and Close is ignored at scale 1.
    eng::Time::setTimeScale(0);
    po->setActive(true);
    // The back button only appears once the body has arrived, so the press has to wait for that.
    w.stepSeconds(1.1f);
    at("Body/Back")->getComponent<eng::Button>()->press();
    EXPECT_FALSE(po->activeSelf());
    // The panel was activated directly, so there is no camera to send back. The close logs this
    // and must still restart time.
    EXPECT_TRUE(w.log().contains("Camera not found in PlayerCombat.")) << "no level-up camera was made";
    w.stepSeconds(1.1f);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

}  // namespace

// Each level places its level-up effect: hidden while fighting, shown at the
// fighter's feet when a level-up opens the panel, sparkling while the game is
// paused, and hidden with the level-up banner once it has risen.
class LevelUpEffect : public ::testing::TestWithParam<const char*> {
protected:
    test::TestWorld w;
    void TearDown() override {
        eng::Time::setTimeScale(1);
        // Unqualified game names work here because the using directive in the unnamed namespace
        // above also reaches the file scope around it.
        Attributes::InitData();
    }
};

TEST_P(LevelUpEffect, ShowsAtTheFighterWithTheLevelUpBanner) {
    ASSERT_TRUE(w.loadScene(GetParam()));
    // A few frames for the level to start up, so that LevelInit::instance and the tagged fighter
    // exist.
    w.step(5);
    game::LevelInit* init = game::LevelInit::instance.get();
    ASSERT_NE(init, nullptr);
    eng::SceneObject* fx = init->levelUpGameObject.get();
    ASSERT_NE(fx, nullptr) << "the level names its level-up effect";
    // Asks for activeInHierarchy so that an inactive parent counts as hidden too.
    EXPECT_FALSE(fx->activeInHierarchy());
    eng::SceneObject* fighter = w.rt().findWithTag("Player");
    ASSERT_NE(fighter, nullptr);

    ExpManager::AddExp(100);
    ASSERT_EQ(eng::Time::timeScale(), 0.f) << "the level-up pauses the game";
    EXPECT_TRUE(fx->activeInHierarchy());
    // Only x and z are compared; the height is left open.
    EXPECT_NEAR(fx->transform().position().x, fighter->transform().position().x, 1e-4f);
    EXPECT_NEAR(fx->transform().position().z, fighter->transform().position().z, 1e-4f);
    auto* sparks = fx->getComponent<eng::ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    // The steps advance unscaled time, so particles can only appear if the effect does not follow
    // the stopped time scale.
    w.stepSeconds(0.5f);
    EXPECT_GT(sparks->particleCount(), 10) << "the effect runs while the time scale is 0";

    // 1.5 s since the level-up, still inside the banner's 2 s. The next wait makes it 2.2 s.
    w.stepSeconds(1.0f);
    EXPECT_TRUE(fx->activeInHierarchy()) << "shown while the level-up banner rises";
    w.stepSeconds(0.7f);  // the banner has risen (2 s): banner and effect go, the panel stays
    EXPECT_FALSE(fx->activeInHierarchy());
    // The search finds active components only, so any result means the panel is still open.
    AttributeOpen* panel = game::findActiveComponent<AttributeOpen>();
    ASSERT_NE(panel, nullptr) << "the panel is still open";
    EXPECT_TRUE(w.errors().empty()) << ::testing::PrintToString(w.errors());
}

// A new level belongs in this list as well, and its scene then has to name a level-up effect.
INSTANTIATE_TEST_SUITE_P(Levels, LevelUpEffect, ::testing::Values("Level1", "Level2", "Level3"));
