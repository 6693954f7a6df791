/*
 * Turns input events into walking, air steering and jumps. InputEvent and InputEventAction lead to
 * one requested velocity, stored by SetVelocity, which FixedUpdate passes to the Rigidbody once
 * the unit state is listed in MovementStates. JumpRoutine runs across physics steps and relies on
 * the isGrounded value that FixedUpdate refreshes, while jumpInProgress decides which of the two
 * move methods handles input. Both ask the view test, whose camera planes come from a shared
 * cache. Screen right is world -x, so input signs are flipped on their way to velocities.
 */
#include "game/player/player_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/bounds.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/core/math_utilities.h"
#include "game/fx/global_audio_player.h"
#include "game/player/layer_mask_field.h"
#include "game/player/unit_animator.h"
#include "game/progression/attributes.h"

namespace game {

bool PlayerMovement::isStatic = false;

namespace {
// isStatic outlives any one component, so a runtime reset has to clear it; the bool exists just to
// register that hook during static initialization.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { PlayerMovement::isStatic = false; });
    return true;
}();

// Rounds half to even, so a stick deflection of 0.5 rounds to 0.
float roundHalfEven(float v) { return std::nearbyint(v); }
}  // namespace

// Speeds, forces and turn rates in data stay below this (metres or radians per
// second): anything above flings the fighter out of the level in one step.
constexpr double kMaxSpeed = 1000;
// The view test looks at most this far ahead (metres): further, and he would
// be stopped with the whole frame still before him.
constexpr double kMaxViewAhead = 6;

void PlayerMovement::describe(eng::ClassInfo<PlayerMovement>& c) {
    c.field("animator", &PlayerMovement::animator)
        .field("rb", &PlayerMovement::rb)
        .field("playerState", &PlayerMovement::playerState)
        .field("capsule", &PlayerMovement::capsule)
        .field("walkSpeed", &PlayerMovement::walkSpeed, 0, kMaxSpeed)
        .field("ZSpeed", &PlayerMovement::ZSpeed, 0, kMaxSpeed)
        .field("JumpForce", &PlayerMovement::JumpForce, 0, kMaxSpeed)
        .field("AllowAirControl", &PlayerMovement::AllowAirControl)
        .field("AllowDepthJumping", &PlayerMovement::AllowDepthJumping)
        .field("AirAcceleration", &PlayerMovement::AirAcceleration, 0, kMaxSpeed)
        .field("AirMaxSpeed", &PlayerMovement::AirMaxSpeed, 0, kMaxSpeed)
        .field("rotationSpeed", &PlayerMovement::rotationSpeed, 0, kMaxSpeed)
        .field("jumpRotationSpeed", &PlayerMovement::jumpRotationSpeed, 0, kMaxSpeed)
        .field("lookAheadDistance", &PlayerMovement::lookAheadDistance)
        .field("stepHeight", &PlayerMovement::stepHeight, 0, kMaxStepHeight)
        .field("landRecoveryTime", &PlayerMovement::landRecoveryTime)
        .field("CollisionLayer", layerMaskField(&PlayerMovement::CollisionLayer))
        .field("jumpUpVoice", &PlayerMovement::jumpUpVoice)
        .field("jumpLandVoice", &PlayerMovement::jumpLandVoice)
        .field("currentDirection", &PlayerMovement::currentDirection)
        .field("frustrumDistance", &PlayerMovement::frustrumDistance, 0, kMaxViewAhead)
        .field("MovementStates", &PlayerMovement::MovementStates)
        .operation("InputEvent", &PlayerMovement::InputEvent)
        .operation("InputEventAction", &PlayerMovement::InputEventAction)
        .operation("SetVelocity", &PlayerMovement::SetVelocity)
        .operation("LookToDir", &PlayerMovement::LookToDir)
        .operation("updateDirection", &PlayerMovement::updateDirection)
        .operation("SetDirection", &PlayerMovement::SetDirection)
        .operation("setPlayerState", &PlayerMovement::setPlayerState)
        .operation("CancelJump", &PlayerMovement::CancelJump)
        .operation("Death", &PlayerMovement::Death)
        .routine("JumpRoutine", &PlayerMovement::JumpRoutine);
}
REGISTER_COMPONENT(PlayerMovement)

