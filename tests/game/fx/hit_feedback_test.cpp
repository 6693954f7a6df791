/*
 * Reports hits between two small units, steps the world by whole frames and checks what the player
 * would see. A landed hit makes the target's root flash and holds both units still for a moment; a
 * blocked one is checked for the hold. The combo counter is tested apart from these, through its
 * static CountHit, which reaches whichever counter is active. Most cases are tables of frame
 * counts placed on either side of a time limit, so changing a duration in the components means
 * working the tables out again.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/fx/combo_counter.h"
#include "game/fx/hit_feedback.h"
#include "support/test_world.h"

using game::ComboCounter;
using game::HitFeedback;
using game::HitFlash;
using game::HitStop;

namespace {

// A unit like the game's: a root with a body, a graphics child with the
// animator and two meshes with emissions of their own.
struct Unit {
    // Plain pointers into the world: Unit has no destructor, so its objects do not go away when it
    // leaves scope.
    eng::SceneObject* root = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::Animator* anim = nullptr;
    eng::MeshRenderer* torso = nullptr;
    eng::MeshRenderer* head = nullptr;
    eng::Vec3 x(float v) const { return eng::Vec3(v, 0, 0); }

    explicit Unit(const char* name, eng::Vec3 at) {
        root = eng::SceneObject::create(name);
        root->transform().setPosition(at);
        body = root->addComponent<eng::Rigidbody>();
        eng::SceneObject* gfx = eng::SceneObject::create("Graphics", root);
        anim = gfx->addComponent<eng::Animator>();
        // Not 1, so that giving back the saved speed can be told from resetting it to a default.
        // The two different emissions below do the same for the flash, and would also show up
        // colours swapped between meshes.
        anim->speed = 1.25f;
        torso = eng::SceneObject::create("Torso", gfx)->addComponent<eng::MeshRenderer>();
        torso->material.emission = eng::Color(0.1f, 0, 0, 1);
        head = eng::SceneObject::create("Head", gfx)->addComponent<eng::MeshRenderer>();
        head->material.emission = eng::Color(0, 0.2f, 0, 1);
    }
};

// Alpha is left out of the comparison; the tolerance only absorbs rounding.
bool sameColor(const eng::Color& a, const eng::Color& b) {
    return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f && std::abs(a.b - b.b) < 1e-6f;
}

class HitFeedbackTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test and each table row, so no objects or
    // running timers carry over in this world.
    test::TestWorld w;
};

// ---- flash ----------------------------------------------------------------------------

struct FlashCase {
    const char* what;
    int framesBeforeSecond;  // -1: no second hit
    int framesAfter;         // frames stepped after the (last) hit
    bool flashing;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one HitFeedbackTest already has.
class FlashTiming : public HitFeedbackTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashTiming, TheTargetLightsUpThenGetsItsOwnColoursBack) {
    const FlashCase& c = GetParam();
    Unit target("Target", {0, 5, 0});
    Unit attacker("Attacker", {1, 5, 0});
    w.step();
    // The hit is reported on the torso, two levels below the root, so the flash has to find its
    // way up to the unit and then light the head as well.
    HitFeedback::Landed(target.torso->gameObject(), attacker.root);
    HitFlash* flash = target.root->getComponent<HitFlash>();
    ASSERT_NE(flash, nullptr) << "the flash sits on the unit's root";
    // No step has run since the hit: the colours must change within the call itself.
    EXPECT_TRUE(sameColor(target.torso->material.emission, flash->flashColor));
    EXPECT_TRUE(sameColor(target.head->material.emission, flash->flashColor));
    EXPECT_EQ(attacker.root->getComponent<HitFlash>(), nullptr) << "the attacker does not flash";
    if (c.framesBeforeSecond >= 0) {
        w.step(c.framesBeforeSecond);
        // At this moment the meshes still show the flash colour in the mid-flash cases. If the
        // second hit saved that as the unit's own colour, the unit would stay lit for good. With 3
        // frames before and 3 after, 6 frames have passed since the first hit, more than its 4.8,
        // so only a restarted timer keeps it lit.
        HitFeedback::Landed(target.root, attacker.root);
    }
    w.step(c.framesAfter);
    EXPECT_EQ(flash->flashing(), c.flashing) << c.what;
    if (c.flashing) {
        EXPECT_TRUE(sameColor(target.torso->material.emission, flash->flashColor)) << c.what;
    } else {
        EXPECT_TRUE(sameColor(target.torso->material.emission, eng::Color(0.1f, 0, 0, 1))) << c.what;
        EXPECT_TRUE(sameColor(target.head->material.emission, eng::Color(0, 0.2f, 0, 1))) << c.what;
    }
}

// 0.08 s at 60 frames a second: lit for 4 frames, off by the 5th.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlashTiming,
    ::testing::Values(FlashCase{"lit during its length", -1, 3, true},
                      FlashCase{"over after its length", -1, 6, false},
                      FlashCase{"a second hit makes it last from then", 3, 3, true},
                      FlashCase{"a second hit mid-flash still ends with the unit's own colours", 3, 6, false},
                      FlashCase{"a hit after the end flashes anew and ends", 8, 6, false}));

TEST_F(HitFeedbackTest, ADisabledUnitGetsItsColoursBackAtOnce) {
    Unit target("Target", {0, 5, 0});
    Unit attacker("Attacker", {1, 5, 0});
    w.step();
    HitFeedback::Landed(target.root, attacker.root);
    // No step follows, so the colours have to come back as part of the disabling and not on a
    // later update.
    target.root->setActive(false);
    EXPECT_TRUE(sameColor(target.torso->material.emission, eng::Color(0.1f, 0, 0, 1)));
}

// ---- hit-stop -------------------------------------------------------------------------

struct StopCase {
    const char* what;
    bool blocked;
    int frames;
    bool held;
};

class HitStopTiming : public HitFeedbackTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(HitStopTiming, BothUnitsFreezeForTheHoldAndBothResume) {
    const StopCase& c = GetParam();
    Unit target("Target", {0, 5, 0});  // in the air: would fall without the hold
    Unit attacker("Attacker", {1, 5, 0});
    w.step();
    // Taken after the first step, so that any fall during it does not count as movement under the
    // hold.
    const eng::Vec3 targetAt = target.root->transform().position();
    const eng::Vec3 attackerAt = attacker.root->transform().position();
    if (c.blocked) HitFeedback::Blocked(target.root, attacker.root);
    else HitFeedback::Landed(target.root, attacker.root);
    // The target's reaction sets a push at once, the way the hit reactions do.
    target.body->setVelocity({-3, 0, 0});
    // The hold lasts 3.6 frames at 60 a second. Three frames are still inside it, and eight leave
    // about four in which to move freely.
    w.step(c.frames);
    for (Unit* u : {&target, &attacker}) {
        HitStop* stop = u->root->getComponent<HitStop>();
        ASSERT_NE(stop, nullptr) << c.what;
        EXPECT_EQ(stop->holding(), c.held) << c.what << " " << u->root->name();
        EXPECT_FLOAT_EQ(u->anim->speed, c.held ? 0.f : 1.25f) << c.what << " " << u->root->name();
        EXPECT_EQ(u->body->useGravity(), !c.held) << "gravity is off only while held: " << c.what;
    }
    // The velocity was set after the hold began, so the hold must also keep back pushes that
    // arrive while it runs.
    if (c.held) {
        EXPECT_NEAR(target.root->transform().position().x, targetAt.x, 1e-4f) << c.what;
        EXPECT_NEAR(target.root->transform().position().y, targetAt.y, 1e-3f) << "a held unit does not fall";
        EXPECT_NEAR(attacker.root->transform().position().y, attackerAt.y, 1e-3f);
    } else {
        // Four free frames at 3 m/s make about 0.2 m, far above the 0.01 m asked for. A push that
        // was dropped instead of kept would leave the target in place.
        EXPECT_LT(target.root->transform().position().x, targetAt.x - 0.01f) << "the push kept back is given at the end";
        EXPECT_LT(attacker.root->transform().position().y, attackerAt.y) << "the attacker falls again";
    }
}

// 0.06 s: held through 3 frames, free by the 5th.
INSTANTIATE_TEST_SUITE_P(Cases, HitStopTiming,
                         ::testing::Values(StopCase{"held at first", false, 1, true},
                                           StopCase{"held through its length", false, 3, true},
                                           StopCase{"both resume after it", false, 8, false},
                                           StopCase{"a block holds too", true, 3, true},
                                           StopCase{"and ends too", true, 8, false}));

// Neither NaN nor a negative length may start a hold or touch the animator's speed. NaN needs
// care, as a timer set to it would fail every "has it run out" comparison.
TEST_F(HitFeedbackTest, ABrokenHoldLengthHoldsNothing) {
    Unit u("Unit", {0, 5, 0});
    w.step();
    HitStop* stop = u.root->addComponent<HitStop>();
    stop->Hold(std::numeric_limits<float>::quiet_NaN());
    stop->Hold(-1);
    EXPECT_FALSE(stop->holding());
    EXPECT_FLOAT_EQ(u.anim->speed, 1.25f);
}

TEST_F(HitFeedbackTest, AUnitDestroyedWhileHeldLeavesNoHoldBehind) {
    Unit target("Target", {0, 5, 0});
    Unit attacker("Attacker", {1, 5, 0});
    w.step();
    HitFeedback::Landed(target.root, attacker.root);
    eng::SceneObject::destroy(target.root);
    // Eight frames outlast the hold. The attacker has to come free by itself, without its partner;
    // the target's pointers are not used from here on.
    w.step(8);
    EXPECT_FALSE(attacker.root->getComponent<HitStop>()->holding());
    EXPECT_FLOAT_EQ(attacker.anim->speed, 1.25f);
}

// ---- combo counter --------------------------------------------------------------------

struct ComboCase {
    const char* what;
    // The first entry is the wait before the first hit, so the list has as many entries as there
    // are hits.
    std::vector<int> framesBetween;  // frames stepped before each hit
    int framesAfter;
    int count;
    bool shown;
    const char* text;  // "" when not checked
};

class ComboCounting : public HitFeedbackTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboCounting, ShowsRunsOfThreeAndMoreAndEndsAfterItsPause) {
    const ComboCase& c = GetParam();
    eng::SceneObject* o = eng::SceneObject::create("ComboCounter");
    auto* text = o->addComponent<eng::Text>();
    auto* counter = o->addComponent<ComboCounter>();
    w.step();
    ASSERT_EQ(ComboCounter::active(), counter);
    for (int f : c.framesBetween) {
        w.step(f);
        ComboCounter::CountHit();
    }
    w.step(c.framesAfter);
    // The count outlives the pause: 80 frames after the third hit it is still 3, in the fade that
    // ends at frame 93, and by frame 100 it is 0.
    EXPECT_EQ(counter->count(), c.count) << c.what;
    EXPECT_EQ(counter->shown() > 0, c.shown) << c.what;
    // The text's alpha must agree with shown(), since the alpha is what reaches the screen.
    EXPECT_EQ(text->color().a > 0, c.shown) << c.what;
    if (*c.text) {
        EXPECT_EQ(text->text(), c.text) << c.what;
    }
}

// Pause 1.2 s (72 frames), fade 0.35 s (21 frames).
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboCounting,
    ::testing::Values(ComboCase{"two hits stay hidden", {0, 10}, 1, 2, false, ""},
                      ComboCase{"the third hit shows", {0, 10, 10}, 1, 3, true, "3 连击"},
                      ComboCase{"more hits count on", {0, 10, 10, 30, 30}, 1, 5, true, "5 连击"},
                      ComboCase{"still shown just before the pause ends", {0, 10, 10}, 70, 3, true, ""},
                      ComboCase{"fading after the pause", {0, 10, 10}, 80, 3, true, ""},
                      ComboCase{"gone after the fade", {0, 10, 10}, 100, 0, false, ""},
                      ComboCase{"a pause between hits starts a new run", {0, 10, 80}, 1, 1, false, ""},
                      ComboCase{"a hit during the fade starts at one and hides", {0, 10, 10, 80}, 1, 1, false, ""},
                      ComboCase{"a new run shows again at its third hit", {0, 10, 10, 120, 10, 10}, 1, 3, true,
                                "3 连击"}));

TEST_F(HitFeedbackTest, HitsWithoutACounterOnScreenAreIgnored) {
    // The active counter is static, so this also needs earlier tests in the same process to have
    // left none behind.
    ASSERT_EQ(ComboCounter::active(), nullptr);
    ComboCounter::CountHit();  // must not crash
    eng::SceneObject* o = eng::SceneObject::create("ComboCounter");
    o->addComponent<eng::Text>();
    auto* counter = o->addComponent<ComboCounter>();
    w.step();
    // The step above let the counter become active, so this shows that disabling takes it out
    // again and that the next hit does not reach it.
    o->setActive(false);
    EXPECT_EQ(ComboCounter::active(), nullptr);
    ComboCounter::CountHit();
    EXPECT_EQ(counter->count(), 0);
}

}  // namespace
