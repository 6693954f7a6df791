/*
 * Decides at each game moment whether to request an advertisement, open the interlude or just
 * carry on. Debug mode is tested first and skips advertisements, then the bridge's ShieldAddress;
 * StartGame and EndGame take an action to continue with, and otherwise hand it to CheckTouch.
 */
#include "game/publisher/game_ad_manager.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "game/publisher/ad_manager.h"
#include "game/publisher/check_touch.h"

namespace game {

bool GameAdManager::isRuning = false;
bool GameAdManager::isDebug = false;

namespace {
[[maybe_unused]] const bool g_reset = (eng::Runtime::addResetHook([] {
                                           GameAdManager::isRuning = false;
                                           GameAdManager::isDebug = false;
                                       }),
                                       true);

void run(const GameAdManager::Action& a) {
    if (a) a();
}
}  // namespace

// Goes through Instance, so the first question may create the bridge.
bool GameAdManager::Shielded() { return AdManager::Instance()->ShieldAddress; }

void GameAdManager::MainBanner() {
    if (isDebug || Shielded()) return;
    AdManager::Instance()->ShowBanner();
}

void GameAdManager::StartGame(Action action) {
    if (isDebug) return run(action);
    // While an interlude opened here is pending, a further start is dropped together with its
    // action.
    if (isRuning) return;
    if (Shielded()) return run(action);
    // Set before Show, which runs the action at once if the interlude cannot be made; set
    // afterwards, the flag would stay true and block later starts.
    isRuning = true;
    eng::Time::setTimeScale(1);
    CheckTouch::Show([action] {
        isRuning = false;
        run(action);
    });
}

void GameAdManager::NewScene() {
    if (isDebug || Shielded()) return;
    AdManager::Instance()->ShowNative(1);
}

void GameAdManager::Pause() {
    if (isDebug || Shielded()) return;
    AdManager::Instance()->ShowNative(0);
}

void GameAdManager::EndGame(eng::Component* host, Action action) {
    if (isDebug) return run(action);
    if (Shielded()) {
        run(action);
        AdManager::Instance()->ShowNative(0);
        return;
    }
    eng::Time::setTimeScale(1);
    if (!host || host->isDestroyed() || !host->isActiveAndEnabled()) {
        eng::Log::info("GameAdManager.EndGame: no active host; the interlude does not open");
        return;
    }
    host->startRoutine(ShowBox(std::move(action)), "ShowBox");
}

eng::Routine GameAdManager::ShowBox(Action action) {
    co_await eng::WaitForSeconds{1};
    CheckTouch::Show(std::move(action));
}

}  // namespace game
