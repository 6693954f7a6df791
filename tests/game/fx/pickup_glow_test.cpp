/*
 * Checks the bob and glow of a pickup, first as pure functions of time and then on a small item in
 * a stepped world. In the scene the effect should move and light only what hangs under the child
 * named "Model", stay within its range on each frame, and put position and emission back when the
 * item is disabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "game/fx/pickup_glow.h"
#include "support/test_world.h"

using game::PickupGlow;

namespace {

constexpr float Pi = 3.14159265f;

struct WaveCase {
    // The rows fit a wave w = (1 - cos(speed * t)) / 2, with lift = height * w and pulse = low +
    // (1 - low) * w. At t = Pi / 4 and speed 2, w is 0.5, giving 0.05 and 0.3 + 0.7 * 0.5 = 0.65.
    const char* what;
    float t;
    float lift;   // with height 0.1, speed 2
    float pulse;  // with speed 2, low 0.3
};

class PickupGlowWave : public ::testing::TestWithParam<WaveCase> {};

TEST_P(PickupGlowWave, BobsAboveItsRestAndPulsesBetweenItsLowAndFull) {
    const WaveCase& c = GetParam();
    // Mind the argument order: speed comes last for lift but second for pulse.
    EXPECT_NEAR(PickupGlow::lift(c.t, 0.1f, 2), c.lift, 1e-5f) << c.what;
    EXPECT_NEAR(PickupGlow::pulse(c.t, 2, 0.3f), c.pulse, 1e-5f) << c.what;
}

// The sine or cosine of infinity is NaN, which would spread into the model's position, so such a
// time has to give the resting values.
const float Inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Cases, PickupGlowWave,
                         ::testing::Values(WaveCase{"starts resting and dim", 0, 0, 0.3f},
                                           WaveCase{"half way", Pi / 4, 0.05f, 0.65f},
                                           WaveCase{"at the top and brightest", Pi / 2, 0.1f, 1},
                                           WaveCase{"back down after a whole wave", Pi, 0, 0.3f},
                                           WaveCase{"a broken time rests", Inf, 0, 0.3f}));

class PickupGlowScene : public ::testing::Test {
protected:
    test::TestWorld w;
};

TEST_F(PickupGlowScene, TheModelMovesAndGlowsWithinItsRangeAndIsPutBackWhenOff) {
    eng::SceneObject* item = eng::SceneObject::create("PipePickup");
    eng::SceneObject* model = eng::SceneObject::create("Model", item);
    model->transform().setLocalPosition({0, 0.1f, -0.4f});
    auto* tube = eng::SceneObject::create("Tube", model)->addComponent<eng::MeshRenderer>();
    tube->material.emission = eng::Color(0.05f, 0, 0, 1);
    // A sibling of the model, under the same item, to catch a glow applied to the whole item.
    auto* marker = eng::SceneObject::create("Marker", item)->addComponent<eng::MeshRenderer>();
    auto* glow = item->addComponent<PickupGlow>();
    glow->bobHeight = 0.1f;
    float highest = 0, brightest = 0;
    for (int i = 0; i < 120; ++i) {
        w.step();
        const float y = model->transform().localPosition().y;
        ASSERT_GE(y, 0.1f - 1e-5f);
        ASSERT_LE(y, 0.2f + 1e-5f);
        highest = std::max(highest, y);
        ASSERT_GE(tube->material.emission.r, 0.05f);
        // Green starts at 0 on the tube, so whatever is measured here comes from the glow.
        brightest = std::max(brightest, tube->material.emission.g);
    }
    EXPECT_GT(highest, 0.18f) << "it bobs by about its height";
    EXPECT_GT(brightest, glow->glowColor.g * 0.9f) << "it reaches its full glow";
    EXPECT_FLOAT_EQ(marker->material.emission.g, 0) << "only the model glows";
    // Checked without another step: the disabling itself must restore the rest pose and the tube's
    // own colour.
    item->setActive(false);
    EXPECT_FLOAT_EQ(model->transform().localPosition().y, 0.1f);
    EXPECT_FLOAT_EQ(tube->material.emission.r, 0.05f);
    EXPECT_FLOAT_EQ(tube->material.emission.g, 0);
}

TEST_F(PickupGlowScene, AnItemWithoutItsModelSaysSoAndStaysPut) {
    eng::SceneObject* item = eng::SceneObject::create("Odd");
    item->addComponent<PickupGlow>();
    w.step(3);
    // One error after three steps: the missing child is reported once, not on each frame. The
    // assertion also guards the index below.
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("no child \"Model\""), std::string::npos) << w.errors()[0];
}

}  // namespace
