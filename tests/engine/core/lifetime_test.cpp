// Lifetimes: handles, the runtime's own lists and code still running on an
// object that is destroyed under it. Run under AddressSanitizer, a fault here
// is a heap-use-after-free report.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/liveness.h"
#include "probes.h"
#include "support/test_world.h"

using namespace eng;

namespace lt {

// A component whose hooks are set by the test. Each hook writes a member
// after the test's code ran, so code that frees it during the hook is seen.
class Hook : public Component {
    COMPONENT(Hook)
public:
    // An unset hook is an empty std::function, and calling one throws std::bad_function_call, so
    // the methods below test each hook before they use it.
    std::function<void(Hook&)> onStart, onDestroy, onPoke;
    int starts = 0, pokes = 0, destroys = 0;
    static int resumes;  // counts routine steps, readable after the hook is gone

    void Start() override {
        if (onStart) onStart(*this);
        ++starts;
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
        ++destroys;
    }
    void Poke() {
        if (onPoke) onPoke(*this);
        ++pokes;
    }
    // Takes two steps, one per frame. The first counts itself and then calls Poke, which may
    // destroy the object; the second is reached only if the object survived. A run cut short by
    // Poke therefore leaves resumes at 1, and a full run leaves it at 2.
    Routine Run() {
        co_await nextFrame;
        ++resumes;
        Poke();
        co_await nextFrame;
        ++resumes;
        ++pokes;
    }
};
int Hook::resumes = 0;

// The names given here are what the tests pass to sendMessage, broadcastMessage, call, invoke and
// startRoutine, so they have to match those strings.
void Hook::describe(ClassInfo<Hook>& c) { c.operation("Poke", &Hook::Poke).routine("Run", &Hook::Run); }
REGISTER_COMPONENT(Hook)

// A scene with one object, "Fresh", built without any data.
class FreshScene : public SceneBuilder {
public:
    // Ignores the scene name and always succeeds, so a test can load "Next" without a scene file.
    // The object is only staged here; it is handed to the runtime through roots.
    bool build(Runtime& rt, const std::string&, std::vector<SceneObject*>& roots, std::string&) override {
        roots.push_back(rt.createStaged("Fresh"));
        ++builds;
        return true;
    }
    // Counts over the whole test program and is not reset between tests. A reader has to take a
    // starting value and subtract it, as Chaos does with builds0_.
    static inline int builds = 0;
};

}  // namespace lt

namespace {

using lt::Hook;

class Lifetimes : public ::testing::Test {
protected:
    // The step counter is static and would carry over from the test before, so it is set back to
    // 0. The builder is replaced before any test body runs, so every scene load in this fixture
    // yields the single "Fresh" object.
    void SetUp() override {
        Hook::resumes = 0;
        w.rt().swapSceneBuilder(std::make_unique<lt::FreshScene>());
    }
    // Makes a root object with one Hook on it. The raw pointer is good only while that component
    // lives, so tests that destroy it keep a Ref as well.
    Hook* hookOn(const std::string& name) { return SceneObject::create(name)->addComponent<Hook>(); }
    test::TestWorld w;
};

}  // namespace

// ---- handles ------------------------------------------------------------------

TEST(LifeStampTest, HandlesDieWithTheirStampAndStayDeadWhenTheSlotIsReused) {
    // Declared outside the block so that it outlives the stamp it was taken from.
    LifeHandle first;
    {
        LifeStamp s;
        first = s.handle();
        EXPECT_TRUE(first.alive());
        s.end();
        EXPECT_FALSE(first.alive());
        EXPECT_FALSE(s.handle().alive()) << "a handle taken after the end is null";
    }
    // The freed slot goes to the next stamps; the old handle must not come back.
    std::vector<std::unique_ptr<LifeStamp>> later;
    // All eight stamps are kept alive at once, so slots freed earlier have a chance to be taken
    // again while the old handle is still held.
    for (int i = 0; i < 8; ++i) later.push_back(std::make_unique<LifeStamp>());
    EXPECT_FALSE(first.alive());
    for (auto& s : later) EXPECT_TRUE(s->handle().alive());
    EXPECT_FALSE(LifeHandle{}.alive());
}

