/*
 * Counts collected experience in memory, draws it on the bar and runs the level-up pause. exp and
 * level mirror the store, exExp is what has been collected since, and the bar shows exp plus
 * exExp. When that sum reaches the requirement, add commits it and reads the store back; a gained
 * level leads to open, which swaps to a second camera and stops time. close reverses this and lets
 * time run again once the camera is back. Camera moves use unscaled time, since scaled tweens
 * would stand still at time scale 0.
 */
#include "game/progression/exp_manager.h"

#include <limits>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "game/core/level_init.h"
#include "game/core/scene_search.h"
#include "game/player/player_combat.h"
#include "game/progression/attribute_open.h"
#include "game/progression/attributes_manager.h"

namespace game {

eng::Ref<ExpManager> ExpManager::Instance;
eng::Ref<eng::Camera> ExpManager::mainCamera;
eng::Ref<eng::Camera> ExpManager::expCamera;

namespace {
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] {
        ExpManager::Instance = nullptr;
        ExpManager::mainCamera = nullptr;
        ExpManager::expCamera = nullptr;
    });
    return true;
}();
}  // namespace

void ExpManager::describe(eng::ClassInfo<ExpManager>& c) {
    c.field("imageAnim", &ExpManager::imageAnim)
        .field("expText", &ExpManager::expText)
        .field("attributeOpen", &ExpManager::attributeOpen)
        .field("mainCanvas", &ExpManager::mainCanvas)
        .operation("OpenExp", &ExpManager::open)
        .operation("CloseExp", &ExpManager::close);
}
REGISTER_COMPONENT(ExpManager)

int ExpManager::StoredExp() { return AttributesManager::GetExp(); }

void ExpManager::Start() {
    Instance = this;
    mainCamera = eng::Camera::main();
    if (attributeOpen) attributeOpen->gameObject()->setActive(false);
    if (eng::SceneObject* c = mainCanvas.get()) c->setActive(true);
    exp = AttributesManager::GetExp();
    level = AttributesManager::GetLevel();
    showBar();
}

void ExpManager::Reload() {
    exExp = 0;
    exp = AttributesManager::GetExp();
    level = AttributesManager::GetLevel();
    showBar();
}

void ExpManager::OnDestroy() {
    // Commits without opening the panel: the result is ignored even if this gains a level.
    if (exExp > 0) AttributesManager::AddExp(exExp);
    exExp = 0;
    // Another manager may have registered itself since; its entry must stay.
    if (Instance.get() == this) Instance = nullptr;
}

void ExpManager::AddExp(int amount) {
    if (amount < 0) {
        eng::Log::info("ExpManager.AddExp: a negative amount (" + std::to_string(amount) + ") is not experience");
        return;
    }
    if (ExpManager* m = Instance.get()) m->add(amount);
    else AttributesManager::AddExp(amount);
}

void ExpManager::add(int amount) {
    // Summed in 64 bits and capped at the int maximum, so a huge amount cannot wrap to a negative
    // total.
    exExp = static_cast<int>(std::min<long long>(static_cast<long long>(exExp) + amount, std::numeric_limits<int>::max()));
    // With 30 stored, 50 pending and a requirement of 100, a piece of 20 makes 100 and commits 70.
    // The stored 30 is left out of the commit, as the store already holds it.
    if (static_cast<long long>(exp) + exExp >= AttributesManager::Requirement(level)) {
        const bool gained = AttributesManager::AddExp(exExp);
        exExp = 0;
        // The store decides what is left over after a level, so both values are read back rather
        // than computed here.
        exp = AttributesManager::GetExp();
        level = AttributesManager::GetLevel();
        if (gained) OpenExp();
    }
    showBar();
}

void ExpManager::showBar() {
    const int need = AttributesManager::Requirement(level);
    const long long have = static_cast<long long>(exp) + exExp;
    // The pending sum can exceed the requirement; setValue clamps the share to 1, while the text
    // shows the full number.
    if (ImageDecreasingAnimation* a = imageAnim.get()) a->setValue(static_cast<float>(have) / static_cast<float>(need));
    if (eng::Text* t = expText.get()) t->setText("经验值：" + std::to_string(have) + "/" + std::to_string(need));
}

void ExpManager::OpenExp() {
    if (ExpManager* m = Instance.get()) m->open();
    else eng::Log::info("ExpManager.OpenExp: no experience manager in this scene");
}

