#pragma once
// The base of every enemy: its tuning (distance bands, speeds, attack list,
// block chance, knock-down physics) and its motion and combat primitives:
// walk toward or away from the player watching for walls and cliffs, stop,
// face the player, attack and test the attack for hits, return to idle, take
// a random display name. It also hands its pending velocity to the body in
// the physics step, moves the unit by the model's root motion, keeps the
// enemy inside the level's depth band and announces an enemy's removal.
// Its reactions to hits (block, hit, knock-down, ground hit) live in
// enemy_hit_reactions.cpp.
//
// EnemyActions decides nothing: EnemyAI derives from it, calls OnStart,
// OnFixedUpdate and OnLateUpdate, and chooses among the primitives.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "game/core/damage_object.h"
#include "game/core/unit_types.h"
#include "game/enemies/enemy_types.h"

namespace eng {
class Rigidbody;
class CapsuleCollider;
class Collider;
}  // namespace eng

namespace game {

class UnitAnimator;
class PlayerMovement;

class EnemyActions : public eng::Component, public IDamagable<DamageObject> {
public:
    using UnitEventHandler = eng::Event<eng::SceneObject*>;

    eng::Ref<eng::SceneObject> target;
    eng::Ref<UnitAnimator> animator;
    eng::Ref<eng::SceneObject> GFX;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<eng::CapsuleCollider> capsule;
    std::vector<DamageObject> AttackList;
    bool PickRandomAttack = false;
    float hitZRange = 2.0f;
    float defendChance = 0;
    float hitRecoveryTime = 0.4f;
    float standUpTime = 1.1f;
    bool canDefendDuringAttack = false;
    bool AttackPlayerAirborne = false;
    // The attack in progress: an entry of AttackList.
    DamageObject* lastAttack = nullptr;
    int32_t AttackCounter = 0;
    bool canHitEnemies = false;
    bool canHitDestroyableObjects = false;
    float lastAttackTime = 0;
    bool pickARandomName = false;
    std::string enemyNamesList;  // the names file's resource name; empty: none
    std::string enemyName;
    float attackRangeDistance = 1.4f;
    float closeRangeDistance = 2.0f;
    float midRangeDistance = 3.0f;
    float farRangeDistance = 4.5f;
    float RangeMarging = 1.0f;
    float walkSpeed = 1.95f;
    float walkBackwardSpeed = 1.2f;
    float sightDistance = 10.0f;
    float attackInterval = 1.2f;
    float rotationSpeed = 15.0f;
    float lookaheadDistance = 0;
    bool ignoreCliffs = false;
    float KnockdownTimeout = 0;
    float KnockdownUpForce = 5.0f;
    float KnockbackForce = 4.0f;
    // How far from the body's middle toward the attacker a hit's sparks appear.
    static constexpr float ContactOffset = 0.35f;
    eng::LayerMask HitLayerMask = 0;
    eng::LayerMask CollisionLayer = 0;
    // What a walk goes round: CollisionLayer and the breakable props.
    eng::LayerMask ObstacleMask = 0;
    bool randomizeValues = true;
    float zSpreadMultiplier = 2.0f;
    RANGE range = RANGE::ATTACKRANGE;
    ENEMYTACTIC enemyTactic = ENEMYTACTIC::ENGAGE;
    UNITSTATE enemyState = UNITSTATE::IDLE;
    DIRECTION currentDirection = static_cast<DIRECTION>(0);
    bool targetSpotted = false;
    bool cliffSpotted = false;
    bool wallspotted = false;
    bool isGrounded = false;
    bool isDead = false;
    eng::Vec3 moveDirection{0, 0, 0};
    float distance = 0;
    eng::Vec3 fixedVelocity{0, 0, 0};
    bool updateVelocity = false;
    eng::Ref<eng::SceneObject> _shadow;
    std::vector<UNITSTATE> NoMovementStates{UNITSTATE::DEATH,   UNITSTATE::ATTACK, UNITSTATE::DEFEND,
                                            UNITSTATE::GROUNDHIT, UNITSTATE::HIT,  UNITSTATE::IDLE,
                                            UNITSTATE::KNOCKDOWNGROUNDED, UNITSTATE::STANDUP};
    std::vector<UNITSTATE> HitableStates{UNITSTATE::ATTACK, UNITSTATE::DEFEND, UNITSTATE::HIT,
                                         UNITSTATE::IDLE,   UNITSTATE::KICK,   UNITSTATE::PUNCH,
                                         UNITSTATE::STANDUP, UNITSTATE::WALK,  UNITSTATE::KNOCKDOWNGROUNDED};
    float ZSpread = 0;
    eng::Vec3 distanceToTarget{0, 0, 0};
    std::vector<UNITSTATE> defendableStates{UNITSTATE::IDLE, UNITSTATE::WALK, UNITSTATE::DEFEND};

