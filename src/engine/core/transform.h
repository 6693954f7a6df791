/*
 * Holds a node's local placement and works out its world matrix on demand. Placement setters mark
 * the node and what lies below it dirty; localToWorldMatrix then recomputes the dirty run of
 * ancestors from the top down and caches it, while rotation and lossyScale walk the parents
 * without that cache. Parent and child links are plain pointers, kept in step by setParent, which
 * refuses a cycle. Const reads may write the cache without a lock, so they must not overlap
 * between threads.
 */
#pragma once
// Placement of a scene object: local position, rotation and scale under its parent.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class SceneObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    SceneObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range for a bad index, a negative one included, since it turns into a
    // huge size_t.
    Transform* child(int i) const { return children_.at(static_cast<size_t>(i)); }
    // Finds a descendant by a slash-separated path of names ("Graphics/Body").
    Transform* find(const std::string& path) const;
    Transform* root();

    // Re-parents; with worldPositionStays the world placement is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    // The index counts places with this one taken out: among A, B, C, index 2 moves A to the end.
    // It is clamped to the list, and a root stays put.
    void setSiblingIndex(int index);
    void setAsLastSibling();
    // Also true for the transform itself.
    bool isChildOf(const Transform* other) const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(const Vec3& degrees);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& degrees);
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const;
    Vec3 up() const;
    Vec3 right() const;
    void setForward(const Vec3& f);

    void translate(const Vec3& d, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void lookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const;
    Vec3 inverseTransformDirection(const Vec3& d) const;
    // Applies scale, unlike transformDirection, but no translation.
    Vec3 transformVector(const Vec3& v) const;

    // Bumped on every change of this transform or an ancestor; lets
    // subsystems (physics, rendering) notice moves made by code.
    uint64_t changeCount() const;

private:
    friend class SceneObject;
    friend class Runtime;
    void markDirty();
    void detachFromParent();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.f};
    // world_ holds good while this is false; it starts true so that the first read fills it.
    mutable bool dirty_ = true;
    uint64_t changes_ = 0;
};

} // namespace eng
