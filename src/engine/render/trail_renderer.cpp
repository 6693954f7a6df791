#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/phase_order.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"

namespace eng {

void TrailRenderer::describe(ClassInfo<TrailRenderer>& c) {
    c.inherit<Renderer>()
        .field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("color", &TrailRenderer::color)
        .field("minSpeed", &TrailRenderer::minSpeed)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("additive", &TrailRenderer::additive)
        .field("maxPoints", &TrailRenderer::maxPoints);
}
REGISTER_COMPONENT(TrailRenderer)

float TrailRenderer::lifeLeft(const TrailPoint& p, float now) const {
    if (!(time > 0)) return 0;
    return std::clamp(1.f - (now - p.born) / time, 0.f, 1.f);
}

void TrailRenderer::clear() {
    points_.clear();
    hasLast_ = false;
    emitting_ = false;
}

void TrailRenderer::advance(const Vec3& at, const Vec3& carrierAt, float now, float dt) {
    if (!isFinite(at) || !isFinite(carrierAt) || !std::isfinite(now)) {
        if (!reportedBad_)
            reportNotFinite(componentOwnerName("TrailRenderer", *this), "its position", finiteCheckValueText(at),
                            "the trail is cleared");
        reportedBad_ = true;
        clear();
        return;
    }
    // The dead fall off the old end.
    while (!points_.empty() && lifeLeft(points_.front(), now) <= 0) points_.erase(points_.begin());
    const Vec3 offset = at - carrierAt;
    const Vec3 moved = offset - lastOffset_;
    emitting_ = false;
    if (hasLast_ && dt > 0) emitting_ = glm::length(moved) / dt >= std::max(0.f, minSpeed);
    lastOffset_ = offset;
    hasLast_ = true;
    if (!emitting_) return;
    const size_t cap = static_cast<size_t>(std::clamp(maxPoints, 2, 256));
    // The newest point rides with the object until it is far enough from the
    // one before to be left behind.
    if (points_.size() >= 2 &&
        glm::length(points_.back().position - points_[points_.size() - 2].position) < minVertexDistance) {
        points_.back() = {at, now};
    } else {
        if (points_.empty()) points_.push_back({at - moved, now});  // where it came from
        points_.push_back({at, now});
    }
    while (points_.size() > cap) points_.erase(points_.begin());
}

Transform* TrailRenderer::carrier() {
    // Looked for again only when the object has been moved under another root
    // (a weapon picked up or dropped) or the carrier has gone.
    SceneObject* root = transform().root()->gameObject();
    if (carrierKnown_ && carrierFoundUnder_.get() == root) {
        SceneObject* c = carrier_.get();
        return c ? &c->transform() : nullptr;
    }
    carrier_.reset();
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->gameObject()->getComponent<Rigidbody>()) {
            carrier_ = p->gameObject();
            break;
        }
    carrierFoundUnder_ = root;
    carrierKnown_ = true;
    SceneObject* c = carrier_.get();
    return c ? &c->transform() : nullptr;
}

void TrailRenderer::step() {
    const Transform* c = carrier();
    advance(transform().position(), c ? c->position() : Vec3(0), Time::time(), Time::deltaTime());
}

namespace {
// Steps every enabled trail once a frame, before anything is drawn. While no
// backend draws the world it only drops once what the last drawn frame left,
// so a headless run costs one check a frame however many trails there are.
class TrailPass : public Service {
public:
    explicit TrailPass(Runtime& rt) : rt_(rt) {
        handler_ = rt_.addPhaseHandler(Phase::Render, [this] { run(); }, phase_order::Trails);
    }
    ~TrailPass() override { rt_.removePhaseHandler(handler_); }
    TrailPass(const TrailPass&) = delete;
    TrailPass& operator=(const TrailPass&) = delete;

private:
    void run() {
        RenderWorld& world = RenderWorld::get();
        if (!world.drawn) {
            if (stepped_)
                for (TrailRenderer* t : world.trails()) t->clear();
            stepped_ = false;
            return;
        }
        stepped_ = true;
        // A step adds or removes no trail, so the list holds still under the loop.
        for (TrailRenderer* t : world.trails()) t->step();
    }

    Runtime& rt_;
    int handler_ = -1;
    bool stepped_ = false;  // a drawn frame laid points that a frame without drawing must drop
};
}  // namespace

void TrailRenderer::OnEnable() {
    Runtime::get().service<TrailPass>();
    clear();
    carrierKnown_ = false;
    // Room for every point up front, so a fight lays its trails without allocating.
    points_.reserve(static_cast<size_t>(std::clamp(maxPoints, 2, 256)) + 1);
    RenderWorld::get().add(this);
}
void TrailRenderer::OnDisable() {
    clear();
    if (world_) world_->remove(this);
}
void TrailRenderer::OnDestroy() {
    if (world_) world_->remove(this);
}

}  // namespace eng