    // Raised with the enemy's scene object when an enemy is removed.
    static UnitEventHandler OnUnitDestroy;

    // The level's depth band; an enemy is kept inside it every late update.
    static constexpr float MinZ = -3.87f;
    static constexpr float MaxZ = -0.13f;

    // Walking around something that stands between the enemy and the player
    // (a prop, or a block of the level that leaves a lane free in depth): the
    // gap kept from its side, how close to the lane counts as in it, and how
    // long one way round is tried before looking again.
    static constexpr float DetourClearance = 0.12f;
    static constexpr float DetourLaneTolerance = 0.06f;
    static constexpr float DetourMaxTime = 4.0f;
    // A pit between the enemy and the player: the room left before its edge,
    // so that a fighter jumping over has ground to land on.
    static constexpr float PitEdgeRoom = 1.2f;
    // Ground this far below the feet is a step down, not a pit.
    static constexpr float StepDownDepth = 2.0f;
    // A knocked-down enemy that has not landed after this long (held up by
    // something) is treated as landed, so it is never out of play for good.
    static constexpr float KnockdownMaxAirTime = 3.0f;

    static void describe(eng::ClassInfo<EnemyActions>& c);

    // Called by EnemyAI.
    void OnStart();
    void OnFixedUpdate();
    void OnLateUpdate();
    void SetRandomValues();
    void ATTACK();
    void WalkTo(float proximityRange, float movementMargin);
    void Ready();
    void LookAtTarget(eng::SceneObject* _target);
    eng::Routine GroundHit();
    void DestroyUnit();

    // Called from outside.
    void Hit(const DamageObject& d) override;
    void CheckForHit();
    void Move(eng::Vec3 vector, float speed);
    bool IsGrounded();
    void TurnToDir(DIRECTION dir);
    void ShowHitEffectAtPosition(eng::Vec3 pos);

    // The names file split into lines: separators are LF and CR, and empty
    // pieces stay (they are never chosen). Exposed for its tests.
    static void SplitNames(const std::string& text, std::vector<std::string>& out);
    // A uniformly chosen non-empty entry, at most 100 picks; "" otherwise.
    static std::string PickName(const std::vector<std::string>& names);

protected:
    void SetVelocity(eng::Vec3 velocity);
    bool WallSpotted();
    bool PitfallSpotted();
    // Whether there is ground within StepDownDepth under a point `ahead` metres
    // along x (signed) from the enemy's feet.
    bool FloorAt(float ahead);
    // The obstacle the walk in moveDirection is about to meet, or null.
    eng::Collider* ObstacleAhead();
    // Chooses the lane in depth past `obstacle` (false when none is free).
    bool FindDetour(const eng::Collider& obstacle);
    // Points moveDirection along the detour; false once it is over.
    bool FollowDetour();
    std::string GetRandomName();
    void Defend();
    eng::Routine KnockDownSequence(eng::SceneObject* inflictor);
    // A hit of `d` as it lands (after the block roll); run under Hit's guard.
    void TakeHit(const DamageObject& d);
    void StopReactions();
    float fallSpeed() const;
    PlayerMovement* targetMovement();

    std::vector<eng::Collider*> hits_;
    eng::Ref<PlayerMovement> targetMovement_;
    // The detour in progress: the lane's depth, the x past which it ends, the
    // direction along x, when it began, when it was last followed, and which
    // lane to try first the next time (after a detour that timed out).
    bool detouring_ = false;
    float detourZ_ = 0, detourEndX_ = 0, detourSign_ = 0, detourStart_ = 0, detourLast_ = 0;
    bool detourFlip_ = false;
};

}  // namespace game
