// Tweens and sequences on game and real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fadable.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// A stand-in for an image: a component whose opacity can be faded.
class Panel : public Component, public Fadable {
    COMPONENT(Panel)
public:
    float alpha = 1;
    float fadeAlpha() const override { return alpha; }
    void setFadeAlpha(float a) override { alpha = a; }
};
void Panel::describe(ClassInfo<Panel>&) {}
REGISTER_COMPONENT(Panel)

constexpr float kFrame = 0.125f;  // sums exactly

// Members are built in declaration order, so the world exists before obj is created in it and tr
// is bound. tr refers into obj, so a test that destroys obj must not touch tr afterwards.
class Tweening : public ::testing::Test {
protected:
    test::TestWorld w;
    SceneObject* obj = SceneObject::create("Thing");
    Transform& tr = obj->transform();
    std::vector<std::string> order;
    // With the default dt, eight frames make one second, so a tween of 0.5 s takes four frames.
    void frames(int n, float dt = kFrame) { w.step(n, dt); }
    // The name is captured by value, since the string passed in is usually a temporary that is
    // gone when the callback runs. The order vector is reached through this, so the callback must
    // not outlive the fixture.
    std::function<void()> note(const std::string& s) {
        return [this, s] { order.push_back(s); };
    }
};

}  // namespace

TEST_F(Tweening, UnscaledTweensPlayWhileTheGameIsPausedAndScaledOnesWait) {
    // At scale 0 game time stands still while each step still passes 0.125 s of real time, which
    // is what separates the two tweens below.
    w.rt().setTimeScale(0);
    bool scaledDone = false, unscaledDone = false;
    Tween::localMoveY(tr, 2.f, 0.5f).ease(Ease::Linear).unscaled().onComplete([&] { unscaledDone = true; });
    SceneObject* other = SceneObject::create("Other");
    Tween::localMoveX(other->transform(), 5.f, 0.5f).onComplete([&] { scaledDone = true; });

    frames(2);  // half way on real time
    EXPECT_FLOAT_EQ(tr.localPosition().y, 1.f);
    frames(2);
    EXPECT_TRUE(unscaledDone);
    EXPECT_FLOAT_EQ(tr.localPosition().y, 2.f);
    EXPECT_FALSE(scaledDone);
    EXPECT_FLOAT_EQ(other->transform().localPosition().x, 0.f);

    w.rt().setTimeScale(1);
    // The scaled tween lost nothing to the pause: it needs its full 0.5 s, four frames, from here.
    frames(4);
    EXPECT_TRUE(scaledDone);
    EXPECT_FLOAT_EQ(other->transform().localPosition().x, 5.f);
    EXPECT_EQ(Tweens::get().count(), 0u);
}

