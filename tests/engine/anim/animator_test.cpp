// The animator: events, transitions, behaviours, blending, root motion.
#include <gtest/gtest.h>

#include <cmath>

#include "anim_fixture.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace eng;
using animtest::AnimFixture;

namespace {

// Sends "Ready" when its state is left, if asked to; counts its calls.
class NotifyOnExit : public StateMachineBehaviour {
public:
    // Filled from the "notify" key of the behaviour's JSON entry through describe. A key that
    // describe does not register makes the controller fail to load, which
    // BehaviourFieldsAreCheckedWhenTheControllerLoads relies on.
    bool notify = false;
    // Static because the instances are made while a controller loads and the tests hold no pointer
    // to them. The counts therefore survive from one test to the next, and a test that reads them
    // must set both to zero first.
    static inline int enters = 0, exits = 0;
    static void describe(ClassInfo<NotifyOnExit>& c) { c.field("notify", &NotifyOnExit::notify); }
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++enters; }
    void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override {
        ++exits;
        // Reaches EventLog::Ready, since the fixture puts the log on the animator's own object.
        // The exit is counted before this, whether or not a message is sent.
        if (notify) a.gameObject()->sendMessage("Ready");
    }
};
REGISTER_STATE_BEHAVIOUR(NotifyOnExit)

// Destroys the animator's whole unit (its parent, when it has one), at once, when its state is left.
class DestroyOnExit : public StateMachineBehaviour {
public:
    // The animator lives below the object destroyed here, so it goes away inside its own callback,
    // and neither it nor its object may be used after the call. An animator on an object without a
    // parent passes through unharmed, which lets one controller serve both a victim and a
    // survivor.
    void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override {
        if (SceneObject* unit = a.gameObject()->parent()) Runtime::get().destroyImmediate(unit);
    }
};
REGISTER_STATE_BEHAVIOUR(DestroyOnExit)

// Frames are powers of two of a second so that times add up exactly.
constexpr float kFrame = 0.125f;

}  // namespace

// Runs a clip of 0.5 s for 1 s, twice its length, so an event that fired again while the last pose
// is held would raise the count above four.
TEST_F(AnimFixture, EventsFireOnceOnTheFrameThatReachesThemWithTheirArguments) {
    useController(R"({
      "states": [{"name": "Attack", "clip": {"length": 0.5, "events": [
          {"time": 0, "function": "Combo", "int": 3},
          {"time": 0.2, "function": "PlaySFX", "string": "Whoosh"},
          {"time": 0.25, "function": "AddForce", "float": -2.5},
          {"time": 0.5, "function": "Check4Hit"}]}}]})");
    frames(8, kFrame);  // the clip ends in frame 4 and is held after it

    ASSERT_EQ(log->calls.size(), 4u);
    // Frame n covers clip time ((n-1)/8, n/8]; the first frame also its start.
    EXPECT_EQ(log->calls[0].op, "Combo");
    // An event at time 0 lies outside the half-open span (0, 0.125], so the first frame has to
    // include its own start or this event would be lost.
    EXPECT_EQ(log->calls[0].frame, 1u);
    EXPECT_EQ(std::get<int>(log->calls[0].arg), 3);
    EXPECT_EQ(log->calls[1].op, "PlaySFX");
    // 0.2 falls inside (0.125, 0.25], the span of frame 2. The event at 0.25 shares that frame and
    // must come after it, in clip order.
    EXPECT_EQ(log->calls[1].frame, 2u);
    EXPECT_EQ(std::get<std::string>(log->calls[1].arg), "Whoosh");
    EXPECT_EQ(log->calls[2].op, "AddForce");
    EXPECT_EQ(log->calls[2].frame, 2u);  // exactly at the frame's end
    EXPECT_FLOAT_EQ(std::get<float>(log->calls[2].arg), -2.5f);
    EXPECT_EQ(log->calls[3].op, "Check4Hit");
    EXPECT_EQ(log->calls[3].frame, 4u);
    // The empty argument is the one Check4Hit itself passes to note. playOnHit is empty in this
    // test, so the call changes no state.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(log->calls[3].arg));
}

