/*
 * Keeps the size, centre and surface settings of box, sphere and capsule colliders and builds
 * Bullet shapes from them. Loaded data passes through range-checking readers that write the fields
 * directly, while the number setters keep the old value when given a bad one and otherwise tell
 * the world through shapeChanged(). Enabling hands the collider to the current PhysicsWorld;
 * disabling or destroying takes it out while world_ is set. createShape() works from a scale
 * passed in and raises tiny sizes to MinSize, whereas bounds() reads the transform and needs no
 * Bullet shape.
 */
#include "engine/physics/collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/rigidbody.h"

namespace eng {

namespace {
// Lower limit for the half sizes and radii given to Bullet, and the shortest straight part for
// which a capsule is still built as one.
constexpr float MinSize = 1e-4f;
// The largest size or offset data may give: far beyond any level, far below
// what makes the physics world lose its precision.
constexpr float MaxExtent = 1e4f;

// Readers for sizes in data: a negative or non-finite size fails the load.
template <class T>
std::function<bool(T&, const Json&, LoadContext&, std::string&)> sizeReader(float T::*m) {
    return [m](T& o, const Json& j, LoadContext& ctx, std::string& err) {
        float v = 0;
        if (!readValue(v, j, ctx, err)) return false;
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(v >= 0 && v <= MaxExtent)) return err = limitError(0, MaxExtent, j), false;
        o.*m = v;
        return true;
    };
}

std::string describeOwner(const Component& c) {
    return c.classInfo().name() + " on \"" + (c.gameObject() ? c.gameObject()->path() : std::string("?")) + "\"";
}

// Zero passes, and unlike the data readers this sets no upper limit.
bool validSize(const Component& c, float v, const char* what) {
    if (!checkFinite(v, [&] { return describeOwner(c); }, what, "kept the old value")) return false;
    if (v >= 0) return true;
    Log::error(describeOwner(c) + ": " + what + " " + std::to_string(v) + " is not a size; kept the old value");
    return false;
}

// A mirrored (negative) scale must still give positive sizes.
Vec3 absScale(const Vec3& s) { return glm::abs(s); }

// World bounds of a box of half size h under matrix m.
Bounds boxBounds(const Mat4& m, const Vec3& localCenter, const Vec3& h) {
    Vec3 c = Vec3(m * Vec4(localCenter, 1.f));
    Vec3 e;
    // Summing the absolute share of each box axis gives the tight world box: h = (1, 2, 3) turned
    // 90° about y gives extents (3, 2, 1).
    for (int i = 0; i < 3; ++i)
        e[i] = std::abs(m[0][i]) * h.x + std::abs(m[1][i]) * h.y + std::abs(m[2][i]) * h.z;
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}
}  // namespace

// ---- Collider -------------------------------------------------------------------
void Collider::describe(ClassInfo<Collider>& c) {
    // Friction and bounciness share the size reader, so values above 1 load as well, up to
    // MaxExtent.
    c.field("isTrigger", &Collider::isTrigger_)
        .field("center", &Collider::center_, -MaxExtent, MaxExtent)
        .field("friction", sizeReader<Collider>(&Collider::friction_))
        .field("bounciness", sizeReader<Collider>(&Collider::bounciness_));
}

Collider::Collider() = default;

Collider::~Collider() {
    // The world was given a raw pricing-free pointer to this object, so it has to be taken out
    // before the memory goes.
    if (world_) world_->removeCollider(this);
}

void Collider::OnEnable() { PhysicsWorld::current().addCollider(this); }

void Collider::OnDisable() {
    if (world_) world_->removeCollider(this);
}

void Collider::OnDestroy() {
    if (world_) world_->removeCollider(this);
}

void Collider::shapeChanged() {
    // Without a world the new value is just stored; createShape() reads the fields when it is
    // called.
    if (world_) world_->colliderChanged(this);
}

void Collider::setIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
    if (!bt::finite(c)) {
        Log::error(describeOwner(*this) + ": centre is not finite; kept the old value");
        return;
    }
    center_ = c;
    shapeChanged();
}

void Collider::setFriction(float f) {
    if (!validSize(*this, f, "friction")) return;
    friction_ = f;
    shapeChanged();
}

void Collider::setBounciness(float b) {
    if (!validSize(*this, b, "bounciness")) return;
    bounciness_ = b;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_) {
        // attached_ is read only after the flush, so this getter can set off work in the world;
        // outside a world the hierarchy is searched instead.
        world_->flush();
        return attached_;
    }
    return gameObject() ? gameObject()->getComponentInParent<Rigidbody>() : nullptr;
}

Vec3 Collider::worldCenter() const { return transform().transformPoint(center_); }

// Zero or a tiny positive size becomes MinSize silently (0.00005 gives 0.0001); a negative or
// non-finite one gives the same result but is also logged.
float Collider::checkedSize(float v, const char* what) const {
    if (std::isfinite(v) && v >= MinSize) return v;
    if (!std::isfinite(v) || v < 0) Log::error(describeOwner(*this) + ": " + what + " is not a size; using a tiny one");
    return MinSize;
}