TEST_F(Tweening, BackEasesOvershootAndEndOnTheTarget) {
    // backOut(t) = (t-1)^2 ((s+1)(t-1) + s) + 1 with s = 1.70158.
    EXPECT_NEAR(evaluateEase(Ease::OutBack, 0.5f), 1.0876975f, 1e-5f);
    // InBack mirrors OutBack: in(t) = 1 - out(1 - t), so at one half it is 1 - 1.0876975.
    EXPECT_NEAR(evaluateEase(Ease::InBack, 0.5f), -0.0876975f, 1e-5f);
    EXPECT_LT(evaluateEase(Ease::InOutBack, 0.1f), 0.f);  // pulls back first
    EXPECT_GT(evaluateEase(Ease::InOutBack, 0.9f), 1.f);  // overshoots at the end
    // Walks the enum by number up to InOutBounce, so an ease placed after that one would not be
    // checked here. Each must start at 0 and end at 1, or tweens would jump at their ends.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(easeName(static_cast<Ease>(e)));
        EXPECT_NEAR(evaluateEase(static_cast<Ease>(e), 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(evaluateEase(static_cast<Ease>(e), 1.f), 1.f, 1e-6f);
    }

    Tween::localMoveY(tr, 10.f, 1.f).ease(Ease::OutBack);
    frames(4);
    // Half of the 1 s has passed: 10 times the 1.0876975 from above.
    EXPECT_NEAR(tr.localPosition().y, 10.876975f, 1e-4f);  // past the target half way
    frames(4);
    EXPECT_FLOAT_EQ(tr.localPosition().y, 10.f);
}

TEST_F(Tweening, EasesByNameFromData) {
    // Reading a value needs a context, but an ease names no scene object, so both functions can be
    // empty.
    struct NoRefs : LoadContext {
        void deferObject(const std::string&, std::function<void(SceneObject*)>) override {}
        SceneObject* currentObject() const override { return nullptr; }
    } ctx;
    Ease e = Ease::Linear;
    std::string err;
    EXPECT_TRUE(readValue(e, Json("InOutBack"), ctx, err));
    EXPECT_EQ(e, Ease::InOutBack);
    // Names must match exactly: the same words in another order are refused.
    EXPECT_FALSE(readValue(e, Json("BackOut"), ctx, err));

    LogCapture cap;
    Tween t = Tween::localMoveX(tr, 1.f, 1.f).ease("OutBack");
    t.ease("Bouncy");  // unknown: reported, OutBack kept
    EXPECT_EQ(cap.errors().size(), 1u);
    frames(4);
    // The OutBack curve at one half again, on a distance of 1. Had the unknown name reset the
    // ease, this number would differ.
    EXPECT_NEAR(tr.localPosition().x, 1.0876975f, 1e-5f);
}

// The timeline is: grow from 0 to 0.25, pause to 0.75, callback, then move and shrink side by side
// until 1.25. The inserted callback sits at an absolute 0.125, whatever was appended before it.
TEST_F(Tweening, ASequencePlaysItsPartsInOrder) {
    Sequence s;
    s.append(Tween::scale(tr, 2.f, 0.25f).ease(Ease::Linear).onComplete(note("grown")))
        .appendInterval(0.5f)
        .appendCallback(note("after pause"))
        .append(Tween::localMoveY(tr, 4.f, 0.5f).ease(Ease::Linear).onComplete(note("moved")))
        .join(Tween::scale(tr, 0.f, 0.5f).ease(Ease::Linear).onComplete(note("shrunk")))
        .insertCallback(0.125f, note("early"))
        .onComplete(note("done"));

    frames(1);  // 0.125
    EXPECT_FLOAT_EQ(tr.localScale().x, 1.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"early"}));
    frames(2);  // 0.375: in the pause
    EXPECT_FLOAT_EQ(tr.localScale().x, 2.f);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "grown"}));
    // The last two tweens are 0.125 into their 0.5 s, a quarter: y is 4 / 4 = 1 and the scale 2 -
    // 2 / 4 = 1.5. A start value read when the sequence was built, 1, would give 0.75 instead.
    frames(4);  // 0.875: move and shrink together, the shrink from the 2 reached
    EXPECT_FLOAT_EQ(tr.localPosition().y, 1.f);
    EXPECT_FLOAT_EQ(tr.localScale().x, 1.5f);
    // Ten frames in all reach 1.25. Both tweens end in the same frame, and their callbacks come in
    // the order they were added, before the sequence's own.
    frames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "grown", "after pause", "moved", "shrunk", "done"}));
    EXPECT_FALSE(s.active());
}

TEST_F(Tweening, OneLongFrameStillRunsEverySequenceStepInOrder) {
    Sequence s;
    s.append(Tween::localMoveX(tr, 1.f, 0.2f).onComplete(note("a")))
        .appendCallback(note("b"))
        .append(Tween::localMoveX(tr, 3.f, 0.2f).onComplete(note("c")))
        .onComplete(note("end"));
    // The steps take 0.4 s together, so a single frame of 5 s passes over all of them.
    frames(1, 5.f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "end"}));
    EXPECT_FLOAT_EQ(tr.localPosition().x, 3.f);
}

TEST_F(Tweening, DelaysAndStartValuesTakenWhenATweenStarts) {
    Tween::localMoveX(tr, 2.f, 0.5f).ease(Ease::Linear).delay(0.25f);
    frames(1);
    tr.setLocalPosition({1, 0, 0});  // moved during the delay: the tween starts from here
    frames(1);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 1.f);
    // The delay ended after two frames. Another 0.25 s is half of the tween, from 1 to 2, so 1.5;
    // a start value read at creation, 0, would give 1.
    frames(2);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 1.5f);
}

TEST_F(Tweening, LoopsRestartOrGoBackAndForth) {
    struct Case {
        LoopType type;
        float atOneAndAHalf, atEnd;
    };
    for (Case c : {Case{LoopType::Restart, 0.5f, 1.f}, Case{LoopType::Yoyo, 0.5f, 0.f}}) {
        // The Restart case leaves x at 1, and each tween starts from where its target is.
        tr.setLocalPosition(Vec3(0.f));
        int completions = 0;
        Tween::localMoveX(tr, 1.f, 0.5f).ease(Ease::Linear).loops(2, c.type).onComplete([&] { ++completions; });
        // Six frames are 0.75 s, one and a half passes of 0.5 s. Both types stand at 0.5 here, one
        // going up and the other coming back; only the end tells them apart.
        frames(6);
        EXPECT_FLOAT_EQ(tr.localPosition().x, c.atOneAndAHalf);
        frames(2);
        EXPECT_FLOAT_EQ(tr.localPosition().x, c.atEnd);
        EXPECT_EQ(completions, 1);
    }
    // A count of -1 repeats without end: after 5 s, twenty passes, it still runs.
    Tween endless = Tween::localMoveY(tr, 1.f, 0.25f).loops(-1);
    frames(40);
    EXPECT_TRUE(endless.active());
}

