// The three fighters as data: every template loads cleanly, each fighter has
// its chains, every attack's trigger reaches a state of its controller whose
// clip lasts the attack's duration and calls Check4Hit inside it.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/data/resources.h"
#include "player_fixture.h"

using namespace game;

namespace playertest {
namespace {

// The two loading tests and the play tests below run once per path. A new entry has to start with
// "Characters/", since the suite's name generator cuts a fixed number of characters off the front.
const char* const Fighters[] = {"Characters/Brawler", "Characters/Striker", "Characters/Bruiser"};

class FighterData : public Arena, public ::testing::WithParamInterface<const char*> {};

// Looks through the any-state transitions in order and returns the target of the first one with a
// condition on a parameter of that name. Other conditions of the transition and the parameter's
// type are ignored, and transitions leaving a particular state are not searched. The pointer
// refers into ctl's own state list, so it is valid as long as the controller is; null means no
// transition matched.
const eng::AnimatorState* stateFor(const eng::AnimatorController& ctl, const std::string& trigger) {
    for (const auto& t : ctl.anyState) {
        for (const auto& c : t.conditions)
            if (ctl.parameters[static_cast<size_t>(c.parameter)].name == trigger) return &ctl.states[static_cast<size_t>(t.to)];
    }
    return nullptr;
}

// Takes the first matching event in list order. Its time is on the same scale as the clip's
// length, so callers can compare the two. The -1 lies outside a clip, which lets one number also
// say "no hit frame": attacks expect a value above 0, the jump kick one below 0.
float hitFrame(const eng::AnimationClip& clip) {
    for (const auto& e : clip.events)
        if (e.function == "Check4Hit") return e.time;
    return -1;
}

TEST_P(FighterData, LoadsWithoutErrorsAndEveryAttackHasAClipWithAHitFrame) {
    load("", "", "", GetParam());
    EXPECT_TRUE(w.errors().empty()) << testing::PrintToString(w.errors());
    EXPECT_GE(combat->PunchCombo.size(), 3u);
    EXPECT_GE(combat->KickCombo.size(), 2u);
    // A fatal check, because the next line dereferences the bone.
    ASSERT_NE(combat->weaponBone.get(), nullptr);
    EXPECT_EQ(combat->weaponBone->name(), "WeaponBone");

    eng::Animator* anim = ua->animator.get();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->controller, nullptr);
    const auto& ctl = *anim->controller;

    // The pointers refer to the entries inside combat, so neither combo may be resized while this
    // list is in use.
    std::vector<const DamageObject*> attacks;
    for (auto& d : combat->PunchCombo) attacks.push_back(&d);
    for (auto& d : combat->KickCombo) attacks.push_back(&d);
    attacks.push_back(&combat->GroundPunchData);
    attacks.push_back(&combat->GroundKickData);
    std::set<std::string> triggers;
    for (const DamageObject* d : attacks) {
        SCOPED_TRACE(d->animTrigger);
        // insert reports false when the trigger is already in the set. Two attacks with one
        // trigger would both resolve to the same state in stateFor, and the second would be
        // checked against the first one's clip.
        EXPECT_TRUE(triggers.insert(d->animTrigger).second) << "trigger used twice";
        EXPECT_GT(d->damage, 0);
        EXPECT_GT(d->CollSize, 0);
        const eng::AnimatorState* s = stateFor(ctl, d->animTrigger);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->clip, nullptr);
        // The record's duration decides how long the fighter stays in the attack, the clip how
        // long the motion lasts; a millisecond of rounding is allowed between them.
        EXPECT_NEAR(s->clip->length, d->duration, 1e-3f);
        float hit = hitFrame(*s->clip);
        EXPECT_GT(hit, 0);
        EXPECT_LT(hit, s->clip->length);
        // speedParameter is an index into the controller's parameters; a negative value means that
        // the state has none.
        EXPECT_GE(s->speedParameter, 0) << "attack clips follow the AttackSpeed float";
    }
    // The jump kick hits from its own routine; its clip has no hit frame.
    const eng::AnimatorState* jk = stateFor(ctl, combat->JumpKickData.animTrigger);
    ASSERT_NE(jk, nullptr);
    EXPECT_LT(hitFrame(*jk->clip), 0);

    // The weapons are level data; every fighter can swing both.
    for (const char* pickup : {"Pickups/Bat", "Pickups/Pipe"}) {
        // Reads the pickup's raw JSON without instantiating it, so the weapon record has to stay
        // in the first component of the template.
        auto j = eng::Resources::loadJson(pickup);
        ASSERT_NE(j, nullptr);
        const auto& rec = (*j)["components"][0]["weapon"]["damageObject"];
        const eng::AnimatorState* s = stateFor(ctl, rec["animTrigger"].get<std::string>());
        ASSERT_NE(s, nullptr) << pickup;
        EXPECT_NEAR(s->clip->length, rec["duration"].get<float>(), 1e-3f);
        EXPECT_LT(s->speedParameter, 0) << "weapon swings are not scaled by attack speed";
    }

    // The parameters the fighter's components set exist with their kinds.
    using T = eng::AnimatorParameterType;
    std::pair<const char*, T> params[] = {
        {"MovementSpeed", T::Float}, {"AttackSpeed", T::Float}, {"isGrounded", T::Bool}, {"Falling", T::Bool},
        {"JumpInProgress", T::Bool}, {"JumpKickActive", T::Bool}, {"Defend", T::Bool}, {"Death", T::Bool},
        {"JumpUp", T::Trigger}, {"Pickup", T::Trigger}, {"Hit1", T::Trigger}, {"Hit2", T::Trigger},
        {"KnockDown_Up", T::Trigger}, {"KnockDown_Down", T::Trigger}, {"KnockDown_End", T::Trigger},
        {"StandUp", T::Trigger}};
    for (auto& [name, type] : params) {
        int i = ctl.findParameter(name);
        // Fatal, since a negative index would be used to subscript the parameters on the next
        // line.
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(ctl.parameters[static_cast<size_t>(i)].type, type) << name;
    }
}

