// The heads-up display during a fight and the level-up panel, in real frames.
#include <array>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/health_system.h"
#include "game/progression/attributes.h"
#include "game/progression/exp_manager.h"
#include "game/ui/ui_manager.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

class ProgressionGfx : public GfxTest {
protected:
    game::UIManager* m = nullptr;
    void start() {
        ASSERT_TRUE(w.loadScene("Level1"));
        for (int i = 0; i < 100; ++i) w.step();
        m = game::UIManager::Instance.get();
        ASSERT_NE(m, nullptr) << (w.errors().empty() ? std::string("no error") : w.errors()[0]);
        // The key help at the top goes, so the bars show whole.
        if (eng::SceneObject* help = m->gameObject()->findChild("HelpText")) help->setActive(false);
    }
    eng::SceneObject* ui(const std::string& path) {
        eng::SceneObject* o = m->gameObject()->findChild(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    eng::Vec3 inside(const std::string& path, float fx, float fy) {
        std::array<eng::Vec3, 4> c{};
        if (eng::SceneObject* o = ui(path)) eng::RectTransform::on(o)->getWorldCorners(c);
        return c[0] + (c[2] - c[0]) * eng::Vec3(fx, fy, 0);
    }
    void TearDown() override {
        eng::Time::setTimeScale(1);
        game::Attributes::InitData();
        GfxTest::TearDown();
    }
};

TEST_P(ProgressionGfx, TheHudShowsBothBarsNamesAndTheFightersOwnPortrait) {
    start();
    eng::SceneObject* fighter = eng::SceneObject::findWithTag("Player");
    ASSERT_NE(fighter, nullptr);
    eng::SceneObject* enemy = nullptr;
    for (eng::SceneObject* e : eng::SceneObject::findObjectsWithTag("Enemy"))
        if (e->getComponent<game::HealthSystem>()) enemy = e;
    ASSERT_NE(enemy, nullptr) << "the first wave is in";
    enemy->transform().setPosition(fighter->transform().position() + eng::Vec3(-1.4f, 0, 0));
    auto* h = enemy->getComponent<game::HealthSystem>();
    h->SubstractHealth(h->FullHp() / 3);
    fighter->getComponent<game::HealthSystem>()->SubstractHealth(6);
    for (int i = 0; i < 150; ++i) w.step();  // the bars settle
    frame();
    save("hud_fight");
    // Portrait: the rig is drawn in the window, not the camera's plain background.
    int rigPixels = 0;
    for (float fx = 0.2f; fx <= 0.8f; fx += 0.1f)
        for (float fy = 0.2f; fy <= 0.8f; fy += 0.1f) {
            Rgb p = at(inside("HUD/Portrait/Window", fx, fy));
            if (std::abs(p.r - 33) + std::abs(p.g - 38) + std::abs(p.b - 56) > 40) ++rigPixels;
        }
    EXPECT_GT(rigPixels, 8) << "the fighter's rig shows in the portrait";
    Rgb playerFill = at(inside("HUD/PlayerHealthBar/Main/Fill", 0.1f, 0.5f));
    EXPECT_GT(playerFill.g, 150) << "the fighter's bar is green";
    Rgb playerEmpty = at(inside("HUD/PlayerHealthBar/Main", 0.97f, 0.5f));
    EXPECT_LT(playerEmpty.sum(), 120) << "the lost health shows the dark back";
    ASSERT_TRUE(ui("HUD/EnemyHealthBar/Main")->activeSelf()) << "the enemies' bar shows after a hit";
    Rgb enemyFill = at(inside("HUD/EnemyHealthBar/Main/Fill", 0.05f, 0.5f));
    EXPECT_GT(enemyFill.sum(), 200) << enemyFill.r << "," << enemyFill.g << "," << enemyFill.b;
    EXPECT_FALSE(ui("HUD/EnemyHealthBar/Name")->getComponent<eng::Text>()->text().empty());
    EXPECT_FALSE(ui("HUD/PlayerHealthBar/Name")->getComponent<eng::Text>()->text().empty());
}

// The key help leaves by sliding up over the top of the screen: on its way it
// passes under the fighter's bar, never over it.
TEST_P(ProgressionGfx, TheKeyHelpSlidesAwayUnderTheBars) {
    ASSERT_TRUE(w.loadScene("Level1"));
    for (int i = 0; i < 100; ++i) w.step();
    m = game::UIManager::Instance.get();
    ASSERT_NE(m, nullptr);
    eng::SceneObject* help = ui("HelpText");
    ASSERT_NE(help, nullptr);
    // Where it passes near the end of its slide: its top edge 40 below the screen's.
    eng::RectTransform::on(help)->setAnchoredPosition({0, -40});
    frame();
    save("help_sliding");
    const Rgb fill = at(inside("HUD/PlayerHealthBar/Main/Fill", 0.6f, 0.3f));
    EXPECT_GT(fill.g, 150) << "the fighter's green bar shows: " << fill.r << "," << fill.g << "," << fill.b;
}

TEST_P(ProgressionGfx, TheLevelUpPanelShowsMarksInTheRowsColour) {
    start();
    eng::SettingsStore::setInt("att_Life", 3);
    eng::SettingsStore::setInt("att_Speed", 7);
    game::ExpManager::AddExp(200);
    ASSERT_EQ(eng::Time::timeScale(), 0.f);
    for (int i = 0; i < 75; ++i) w.step();  // the body slides in on unscaled time
    frame();
    save("levelup_panel");
    Rgb lifeOn = at(inside("AttributePanel/Body/RowLife/Mark2", 0.5f, 0.5f));
    Rgb lifeOff = at(inside("AttributePanel/Body/RowLife/Mark3", 0.5f, 0.5f));
    Rgb speedOn = at(inside("AttributePanel/Body/RowSpeed/Mark6", 0.5f, 0.5f));
    EXPECT_GT(lifeOn.r, 180) << "life marks are red";
    EXPECT_LT(lifeOn.g, 110);
    EXPECT_LT(lifeOff.sum(), 260) << "unreached marks stay grey";
    EXPECT_GT(speedOn.g, 160) << "speed marks are green";
    EXPECT_LT(speedOn.r, 120);
    Rgb plus = at(inside("AttributePanel/Body/RowLife/Plus", 0.2f, 0.2f));
    EXPECT_GT(plus.r, 200) << "the '+' is lit while a point remains";
}

INSTANTIATE_TEST_SUITE_P(Targets, ProgressionGfx, ::testing::Values(Target::Window, Target::Offscreen),
                         TargetName());

}  // namespace
}  // namespace gfx
