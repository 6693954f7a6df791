// Steady frames of enemies around the fighter allocate nothing once warm:
// walking up, spreading over the depth, holding their distance bands and
// turning (the AI's decisions, the walk's ground, wall and cliff tests,
// root motion and the depth clamp, the animators and the bodies). The strip
// has no audio player: each positional sound starts a timed routine of its
// own, whose frame is a heap allocation.
#include "enemy_fixture.h"
#include "game/common/alloc_counter.h"

namespace enemytest {
namespace {

using namespace game;

struct FrameCase {
    const char* name;
    ENEMYTACTIC tactic;
};

class SteadyFrame : public Strip, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SteadyFrame, AllocatesNothingOnceWarm) {
    if (!gametest::allocationCounting()) GTEST_SKIP() << "allocations are not counted in this build";
    const char* kinds[] = {"Enemies/Thug", "Enemies/Heavy", "Enemies/Piper", "Enemies/Boss", "Enemies/Thug"};
    std::string list;
    for (int i = 0; i < 5; ++i) {
        if (i) list += ", ";
        const float x = (i % 2 ? 1.f : -1.f) * (6.0f + 0.8f * static_cast<float>(i));
        list += enemy("E" + std::to_string(i), x, -0.5f - 0.6f * static_cast<float>(i), "", kinds[i]);
    }
    withSound = false;
    load(list);
    std::vector<EnemyAI*> enemies;
    for (int i = 0; i < 5; ++i) enemies.push_back(ai("E" + std::to_string(i)));
    EnemyManager::ForceEnemyTactic(GetParam().tactic);
    auto walked = [&] {
        int n = 0;
        for (EnemyAI* e : enemies) n += e->enemyState == UNITSTATE::WALK;
        return n;
    };
    int walking = 0;
    for (int f = 0; f < 120; ++f) {
        w.step();
        walking += walked();
    }
    ASSERT_GT(walking, 0) << "nobody walked up: the frames measured would not be the enemies' work";
    walking = 0;
    size_t allocated = 0;
    for (int f = 0; f < 240; ++f) {
        gametest::AllocationScope scope;
        w.step();
        allocated += scope.count();
        walking += walked();
    }
    EXPECT_GT(walking, 0);
    EXPECT_EQ(allocated, 0u) << "heap allocations in 240 steady frames";
    for (EnemyAI* e : enemies) EXPECT_TRUE(e->targetSpotted);
}

INSTANTIATE_TEST_SUITE_P(Cases, SteadyFrame,
                         ::testing::Values(FrameCase{"KeepingMediumDistance", ENEMYTACTIC::KEEPMEDIUMDISTANCE},
                                           FrameCase{"KeepingFarDistance", ENEMYTACTIC::KEEPFARDISTANCE},
                                           FrameCase{"KeepingCloseDistance", ENEMYTACTIC::KEEPCLOSEDISTANCE}),
                         CaseName());

}  // namespace
}  // namespace enemytest
