/*
 * Swaps the attribute panel with the first page of the menu and starts the furthest open level.
 * Open and Close switch the two in opposite directions; StartGame hides the panel and hands the
 * level name to the menu's GotoScene.
 */
#include "game/ui/menu_attribute_page.h"

#include "game/fx/global_audio_player.h"
#include "game/ui/level_progress.h"

namespace game {

void MenuAttributePage::describe(eng::ClassInfo<MenuAttributePage>& c) {
    c.field("menu", &MenuAttributePage::menu)
        .field("panel", &MenuAttributePage::panel)
        .field("levels", &MenuAttributePage::levels)
        .operation("Open", &MenuAttributePage::Open)
        .operation("Close", &MenuAttributePage::Close)
        .operation("StartGame", &MenuAttributePage::StartGame);
}
REGISTER_COMPONENT(MenuAttributePage)

void MenuAttributePage::Awake() {
    if (eng::SceneObject* p = panel.get()) p->setActive(false);
}

std::string MenuAttributePage::FurthestOpenLevel() const {
    std::string open;
    for (size_t i = 0; i < levels.size(); ++i) {
        // The first level needs nothing before it. With only Level1 completed, the loop takes
        // Level1, then Level2, and stops at Level3 because Level2 is not done.
        if (i > 0 && !LevelProgress::IsCompleted(levels[i - 1])) break;
        open = levels[i];
    }
    return open;
}

void MenuAttributePage::showMain(bool on) {
    if (FadeIn* m = menu.get(); m && !m->page.empty())
        if (eng::SceneObject* p = m->page[0].get()) p->setActive(on);
}

void MenuAttributePage::Open() {
    GlobalAudioPlayer::PlaySFX("ButtonStart");
    showMain(false);
    if (eng::SceneObject* p = panel.get()) p->setActive(true);
}

void MenuAttributePage::Close() {
    eng::SceneObject* p = panel.get();
    // Closing a panel that is not open plays no sound and leaves the main page as it is.
    if (!p || !p->activeSelf()) return;
    GlobalAudioPlayer::PlaySFX("ButtonStart");
    p->setActive(false);
    showMain(true);
}

void MenuAttributePage::StartGame() {
    if (eng::SceneObject* p = panel.get()) p->setActive(false);
    FadeIn* m = menu.get();
    const std::string level = FurthestOpenLevel();
    // The panel is already hidden, so with no level to start the main page is brought back.
    if (!m || level.empty()) {
        showMain(true);
        return;
    }
    m->GotoScene(level);
}

}  // namespace game
