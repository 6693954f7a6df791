/*
 * Puts colliders, bodies and test components into a physics scene. The shape builders go through
 * object(), which names, places and layers a new scene object before its collider is added. body()
 * then gives a collider's own object a Rigidbody. ContactProbe and Walker are registered here as
 * components, so they can be added to those objects.
 */
#include "physics_helpers.h"

#include <algorithm>

namespace phys {

using namespace eng;

SceneObject* object(const std::string& name, const Vec3& pos, const char* layer) {
    SceneObject* o = SceneObject::create(name);
    o->transform().setPosition(pos);
    o->setLayer(Layers::nameToLayer(layer));
    return o;
}

BoxCollider* box(const std::string& name, const Vec3& pos, const Vec3& size, const char* layer, bool trigger) {
    auto* c = object(name, pos, layer)->addComponent<BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    return c;
}

SphereCollider* sphere(const std::string& name, const Vec3& pos, float radius, const char* layer, bool trigger) {
    auto* c = object(name, pos, layer)->addComponent<SphereCollider>();
    c->setRadius(radius);
    c->setIsTrigger(trigger);
    return c;
}

CapsuleCollider* capsule(const std::string& name, const Vec3& feet, float radius, float height, const char* layer) {
    auto* c = object(name, feet, layer)->addComponent<CapsuleCollider>();
    c->setRadius(radius);
    c->setHeight(height);
    // Half the height up puts the lower end at the object's origin: a height of 1.8 gives a centre
    // at 0.9.
    c->setCenter(Vec3(0, height * 0.5f, 0));
    return c;
}

Rigidbody* body(Collider* c, bool freezeRotation) {
    auto* rb = c->gameObject()->addComponent<Rigidbody>();
    rb->setFreezeRotation(freezeRotation);
    return rb;
}

BoxCollider* ground(const char* layer) { return box("Ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100), layer); }

std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject()->name());
    // Sorted, so a comparison does not depend on the order a query reports; duplicates stay.
    std::sort(out.begin(), out.end());
    return out;
}

void ContactProbe::describe(ClassInfo<ContactProbe>&) {}
REGISTER_COMPONENT(ContactProbe)

int ContactProbe::count(const std::string& entry) const {
    return static_cast<int>(std::count(seen.begin(), seen.end(), entry));
}

void ContactProbe::note(const std::string& what, Collider* other) {
    // Recorded before the handler runs, so a handler that calls count() already sees this entry.
    seen.push_back(what + ":" + (other ? other->gameObject()->name() : std::string("null")));
    if (onContact) onContact(what, other);
}

void Walker::describe(ClassInfo<Walker>& c) { c.field("velocity", &Walker::velocity); }
REGISTER_COMPONENT(Walker)

void Walker::FixedUpdate() {
    auto* rb = getComponent<Rigidbody>();
    if (!rb) return;
    Vec3 v = rb->velocity();
    // The vertical speed comes from the body, so falling carries on while x and z are overwritten.
    rb->setVelocity(Vec3(velocity.x, v.y, velocity.z));
}

}  // namespace phys
