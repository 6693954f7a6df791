// Delayed calls, named messages, timed routines and the time scale.
#include <gtest/gtest.h>

#include "probes.h"
#include "support/test_world.h"

using namespace eng;

namespace {
class Scheduling : public ::testing::Test {
protected:
    test::TestWorld w;
};

// Counts exact matches, for tests where marks also holds other entries.
int countOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}
}  // namespace

TEST_F(Scheduling, MessagesReachEveryComponentWithTheOperation) {
    auto* o = SceneObject::create("Unit");
    auto* a = o->addComponent<probe::Receiver>();
    auto* b = o->addComponent<probe::Receiver>();
    // Recorder describes no "Death" operation, so it must not add to the count of 2 returned
    // below.
    o->addComponent<probe::Recorder>();
    EXPECT_EQ(o->sendMessage("Death"), 2);
    EXPECT_EQ(a->deaths, 1);
    EXPECT_EQ(b->deaths, 1);
    EXPECT_EQ(o->sendMessage("NobodyHasThis"), 0);
    EXPECT_FALSE(w.log().hasErrors()) << "a missing receiver is not an error";
    o->sendMessage("TakeAmount", 2.5f);
    o->sendMessage("TakeText", std::string("hi"));
    EXPECT_FLOAT_EQ(a->lastAmount, 2.5f);
    EXPECT_EQ(b->lastText, "hi");
    o->sendMessage("TakeAmount", 3);  // integers widen to floats
    EXPECT_FLOAT_EQ(a->lastAmount, 3.f);
}

TEST_F(Scheduling, DelayedCallsRunOnGameTimeAndCanBeCancelled) {
    auto* r = SceneObject::create("R")->addComponent<probe::Receiver>();
    r->invoke("Ready", 0.3f);
    r->invoke("Death", 0.3f);
    // Stops short of 0.3 s, so both calls are still pending when one of them is cancelled.
    w.stepSeconds(0.25f);
    EXPECT_EQ(r->readies, 0);
    r->cancelInvoke("Death");
    // Brings the total to 0.35 s, past the due time of both calls; only the one left in place may
    // run.
    w.stepSeconds(0.1f);
    EXPECT_EQ(r->readies, 1);
    EXPECT_EQ(r->deaths, 0);

    r->invoke("Ready", 0.1f);
    r->invoke("Death", 0.1f);
    EXPECT_TRUE(r->isInvoking());
    // Drops every pending call of the component, whatever its name.
    r->cancelInvokes();
    EXPECT_FALSE(r->isInvoking("Ready"));
    w.stepSeconds(0.5f);
    EXPECT_EQ(r->readies, 1);
    EXPECT_EQ(r->deaths, 0);
}

TEST_F(Scheduling, RepeatingCallKeepsItsRate) {
    auto* r = SceneObject::create("R")->addComponent<probe::Receiver>();
    // The first call comes after 0.5 s, the later ones 0.25 s apart.
    r->invokeRepeating("Tick", 0.5f, 0.25f);
    w.stepSeconds(0.49f);
    EXPECT_EQ(r->ticks, 0);
    // The total is now 1.5 s, so the call due at 1.5 counts and the one at 1.75 does not.
    w.stepSeconds(1.01f);  // 0.5, 0.75, 1.0, 1.25, 1.5
    EXPECT_EQ(r->ticks, 5);
    r->cancelInvoke("Tick");
    w.stepSeconds(1.f);
    EXPECT_EQ(r->ticks, 5);
}

TEST_F(Scheduling, InvokingAnUnknownOperationIsAnErrorLine) {
    auto* r = SceneObject::create("R")->addComponent<probe::Receiver>();
    r->invoke("Nope", 0.1f);
    EXPECT_TRUE(w.log().hasErrors());
    // Runs past the 0.1 s delay, so that a call queued in spite of the error would come due within
    // the test.
    w.stepSeconds(0.2f);
}

TEST_F(Scheduling, TimeScaleZeroStopsPhysicsStepsAndGameWaitsButNotRealWaits) {
    auto* o = SceneObject::create("W");
    auto* rec = o->addComponent<probe::Recorder>();
    auto* walker = o->addComponent<probe::Walker>();
    auto* recv = o->addComponent<probe::Receiver>();
    w.step();
    // Taken after one frame at normal scale, so only steps made while time stands still could
    // change it.
    int fixedBefore = rec->fixedUpdates;
    w.rt().setTimeScale(0);
    walker->startRoutine(walker->WaitGame(0.5f));
    walker->startRoutine(walker->WaitReal(0.5f));
    recv->invoke("Ready", 0.1f);
    float gameBefore = Time::time();
    w.stepSeconds(1.f);
    EXPECT_EQ(rec->fixedUpdates, fixedBefore);
    EXPECT_FLOAT_EQ(Time::time(), gameBefore);
    // "begin" is written as soon as WaitGame starts, before its wait. "real" follows after 0.5 s
    // of real time, while "game" is held back because game time does not move.
    EXPECT_EQ(walker->marks, (std::vector<std::string>{"begin", "real"}));
    EXPECT_EQ(recv->readies, 0);
    // One second is about 60 frames; the lower bound leaves room for rounding.
    EXPECT_GT(rec->updates, 50) << "frames still update";

    w.rt().setTimeScale(1);
    // The pending waits were kept, not dropped: 0.6 s of game time covers both the 0.5 s routine
    // and the 0.1 s call.
    w.stepSeconds(0.6f);
    EXPECT_EQ(countOf(walker->marks, "game"), 1);
    EXPECT_EQ(recv->readies, 1);
    EXPECT_GT(rec->fixedUpdates, fixedBefore);
}

