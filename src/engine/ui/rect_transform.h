#pragma once
// The rectangle of a user-interface object. It complements the object's
// Transform: the anchors pick a region of the parent's rectangle, the size
// delta grows or shrinks it, and the anchored position places the pivot
// relative to the anchors. The Transform keeps rotation, scale and depth; its
// local x and y are kept equal to the place the anchors give (moves made
// through the Transform are picked up as a new anchored position).
//
// Rectangles are in the local space of their object, relative to the pivot.
// Under an overlay canvas world space is screen pixels (origin bottom-left).
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace eng {

class Canvas;
class CanvasGroup;
class Graphic;
class Transform;

class RectTransform : public Component, public ICanvasElement {
    COMPONENT(RectTransform)

public:
    // The rectangle of `obj`, added when it has none.
    static RectTransform* of(SceneObject* obj);
    // The rectangle of `obj` or null (a fast look-up, no type casts).
    static RectTransform* on(const SceneObject* obj);

    // The user-interface parts of this object, kept here so traversals need
    // no look-ups: its graphic (one per object), its canvas, its groups.
    Graphic* graphic() const { return graphic_; }
    Canvas* canvasHere() const { return canvas_; }
    const std::vector<CanvasGroup*>& groups() const { return groups_; }

    const Vec2& anchorMin() const { return anchorMin_; }
    const Vec2& anchorMax() const { return anchorMax_; }
    const Vec2& pivot() const { return pivot_; }
    const Vec2& sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void setAnchorMin(const Vec2& v);
    void setAnchorMax(const Vec2& v);
    void setAnchors(const Vec2& min, const Vec2& max);
    void setPivot(const Vec2& v);
    void setSizeDelta(const Vec2& v);
    void setAnchoredPosition(const Vec2& v);

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(const Vec2& v);
    void setOffsetMax(const Vec2& v);
    // Sets the size along axis 0 (x) or 1 (y) keeping the anchors.
    void setSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    void getLocalCorners(std::array<Vec3, 4>& out) const;
    void getWorldCorners(std::array<Vec3, 4>& out) const;
    // The rectangle of the parent object, or null.
    RectTransform* parentRect() const;

    // Screen points (pixels, origin bottom-left) against the rectangle's
    // plane. Overlay canvases pass no camera; others pass the one that sees them.
    static bool rectangleContainsScreenPoint(const RectTransform& rt, const Vec2& screenPoint,
                                             const Camera* camera = nullptr);
    static bool screenPointToLocalPointInRectangle(const RectTransform& rt, const Vec2& screenPoint,
                                                   const Camera* camera, Vec2& localPoint);
    static bool screenPointToWorldPointInRectangle(const RectTransform& rt, const Vec2& screenPoint,
                                                   const Camera* camera, Vec3& worldPoint);

    // Brings the Transform's local x, y in line with the anchored position;
    // syncChain does the ancestors first so world placement is current.
    void syncPosition() const;
    void syncChain() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A layout root queued for rebuild.
    void rebuild(CanvasUpdate stage) override;
    Component* elementComponent() override { return this; }

    // Bumped whenever any input of any rectangle's size changes.
    static uint64_t layoutStamp();
    static void bumpLayoutStamp();

private:
    friend class Canvas;
    friend class CanvasGroup;
    friend class Graphic;
    template <class F>
    void change(F&& apply);
    Vec2 anchorReference() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_{0, 0};
    // Set from data or code; otherwise taken from the Transform at creation
    // when it was placed away from its origin, else zero (at the anchors).
    bool anchoredSet_ = false;
    mutable Vec2 lastLocal_{0, 0};
    mutable bool synced_ = false;
    // The rectangle of a root canvas is placed by the canvas.
    bool drivenByCanvas_ = false;

    mutable Rect rect_;
    mutable uint64_t rectStamp_ = 0;
    mutable RectTransform* parentRect_ = nullptr;
    mutable const Transform* parentTransform_ = nullptr;
    mutable uint64_t parentVersion_ = 0;

    Graphic* graphic_ = nullptr;
    Canvas* canvas_ = nullptr;
    std::vector<CanvasGroup*> groups_;
};

}  // namespace eng
