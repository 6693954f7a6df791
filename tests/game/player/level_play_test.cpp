// Each fighter in the first level, played through the keyboard: the keys
// reach the input manager, which drives the fighter's movement and combat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_manager.h"

#include "engine/data/resources.h"
#include "engine/input/input.h"
#include "game/core/global_player_data.h"
#include "game/core/input_manager.h"
#include "player_fixture.h"

using namespace game;
using eng::InputFeed;
using eng::KeyCode;

namespace playertest {
namespace {

class LevelPlay : public ::testing::TestWithParam<const char*> {
protected:
    test::TestWorld w;
    eng::SceneObject* unit = nullptr;
    UnitState* st = nullptr;
    PlayerCombat* combat = nullptr;

    void SetUp() override {
        GlobalPlayerData::Player1Prefab = eng::Resources::loadTemplate(GetParam());
        ASSERT_NE(GlobalPlayerData::Player1Prefab, nullptr);
        ASSERT_TRUE(w.loadScene("Level1"));
        // The level's enemies stand still: these cases are about the fighter's own moves.
        EnemyAI::isStatic = true;
        w.stepSeconds(0.5f);
        unit = eng::SceneObject::findWithTag("Player");
        ASSERT_NE(unit, nullptr);
        st = unit->getComponent<UnitState>();
        combat = unit->getComponent<PlayerCombat>();
        ASSERT_TRUE(st && combat);
    }
    void TearDown() override { GlobalPlayerData::Player1Prefab.reset(); }

    void tap(KeyCode k) {
        InputFeed::keyDown(k);
        w.step();
        InputFeed::keyUp(k);
        w.step();
    }
    eng::Vec3 pos() const { return unit->transform().position(); }
    // Places a scene object `dx` in front of the fighter (it faces screen right, -X).
    eng::SceneObject* inFront(eng::SceneObject* o, float dx) {
        o->transform().setPosition(pos() + eng::Vec3(-dx, 0, 0));
        return o;
    }
};

TEST_P(LevelPlay, WalksJumpsPunchesAChainAndSwingsAWeapon) {
    // Walk right (toward -X) and back.
    const eng::Vec3 start = pos();
    InputFeed::keyDown(KeyCode::RightArrow);
    w.stepSeconds(0.5f);
    EXPECT_EQ(st->currentState, UNITSTATE::WALK);
    InputFeed::keyUp(KeyCode::RightArrow);
    w.stepSeconds(0.2f);
    EXPECT_LT(pos().x, start.x - 0.8f);
    EXPECT_EQ(st->currentState, UNITSTATE::IDLE);

    // Jump and come down again.
    tap(KeyCode::Space);
    w.stepSeconds(0.2f);
    EXPECT_EQ(st->currentState, UNITSTATE::JUMPING);
    EXPECT_GT(pos().y, 0.5f);
    ASSERT_TRUE(w.stepUntil([&] { return st->currentState == UNITSTATE::IDLE; }, 3));

    // A punch chain on a dummy: each press during a punch is buffered.
    eng::SceneObject* dummy = eng::SceneObject::create("Dummy");
    dummy->setLayer(eng::Layers::nameToLayer("Enemy"));
    dummy->addComponent<eng::BoxCollider>()->setSize({0.6f, 3, 1});
    auto* hits = dummy->addComponent<TargetProbe>();
    inFront(dummy, 0.9f);
    w.step();
    const size_t chain = combat->PunchCombo.size();
    for (int i = 0; i < 40 && hits->hits < static_cast<int>(chain); ++i) {
        tap(KeyCode::Z);
        w.step(4);
    }
    std::vector<std::string> expected;
    for (const auto& d : combat->PunchCombo) expected.push_back(d.animTrigger);
    EXPECT_EQ(hits->triggers, expected);
    ASSERT_TRUE(w.stepUntil([&] { return st->currentState == UNITSTATE::IDLE; }, 3));

    // Kicks too.
    hits->triggers.clear();
    w.stepSeconds(1.5f);
    tap(KeyCode::X);
    w.step(4);
    tap(KeyCode::X);
    ASSERT_TRUE(w.stepUntil([&] { return hits->triggers.size() == 2; }, 3));
    EXPECT_EQ(hits->triggers[0], combat->KickCombo[0].animTrigger);
    EXPECT_EQ(hits->triggers[1], combat->KickCombo[1].animTrigger);
    ASSERT_TRUE(w.stepUntil([&] { return st->currentState == UNITSTATE::IDLE; }, 3));

    // Pick up a bat at the fighter's feet and hit the dummy with it.
    eng::SceneObject* bat = eng::Resources::loadTemplate("Pickups/Bat")->instantiate(pos(), eng::Quat(1, 0, 0, 0));
    ASSERT_NE(bat, nullptr);
    w.step();
    tap(KeyCode::Z);
    ASSERT_TRUE(w.stepUntil([&] { return combat->currentWeapon != nullptr && st->currentState == UNITSTATE::IDLE; }, 2));
    hits->triggers.clear();
    tap(KeyCode::Z);
    EXPECT_EQ(st->currentState, UNITSTATE::USEWEAPON);
    ASSERT_TRUE(w.stepUntil([&] { return !hits->triggers.empty(); }, 2));
    EXPECT_EQ(hits->triggers[0], "WeaponSwing");
    EXPECT_TRUE(w.errors().empty()) << testing::PrintToString(w.errors());
}

INSTANTIATE_TEST_SUITE_P(Fighters, LevelPlay,
                         ::testing::Values("Characters/Brawler", "Characters/Striker", "Characters/Bruiser"),
                         [](const auto& info) { return std::string(info.param).substr(11); });

}  // namespace
}  // namespace playertest