void PlayerMovement::Start() {
    // References already set are kept. A missing part is logged but not fatal, as later methods
    // test for null: without a capsule he counts as airborne and cannot jump.
    if (!animator) animator = gameObject()->getComponentInChildren<UnitAnimator>(true);
    if (!rb) rb = getComponent<eng::Rigidbody>();
    if (!playerState) playerState = getComponent<UnitState>();
    if (!capsule) capsule = getComponent<eng::CapsuleCollider>();
    const std::string& n = gameObject()->name();
    if (!animator) eng::Log::error("No animator found inside " + n);
    if (!rb) eng::Log::error("No Rigidbody component found on " + n);
    if (!playerState) eng::Log::error("No UnitState component found on " + n);
    if (!capsule) eng::Log::error("No Capsule Collider found on " + n);
}

// Both callbacks hold a bare this pointer, so the subscriptions must not outlive the component;
// OnDisable removes them by these ids.
void PlayerMovement::OnEnable() {
    moveSub_ = InputManager::onInputEvent.subscribe([this](eng::Vec2 d) { InputEvent(d); });
    actionSub_ = InputManager::onCombatInputEvent.subscribe([this](INPUTACTION a) { InputEventAction(a); });
}

void PlayerMovement::OnDisable() {
    InputManager::onInputEvent.unsubscribe(moveSub_);
    InputManager::onCombatInputEvent.unsubscribe(actionSub_);
    moveSub_ = actionSub_ = 0;
}

UNITSTATE PlayerMovement::state() const {
    const UnitState* s = playerState.get();
    return s ? s->currentState : UNITSTATE::IDLE;
}

// Setting a body's velocity replaces its vertical part too, so movement requests carry the fall
// along. With gravity -10 and a 0.02 s step, -2 becomes -2.2.
float PlayerMovement::fallSpeed() const {
    const eng::Rigidbody* body = rb.get();
    float vy = body ? body->velocity().y : 0.f;
    return vy + eng::Physics::gravity().y * eng::Time::fixedDeltaTime;
}

void PlayerMovement::FixedUpdate() {
    isGrounded = IsGrounded();
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorBool("isGrounded", isGrounded);
        eng::Rigidbody* body = rb.get();
        // The threshold lies just above zero, so Falling is set near the top of a jump: rising at
        // 0.05 counts, at 0.2 not.
        bool falling = !isGrounded && body && body->velocity().y < 0.1f && state() != UNITSTATE::KNOCKDOWN;
        a->SetAnimatorBool("Falling", falling);
        a->currentDirection = currentDirection;
    }
    playerInCameraView = PlayerInsideCamViewArea();
    // A request made in a state outside MovementStates stays pending until a listed state returns,
    // unless a later SetVelocity replaces it.
    if (updateVelocity && inMovementState()) {
        if (eng::Rigidbody* body = rb.get()) body->setVelocity(fixedVelocity);
        updateVelocity = false;
    }
}

void PlayerMovement::InputEvent(eng::Vec2 dir) {
    inputDirection = dir;
    if (!inMovementState() || isDead || victorious) return;
    // jumpInProgress, not isGrounded, picks the method: walking off a ledge stays with
    // MoveGrounded, where fallSpeed keeps the drop going.
    if (jumpInProgress)
        MoveAirborne();
    else
        MoveGrounded();
}

