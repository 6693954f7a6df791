/*
 * Drives the level from enemy removals. Awake counts and hides the enemies, and Start opens the
 * first area and wakes its units. After that, onUnitDestroy updates the progress, takes the unit
 * out of the current wave, and then calls in reinforcements, opens the next area or starts
 * LevelComplete. currentWave is the shared index: it moves on as soon as a wave is beaten, before
 * StartNewWave wakes the next one, and it can end one past the last wave, so it is checked before
 * EnemyWaves is indexed. Update separately brings stranded enemies back beside the view.
 */
#include "game/enemies/enemy_wave_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/analytics.h"
#include "engine/render/camera.h"
#include "game/core/scene_search.h"
#include "game/core/ui_manager_base.h"
#include "game/enemies/area_collider_trigger.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_manager.h"
#include "game/fx/cam_slow_motion_delay.h"
#include "game/fx/camera_follow.h"
#include "game/player/player_combat.h"

namespace game {

void EnemyWaveSystem::describe(eng::ClassInfo<EnemyWaveSystem>& c) {
    // The two enemy counters and UI are not described here; Awake and Start set them.
    c.field("MaxAttackers", &EnemyWaveSystem::MaxAttackers)
        .field("EnemyWaves", &EnemyWaveSystem::EnemyWaves)
        .field("currentWave", &EnemyWaveSystem::currentWave)
        .field("activateSlowMotionOnLastHit", &EnemyWaveSystem::activateSlowMotionOnLastHit)
        .field("effectDuration", &EnemyWaveSystem::effectDuration)
        .field("victoryPoseTime", &EnemyWaveSystem::victoryPoseTime)
        .field("loadNewLevel", &EnemyWaveSystem::loadNewLevel)
        .field("levelName", &EnemyWaveSystem::levelName)
        .operation("StartNewWave", &EnemyWaveSystem::StartNewWave)
        .operation("SetEnemyTactics", &EnemyWaveSystem::SetEnemyTactics)
        .routine("LevelComplete", &EnemyWaveSystem::LevelComplete);
}
REGISTER_COMPONENT(EnemyWaveSystem)

namespace {
// The first component of class `name` on an active object of the loaded
// scenes (the hand pointer belongs to the user interface, which the enemies
// reach by name).
eng::Component* findByClassName(const char* name) {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return nullptr;
    std::vector<eng::SceneObject*> open;
    for (auto* r : rt->roots())
        if (r->activeInHierarchy() && !r->markedForDestroy()) open.push_back(r);
    // The search is depth-first with its own stack, so the last root and the last child are looked
    // at first. That order decides which match is returned when there are several.
    while (!open.empty()) {
        eng::SceneObject* o = open.back();
        open.pop_back();
        if (eng::Component* c = o->getComponent(name))
            if (c->isActiveAndEnabled()) return c;
        for (auto* k : o->children())
            if (k->activeInHierarchy()) open.push_back(k);
    }
    return nullptr;
}

// Destroys every object tagged "Player" in the loaded scenes.
void destroyPlayers() {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return;
    // Inactive roots and children are searched too, unlike in findByClassName.
    std::vector<eng::SceneObject*> open(rt->roots().begin(), rt->roots().end());
    while (!open.empty()) {
        eng::SceneObject* o = open.back();
        open.pop_back();
        if (o->compareTag("Player")) {
            eng::SceneObject::destroy(o);
            // The search does not go below a tagged object, so a player nested under another gets
            // no destroy call of its own.
            continue;
        }
        for (auto* k : o->children()) open.push_back(k);
    }
}

void handPointer(const char* operation) {
    if (eng::Component* hand = findByClassName("HandPointer")) hand->call(operation);
}
}  // namespace

EnemyWaveSystem* EnemyWaveSystem::findActive() { return findActiveComponent<EnemyWaveSystem>(); }

std::string EnemyWaveSystem::ProgressText(float percent) {
    char buf[48];
    // One decimal is kept, so 33.333 becomes "33.3 %"; the doubled sign in the format prints a
    // single one.
    std::snprintf(buf, sizeof buf, "%.1f %%", static_cast<double>(percent));
    return buf;
}

void EnemyWaveSystem::Awake() {
    int count = 0;
    if (eng::Runtime* rt = eng::Runtime::current()) count = static_cast<int>(rt->findObjectsOfType<EnemyAI>().size());
    // Both counters start equal, so progress begins at 0. The count covers the EnemyAI components
    // found in the scenes, whether or not a wave lists their objects.
    StartAllEnemyCount = CurrentAllEnemyCount = static_cast<float>(count);
    if (enabled()) DisableAllEnemies();
}

void EnemyWaveSystem::OnEnable() {
    // The callback captures this, so OnDisable has to unsubscribe with the stored id before the
    // component goes away.
    destroySub_ = EnemyActions::OnUnitDestroy.subscribe([this](eng::SceneObject* g) { onUnitDestroy(g); });
}

void EnemyWaveSystem::OnDisable() {
    EnemyActions::OnUnitDestroy.unsubscribe(destroySub_);
    destroySub_ = 0;
}

void EnemyWaveSystem::DisableAllEnemies() {
    auto hide = [](EnemyWave::ObjectList& list) {
        // Dead references go first: the loop below dereferences each entry without a check, and a
        // leftover entry would keep waveComplete false.
        std::erase_if(list, [](const eng::Ref<eng::SceneObject>& e) { return !e.get(); });
        for (auto& e : list) e->setActive(false);
    };
    for (EnemyWave& w : EnemyWaves) {
        hide(w.EnemyList);
        hide(w.EnemySpawnList);
        hide(w.BossList);
    }
}

void EnemyWaveSystem::Start() {
    UI = UIManagerBase::findActive();
    // Without a progress bar the level is still played; only its progress is not shown.
    if (!UI)
        eng::Log::info("EnemyWaveSystem on '" + gameObject()->name() + "': there is no screen manager in the scene");
    else if (!UI->SetLevelProgress(0, "0 %"))
        eng::Log::error("EnemyWaveSystem on '" + gameObject()->name() +
                        "': the screen manager has no level progress bar or text");
    currentWave = 0;
    // The area is opened before the wave starts because this call activates the hand pointer and
    // StartNewWave deactivates it. For the first wave the pointer therefore ends up off.
    UpdateAreaColliders();
    StartNewWave();
}

void EnemyWaveSystem::Update() {
    const float now = eng::Time::time();
    if (now < nextStrandedCheck_) return;
    nextStrandedCheck_ = now + StrandedCheckInterval;
    // Once the last wave is beaten the index can equal the number of waves, and there is nothing
    // left to check.
    if (currentWave < 0 || currentWave >= static_cast<int32_t>(EnemyWaves.size())) return;
    EnemyWave& wave = EnemyWaves[static_cast<size_t>(currentWave)];
    // EnemySpawnList is left out, since its units are still waiting to be brought in.
    bringInStranded(wave.EnemyList);
    bringInStranded(wave.BossList);
    bringInStranded(wave.EnemySpawnedList);
}

void EnemyWaveSystem::bringInStranded(EnemyWave::ObjectList& list) {
    for (auto& ref : list) {
        eng::SceneObject* e = ref.get();
        if (!e || !e->activeInHierarchy() || e->markedForDestroy()) continue;
        auto* ai = e->getComponent<EnemyAI>();
        if (!ai || !ai->enableAI || ai->isDead || EnemyAI::isStatic || !ai->target) continue;
        // Only the distance along X counts; an enemy far away in depth alone is not stranded.
        const float dx = std::abs(ai->target->transform().position().x - e->transform().position().x);
        // With StrandedTime at 6, an enemy that has spotted its target waits 6 seconds and one
        // that has not waits 12.
        const float wait = ai->targetSpotted ? StrandedTime : 2 * StrandedTime;
        if (dx < StrandedDistance || ai->StillFor() < wait) continue;
        // The reset comes before the placement, so it also happens when no free place is found.
        ai->ResetStill();
        if (!placeBesideView(e)) continue;
        // Sight is raised to at least SpawnSightDistance, while an enemy that already sees farther
        // keeps its own value.
        ai->sightDistance = std::max(ai->sightDistance, SpawnSightDistance);
        eng::Log::info("EnemyWaveSystem: '" + e->name() + "' stood out of the fight; it comes in again beside the view");
    }
}

void EnemyWaveSystem::StartNewWave() {
    handPointer("DeActivateHandPointer");
    if (currentWave < 0 || currentWave >= static_cast<int32_t>(EnemyWaves.size())) return;
    EnemyWave& wave = EnemyWaves[static_cast<size_t>(currentWave)];
    for (auto& e : wave.EnemyList)
        if (eng::SceneObject* o = e.get()) o->setActive(true);
    for (auto& e : wave.BossList)
        if (eng::SceneObject* o = e.get()) o->setActive(true);
    // Roles are dealt TacticsDelay seconds after the units are activated, through the operation
    // registered under this name in describe.
    invoke("SetEnemyTactics", TacticsDelay);
}

void EnemyWaveSystem::SetEnemyTactics() { EnemyManager::SetEnemyTactics(); }

void EnemyWaveSystem::UpdateAreaColliders() {
    const auto waves = static_cast<int32_t>(EnemyWaves.size());
    // The index has already moved on when this runs after a beaten wave. With currentWave at 1,
    // the collider of wave 0 becomes the trigger and that of wave 1 becomes the camera's area.
    if (currentWave > 0 && currentWave - 1 < waves) {
        if (eng::BoxCollider* prev = EnemyWaves[static_cast<size_t>(currentWave - 1)].AreaCollider.get()) {
            prev->setEnabled(true);
            prev->setIsTrigger(true);
            auto* trigger = prev->gameObject()->addComponent<AreaColliderTrigger>();
            trigger->EnemyWaveSystem = this;
        }
    }
    eng::BoxCollider* area = nullptr;
    if (currentWave >= 0 && currentWave < waves) area = EnemyWaves[static_cast<size_t>(currentWave)].AreaCollider.get();
    if (area) area->gameObject()->setActive(true);
    // The area is assigned even when it is null, so a wave without a collider does not leave the
    // camera on the previous one.
    if (CameraFollow* cam = findActiveComponent<CameraFollow>()) cam->CurrentAreaCollider = area;
    handPointer("ActivateHandPointer");
}

void EnemyWaveSystem::onUnitDestroy(eng::SceneObject* g) {
    if (currentWave < 0 || currentWave >= static_cast<int32_t>(EnemyWaves.size())) return;
    eng::Analytics::sendEvent("Enemy", "Destroyed", "", 0, false);

    // The removal is counted before the wave is looked at, so a unit that the current wave does
    // not list still adds to the progress.
    CurrentAllEnemyCount -= 1;
    // An empty level has nothing to make progress on: it stands at 100 %.
    float progress = 100;
    // With 8 enemies at the start and 6 left this gives (8 - 6) * 100 / 8 = 25. The screen manager
    // then receives the fraction 0.25 and the text "25.0 %".
    if (StartAllEnemyCount > 0) progress = (StartAllEnemyCount - CurrentAllEnemyCount) * 100 / StartAllEnemyCount;
    PlayerCombat::progress = progress;
    if (UIManagerBase* ui = UI.get()) ui->SetLevelProgress(progress / 100, ProgressText(progress));

    EnemyWave& wave = EnemyWaves[static_cast<size_t>(currentWave)];
    wave.RemoveEnemyFromWave(g);
    if (wave.waveComplete()) {
        // The local reference still names the beaten wave after this step. The return below keeps
        // that wave from asking for reinforcements.
        ++currentWave;
        if (allWavesCompleted())
            startRoutine(LevelComplete(), "LevelComplete");
        else
            UpdateAreaColliders();
        return;
    }

    // A limit of 1 or less skips the draw, whose range would be empty. The result is a number of
    // attempts, since each call checks again whether a reinforcement may come.
    const int n = wave.spawnMaxCount <= 1 ? 1 : eng::Random::range(1, wave.spawnMaxCount);
    for (int i = 0; i < n; ++i) bringInReinforcement(wave);
}

void EnemyWaveSystem::bringInReinforcement(EnemyWave& wave) {
    // Bosses do not hold reinforcements back; only the regular enemies must be gone. MaxSpawned
    // limits those listed as alive at once, not the total over the wave.
    if (!wave.EnemyList.empty() || wave.EnemySpawnList.empty() || wave.EnemySpawnedList.size() >= MaxSpawned) return;
    const int pick = eng::Random::range(0, static_cast<int>(wave.EnemySpawnList.size()));
    // The reference is copied because the removal below erases its entry from the list, and it is
    // needed again for EnemySpawnedList.
    eng::Ref<eng::SceneObject> ref = wave.EnemySpawnList[static_cast<size_t>(pick)];
    eng::SceneObject* e = ref.get();
    wave.RemoveEnemyFromWave(e);
    if (!e) return;  // gone since the level started: nothing to bring in
    wave.EnemySpawnedList.push_back(ref);
    e->setActive(true);
    if (auto* ai = e->getComponent<EnemyAI>()) ai->sightDistance = SpawnSightDistance;
    // A failed placement does not undo the spawn: the unit stays active and listed, and the wave
    // still waits for it.
    if (!placeBesideView(e))
        eng::Log::info("EnemyWaveSystem: no clear floor beside the view for '" + e->name() +
                       "'; it comes from where it stands");
}

bool EnemyWaveSystem::placeBesideView(eng::SceneObject* e) {
    // The size of the offset is drawn between 10 and 15 and its sign by an even chance, so the
    // drawn side is either left or right of the camera.
    const float o = eng::Random::value() < 0.5f ? eng::Random::range(SpawnMinOffset, SpawnMaxOffset)
                                                 : eng::Random::range(-SpawnMaxOffset, -SpawnMinOffset);
    // Without a main camera the offset is measured from the unit's own position.
    float camX = e->transform().position().x;
    if (eng::Camera* cam = eng::Camera::main()) camX = cam->transform().position().x;
    const eng::Vec3 p = e->transform().position();
    // Near the level's ends one side is past the floor: an enemy put there
    // falls out of the level and its wave never ends. A place taken by a prop
    // or a block of the level would hold it where the fighter cannot reach.
    // So: the drawn side, else the other; on each, the unit's own depth, else
    // the nearest free depth of the band.
    for (float side : {o, -o})
        for (int i = 0; i <= 2 * SpawnDepthTries; ++i) {
            // Integer division makes the depths alternate outward: i = 0 gives 0, then 0.5, -0.5,
            // 1, -1 and so on, up to 3.5 and -3.5 at i = 13 and 14.
            const float dz = static_cast<float>((i + 1) / 2) * SpawnDepthStep * (i % 2 ? 1.f : -1.f);
            const float z = p.z + dz;
            // The unit's own depth is held to the band as well, so a unit standing outside it can
            // only be placed at a stepped depth inside.
            if (z < EnemyActions::MinZ || z > EnemyActions::MaxZ) continue;
            const eng::Vec3 at(camX + side, p.y, z);
            if (hasFloorUnder(at) && isClearFor(e, at)) {
                e->transform().setPosition(at);
                return true;
            }
        }
    return false;
}

bool EnemyWaveSystem::isClearFor(eng::SceneObject* e, const eng::Vec3& at) {
    const auto* col = e->getComponent<eng::CapsuleCollider>();
    if (!col) return true;
    int layers = 0;
    for (const char* name : {"Environment", "DestroyableObject"})
        if (const int l = eng::Layers::nameToLayer(name); l >= 0) layers |= 1 << l;
    if (!layers) return true;
    const float r = col->worldRadius();
    const float h = col->worldHeight();
    // Lifted off the floor, which is itself on "Environment".
    const eng::Vec3 bottom = at + eng::Vec3(0, r + SpawnClearLift, 0), top = at + eng::Vec3(0, std::max(h - r, r + SpawnClearLift), 0);
    return !eng::Physics::checkCapsule(bottom, top, r, static_cast<eng::LayerMask>(layers),
                                       eng::QueryTriggerInteraction::Ignore);
}

bool EnemyWaveSystem::hasFloorUnder(const eng::Vec3& at) {
    const int ground = eng::Layers::nameToLayer("Environment");
    if (ground < 0) return true;  // nothing to tell floor by: keep the plain spread
    // The ray starts above the feet so that floor level with them is still hit. Triggers are
    // ignored, so a trigger volume does not pass for floor.
    return eng::Physics::raycast(at + eng::Vec3(0, FloorProbeHeight, 0), eng::Vec3(0, -1, 0),
                                 FloorProbeHeight + FloorProbeDepth, 1u << ground,
                                 eng::QueryTriggerInteraction::Ignore);
}

bool EnemyWaveSystem::allWavesCompleted() const {
    // Every wave is asked, not just the index, so units left in any wave keep the level from
    // ending.
    for (const EnemyWave& w : EnemyWaves)
        if (!w.waveComplete()) return false;
    return true;
}

eng::Routine EnemyWaveSystem::LevelComplete() {
    if (activateSlowMotionOnLastHit)
        if (eng::Camera* cam = eng::Camera::main())
            if (auto* slow = cam->getComponent<CamSlowMotionDelay>()) {
                slow->StartSlowMotionDelay(effectDuration);
                // The wait belongs to the effect: without a main camera that carries the
                // component, the routine goes straight on to the victory poses.
                co_await eng::WaitForSeconds(effectDuration);
            }
    // The fighters strike their victory poses while the level fades out.
    for (eng::SceneObject* p : eng::SceneObject::findObjectsWithTag("Player"))
        if (auto* c = p->getComponent<PlayerCombat>()) c->Victory();
    float pose = victoryPoseTime;
    // Both tests are needed, because NaN is not less than 0 and would pass the second one.
    if (!std::isfinite(pose) || pose < 0) {
        eng::Log::error("EnemyWaveSystem: victoryPoseTime " + std::to_string(pose) + " is not a length of time; " +
                        std::to_string(DefaultVictoryPoseTime) + " s is used");
        pose = DefaultVictoryPoseTime;
    }
    co_await eng::WaitForSeconds(pose);
    // The reference is read again after each wait, since the screen manager may be gone by the
    // time the routine resumes.
    if (UIManagerBase* ui = UI.get()) {
        ui->FadeOut(2.0f, 0);
        co_await eng::WaitForSeconds(2.0f);
    }
    // The fighters are removed only after the poses and the fade, and before the menu or the next
    // scene comes up.
    destroyPlayers();
    if (!loadNewLevel) {
        if (UIManagerBase* ui = UI.get()) {
            ui->DisableAllScreens();
            ui->ShowMenu("LevelComplete", true);
        }
    } else if (!levelName.empty()) {
        if (eng::Runtime* rt = eng::Runtime::current()) rt->loadScene(levelName);
    }
}

}  // namespace game
