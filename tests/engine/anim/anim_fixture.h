#pragma once
// A graphics object with two bones, an animator and a component that writes
// down every animation event it receives, with the frame it came in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "support/test_world.h"

namespace animtest {

struct Call {
    uint64_t frame;
    std::string op;
    eng::Arg arg;
};

class EventLog : public eng::Component {
    COMPONENT(EventLog)
public:
    std::vector<Call> calls;
    // Set by a test: Check4Hit plays this state.
    std::string playOnHit;

    void Check4Hit();
    void Ready() { note("Ready", {}); }
    void PlaySFX(std::string s) { note("PlaySFX", s); }
    void AddForce(float f) { note("AddForce", f); }
    void Combo(int i) { note("Combo", i); }
    int count(const std::string& op) const;

private:
    void note(const std::string& op, eng::Arg a);
};

class AnimFixture : public ::testing::Test {
protected:
    test::TestWorld w;
    eng::SceneObject* root = nullptr;
    eng::SceneObject* graphics = nullptr;
    eng::SceneObject* body = nullptr;
    eng::SceneObject* arm = nullptr;
    eng::Animator* anim = nullptr;
    EventLog* log = nullptr;

    void SetUp() override;
    // Builds the controller from JSON text (fails the test when it does not load).
    void useController(const std::string& json);
    void frames(int n, float dt) { w.step(n, dt); }
    std::string state() { return anim->getCurrentAnimatorStateInfo().name(); }
};

}  // namespace animtest