// A single step may span several loops, so events have to be collected for each pass and not just
// for the wrapped time at the end of the frame.
TEST_F(AnimFixture, LoopingEventsFireOncePerPassEvenInOneLongFrame) {
    useController(R"({"states": [{"name": "Walk", "clip": {"length": 0.5, "loop": true,
        "events": [{"time": 0.125, "function": "PlaySFX", "string": "FootStep"}]}}]})");
    frames(1, 1.0f);  // two whole passes: 0.125 and 0.625
    EXPECT_EQ(log->count("PlaySFX"), 2);
    frames(1, 0.25f);  // (1.0, 1.25]: 1.125
    EXPECT_EQ(log->count("PlaySFX"), 3);
    frames(1, 0.25f);  // (1.25, 1.5]: none
    EXPECT_EQ(log->count("PlaySFX"), 3);
    // Normalised time keeps counting passes instead of wrapping: 1.0 + 0.25 + 0.25 = 1.5 s over a
    // length of 0.5 s gives 3.
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo().normalizedTime, 3.0f);
}

// Check4Hit calls play while the animator is still handing out this frame's events. The step
// covers (0, 0.5], so the event at 0.2 is already due and must be dropped because its state is no
// longer current.
TEST_F(AnimFixture, AnEventThatChangesTheStateStopsTheOldClipsLaterEvents) {
    useController(R"({"states": [
        {"name": "Attack", "clip": {"length": 1, "events": [
            {"time": 0.1, "function": "Check4Hit"}, {"time": 0.2, "function": "PlaySFX", "string": "late"}]}},
        {"name": "Other"}]})");
    // Has to be set before the frame runs, as Check4Hit reads it during event dispatch.
    log->playOnHit = "Other";
    frames(1, 0.5f);  // both events lie in this frame; the first leaves the state
    EXPECT_EQ(log->count("Check4Hit"), 1);
    EXPECT_EQ(log->count("PlaySFX"), 0);
    EXPECT_EQ(state(), "Other");
}

// Four frames make 0.5 s, two passes of the 0.25 s clip, so the event without a receiver comes up
// twice and still yields a single error.
TEST_F(AnimFixture, AnEventWithoutReceiverIsReportedOnce) {
    // Captures from before the load, so an error logged while binding the controller would also
    // break the count of one.
    LogCapture cap;
    useController(R"({"states": [{"name": "A", "clip": {"length": 0.25, "loop": true,
        "events": [{"time": 0.1, "function": "Nobody"}]}}]})");
    frames(4, kFrame);
    ASSERT_EQ(cap.errors().size(), 1u);
    EXPECT_TRUE(cap.contains("\"Nobody\"")) << cap.errors()[0];
}

// ---- transitions ------------------------------------------------------------------

TEST_F(AnimFixture, ExitTimeLeavesANonLoopingStateWhenReached) {
    useController(R"({"states": [
        {"name": "Punch", "clip": {"length": 0.5}, "transitions": [{"to": "Idle", "exitTime": 0.75}]},
        {"name": "Idle", "clip": {"length": 1, "loop": true}}]})");
    frames(2, kFrame);  // normalised 0.5
    EXPECT_EQ(state(), "Punch");
    frames(1, kFrame);  // 0.75: reached
    EXPECT_EQ(state(), "Idle");
    // The transition has no duration, so Idle is current in the very frame that reaches the exit
    // time, and it starts from 0.
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo().normalizedTime, 0.f);
}

// For a loop, the exit time is a point passed once per round (0.5, 1.5 and so on), not a threshold
// that stays met. If it were a plain "at least 0.5" test, the walk would end in the first frame
// after the bool is set, at 0.75.
TEST_F(AnimFixture, ALoopingStateLeavesOnlyWhereALoopCrossesItsExitTime) {
    useController(R"({
      "parameters": [{"name": "stop", "type": "Bool"}],
      "states": [
        {"name": "Walk", "clip": {"length": 1, "loop": true},
         "transitions": [{"to": "Idle", "exitTime": 0.5, "conditions": [{"param": "stop"}]}]},
        {"name": "Idle"}]})");
    frames(5, kFrame);  // 0.625: just past the crossing, condition false then
    anim->setBool("stop", true);
    frames(6, kFrame);  // up to 1.375: no crossing of 1.5 yet
    EXPECT_EQ(state(), "Walk");
    frames(1, kFrame);  // 1.5
    EXPECT_EQ(state(), "Idle");
}