TEST_F(Lifetimes, ComponentRefReadsNullOnceTheComponentIsDestroyedOnItsOwn) {
    auto* o = SceneObject::create("Keeper");
    auto* h = o->addComponent<Hook>();
    Ref<Hook> ref(h);
    // The same component is watched through its own type and through its base, because both kinds
    // of Ref have to notice the end.
    Ref<Component> asBase(h);
    Ref<SceneObject> obj(o);
    SceneObject::destroy(h);
    EXPECT_TRUE(ref) << "a component goes at the end of the frame";
    w.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(obj) << "its object lives on";
    // New components may take the freed memory and the freed slot.
    for (int i = 0; i < 16; ++i) o->addComponent<Hook>();
    EXPECT_FALSE(ref);
    // Exactly the 16 new hooks are left: the destroyed one must have been taken out of the
    // object's component list as well as freed.
    EXPECT_EQ(o->getComponents<Hook>().size(), 16u);
}

// ---- code still running on an object destroyed outright under it --------------

namespace {
struct OwnCallCase {
    const char* name;
    std::function<void(Hook*, test::TestWorld&)> run;  // makes the hook's Poke run
};

void PrintTo(const OwnCallCase& c, std::ostream* os) { *os << c.name; }

class DestroyedFromItsOwnCall : public Lifetimes, public ::testing::WithParamInterface<OwnCallCase> {};
}  // namespace

