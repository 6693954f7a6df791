#pragma once
// The portrait selection screen: a row of portraits, one of them chosen;
// left and right step between them (no wrap, one step per held direction),
// any combat action or Return goes on to `loadLevelOnExit` behind the screen
// manager's fade, and a back key returns to `backScene`. With keyboard or
// joypad input the first portrait is chosen at once, so no pointer is needed.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"
#include "engine/input/key_code.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "game/core/input_manager.h"

namespace game {

class UICharSelectionPortrait;

class CharSelection : public eng::Component {
    COMPONENT(CharSelection)
public:
    eng::Ref<eng::SceneObject> ContinueButton;
    std::string ContinueButtonSFXOnClick;
    std::string loadLevelOnExit = "Game";
    bool rightButtonDown = false;
    bool leftButtonDown = false;
    std::vector<eng::Ref<UICharSelectionPortrait>> portraits;
    // Where a back key leads (empty: nowhere).
    std::string backScene;
    std::vector<eng::KeyCode> backKeys{eng::KeyCode::Escape};

    static constexpr const char* EmptySceneLine =
        "please define a level to load on character selection screen exit";

    void SelectPlayer(eng::TemplateRef prefab);
    void OnContinueButtonClick();
    void OnLeftButtonDown();
    void OnRightButtonDown();
    void InputEvent(eng::Vec2 dir);
    void CombatInputEvent(INPUTACTION action);
    void loadLevel();
    void Back();
    // The first selected portrait's index, or -1.
    int SelectedIndex() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void go(const std::string& scene);
    bool leaving_ = false;
    eng::Event<eng::Vec2>::Id dirSub_ = 0;
    eng::Event<INPUTACTION>::Id actionSub_ = 0;
};

class UICharSelectionPortrait : public eng::Component,
                                public eng::IPointerEnterHandler,
                                public eng::IPointerExitHandler,
                                public eng::IPointerClickHandler {
    COMPONENT(UICharSelectionPortrait)
public:
    eng::TemplateRef PlayerPrefab;
    eng::Ref<eng::Image> Border;
    eng::Color BorderColorDefault{1, 1, 1, 0.25f};
    eng::Color BorderColorOver{1, 1, 1, 0.6f};
    eng::Color BorderColorHighlight{1, 0.65f, 0.14f, 1};
    std::string PlaySFXOnClick;
    bool Selected = false;
    std::string HUDPortrait;

    void OnClick();
    void ResetAllButtons();
    void Deselect();

    void OnPointerEnter(eng::PointerEventData& e) override;
    void OnPointerExit(eng::PointerEventData& e) override;
    void OnPointerClick(eng::PointerEventData& e) override;

private:
    void paint(const eng::Color& c);
};

}  // namespace game
