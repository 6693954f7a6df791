/*
 * Prepares a level in two steps. Awake publishes the instance, loads the settings and the
 * attribute levels, and queues a one-time handler for the Input phase; that handler runs
 * CreateGlobals, which fills in what the scene lacks, schedules the music and opens the start
 * menu. pendingHandler_ links the steps and is 0 when nothing is queued. A failed settings or
 * template load goes to SceneLoader::reportNeededFailure.
 */
#include "game/core/level_init.h"

#include "engine/core/log.h"
#include "engine/core/phase_order.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "game/core/input_manager.h"
#include "game/core/scene_search.h"
#include "game/core/ui_manager_base.h"
#include "game/fx/audio_player.h"
#include "game/fx/camera_follow.h"
#include "game/progression/attributes.h"

namespace game {

eng::Ref<LevelInit> LevelInit::instance;

namespace {
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { LevelInit::instance.reset(); });
    return true;
}();
}  // namespace

void LevelInit::describe(eng::ClassInfo<LevelInit>& c) {
    c.field("LevelMusic", &LevelInit::LevelMusic)
        .field("showMenuAtStart", &LevelInit::showMenuAtStart)
        .field("playMusic", &LevelInit::playMusic)
        .field("createUI", &LevelInit::createUI)
        .field("createInputManager", &LevelInit::createInputManager)
        .field("createAudioPlayer", &LevelInit::createAudioPlayer)
        .field("createGameCamera", &LevelInit::createGameCamera)
        .field("levelUpGameObject", &LevelInit::levelUpGameObject)
        .field("expAddForce", &LevelInit::expAddForce)
        .operation("PlayMusic", &LevelInit::PlayMusic)
        .operation("ShowMenuAtStart", &LevelInit::ShowMenuAtStart);
}
REGISTER_COMPONENT(LevelInit)

void LevelInit::Awake() {
    instance = this;
    // A level needs its settings record (its time scale, the audio player's
    // volumes, the slow motion's normal time): one missing or broken makes
    // the level unplayable rather than played on defaults.
    std::string why;
    settings = GameSettings::loadResource(GameSettings::ResourceName, why);
    // On failure settings stays null and the time scale is left as it was.
    if (settings) eng::Time::setTimeScale(settings->timeScale);
    else eng::SceneLoader::reportNeededFailure("LevelInit on \"" + gameObject()->name() + "\": " + why);
    // The attribute levels are loaded at every level start, not only when the
    // attribute panel is first hidden, so the first level of a run has them too.
    Attributes::InitData();

    eng::Runtime& rt = eng::Runtime::get();
    pendingHandler_ = rt.addPhaseHandler(eng::Phase::Input, [this] {
        // The handler takes itself off, so CreateGlobals runs once; clearing the id keeps
        // OnDestroy from removing it a second time.
        eng::Runtime::get().removePhaseHandler(pendingHandler_);
        pendingHandler_ = 0;
        CreateGlobals();
    }, eng::phase_order::LevelStart);
}

void LevelInit::OnDestroy() {
    // The handler captures this, so a level destroyed before its first Input phase has to withdraw
    // it. The test on Runtime::current() covers the case of no runtime being left.
    if (pendingHandler_ != 0) {
        if (eng::Runtime* rt = eng::Runtime::current()) rt->removePhaseHandler(pendingHandler_);
        pendingHandler_ = 0;
    }
}

// A failure is reported and returns null; CreateGlobals still goes on to the remaining objects.
eng::SceneObject* LevelInit::CreateFromTemplate(const char* name) {
    std::string why;
    auto t = eng::Resources::loadTemplate(name, why);
    if (!t) {
        eng::SceneLoader::reportNeededFailure("LevelInit on \"" + gameObject()->name() + "\": no template \"" + name +
                                              "\" (" + why + ")");
        return nullptr;
    }
    eng::SceneObject* o = t->instantiate(eng::Vec3(0, 0, 0), eng::Quat(1, 0, 0, 0));
    if (!o)
        eng::SceneLoader::reportNeededFailure("LevelInit on \"" + gameObject()->name() + "\": template \"" + name +
                                              "\" could not be instantiated");
    return o;
}

void LevelInit::CreateGlobals() {
    // Set before the creation, so globalsReady() says the pass was made, not that each template
    // loaded.
    globalsDone_ = true;
    // Only a player created here is kept in audioplayer. With one already in the scene it stays
    // null and PlayMusic returns without playing.
    if (!findActiveComponent<AudioPlayer>() && createAudioPlayer) audioplayer = CreateFromTemplate("AudioPlayer");
    if (!InputManager::findActive() && createInputManager) CreateFromTemplate("InputManager");
    if (!UIManagerBase::findActive() && createUI) CreateFromTemplate("UI");
    if (!findActiveComponent<CameraFollow>() && createGameCamera) CreateFromTemplate("GameCamera");
    if (playMusic && createAudioPlayer) invoke("PlayMusic", MusicDelay);
    // Comes after the UI step, since ShowMenuAtStart looks for an active UIManagerBase and does
    // nothing without one.
    if (!showMenuAtStart.empty()) ShowMenuAtStart();
}

void LevelInit::PlayMusic() {
    eng::SceneObject* obj = audioplayer.get();
    if (!obj) return;
    if (auto* player = obj->getComponent<AudioPlayer>()) player->playMusic(LevelMusic);
}

void LevelInit::ShowMenuAtStart() {
    if (UIManagerBase* ui = UIManagerBase::findActive()) ui->ShowMenu(showMenuAtStart, true);
}

}  // namespace game