TEST_P(DestroyedFromItsOwnCall, TheCallEndsOnLiveMemoryAndNothingRunsOnItAfterwards) {
    Hook* h = hookOn("Doomed");
    // Taken before the call because h dangles once Poke has destroyed the object; after run() only
    // this handle may be asked.
    Ref<SceneObject> obj(h->gameObject());
    // The lambda being run is itself a member of the component it destroys, and Poke still has
    // ++pokes to do when it returns. The runtime therefore has to keep the memory until the
    // outermost call has ended, while handles and lookups already report the object gone.
    h->onPoke = [](Hook& self) { Runtime::get().destroyImmediate(self.gameObject()); };
    GetParam().run(h, w);
    EXPECT_FALSE(obj);
    EXPECT_EQ(w.find("Doomed"), nullptr);
    // The count so far is 1 in the routine case and 0 in the others. Five more frames give a
    // leftover routine time to resume, which would raise it.
    int resumes = Hook::resumes;
    w.step(5);
    EXPECT_EQ(Hook::resumes, resumes) << "a routine of a destroyed object never resumes";
    // The streamed text is evaluated only if the expectation fails, so front() is not reached on
    // an empty error list.
    EXPECT_FALSE(w.log().hasErrors()) << w.errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Lifetimes, DestroyedFromItsOwnCall,
    ::testing::Values(
        OwnCallCase{"message", [](Hook* h, test::TestWorld&) { h->gameObject()->sendMessage("Poke"); }},
        OwnCallCase{"broadcast", [](Hook* h, test::TestWorld&) { h->gameObject()->broadcastMessage("Poke"); }},
        OwnCallCase{"callByName", [](Hook* h, test::TestWorld&) { h->call("Poke"); }},
        OwnCallCase{"delayedCall",
                    [](Hook* h, test::TestWorld& w) {
                        // The delay is shorter than a default frame, so the call comes due well
                        // inside the three frames stepped next.
                        h->invoke("Poke", 0.01f);
                        w.step(3);
                    }},
        OwnCallCase{"routine",
                    [](Hook* h, test::TestWorld& w) {
                        h->startRoutine("Run");
                        w.step(3);
                        // Only the step that called Poke ran. A value of 2 would mean that the
                        // routine went on after its object was destroyed.
                        EXPECT_EQ(Hook::resumes, 1);
                    }},
        OwnCallCase{"start",
                    [](Hook* h, test::TestWorld& w) {
                        // Copies the destroying lambda, so the object now goes during its own
                        // Start; the ++starts that follows the hook is the write on memory that
                        // must still be live.
                        h->onStart = h->onPoke;
                        w.step();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the start batches -------------------------------------------------------

namespace {
enum class Removal { Outright, Marked, Disabled };
struct StartBatchCase {
    const char* name;
    Phase madeIn;       // Input: started before the physics step; PhysicsStep: before Update
    Removal removal;    // what the first Start of the batch does to the second
    // True only for a marked victim: a mark takes effect at the end of the frame, so the victim
    // still gets its Start. Outright destruction and disabling take it out of the batch at once.
    bool victimStarts;
};

void PrintTo(const StartBatchCase& c, std::ostream* os) { *os << c.name; }

class StartBatch : public Lifetimes, public ::testing::WithParamInterface<StartBatchCase> {};
}  // namespace

TEST_P(StartBatch, AStartThatRemovesALaterMemberOfItsBatchIsSeenByTheBatch) {
    const auto& p = GetParam();
    auto& rt = w.rt();
    Ref<Hook> victim;
    int victimStarts = 0;
    int handler = 0;
    // Builds the pair from inside a phase, so both hooks wait for the same start batch, with First
    // ahead of Second. The handler keeps running in later phases and frames, so it has to
    // recognise that its work is done.
    handler = rt.addPhaseHandler(p.madeIn, [&] {
        // The victim alone cannot serve as the "already made" sign: once it is destroyed its Ref
        // reads null, and a second pair would be made. Setting handler to 0 at the end of the
        // first run covers that case.
        if (victim || handler == 0) return;
        Hook* first = hookOn("First");
        Hook* second = hookOn("Second");
        victim = second;
        second->onStart = [&victimStarts](Hook&) { ++victimStarts; };
        // second is captured by value because it is a local of the handler, which has returned by
        // the time Start runs. p is a reference to the test parameter, which lasts for the whole
        // test.
        first->onStart = [&p, second](Hook&) {
            switch (p.removal) {
                case Removal::Outright: Runtime::get().destroyImmediate(second->gameObject()); break;
                case Removal::Marked: SceneObject::destroy(second->gameObject()); break;
                case Removal::Disabled: second->setEnabled(false); break;
            }
        };
        handler = 0;
    });
    w.step(1, 0.02f);  // one physics step in this frame
    w.step(1, 0.02f);
    // Looked up by name because the pointers made in the handler were local to it. First must have
    // survived removing its neighbour and must have started once, not again in the second frame.
    Hook* first = w.find("First") ? w.find("First")->getComponent<Hook>() : nullptr;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(victimStarts, p.victimStarts ? 1 : 0);
    if (p.removal == Removal::Disabled) {
        ASSERT_TRUE(victim);
        // Being skipped while disabled must not count as having started: enabling it brings its
        // one Start in the next frame, so the total goes from 0 to 1.
        victim->setEnabled(true);
        w.step();
        EXPECT_EQ(victimStarts, 1) << "a component disabled before its Start starts once enabled";
    } else {
        EXPECT_FALSE(victim);
        EXPECT_EQ(w.find("Second"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lifetimes, StartBatch,
    ::testing::Values(StartBatchCase{"beforePhysicsOutright", Phase::Input, Removal::Outright, false},
                      StartBatchCase{"beforePhysicsMarked", Phase::Input, Removal::Marked, true},
                      StartBatchCase{"beforePhysicsDisabled", Phase::Input, Removal::Disabled, false},
                      StartBatchCase{"beforeUpdateOutright", Phase::PhysicsStep, Removal::Outright, false},
                      StartBatchCase{"beforeUpdateMarked", Phase::PhysicsStep, Removal::Marked, true},
                      StartBatchCase{"beforeUpdateDisabled", Phase::PhysicsStep, Removal::Disabled, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- marks that outlive their target through a scene load ---------------------

namespace {
enum class Mark { Component, Object, DelayedObject };
struct LoadMarkCase {
    const char* name;
    Mark mark;
    bool loadAtFrameEnd;  // loadScene during a frame, else loadSceneNow between frames
};

void PrintTo(const LoadMarkCase& c, std::ostream* os) { *os << c.name; }

class MarkedDuringALoad : public Lifetimes, public ::testing::WithParamInterface<LoadMarkCase> {};
}  // namespace

TEST_P(MarkedDuringALoad, ATargetFreedByTheLoadIsNotReadAfterIt) {
    const auto& p = GetParam();
    // The marker is a root before the victim, so the load destroys it first:
    // its OnDestroy marks a victim the same load frees right after.
    Hook* marker = hookOn("Marker");
    Hook* victim = hookOn("Victim");
    // The raw victim pointer is still good when this runs, since the marker is destroyed first. It
    // goes stale moments later, which leaves the runtime holding a mark for freed memory.
    marker->onDestroy = [&p, victim](Hook&) {
        switch (p.mark) {
            case Mark::Component: SceneObject::destroy(victim); break;
            case Mark::Object: SceneObject::destroy(victim->gameObject()); break;
            case Mark::DelayedObject: SceneObject::destroy(victim->gameObject(), 0.05f); break;
        }
    };
    // One ordinary frame comes first, so both hooks have started before the load tears them down.
    w.step();
    if (p.loadAtFrameEnd) {
        w.rt().loadScene("Next");
        w.step();
    } else {
        std::string err;
        ASSERT_TRUE(w.rt().loadSceneNow("Next", &err)) << err;
    }
    EXPECT_EQ(w.find("Victim"), nullptr);
    ASSERT_NE(w.find("Fresh"), nullptr);
    // Ten default frames are about 0.17 seconds, well past the 0.05 second delay of the delayed
    // mark, so a mark left in the queue would come due here and touch freed memory.
    w.step(10);
    EXPECT_NE(w.find("Fresh"), nullptr) << "the new scene is untouched by the stale marks";
    // Only "Fresh" may be left, which also shows that neither the marker nor the victim is still
    // counted.
    EXPECT_EQ(w.rt().objectCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, MarkedDuringALoad,
                         ::testing::Values(LoadMarkCase{"componentNow", Mark::Component, false},
                                           LoadMarkCase{"componentAtFrameEnd", Mark::Component, true},
                                           LoadMarkCase{"objectNow", Mark::Object, false},
                                           LoadMarkCase{"objectAtFrameEnd", Mark::Object, true},
                                           LoadMarkCase{"delayedObjectNow", Mark::DelayedObject, false},
                                           LoadMarkCase{"delayedObjectAtFrameEnd", Mark::DelayedObject, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifetimes, ADelayedCallOfADiscardedStagedObjectIsDropped) {
    SceneObject* staged = w.rt().createStaged("Staged");
    Hook* h = staged->addComponent<Hook>();
    // Queued while the object is only staged. Discarding it frees the hook before the 0.01 seconds
    // are over, so the queued call must go with it and not be made on freed memory.
    h->invoke("Poke", 0.01f);
    w.rt().discardStaged(staged);
    w.step(3);
    EXPECT_EQ(w.rt().objectCount(), 0u);
}

// ---- frame times --------------------------------------------------------------

namespace {
class BadFrameTime : public Lifetimes, public ::testing::WithParamInterface<float> {};
}  // namespace

TEST_P(BadFrameTime, IsReportedAndTakesNoTime) {
    auto& rt = w.rt();
    Hook* h = hookOn("Clock");
    h->invokeRepeating("Poke", 0.05f, 0.05f);
    // Six default frames make about 0.1 seconds, so clocks, physics steps and repeating calls are
    // all under way before the bad frame arrives.
    w.step(6);
    const double time = rt.timeD(), unscaled = rt.unscaledTimeD();
    const uint64_t frames = rt.frameCount(), steps = rt.fixedStepCount();
    const int pokes = h->pokes;
    // Emptied so that the size check below counts the errors of the bad frame alone: exactly one
    // is expected.
    w.log().clear();
    // Calls the runtime directly with the bad value. The frame counter must go up by one while
    // both clocks, the physics step count and the pending repeat stay where they were.
    rt.frame(GetParam());
    EXPECT_EQ(rt.frameCount(), frames + 1) << "the frame still runs";
    EXPECT_EQ(rt.timeD(), time);
    EXPECT_EQ(rt.unscaledTimeD(), unscaled);
    EXPECT_EQ(rt.fixedStepCount(), steps);
    EXPECT_EQ(rt.deltaTime(), 0.f);
    EXPECT_EQ(h->pokes, pokes);
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("frame time"), std::string::npos) << w.errors()[0];
    w.log().clear();
    w.step(6);
    EXPECT_NEAR(rt.timeD(), time + 0.1, 1e-6) << "good frames that follow count again";
    // The repeat period is 0.05 seconds and about 0.1 seconds pass, so at least one more call is
    // due unless the bad value spoiled its timer.
    EXPECT_GT(h->pokes, pokes);
    EXPECT_FALSE(w.log().hasErrors());
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, BadFrameTime,
                         ::testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity(), -0.5f,
                                           -std::numeric_limits<float>::denorm_min()));

// ---- a randomized run -----------------------------------------------------------

namespace {

// Creates, deactivates, destroys (marked, delayed and outright), messages and
// loads scenes in a seeded random order, from the test and from inside the
// components' own hooks, and checks after every frame that what the runtime
// finds agrees with what the test's handles say is alive.
class Chaos;
// Null outside a run. The test world outlives the Chaos object, so hooks that fire while the world
// is torn down find null here and do nothing.
Chaos* g_chaos = nullptr;  // the hooks act through it while the run lasts

class Chaos {
public:
    explicit Chaos(test::TestWorld& w) : w_(w), rng_(20240611u) { g_chaos = this; }
    ~Chaos() { g_chaos = nullptr; }
    Chaos(const Chaos&) = delete;
    Chaos& operator=(const Chaos&) = delete;

    // A xorshift generator: the same seed and the same order of calls give the same run, so a
    // failure can be repeated. The state must not be 0, which would stay 0, and n must not be 0
    // because of the remainder. Adding or moving a roll changes everything after it.
    uint32_t roll(uint32_t n) {
        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 17;
        rng_ ^= rng_ << 5;
        return rng_ % n;
    }

    // May return null even when the list has entries, since an object destroyed after the last
    // check() leaves a dead Ref behind. It can also return an inactive or marked object. The plain
    // pointer stays usable if a nested create() makes the vector grow.
    SceneObject* anyLive() {
        if (objects_.empty()) return nullptr;
        return objects_[roll(static_cast<uint32_t>(objects_.size()))].get();
    }

    void create() {
        SceneObject* parent = roll(3) == 0 ? anyLive() : nullptr;
        // An object on its way out would take a new child with it, so the new object becomes a
        // root instead.
        if (parent && (parent->isDestroyed() || parent->markedForDestroy())) parent = nullptr;
        // The running number makes each name unique, which check() relies on when it looks an
        // object up by name and expects exactly that one.
        auto* o = SceneObject::create("O" + std::to_string(next_++), parent);
        objects_.emplace_back(o);
        int comps = 1 + static_cast<int>(roll(3));
        for (int i = 0; i < comps; ++i) {
            Hook* h = o->addComponent<Hook>();
            if (!h) break;
            switch (roll(4)) {
                case 0: h->onStart = nested; break;
                case 1: h->onDestroy = nested; break;
                case 2: h->onPoke = nested; break;
                default: break;
            }
            // The object may be inactive through its parent, so a routine is started only where
            // the component is active and enabled.
            if (roll(4) == 0 && h->isActiveAndEnabled()) h->startRoutine("Run");
            // Delays run from 0 to 0.19 seconds, so many calls come due several frames later, when
            // their object may already be gone.
            if (roll(4) == 0) h->invoke("Poke", 0.01f * static_cast<float>(roll(20)));
        }
        if (!o->isDestroyed() && !parent && roll(8) == 0) SceneObject::dontDestroyOnLoad(o);
    }

    // One random action; from a hook (nested) it does not load or create deep.
    static void nested(Hook&) {
        if (g_chaos) g_chaos->act(false);
    }

    // One random action. From inside a hook it also loads scenes, which then
    // wait for the end of the frame.
    void act(bool top) {
        // Hooks can act, and those actions can run further hooks, so the chain is cut at three
        // levels. Each way out lowers the depth again; a missed one would in time block all
        // actions.
        if (++depth_ > 3) {
            --depth_;
            return;
        }
        SceneObject* o = anyLive();
        uint32_t r = roll(100);
        // Shares out of 100: 30 create, 10 toggle, 8 mark, 8 destroy later, 7 destroy outright, 7
        // remove a component, 25 send messages. Creating comes before the null test so that an
        // empty world can fill up again.
        if (r < 30) {
            create();
        } else if (!o) {
        } else if (r < 40) {
            o->setActive(!o->activeSelf());
        } else if (r < 48) {
            SceneObject::destroy(o);
        } else if (r < 56) {
            SceneObject::destroy(o, 0.02f * static_cast<float>(roll(10)));
        } else if (r < 63) {
            w_.rt().destroyImmediate(o);
        } else if (r < 70) {
            if (auto* h = o->getComponent<Hook>()) SceneObject::destroy(h);
        } else if (r < 85) {
            o->sendMessage("Poke");
        } else if (r < 95) {
            o->broadcastMessage("Poke");
        } else if (!top && roll(20) == 0) {
            w_.rt().loadScene("Next");
        }
        --depth_;
    }

    void frame() {
        int n = static_cast<int>(roll(4));
        for (int i = 0; i < n; ++i) act(true);
        // One frame in 150 loads a scene, about 27 times in 4000 frames, half of them at once and
        // half at the end of the frame. This leaves room above the 10 loads the test asks for.
        if (roll(150) == 0) {
            std::string err;
            if (roll(2) == 0)
                w_.rt().loadScene("Next");
            else
                EXPECT_TRUE(w_.rt().loadSceneNow("Next", &err)) << err;
        }
        size_t before = w_.rt().objectCount();
        // One frame in five is longer than the default, so the number of physics steps per frame
        // varies.
        w_.step(1, roll(5) == 0 ? 0.02f : test::TestWorld::FrameTime);
        peak_ = std::max(peak_, before);
    }

    // What the runtime finds matches the handles the test keeps.
    void check() {
        // Dead handles go first; what remains is the test's own record of what is alive, and the
        // rest of the check compares the runtime with it.
        std::erase_if(objects_, [](const Ref<SceneObject>& r) { return !r; });
        if (SceneObject* fresh = w_.find("Fresh")) adopt(fresh);
        size_t live = 0;
        for (auto& r : objects_) {
            SceneObject* o = r.get();
            ++live;
            // Lookup by name must skip inactive and marked objects, although both still exist and
            // still count towards objectCount().
            SceneObject* want = o->activeInHierarchy() && !o->markedForDestroy() ? o : nullptr;
            // A failed ASSERT returns only from check(), so the caller wraps it in
            // ASSERT_NO_FATAL_FAILURE to stop the run at that frame.
            ASSERT_EQ(SceneObject::find(o->name()), want) << o->path();
            for (auto& c : o->components()) ASSERT_EQ(c->gameObject(), o);
        }
        ASSERT_EQ(w_.rt().objectCount(), live);
    }

    int loads() const { return lt::FreshScene::builds - builds0_; }
    size_t peak() const { return peak_; }
    int created() const { return next_; }

private:
    // Takes the object made by a scene load into the record. It is renamed at once, so the next
    // load's "Fresh" is the only one with that name and the uniqueness of names holds.
    void adopt(SceneObject* fresh) {
        for (auto& r : objects_)
            if (r.get() == fresh) return;
        fresh->setName("O" + std::to_string(next_++));
        objects_.emplace_back(fresh);
    }

    test::TestWorld& w_;
    uint32_t rng_;
    int next_ = 0;
    int depth_ = 0;
    int builds0_ = lt::FreshScene::builds;
    size_t peak_ = 0;
    std::vector<Ref<SceneObject>> objects_;
};

}  // namespace

TEST_F(Lifetimes, ARandomRunOfCreationsDestructionsMessagesAndLoadsStaysConsistent) {
    Chaos chaos(w);
    for (int f = 0; f < 4000; ++f) {
        chaos.frame();
        ASSERT_NO_FATAL_FAILURE(chaos.check()) << "frame " << f;
    }
    // The run did what it is for: many objects, several at once, several loads.
    EXPECT_GT(chaos.created(), 2000);
    EXPECT_GT(chaos.peak(), 20u);
    EXPECT_GE(chaos.loads(), 10);
    EXPECT_FALSE(w.log().hasErrors()) << w.errors().front();
}