TEST_F(Tweening, KillByTargetStopsOrCompletes) {
    SceneObject* b = SceneObject::create("B");
    int doneA = 0, doneB = 0;
    Tween::localMoveX(tr, 4.f, 1.f).ease(Ease::Linear).onComplete([&] { ++doneA; });
    Tween::scale(tr, 3.f, 1.f).onComplete([&] { ++doneA; });
    Tween::localMoveX(b->transform(), 4.f, 1.f).ease(Ease::Linear).onComplete([&] { ++doneB; });
    frames(2);
    EXPECT_TRUE(Tweens::isTweening(&tr));

    EXPECT_EQ(Tweens::kill(&tr), 2);  // where they are, no callbacks
    EXPECT_FLOAT_EQ(tr.localPosition().x, 1.f);
    // This tween has the default ease, so its value at the kill is recorded, not worked out, to
    // show that later frames leave it alone.
    Vec3 scaleAtKill = tr.localScale();
    EXPECT_FALSE(Tweens::isTweening(&tr));
    EXPECT_EQ(Tweens::kill(&b->transform(), true), 1);  // jumps to the end
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, 4.f);
    EXPECT_EQ(doneB, 1);
    // Longer than the 1 s the tweens would have needed, so one that survived the kill would show
    // itself.
    frames(10);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 1.f);
    EXPECT_EQ(tr.localScale(), scaleAtKill);
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(doneB, 1);
}

TEST_F(Tweening, FadesFindTheirTargetByAnyOfItsPointers) {
    auto* panel = obj->addComponent<Panel>();
    bool done = false;
    Tween::fade(*panel, 0.f, 1.f).ease(Ease::Linear).onComplete([&] { done = true; });
    frames(2);
    EXPECT_FLOAT_EQ(panel->alpha, 0.75f);
    // Panel has two bases, so its Component and Fadable pointers can hold different addresses. A
    // lookup by either must still find the tween, which was made from the Panel itself.
    Fadable* asFadable = panel;
    EXPECT_TRUE(Tweens::isTweening(static_cast<Component*>(panel)));
    EXPECT_EQ(Tweens::kill(asFadable, true), 1);
    EXPECT_FLOAT_EQ(panel->alpha, 0.f);
    EXPECT_TRUE(done);
}

TEST_F(Tweening, ATweenDiesQuietlyWithItsTargetsObject) {
    auto* panel = obj->addComponent<Panel>();
    SceneObject* child = SceneObject::create("Child", obj);
    int completions = 0;
    Tween::localMove(child->transform(), Vec3(1.f), 1.f).onComplete([&] { ++completions; });
    Tween::fade(*panel, 0.f, 1.f).onComplete([&] { ++completions; });
    float value = 0;
    // This tween knows only two functions and no object; link ties its life to obj.
    Tween::to([&] { return value; }, [&](float v) { value = v; }, 1.f, 1.f)
        .link(obj)
        .onComplete([&] { ++completions; });
    Sequence s;
    s.appendInterval(0.25f).append(Tween::rotate(child->transform(), Vec3(0, 90, 0), 1.f)).onComplete([&] {
        ++completions;
    });
    frames(2);
    SceneObject::destroy(obj);  // goes at the end of this frame, with its child
    frames(1);
    // Read after the frame in which obj goes, as the tween may still move during it. From then on
    // the value must stand still.
    float last = value;
    // 1.5 s more is past the end of every tween here and of the 1.25 s sequence, so any survivor
    // would have completed.
    frames(12);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(value, last);
    EXPECT_EQ(Tweens::get().count(), 0u);
    EXPECT_FALSE(s.active());
}

TEST_F(Tweening, CallbacksMayMakeAndKillTweens) {
    Tween second;
    Tween::localMoveX(tr, 1.f, 0.25f).onComplete([&] {
        order.push_back("first");
        second = Tween::localMoveY(tr, 1.f, 0.25f).onComplete(note("second"));
        Tweens::killAll();  // kills the one just made too; the list must survive it
    });
    // Makes a tween from inside a callback at 0.125, due at 0.25, when the first one ends and
    // kills everything. Its "scaled" must therefore never appear.
    Tween::delayedCall(0.125f, [&] { Tween::scale(tr, 2.f, 0.125f).onComplete(note("scaled")); });
    frames(6);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(second.active());
}

