#include "game/publisher/ad_placements.h"

#include "engine/core/runtime.h"
#include "game/publisher/ad_manager.h"
#include "game/publisher/game_ad_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {
// The handlers are subscribed once per run and act while any AdPlacements
// lives (a scene change may make the new one before the old one goes).
bool g_hooked = false;
int g_live = 0;
[[maybe_unused]] const bool g_reset = (eng::Runtime::addResetHook([] {
                                           g_hooked = false;
                                           g_live = 0;
                                       }),
                                       true);

void hook() {
    if (g_hooked) return;
    g_hooked = true;
    UIManager::onEndGame.subscribe([](UIManager* ui) {
        if (g_live > 0) GameAdManager::EndGame(ui, nullptr);
    });
    UIManager::onPause.subscribe([](UIManager*) {
        if (g_live > 0) GameAdManager::Pause();
    });
    UIManager::onPrivacy.subscribe([](eng::SceneObject* panel) {
        if (g_live > 0) AdManager::Instance()->Hide(panel);
    });
}
}  // namespace

void AdPlacements::describe(eng::ClassInfo<AdPlacements>&) {}
REGISTER_COMPONENT(AdPlacements)

void AdPlacements::Awake() {
    hook();
    ++g_live;
}

void AdPlacements::OnDestroy() { --g_live; }

}  // namespace game
