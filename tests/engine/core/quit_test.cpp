// A quit request: the headless loop finishes the frame that asked and runs no
// other; the scene is then torn down with its lifecycle calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/backend/headless/headless_backend.h"
#include "probes.h"
#include "support/test_world.h"

using namespace eng;
using probe::journal;

namespace {

// Asks the runtime to quit from the hook named by `where`, in frame `atFrame`.
class QuitAsker : public Component {
    COMPONENT(QuitAsker)
public:
    std::string where;
    // An absolute value of the runtime's frameCount, not a count from the start of the loop.
    uint64_t atFrame = 0;
    void Update() override { ask("Update"); }
    void FixedUpdate() override { ask("FixedUpdate"); }
    void LateUpdate() override { ask("LateUpdate"); }
    void Later() { ask("delayed call"); }
    // Hook and frame must both match, so one component serves all the cases. FixedUpdate can ask
    // only in a frame that holds a physics step: at 60 frames a second frame 5 spans 0.067 to
    // 0.083 s, which contains the 0.02 s step at 0.08.
    void ask(const std::string& hook) {
        if (hook == where && Runtime::get().frameCount() == atFrame) Runtime::get().requestQuit();
    }
};
void QuitAsker::describe(ClassInfo<QuitAsker>& c) { c.operation("Later", &QuitAsker::Later); }
REGISTER_COMPONENT(QuitAsker)

class Quit : public ::testing::Test {
protected:
    // The journal outlives each test, so notes from an earlier one must go first.
    void SetUp() override { journal().clear(); }
    test::TestWorld w;
};

}  // namespace

TEST_F(Quit, TheLoopEndsAfterTheFrameThatAsked) {
    struct Case {
        const char* where;
        uint64_t atFrame;
    };
    const Case cases[] = {
        {"Update", 1},       {"Update", 7},        {"FixedUpdate", 5}, {"LateUpdate", 3},
        {"delayed call", 4}, {"Input phase", 2},   {"End of frame", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " in frame " + std::to_string(c.atFrame));
        // A request stays set once made, so every case needs a fresh runtime.
        test::TestWorld world;
        Runtime& rt = world.rt();
        auto* o = SceneObject::create("Asker");
        auto* asker = o->addComponent<QuitAsker>();
        auto* rec = o->addComponent<probe::Recorder>();
        asker->where = c.where;
        const uint64_t first = rt.frameCount() + 1;
        // Turns the case's frame, counted from 1, into an absolute one: with frameCount at 0, case
        // 7 gives 1 + 7 - 1 = 7.
        asker->atFrame = first + c.atFrame - 1;
        // The half frame keeps the due time away from a frame edge. For frame 4 it is 3.5 / 60 =
        // 0.058 s, after frame 3 ends at 0.05 and before frame 4 ends at 0.067, so rounding cannot
        // move the call.
        if (std::string(c.where) == "delayed call") asker->invoke("Later", (c.atFrame - 0.5f) / 60.f);
        // Phases outside the component hooks ask through handlers, which pass the same text that
        // `where` holds.
        if (std::string(c.where) == "Input phase")
            rt.addPhaseHandler(Phase::Input, [&] { asker->ask("Input phase"); });
        if (std::string(c.where) == "End of frame")
            rt.addPhaseHandler(Phase::EndOfFrame, [&] { asker->ask("End of frame"); });

        // The limit of 100 is far above the latest case, 7, so a shorter run can only come from
        // the request.
        const long ran = HeadlessBackend(rt).run(100);
        EXPECT_EQ(ran, static_cast<long>(c.atFrame));
        EXPECT_TRUE(rt.quitRequested());
        // The frame that asked ran to its end, and nothing ran after it.
        EXPECT_EQ(rec->updates, static_cast<int>(c.atFrame));
        EXPECT_EQ(rec->lateUpdates, static_cast<int>(c.atFrame));
        EXPECT_EQ(rt.frameCount(), asker->atFrame);
        // Asking again, or running the loop again, runs nothing more.
        rt.requestQuit();
        // This is a new backend object, so the request must be remembered by the runtime and not
        // by the loop.
        EXPECT_EQ(HeadlessBackend(rt).run(100), 0);
        EXPECT_EQ(rec->updates, static_cast<int>(c.atFrame));
    }
}

TEST_F(Quit, WithoutARequestTheLoopRunsEveryFrame) {
    auto* rec = SceneObject::create("A")->addComponent<probe::Recorder>();
    EXPECT_EQ(HeadlessBackend(w.rt()).run(25), 25);
    EXPECT_EQ(rec->updates, 25);
    EXPECT_FALSE(w.rt().quitRequested());
}

TEST_F(Quit, TheSceneIsTornDownWithItsLifecycleCallsAfterQuitting) {
    std::vector<std::string> seen;
    {
        // Lives in its own block so that its destructor has run before the journal is read.
        Runtime rt;
        auto* a = SceneObject::create("Level");
        a->addComponent<probe::Recorder>()->label = "level";
        auto* s = SceneObject::create("Survivor");
        s->addComponent<probe::Recorder>()->label = "survivor";
        // Teardown must also reach an object that is kept across scene loads.
        rt.dontDestroyOnLoad(s);
        rt.addPhaseHandler(Phase::Input, [&rt] {
            if (rt.frameCount() == 3) rt.requestQuit();
        });
        EXPECT_EQ(HeadlessBackend(rt).run(60), 3);
        // Drops the notes of the three frames while the runtime still lives, so whatever is found
        // below was written by the teardown at the closing brace.
        journal().clear();
    }
    for (const char* who : {"level", "survivor"}) {
        SCOPED_TRACE(who);
        const auto& j = journal();
        EXPECT_NE(std::find(j.begin(), j.end(), std::string(who) + ".OnDisable"), j.end());
        EXPECT_NE(std::find(j.begin(), j.end(), std::string(who) + ".OnDestroy"), j.end());
    }
}