void PlayerMovement::MoveGrounded() {
    if (state() == UNITSTATE::LAND) return;
    eng::Rigidbody* body = rb.get();
    const eng::Vec2 in = inputDirection;
    const bool inView = PlayerInsideCamViewArea();
    if (!isStatic && body && (in.x != 0 || in.y != 0) && inView) {
        float speedFactor = Attributes::SpeedFactor();
        // Full right input at walkSpeed 3 and a speed factor of 1.2 gives -3.6. Depth speed does
        // not get the factor.
        float x = in.x * -walkSpeed * speedFactor;
        float z = WallInFront() ? 0.f : in.y * -ZSpeed;
        SetVelocity({x, fallSpeed(), z});
        setPlayerState(UNITSTATE::WALK);
    } else {
        SetVelocity({0, fallSpeed(), 0});
        setPlayerState(UNITSTATE::IDLE);
    }
    // The branch above has already requested a stop. Depth input replaces it with the horizontal
    // offset from the camera as velocity: 8 metres at in.y 0.5 give 4 m/s away from the camera.
    if (!inView && in.y != 0) {
        if (eng::Camera* cam = eng::Camera::main()) {
            eng::Vec3 v = (transform().position() - cam->transform().position()) * in.y;
            v.y = fallSpeed();
            SetVelocity(v);
        }
    }
    if (in.x != 0) currentDirection = in.x > 0 ? DIRECTION::Right : DIRECTION::Left;
    if (UnitAnimator* a = animator.get()) a->SetAnimatorFloat("MovementSpeed", body ? glm::length(body->velocity()) : 0.f);
    LookToDir(currentDirection);
}

void PlayerMovement::MoveAirborne() {
    if (WallInFront() || !PlayerInsideCamViewArea()) {
        if (!updateVelocity) SetVelocity({0, fallSpeed(), 0});
        return;
    }
    const eng::Vec2 in = inputDirection;
    // Air steering is all or nothing: in.x 0.6 becomes -1, the value of DIRECTION::Right, while
    // 0.5 becomes 0, which LookToDir ignores and which adds no speed.
    float rounded = roundHalfEven(-in.x);
    DIRECTION target = currentDirection;
    if (in.x != 0) target = static_cast<DIRECTION>(static_cast<int32_t>(rounded));
    LookToDir(target);
    float h = std::clamp(rounded, -1.f, 1.f);
    eng::Rigidbody* body = rb.get();
    eng::Vec3 v = body ? body->velocity() : eng::Vec3(0);
    // Builds on the speed the body has. With the defaults and a 0.02 s step, full input changes it
    // by 3 * 0.02 * 3 = 0.18, up to 3 either way.
    float x = std::clamp(v.x + AirMaxSpeed * h * eng::Time::fixedDeltaTime * AirAcceleration, -AirMaxSpeed,
                         AirMaxSpeed);
    // A request already waiting stands; replacing it could swallow the upward launch velocity from
    // JumpRoutine.
    if (updateVelocity) return;
    float z = AllowDepthJumping ? -in.y * ZSpeed : 0.f;
    SetVelocity({x, fallSpeed(), z});
}

void PlayerMovement::InputEventAction(INPUTACTION action) {
    if (action != INPUTACTION::JUMP) return;
    if (!inMovementState() || state() == UNITSTATE::JUMPING || isDead || victorious) return;
    if (!IsGrounded()) return;
    // A jump may start while the previous landing still recovers. Left running, that routine would
    // end its wait in mid-air and set the state to IDLE.
    stopAllRoutines();
    startRoutine(JumpRoutine(), "JumpRoutine");
}

eng::Routine PlayerMovement::JumpRoutine() {
    jumpInProgress = true;
    setPlayerState(UNITSTATE::JUMPING);
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorBool("JumpInProgress", true);
        a->SetAnimatorTrigger("JumpUp");
        a->ShowDustEffectJump();
    }
    if (!jumpUpVoice.empty()) GlobalAudioPlayer::PlaySFXAtPosition(jumpUpVoice, transform().position());
    co_await eng::nextPhysicsStep;

    // The launch is requested again until the ground probe, which reaches below his feet, lets go.
    // If MaxLaunchSteps runs out while he is still grounded, the next loop ends at once and he
    // lands where he stands.
    for (int step = 0; isGrounded && step < MaxLaunchSteps; ++step) {
        SetVelocity({0, JumpForce, 0});
        co_await eng::nextPhysicsStep;
    }
    while (!isGrounded) co_await eng::nextPhysicsStep;

    setPlayerState(UNITSTATE::LAND);
    SetVelocity({0, 0, 0});
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorFloat("MovementSpeed", 0);
        a->SetAnimatorBool("JumpInProgress", false);
        a->SetAnimatorBool("JumpKickActive", false);
        a->ShowDustEffectLand();
    }
    GlobalAudioPlayer::PlaySFX("FootStep");
    if (!jumpLandVoice.empty()) GlobalAudioPlayer::PlaySFXAtPosition(jumpLandVoice, transform().position());
    // Cleared before the recovery wait, so input goes to MoveGrounded, which ignores it while the
    // state is LAND.
    jumpInProgress = false;

    if (state() == UNITSTATE::LAND) {
        co_await eng::WaitForSeconds(landRecoveryTime);
        setPlayerState(UNITSTATE::IDLE);
    }
}