void ExpManager::CloseExp() {
    if (ExpManager* m = Instance.get()) m->close();
    else eng::Log::info("ExpManager.CloseExp: no experience manager in this scene");
}

void ExpManager::open() {
    PlayerCombat* fighter = findActiveComponent<PlayerCombat>();
    eng::Vec3 at = fighter ? fighter->transform().position() : eng::Vec3(0, 0, 0);
    if (LevelInit* init = LevelInit::instance.get())
        if (eng::SceneObject* fx = init->levelUpGameObject.get()) {
            // Only x and z follow the fighter; the effect keeps its own height.
            fx->transform().setPosition(eng::Vec3(at.x, fx->transform().position().y, at.z));
            fx->setActive(true);
        }
    if (!expCamera) {
        if (!mainCamera) mainCamera = eng::Camera::main();
        eng::SceneObject* o = eng::SceneObject::create("Camera");
        eng::Camera* cam = o->addComponent<eng::Camera>();
        if (eng::Camera* main = mainCamera.get()) cam->copyFrom(*main);
        expCamera = cam;
    }
    eng::Camera* cam = expCamera.get();
    eng::Camera* main = mainCamera.get();
    if (main) {
        // Starting from the main camera's pose hides the switch. The main camera itself stays
        // unmoved, as close reads the way back from its transform.
        cam->transform().setPosition(main->transform().position());
        cam->transform().setRotation(main->transform().rotation());
        main->gameObject()->setActive(false);
    }
    cam->gameObject()->setActive(true);
    // With the fighter at (10, 0, 4) the camera ends at (9.03, 1.65, 9.8); the height does not
    // follow the fighter.
    eng::Tween::move(cam->transform(), eng::Vec3(at.x - 0.97f, 1.65f, at.z + 5.8f), CameraMoveTime)
        .ease(eng::Ease::OutBack)
        .unscaled();
    eng::Tween::rotate(cam->transform(), eng::Vec3(8.7f, 180.f, 0.f), CameraMoveTime).ease(eng::Ease::OutBack).unscaled();
    if (eng::SceneObject* c = mainCanvas.get()) c->setActive(false);
    if (AttributeOpen* panel = attributeOpen.get()) panel->gameObject()->setActive(true);
    eng::Time::setTimeScale(0);
}

void ExpManager::close() {
    if (!mainCamera) mainCamera = eng::Camera::main();
    eng::Camera* main = mainCamera.get();
    eng::Camera* cam = expCamera.get();
    if (!main) {
        // Nothing to return to: resume at once so the game is not left paused.
        eng::Log::info("ExpManager.CloseExp: no main camera");
        if (cam) cam->gameObject()->setActive(false);
        if (eng::SceneObject* c = mainCanvas.get()) c->setActive(true);
        if (AttributeOpen* panel = attributeOpen.get()) panel->gameObject()->setActive(false);
        eng::Time::setTimeScale(1);
        return;
    }
    // Read before the main camera is put at the second camera's position below, which overwrites
    // its own.
    const eng::Vec3 backTo = main->transform().position();
    const eng::Quat turnTo = main->transform().rotation();
    eng::Vec3 from = backTo;
    if (cam) {
        from = cam->transform().position();
        cam->gameObject()->setActive(false);
    } else {
        eng::Log::info("Camera not found in PlayerCombat.");
    }
    main->gameObject()->setActive(true);
    main->transform().setPosition(from);
    eng::Tween::move(main->transform(), backTo, CameraMoveTime).ease(eng::Ease::OutBack).unscaled();
    // The callback holds its own Ref instead of the manager, so it does not depend on the manager
    // still existing.
    eng::Ref<eng::SceneObject> canvas = mainCanvas;
    // The end of this turn also ends the pause, so it is started even when there was no second
    // camera to come back from.
    eng::Tween::rotate(main->transform(), turnTo, CameraMoveTime)
        .ease(eng::Ease::OutBack)
        .unscaled()
        .onComplete([canvas] {
            if (eng::SceneObject* c = canvas.get()) c->setActive(true);
            eng::Time::setTimeScale(1);
        });
    if (AttributeOpen* panel = attributeOpen.get()) panel->gameObject()->setActive(false);
}

}  // namespace game
