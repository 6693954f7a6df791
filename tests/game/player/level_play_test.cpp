// Each fighter in the first level, played through the keyboard: the keys
// reach the input manager, which drives the fighter's movement and combat.
#include <gtest/gtest.h>

#include "game/enemies/enemy_ai.h"

#include "engine/data/resources.h"
#include "engine/input/input.h"
#include "game/core/global_player_data.h"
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
