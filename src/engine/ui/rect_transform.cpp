/*
 * Computes rectangles from anchors, pivot and size delta, and keeps each Transform's local x and y
 * in step with them. Sizes flow down from the parent: rect() works lazily and caches its result
 * against a global stamp, so one bump makes every rectangle recompute on next use. Setters that
 * affect size go through change(), which syncs, stores, bumps the stamp, syncs again and queues a
 * layout rebuild. Queries in world space call syncChain() first, because they read Transforms.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <string>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout.h"

namespace eng {

namespace {
// Both counters start at 1 while the stamps stored in a new RectTransform start at 0, so its empty
// caches never pass as current.
uint64_t g_layoutStamp = 1;
// Bumped when rectangles appear or go away, so cached parent look-ups are redone.
uint64_t g_structureVersion = 1;
}  // namespace

void RectTransform::describe(ClassInfo<RectTransform>& c) {
    c.field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("pivot", &RectTransform::pivot_)
        .field("sizeDelta", &RectTransform::sizeDelta_)
        .field("anchoredPosition", [](RectTransform& rt, const Json& j, LoadContext& ctx, std::string& err) {
            if (!readValue(rt.anchoredPosition_, j, ctx, err)) return false;
            // Without this flag the first syncPosition() would replace the loaded value with
            // wherever the Transform stands.
            rt.anchoredSet_ = true;
            return true;
        });
}
REGISTER_COMPONENT(RectTransform)

uint64_t RectTransform::layoutStamp() { return g_layoutStamp; }
void RectTransform::bumpLayoutStamp() { ++g_layoutStamp; }

RectTransform* RectTransform::on(const SceneObject* obj) {
    if (!obj) return nullptr;
    const ClassInfoBase& mine = staticClassInfo();
    // Comparing class info addresses matches exactly this class, which is what makes the
    // static_cast valid. Destroyed components still in the list are skipped.
    for (const auto& c : obj->components())
        if (&c->classInfo() == &mine && !c->isDestroyed()) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

RectTransform* RectTransform::of(SceneObject* obj) {
    if (!obj) return nullptr;
    if (auto* rt = on(obj)) return rt;
    return obj->addComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform().parent();
    // The cache has two keys: the parent pointer catches reparenting, the version catches a
    // rectangle being added to or removed from the same parent. A null result is cached too.
    if (p != parentTransform_ || parentVersion_ != g_structureVersion) {
        parentTransform_ = p;
        parentVersion_ = g_structureVersion;
        parentRect_ = p ? on(p->gameObject()) : nullptr;
    }
    return parentRect_;
}

Rect RectTransform::rect() const {
    if (rectStamp_ == g_layoutStamp) return rect_;
    Vec2 parentSize(0, 0);
    if (!drivenByCanvas_)
        if (RectTransform* p = parentRect()) parentSize = p->rect().size();
    // Example: a parent 200 wide, anchors 0.25 to 0.75 and a size delta of 20 give 200 * 0.5 + 20
    // = 120; with the pivot at 0.5, x starts at -60. Without a parent rectangle, or when the
    // canvas drives it, the size delta is the whole size.
    Vec2 size = drivenByCanvas_ ? sizeDelta_ : parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    rect_ = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
    rectStamp_ = g_layoutStamp;
    return rect_;
}

Vec2 RectTransform::anchorReference() const {
    if (drivenByCanvas_) return {0, 0};
    RectTransform* p = parentRect();
    if (!p) return {0, 0};
    Rect pr = p->rect();
    // The pivot picks the point between the two anchors that positions are measured from. With
    // both anchors at 1 and a parent 200 wide with a centred pivot, x is -100 + 200 * 1 = 100.
    Vec2 share = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.position() + pr.size() * share;
}

// Works in both directions: a local position that differs from lastLocal_ is taken as an outside
// move and becomes the anchored position, then the resulting place is written back. If only the
// parent's size changed, the anchored position stays and the Transform moves.
void RectTransform::syncPosition() const {
    if (drivenByCanvas_ || !gameObject()) return;
    Transform& t = transform();
    Vec3 lp = t.localPosition();
    Vec2 ref = anchorReference();
    if (synced_) {
        // Moved through the Transform since the last sync: that is the new place.
        if (lp.x != lastLocal_.x || lp.y != lastLocal_.y) anchoredPosition_ = Vec2(lp.x, lp.y) - ref;
    } else if (!anchoredSet_ && (lp.x != 0 || lp.y != 0)) {
        // A Transform placed before it had a rectangle stays where it was put.
        // One still at its origin was never placed: the rectangle sits at its
        // anchors (taking the origin as a place would put every such rectangle
        // at its parent's pivot, whatever its anchors say).
        anchoredPosition_ = Vec2(lp.x, lp.y) - ref;
    }
    Vec2 want = ref + anchoredPosition_;
    // Depth belongs to the Transform, so z is passed through unchanged.
    if (want.x != lp.x || want.y != lp.y) t.setLocalPosition(Vec3(want.x, want.y, lp.z));
    lastLocal_ = want;
    synced_ = true;
}

void RectTransform::syncChain() const {
    const RectTransform* chain[64];
    int n = 0;
    // Collects this rectangle and up to 63 ancestors, ending at the first parent without one; the
    // loop below then runs from the topmost down.
    for (const RectTransform* r = this; r && n < 64; r = r->parentRect()) chain[n++] = r;
    while (n > 0) chain[--n]->syncPosition();
}

Vec2 RectTransform::anchoredPosition() const {
    syncPosition();
    return anchoredPosition_;
}

namespace {
bool finiteOrReport(const RectTransform& r, const char* what, const Vec2& v) {
    return checkFinite(v, r, "RectTransform", what);
}
}  // namespace

// `apply` returns whether it changed anything. The first sync must run while the old anchors are
// in place, since an outside move is measured from the old reference point. Children are not moved
// here; their own next sync does that.
template <class F>
void RectTransform::change(F&& apply) {
    syncPosition();  // keep a move made through the Transform
    if (!apply()) return;
    ++g_layoutStamp;
    syncPosition();
    if (gameObject() && gameObject()->activeInHierarchy()) LayoutRebuilder::markLayoutForRebuild(this);
}

void RectTransform::setAnchorMin(const Vec2& v) {
    if (!finiteOrReport(*this, "anchorMin", v)) return;
    // Storing an equal value returns false, so repeated calls bump no stamp and queue no rebuild.
    change([&] { return anchorMin_ != v ? (anchorMin_ = v, true) : false; });
}
void RectTransform::setAnchorMax(const Vec2& v) {
    if (!finiteOrReport(*this, "anchorMax", v)) return;
    change([&] { return anchorMax_ != v ? (anchorMax_ = v, true) : false; });
}
void RectTransform::setAnchors(const Vec2& min, const Vec2& max) {
    // Both values are checked before either is stored, and a single change() covers the pair, so
    // no half-updated anchors are ever synced.
    if (!finiteOrReport(*this, "anchorMin", min) || !finiteOrReport(*this, "anchorMax", max)) return;
    change([&] {
        if (anchorMin_ == min && anchorMax_ == max) return false;
        anchorMin_ = min;
        anchorMax_ = max;
        return true;
    });
}
void RectTransform::setPivot(const Vec2& v) {
    if (!finiteOrReport(*this, "pivot", v)) return;
    change([&] { return pivot_ != v ? (pivot_ = v, true) : false; });
}
void RectTransform::setSizeDelta(const Vec2& v) {
    if (!finiteOrReport(*this, "sizeDelta", v)) return;
    change([&] { return sizeDelta_ != v ? (sizeDelta_ = v, true) : false; });
}
void RectTransform::setAnchoredPosition(const Vec2& v) {
    if (!finiteOrReport(*this, "anchoredPosition", v)) return;
    syncPosition();
    anchoredSet_ = true;
    // The sync above has already folded in any outside move, so this compares with the real place.
    // Position is no input of rect(), hence no stamp bump or rebuild.
    if (anchoredPosition_ == v && synced_) return;
    anchoredPosition_ = v;
    syncPosition();
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vec2(1, 1) - pivot_); }

void RectTransform::setOffsetMin(const Vec2& v) {
    // Moves the lower-left corner while the upper-right one stays. With size 100, pivot 0.5 and
    // position 0 the offset is -50; asking for -70 gives size 120 and position -10, so the other
    // corner remains at 50.
    Vec2 offset = v - (anchoredPosition() - sizeDelta_ * pivot_);
    Vec2 size = sizeDelta_ - offset;
    Vec2 pos = anchoredPosition_ + offset * (Vec2(1, 1) - pivot_);
    setSizeDelta(size);
    setAnchoredPosition(pos);
}

void RectTransform::setOffsetMax(const Vec2& v) {
    Vec2 offset = v - (anchoredPosition() + sizeDelta_ * (Vec2(1, 1) - pivot_));
    Vec2 size = sizeDelta_ + offset;
    // The pivot weight mirrors setOffsetMin(): growing the upper side by 20 at pivot 0.5 moves the
    // position by 10, which holds the lower corner still.
    Vec2 pos = anchoredPosition_ + offset * pivot_;
    setSizeDelta(size);
    setAnchoredPosition(pos);
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    Vec2 parentSize(0, 0);
    if (RectTransform* p = parentRect()) parentSize = p->rect().size();
    Vec2 sd = sizeDelta_;
    // Inverts the size formula of rect(): for 150 under a parent 200 wide with anchors 0 to 1, the
    // delta becomes -50.
    sd[axis] = size - parentSize[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    setSizeDelta(sd);
}

void RectTransform::getLocalCorners(std::array<Vec3, 4>& out) const {
    Rect r = rect();
    out[0] = Vec3(r.xMin(), r.yMin(), 0);
    out[1] = Vec3(r.xMin(), r.yMax(), 0);
    out[2] = Vec3(r.xMax(), r.yMax(), 0);
    out[3] = Vec3(r.xMax(), r.yMin(), 0);
}

void RectTransform::getWorldCorners(std::array<Vec3, 4>& out) const {
    syncChain();
    getLocalCorners(out);
    const Mat4& m = transform().localToWorldMatrix();
    // The fourth component of 1 makes the matrix apply translation as well.
    for (auto& c : out) c = Vec3(m * Vec4(c, 1));
}

bool RectTransform::screenPointToWorldPointInRectangle(const RectTransform& rt, const Vec2& screenPoint,
                                                       const Camera* camera, Vec3& worldPoint) {
    rt.syncChain();
    // Without a camera world units are pixels, so the ray starts at the pixel itself and runs
    // straight along z.
    Ray ray = camera ? camera->screenPointToRay(Vec3(screenPoint, 0)) : Ray{Vec3(screenPoint, -100.f), Vec3(0, 0, 1)};
    const Transform& t = rt.transform();
    Vec3 normal = t.rotation() * Vec3(0, 0, -1);
    float denom = glm::dot(ray.direction, normal);
    // A ray almost parallel to the plane has no usable hit, and dividing by so small a number
    // would blow up.
    if (std::fabs(denom) < 1e-7f) return false;
    float dist = glm::dot(t.position() - ray.origin, normal) / denom;
    // Written as a negation so that NaN fails too, along with planes behind the ray's origin.
    // worldPoint is written only on success.
    if (!(dist >= 0)) return false;
    worldPoint = ray.origin + ray.direction * dist;
    return true;
}

bool RectTransform::screenPointToLocalPointInRectangle(const RectTransform& rt, const Vec2& screenPoint,
                                                       const Camera* camera, Vec2& localPoint) {
    Vec3 world;
    if (!screenPointToWorldPointInRectangle(rt, screenPoint, camera, world)) return false;
    Vec3 local = rt.transform().inverseTransformPoint(world);
    // A non-finite result counts as a miss and leaves localPoint untouched.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    localPoint = Vec2(local.x, local.y);
    return true;
}

bool RectTransform::rectangleContainsScreenPoint(const RectTransform& rt, const Vec2& screenPoint,
                                                 const Camera* camera) {
    Vec2 local;
    if (!screenPointToLocalPointInRectangle(rt, screenPoint, camera, local)) return false;
    return rt.rect().contains(local);
}

void RectTransform::Awake() {
    // Children that cached "no parent rectangle" must look again, and their sizes now depend on
    // this one.
    ++g_structureVersion;
    ++g_layoutStamp;
    syncPosition();
}

void RectTransform::OnEnable() { LayoutRebuilder::markLayoutForRebuild(this); }

void RectTransform::OnDisable() {
    // The parent's layout loses a child.
    if (RectTransform* p = parentRect()) LayoutRebuilder::markLayoutForRebuild(p);
    CanvasUpdateRegistry::unregisterElement(this);
}

void RectTransform::OnDestroy() {
    // Children hold this rectangle as a raw cached pointer; the new version makes them look it up
    // again before using it.
    ++g_structureVersion;
    ++g_layoutStamp;
    CanvasUpdateRegistry::unregisterElement(this);
}

void RectTransform::rebuild(CanvasUpdate stage) {
    if (stage == CanvasUpdate::Layout) LayoutRebuilder::rebuild(*this);
}

}  // namespace eng
