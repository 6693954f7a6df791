#pragma once
// Base of interactive controls (Button, Slider): the interactable switch
// (combined with the canvas groups above), the selection state driven by
// pointer events, and the colour-tint transition of the target graphic.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace eng {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // unscaled seconds
    static void describe(ClassInfo<ColorBlock>& c);
};

enum class SelectionTransition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    static void describe(ClassInfo<Selectable>& c);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // The own switch and every enabled canvas group above.
    bool isInteractable() const;

    SelectionTransition transition = SelectionTransition::ColorTint;
    ColorBlock colors;
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void setTargetGraphic(Graphic* g);

    SelectionState currentSelectionState() const { return state_; }
    bool isPressed() const;
    bool isPointerInside() const { return pointerInside_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Follows changes of canvas groups and of the selection.
    void Update() override;

protected:
    SelectionState evaluateState() const;
    void transitionTo(SelectionState s, bool instant);
    void refresh(bool instant);

    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    SelectionState state_ = SelectionState::Normal;
};

}  // namespace eng

ENUM_NAMES(eng::SelectionTransition, {eng::SelectionTransition::None, "None"},
           {eng::SelectionTransition::ColorTint, "ColorTint"})
