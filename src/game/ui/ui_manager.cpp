/*
 * Keeps a list of named screens and shows or hides them by switching their objects. ShowMenu also
 * runs a fade-in and reports the end screens, ShowMenu2 also sets the time scale, and LoadScene
 * runs the load and a fade-out side by side. Other code reaches the manager through the static
 * Instance, set in Awake, and listens through static events.
 */
#include "game/ui/ui_manager.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "game/core/record_registration.h"

namespace game {

eng::Ref<UIManager> UIManager::Instance;
eng::Event<UIManager*> UIManager::onEndGame;
eng::Event<UIManager*> UIManager::onPause;
eng::Event<eng::SceneObject*> UIManager::onPrivacy;

namespace {
// Static members outlive a runtime, so its reset drops the instance and the listeners; otherwise
// handlers from the previous run could still be called.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] {
        UIManager::Instance = nullptr;
        UIManager::onEndGame.clear();
        UIManager::onPause.clear();
        UIManager::onPrivacy.clear();
    });
    return true;
}();
}  // namespace

void UI_Screen::describe(eng::ClassInfo<UI_Screen>& c) {
    c.field("UI_Name", &UI_Screen::UI_Name).field("UI_Gameobject", &UI_Screen::UI_Gameobject);
}
REGISTER_GAME_RECORD(UI_Screen)

void UIManager::describe(eng::ClassInfo<UIManager>& c) {
    // ShowMenu is overloaded, so the operation of that name is bound to the one-argument helper
    // ShowMenuDefault, which hides the other screens too.
    c.field("UI_fader", &UIManager::UI_fader)
        .field("UIMenus", &UIManager::UIMenus)
        .field("_levelCompleteBar", &UIManager::_levelCompleteBar)
        .field("_levelCompleteProgress", &UIManager::_levelCompleteProgress)
        .field("privatcyPanel", &UIManager::privatcyPanel)
        .field("privacy", &UIManager::privacy)
        .operation("ShowMenu", &UIManager::ShowMenuDefault)
        .operation("ShowMenu2", &UIManager::ShowMenu2)
        .operation("CloseMenu", &UIManager::CloseMenu)
        .operation("DisableAllScreens", &UIManager::DisableAllScreens)
        .operation("LoadScene", &UIManager::LoadScene)
        .operation("Privatcy", &UIManager::Privatcy)
        .routine("LoadAsync", &UIManager::LoadAsync);
}
REGISTER_COMPONENT(UIManager)

void UIManager::Awake() {
    Instance = this;
    DisableAllScreens();
    eng::SceneObject::dontDestroyOnLoad(gameObject());
    if (eng::SceneObject* p = privacy.get()) {
#if defined(__ANDROID__)
        p->setActive(true);
#else
        p->setActive(false);
#endif
    }
}

// The loop does not stop at a match, so the last of several entries with one name wins, whereas
// CloseMenu closes them all. The pointer leads into UIMenus and holds only until that vector
// changes.
const UI_Screen* UIManager::find(const std::string& name) const {
    const UI_Screen* found = nullptr;
    for (const UI_Screen& s : UIMenus)
        if (s.UI_Name == name) found = &s;
    return found;
}

bool UIManager::IsShowing(const std::string& name) const {
    const UI_Screen* s = find(name);
    return s && s->UI_Gameobject && s->UI_Gameobject->activeSelf();
}

void UIManager::ShowMenu(const std::string& name, bool disableAllScreens) {
    // Hiding comes before the lookup, so an unknown name leaves no listed screen showing.
    if (disableAllScreens) DisableAllScreens();
    const UI_Screen* s = find(name);
    if (s && s->UI_Gameobject) s->UI_Gameobject->setActive(true);
    else eng::Log::info("no menu found with name: " + name);

    if (UIFader* f = UI_fader.get()) {
        f->gameObject()->setActive(true);
        f->Fade(FADE::FadeIn, 1.0f, 0.3f);
    }
    // Raised last, so listeners run after the screen has been switched on and the fade started.
    if (name == LevelComplete || name == GameOver) onEndGame.invoke(this);
}

// Any name other than Pause sets game time running again, even one not in the list, because the
// time scale is set before the lookup. Listeners of onPause are called before the scale drops to
// 0.
void UIManager::ShowMenu2(const std::string& name) {
    if (name == Pause) {
        onPause.invoke(this);
        eng::Time::setTimeScale(0);
    } else {
        eng::Time::setTimeScale(1);
    }
    DisableAllScreens();
    const UI_Screen* s = find(name);
    if (s && s->UI_Gameobject) s->UI_Gameobject->setActive(true);
    else eng::Log::info("no menu found with name: " + name);
    // The fourth entry is shown with the HUD whatever its name, so the order of UIMenus matters.
    // With three entries the size check skips this step.
    if (name == HUD && UIMenus.size() >= 4)
        if (eng::SceneObject* fourth = UIMenus[3].UI_Gameobject.get()) fourth->setActive(true);
}

void UIManager::DisableAllScreens() {
    for (const UI_Screen& s : UIMenus) {
        if (eng::SceneObject* o = s.UI_Gameobject.get()) o->setActive(false);
        else eng::Log::info("Null ref found in UI with name: " + s.UI_Name);
    }
}

void UIManager::CloseMenu(const std::string& name) {
    for (const UI_Screen& s : UIMenus)
        if (s.UI_Name == name)
            if (eng::SceneObject* o = s.UI_Gameobject.get()) o->setActive(false);
}

void UIManager::LoadScene(const std::string& name) {
    // Set before the load begins, so Leaving() already answers true while the fade-out is waiting.
    leaving_ = true;
    startRoutine(LoadAsync(name), "LoadAsync");
    if (UIFader* f = UI_fader.get()) {
        f->gameObject()->setActive(true);
        f->Fade(FADE::FadeOut, 0.5f, 0.5f);
    }
}

// The name is taken by value because the coroutine goes on after LoadScene, and the string its
// reference names, may be gone.
eng::Routine UIManager::LoadAsync(std::string name) {
    auto op = eng::Runtime::get().loadSceneAsync(name);
    while (!op->isDone() && !op->failed()) co_await eng::nextFrame;
    if (op->failed()) {
        leaving_ = false;
        // The level stays; lift the fade-out so the player is not left in the dark.
        eng::Log::error("UIManager: scene \"" + name + "\" could not be loaded; staying in this one");
        if (UIFader* f = UI_fader.get()) {
            // The fade-out from LoadScene takes 1 s with its delay, so a load that fails after 0.2
            // s finds it still pending. It is stopped first, or it would darken the image again
            // after the fade-in.
            f->stopAllRoutines();
            f->Fade(FADE::FadeIn, 0.5f, 0);
        }
        co_return;
    }
    eng::SceneObject::destroy(gameObject());
}

void UIManager::Privatcy() { onPrivacy.invoke(privatcyPanel.get()); }

bool UIManager::FadeOut(float duration, float delay) {
    UIFader* fader = UI_fader.get();
    if (!fader) return false;
    fader->Fade(FADE::FadeOut, duration, delay);
    return true;
}

bool UIManager::SetLevelProgress(float fill, const std::string& text) {
    eng::Image* bar = _levelCompleteBar.get();
    eng::Text* label = _levelCompleteProgress.get();
    // Both are checked before either is written, so false means nothing was changed.
    if (!bar || !label) return false;
    bar->setFillAmount(fill);
    label->setText(text);
    return true;
}

}  // namespace game