void PlayerMovement::SetVelocity(eng::Vec3 velocity) {
    fixedVelocity = velocity;
    updateVelocity = true;
}

bool PlayerMovement::IsGrounded() {
    const eng::CapsuleCollider* c = capsule.get();
    if (!c) return isGrounded = false;
    eng::Vec3 pos = transform().position();
    float radius = c->radius();
    eng::Vec3 top = pos + c->center();
    // With radius 0.4 the lower centre is at 0.3, so the probe reaches 0.1 below his position and
    // ground slightly under his feet still counts.
    eng::Vec3 bottom = pos + eng::Vec3(0, 1, 0) * (radius - 0.1f);
    return isGrounded = eng::Physics::checkCapsule(top, bottom, radius, CollisionLayer);
}

bool PlayerMovement::WallInFront() {
    const eng::CapsuleCollider* c = capsule.get();
    if (!c) return false;
    // The probe's lowest point clears a step: a kerb up to stepHeight is
    // walked onto, not a wall.
    float radius = c->radius();
    // Input is subtracted because stick right and up are -x and -z in the world. With the
    // defaults, half input looks 0.1 metres ahead instead of 0.2.
    eng::Vec3 ahead = transform().position() + eng::Vec3(0, 1, 0) * (radius + stepHeight + StepClearance) -
                      eng::Vec3(inputDirection.x, 0, inputDirection.y) * lookAheadDistance;
    return eng::Physics::checkSphere(ahead, radius, CollisionLayer);
}

namespace {
// The main camera's view planes, derived once for every unit that asks while
// the camera neither moved nor changed its projection.
struct ViewPlanesCache {
    const eng::Camera* cam = nullptr;
    uint64_t change = 0;
    float fov = 0, nearPlane = 0, farPlane = 0, orthoSize = 0, aspect = 0;
    bool ortho = false;
    std::array<eng::Plane, 6> planes{};

    const std::array<eng::Plane, 6>& of(const eng::Camera& c) {
        const uint64_t cc = c.transform().changeCount();
        const float a = c.aspect();
        // Whatever shapes the planes must be compared here and stored below; a setting left out
        // would keep stale planes in use.
        if (cam != &c || change != cc || fov != c.fieldOfView || nearPlane != c.nearClipPlane ||
            farPlane != c.farClipPlane || orthoSize != c.orthographicSize || ortho != c.orthographic || aspect != a) {
            cam = &c;
            change = cc;
            fov = c.fieldOfView;
            nearPlane = c.nearClipPlane;
            farPlane = c.farClipPlane;
            orthoSize = c.orthographicSize;
            ortho = c.orthographic;
            aspect = a;
            planes = eng::GeometryUtility::calculateFrustumPlanes(c);
        }
        return planes;
    }
};
ViewPlanesCache g_viewPlanes;
}  // namespace

bool PlayerMovement::PlayerInsideCamViewArea() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return true;
    frustrumPlanes = g_viewPlanes.of(*cam);
    return RoomAhead(frustrumPlanes, transform().position(), dirSign(currentDirection));
}

