/*
 * Builds the small object tree the animation tests run on and records the events the animator
 * sends. The Animator and the EventLog sit on the same object, so event calls reach the log, where
 * note stamps them with the runtime's current frame. The animator has no controller until
 * useController parses one from JSON and binds it.
 */
#include "anim_fixture.h"

#include "engine/core/runtime.h"

namespace animtest {

void EventLog::describe(eng::ClassInfo<EventLog>& c) {
    // Clip events find these methods by the string, so it must equal the "function" value in a
    // test's JSON.
    c.operation("Check4Hit", &EventLog::Check4Hit)
        .operation("Ready", &EventLog::Ready)
        .operation("PlaySFX", &EventLog::PlaySFX)
        .operation("AddForce", &EventLog::AddForce)
        .operation("Combo", &EventLog::Combo);
}
REGISTER_COMPONENT(EventLog)

void EventLog::Check4Hit() {
    // Logged before play, so the hit is on record even though the state then changes.
    note("Check4Hit", {});
    if (!playOnHit.empty()) getComponent<eng::Animator>()->play(playOnHit);
}

void EventLog::note(const std::string& op, eng::Arg a) {
    calls.push_back({eng::Runtime::get().frameCount(), op, std::move(a)});
}

int EventLog::count(const std::string& op) const {
    int n = 0;
    for (auto& c : calls) n += c.op == op;
    return n;
}

void AnimFixture::SetUp() {
    root = eng::SceneObject::create("Unit");
    graphics = eng::SceneObject::create("Graphics", root);
    body = eng::SceneObject::create("Body", graphics);
    arm = eng::SceneObject::create("ArmR", body);
    // The pose tests count on this rest height of 1.4.
    arm->transform().setLocalPosition({0.5f, 1.4f, 0});
    anim = graphics->addComponent<eng::Animator>();
    log = graphics->addComponent<EventLog>();
}

void AnimFixture::useController(const std::string& json) {
    std::string err;
    auto c = eng::AnimatorController::fromJsonText(json, "Test", err);
    // A failed assertion returns from this helper alone; the calling test runs on with the
    // controller it had before.
    ASSERT_TRUE(c) << err;
    anim->setController(c);
}

}  // namespace animtest
