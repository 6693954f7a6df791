#pragma once
// The level's waves. At creation it counts the level's enemies and hides
// every wave's enemies; at the first frame it starts the first wave. Each
// enemy removal counts toward the level's progress (bar and percentage on
// the screen manager), sends an analytics event, brings in reinforcements
// once the wave's regular enemies are gone, and when the wave is beaten
// turns its area into a trigger that starts the next wave as the fighter
// walks in. After the last wave: an optional slow motion, a fade, and the
// "LevelComplete" screen or the next level.
//
// The level places this object after its enemies, so that the count and
// the hiding at creation see them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "game/enemies/enemy_wave.h"

namespace game {

class UIManagerBase;

class EnemyWaveSystem : public eng::Component {
    COMPONENT(EnemyWaveSystem)
public:
    float StartAllEnemyCount = 0;
    float CurrentAllEnemyCount = 0;
    int32_t MaxAttackers = 3;
    std::vector<EnemyWave> EnemyWaves;
    int32_t currentWave = 0;
    bool activateSlowMotionOnLastHit = false;
    float effectDuration = 1.5f;
    // Seconds the fighters' victory pose is shown in full before the level fades out.
    float victoryPoseTime = DefaultVictoryPoseTime;
    static constexpr float DefaultVictoryPoseTime = 2.5f;
    bool loadNewLevel = false;
    std::string levelName;
    eng::Ref<UIManagerBase> UI;

    // Reinforcements: how far to either side of the camera they appear, how
    // far they see, and how many may be alive at once.
    static constexpr float SpawnMinOffset = 10.0f;
    static constexpr float SpawnMaxOffset = 15.0f;
    static constexpr float SpawnSightDistance = 50.0f;
    static constexpr size_t MaxSpawned = 4;
    static constexpr float TacticsDelay = 0.1f;
    // A reinforcement's place must have floor under it: looked for from this
    // high above the unit's feet down to this deep below them.
    static constexpr float FloorProbeHeight = 1.0f;
    static constexpr float FloorProbeDepth = 1.0f;
    // A reinforcement's place must also be free of props and level blocks:
    // the unit's capsule (lifted this much off the floor) is tested there, at
    // its own depth and then up to this many steps of this size to each side.
    static constexpr float SpawnClearLift = 0.15f;
    static constexpr float SpawnDepthStep = 0.5f;
    static constexpr int SpawnDepthTries = 7;
    // An enemy of the wave in play that stands this far from the fighter
    // (outside the fight, where the fighter may not be able to go) without
    // moving for this long is brought in again beside the view: nothing may
    // hold a wave open for good. One that has not seen the fighter yet waits
    // twice as long. Checked every StrandedCheckInterval.
    static constexpr float StrandedDistance = 8.0f;
    static constexpr float StrandedTime = 6.0f;
    static constexpr float StrandedCheckInterval = 1.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void StartNewWave();
    void onUnitDestroy(eng::SceneObject* g);
    void SetEnemyTactics();

    // The progress text for a percentage: one decimal digit and " %".
    static std::string ProgressText(float percent);
    // The wave system of the loaded scenes, or null.
    static EnemyWaveSystem* findActive();

private:
    void DisableAllEnemies();
    void UpdateAreaColliders();
    bool allWavesCompleted() const;
    eng::Routine LevelComplete();
    void bringInReinforcement(EnemyWave& wave);
    // Puts `e` beside the view on free floor; false (and `e` unmoved) when
    // there is no such place.
    bool placeBesideView(eng::SceneObject* e);
    static bool hasFloorUnder(const eng::Vec3& at);
    static bool isClearFor(eng::SceneObject* e, const eng::Vec3& at);

    void bringInStranded(EnemyWave::ObjectList& list);

    eng::Event<eng::SceneObject*>::Id destroySub_ = 0;
    float nextStrandedCheck_ = 0;
};

}  // namespace game
