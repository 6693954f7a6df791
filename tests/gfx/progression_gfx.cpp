// The heads-up display during a fight and the level-up panel, in real frames.
#include <array>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/data/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/health_system.h"
#include "game/progression/attribute_open.h"
#include "game/progression/attributes.h"
#include "game/progression/exp_manager.h"
#include "game/publisher/z_toast.h"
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

// The level-up banner rises over the panel while it slides in: all the way it
// stays clear of the panel's title, it stays on the screen for a second or
// more, and it is drawn in gold above the panel.
TEST_P(ProgressionGfx, TheLevelUpBannerRisesClearOfThePanelsTitle) {
    start();
    game::ExpManager::AddExp(200);
    ASSERT_EQ(eng::Time::timeScale(), 0.f);
    auto* open = w.rt().findObjectOfType<game::AttributeOpen>();
    ASSERT_NE(open, nullptr);
    eng::SceneObject* banner = open->levelUp.get();
    ASSERT_NE(banner, nullptr);
    struct Box {
        float x0, y0, x1, y1;
    };
    auto boxOf = [](eng::SceneObject* o) {
        std::array<eng::Vec3, 4> c{};
        eng::RectTransform::on(o)->getWorldCorners(c);
        return Box{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                   std::max(c[0].y, c[2].y)};
    };
    int shown = 0, steps = 0;
    bool drawn = false;
    while (banner->activeInHierarchy() && steps < 200) {
        const Box b = boxOf(banner), t = boxOf(ui("AttributePanel/Body/Title"));
        const bool meets = b.x0 < t.x1 && t.x0 < b.x1 && b.y0 < t.y1 && t.y0 < b.y1;
        EXPECT_FALSE(meets) << "at " << steps << " frames the banner (y " << b.y0 << ".." << b.y1
                            << ") lies over the title (y " << t.y0 << ".." << t.y1 << ")";
        const float middle = (b.y0 + b.y1) / 2;
        if (middle >= 0 && middle <= H) ++shown;
        if (steps == 6) {
            // Early in its rise: its gold glyphs show where it is.
            frame();
            save("levelup_banner");
            int gold = 0;
            for (int y = static_cast<int>(b.y0); y < static_cast<int>(b.y1); ++y)
                for (int x = static_cast<int>(std::max(b.x0, 0.f)); x < static_cast<int>(std::min(b.x1, float(W))); ++x) {
                    const Rgb p = at(x, y);
                    gold += p.r > 200 && p.g > 120 && p.g < 200 && p.b < 90;
                }
            drawn = gold > 150;
            EXPECT_TRUE(drawn) << gold << " gold pixels in the banner's place";
        } else {
            w.step();
        }
        ++steps;
    }
    EXPECT_GE(shown, 60) << "frames the banner's middle was on the screen";
    EXPECT_FALSE(banner->activeInHierarchy()) << "it goes when its rise ends";
}

// The level-up panel's messages ("伤害提升↑") stay for seconds after the
// panel closes, over the fight: the strip lies above the head of a fighter at
// the front of the street even at the top of a jump, and while the panel is
// open it lies clear of its title.
TEST_P(ProgressionGfx, AToastCoversNeitherTheFighterNorThePanelsTitle) {
    start();
    eng::SceneObject* fighter = eng::SceneObject::findWithTag("Player");
    ASSERT_NE(fighter, nullptr);
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto strip = [&] {
        std::array<eng::Vec3, 4> c{};
        eng::RectTransform::on(game::ZToast::textObject->gameObject()->parent())->getWorldCorners(c);
        return std::make_pair(std::min(c[0].y, c[2].y), std::max(c[0].y, c[2].y));
    };
    // Where his head is at a jump's top (1.8 m up) at the band's front edge,
    // right under the camera, the nearest and so the highest on the screen.
    const eng::Vec3 camAt = cam->transform().position();
    fighter->transform().setPosition({camAt.x, 0, -0.3f});
    for (int i = 0; i < 10; ++i) w.step();
    auto* body = fighter->getComponent<eng::CapsuleCollider>();
    ASSERT_NE(body, nullptr);
    const float head = body->bounds().max().y + 1.8f;
    const float top = cam->worldToScreenPoint({camAt.x, head, -0.3f}).y;
    ASSERT_GT(top, H / 2.f) << "the head is above the horizon";
    game::ZToast::Toast(game::Attributes::GainMessage(game::Attributes::AttributeType::Power), 3);
    frame();
    frame();  // the strip's width follows its text after a layout pass
    save("toast_over_the_fight");
    auto [low, high] = strip();
    EXPECT_GT(low, top) << "the strip (y " << low << ".." << high << ") covers the fighter's head (y " << top << ")";
    EXPECT_LE(high, H) << "on the screen";
    // With the level-up panel open.
    game::ExpManager::AddExp(200);
    for (int i = 0; i < 75; ++i) w.step();  // the body slides in
    game::ZToast::Toast(game::Attributes::GainMessage(game::Attributes::AttributeType::Power), 3);
    frame();
    frame();
    save("toast_over_the_panel");
    std::tie(low, high) = strip();
    std::array<eng::Vec3, 4> t{};
    eng::RectTransform::on(ui("AttributePanel/Body/Title"))->getWorldCorners(t);
    EXPECT_GT(low, std::max(t[0].y, t[2].y)) << "the strip (y " << low << ".." << high << ") is not above the title";
}

INSTANTIATE_TEST_SUITE_P(Targets, ProgressionGfx, ::testing::Values(Target::Window, Target::Offscreen),
                         TargetName());

}  // namespace
}  // namespace gfx