TEST_P(FighterData, WalksAtItsSpeedAndJumpsBackToTheGround) {
    load("", "", "", GetParam());
    const float x0 = unit->transform().position().x;
    hold({1, 0}, 60);  // stick right: toward -X
    const float walked = x0 - unit->transform().position().x;
    // The distance is compared directly with a speed, which works because 60 frames make one
    // second. With a walkSpeed of 2, anything from 1.7 to 2.3 passes.
    EXPECT_NEAR(walked, move->walkSpeed, move->walkSpeed * 0.15f);
    EXPECT_EQ(state(), UNITSTATE::WALK);
    idle(5);
    press(INPUTACTION::JUMP);
    idle(10);
    EXPECT_EQ(state(), UNITSTATE::JUMPING);
    EXPECT_GT(unit->transform().position().y, 0.3f);
    // The result of the wait is not checked here; if the three seconds run out, the state check on
    // the next line fails.
    w.stepUntil([&] { return state() == UNITSTATE::IDLE; }, 3.f);
    EXPECT_EQ(state(), UNITSTATE::IDLE);
    idle(20);  // the contact pushes a landing body back out of the floor
    EXPECT_NEAR(unit->transform().position().y, 0, 0.02f);
    EXPECT_TRUE(w.errors().empty()) << testing::PrintToString(w.errors());
}

// Won: the fighter stands still in his victory pose (the rise, then the
// held pose) and nothing pressed afterwards moves him or starts an attack.
TEST_P(FighterData, AWonLevelPlaysTheVictoryPoseAndInputNoLongerMovesHim) {
    load("", "", "", GetParam());
    eng::Animator* anim = ua->animator.get();
    ASSERT_NE(anim, nullptr);
    hold({1, 0}, 20);  // walking when the last enemy falls
    ASSERT_EQ(state(), UNITSTATE::WALK);
    combat->Victory();
    idle(15);
    // While the animator is still blending, Victory is the next state and not yet the current one,
    // so either is accepted.
    EXPECT_TRUE(anim->getCurrentAnimatorStateInfo().isName("Victory") ||
                anim->getNextAnimatorStateInfo().isName("Victory"));
    // Taken once, before the presses. Every press is measured against this same point, so small
    // movements that add up over the five presses fail as well.
    const eng::Vec3 at = unit->transform().position();
    struct Press {
        const char* what;
        std::function<void()> act;
    };
    const Press presses[] = {
        {"stick right", [&] { hold({1, 0}, 30); }},
        {"stick up", [&] { hold({0, 1}, 30); }},
        {"punch", [&] { press(INPUTACTION::PUNCH); idle(10); }},
        {"kick", [&] { press(INPUTACTION::KICK); idle(10); }},
        {"jump", [&] { press(INPUTACTION::JUMP); idle(10); }},
    };
    for (const Press& p : presses) {
        p.act();
        EXPECT_NEAR(unit->transform().position().x, at.x, 0.05f) << p.what;
        EXPECT_NEAR(unit->transform().position().z, at.z, 0.05f) << p.what;
        EXPECT_NEAR(unit->transform().position().y, 0, 0.05f) << p.what;
        EXPECT_FALSE(anim->getCurrentAnimatorStateInfo().isTag("Attack")) << p.what;
    }
    idleSeconds(1.5f);
    EXPECT_TRUE(anim->getCurrentAnimatorStateInfo().isName("VictoryHold")) << "the rise goes on into the held pose";
    EXPECT_TRUE(w.errors().empty()) << testing::PrintToString(w.errors());
}

// Death comes first and Victory must then be refused: the flag stays false and, a second later,
// the animator is still in Death.
TEST_P(FighterData, ADeadFighterDoesNotCelebrate) {
    load("", "", "", GetParam());
    combat->Death();
    idle(5);
    combat->Victory();
    idleSeconds(1.f);
    EXPECT_FALSE(combat->victorious);
    EXPECT_FALSE(ua->animator->getCurrentAnimatorStateInfo().isName("Victory"));
    EXPECT_TRUE(ua->animator->getCurrentAnimatorStateInfo().isName("Death"));
}

TEST_P(FighterData, APunchHitsATargetInFrontAtItsHitFrame) {
    load("", "", target("Dummy", -0.9f), GetParam());
    press(INPUTACTION::PUNCH);
    EXPECT_EQ(state(), UNITSTATE::PUNCH);
    // Two samples bracket the hit: none after 0.05 s, exactly one after 0.65 s in total. A second
    // hit from the same punch would fail too.
    w.stepSeconds(0.05f);
    EXPECT_EQ(probe("Dummy")->hits, 0) << "the hit lands at the clip's hit frame, not at the press";
    w.stepSeconds(0.6f);
    EXPECT_EQ(probe("Dummy")->hits, 1);
    EXPECT_TRUE(combat->targetHit);
}

// "Characters/" is 11 characters long, so "Characters/Brawler" gives the test name "Brawler". The
// slash has to go because gtest accepts only letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(Fighters, FighterData, ::testing::ValuesIn(Fighters),
                         [](const auto& info) { return std::string(info.param).substr(11); });

}  // namespace
}  // namespace playertest