// A trigger stays set until a transition uses it up, while a bool or number keeps its value after
// the transition it allows.
TEST_F(AnimFixture, ATriggerIsConsumedByTheTransitionItFires) {
    useController(R"({
      "parameters": [{"name": "Punch", "type": "Trigger"}],
      "states": [
        {"name": "Idle", "transitions": [{"to": "Punch", "conditions": [{"param": "Punch"}]}]},
        {"name": "Punch", "clip": {"length": 0.25}, "transitions": [{"to": "Idle", "exitTime": 1}]}]})");
    anim->setTrigger("Punch");
    frames(1, kFrame);
    EXPECT_EQ(state(), "Punch");
    frames(2, kFrame);
    EXPECT_EQ(state(), "Idle");
    // Long enough to expose a trigger that stayed set: Idle would enter Punch in the first frame,
    // be back in the third and enter Punch again in the fourth.
    frames(4, kFrame);
    EXPECT_EQ(state(), "Idle") << "the trigger fired its transition once";

    // A trigger no transition uses yet waits for one; resetTrigger clears it.
    anim->setTrigger("Punch");
    frames(1, kFrame);
    EXPECT_EQ(state(), "Punch");
    anim->setTrigger("Punch");  // set during the punch: kept for the next Idle
    // The punch is at 0 here. Two frames bring it to 0.25 s and back to Idle, and the third lets
    // Idle take the waiting trigger, so the Punch seen below is a second one.
    frames(3, kFrame);
    EXPECT_EQ(state(), "Punch");
    frames(3, kFrame);
    anim->setTrigger("Punch");
    anim->resetTrigger("Punch");
    frames(4, kFrame);
    EXPECT_EQ(state(), "Idle");
}

// Covers leaving a state that lists no transitions of its own, a restart allowed by
// canTransitionToSelf, and Dead, which lacks that flag and must play on while its condition still
// holds.
TEST_F(AnimFixture, AnyStateTransitionsLeaveFromEveryStateButNotIntoThemselves) {
    useController(R"({
      "parameters": [{"name": "Hit", "type": "Trigger"}, {"name": "isDead", "type": "Bool"}],
      "states": [
        {"name": "Idle", "clip": {"length": 1, "loop": true}},
        {"name": "Walk", "clip": {"length": 1, "loop": true}},
        {"name": "Hit", "clip": {"length": 0.25}, "transitions": [{"to": "Idle", "exitTime": 1}]},
        {"name": "Dead", "clip": {"length": 1}}],
      "anyState": [
        {"to": "Dead", "conditions": [{"param": "isDead"}]},
        {"to": "Hit", "conditions": [{"param": "Hit"}], "canTransitionToSelf": true}]})");
    // Walk has no transition in its own list, so reaching Hit from it proves that the anyState
    // list was used.
    anim->play("Walk");
    anim->setTrigger("Hit");
    frames(1, kFrame);
    EXPECT_EQ(state(), "Hit");
    frames(1, kFrame);
    anim->setTrigger("Hit");  // into itself, allowed here: starts again
    // Hit stood at 0.125 s, so this frame also completes its 0.25 s clip and makes its own exit to
    // Idle due. The expected result is Hit at 0: the any-state transition prevails.
    frames(1, kFrame);
    EXPECT_EQ(state(), "Hit");
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo().normalizedTime, 0.f);

    anim->setBool("isDead", true);
    frames(1, kFrame);
    EXPECT_EQ(state(), "Dead");
    frames(4, kFrame);  // the bool still holds, but Dead does not restart itself
    EXPECT_EQ(state(), "Dead");
    // Four frames of 0.125 s in a 1 s clip. A restart caused by the bool, which is still true,
    // would leave a smaller value.
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

