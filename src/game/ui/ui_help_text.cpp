#include "game/ui/ui_help_text.h"

#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/math_utilities.h"
#include "game/core/scene_search.h"
#include "game/ui/ui_manager.h"

namespace game {

void UIHelpText::describe(eng::ClassInfo<UIHelpText>& c) {
    c.field("MenuDisplayTime", &UIHelpText::MenuDisplayTime)
        .field("LerpTime", &UIHelpText::LerpTime)
        .field("inputmanager", &UIHelpText::inputmanager)
        .field("DestroyOnFinish", &UIHelpText::DestroyOnFinish)
        .routine("HideMenu", &UIHelpText::HideMenu);
}
REGISTER_COMPONENT(UIHelpText)

void UIHelpText::Awake() {
    if (!inputmanager) inputmanager = findActiveComponent<InputManager>();
    startRoutine(HideMenu(MenuDisplayTime), "HideMenu");
}

// The user interface is often created before the level's input manager
// (or the other way round): a manager not found at creation is looked up
// again once, when the frame updates begin.
void UIHelpText::Start() {
    if (!inputmanager) inputmanager = findActiveComponent<InputManager>();
}

void UIHelpText::Update() {
    if (InputManager* im = inputmanager.get(); im && im->UseTouchScreenInput) {
        eng::SceneObject::destroy(gameObject());
        return;
    }
    // Under the pause, game-over and level-complete screens and the level-up
    // panel the help would show through their dimmed backdrop and run into
    // their panels: it is not drawn while one of them shows or the game
    // stands still (its own time stands still with the game's).
    bool covered = eng::Time::timeScale() == 0;
    if (UIManager* m = UIManager::Instance.get())
        covered = covered || m->IsShowing(UIManager::Pause) || m->IsShowing(UIManager::GameOver) ||
                  m->IsShowing(UIManager::LevelComplete);
    eng::CanvasGroup* g = getComponent<eng::CanvasGroup>();
    if (!g && covered) g = gameObject()->addComponent<eng::CanvasGroup>();
    if (g) g->setAlpha(covered ? 0.f : 1.f);
}

eng::Routine UIHelpText::HideMenu(float delay) {
    co_await eng::WaitForSeconds(delay);
    eng::Ref<eng::RectTransform> rt = eng::RectTransform::on(gameObject());
    if (!rt) co_return;
    const eng::Vec2 start = rt->anchoredPosition();
    const eng::Vec2 end = start + eng::Vec2(0, rt->rect().height);
    float t = 0;
    while (t < 1) {
        if (rt) rt->setAnchoredPosition(start + (end - start) * MathUtilities::CoSinLerp(0, 1, t));
        t += LerpTime > 0 ? eng::Time::deltaTime() / LerpTime : 1;
        co_await eng::nextFrame;
    }
    if (DestroyOnFinish) eng::SceneObject::destroy(gameObject());
}

}  // namespace game
