#pragma once
// The component placed on every enemy. Every frame it measures where the
// player is, sorts that into a distance band and, by the tactic the enemy
// manager gave it, walks to a preferred distance, attacks or waits. At
// creation it registers with the enemy manager and takes a depth offset so
// that a group does not stand on one line; at death it leaves the manager,
// plays its death, drops experience two seconds later and blinks out.
#include <vector>

#include "game/enemies/enemy_actions.h"

namespace game {

class EnemyAI : public EnemyActions {
    COMPONENT(EnemyAI)
public:
    bool enableAI = false;
    // Class-wide freeze: no enemy decides and every body is held still.
    static bool isStatic;
    std::vector<UNITSTATE> ActiveAIStates{UNITSTATE::IDLE, UNITSTATE::WALK};

    // Experience per health bar of the drop.
    static constexpr int ExpPerHealthBar = 5;
    static constexpr float ExpDelay = 2.0f;
    static constexpr float FlickerDelay = 2.0f;
    static constexpr float ZSpreadDelay = 0.1f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // How far the enemy must move to count as moving, for StillFor.
    static constexpr float StillDistance = 0.5f;

    void SetEnemyTactic(ENEMYTACTIC tactic) { enemyTactic = tactic; }
    // Seconds since the enemy last moved StillDistance from where it stood.
    float StillFor() const;
    // Forgets how long it has stood (it was just moved).
    void ResetStill();
    // The distance band of the player; also stores distanceToTarget and distance.
    RANGE GetRangeToTarget();

private:
    void Death();
    void SetZSpread();
    void Decide();
    eng::Routine ApplyExp(float time);

    eng::Vec3 stillAt_{0, 0, 0};
    float stillSince_ = -1;
};

}  // namespace game
