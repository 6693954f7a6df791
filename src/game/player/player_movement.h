#pragma once
// Walks, turns and jumps the player's fighter. Input events become a pending
// velocity that this component's physics step hands to the body, but only
// while the fighter's state is one of MovementStates, so attacks, hits and
// knock-downs freeze walking without any hand-over. Keeps the fighter inside
// the camera's view, stops depth movement at walls, and runs the jump as a
// routine paced by physics steps.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/core/input_manager.h"
#include "game/core/unit_state.h"
#include "game/core/unit_types.h"

namespace eng {
class Rigidbody;
class CapsuleCollider;
}  // namespace eng

namespace game {

class UnitAnimator;

class PlayerMovement : public eng::Component {
    COMPONENT(PlayerMovement)
public:
    eng::Ref<UnitAnimator> animator;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<UnitState> playerState;
    eng::Ref<eng::CapsuleCollider> capsule;
    float walkSpeed = 3.0f;
    float ZSpeed = 1.5f;
    float JumpForce = 8.0f;
    bool AllowAirControl = false;  // kept for the data; air steering applies regardless
    bool AllowDepthJumping = false;
    float AirAcceleration = 3.0f;
    float AirMaxSpeed = 3.0f;
    float rotationSpeed = 15.0f;      // radians per second on the ground
    float jumpRotationSpeed = 30.0f;  // radians per second in the air
    float lookAheadDistance = 0.2f;
    // The tallest ledge (a kerb) walked onto instead of stopping at it.
    float stepHeight = 0.07f;
    static constexpr float StepClearance = 0.03f;
    static constexpr float kMaxStepHeight = 0.5f;
    float landRecoveryTime = 0.1f;
    eng::LayerMask CollisionLayer = 0;
    std::string jumpUpVoice;
    std::string jumpLandVoice;
    DIRECTION currentDirection = static_cast<DIRECTION>(0);
    eng::Vec2 inputDirection{0, 0};
    bool jumpInProgress = false;
    bool isGrounded = false;
    bool isDead = false;
    bool victorious = false;
    eng::Vec3 fixedVelocity{0, 0, 0};
    bool updateVelocity = false;
    std::array<eng::Plane, 6> frustrumPlanes{};
    bool playerInCameraView = false;
    // How far ahead of him, on the side he faces, the view test looks: he
    // stops while that much of the street beyond him is still in the frame,
    // so whoever comes at him from there is seen whole.
    float frustrumDistance = 1.0f;
    // While set, grounded walking is suppressed and the fighter idles.
    static bool isStatic;
    std::vector<UNITSTATE> MovementStates{UNITSTATE::IDLE, UNITSTATE::WALK, UNITSTATE::JUMPING,
                                          UNITSTATE::JUMPKICK, UNITSTATE::LAND};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    void InputEvent(eng::Vec2 dir);
    void InputEventAction(INPUTACTION action);
    void SetVelocity(eng::Vec3 velocity);
    bool IsGrounded();
    void LookToDir(DIRECTION dir);
    void updateDirection() { LookToDir(currentDirection); }
    void SetDirection(DIRECTION dir);
    DIRECTION getCurrentDirection() const { return currentDirection; }
    void setPlayerState(UNITSTATE state);
    void CancelJump();
    void Death();
    // Stands still for the victory pose; input moves him no more.
    void Victory();
    bool PlayerInsideCamViewArea();
    // Brings him back to where the view test stops his walk on that side (+1
    // toward +x, the screen's left; -1 toward -x, its right) when something
    // else took him past it (an attack that carries him forward, a blow's
    // knock-back), and stops his motion that way. The camera asks for it
    // while it is held at a limit on that side. Nothing is done while he is
    // not past it, or when he is out of the frame himself.
    void KeepInView(float side);
    bool WallInFront();

private:
    // Whether his box, frustrumDistance ahead of `at` on `side` (+1 or -1
    // along x), lies inside the view whose planes are given.
    bool RoomAhead(const std::array<eng::Plane, 6>& planes, const eng::Vec3& at, float side);
    void MoveGrounded();
    void MoveAirborne();
    eng::Routine JumpRoutine();
    UNITSTATE state() const;
    bool inMovementState() const { return containsState(MovementStates, state()); }
    // Present vertical speed plus one physics step of gravity.
    float fallSpeed() const;

    eng::Event<eng::Vec2>::Id moveSub_ = 0;
    eng::Event<INPUTACTION>::Id actionSub_ = 0;
};

}  // namespace game
