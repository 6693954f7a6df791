/*
 * Turns a builder call into a Core holding the property, target, cleaned duration and end value,
 * then hands it to the Tweens service and returns a weak handle. Transform builders share
 * transformCore(); the others fill their core themselves. Start values are not read here, so a
 * queued tween can pick up where the one before it ended.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_core.h"

namespace eng {

using tween_detail::Core;
using tween_detail::Prop;

// ---- builders ----------------------------------------------------------------------
namespace {
// Zero, negative, NaN and infinite durations all become 0.
float cleanDuration(float d) { return std::isfinite(d) && d > 0 ? d : 0.f; }

// The raw pointer is what gets driven, the scene object reference is what ties the tween's life to
// its target, and the id is what kill() matches.
std::shared_ptr<Core> transformCore(Transform& t, Prop p, float duration) {
    auto c = std::make_shared<Core>(p);
    c->duration = cleanDuration(duration);
    c->transform = &t;
    c->objects.emplace_back(t.gameObject());
    c->id = &t;
    return c;
}

// The same, heading for `to` (single-axis properties read only their axis).
std::shared_ptr<Core> transformCore(Transform& t, Prop p, float duration, const Vec3& to) {
    auto c = transformCore(t, p, duration);
    c->to = to;
    return c;
}
}  // namespace

// The handle is only weak, so the share passed to Tweens keeps the core alive after the builder
// returns.
Tween Tween::make(std::shared_ptr<Core> c) {
    Tween t;
    t.core_ = c;
    Tweens::get().add(std::move(c));
    return t;
}

// Returns an empty handle, so settings chained onto it do nothing.
Tween Tween::inert(const char* what) {
    Log::error(std::string("Tween::") + what + ": no target; nothing tweened");
    return Tween();
}

Tween Tween::move(Transform& t, const Vec3& to, float d) { return make(transformCore(t, Prop::Position, d, to)); }
Tween Tween::moveX(Transform& t, float to, float d) { return make(transformCore(t, Prop::PositionX, d, Vec3(to, 0, 0))); }
Tween Tween::moveY(Transform& t, float to, float d) { return make(transformCore(t, Prop::PositionY, d, Vec3(0, to, 0))); }
Tween Tween::moveZ(Transform& t, float to, float d) { return make(transformCore(t, Prop::PositionZ, d, Vec3(0, 0, to))); }
Tween Tween::localMove(Transform& t, const Vec3& to, float d) { return make(transformCore(t, Prop::LocalPosition, d, to)); }
Tween Tween::localMoveX(Transform& t, float to, float d) { return make(transformCore(t, Prop::LocalX, d, Vec3(to, 0, 0))); }
Tween Tween::localMoveY(Transform& t, float to, float d) { return make(transformCore(t, Prop::LocalY, d, Vec3(0, to, 0))); }
Tween Tween::localMoveZ(Transform& t, float to, float d) { return make(transformCore(t, Prop::LocalZ, d, Vec3(0, 0, to))); }
Tween Tween::scale(Transform& t, const Vec3& to, float d) { return make(transformCore(t, Prop::Scale, d, to)); }
Tween Tween::scale(Transform& t, float to, float d) { return scale(t, Vec3(to), d); }
// Whole turns are lost in the quaternion: 370 degrees about one axis ends as 10.
Tween Tween::rotate(Transform& t, const Vec3& e, float d) { return rotate(t, math::euler(e), d); }
Tween Tween::rotate(Transform& t, const Quat& to, float d) {
    auto c = transformCore(t, Prop::Rotation, d);
    // Only a unit quaternion is a pure rotation, so the caller's is normalised first.
    c->qto = glm::normalize(to);
    return make(c);
}
Tween Tween::localRotate(Transform& t, const Vec3& e, float d) { return localRotate(t, math::euler(e), d); }
Tween Tween::localRotate(Transform& t, const Quat& to, float d) {
    auto c = transformCore(t, Prop::LocalRotation, d);
    c->qto = glm::normalize(to);
    return make(c);
}

Tween Tween::fade(Fadable& f, float to, float d) {
    auto c = std::make_shared<Core>(Prop::Fade);
    c->duration = cleanDuration(d);
    c->fadable = &f;
    // A Fadable that is not a Component gets no lifetime reference here, so it must outlive the
    // tween or be covered by link().
    if (auto* comp = dynamic_cast<Component*>(&f)) c->components.emplace_back(comp);
    // The Fadable base may sit at another address than the whole object; canonical() makes a kill
    // by either pointer match.
    c->id = tween_detail::canonical(&f);
    c->to.x = to;
    return make(c);
}

Tween Tween::to(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
    // Calling an empty std::function throws, so both are checked before a core exists.
    if (!getter || !setter) {
        Log::error("Tween::to: a getter and a setter are needed; nothing tweened");
        return Tween();
    }
    auto c = std::make_shared<Core>(Prop::Float);
    c->duration = cleanDuration(d);
    c->getter = std::move(getter);
    c->setter = std::move(setter);
    c->to.x = to;
    return make(c);
}

// Duration stays 0 and the wait is all delay: a delay of 2 gives a span of 2 seconds.
Tween Tween::delayedCall(float delay, std::function<void()> fn) {
    auto c = std::make_shared<Core>(Prop::Callback);
    c->callback = std::move(fn);
    c->delay = std::isfinite(delay) ? std::max(0.f, delay) : 0.f;
    return make(c);
}

}  // namespace eng
