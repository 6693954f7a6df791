// The menu's character page in real frames: the chosen fighter stands in 3D
// in the middle of the screen, in his own colours, and turns.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/global_player_data.h"
#include "game/ui/fade_in.h"
#include "game/ui/menu_figure.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

struct Look {
    const char* name;
    Rgb jacket;  // the colour of the fighter's chest in his template
};

class MenuGfx : public GfxTest {
protected:
    game::FadeIn* menu = nullptr;
    void SetUp() override {
        GfxTest::SetUp();
        if (!ready) return;
        eng::SettingsStore::deleteAll();
        ASSERT_TRUE(w.loadScene("Menu"));
        w.step();
        menu = w.find("/MenuUI")->getComponent<game::FadeIn>();
        ASSERT_NE(menu, nullptr);
        menu->GotoScene("Level1");
        w.stepSeconds(1.5f);  // the camera has come up to the stage and the dip has cleared
    }
    void TearDown() override {
        eng::SettingsStore::deleteAll();
        game::GlobalPlayerData::Player1Prefab.reset();
        game::GlobalPlayerData::PlayerHUDPortrait.clear();
        GfxTest::TearDown();
    }
    // Keeps the frame as a PNG where BRAWLER_SCREENSHOT_DIR names a folder.
    void keep(const std::string& name) {
        save(name);
        const char* dir = std::getenv("BRAWLER_SCREENSHOT_DIR");
        std::string err;
        if (dir && *dir) {
            EXPECT_TRUE(renderer.saveScreenshot(std::string(dir) + "/" + name + ".png", err)) << err;
        }
    }
    // The middle of the screen, where the fighter stands.
    template <class F>
    int countMiddle(F&& f) const {
        int n = 0;
        for (int y = H / 6; y < H * 5 / 6; y += 2)
            for (int x = W * 3 / 8; x < W * 5 / 8; x += 2) n += f(x, y) ? 1 : 0;
        return n;
    }
    Rgb pixel(const std::vector<uint8_t>& buf, int x, int y) const {
        size_t k = (static_cast<size_t>(ph - 1 - y) * pw + x) * 4;
        return {buf[k], buf[k + 1], buf[k + 2]};
    }
    bool differ(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y) const {
        Rgb p = pixel(a, x, y), q = pixel(b, x, y);
        return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
    }
    // Same hue and saturation as `c` within a tolerance, whatever the light's strength.
    static bool sameChroma(Rgb p, Rgb c) {
        const float ps = static_cast<float>(p.sum()), cs = static_cast<float>(c.sum());
        if (ps < 60) return false;
        const float dr = p.r / ps - c.r / cs, dg = p.g / ps - c.g / cs, db = p.b / ps - c.b / cs;
        return std::sqrt(dr * dr + dg * dg + db * db) < 0.07f;
    }
};

TEST_P(MenuGfx, TheCharacterPageShowsTheChosenFighterIn3DInHisOwnColours) {
    const Look looks[] = {{"Brawler", {0xc0, 0x39, 0x2b}}, {"Bruiser", {0x5d, 0x6d, 0x7e}}, {"Striker", {0xf4, 0xd0, 0x3f}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(looks[i].name);
        if (i > 0) menu->SelectChar(1);
        w.step();
        ASSERT_EQ(menu->ind, i);
        auto* fig = menu->_characters[i]->getComponent<game::MenuFigure>();
        ASSERT_NE(fig, nullptr);
        fig->turnSpeed = 0;
        fig->Turn(-fig->yaw() + 200);  // a little turned from front-on
        frame();
        keep(std::string("menu_character_") + looks[i].name);
        const std::vector<uint8_t> shown = pixels;
        // Without the figure the middle shows only the stage.
        menu->_characters[i]->setActive(false);
        frame();
        const std::vector<uint8_t> empty = pixels;
        menu->_characters[i]->setActive(true);
        const int figurePixels = countMiddle([&](int x, int y) { return differ(shown, empty, x, y); });
        const int jacket = countMiddle([&](int x, int y) {
            return differ(shown, empty, x, y) && sameChroma(pixel(shown, x, y), looks[i].jacket);
        });
        EXPECT_GT(figurePixels, 400) << "the fighter covers a good part of the middle";
        EXPECT_GT(jacket, 60) << "and his jacket's colour shows, where he stands";

        // Turned a quarter round he shows another outline: a model, not a picture.
        fig->Turn(90);
        frame();
        const std::vector<uint8_t> turned = pixels;
        EXPECT_GT(countMiddle([&](int x, int y) { return differ(shown, turned, x, y); }), figurePixels / 5);
    }
}

TEST_P(MenuGfx, TheAttributePageShowsThePanelWithSpentMarksAndItsStartButton) {
    eng::SettingsStore::setInt("att_Power", 3);
    eng::SettingsStore::setInt("att_num", 2);
    menu->BackToMenu();
    w.stepSeconds(1.2f);
    w.find("/MenuUI/MainPage/Attributes")->getComponent<eng::Button>()->press();
    w.stepSeconds(1.3f);  // the body has slid in
    frame();
    keep("menu_attributes");
    auto centre = [&](const std::string& path, float fx) {
        eng::SceneObject* o = w.find(path);
        EXPECT_NE(o, nullptr) << path;
        std::array<eng::Vec3, 4> c{};
        if (o) eng::RectTransform::on(o)->getWorldCorners(c);
        return at(c[0] + (c[2] - c[0]) * eng::Vec3(fx, 0.5f, 0));
    };
    const std::string row = "/MenuUI/AttributePage/Panel/Body/RowPower/";
    auto orange = [](Rgb p) { return p.r > 200 && p.g > 130 && p.g < 200 && p.b < 90; };
    EXPECT_TRUE(orange(centre(row + "Mark2", 0.5f))) << "a reached mark takes the row's colour";
    Rgb unreached = centre(row + "Mark3", 0.5f);
    EXPECT_LT(unreached.sum(), 250) << "the next one is still dark";
    EXPECT_TRUE(orange(centre(row + "Plus", 0.15f))) << "the '+' button";
    EXPECT_LT(centre(row + "Plus", 0.5f).sum(), 200) << "shows its dark '+' whole, though the glyph's line is taller than the button";
    EXPECT_TRUE(orange(centre("/MenuUI/AttributePage/Panel/Body/Start", 0.1f))) << "the start button has come";
    EXPECT_EQ(w.find("/MenuUI/MainPage"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Targets, MenuGfx, ::testing::Values(Target::Window, Target::Offscreen),
                         TargetName());

}  // namespace
}  // namespace gfx
