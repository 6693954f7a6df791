#pragma once
// The tap-the-box interlude: a bar that empties by a third a second and
// fills by 0.1 a tap on the bobbing box. At 0.2 it asks for an interstitial,
// at 0.6 for a rewarded video, and one second after 0.6 it closes and runs
// the caller's action. One interlude per run, made on first use from
// "Prefab/UIPrefab/ChestTouch"; it survives scene loads and is hidden, not
// destroyed, when it closes. Keys and gamepad buttons tap the box through
// the template's FocusNav, which takes every key while the interlude is up.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/slider.h"

namespace game {

class CheckTouch : public eng::Component {
    COMPONENT(CheckTouch)

public:
    static constexpr const char* TemplateName = "Prefab/UIPrefab/ChestTouch";

    static CheckTouch* Instance();
    static void setInstance(CheckTouch* c);
    // Opens the interlude; `action` runs when it closes (an earlier one is replaced).
    static void Show(std::function<void()> action);

    eng::Ref<eng::Slider> slider;
    std::function<void()> action;
    bool isGet = false;
    bool isAd = false;
    eng::Ref<eng::SceneObject> boxBg;
    eng::Ref<eng::SceneObject> box;
    float origin = 0;
    float form = 0;
    float to = 0;
    float posY = 0;

    // Bound to the tap on the box.
    void TouchCheck();
    // Bound to every change of the bar's value.
    void CheckValue();
    // Run by name 1 s after the bar reaches 0.6: the action, then close.
    void invoke();

    float progress() const;
    // The box's height: its rectangle's anchored position on a canvas, else its local position.
    float boxHeight() const;

    void Awake() override;
    // While it is up the fighter's actions are held (the keys tap the box).
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void setProgress(float v);
    void setBoxHeight(float y);
    bool holding_ = false;
};

}  // namespace game
