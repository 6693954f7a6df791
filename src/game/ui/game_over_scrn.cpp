/*
 * Runs the way out of a lost level. RestartLevel answers a press with sound, flicker and fade, and
 * a second later RestartScene starts LoadSceneAsync, which waits for the load and then removes the
 * interface tree or puts the screen back in use. ToMenu is the other exit and hands the load to
 * the UIManager. Two flags cover the stages, restartInProgress for the delay and loading_ for the
 * load, and either one blocks a new start.
 */
#include "game/ui/game_over_scrn.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/fx/global_audio_player.h"
#include "game/ui/button_flicker.h"
#include "game/ui/ui_manager.h"

namespace game {

void GameOverScrn::describe(eng::ClassInfo<GameOverScrn>& c) {
    c.field("text", &GameOverScrn::text)
        .field("ColorTransition", &GameOverScrn::ColorTransition)
        .field("speed", &GameOverScrn::speed)
        .field("fader", &GameOverScrn::fader)
        .field("restartInProgress", &GameOverScrn::restartInProgress)
        .field("sceneName", &GameOverScrn::sceneName)
        .field("menuScene", &GameOverScrn::menuScene)
        .operation("RestartLevel", &GameOverScrn::RestartLevel)
        .operation("ToMenu", &GameOverScrn::ToMenu)
        .operation("RestartScene", &GameOverScrn::RestartScene)
        .routine("LoadSceneAsync", &GameOverScrn::LoadSceneAsync);
}
REGISTER_COMPONENT(GameOverScrn)

void GameOverScrn::OnEnable() {
    // The id doubles as the mark of being subscribed, with 0 for none, so enabling twice cannot
    // make one press arrive twice.
    if (sub_ == 0) sub_ = InputManager::onCombatInputEvent.subscribe([this](INPUTACTION a) { InputEvent(a); });
}

void GameOverScrn::OnDisable() {
    if (sub_ != 0) InputManager::onCombatInputEvent.unsubscribe(sub_);
    sub_ = 0;
}

void GameOverScrn::InputEvent(INPUTACTION action) {
    if (action == INPUTACTION::PUNCH || action == INPUTACTION::KICK) RestartLevel();
}

void GameOverScrn::Update() {
    eng::Text* t = text.get();
    if (!t || !t->gameObject()->activeInHierarchy()) return;
    // Ping-pong over 0..1: up in 1/speed seconds, down in as many.
    const float v = eng::Time::time() * speed;
    // With speed 3.5, time 0.4 gives 1.4, past the peak, so the gradient is read at 2 - 1.4 = 0.6.
    const float f = std::fmod(v, 2.f);
    t->setColor(ColorTransition.evaluate(f <= 1.f ? f : 2.f - f));
}

void GameOverScrn::RestartLevel() {
    // A press while the scene is already loading would start a second load.
    if (restartInProgress || loading_) return;
    restartInProgress = true;
    GlobalAudioPlayer::PlaySFX("ButtonStart");
    for (ButtonFlicker* b : gameObject()->getComponentsInChildren<ButtonFlicker>(false)) {
        b->StartButtonFlicker();
        // Only the first flicker found is started.
        break;
    }
    if (UIFader* f = fader.get()) {
        // The fader's object may be inactive until now, so it is switched on before the fade is
        // asked for.
        f->gameObject()->setActive(true);
        f->Fade(FADE::FadeOut, 0.5f, 0.5f);
    }
    invoke("RestartScene", 1.f);
}

void GameOverScrn::RestartScene() {
    // The delay is over, and loading_ takes over as the guard within this same call, so no press
    // can slip in between.
    restartInProgress = false;
    std::string name = sceneName;
    if (name.empty())
        if (eng::Runtime* rt = eng::Runtime::current()) name = rt->activeSceneName();
    loading_ = true;
    if (UIManager* ui = gameObject()->getComponentInParent<UIManager>()) ui->SetLeaving(true);
    startRoutine(LoadSceneAsync(name), "LoadSceneAsync");
}

void GameOverScrn::ToMenu() {
    if (Busy()) return;
    UIManager* ui = gameObject()->getComponentInParent<UIManager>();
    if (!ui) ui = UIManager::Instance.get();
    // loading_ is set only once a manager is found; set earlier, this return would leave both
    // exits blocked for good.
    if (!ui) return;
    loading_ = true;
    ui->LoadScene(menuScene);
}

eng::Routine GameOverScrn::LoadSceneAsync(std::string name) {
    auto op = eng::Runtime::get().loadSceneAsync(name);
    while (!op->isDone() && !op->failed()) co_await eng::nextFrame;
    if (op->failed()) {
        // Undoes what RestartScene set, so that the player can press again after a failed load.
        loading_ = false;
        if (UIManager* ui = gameObject()->getComponentInParent<UIManager>()) ui->SetLeaving(false);
        // Staying on the game-over screen: lift the fade so its buttons show again.
        eng::Log::error("GameOverScrn: scene \"" + name + "\" could not be loaded; staying in this one");
        if (UIFader* f = fader.get()) {
            // Whatever the fader still runs is stopped before the opposite fade is asked for.
            f->stopAllRoutines();
            f->Fade(FADE::FadeIn, 0.5f, 0);
        }
        co_return;
    }
    // Comes last because this screen is itself part of the tree being destroyed.
    eng::SceneObject::destroy(transform().root()->gameObject());
}

}  // namespace game
