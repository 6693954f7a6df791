// Steady frames of enemies around the fighter allocate nothing once warm:
// walking up, spreading over the depth, holding their distance bands and
// turning (the AI's decisions, the walk's ground, wall and cliff tests,
// root motion and the depth clamp, the animators and the bodies). The strip
// has no audio player: each positional sound starts a timed routine of its
// own, whose frame is a heap allocation.
#include "enemy_fixture.h"
#include "engine/audio/headless_audio.h"
#include "game/common/alloc_counter.h"
#include "engine/input/input.h"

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

// A real fight once warm: the fighter walks into a level's first wave and
// punches in chains while its enemies attack him and block, every unit kept
// alive, with the level's sounds. Landed hits show sparks and play sounds,
// blocks show their ring; none of it allocates.
struct FightCase {
    const char* name;
};

class RealFight : public ::testing::TestWithParam<FightCase> {
protected:
    test::TestWorld w;
    void keepAlive() {
        for (eng::SceneObject* root : w.rt().roots())
            for (auto* h : root->getComponentsInChildren<HealthSystem>(true)) h->invulnerable = true;
    }
    int shown(const char* effect) {
        int n = 0;
        for (eng::SceneObject* r : w.rt().roots()) n += r->name() == effect && r->activeInHierarchy();
        return n;
    }
};

TEST_P(RealFight, AllocatesNothingOnceWarm) {
    if (!gametest::allocationCounting()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_TRUE(w.loadScene(GetParam().name));
    w.step();
    keepAlive();
    int frame = 0;
    auto fight = [&] {
        const int f = frame++;
        if (f == 0) eng::InputFeed::keyDown(eng::KeyCode::RightArrow);
        if (f == 90) eng::InputFeed::keyUp(eng::KeyCode::RightArrow);
        if (f > 90 && f % 10 == 0) eng::InputFeed::keyDown(eng::KeyCode::Z);
        if (f > 90 && f % 10 == 1) eng::InputFeed::keyUp(eng::KeyCode::Z);
        w.step();
    };
    for (int i = 0; i < 1200; ++i) {
        fight();
        if (i % 60 == 0) keepAlive();  // enemies of the wave as they come
    }
    keepAlive();
    size_t allocated = 0;
    int hitFrames = 0;
    // The silent device's record of sounds is a test's instrument: emptied
    // here, it keeps the room the warm-up gave it.
    eng::HeadlessAudio::clear();
    for (int i = 0; i < 300; ++i) {
        gametest::AllocationScope scope;
        fight();
        allocated += scope.count();
        hitFrames += shown("HitEffect") > 0;
    }
    eng::InputFeed::keyUp(eng::KeyCode::Z);
    EXPECT_GT(hitFrames, 10) << "hardly a hit landed: the frames measured were no fight";
    EXPECT_GT(eng::HeadlessAudio::played().size(), 0u) << "no sound was played";
    EXPECT_EQ(allocated, 0u) << "heap allocations in 300 frames of fighting";
}

INSTANTIATE_TEST_SUITE_P(Cases, RealFight,
                         ::testing::Values(FightCase{"Level1"}, FightCase{"Level2"}, FightCase{"Level3"}), CaseName());

}  // namespace
}  // namespace enemytest
