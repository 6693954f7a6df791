// The Boss's ground slam on screen: while its fists rise and are held, the
// floor where it will land glows, growing toward the hit; on the hit a burst
// of dust covers that spot.
#include <algorithm>
#include <string>

#include "engine/core/scene_object.h"
#include "game/core/health_system.h"
#include "game/enemies/enemy_ai.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

// The game camera's view of a plain grey floor, the Boss at the middle
// facing a fighter 1.3 m to screen left (+X), a little behind it in depth.
const char* kStage = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2.6, 6.5], "rotation": [14, 180, 0],
   "components": [{"type": "Camera", "fieldOfView": 40, "clearFlags": "SolidColor",
                   "backgroundColor": [0.55, 0.6, 0.7, 1]}]},
  {"name": "Sun", "rotation": [40, -140, 0],
   "components": [{"type": "Light", "intensity": 0.9, "shadows": true}]},
  {"name": "Floor", "position": [0, -0.5, 0], "scale": [30, 1, 12], "layer": "Environment",
   "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "Cube", "color": [0.6, 0.6, 0.6]}]},
  {"name": "Fighter", "template": "Characters/Brawler", "position": [1.3, 0, -0.5]},
  {"name": "Boss", "template": "Enemies/Boss", "position": [0, 0, 0],
   "overrides": {":EnemyAI": {"randomizeValues": false, "sightDistance": 0}}}
]})";

// A warm glow on grey: red well above blue.
bool glowing(Rgb p) { return p.r > p.b + 60 && p.r > 150; }

class BossSlamGfx : public GfxTest {
protected:
    // Glowing pixels in a box around the floor spot `p` (metres wide and deep).
    int glowAround(const eng::Vec3& p, float halfX, float halfZ) const {
        const eng::Camera* cam = eng::Camera::main();
        const eng::Vec3 a = cam->worldToScreenPoint(p + eng::Vec3(halfX, 0, halfZ));
        const eng::Vec3 b = cam->worldToScreenPoint(p + eng::Vec3(-halfX, 0, -halfZ));
        int n = 0;
        for (int y = std::max(0, int(std::min(a.y, b.y))); y < std::min(H, int(std::max(a.y, b.y))); ++y)
            for (int x = std::max(0, int(std::min(a.x, b.x))); x < std::min(W, int(std::max(a.x, b.x))); ++x)
                n += glowing(at(x, y)) ? 1 : 0;
        return n;
    }
};

TEST_P(BossSlamGfx, TheFloorGlowsWhereTheSlamWillLandBeforeItLands) {
    ASSERT_TRUE(w.loadSceneJson(kStage));
    eng::SceneObject* fighter = w.find("/Fighter/Player");
    ASSERT_NE(fighter, nullptr);
    auto* hp = fighter->getComponent<game::HealthSystem>();
    hp->MaxHp = hp->CurrentHp = 100000;
    auto* boss = w.find("Boss")->getComponent<game::EnemyAI>();
    ASSERT_NE(boss, nullptr);
    boss->LookAtTarget(fighter);
    for (int i = 0; i < 30; ++i) frame();
    const game::DamageObject& slam = boss->AttackList.back();
    ASSERT_EQ(slam.animTrigger, "Slam");
    const eng::Vec3 landing = boss->transform().position() + eng::Vec3(slam.collDistance, 0, 0);
    const int before = glowAround(landing, 1.2f, 0.6f);

    boss->PickRandomAttack = false;
    boss->AttackCounter = static_cast<int32_t>(boss->AttackList.size()) - 1;
    boss->ATTACK();
    // Early in the wind-up, then just before the hit.
    for (int i = 0; i < 15; ++i) frame();
    const int early = glowAround(landing, 1.2f, 0.6f);
    save("boss_slam_tell_early");
    for (int i = 0; i < 45; ++i) frame();
    const int late = glowAround(landing, 1.2f, 0.6f);
    save("boss_slam_tell");
    ASSERT_EQ(hp->CurrentHp, 100000) << "the slam landed before its wind-up was seen";
    EXPECT_LT(before, 20) << "the floor glows before any slam";
    EXPECT_GT(early, before + 100) << "no glow on the floor early in the wind-up";
    EXPECT_GT(late, early * 3 / 2) << "the glow does not grow toward the hit: " << early << " -> " << late;
    // A wide glow: it covers the reach of the slam, not only the Boss's feet.
    EXPECT_GT(glowAround(landing + eng::Vec3(0.9f, 0, 0.3f), 0.3f, 0.3f), 30) << "the glow's far end is missing";

    for (int i = 0; i < 12 && hp->CurrentHp == 100000; ++i) frame();
    ASSERT_LT(hp->CurrentHp, 100000) << "the slam did not land";
    for (int i = 0; i < 6; ++i) frame();
    save("boss_slam_impact");
}

INSTANTIATE_TEST_SUITE_P(Targets, BossSlamGfx, ::testing::Values(Target::Window, Target::Offscreen), TargetName());

}  // namespace
}  // namespace gfx
