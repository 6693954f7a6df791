#include "engine/core/transform.h"

#include <vector>

#include <algorithm>

#include "engine/core/scene_object.h"

namespace eng {

namespace {
uint64_t g_changeEpoch = 0;
}

Transform* Transform::find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            const Transform* next = nullptr;
            for (auto* c : cur->children_)
                if (c->owner_->name() == part) {
                    next = c;
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle needs this transform above the new parent, so a leaf cannot make
    // one: attaching leaves to a deep chain does not walk the chain each time.
    if (parent && (parent == this || (!children_.empty() && parent->isChildOf(this)))) return;
    const bool wasRoot = parent_ == nullptr;
    Vec3 wp(0), ws(1);
    Quat wr(1, 0, 0, 0);
    if (worldPositionStays) {  // each of these walks the chain above
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            Quat pr = parent_->rotation();
            Vec3 ps = parent_->lossyScale();
            localPosition_ = parent_->inverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(pr) * wr);
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    markDirty();
    owner_->onParentChanged(wasRoot);
}

int Transform::siblingIndex() const {
    if (!parent_) return owner_->rootIndex();
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::markDirty() {
    // Only this transform's count moves: a descendant's count is the largest
    // along its chain (see changeCount). A dirty transform's descendants are all
    // dirty already (a matrix is only worked out after its parent's), so the
    // walk stops at the first dirty one, and a transform that is dirty itself
    // has nothing to walk (an animator writing a chain of bones top down finds
    // every bone below the first already marked). A loop with its own stack: a
    // deep hierarchy must not run out of the call stack.
    changes_ = ++g_changeEpoch;
    if (dirty_) return;
    thread_local std::vector<Transform*> stack;
    size_t base = stack.size();
    stack.push_back(this);
    while (stack.size() > base) {
        Transform* t = stack.back();
        stack.pop_back();
        t->dirty_ = true;
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it)
            if (!(*it)->dirty_) stack.push_back(*it);
    }
}

uint64_t Transform::changeCount() const {
    // The newest change of this transform or of an ancestor: counts come from
    // one growing counter, so that is the largest along the chain.
    uint64_t c = changes_;
    for (const Transform* p = parent_; p; p = p->parent_) c = std::max(c, p->changes_);
    return c;
}

// Setting the value a transform already has changes nothing: it is not
// marked, so nothing below it is worked out again and nobody sees a move.
void Transform::setLocalPosition(const Vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
    const Quat n = glm::normalize(q);
    if (n == localRotation_) return;
    localRotation_ = n;
    markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    markDirty();
}
Vec3 Transform::localEulerAngles() const { return math::eulerAngles(localRotation_); }
void Transform::setLocalEulerAngles(const Vec3& d) { setLocalRotation(math::euler(d)); }

const Mat4& Transform::localToWorldMatrix() const {
    if (!dirty_) return world_;
    // Dirty marks reach every descendant, so the dirty ones form a run of
    // ancestors from here up: gather it, then compute from the top down.
    thread_local std::vector<const Transform*> chain;
    size_t base = chain.size();
    for (const Transform* t = this; t && t->dirty_; t = t->parent_) chain.push_back(t);
    while (chain.size() > base) {
        const Transform* t = chain.back();
        chain.pop_back();
        Mat4 local = glm::translate(Mat4(1.f), t->localPosition_) * glm::mat4_cast(t->localRotation_) *
                     glm::scale(Mat4(1.f), t->localScale_);
        t->world_ = t->parent_ ? t->parent_->world_ * local : local;
        t->dirty_ = false;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    markDirty();
}

void Transform::setRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    markDirty();
}

Vec3 Transform::eulerAngles() const { return math::eulerAngles(rotation()); }
void Transform::setEulerAngles(const Vec3& d) { setRotation(math::euler(d)); }

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
void Transform::setForward(const Vec3& f) { setRotation(math::lookRotation(f)); }

void Transform::translate(const Vec3& d, Space space) {
    if (space == Space::World)
        setPosition(position() + d);
    else
        setPosition(position() + transformDirection(d));
}

void Transform::rotate(const Vec3& e, Space space) {
    Quat q = math::euler(e);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& p, const Vec3& up) {
    Vec3 d = p - position();
    if (glm::length(d) > 1e-6f) setRotation(math::lookRotation(d, up));
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::transformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }

} // namespace eng
