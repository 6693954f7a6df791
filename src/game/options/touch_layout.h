#pragma once
// The on-screen controls as the player laid them out. TouchLayout sits on
// the object that holds the controls (added at run time by the screen's
// gate): it remembers each control's own place, size and opacity, and gives
// every control the placement stored for this device, or its own.
//
// TouchLayoutEditor is the options page that edits them over the level: a
// handle on each control takes the pointer (the control underneath does
// nothing meanwhile), a drag moves the control, and the page's buttons pick
// the next control, make the picked one larger or smaller and more or less
// opaque, put all of them back, and leave. Each change is stored at once.
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/text.h"
#include "game/options/game_options.h"

namespace game {

class TouchLayout : public eng::Component {
    COMPONENT(TouchLayout)
public:
    // The layout on `controls`, added when missing; null without an object.
    static TouchLayout* Ensure(eng::SceneObject* controls);

    // The controls: every child with a rectangle.
    std::vector<eng::SceneObject*> Controls() const;
    TouchPlacement Own(const std::string& control) const;
    TouchPlacement Current(const std::string& control) const;
    // Places every control as stored (or as its own).
    void Apply();
    // Stores a control's placement and shows it.
    void Set(const std::string& control, const TouchPlacement& p);
    // Forgets every stored placement of this device.
    void ResetAll();

    void Awake() override;
    void OnEnable() override;

private:
    void take();
    void show(eng::SceneObject* control, const TouchPlacement& p);
    std::map<std::string, TouchPlacement> own_;
};

// The object holding the level's on-screen controls, or null (outside a level).
eng::SceneObject* FindTouchControls();
inline bool TouchLayoutAvailable() { return FindTouchControls() != nullptr; }

class TouchControlHandle : public eng::Component,
                           public eng::IPointerDownHandler,
                           public eng::IBeginDragHandler,
                           public eng::IDragHandler,
                           public eng::IEndDragHandler {
    COMPONENT(TouchControlHandle)
public:
    eng::SceneObject* control() const;
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;
};

class TouchLayoutEditor : public eng::Component {
    COMPONENT(TouchLayoutEditor)
public:
    eng::Ref<eng::Text> selectedLabel;
    float scaleStep = 0.1f;
    float alphaStep = 0.1f;
    eng::Color handleColor{1, 0.65f, 0.14f, 0.18f};
    eng::Color selectedColor{1, 0.65f, 0.14f, 0.45f};
    // What the label calls a control without a caption of its own (the stick).
    std::string stickNameZh = "摇杆";
    std::string stickNameEn = "Stick";
    // The options screen to go back to.
    eng::Ref<eng::SceneObject> options;

    static TouchLayoutEditor* Active();

    void Next();
    void Select(eng::SceneObject* control);
    eng::SceneObject* Selected() const;
    void Bigger() { resize(scaleStep); }
    void Smaller() { resize(-scaleStep); }
    void MoreOpaque() { fade(alphaStep); }
    void LessOpaque() { fade(-alphaStep); }
    void ResetLayout();
    void Done();
    // Moves the picked control by `delta` canvas units (kept when `store`).
    void MoveBy(eng::SceneObject* control, eng::Vec2 delta, bool store);
    // Screen pixels per canvas unit.
    float ScaleFactor() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void resize(float step);
    void fade(float step);
    void refreshHandles();
    void label();
    eng::Ref<TouchLayout> layout_;
    eng::Ref<eng::SceneObject> screen_;
    bool screenWasActive_ = true;
    std::vector<eng::Ref<eng::SceneObject>> handles_;
    std::vector<eng::Ref<eng::SceneObject>> hidden_;
    eng::Ref<eng::SceneObject> selected_;
};

}  // namespace game