namespace playertest {
namespace {

// The pavement along the back of each street stands 10 cm above the road:
// a fighter walking into depth steps up onto it, walks along it no deeper
// than the enemies reach, and comes down again, in every level and with
// every fighter's body.
struct PavementCase {
    const char* level;
    const char* fighter;
    friend void PrintTo(const PavementCase& c, std::ostream* os) { *os << c.level << "_" << c.fighter; }
};

class Pavement : public ::testing::TestWithParam<PavementCase> {
protected:
    test::TestWorld w;
    void TearDown() override { GlobalPlayerData::Player1Prefab.reset(); }
};

TEST_P(Pavement, IsAStepNotAWall) {
    const PavementCase& c = GetParam();
    GlobalPlayerData::Player1Prefab = eng::Resources::loadTemplate(std::string("Characters/") + c.fighter);
    ASSERT_NE(GlobalPlayerData::Player1Prefab, nullptr);
    ASSERT_TRUE(w.loadScene(c.level));
    EnemyAI::isStatic = true;
    w.stepSeconds(0.5f);
    eng::SceneObject* unit = eng::SceneObject::findWithTag("Player");
    ASSERT_NE(unit, nullptr);
    eng::SceneObject* pavement = w.find("Sidewalk");
    ASSERT_NE(pavement, nullptr);
    const eng::Bounds kerb = pavement->getComponent<eng::BoxCollider>()->bounds();
    const float road = unit->transform().position().y;

    InputFeed::keyDown(KeyCode::UpArrow);  // into depth, toward the pavement
    w.stepSeconds(3.f);
    InputFeed::keyUp(KeyCode::UpArrow);
    w.stepSeconds(0.3f);
    eng::Vec3 p = unit->transform().position();
    EXPECT_LT(p.z, kerb.max().z - 0.05f) << "stopped at the kerb, z " << p.z;
    EXPECT_NEAR(p.y, kerb.max().y, 0.04f) << "not up on the pavement";
    // Along the pavement with the stick pushed mostly sideways: it looks
    // ahead less far in depth and takes the fighter deeper, up to the wall.
    InputFeed::setAxis(InputManager::JoypadAxisX, 0.95f);
    InputFeed::setAxis(InputManager::JoypadAxisY, 0.31f);
    w.stepSeconds(1.f);
    InputFeed::setAxis(InputManager::JoypadAxisX, 0);
    InputFeed::setAxis(InputManager::JoypadAxisY, 0);
    w.stepSeconds(0.3f);
    p.z = std::min(p.z, unit->transform().position().z);
    // As deep as he can go, every enemy of the level can still hit him from
    // the back edge of its band.
    int enemies = 0;
    for (const eng::Ref<eng::SceneObject>& e : EnemyManager::enemyList) {
        const EnemyAI* ai = e ? e->getComponent<EnemyAI>() : nullptr;
        if (!ai) continue;
        ++enemies;
        EXPECT_LT(std::abs(p.z - EnemyActions::MinZ), ai->hitZRange / 2)
            << e->name() << " cannot reach a fighter at z " << p.z;
    }
    EXPECT_GT(enemies, 0);

    // Back down onto the road.
    InputFeed::keyDown(KeyCode::DownArrow);
    w.stepSeconds(1.5f);
    InputFeed::keyUp(KeyCode::DownArrow);
    w.stepSeconds(0.3f);
    p = unit->transform().position();
    EXPECT_GT(p.z, kerb.max().z + 0.3f);
    EXPECT_NEAR(p.y, road, 0.04f);
}

INSTANTIATE_TEST_SUITE_P(Levels, Pavement,
                         ::testing::Values(PavementCase{"Level1", "Brawler"}, PavementCase{"Level1", "Striker"},
                                           PavementCase{"Level2", "Bruiser"}, PavementCase{"Level2", "Striker"},
                                           PavementCase{"Level3", "Brawler"}, PavementCase{"Level3", "Bruiser"}),
                         [](const auto& info) { return std::string(info.param.level) + "_" + info.param.fighter; });

}  // namespace
}  // namespace playertest