// The states have no clip and the transitions no exit time, so each condition is judged on its own
// in the next frame.
TEST_F(AnimFixture, NumericConditions) {
    useController(R"({
      "parameters": [{"name": "MovementSpeed", "type": "Float"}, {"name": "Combo", "type": "Int", "default": 1}],
      "states": [
        {"name": "Idle", "transitions": [
            {"to": "Walk", "conditions": [{"param": "MovementSpeed", "greater": 0.1}]},
            {"to": "Combo2", "conditions": [{"param": "Combo", "equals": 2}]}]},
        {"name": "Walk", "transitions": [{"to": "Idle", "conditions": [{"param": "MovementSpeed", "less": 0.1}]}]},
        {"name": "Combo2", "transitions": [{"to": "Idle", "conditions": [{"param": "Combo", "notEqual": 2}]}]}]})");
    frames(1, kFrame);
    EXPECT_EQ(state(), "Idle");
    // 0.1f is slightly larger than the double 0.1, so staying in Idle needs the threshold from the
    // JSON to be compared as a float as well.
    anim->setFloat("MovementSpeed", 0.1f);  // not greater
    frames(1, kFrame);
    EXPECT_EQ(state(), "Idle");
    anim->setFloat("MovementSpeed", 2.f);
    frames(1, kFrame);
    EXPECT_EQ(state(), "Walk");
    anim->setFloat("MovementSpeed", 0.f);
    frames(1, kFrame);
    EXPECT_EQ(state(), "Idle");
    anim->setInteger("Combo", 2);
    frames(1, kFrame);
    EXPECT_EQ(state(), "Combo2");
    // Unlike a trigger, an integer is not used up by the transition it allowed.
    EXPECT_EQ(anim->getInteger("Combo"), 2);
    // 3 meets "notEqual" 2 and so leaves Combo2, but fails Idle's "equals" 2, so the machine comes
    // to rest in Idle.
    anim->setInteger("Combo", 3);
    frames(1, kFrame);
    EXPECT_EQ(state(), "Idle");
}

// ---- behaviours -----------------------------------------------------------------------

TEST_F(AnimFixture, LeavingAStateRunsItsBehavioursExitHook) {
    struct Case {
        bool notify;
        int readies;
    };
    for (Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.notify ? "notify on" : "notify off");
        // SetUp runs once for the whole test, not once per case, so the static counters and the
        // log have to be emptied by hand.
        NotifyOnExit::enters = NotifyOnExit::exits = 0;
        log->calls.clear();
        useController(std::string(R"({"states": [
            {"name": "Block", "clip": {"length": 0.25}, "transitions": [{"to": "Idle", "exitTime": 1}],
             "behaviours": [{"type": "NotifyOnExit", "notify": )") +
                      (c.notify ? "true" : "false") + R"(}]},
            {"name": "Idle", "clip": {"length": 1, "loop": true}}]})");
        frames(1, kFrame);
        EXPECT_EQ(NotifyOnExit::enters, 1);
        EXPECT_EQ(NotifyOnExit::exits, 0);
        frames(1, kFrame);  // 0.25: leaves now
        EXPECT_EQ(state(), "Idle");
        EXPECT_EQ(NotifyOnExit::exits, 1);
        EXPECT_EQ(log->count("Ready"), c.readies);
        if (c.readies) {
            // The message arrives within the frame that leaves the state, not queued for the next
            // one.
            EXPECT_EQ(log->calls[0].frame, w.rt().frameCount());
        }
        // Half a second in Idle, to show that the hook does not run again after the state has
        // gone.
        frames(4, kFrame);
        EXPECT_EQ(NotifyOnExit::exits, 1);
        anim->setController(nullptr);  // the next case binds afresh
    }
}

// With a duration, the state being left stays current until the blend is over, and its exit hook
// waits for that. The duration is in seconds, while exitTime is a fraction: the blend starts in
// frame 2 and 0.25 s later, in frame 4, it ends.
TEST_F(AnimFixture, ABlendedExitRunsTheHookAtTheEndOfTheBlend) {
    NotifyOnExit::enters = NotifyOnExit::exits = 0;
    useController(R"({"states": [
        {"name": "Block", "clip": {"length": 0.25}, "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.25}],
         "behaviours": [{"type": "NotifyOnExit", "notify": true}]},
        {"name": "Idle", "clip": {"length": 1, "loop": true}}]})");
    frames(2, kFrame);  // the blend starts
    EXPECT_TRUE(anim->isInTransition());
    EXPECT_EQ(NotifyOnExit::exits, 0);
    frames(1, kFrame);
    EXPECT_EQ(NotifyOnExit::exits, 0);
    frames(1, kFrame);
    EXPECT_FALSE(anim->isInTransition());
    EXPECT_EQ(NotifyOnExit::exits, 1);
    EXPECT_EQ(log->count("Ready"), 1);
}

