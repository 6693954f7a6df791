/*
 * On waking, this component hands its four button objects to the ad bridge and then ties each
 * button's click to one of its own operations, which pass the request on to AdManager. The
 * registration comes first and receives whatever references are set, even null ones. The same
 * operations are also published by name in describe.
 */
#include "game/publisher/home_button.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/publisher/ad_manager.h"

namespace game {

void HomeButton::describe(eng::ClassInfo<HomeButton>& c) {
    c.field("privacyPanel", &HomeButton::privacyPanel)
        .field("moreGameBtn", &HomeButton::moreGameBtn)
        .field("addDesktopIconBtn", &HomeButton::addDesktopIconBtn)
        .field("quitBtn", &HomeButton::quitBtn)
        .field("privacyBtn", &HomeButton::privacyBtn)
        .operation("More", &HomeButton::More)
        .operation("Show", &HomeButton::Show)
        .operation("Quit", &HomeButton::Quit)
        .operation("AddIcon", &HomeButton::AddIcon);
}
REGISTER_COMPONENT(HomeButton)

void HomeButton::Awake() {
    AdManager::Instance()->AddBtn(privacyBtn.get(), moreGameBtn.get(), quitBtn.get(), addDesktopIconBtn.get());
    eng::Ref<HomeButton> self(this);
    auto bind = [&](const eng::Ref<eng::SceneObject>& btn, const char* what, void (HomeButton::*fn)()) {
        // An unset reference and an object without a Button end in the same logged error, and the
        // other buttons are still bound.
        eng::Button* b = btn ? btn->getComponent<eng::Button>() : nullptr;
        if (!b) {
            eng::Log::error("HomeButton on \"" + gameObject()->name() + "\": no " + what + " button");
            return;
        }
        // The handler captures a Ref and checks it at click time, so a button that outlives this
        // component does nothing.
        b->onClick.subscribe([self, fn] {
            if (HomeButton* h = self.get()) (h->*fn)();
        });
    };
    bind(moreGameBtn, "more-games", &HomeButton::More);
    bind(privacyBtn, "privacy", &HomeButton::Show);
    bind(quitBtn, "quit", &HomeButton::Quit);
    bind(addDesktopIconBtn, "desktop-icon", &HomeButton::AddIcon);
}

void HomeButton::More() { AdManager::Instance()->MoreGame(); }
void HomeButton::Show() { AdManager::Instance()->Hide(privacyPanel.get()); }
void HomeButton::Quit() { AdManager::Instance()->Quit(); }
void HomeButton::AddIcon() { AdManager::Instance()->AddDesktopIcon(nullptr); }

}  // namespace game
