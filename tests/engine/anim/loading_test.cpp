// Controllers and clips loaded by name from the data folder, as fields of a scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "anim_fixture.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "support/temp_data_folder.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Both tests write a "Fighter" controller with different contents into a temporary data folder and
// load the same scene against it. What a load gives therefore depends on the files each test
// writes first.
class AnimLoading : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "anim" / "clips" / "Fighter");
        folder.use();
    }
    // Loaded controllers and clips are shared by name in caches that outlive the test's world.
    // Both tests use the name "Fighter", so a controller left here could answer the other test's
    // load in place of its own file.
    void TearDown() override {
        AnimatorController::clearCache();
        AnimationClip::clearCache();
    }
    void write(const std::string& rel, const std::string& text) { folder.write(rel, text); }

    test::TestWorld w;
    test::TempDataFolder folder{"anim", false};
    // Initialised from folder, so it must stay declared after it: members are built in declaration
    // order.
    fs::path dir = folder.path();
};

const char* kScene = R"({"objects": [{"name": "Unit", "children": [{"name": "Graphics",
    "components": [{"type": "Animator", "controller": "Fighter", "applyRootMotion": true,
                    "updateMode": "UnscaledTime", "speed": 2},
                   {"type": "EventLog"}],
    "children": [{"name": "ArmR"}]}]}]})";

}  // namespace

TEST_F(AnimLoading, AControllerFieldLoadsByNameWithItsClips) {
    write("anim/clips/Fighter/Punch.json", R"({"length": 1, "root": [[0, [0, 0, 0]], [1, [0, 0, 1]]],
        "tracks": {"ArmR": {"rotation": [[0, [0, 0, 0]], [1, [90, 0, 0]]]}},
        "events": [{"time": 0.5, "function": "Check4Hit"}]})");
    write("anim/Fighter.json", R"({"states": [{"name": "Punch", "clip": "Fighter/Punch"}]})");
    ASSERT_TRUE(w.loadSceneJson(kScene));
    auto* g = w.find("/Unit/Graphics");
    ASSERT_NE(g, nullptr);
    auto* a = g->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->controller, nullptr);
    EXPECT_TRUE(a->applyRootMotion);
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);

    w.rt().setTimeScale(0);  // unscaled: plays anyway, at speed 2
    // Two steps of 0.125 s at speed 2 make 0.5 s of a clip one second long. That is half way: root
    // z is 0.5, ArmR is turned 45 of its 90 degrees, and the event at 0.5 has fired once.
    w.step(2, 0.125f);
    EXPECT_EQ(g->getComponent<animtest::EventLog>()->count("Check4Hit"), 1);
    EXPECT_NEAR(g->transform().localPosition().z, 0.5f, 1e-5f);
    EXPECT_NEAR(math::eulerAngles(w.find("/Unit/Graphics/ArmR")->transform().localRotation()).x, 45.f, 0.05f);

    // The same name gives the same shared asset.
    std::string err;
    EXPECT_EQ(AnimatorController::loadResource("Fighter", err), a->controller);
}

TEST_F(AnimLoading, ABrokenControllerFailsTheSceneLoadWithTheFileAndTheFault) {
    write("anim/Fighter.json", R"({"states": [{"name": "Punch", "clip": "Fighter/Missing"}]})");
    std::string err = w.loadSceneError(kScene);
    EXPECT_NE(err.find("anim/Fighter.json"), std::string::npos) << err;
    EXPECT_NE(err.find("Fighter/Missing"), std::string::npos) << err;
    // The controller is bad but the object itself is well formed, so this shows that a failed load
    // leaves no part of the scene behind.
    EXPECT_EQ(w.find("Unit"), nullptr);

    // Cut off inside the array, so the parser itself fails before any state is looked at.
    write("anim/Fighter.json", "{\"states\": [");
    err = w.loadSceneError(kScene);
    EXPECT_NE(err.find("malformed JSON: parse error at line 1"), std::string::npos) << err;
}