// The exit hook tears down the tree that holds the running animator, in the middle of a step. The
// step must get through that and still update other animators, including one that shares the same
// controller.
TEST_F(AnimFixture, ABehaviourMayDestroyTheUnitAtOnce) {
    useController(R"({"states": [
        {"name": "Die", "clip": {"length": 0.25}, "behaviours": [{"type": "DestroyOnExit"}],
         "transitions": [{"to": "Gone", "exitTime": 1, "duration": 0.125}]},
        {"name": "Gone", "clip": {"length": 1, "tracks": {"ArmR": {"rotation": [[0, [0, 0, 30]]]}}}}]})");
    // Created without a parent, so DestroyOnExit finds nothing to destroy when this animator
    // leaves Die.
    SceneObject* other = SceneObject::create("Other");
    auto* survivor = other->addComponent<Animator>();
    survivor->setController(anim->controller);
    // Die reaches its end at 0.25 s in frame 2, and the blend of 0.125 s takes one frame more.
    // From here on the fixture's object, animator and log pointers are dangling, so the checks
    // below look up by name and use survivor instead of state().
    frames(3, kFrame);  // the blend out of Die ends in frame 3, and with it the unit
    EXPECT_EQ(w.find("Unit"), nullptr);
    frames(3, kFrame);
    EXPECT_EQ(survivor->getCurrentAnimatorStateInfo().name(), "Gone");
}

// A misspelt field has to stop the load and be named in the error, rather than leave notify
// silently at its default.
TEST_F(AnimFixture, BehaviourFieldsAreCheckedWhenTheControllerLoads) {
    std::string err;
    EXPECT_FALSE(AnimatorController::fromJsonText(R"({"states": [{"name": "A",
        "behaviours": [{"type": "NotifyOnExit", "notfy": true}]}]})", "Bad", err));
    EXPECT_NE(err.find("notfy"), std::string::npos) << err;
}

// ---- speed ------------------------------------------------------------------------------

TEST_F(AnimFixture, ASpeedParameterScalesTheClip) {
    useController(R"({
      "parameters": [{"name": "AttackSpeed", "type": "Float", "default": 1}],
      "states": [{"name": "Attack", "speed": 0.5, "speedParameter": "AttackSpeed",
                  "clip": {"length": 1, "events": [{"time": 0.5, "function": "Check4Hit"}]}}]})");
    anim->setFloat("AttackSpeed", 4.f);  // 0.5 × 4 = twice as fast
    // Two frames are 0.25 s, and at double speed 0.5 s of clip, which is exactly where the event
    // lies.
    frames(2, kFrame);                   // clip time 0.5
    EXPECT_EQ(log->count("Check4Hit"), 1);
    EXPECT_EQ(log->calls[0].frame, 2u);
    auto info = anim->getCurrentAnimatorStateInfo();
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.speed, 2.f);
    anim->speed = 0.5f;  // the animator's own speed multiplies too
    frames(2, kFrame);
    // 0.25 s × 2 × 0.5 adds 0.25 to the 0.5 reached before. The new speed applies from now on and
    // does not rescale time already played.
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo().normalizedTime, 0.75f);
}

// The steps keep their length while the time scale is 0, so the unscaled mode still has 0.125 s a
// frame to advance by.
TEST_F(AnimFixture, GameTimeFreezesAtTimeScaleZeroUnlessUnscaled) {
    useController(R"({"states": [{"name": "A", "clip": {"length": 1, "loop": true}}]})");
    w.rt().setTimeScale(0);
    frames(2, kFrame);
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo().normalizedTime, 0.f);
    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    frames(2, kFrame);
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo().normalizedTime, 0.25f);
    anim->setEnabled(false);
    frames(2, kFrame);
    // A disabled animator holds its time: the value is the same as before the two extra frames.
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo().normalizedTime, 0.25f);
}

// ---- pose ---------------------------------------------------------------------------------

