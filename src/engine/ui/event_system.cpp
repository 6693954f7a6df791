/*
 * Turns queued pointer changes into handler calls on scene objects. Each pass of process() swaps
 * the queue out and replays it in order through handleDown, handleMove and handleUp, which raycast
 * first and then call press, drag, release and exitAndEnter. Those share one PointerEventData per
 * pointer id, so the state a press leaves there decides what later moves and the release do. The
 * record of pointer -1 lasts between presses, while other ids are erased when they lift.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/phase_order.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

#include "engine/input/input.h"

namespace eng {

namespace {
// Keeps the outgoing press target in lastPress. Since release() sets the target to null, the next
// press finds the previously pressed object there and can count repeated clicks.
void setPress(PointerEventData& d, SceneObject* obj) {
    SceneObject* old = d.pointerPress.get();
    if (old == obj) return;
    d.lastPress = old;
    d.pointerPress = obj;
}

// Nearest object that is a or b or an ancestor of both; null when either is null or they share no
// root.
SceneObject* commonRoot(SceneObject* a, SceneObject* b) {
    for (SceneObject* x = a; x; x = x->parent())
        for (SceneObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

// Only a world-space canvas yields its camera. Other canvases and an empty hit give null.
const Camera* cameraOf(const RaycastResult& r) {
    Canvas* c = r.canvas.get();
    return c && c->renderMode() == RenderMode::WorldSpace ? c->worldCamera() : nullptr;
}

// Fingers and the mouse's -1 both count as the left button.
PointerButton buttonOf(int id) {
    if (id == -2) return PointerButton::Right;
    if (id == -3) return PointerButton::Middle;
    return PointerButton::Left;
}
}  // namespace

EventSystem::EventSystem(Runtime& rt) : rt_(rt) {
    // The callback captures this, so the destructor has to remove the handler.
    handler_ = rt_.addPhaseHandler(Phase::Input, [this] { process(); }, phase_order::EventSystem);
}

EventSystem::~EventSystem() { rt_.removePhaseHandler(handler_); }

EventSystem& EventSystem::get() { return Runtime::get().service<EventSystem>(); }

void EventSystem::pointerDown(int id, const Vec2& p) { queue_.push_back({Change::Kind::Down, id, p}); }
void EventSystem::pointerMove(int id, const Vec2& p) { queue_.push_back({Change::Kind::Move, id, p}); }
void EventSystem::pointerUp(int id, const Vec2& p) { queue_.push_back({Change::Kind::Up, id, p}); }
void EventSystem::pointerCancel(int id) { queue_.push_back({Change::Kind::Cancel, id, {0, 0}}); }

void EventSystem::readFromInput() {
    if (!readInput) return;
    const int mirror = Input::mouseTouchId();
    for (const Touch& t : Input::touches()) {
        if (t.fingerId == mirror && Input::mousePresent()) continue;  // the mouse pointer below is the same press
        switch (t.phase) {
            case TouchPhase::Began: queue_.push_back({Change::Kind::Down, t.fingerId, t.position}); break;
            case TouchPhase::Moved: queue_.push_back({Change::Kind::Move, t.fingerId, t.position}); break;
            case TouchPhase::Ended: queue_.push_back({Change::Kind::Up, t.fingerId, t.position}); break;
            case TouchPhase::Canceled: queue_.push_back({Change::Kind::Cancel, t.fingerId, t.position}); break;
            case TouchPhase::Stationary: break;
        }
    }
    if (Input::mousePresent()) {
        Vec3 m3 = Input::mousePosition();
        Vec2 m(m3.x, m3.y);
        // The first reading is queued even if the mouse rests at (0, 0), since otherwise it would
        // equal the initial lastMouse_ and hover would not start.
        if (!mouseSeen_ || m != lastMouse_) queue_.push_back({Change::Kind::Move, -1, m});
        mouseSeen_ = true;
        lastMouse_ = m;
        // Buttons 0, 1, 2 become ids -1, -2, -3. All presses are queued before the releases, so a
        // button pressed and released within one frame still forms a full click.
        for (int b = 0; b < 3; ++b)
            if (Input::getMouseButtonDown(b)) queue_.push_back({Change::Kind::Down, -1 - b, m});
        for (int b = 0; b < 3; ++b)
            if (Input::getMouseButtonUp(b)) queue_.push_back({Change::Kind::Up, -1 - b, m});
    }
}

// Finds or creates the record of an id. References into the map survive insertions of other ids,
// but not the erase in handleUp.
EventSystem::Pointer& EventSystem::pointer(int id) {
    auto [it, fresh] = pointers_.try_emplace(id);
    if (fresh) {
        it->second.data.pointerId = id;
        it->second.data.button = buttonOf(id);
        it->second.data.eventSystem = this;
    }
    return it->second;
}

void EventSystem::process() {
    if (processing_) return;  // pointer changes made by handlers wait for the next pass
    processing_ = true;
    // Input is read once per frame, because a second process() in the same frame would see the
    // same touches and button edges and queue them twice.
    if (handledFrame_ != rt_.frameCount()) {
        handledFrame_ = rt_.frameCount();
        readFromInput();
    }
    // work_ is empty here, so the swap leaves queue_ empty and ready for changes that handlers add
    // while work_ is being walked.
    work_.swap(queue_);
    bool mouseMoved = false;
    for (const Change& c : work_) {
        bool known = pointers_.count(c.id) > 0;
        if (c.kind == Change::Kind::Cancel) {
            // A cancel uses the pointer's last known position; the one stored in the change is
            // ignored.
            if (known) handleUp(pointers_[c.id], true);
            continue;
        }
        // Only a press starts tracking a finger; the mouse is tracked from its first move.
        if (!known && c.kind != Change::Kind::Down && !(c.id == -1 && c.kind == Change::Kind::Move)) continue;
        Pointer& p = pointer(c.id);
        PointerEventData& d = p.data;
        // A new pointer has no earlier position, so its first delta is zero rather than a jump
        // from the origin.
        d.delta = known ? c.position - d.position : Vec2(0, 0);
        d.position = c.position;
        switch (c.kind) {
            case Change::Kind::Down: handleDown(p); break;
            case Change::Kind::Move:
                handleMove(p, !known);
                if (c.id == -1) mouseMoved = true;
                break;
            case Change::Kind::Up: handleUp(p, false); break;
            case Change::Kind::Cancel: break;
        }
    }
    work_.clear();
    if (!mouseMoved) refreshHover();
    processing_ = false;
}

// Refreshes pointerCurrentRaycast with the first hit, or an empty result, and returns its object
// or null. Cameras for press and enter events are later taken from that result.
SceneObject* EventSystem::hitUnder(Pointer& p) {
    rt_.service<UiSystem>().raycastAll(p.data.position, hits_);
    p.data.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    return p.data.pointerCurrentRaycast.gameObject.get();
}

void EventSystem::handleDown(Pointer& p) {
    Pointer* q = &p;
    if (p.pressed) {
        // A second press without a release: the first one is lost.
        int id = p.data.pointerId;
        Vec2 at = p.data.position;
        // Position is saved first and the record looked up again afterwards, because for ids other
        // than -1 handleUp erases it and p would dangle.
        handleUp(p, true);  // may stop tracking the pointer
        q = &pointer(id);
        q->data.position = at;
        q->data.delta = Vec2(0, 0);
    }
    SceneObject* over = hitUnder(*q);
    q->pressed = true;
    press(q->data, over);
}

// A fresh pointer has a zero delta and would look still, so it skips the movement test. Hover is
// updated before the drag handlers run.
void EventSystem::handleMove(Pointer& p, bool fresh) {
    PointerEventData& d = p.data;
    if (!fresh && !d.isPointerMoving()) return;
    SceneObject* over = hitUnder(p);
    if (d.pointerId == -1 || p.pressed) exitAndEnter(d, over);
    if (p.pressed) drag(d);
}

// Ends a press, or just forgets an unpressed pointer. Unless the id is -1, p no longer exists on
// return, so callers must not use it again.
void EventSystem::handleUp(Pointer& p, bool cancelled) {
    int id = p.data.pointerId;
    if (!p.pressed) {
        if (id != -1) pointers_.erase(id);
        return;
    }
    PointerEventData& d = p.data;
    SceneObject* over = hitUnder(p);
    // Cancelling only rules out the click; the up event, and for a drag in progress its end, are
    // still sent by release().
    if (cancelled) d.eligibleForClick = false;
    p.pressed = false;
    release(d, over);
    if (id == -1) {
        // When the release happens over something other than the entered object, everything
        // hovered is left and the new chain entered from its root, so shared ancestors get an exit
        // and an enter too.
        if (over != d.pointerEnter.get()) {
            exitAndEnter(d, nullptr);
            exitAndEnter(d, over);
        }
    } else {
        // Fingers (and the other mouse buttons) leave when they lift.
        exitAndEnter(d, nullptr);
        pointers_.erase(id);
    }
}

// Resets the press state, updates hover, sends the down event and picks the drag target. The order
// matters: the raycast and camera are stored before the handlers that may read them.
void EventSystem::press(PointerEventData& d, SceneObject* over) {
    d.eligibleForClick = true;
    d.delta = Vec2(0, 0);
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.pressEventCamera = cameraOf(d.pointerCurrentRaycast);
    d.used = false;
    selected_ = nullptr;  // a selectable that takes the press selects itself again
    if (d.pointerEnter.get() != over) exitAndEnter(d, over);
    SceneObject* pressed = ExecuteEvents::executeHierarchy<IPointerDownHandler>(over, d, &IPointerDownHandler::OnPointerDown);
    // With no down handler in the hierarchy, the nearest click handler becomes the press target,
    // so that release() can match it and send the click.
    if (!pressed) pressed = ExecuteEvents::getEventHandler<IPointerClickHandler>(over);
    float now = rt_.unscaledTime();
    // Time is measured from press to press. With a multiClickTime of 0.3, presses on one object at
    // 1.0 and 1.2 give a count of 2, and another at 1.6 starts again at 1.
    if (pressed && pressed == d.lastPress.get())
        d.clickCount = now - d.clickTime < multiClickTime ? d.clickCount + 1 : 1;
    else
        d.clickCount = 1;
    setPress(d, pressed);
    d.rawPointerPress = over;
    d.clickTime = now;
    d.pointerDrag = ExecuteEvents::getEventHandler<IDragHandler>(over);
    if (SceneObject* dragTarget = d.pointerDrag.get())
        ExecuteEvents::execute<IInitializePotentialDragHandler>(dragTarget, d,
                                                                &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

// Sends up, then click or drop, then end drag. The click wins over the drop when both would apply.
// The drag fields are cleared last, so drop and end-drag handlers still see dragging and
// pointerDrag.
void EventSystem::release(PointerEventData& d, SceneObject* over) {
    ExecuteEvents::execute<IPointerUpHandler>(d.pointerPress.get(), d, &IPointerUpHandler::OnPointerUp);
    SceneObject* clickHandler = ExecuteEvents::getEventHandler<IPointerClickHandler>(over);
    SceneObject* pressed = d.pointerPress.get();
    if (pressed && pressed == clickHandler && d.eligibleForClick)
        ExecuteEvents::execute<IPointerClickHandler>(pressed, d, &IPointerClickHandler::OnPointerClick);
    else if (d.pointerDrag.get() && d.dragging)
        ExecuteEvents::executeHierarchy<IDropHandler>(over, d, &IDropHandler::OnDrop);
    d.eligibleForClick = false;
    setPress(d, nullptr);
    d.rawPointerPress = nullptr;
    if (SceneObject* dragTarget = d.pointerDrag.get(); dragTarget && d.dragging)
        ExecuteEvents::execute<IEndDragHandler>(dragTarget, d, &IEndDragHandler::OnEndDrag);
    d.dragging = false;
    d.pointerDrag = nullptr;
}

void EventSystem::drag(PointerEventData& d) {
    SceneObject* target = d.pointerDrag.get();
    if (!target || !d.isPointerMoving()) return;
    if (!d.dragging) {
        Vec2 moved = d.position - d.pressPosition;
        // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 8) from the
        // press position gives 36 + 64 = 100 and starts the drag, while (6, 7) gives 85 and does
        // not. The same move that begins the drag also sends the first OnDrag.
        if (!d.useDragThreshold || glm::dot(moved, moved) >= pixelDragThreshold * pixelDragThreshold) {
            ExecuteEvents::execute<IBeginDragHandler>(target, d, &IBeginDragHandler::OnBeginDrag);
            d.dragging = true;
        }
    }
    if (!d.dragging) return;
    if (d.pointerPress.get() != target) {
        // Dragging something other than what took the press: the press is over, no click.
        ExecuteEvents::execute<IPointerUpHandler>(d.pointerPress.get(), d, &IPointerUpHandler::OnPointerUp);
        d.eligibleForClick = false;
        setPress(d, nullptr);
        d.rawPointerPress = nullptr;
    }
    // The target is read again because the handlers called above may have changed it.
    if (SceneObject* t = d.pointerDrag.get()) ExecuteEvents::execute<IDragHandler>(t, d, &IDragHandler::OnDrag);
}

// Moves hover from the old target to newTarget, which may be null. Between two children of one
// panel, only the old child gets an exit and the new one an enter, as the loops stop at their
// common ancestor. With no old or no new target, everything still hovered is exited first.
void EventSystem::exitAndEnter(PointerEventData& d, SceneObject* newTarget) {
    if (!newTarget || !d.pointerEnter.get()) {
        auto hovered = std::move(d.hovered);
        d.hovered.clear();
        // Innermost first: up from the object under the pointer, then whatever is left.
        auto exitOnce = [&](SceneObject* o) {
            for (auto& h : hovered)
                if (h.get() == o) {
                    // Blanked before the call, so the second sweep below cannot send the same
                    // object another exit.
                    h = nullptr;
                    ExecuteEvents::execute<IPointerExitHandler>(o, d, &IPointerExitHandler::OnPointerExit);
                }
        };
        for (SceneObject* t = d.pointerEnter.get(); t; t = t->parent()) exitOnce(t);
        for (auto& h : hovered)
            if (SceneObject* o = h.get()) exitOnce(o);
        if (!newTarget) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    if (d.pointerEnter.get() == newTarget) return;
    SceneObject* common = commonRoot(d.pointerEnter.get(), newTarget);
    for (SceneObject* t = d.pointerEnter.get(); t && t != common; t = t->parent()) {
        ExecuteEvents::execute<IPointerExitHandler>(t, d, &IPointerExitHandler::OnPointerExit);
        std::erase_if(d.hovered, [t](const Ref<SceneObject>& h) { return h.get() == t || !h.get(); });
    }
    // Set between the two loops: exit handlers still see the old target, enter handlers already
    // see the new one.
    d.pointerEnter = newTarget;
    d.enterEventCamera = cameraOf(d.pointerCurrentRaycast);
    for (SceneObject* t = newTarget; t && t != common; t = t->parent()) {
        ExecuteEvents::execute<IPointerEnterHandler>(t, d, &IPointerEnterHandler::OnPointerEnter);
        d.hovered.emplace_back(t);
    }
}

// Runs only in passes without a move of pointer -1, and sends events only if the object under it
// has changed.
void EventSystem::refreshHover() {
    auto it = pointers_.find(-1);
    if (it == pointers_.end()) return;
    // Things may have moved, appeared or gone under a still mouse.
    Pointer& p = it->second;
    SceneObject* over = hitUnder(p);
    if (over != p.data.pointerEnter.get()) exitAndEnter(p.data, over);
}

bool EventSystem::isPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.data.pointerEnter.get() != nullptr;
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::raycastAll(const Vec2& screenPoint, std::vector<RaycastResult>& out) {
    rt_.service<UiSystem>().raycastAll(screenPoint, out);
}

RaycastResult EventSystem::raycast(const Vec2& screenPoint) { return rt_.service<UiSystem>().raycast(screenPoint); }

void EventSystem::onSceneUnload() {
    // The objects the pointers were on go with the scene; presses in progress are dropped.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // The mouse record is kept because a still mouse queues no move; refreshHover() can then
        // find what the next scene puts under it. No exit, up or end-drag events are sent from
        // here.
        if (it->first == -1) {
            PointerEventData& d = it->second.data;
            it->second.pressed = false;
            d.pointerEnter = nullptr;
            d.hovered.clear();
            setPress(d, nullptr);
            d.rawPointerPress = d.pointerDrag = nullptr;
            d.dragging = d.eligibleForClick = false;
            ++it;
        } else {
            it = pointers_.erase(it);
        }
    }
    selected_ = nullptr;
}

}  // namespace eng
