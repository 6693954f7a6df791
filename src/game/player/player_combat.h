#pragma once
// Makes the player's fighter fight: punch and kick presses become attacks in
// two combo chains (sharing one index), the jump kick, attacks on enemies
// lying on the ground, the hit check in a box in front of the fighter, items
// and weapons. Each attack is a DamageObject from the fighter's data; it plays
// its trigger through the UnitAnimator, whose clip calls CheckForHit at the
// hit frame, and is over when Ready runs after its (attack-speed scaled)
// duration.
//
// The ground attacks look at the enemy registry (EnemyManager) for the
// nearest enemy lying in front. Touching a piece of experience collects it.
//
// The receiving side (player_defence.cpp): holding defend blocks attacks
// from the front, a landed hit costs health and plays a hit reaction, a
// heavy hit, a hit in the air or a quick run of hits knocks the fighter
// down, and death leads to the "GameOver" screen after a wait and a fade.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "game/core/damage_object.h"
#include "game/core/input_manager.h"
#include "game/core/unit_state.h"
#include "game/core/unit_types.h"
#include "game/player/weapon.h"

namespace eng {
class Rigidbody;
class Collider;
}  // namespace eng

namespace game {

class UnitAnimator;

class PlayerCombat : public eng::Component, public IDamagable<DamageObject> {
    COMPONENT(PlayerCombat)
public:
    eng::Ref<eng::SceneObject> weaponBone;
    eng::Ref<UnitAnimator> animator;
    eng::Ref<UnitState> playerState;
    eng::Ref<eng::Rigidbody> rb;
    float hitZRange = 2.0f;
    int32_t attackNum = -1;
    std::vector<DamageObject> PunchCombo;
    std::vector<DamageObject> KickCombo;
    DamageObject JumpKickData;
    DamageObject GroundPunchData;
    DamageObject GroundKickData;
    // The attack in progress or most recently started: one of the records
    // above or the held weapon's record.
    DamageObject* lastAttack = nullptr;
    bool blockAttacksFromBehind = false;
    bool comboContinueOnHit = true;
    bool resetComboChainOnChangeCombo = false;
    bool invulnerableDuringJump = false;
    bool canTurnWhileDefending = false;
    float hitRecoveryTime = 0.4f;
    float hitThreshold = 0.2f;
    float hitKnockBackForce = 1.5f;
    float GroundAttackDistance = 1.5f;
    int32_t knockdownHitCount = 3;
    float KnockdownTimeout = 0;
    float KnockdownUpForce = 5.0f;
    float KnockbackForce = 4.0f;
    float KnockdownStandUpTime = 0.8f;
    std::string knockdownVoiceSFX;
    std::string hitVoiceSFX;
    std::string DeathVoiceSFX;
    std::string defenceHitSFX;
    DIRECTION currentDirection = static_cast<DIRECTION>(0);
    eng::Ref<eng::SceneObject> itemInRange;
    std::shared_ptr<Weapon> currentWeapon;
    bool continuePunchCombo = false;
    bool continueKickCombo = false;
    float lastAttackTime = 0;
    bool targetHit = false;
    int32_t hitKnockDownCount = 0;
    int32_t hitKnockDownResetTime = 2;
    float LastHitTime = 0;
    bool isDead = false;
    int32_t EnemyLayer = -1;
    int32_t DestroyableObjectLayer = -1;
    int32_t EnvironmentLayer = -1;
    eng::LayerMask HitLayerMask = 0;
    bool isGrounded = false;
    eng::Vec3 fixedVelocity{0, 0, 0};
    bool updateVelocity = false;
    eng::Ref<InputManager> inputManager;
    INPUTACTION lastAttackInput = INPUTACTION::NONE;
    DIRECTION lastAttackDirection = static_cast<DIRECTION>(0);
    // Level progress in percent, written by the wave system.
    static float progress;
    std::vector<UNITSTATE> AttackStates{UNITSTATE::IDLE, UNITSTATE::WALK,  UNITSTATE::JUMPING,
                                        UNITSTATE::PUNCH, UNITSTATE::KICK, UNITSTATE::DEFEND};
    std::vector<UNITSTATE> HitableStates{UNITSTATE::DEFEND, UNITSTATE::HIT,         UNITSTATE::IDLE,
                                         UNITSTATE::LAND,   UNITSTATE::PUNCH,       UNITSTATE::KICK,
                                         UNITSTATE::THROW,  UNITSTATE::WALK,        UNITSTATE::GROUNDKICK,
                                         UNITSTATE::GROUNDPUNCH};
    std::vector<UNITSTATE> DefendStates{UNITSTATE::IDLE, UNITSTATE::DEFEND, UNITSTATE::WALK};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    // Collecting a piece of experience (an object tagged "Exp") on contact.
    void OnCollisionEnter(const eng::Collision& collision) override;

    // Attacks.
    void CombatInputEvent(INPUTACTION action);
    void MovementInputEvent(eng::Vec2 inputVector);
    void doAttack(DamageObject& d, UNITSTATE state, INPUTACTION inputAction);
    void Ready();
    void CheckForHit();
    // The states of an attack whose clip lands it at its hit frame (Check4Hit).
    static bool isAttacking(UNITSTATE s);
    // The states of a reaction to a blow, which cut an attack short.
    static bool isReacting(UNITSTATE s);
    eng::Routine JumpKickInProgress();
    bool NearbyEnemyDown();
    bool isFacingTarget(eng::SceneObject* g) const;
    void TurnToDir(DIRECTION dir);
    bool IsGrounded();
    void SetVelocity(eng::Vec3 velocity);

    // Items and weapons.
    void ItemInRange(eng::SceneObject* item);
    void ItemOutOfRange(eng::SceneObject* item);
    void interactWithItem();
    void pickupItem();
    void equipWeapon(const std::shared_ptr<Weapon>& weapon);
    void useCurrentWeapon();
    eng::Routine destroyCurrentWeapon(float delay);
    Weapon* GetCurrentWeapon() const { return currentWeapon.get(); }

    // Defence, being hit, knock-down and dying.
    void Defend(bool defend);
    void Defend(const DamageObject& d);
    void Hit(const DamageObject& d) override;
    void UpdateHitCounter();
    eng::Routine KnockDownSequence(eng::SceneObject* inflictor);
    void Death();
    eng::Routine ReStartLevel();
    // The level is won: the fighter stops where he stands, lowers his guard
    // and plays his victory pose ("Victory"); what is pressed afterwards
    // moves him no more. A dead fighter stays down.
    void Victory();
    bool victorious = false;

    // What ReStartLevel waits before the fade, and the fade's length.
    static constexpr float GameOverDelay = 2.0f;
    static constexpr float GameOverFade = 1.3f;

    UNITSTATE state() const;

private:
    void setState(UNITSTATE s);
    static void shakeMainCamera(float intensity);
    // Picks the chain entry a fresh press plays; `buffered` is that chain's buffer flag.
    int32_t nextChainEntry(bool buffered, size_t chainLength) const;
    void startJumpKick();
    void queryHitBox(DIRECTION dir);
    static bool usable(const DamageObject& d) { return !d.animTrigger.empty(); }

    // Keeps a broken weapon's record alive while lastAttack points into it.
    std::shared_ptr<Weapon> lastAttackOwner_;
    std::vector<eng::Collider*> hits_;
    std::vector<eng::Collider*> props_;  // scratch of the props' query
    eng::Event<eng::Vec2>::Id moveSub_ = 0;
    eng::Event<INPUTACTION>::Id actionSub_ = 0;
    bool reportedNoWeaponBone_ = false;
};

}  // namespace game