TEST_F(AnimFixture, ClipsPoseBonesAndCrossFadesBlendThem) {
    useController(R"({
      "parameters": [{"name": "Wave", "type": "Trigger"}],
      "states": [
        {"name": "Idle", "clip": {"length": 1, "loop": true, "tracks": {
            "ArmR": {"rotation": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}}},
         "transitions": [{"to": "Wave", "conditions": [{"param": "Wave"}], "duration": 0.5}]},
        {"name": "Wave", "clip": {"length": 1, "tracks": {
            "ArmR": {"rotation": [[0, [0, 0, 90]], [1, [0, 0, 90]]]},
            "Body": {"position": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}}}}]})");
    frames(1, kFrame);
    EXPECT_NEAR(math::angle(arm->transform().localRotation(), Quat(1, 0, 0, 0)), 0.f, 1e-3f);
    // The arm keeps its rest position: only its rotation is animated.
    EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 1.4f);

    anim->setTrigger("Wave");
    frames(1, kFrame);  // the blend starts: weight 0
    EXPECT_TRUE(anim->isInTransition());
    // Until the blend ends, the current state is still the one being left, and the target is
    // reported as the next state.
    EXPECT_EQ(state(), "Idle");
    EXPECT_EQ(anim->getNextAnimatorStateInfo().name(), "Wave");
    // The blend has run 0.25 of its 0.5 s, so the arm is half-way from 0 to 90 degrees. Wave's own
    // clock runs during the blend: Body's track rises 2 units in 1 s, so it gives 0.5 at 0.25 s.
    frames(2, kFrame);  // weight 0.5; Wave at clip time 0.25 (Body at y 0.5)
    EXPECT_NEAR(math::angle(arm->transform().localRotation(), Quat(1, 0, 0, 0)), 45.f, 0.05f);
    EXPECT_NEAR(body->transform().localPosition().y, 0.25f, 1e-5f);  // halfway from rest 0 to 0.5
    frames(2, kFrame);  // weight 1: done
    EXPECT_FALSE(anim->isInTransition());
    EXPECT_EQ(state(), "Wave");
    EXPECT_NEAR(math::angle(arm->transform().localRotation(), Quat(1, 0, 0, 0)), 90.f, 0.05f);
    // Wave has now played 0.5 s, four frames since it began, and 2 × 0.5 = 1. The clip does not
    // start over when the blend ends.
    EXPECT_NEAR(body->transform().localPosition().y, 1.0f, 1e-5f);
}

// The second fade must start from the mixed pose on screen, not from the pure pose of A or B, or
// the arm would jump.
TEST_F(AnimFixture, AnInterruptedCrossFadeBlendsOnFromThePoseShown) {
    useController(R"({
      "states": [
        {"name": "A", "clip": {"length": 1, "tracks": {"ArmR": {"rotation": [[0, [0, 0, 0]]]}}}},
        {"name": "B", "clip": {"length": 1, "tracks": {"ArmR": {"rotation": [[0, [0, 0, 80]]]}}}},
        {"name": "C", "clip": {"length": 1, "tracks": {"ArmR": {"rotation": [[0, [0, 0, -40]]]}}}}]})");
    frames(1, kFrame);
    anim->crossFade("B", 0.5f);
    // A fade asked for between frames already moves in the next one, whereas a transition found
    // during a frame starts at weight 0. Two frames are thus 0.25 of 0.5 s, and 80 × 0.5 = 40.
    frames(2, kFrame);  // arm at 40
    EXPECT_NEAR(math::eulerAngles(arm->transform().localRotation()).z, 40.f, 0.05f);
    anim->crossFade("C", 0.25f);  // from the 40 shown now to -40
    frames(1, kFrame);
    // Half-way from 40 to -40 is 0. Starting from A's 0 would give -20 and from B's 80 would give
    // 20, so this value tells the three apart.
    EXPECT_NEAR(math::angle(arm->transform().localRotation(), Quat(1, 0, 0, 0)), 0.f, 0.05f);
    frames(1, kFrame);
    EXPECT_EQ(state(), "C");
    // math::angle has no sign, so C's -40 degrees reads as 40.
    EXPECT_NEAR(math::angle(arm->transform().localRotation(), Quat(1, 0, 0, 0)), 40.f, 0.05f);
}

// The root track moves the object that carries the animator, relative to its own orientation, and
// leaves the position alone until applyRootMotion is set.
TEST_F(AnimFixture, RootMotionMovesTheAnimatedObjectAlongItsOwnAxes) {
    useController(R"({"states": [{"name": "Step", "clip": {"length": 1, "loop": true,
        "root": [[0, [0, 0, 0]], [1, [0, 0, 2]]]}}]})");
    graphics->transform().setLocalRotation(math::euler({0, 90, 0}));  // its +Z is the parent's +X
    frames(2, kFrame);
    EXPECT_EQ(graphics->transform().localPosition(), Vec3(0.f)) << "off unless applyRootMotion";

    anim->applyRootMotion = true;
    // The track covers 2 units a second. The first two frames advanced the clip without moving the
    // object, and that distance is not made up when the switch goes on.
    frames(4, kFrame);  // 0.5 s: 1 unit
    Vec3 p = graphics->transform().localPosition();
    EXPECT_NEAR(p.x, 1.f, 1e-5f);
    EXPECT_NEAR(p.z, 0.f, 1e-5f);
    // The game takes the offset away each frame; the motion goes on across the loop.
    graphics->transform().setLocalPosition(Vec3(0.f));
    frames(1, 1.0f);  // 1.0 → 2.0 of clip time: one whole loop further
    // A step of one full length starts and ends at the same point of the track, so the difference
    // of the two wrapped positions would be 0. The 2 units appear only if the loop passed in
    // between is counted.
    EXPECT_NEAR(graphics->transform().localPosition().x, 2.f, 1e-4f);
}

