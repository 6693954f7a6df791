#pragma once
// Routes pointers (fingers and the mouse) to the user interface.
//
// Each frame, in Phase::Input after the input module (order 100), the event
// system takes this frame's pointer changes — fed through pointerDown /
// pointerMove / pointerUp / pointerCancel, and read from the input module's
// touches and mouse when the engine is built with it (readInput) — and, in
// the order they happened, sends pointer down, up, click, enter, exit,
// initialise-drag, begin drag, drag, end drag and drop to the topmost raycast
// target under each pointer (see UiSystem::raycastAll), bubbling to the
// nearest ancestor that handles the event. Every pointer id is tracked on its
// own, so two fingers press two buttons at once.
//
// A click goes to the object that took the press only when the pointer is
// released over that same object.
#include <map>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/pointer_events.h"

namespace eng {

class EventSystem : public Service {
public:
    explicit EventSystem(Runtime& rt);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system of the live runtime (created on first use).
    static EventSystem& get();

    // Pointer ids: fingers 0 and up; the mouse -1 (left), -2 (right), -3 (middle).
    // Positions are screen pixels, origin bottom-left.
    void pointerDown(int pointerId, const Vec2& position);
    void pointerMove(int pointerId, const Vec2& position);
    void pointerUp(int pointerId, const Vec2& position);
    // The pointer is lost (no click).
    void pointerCancel(int pointerId);

    // Handles the queued pointer changes now (Phase::Input does it each frame).
    void process();

    // Read touches and the mouse from the input module (when there is one).
    bool readInput = true;
    // Distance in pixels a pointer moves before a drag begins.
    float pixelDragThreshold = 10;
    // Presses closer together than this (unscaled seconds) count up clickCount.
    float multiClickTime = 0.3f;

    // Whether the pointer is over a raycast target (the mouse when -1).
    bool isPointerOverGameObject(int pointerId = -1) const;
    // The pointer's record while it is tracked (a finger from down to up).
    const PointerEventData* pointerData(int pointerId) const;

    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    void setSelectedGameObject(SceneObject* obj) { selected_ = obj; }

    void raycastAll(const Vec2& screenPoint, std::vector<RaycastResult>& out);
    RaycastResult raycast(const Vec2& screenPoint);

    void onSceneUnload() override;

private:
    struct Change {
        enum class Kind : uint8_t { Down, Move, Up, Cancel } kind;
        int id;
        Vec2 position;
    };
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
    };

    void readFromInput();
    Pointer& pointer(int id);
    SceneObject* hitUnder(Pointer& p);
    void handleDown(Pointer& p);
    void handleMove(Pointer& p, bool fresh);
    void handleUp(Pointer& p, bool cancelled);
    void press(PointerEventData& d, SceneObject* over);
    void release(PointerEventData& d, SceneObject* over);
    void drag(PointerEventData& d);
    void exitAndEnter(PointerEventData& d, SceneObject* newTarget);
    void refreshHover();

    Runtime& rt_;
    int handler_ = 0;
    std::vector<Change> queue_;
    std::vector<Change> work_;
    std::map<int, Pointer> pointers_;
    std::vector<RaycastResult> hits_;
    Ref<SceneObject> selected_;
    Vec2 lastMouse_{0, 0};
    bool mouseSeen_ = false;
    bool processing_ = false;
    uint64_t handledFrame_ = 0;
};

}  // namespace eng
