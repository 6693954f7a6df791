#pragma once
// Pointer events of the user interface: the record each pointer carries, the
// handler interfaces components implement, and their delivery.
//
//   class UIButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
//       void OnPointerDown(PointerEventData& e) override { ... }
//       void OnPointerUp(PointerEventData& e) override { ... }
//   };
//
// An event goes to the object under the pointer, or bubbles up to the nearest
// ancestor with an active and enabled handler; every such handler on that
// object receives it.
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_types.h"

namespace eng {

class Canvas;
class EventSystem;
class Graphic;

enum class PointerButton { Left, Right, Middle };

// What a raycast found under a screen point.
struct RaycastResult {
    Ref<SceneObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    Vec2 screenPosition{0, 0};
    int sortingOrder = 0;
    int depth = 0;  // draw index: higher is in front
    bool isValid() const { return gameObject.get() != nullptr; }
};

// One pointer (a finger, or a mouse button) as the event system tracks it.
// Mouse pointers have negative ids: -1 left, -2 right, -3 middle.
class PointerEventData {
public:
    int pointerId = 0;
    PointerButton button = PointerButton::Left;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    Vec2 pressPosition{0, 0};

    Ref<SceneObject> pointerEnter;     // the object the pointer is over
    Ref<SceneObject> pointerPress;     // the handler that received the press
    Ref<SceneObject> lastPress;
    Ref<SceneObject> rawPointerPress;  // the object that was under the press
    Ref<SceneObject> pointerDrag;      // the handler that receives drags
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<SceneObject>> hovered;  // objects that got an enter and no exit yet

    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last press
    bool useDragThreshold = true;
    bool dragging = false;

    // Null for overlay canvases.
    const Camera* pressEventCamera = nullptr;
    const Camera* enterEventCamera = nullptr;
    EventSystem* eventSystem = nullptr;

    bool used = false;
    void use() { used = true; }
    bool isPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};

// Delivery of events to the handlers of a scene object.
namespace ExecuteEvents {

// Whether `obj` has an active and enabled component implementing H.
template <class H>
bool canHandle(const SceneObject* obj) {
    if (!obj || obj->isDestroyed()) return false;
    for (const auto& c : obj->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// `obj` or its nearest ancestor that can handle H; null when none.
template <class H>
SceneObject* getEventHandler(SceneObject* obj) {
    for (SceneObject* o = obj; o; o = o->parent())
        if (canHandle<H>(o)) return o;
    return nullptr;
}

// Calls `fn` on every handler H of `obj`; true when there was one.
template <class H>
bool execute(SceneObject* obj, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    if (!obj || obj->isDestroyed()) return false;
    // Handlers may add components: gather first, then call.
    H* inline_[8];
    std::vector<H*> more;
    size_t n = 0;
    for (const auto& c : obj->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c.get())) {
            if (n < 8) inline_[n] = h;
            else more.push_back(h);
            ++n;
        }
    }
    auto alive = Ref<SceneObject>(obj);
    for (size_t i = 0; i < n; ++i) {
        if (!alive) break;
        H* h = i < 8 ? inline_[i] : more[i - 8];
        auto* comp = dynamic_cast<Component*>(h);
        if (comp && !comp->isActiveAndEnabled()) continue;
        (h->*fn)(data);
    }
    return n > 0;
}

// Sends to the nearest object at or above `obj` that handles H; returns it.
template <class H>
SceneObject* executeHierarchy(SceneObject* obj, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    SceneObject* target = getEventHandler<H>(obj);
    if (target) execute<H>(target, data, fn);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace eng