TEST_F(Scheduling, PhysicsStepsFollowTheFixedStep) {
    auto* rec = SceneObject::create("R")->addComponent<probe::Recorder>();
    w.stepSeconds(1.f);  // 60 frames of 1/60 s: 50 steps of 0.02 s
    // The margin of one allows for a step that falls on the edge of the last frame.
    EXPECT_NEAR(rec->fixedUpdates, 50, 1);
    w.rt().setTimeScale(0.5f);
    int before = rec->fixedUpdates;
    w.stepSeconds(1.f);
    // At half scale one real second is 0.5 s of game time, and 0.5 / 0.02 = 25 steps.
    EXPECT_NEAR(rec->fixedUpdates - before, 25, 1);
}

TEST_F(Scheduling, RoutinesStopByNameAndReplaceByName) {
    auto* walker = SceneObject::create("W")->addComponent<probe::Walker>();
    walker->startRoutine("Named");
    EXPECT_TRUE(walker->isRoutineRunning("Named"));
    EXPECT_EQ(walker->marks, (std::vector<std::string>{"named0"})) << "runs at once up to its first wait";
    w.stepSeconds(0.25f);
    // The marks are named0 at once, then named1 and named2 after about 0.1 and 0.2 s; the next is
    // due after the 0.25 s have passed.
    EXPECT_EQ(walker->marks.size(), 3u);
    // Started again by name with replace: the old one ends, the new one starts over.
    walker->startRoutine("Named", {}, true);
    // The counter is a local of the routine, so a new start gives named0 again, where the old
    // routine would have gone on to named3.
    EXPECT_EQ(walker->marks.back(), "named0");
    // Shorter than the 0.1 s wait, so the routine is stopped in the middle of waiting.
    w.stepSeconds(0.05f);
    walker->stopRoutine("Named");
    EXPECT_FALSE(walker->isRoutineRunning("Named"));
    auto n = walker->marks.size();
    w.stepSeconds(0.5f);
    EXPECT_EQ(walker->marks.size(), n);
}

TEST_F(Scheduling, RoutinesEndWithTheirObject) {
    auto* o = SceneObject::create("W");
    auto* walker = o->addComponent<probe::Walker>();
    walker->startRoutine(walker->Loop());
    w.step(3);
    int ticks = countOf(walker->marks, "tick");
    // One tick at the start, before any frame, and one for each of the three frames.
    EXPECT_EQ(ticks, 4);
    o->setActive(false);  // deactivation ends routines
    o->setActive(true);
    w.step(3);
    // Activating the object again does not bring the routine back.
    EXPECT_EQ(countOf(walker->marks, "tick"), ticks);

    walker->startRoutine(walker->Loop());
    // The raw pointer must not be used once the object is destroyed; the Ref can still be asked
    // and then reads as false.
    Ref<Component> ref(walker);
    SceneObject::destroy(o);
    w.step(3);  // would crash under the sanitizers if a dead routine resumed
    EXPECT_FALSE(ref);
}

TEST_F(Scheduling, RoutineWaitsForPhysicsStepsAndNestedRoutines) {
    auto* walker = SceneObject::create("W")->addComponent<probe::Walker>();
    walker->startRoutine(walker->Physics());
    // Less than one 0.02 s step, so no physics step runs yet.
    w.step(1, 0.01f);
    EXPECT_TRUE(walker->marks.empty());
    // The 0.01 s left over is carried on: 0.01 + 0.015 = 0.025 s, enough for one step.
    w.step(1, 0.015f);
    EXPECT_EQ(walker->marks, (std::vector<std::string>{"physics"}));

    walker->marks.clear();
    walker->startRoutine(walker->Nested());
    w.stepSeconds(0.3f);
    // The outer routine goes on only after the inner one has ended, hence "after-nested" comes
    // last.
    EXPECT_EQ(walker->marks, (std::vector<std::string>{"begin", "game", "after-nested"}));
}

TEST_F(Scheduling, DestroyedComponentGetsNoDelayedCalls) {
    auto* o = SceneObject::create("R");
    auto* r = o->addComponent<probe::Receiver>();
    r->invoke("Ready", 0.1f);
    SceneObject::destroy(o);
    w.stepSeconds(0.3f);  // a call on the freed component would be caught by the sanitizers
    EXPECT_EQ(w.find("R"), nullptr);
}

TEST_F(Scheduling, AReceiverMayDestroyItsObjectOutrightDuringAMessage) {
    auto* o = SceneObject::create("Doomed");
    // Must be added before the Receiver: it gets the message first and destroys the object while
    // the message is still being delivered, so the Receiver is not counted.
    o->addComponent<probe::SelfDestroyer>();
    o->addComponent<probe::Receiver>();
    auto* parent = SceneObject::create("Parent");
    o->transform().setParent(&parent->transform());
    EXPECT_EQ(parent->broadcastMessage("Death"), 1);  // the object is gone after the first receiver
    EXPECT_EQ(w.find("Doomed"), nullptr);
}

TEST_F(Scheduling, PhaseHandlersMayRemoveThemselvesAndAddOthersWhileRunning) {
    auto& rt = w.rt();
    std::vector<std::string> got;
    // Declared ahead of the handler, which captures it by reference. The handler first runs in a
    // later step, when the returned id has already been stored.
    int self = 0;
    self = rt.addPhaseHandler(Phase::Animation, [&] {
        got.push_back("once");
        // The handler goes on using its captures after this call, so the runtime has to keep a
        // removed handler alive until it returns.
        rt.removePhaseHandler(self);
        rt.addPhaseHandler(Phase::Animation, [&] { got.push_back("added"); });
    });
    w.step(3);
    // Frame 1 gives "once"; frames 2 and 3 each give "added".
    EXPECT_EQ(got, (std::vector<std::string>{"once", "added", "added"})) << "an added handler joins from the next pass";
}