TEST_F(Tweening, RotationsTakeTheShortestArcAndHandlesOfDeadTweensAreInert) {
    tr.setRotation(math::euler({0, 350, 0}));
    Tween t = Tween::rotate(tr, Vec3(0, 10, 0), 0.5f).ease(Ease::Linear);
    frames(2);
    // From 350 to 10 degrees the short way is 20 degrees, so half way is 0. Blending the plain
    // numbers would give 180.
    EXPECT_NEAR(math::angle(tr.rotation(), math::euler({0, 0, 0})), 0.f, 0.01f);  // through 0, not 180
    frames(2);
    EXPECT_NEAR(math::angle(tr.rotation(), math::euler({0, 10, 0})), 0.f, 0.01f);
    EXPECT_FALSE(t.active());
    t.ease(Ease::OutBack).kill(true);  // does nothing
    // A handle that never had a tween behaves like one whose tween has ended: calls on it chain
    // and do nothing.
    Tween none;
    none.delay(1).onComplete([] {});
    EXPECT_FALSE(none.active());

    LogCapture cap;
    Tween::localMoveY(static_cast<Transform*>(nullptr), 1.f, 1.f);
    Sequence s;
    s.append(none);
    // One error for the null target and one for appending the empty handle.
    EXPECT_EQ(cap.errors().size(), 2u);
}

TEST_F(Tweening, ALoopingSequenceRewindsAndRunsItsCallbacksEachPass) {
    int calls = 0, done = 0;
    Sequence s;
    s.append(Tween::localMoveX(tr, 2.f, 0.25f).ease(Ease::Linear))
        .appendCallback([&] { ++calls; })
        .loops(3)
        .onComplete([&] { ++done; });
    frames(3);  // 0.375: second pass, an eighth in
    EXPECT_EQ(calls, 1);
    // If the second pass took its start from where the first ended, x would stay at 2.
    EXPECT_FLOAT_EQ(tr.localPosition().x, 1.f);  // rewound to the start value, then half way
    frames(1, 2.f);  // far past the end: the last passes still call back once each
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 2.f);
}

TEST_F(Tweening, ATargetDestroyedAtOnceByAnEarlierStepIsNotTouched) {
    SceneObject* tip = SceneObject::create("Tip");
    bool finished = false;
    Sequence s;
    // The first step's callback removes the target of the second, which is due to start within the
    // same long frame. The sequence must then end without completing and without writing to the
    // dead transform.
    s.append(Tween::localMoveX(tr, 1.f, 0.125f).onComplete([&] { w.rt().destroyImmediate(tip); }))
        .append(Tween::scale(tip->transform(), 0.f, 0.125f))
        .onComplete([&] { finished = true; });
    frames(1, 1.f);  // both steps fall in this frame
    frames(2);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(s.active());
    EXPECT_FLOAT_EQ(tr.localPosition().x, 1.f);
}

// complete() and Tweens::kill(.., true) called from a tween's own onUpdate
// jump it to the end once: one completion, no endless re-entry.
TEST_F(Tweening, CompletingFromItsOwnUpdateEndsItOnce) {
    struct Case {
        const char* name;
        bool byTarget;
    };
    const Case cases[] = {{"handle", false}, {"target", true}};
    for (const auto& c : cases) {
        tr.setLocalPosition(Vec3(0.f));
        int updates = 0, done = 0;
        // Declared before it is assigned, because the update callback captures the handle by
        // reference and calls complete on it.
        Tween t;
        t = Tween::localMoveX(tr, 4.f, 1.f).ease(Ease::Linear).onComplete([&] { ++done; }).onUpdate([&] {
            if (++updates > 50) return;  // stops the re-entry if it happens, so the test can fail
            // x is 0.5 after one frame and 1 after two, so the second update makes the jump. An
            // update that runs after the jump sees x at 4 and asks again, which must change
            // nothing.
            if (tr.localPosition().x >= 1.f) {
                if (c.byTarget)
                    Tweens::kill(&tr, true);
                else
                    t.complete();
            }
        });
        // Only 0.375 s of the 1 s, so the tween can have ended only through the jump.
        frames(3);
        EXPECT_LE(updates, 4) << c.name;
        EXPECT_EQ(done, 1) << c.name;
        EXPECT_FLOAT_EQ(tr.localPosition().x, 4.f) << c.name;
        EXPECT_FALSE(t.active()) << c.name;
        EXPECT_FALSE(Tweens::isTweening(&tr)) << c.name;
    }
}