// A track whose bone is absent below the animator must not cost the clip its other tracks: "Tail"
// gives one error over three frames, and ArmR still turns by 10 degrees.
TEST_F(AnimFixture, MissingBonesAreReportedOnceAndSkipped) {
    LogCapture cap;
    useController(R"({"states": [{"name": "A", "clip": {"length": 1, "loop": true, "tracks": {
        "Tail": {"rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
        "ArmR": {"rotation": [[0, [10, 0, 0]]]}}}}]})");
    frames(3, kFrame);
    ASSERT_EQ(cap.errors().size(), 1u);
    EXPECT_TRUE(cap.contains("\"Tail\""));
    EXPECT_NEAR(math::eulerAngles(arm->transform().localRotation()).x, 10.f, 0.01f);
}

// ---- parameters and bad input -----------------------------------------------------------

TEST_F(AnimFixture, UnknownParametersAndKindsAreReportedOnceAndChangeNothing) {
    useController(R"({"parameters": [{"name": "Death", "type": "Trigger"}, {"name": "isGrounded", "type": "Bool"}],
                      "states": [{"name": "A"}]})");
    // Starts after the load, so just the calls below are counted.
    LogCapture cap;
    anim->setTrigger("Jump");
    anim->setTrigger("Jump");
    anim->setBool("Death", true);  // a trigger in this machine
    anim->setBool("Death", true);
    // Reads of a missing parameter, or of one of another kind, give false or 0. "Jump" was already
    // reported by setTrigger, so this read adds no error.
    EXPECT_FALSE(anim->getBool("Jump"));
    EXPECT_EQ(anim->getFloat("isGrounded"), 0.f);
    anim->setFloat("NoSuch", NAN);
    anim->play("NoState");
    frames(2, kFrame);
    EXPECT_EQ(state(), "A");
    auto errs = cap.errors();
    EXPECT_EQ(errs.size(), 5u);  // Jump; Death as a bool; isGrounded as a float; NoSuch; NoState
    EXPECT_TRUE(cap.contains("\"Jump\" does not exist"));
    EXPECT_TRUE(cap.contains("is a Trigger, not a Bool"));
}

// Two different names still give one error, because what gets reported is the missing controller
// and not the parameters.
TEST_F(AnimFixture, AnAnimatorWithoutControllerDoesNothing) {
    LogCapture cap;
    anim->setTrigger("Hit1");
    anim->setTrigger("Hit2");
    frames(2, kFrame);
    EXPECT_FALSE(anim->getCurrentAnimatorStateInfo().valid());
    EXPECT_EQ(cap.errors().size(), 1u);
}

// Names alike in length, prefix or case each find their own parameter.
TEST(AnimatorControllerData, ParametersAreFoundByTheirWholeName) {
    std::string err;
    auto ctl = AnimatorController::fromJsonText(R"({"parameters": [
        {"name": "Hit1", "type": "Trigger"}, {"name": "Hit2", "type": "Trigger"}, {"name": "Hit", "type": "Bool"},
        {"name": "hit1", "type": "Int"}, {"name": "Hit10", "type": "Float"}],
        "states": [{"name": "A"}]})",
                                                "names", err);
    ASSERT_TRUE(ctl) << err;
    struct Case {
        const char* name;
        int index;
    };
    // The index is the place in the JSON's list, and -1 means not found. The misses include the
    // empty name, a shorter prefix ("Hi"), a longer name ("Hit100") and a change of case ("HIT1").
    for (const Case& c : {Case{"Hit1", 0}, Case{"Hit2", 1}, Case{"Hit", 2}, Case{"hit1", 3}, Case{"Hit10", 4},
                          Case{"", -1}, Case{"Hit3", -1}, Case{"HIT1", -1}, Case{"Hi", -1}, Case{"Hit100", -1}})
        EXPECT_EQ(ctl->findParameter(c.name), c.index) << '"' << c.name << '"';
}

