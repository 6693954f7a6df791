#pragma once
// Builders for physics scenes made in code, and a component that records the
// contact callbacks it receives.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "support/test_world.h"

namespace phys {

constexpr float Step = eng::Time::fixedDeltaTime;  // one frame = one physics step

// A test world stepped one physics step per frame.
struct World : test::TestWorld {
    void steps(int n) { step(n, Step); }
    void seconds(float s) { steps(static_cast<int>(s / Step + 0.5f)); }
    eng::PhysicsWorld& physics() { return eng::PhysicsWorld::current(); }
};

eng::SceneObject* object(const std::string& name, const eng::Vec3& pos, const char* layer = "Default");
eng::BoxCollider* box(const std::string& name, const eng::Vec3& pos, const eng::Vec3& size,
                      const char* layer = "Default", bool trigger = false);
eng::SphereCollider* sphere(const std::string& name, const eng::Vec3& pos, float radius,
                            const char* layer = "Default", bool trigger = false);
// A standing character: capsule from the feet (the object's origin) up.
eng::CapsuleCollider* capsule(const std::string& name, const eng::Vec3& feet, float radius, float height,
                              const char* layer = "Default");
eng::Rigidbody* body(eng::Collider* c, bool freezeRotation = true);
// A large ground box whose top is at y = 0.
eng::BoxCollider* ground(const char* layer = "Environment");

std::vector<std::string> names(const std::vector<eng::Collider*>& cs);

// Records "Enter:<other object>", "Exit:<other>", "Collision:<other>" and
// can run a handler on each callback.
class ContactProbe : public eng::Component {
    COMPONENT(ContactProbe)
public:
    std::vector<std::string> seen;
    std::vector<eng::Collision> collisions;
    std::function<void(const std::string& what, eng::Collider* other)> onContact;

    void OnTriggerEnter(eng::Collider* other) override { note("Enter", other); }
    void OnTriggerExit(eng::Collider* other) override { note("Exit", other); }
    void OnCollisionEnter(const eng::Collision& c) override {
        collisions.push_back(c);
        note("Collision", c.collider);
    }
    int count(const std::string& entry) const;

private:
    void note(const std::string& what, eng::Collider* other);
};

// Sets the horizontal velocity of its body every physics step, keeping the
// vertical speed (the way the game's movement code drives characters).
class Walker : public eng::Component {
    COMPONENT(Walker)
public:
    eng::Vec3 velocity{0, 0, 0};
    void FixedUpdate() override;
};

}  // namespace phys
