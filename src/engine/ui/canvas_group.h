#pragma once
// Opacity and input switches for a whole subtree. Nested groups multiply
// their alpha and combine their switches, up to a group that ignores its parents.
#include "engine/core/component.h"
#include "engine/core/fadable.h"

namespace eng {

class RectTransform;
class SceneObject;

class CanvasGroup : public Component, public Fadable {
    COMPONENT(CanvasGroup)

public:
    float alpha() const { return alpha_; }
    void setAlpha(float a);  // clamped to 0..1
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    float fadeAlpha() const override { return alpha_; }
    void setFadeAlpha(float a) override { setAlpha(a); }

    // What the enabled groups on `obj` and above it add up to.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State stateAt(const SceneObject* obj);
    // Folds the enabled groups of one object into a state inherited from above.
    static void apply(const RectTransform* rect, State& state);

    void Awake() override;
    void OnDestroy() override;

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
    RectTransform* rect_ = nullptr;
};

}  // namespace eng
