/*
 * Checks when a model is mirrored: first the bare rule, through a table of forward directions and
 * current states, then the component in a stepped world. The scene test turns the unit's root,
 * steps once so the mirror can react, and compares the graphics child's scale and forward with
 * their values before the turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "game/fx/facing_mirror.h"
#include "support/test_world.h"

using game::FacingMirror;

namespace {

struct MirrorCase {
    const char* what;
    float forwardX;
    // The state before the call. It decides the answer inside the 0.05 band: 0.04 leaves a
    // mirrored model mirrored, while 0.06 mirrors a plain one.
    bool now;
    bool want;
};

class FacingMirrorRule : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(FacingMirrorRule, FlipsOutsideTheDeadBandOnly) {
    const MirrorCase& c = GetParam();
    EXPECT_EQ(FacingMirror::wantMirror(c.forwardX, c.now, 0.05f), c.want) << c.what;
}

// NaN compares false with everything, so a rule that only asked whether the forward is past the
// band would answer "not mirrored". Its case starts mirrored to show that the state is kept
// instead.
const float NaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, FacingMirrorRule,
    ::testing::Values(MirrorCase{"facing screen left mirrors", 1.f, false, true},
                      MirrorCase{"facing screen right does not", -1.f, true, false},
                      MirrorCase{"inside the band a mirrored model stays mirrored", 0.04f, true, true},
                      MirrorCase{"inside the band a plain model stays plain", -0.04f, false, false},
                      MirrorCase{"just past the band flips", 0.06f, false, true},
                      MirrorCase{"front-on keeps the state", 0.f, true, true},
                      MirrorCase{"a broken forward keeps the state", NaN, true, true}));

// A unit root with a graphics child turned like the rigs (model forward
// along the child's +Z, turned a quarter toward screen right).
class FacingMirrorScene : public ::testing::Test {
protected:
    test::TestWorld w;
    eng::SceneObject* root = nullptr;
    eng::SceneObject* gfx = nullptr;
    FacingMirror* mirror = nullptr;
    void SetUp() override {
        root = eng::SceneObject::create("Unit");
        gfx = eng::SceneObject::create("Graphics", root);
        gfx->transform().setLocalEulerAngles(eng::Vec3(0, -90, 0));
        gfx->transform().setLocalScale(eng::Vec3(1.5f, 1.5f, 1.5f));
        mirror = gfx->addComponent<FacingMirror>();
        w.step();
    }
    // Column 2 is the child's local Z axis in world space, with the 1.5 scale still in it.
    // Flipping the X scale does not touch this column, so it shows the facing independently of the
    // mirroring.
    eng::Vec3 modelForward() const { return eng::Vec3(gfx->transform().localToWorldMatrix()[2]); }
};

TEST_F(FacingMirrorScene, TurningAroundMirrorsTheModelAndKeepsItsSizeAndForward) {
    const float startX = modelForward().x;
    const bool startMirrored = mirror->mirrored();
    // The expected state comes from the measured side, so the test does not depend on which way a
    // turn of -90 degrees goes.
    EXPECT_EQ(startMirrored, startX > 0) << "the model's state follows the side it looks to";
    EXPECT_FLOAT_EQ(std::abs(gfx->transform().localScale().x), 1.5f);

    root->transform().setEulerAngles(eng::Vec3(0, 180, 0));
    w.step();
    EXPECT_NE(mirror->mirrored(), startMirrored);
    EXPECT_FLOAT_EQ(gfx->transform().localScale().x, mirror->mirrored() ? -1.5f : 1.5f);
    EXPECT_FLOAT_EQ(gfx->transform().localScale().y, 1.5f);
    // The mirror leaves the way the model looks alone.
    EXPECT_NEAR(modelForward().x, -startX, 1e-4f);
    // A mirrored model's matrix has a negative determinant: the renderer turns its winding round.
    EXPECT_EQ(glm::determinant(glm::mat3(gfx->transform().localToWorldMatrix())) < 0, mirror->mirrored());

    // The turn back covers the opposite flip, and shows that two flips leave the size at 1.5.
    root->transform().setEulerAngles(eng::Vec3(0, 0, 0));
    w.step();
    EXPECT_EQ(mirror->mirrored(), startMirrored);
    EXPECT_FLOAT_EQ(gfx->transform().localScale().x, startMirrored ? -1.5f : 1.5f);
}

}  // namespace