// A faulty controller must yield null and an error that tells its author what to mend. Each row
// pairs a text with a fragment of the expected message, so the wording around the fragment is free
// to change.
TEST(AnimatorControllerData, BrokenControllersFailWithTheirFault) {
    struct Case {
        const char* json;
        const char* fault;
    };
    // Conditions are checked against the parameter's kind: a Float needs "greater" or "less" and
    // refuses "equals", whereas the Bool and Trigger conditions in the tests above name just the
    // parameter.
    const Case cases[] = {
        {R"({"states": []})", "states"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "defined twice"},
        {R"({"parameters": [{"name": "Hit", "type": "Trigger"}, {"name": "Hit", "type": "Bool"}],
             "states": [{"name": "A"}]})",
         "\"Hit\" is defined twice"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})", "no state \"B\""},
        {R"({"states": [{"name": "A"}, {"name": "B"}], "anyState": [{"to": "B"}]})", "neither conditions nor"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "x"}]}]}]})",
         "\"x\" is not defined"},
        {R"({"parameters": [{"name": "s", "type": "Float"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "s"}]}]}]})",
         "\"greater\" or \"less\""},
        {R"({"parameters": [{"name": "s", "type": "Float"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "s", "equals": 1}]}]}]})",
         "does not apply"},
        {R"({"parameters": [{"name": "p", "type": "Number"}], "states": [{"name": "A"}]})", "Float, Int, Bool"},
        {R"({"states": [{"name": "A", "speedParameter": "none"}]})", "\"none\" is not defined"},
        {R"({"states": [{"name": "A", "behaviours": [{"type": "Nope"}]}]})", "no state behaviour class"},
        {R"({"states": [{"name": "A", "clip": {"tracks": {"ArmR": {"rotation": [[0, [1, 2]]]}}}}]})", "key 0"},
        {R"({"states": [{"name": "A", "clip": {"length": 0.5, "events": [{"time": 0.75, "function": "F"}]}}]})",
         "past the clip's length"},
        {R"({"states": [{"name": "A", "clip": {"events": [{"time": 0.1, "function": "F", "int": 1, "float": 2}]}}]})",
         "at most one"},
        {R"({"states": [{"name": "A", "clip": "NoSuchClip"}]})", "NoSuchClip"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState"},
        {R"([1, 2])", "controller object"},
        {R"({"states": [{"name": "A"}], "layers": 2})", "unknown field \"layers\""},
        {"{not json", "malformed JSON: parse error at line 1, column 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Fresh for each row, so a message left from the row before cannot satisfy the check.
        std::string err;
        EXPECT_EQ(AnimatorController::fromJsonText(c.json, "Broken", err), nullptr);
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
    }
}

// One frame at a speed that is not a number must not leave a cross-fade
// stuck half-way (or the bones at NaN) once the speed is a number again.
TEST_F(AnimFixture, ASpeedThatIsNotANumberDoesNotStallACrossFade) {
    useController(R"({"states": [
        {"name": "A", "clip": {"length": 1, "loop": true, "tracks": {"ArmR": {"position": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}}}},
        {"name": "B", "clip": {"length": 1, "loop": true, "tracks": {"ArmR": {"position": [[0, [2, 0, 0]], [1, [2, 1, 0]]]}}}}]})");
    frames(1, kFrame);
    anim->crossFade("B", 0.25f);
    // Set once the fade has begun, so this frame's advance is computed from a NaN and could spoil
    // both the blend's clock and the clip time.
    anim->speed = std::nanf("");
    frames(1, kFrame);
    Vec3 p = arm->transform().localPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    anim->speed = 1;
    // The fade needs 0.25 s, two frames. Three are enough even if the NaN frame added nothing to
    // it.
    frames(3, kFrame);
    EXPECT_FALSE(anim->isInTransition());
    EXPECT_EQ(state(), "B");
    // B keeps x at 2 throughout its clip while A has 0, so a fade stuck part-way would show a
    // value in between. y depends on the clip time and is left unchecked.
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 2.f);
}