// ---- BoxCollider ------------------------------------------------------------------
void BoxCollider::describe(ClassInfo<BoxCollider>& c) {
    c.inherit<Collider>().field("size", [](BoxCollider& o, const Json& j, LoadContext& ctx, std::string& err) {
        Vec3 v;
        if (!readValue(v, j, ctx, err)) return false;
        if (!withinLimits(v, 0, MaxExtent)) return err = limitError(0, MaxExtent, j), false;
        o.size_ = v;
        return true;
    });
}
REGISTER_COMPONENT(BoxCollider)

void BoxCollider::setSize(const Vec3& s) {
    if (!checkFinite(s, [&] { return describeOwner(*this); }, "size", "kept the old value")) return;
    if (s.x < 0 || s.y < 0 || s.z < 0) {
        Log::error(describeOwner(*this) + ": size is not a size; kept the old value");
        return;
    }
    size_ = s;
    shapeChanged();
}

Bounds BoxCollider::bounds() const {
    // MinSize is not applied here, so a box with a zero side has flat bounds although its Bullet
    // shape keeps a little thickness.
    return boxBounds(transform().localToWorldMatrix(), center_, glm::max(size_, Vec3(0)) * 0.5f);
}

// Bullet takes half sizes: size 2 under scale -3 gives 3. The shape is newly allocated and no
// pointer to it is kept here, so the caller has to delete it.
btCollisionShape* BoxCollider::createShape(const Vec3& scale) const {
    Vec3 h = size_ * absScale(scale) * 0.5f;
    h = Vec3(checkedSize(h.x, "size x"), checkedSize(h.y, "size y"), checkedSize(h.z, "size z"));
    auto* box = new btBoxShape(bt::vec(h));
    // Bullet rounds a box's edges by its margin (kept inside the size). The
    // default margin keeps resting contacts steady (smaller ones let bodies
    // creep on large boxes); thin boxes get a thinner one.
    float smallest = std::min({h.x, h.y, h.z});
    // The 0.04 cap takes over once the smallest half size reaches 0.16; a half size of 0.1 gives a
    // margin of 0.025.
    box->setMargin(std::min(0.04f, smallest * 0.25f));
    return box;
}

// ---- SphereCollider ---------------------------------------------------------------
void SphereCollider::describe(ClassInfo<SphereCollider>& c) {
    c.inherit<Collider>().field("radius", sizeReader<SphereCollider>(&SphereCollider::radius_));
}
REGISTER_COMPONENT(SphereCollider)

void SphereCollider::setRadius(float r) {
    if (!validSize(*this, r, "radius")) return;
    radius_ = r;
    shapeChanged();
}

float SphereCollider::worldRadius() const {
    Vec3 s = absScale(transform().lossyScale());
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (1, 2, 3)
    // gives 1.5.
    return radius_ * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::bounds() const {
    Bounds b;
    b.center = worldCenter();
    b.extents = Vec3(worldRadius());
    return b;
}

btCollisionShape* SphereCollider::createShape(const Vec3& scale) const {
    Vec3 s = absScale(scale);
    return new btSphereShape(checkedSize(radius_ * std::max({s.x, s.y, s.z}), "radius"));
}

// ---- CapsuleCollider --------------------------------------------------------------
void CapsuleCollider::describe(ClassInfo<CapsuleCollider>& c) {
    c.inherit<Collider>()
        .field("radius", sizeReader<CapsuleCollider>(&CapsuleCollider::radius_))
        .field("height", sizeReader<CapsuleCollider>(&CapsuleCollider::height_));
}
REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::setRadius(float r) {
    if (!validSize(*this, r, "radius")) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!validSize(*this, h, "height")) return;
    height_ = h;
    shapeChanged();
}

float CapsuleCollider::worldRadius() const {
    Vec3 s = absScale(transform().lossyScale());
    // The capsule runs along its local y axis, so only x and z affect its thickness.
    return radius_ * std::max(s.x, s.z);
}

float CapsuleCollider::worldHeight() const {
    float h = height_ * std::abs(transform().lossyScale().y);
    // The height includes both round ends and so cannot be less than the diameter; this also keeps
    // the straight part in bounds() from turning negative.
    return std::max(h, 2.f * worldRadius());
}

Bounds CapsuleCollider::bounds() const {
    float r = worldRadius();
    float half = worldHeight() * 0.5f - r;  // half the length of the straight part
    Vec3 c = worldCenter();
    // Only the rotation is applied, because the lengths already contain the scale. The bounds then
    // enclose the centres of both round ends, grown by the radius.
    Vec3 axis = transform().rotation() * Vec3(0, 1, 0) * half;
    Vec3 a = c - axis, b = c + axis;
    return Bounds::fromMinMax(glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r));
}

btCollisionShape* CapsuleCollider::createShape(const Vec3& scale) const {
    Vec3 s = absScale(scale);
    float r = checkedSize(radius_ * std::max(s.x, s.z), "radius");
    // btCapsuleShape wants the length between the centres of the round ends, not the full height:
    // height 2 with radius 0.5 leaves 1.
    float straight = height_ * s.y - 2.f * r;
    // Height 0.8 with radius 0.5 would leave -0.2, so a plain sphere is built, in agreement with
    // the limit in worldHeight().
    if (straight <= MinSize) return new btSphereShape(r);
    return new btCapsuleShape(r, straight);
}

}  // namespace eng
