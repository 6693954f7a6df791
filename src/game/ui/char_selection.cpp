/*
 * Lets the player pick a fighter from a row of portraits, then leaves for the level or the
 * previous scene. Pointer clicks and left/right input both end in a portrait's OnClick, which
 * moves the selection, passes its fighter to CharSelection::SelectPlayer and records the HUD
 * picture. SelectPlayer stores the fighter in GlobalPlayerData and reveals the continue button.
 * Both exits end in go(): Back calls it at once, OnContinueButtonClick by way of a delayed
 * loadLevel. The flag leaving_ blocks a second departure while one is under way.
 */
#include "game/ui/char_selection.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/core/global_player_data.h"
#include "game/core/scene_search.h"
#include "game/fx/global_audio_player.h"
#include "game/ui/scene_names.h"
#include "game/ui/ui_manager.h"

namespace game {

void CharSelection::describe(eng::ClassInfo<CharSelection>& c) {
    c.field("ContinueButton", &CharSelection::ContinueButton)
        .field("ContinueButtonSFXOnClick", &CharSelection::ContinueButtonSFXOnClick)
        .field("loadLevelOnExit", &CharSelection::loadLevelOnExit)
        .field("rightButtonDown", &CharSelection::rightButtonDown)
        .field("leftButtonDown", &CharSelection::leftButtonDown)
        .field("backScene", &CharSelection::backScene)
        .field("backKeys", &CharSelection::backKeys)
        .operation("OnContinueButtonClick", &CharSelection::OnContinueButtonClick)
        .operation("OnLeftButtonDown", &CharSelection::OnLeftButtonDown)
        .operation("OnRightButtonDown", &CharSelection::OnRightButtonDown)
        .operation("loadLevel", &CharSelection::loadLevel)
        .operation("Back", &CharSelection::Back);
}
REGISTER_COMPONENT(CharSelection)

void CharSelection::Awake() {
    portraits.clear();
    // The order found here is the order in which left and right step, since both work on indices
    // into this list.
    for (UICharSelectionPortrait* p : gameObject()->getComponentsInChildren<UICharSelectionPortrait>(true))
        portraits.emplace_back(p);
}

// Without this first choice SelectedIndex would be -1, and left, right and continue all refuse to
// act on that.
void CharSelection::Start() {
    InputManager* im = InputManager::findActive();
    if (!im || !(im->UseKeyboardInput || im->UseJoypadInput)) return;
    for (auto& p : portraits)
        if (UICharSelectionPortrait* portrait = p.get()) {
            portrait->OnClick();
            break;
        }
}

void CharSelection::OnEnable() {
    // An id of 0 means not subscribed, so enabling twice adds no second handler. The handlers
    // capture this, which is why OnDisable has to remove them.
    if (dirSub_ == 0) dirSub_ = InputManager::onInputEvent.subscribe([this](eng::Vec2 d) { InputEvent(d); });
    if (actionSub_ == 0)
        actionSub_ = InputManager::onCombatInputEvent.subscribe([this](INPUTACTION a) { CombatInputEvent(a); });
    // Stays hidden until SelectPlayer reports a choice.
    if (eng::SceneObject* b = ContinueButton.get()) b->setActive(false);
}

void CharSelection::OnDisable() {
    if (dirSub_ != 0) InputManager::onInputEvent.unsubscribe(dirSub_);
    if (actionSub_ != 0) InputManager::onCombatInputEvent.unsubscribe(actionSub_);
    dirSub_ = actionSub_ = 0;
}

void CharSelection::SelectPlayer(eng::TemplateRef prefab) {
    GlobalPlayerData::Player1Prefab = std::move(prefab);
    if (eng::SceneObject* b = ContinueButton.get()) b->setActive(true);
}

int CharSelection::SelectedIndex() const {
    for (size_t i = 0; i < portraits.size(); ++i)
        if (const UICharSelectionPortrait* p = portraits[i].get(); p && p->Selected) return static_cast<int>(i);
    return -1;
}

// The sound comes before the selection check, so a press with nothing chosen is still heard.
// leaving_ is set only once a UIManager is found, so a press that goes nowhere does not lock the
// screen.
void CharSelection::OnContinueButtonClick() {
    if (leaving_) return;
    GlobalAudioPlayer::PlaySFX(ContinueButtonSFXOnClick);
    // Nothing is chosen yet (a pointer player who has clicked no portrait):
    // going on would start the level with whatever fighter came before.
    if (SelectedIndex() < 0) return;
    UIManager* ui = findActiveComponent<UIManager>();
    if (!ui) return;
    leaving_ = true;
    ui->FadeOut(0.3f, 0);
    // The 0.5 s wait outlasts the 0.3 s fade. The string has to match the operation name
    // registered in describe.
    invoke("loadLevel", 0.5f);
}

void CharSelection::OnLeftButtonDown() {
    // Set even when no step follows, so a direction held at the end of the row is not tried again
    // on each input event.
    leftButtonDown = true;
    const int at = SelectedIndex();
    // Covers both no selection (-1) and the first portrait (0). From index 2, portrait 2 is reset
    // and portrait 1 clicked.
    if (at <= 0) return;
    portraits[at]->ResetAllButtons();
    if (UICharSelectionPortrait* p = portraits[at - 1].get()) p->OnClick();
}

void CharSelection::OnRightButtonDown() {
    rightButtonDown = true;
    const int at = SelectedIndex();
    // With three portraits, index 2 gives 3 >= 3 and stops at the right end.
    if (at < 0 || at + 1 >= static_cast<int>(portraits.size())) return;
    portraits[at]->ResetAllButtons();
    if (UICharSelectionPortrait* p = portraits[at + 1].get()) p->OnClick();
}

// Turns a held direction into one step: the flag set by the step blocks repeats until x is exactly
// 0. Swinging straight from left to right still steps, as each side has its own flag, but both
// then stay set until the stick or key is released.
void CharSelection::InputEvent(eng::Vec2 dir) {
    if (dir.x == 0) {
        leftButtonDown = rightButtonDown = false;
    } else if (dir.x < 0 && !leftButtonDown) {
        OnLeftButtonDown();
    } else if (dir.x > 0 && !rightButtonDown) {
        OnRightButtonDown();
    }
}

void CharSelection::CombatInputEvent(INPUTACTION) {
    // A gamepad's B is both a back key and a combat button: going back wins.
    for (eng::KeyCode k : backKeys)
        if (k != eng::KeyCode::None && eng::Input::getKeyDown(k)) return;
    OnContinueButtonClick();
}

void CharSelection::Update() {
    for (eng::KeyCode k : backKeys)
        if (k != eng::KeyCode::None && eng::Input::getKeyDown(k)) {
            // Returning here lets a back key win over Return pressed in the same frame.
            Back();
            return;
        }
    if (eng::Input::getKeyDown(eng::KeyCode::Return)) OnContinueButtonClick();
}

void CharSelection::Back() {
    if (leaving_ || backScene.empty()) return;
    // Checked before leaving_ is set, so a wrong scene name leaves the screen usable.
    if (!IsBuildScene(backScene)) {
        eng::Log::info("CharSelection: no scene \"" + backScene + "\" in the build to go back to");
        return;
    }
    leaving_ = true;
    go(backScene);
}

// Runs after the fade to black, so a scene that is not in the build means undoing the departure:
// clear leaving_ and fade back in.
void CharSelection::loadLevel() {
    if (!IsBuildScene(loadLevelOnExit)) {
        eng::Log::info(EmptySceneLine);
        // Staying here: lift the fade so the screen shows again.
        leaving_ = false;
        if (UIManager* ui = findActiveComponent<UIManager>())
            if (UIFader* f = ui->UI_fader.get()) {
                // Ends what the fader is still running, so that an earlier fade cannot compete
                // with the new one.
                f->stopAllRoutines();
                f->Fade(FADE::FadeIn, 0.3f, 0);
            }
        return;
    }
    go(loadLevelOnExit);
}

void CharSelection::go(const std::string& scene) {
    // A screen manager of this screen's own must not outlive it: it survives
    // scene loads, and a level that finds one builds no user interface of its
    // own. It goes now; the next scene fades itself in.
    if (UIManager* ui = findActiveComponent<UIManager>()) eng::SceneObject::destroy(ui->gameObject());
    if (eng::Runtime* rt = eng::Runtime::current()) rt->loadScene(scene);
}

void UICharSelectionPortrait::describe(eng::ClassInfo<UICharSelectionPortrait>& c) {
    c.field("PlayerPrefab", &UICharSelectionPortrait::PlayerPrefab)
        .field("Border", &UICharSelectionPortrait::Border)
        .field("BorderColorDefault", &UICharSelectionPortrait::BorderColorDefault)
        .field("BorderColorOver", &UICharSelectionPortrait::BorderColorOver)
        .field("BorderColorHighlight", &UICharSelectionPortrait::BorderColorHighlight)
        .field("PlaySFXOnClick", &UICharSelectionPortrait::PlaySFXOnClick)
        .field("Selected", &UICharSelectionPortrait::Selected)
        .field("HUDPortrait", &UICharSelectionPortrait::HUDPortrait)
        .operation("OnClick", &UICharSelectionPortrait::OnClick)
        .operation("ResetAllButtons", &UICharSelectionPortrait::ResetAllButtons);
}
REGISTER_COMPONENT(UICharSelectionPortrait)

void UICharSelectionPortrait::paint(const eng::Color& c) {
    if (eng::Image* b = Border.get()) b->setColor(c);
}

void UICharSelectionPortrait::Deselect() {
    Selected = false;
    paint(BorderColorDefault);
}

// Searches every root of the running scene, not just this portrait's siblings, so a selection is
// cleared wherever it sits.
void UICharSelectionPortrait::ResetAllButtons() {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return;
    for (eng::SceneObject* root : rt->roots())
        for (UICharSelectionPortrait* p : root->getComponentsInChildren<UICharSelectionPortrait>(true)) p->Deselect();
}

// The reset has to come first, because it deselects this portrait too. The fighter goes through
// CharSelection so that the continue button appears with it; the HUD picture is written directly.
void UICharSelectionPortrait::OnClick() {
    ResetAllButtons();
    Selected = true;
    paint(BorderColorHighlight);
    GlobalAudioPlayer::PlaySFX(PlaySFXOnClick);
    if (CharSelection* cs = findActiveComponent<CharSelection>()) cs->SelectPlayer(PlayerPrefab);
    GlobalPlayerData::PlayerHUDPortrait = HUDPortrait;
}

void UICharSelectionPortrait::OnPointerEnter(eng::PointerEventData&) {
    // A selected portrait keeps its highlight colour while the pointer passes over it.
    if (!Selected) paint(BorderColorOver);
}

void UICharSelectionPortrait::OnPointerExit(eng::PointerEventData&) {
    if (!Selected) paint(BorderColorDefault);
}

void UICharSelectionPortrait::OnPointerClick(eng::PointerEventData&) { OnClick(); }

}  // namespace game