bool PlayerMovement::RoomAhead(const std::array<eng::Plane, 6>& planes, const eng::Vec3& at, float side) {
    const eng::CapsuleCollider* c = capsule.get();
    const float edge = c ? c->radius() : 0.f;
    // At x 5 with side -1 and distance 1 the box is centred on x 4. Without a capsule it shrinks
    // to a point.
    return eng::GeometryUtility::testPlanesAabb(
        planes, eng::Bounds(at + eng::Vec3(frustrumDistance * side, 0, 0), eng::Vec3(edge)));
}

void PlayerMovement::KeepInView(float side) {
    eng::Camera* cam = eng::Camera::main();
    if (!cam || (side != 1.f && side != -1.f)) return;
    const std::array<eng::Plane, 6>& planes = g_viewPlanes.of(*cam);
    const eng::Vec3 at = transform().position();
    auto roomBeyond = [&](float x) { return RoomAhead(planes, {x, at.y, at.z}, side); };
    if (roomBeyond(at.x)) return;
    float in = at.x - side * frustrumDistance;  // the box where he stands
    if (!roomBeyond(in)) return;
    float out = at.x;
    // Bisection: roomBeyond holds at in and fails at out throughout. From in 4 and out 5 with the
    // limit at 4.4, 4.5 fails and becomes out, then 4.25 passes and becomes in. He is placed at
    // in, the side that passes.
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (in + out);
        (roomBeyond(mid) ? in : out) = mid;
    }
    transform().setPosition({in, at.y, at.z});
    if (eng::Rigidbody* body = rb.get()) {
        const eng::Vec3 v = body->velocity();
        // Written to the body directly, since a SetVelocity request would wait while his state is
        // outside MovementStates. Motion back into the frame is kept.
        if (v.x * side > 0) body->setVelocity({0, v.y, v.z});
    }
}

void PlayerMovement::LookToDir(DIRECTION dir) {
    if (dir != DIRECTION::Right && dir != DIRECTION::Left) return;
    // Turned about the up axis only (also from facing exactly the other way).
    float maxRadians = (isGrounded ? rotationSpeed : jumpRotationSpeed) * eng::Time::deltaTime();
    eng::Vec3 f = transform().forward();
    float yaw = std::atan2(f.x, f.z);
    float targetYaw = dir == DIRECTION::Right ? 0.f : MathUtilities::PI;  // looking along (0, 0, -dir)
    // Folds the difference into -PI..PI for the shorter way: from yaw -3.0 to PI it is 6.14, which
    // becomes -0.14.
    float delta = std::remainder(targetYaw - yaw, 2 * MathUtilities::PI);
    if (std::abs(std::abs(delta) - MathUtilities::PI) < 1e-4f) delta = MathUtilities::PI;  // half a turn: always the same way round
    // The facing flips at once while the model still turns, so the view test looks to the new side
    // straight away.
    currentDirection = dir;
    if (std::abs(delta) < 1e-6f) return;  // already facing that way: the rotation is left as it is
    yaw += std::clamp(delta, -maxRadians, maxRadians);
    transform().setRotation(eng::math::lookRotation(eng::Vec3(std::sin(yaw), 0, std::cos(yaw))));
}

void PlayerMovement::SetDirection(DIRECTION dir) {
    currentDirection = dir;
    LookToDir(dir);
}

void PlayerMovement::setPlayerState(UNITSTATE s) {
    if (UnitState* ps = playerState.get())
        ps->currentState = s;
    else
        eng::Log::info("no playerState found on this gameObject");
}

// Stopping the routines skips the landing part of JumpRoutine, so unit state and animator flags
// stay as they were and are the caller's to set.
void PlayerMovement::CancelJump() {
    jumpInProgress = false;
    stopAllRoutines();
}

// isDead closes both input handlers. The stop is an ordinary request, so it reaches the body while
// the state is in MovementStates.
void PlayerMovement::Death() {
    isDead = true;
    SetVelocity({0, 0, 0});
}

void PlayerMovement::Victory() {
    victorious = true;
    inputDirection = {0, 0};
    const eng::Rigidbody* body = rb.get();
    SetVelocity({0, body ? body->velocity().y : 0.f, 0});  // a fighter in the air still comes down
}

}  // namespace game
