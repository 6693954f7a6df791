// Walking, turning, the wall and view tests, jumping and air steering.
#include <gtest/gtest.h>

#include "engine/audio/headless_audio.h"
#include "engine/physics/physics.h"
#include "player_fixture.h"

using namespace game;

namespace playertest {
namespace {

// One physics step, the time over which fallSpeed() lets gravity act.
constexpr float Step = eng::Time::fixedDeltaTime;

class Movement : public Arena {
protected:
    // The vertical speed the fighter should have one physics step from now. It reads the body's
    // present velocity, so compare it with fixedVelocity right after the input event, before
    // another frame moves the body on.
    float fallSpeed() const { return body->velocity().y + eng::Physics::gravity().y * Step; }
};

// Checks what the stick event does by itself: no frame runs after the zero stick, because a
// physics step could apply the pending velocity and clear updateVelocity before it is looked at.
TEST_F(Movement, AZeroStickOnTheGroundIdlesWithTheFallSpeed) {
    load();
    hold({1, 0}, 10);
    ASSERT_EQ(state(), UNITSTATE::WALK);
    InputManager::InputEvent({0, 0});
    EXPECT_EQ(state(), UNITSTATE::IDLE);
    EXPECT_TRUE(move->updateVelocity);
    EXPECT_FLOAT_EQ(move->fixedVelocity.x, 0);
    EXPECT_FLOAT_EQ(move->fixedVelocity.z, 0);
    EXPECT_NEAR(move->fixedVelocity.y, fallSpeed(), 1e-4f);
}

struct WallCase {
    const char* name;
    bool wall;
    // The depth speed expected, not a position: 0 when the wall takes it away, -1.5 when the
    // fighter walks freely up the screen.
    float z;
    friend void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }
};

class WallAhead : public Movement, public ::testing::WithParamInterface<WallCase> {};

// Stick right and up: toward -X and -Z. A wall just behind the fighter in
// depth takes the depth speed away and leaves the sideways speed.
TEST_P(WallAhead, KeepsTheSidewaysSpeed) {
    // The wall is 0.2 thick around z = -0.62, so its near face lies at -0.52, just ahead of a
    // fighter at the origin. It runs along X, so nothing bars the sideways way.
    load("", "",
         GetParam().wall ? R"({"name": "Wall", "layer": "Environment", "position": [0, 1, -0.62], "scale": [4, 2, 0.2],
                              "components": [{"type": "BoxCollider"}]})"
                         : "");
    // One event and no frame: the fighter is still at the origin, at the distance the wall was
    // placed for.
    InputManager::InputEvent({1, 1});
    EXPECT_EQ(state(), UNITSTATE::WALK);
    EXPECT_FLOAT_EQ(move->fixedVelocity.x, -move->walkSpeed);
    EXPECT_FLOAT_EQ(move->fixedVelocity.z, GetParam().z);
}

INSTANTIATE_TEST_SUITE_P(Cases, WallAhead,
                         ::testing::Values(WallCase{"Wall", true, 0.f}, WallCase{"Open", false, -1.5f}),
                         CaseName());

// A ledge in the fighter's way, as the levels' pavement: a box `height` tall
// whose near edge lies 1 m from the fighter, along depth (-Z) or sideways
// (-X). A ledge up to the fighter's step height (0.2 m in the data) is walked
// onto, a taller one stops the fighter at its foot.
struct LedgeCase {
    const char* name;
    float height;
    bool alongDepth;
    bool walksOnto;
    friend void PrintTo(const LedgeCase& c, std::ostream* os) { *os << c.name; }
};

class Ledge : public Movement, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(Ledge, ALowOneIsAStepAndATallOneAWall) {
    const LedgeCase& c = GetParam();
    const std::string h = std::to_string(c.height), mid = std::to_string(c.height / 2);
    // The box is 10 long in the walking direction and centred 6 away, so its near edge is at 6 - 5
    // = 1 m. Centring it at half its height rests its foot on the floor's top at y = 0.
    const std::string pos = c.alongDepth ? "[0, " + mid + ", -6]" : "[-6, " + mid + ", 0]";
    const std::string scale = c.alongDepth ? "[8, " + h + ", 10]" : "[10, " + h + ", 8]";
    load("", "",
         R"({"name": "Ledge", "layer": "Environment", "position": )" + pos + R"(, "scale": )" + scale +
             R"(, "components": [{"type": "BoxCollider"}]})");
    // The cases are chosen around this value, 0.18 below it and 0.3 above. If the character's data
    // changes, this fails first and says why the cases no longer fit.
    ASSERT_FLOAT_EQ(move->stepHeight, 0.2f);
    const eng::Vec2 stick = c.alongDepth ? eng::Vec2(0, 1) : eng::Vec2(1, 0);
    hold(stick, c.alongDepth ? 120 : 60);  // 3 m in depth, 3 m sideways
    const eng::Vec3 p = unit->transform().position();
    // Stick right walks toward -X and stick up toward -Z, so the sign is flipped to make the
    // distance gone positive.
    const float past = c.alongDepth ? -p.z : -p.x;  // how far the fighter went
    if (c.walksOnto) {
        // The free walk would cover 3 m and the foot of the ledge is at 1 m, so 2 m tells a
        // fighter who got up from one who was held there.
        EXPECT_GT(past, 2.f) << "stopped at the ledge's foot";
        EXPECT_NEAR(p.y, c.height, 0.03f) << "not standing on the ledge";
        EXPECT_EQ(state(), UNITSTATE::WALK);
    } else {
        EXPECT_LT(past, 1.f) << "walked into or over a wall";
        EXPECT_LT(p.y, 0.03f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Ledge,
                         ::testing::Values(LedgeCase{"KerbInDepth", 0.1f, true, true},
                                           LedgeCase{"KerbSideways", 0.1f, false, true},
                                           LedgeCase{"KerbAMillimetreTallerInDepth", 0.101f, true, true},
                                           LedgeCase{"StepInDepth", 0.18f, true, true},
                                           LedgeCase{"StepSideways", 0.18f, false, true},
                                           LedgeCase{"ShinHighInDepth", 0.3f, true, false},
                                           LedgeCase{"KneeHighInDepth", 0.5f, true, false},
                                           LedgeCase{"KneeHighSideways", 0.5f, false, false}),
                         CaseName());

class SpeedLevel : public Movement, public ::testing::WithParamInterface<SpeedCase> {};

// The level is set before the fighter is loaded, and the fixture's TearDown puts it back to 0
// since it is shared by all tests. Levels 9 and 10 stand on either side of the point where the
// factor goes from 1 to 2; the depth speed must stay at ZSpeed throughout.
TEST_P(SpeedLevel, MultipliesTheSidewaysSpeedOnly) {
    Attributes::Speed = GetParam().level;
    load();
    InputManager::InputEvent({1, -1});
    EXPECT_FLOAT_EQ(move->fixedVelocity.x, -move->walkSpeed * GetParam().factor);
    EXPECT_FLOAT_EQ(move->fixedVelocity.z, move->ZSpeed);
}

INSTANTIATE_TEST_SUITE_P(Levels, SpeedLevel,
                         ::testing::Values(SpeedCase{"Level0", 0, 1}, SpeedCase{"Level9", 9, 1}, SpeedCase{"Level10", 10, 2},
                                           SpeedCase{"Level19", 19, 2}),
                         CaseName());

// SetVelocity only stores the velocity and raises updateVelocity. While the state is PUNCH the
// body must not receive it and the flag must stay up, so that the same velocity is applied, and
// the flag cleared, once the state allows it.
TEST_F(Movement, APendingVelocityWaitsWhileThePunchLasts) {
    load();
    st->currentState = UNITSTATE::PUNCH;
    move->SetVelocity({2, 0, 0});
    w.step(3);
    EXPECT_TRUE(move->updateVelocity);
    EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
    st->currentState = UNITSTATE::IDLE;
    w.step(2);
    EXPECT_FALSE(move->updateVelocity);
    EXPECT_NEAR(body->velocity().x, 2, 0.05f);
}

TEST_F(Movement, TurnsOverSeveralFramesButTakesTheNewDirectionAtOnce) {
    load();
    ASSERT_EQ(move->currentDirection, DIRECTION::Right);
    InputManager::InputEvent({-1, 0});
    EXPECT_EQ(move->currentDirection, DIRECTION::Left);
    eng::Vec3 f = unit->transform().forward();
    // Forward z runs from 1 (Right) to -1 (Left). Above 0.5 the body is less than 60 degrees away
    // from its old direction, while currentDirection has already changed.
    EXPECT_GT(f.z, 0.5f) << "still mostly facing the old way after one frame";
    hold({-1, 0}, 20);
    f = unit->transform().forward();
    EXPECT_NEAR(f.z, -1, 1e-3f);
}

// ---- the camera's view ------------------------------------------------------------------------

// A camera 8 units in front of the line, looking along -Z: screen right is -X.
constexpr const char* Camera = R"({"name": "Cam", "tag": "MainCamera", "position": [0, 2, 8], "rotation": [0, 180, 0],
    "components": [{"type": "Camera", "fieldOfView": 50}]})";

// Half the view is 8 tan(25 deg) x 16/9 = 6.63 wide at the fighter's depth.
// The box `ahead` units ahead of him leaves it with the fighter near
// x = -(6.63 - ahead + half the box).
struct ViewEdgeCase {
    const char* name;
    float ahead;  // frustrumDistance
    // Bounds on the final x. Walking goes toward -X, so stopsAfter is the bound nearer the start
    // and stopsBefore the farther, more negative one.
    float stopsAfter, stopsBefore;
    friend void PrintTo(const ViewEdgeCase& c, std::ostream* os) { *os << c.name; }
};

class ViewEdge : public Movement, public ::testing::WithParamInterface<ViewEdgeCase> {};

TEST_P(ViewEdge, WalkingTowardTheScreenEdgeStopsWhenTheLookAheadBoxLeavesTheView) {
    const ViewEdgeCase& c = GetParam();
    load("", "", Camera);
    // Set on the component after loading, so it replaces whatever the character's data gave.
    move->frustrumDistance = c.ahead;
    // Four seconds of walking, far more than the way to the edge, so the final x is where the view
    // stopped the fighter and not where the time ran out.
    hold({1, 0}, 240);
    const float x = unit->transform().position().x;
    EXPECT_LT(x, c.stopsAfter);
    EXPECT_GT(x, c.stopsBefore);
    EXPECT_EQ(state(), UNITSTATE::IDLE);
    EXPECT_FALSE(move->playerInCameraView);
    // Being stopped must not lock the fighter: a stick pointing back into the view has to move him
    // again.
    hold({-1, 0}, 30);
    EXPECT_GT(unit->transform().position().x, x + 0.5f) << "walking back into the view works";
}

// With a box half-width of 0.2, say, the stops would be -(6.63 - 1 + 0.2) = -5.83 and -(6.63 -
// 2.75 + 0.2) = -4.08, each inside its bounds.
INSTANTIATE_TEST_SUITE_P(Cases, ViewEdge,
                         ::testing::Values(ViewEdgeCase{"OneUnitAhead", 1.0f, -5.5f, -6.0f},
                                           ViewEdgeCase{"TheFightersData", 2.75f, -3.95f, -4.45f}),
                         CaseName());

TEST_F(Movement, OutsideTheViewTheSticksDepthMovesAlongTheLineToTheCamera) {
    load("", "", Camera);
    hold({1, 0}, 240);
    ASSERT_FALSE(move->PlayerInsideCamViewArea());
    InputManager::InputEvent({0, -1});
    // The velocity expected is the plain offset to the camera, not scaled to a walking speed, so
    // it grows with the distance. Only x and z follow it; y keeps the fall speed and ignores the
    // camera's height.
    eng::Vec3 toCamera = eng::Vec3(0, 2, 8) - unit->transform().position();
    EXPECT_NEAR(move->fixedVelocity.x, toCamera.x, 1e-3f);
    EXPECT_NEAR(move->fixedVelocity.z, toCamera.z, 1e-3f);
    EXPECT_NEAR(move->fixedVelocity.y, fallSpeed(), 1e-3f);
}

TEST_F(Movement, WithoutACameraTheFighterCountsAsInside) {
    load();
    EXPECT_TRUE(move->PlayerInsideCamViewArea());
}

// ---- jumping ------------------------------------------------------------------------------------

class Jump : public Movement {
protected:
    void loadWithSound() { load("", "", R"({"name": "Audio", "template": "AudioPlayer"})"); }
    // Waits for real height as well as for isGrounded to drop, so the tests start well clear of
    // the floor. A failed assertion here leaves only this helper, not the test that called it.
    void takeOff() {
        press(INPUTACTION::JUMP);
        ASSERT_TRUE(w.stepUntil([&] { return !move->isGrounded && unit->transform().position().y > 0.5f; }));
    }
};

TEST_F(Jump, TakeOffDiscardsTheSidewaysSpeedAndLandsInLandThenIdle) {
    loadWithSound();
    // Gives the fighter a sideways speed first; without it the check for a zero x velocity after
    // take-off would prove nothing.
    hold({1, 0}, 20);
    press(INPUTACTION::JUMP);
    idle(3);
    EXPECT_EQ(state(), UNITSTATE::JUMPING);
    EXPECT_TRUE(move->jumpInProgress);
    EXPECT_NEAR(body->velocity().x, 0, 0.05f);
    EXPECT_EQ(eng::HeadlessAudio::count("JumpVoice"), 1);
    ASSERT_TRUE(stepUntilState(UNITSTATE::LAND));
    EXPECT_FALSE(move->jumpInProgress);
    EXPECT_EQ(eng::HeadlessAudio::count("FootStep"), 1);
    const float landed = now();
    ASSERT_TRUE(stepUntilState(UNITSTATE::IDLE));
    // The state is only looked at once a frame, so the measured recovery may be off by one frame
    // of 1/60 s.
    EXPECT_NEAR(now() - landed, move->landRecoveryTime, 1.0f / 60 + 1e-4f);
}

TEST_F(Jump, PressingJumpInTheAirDoesNothing) {
    loadWithSound();
    takeOff();
    const float vy = body->velocity().y;
    press(INPUTACTION::JUMP);
    w.step(2);
    // Gravity alone lowers the vertical speed, whereas a second jump would have raised it.
    EXPECT_LT(body->velocity().y, vy);
    EXPECT_EQ(eng::HeadlessAudio::count("JumpVoice"), 1);
}

TEST_F(Jump, JumpingFromLandCancelsTheReturnToIdle) {
    // A recovery of 0.3 s is 18 frames, long enough to press jump inside it; the 24 frames watched
    // below outlast it.
    load("", "\"landRecoveryTime\": 0.3");
    takeOff();
    ASSERT_TRUE(stepUntilState(UNITSTATE::LAND));
    w.step();
    press(INPUTACTION::JUMP);
    w.step();
    EXPECT_EQ(state(), UNITSTATE::JUMPING);
    // Past the old recovery: a left-over one would have set IDLE.
    for (int i = 0; i < 24; ++i) {
        w.step();
        ASSERT_NE(state(), UNITSTATE::IDLE) << "frame " << i;
    }
}

struct SteerCase {
    const char* name;
    float stickX;
    // The sign of the world x velocity, opposite to the stick's because stick right is -X: 0.6
    // gives -1. The fighter starts out facing Right, so only a stick past half way to the left
    // changes the facing.
    int vxSign;  // -1, 0, +1
    DIRECTION facing;
    friend void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }
};

class AirSteering : public Jump, public ::testing::WithParamInterface<SteerCase> {};

// Beyond 0.5 the stick steers at full strength; up to 0.5 it neither steers nor turns.
TEST_P(AirSteering, TheStickSteersOnlyBeyondHalfWay) {
    load();
    takeOff();
    hold({GetParam().stickX, 0}, 10);
    float vx = body->velocity().x;
    if (GetParam().vxSign == 0)
        EXPECT_NEAR(vx, 0, 1e-3f);
    else
        EXPECT_GT(vx * GetParam().vxSign, 1.0f);
    // Full-strength steering must still stay within the air speed limit.
    EXPECT_LE(std::abs(vx), move->AirMaxSpeed + 1e-3f);
    EXPECT_EQ(move->currentDirection, GetParam().facing);
}

INSTANTIATE_TEST_SUITE_P(Cases, AirSteering,
                         ::testing::Values(SteerCase{"Small", 0.4f, 0, DIRECTION::Right},
                                           SteerCase{"Half", 0.5f, 0, DIRECTION::Right},
                                           SteerCase{"SmallBack", -0.5f, 0, DIRECTION::Right},
                                           SteerCase{"Past", 0.6f, -1, DIRECTION::Right},
                                           SteerCase{"PastBack", -0.6f, 1, DIRECTION::Left}),
                         CaseName());

// Death arrives as a message by name, as from other components. Afterwards neither the stick nor a
// jump may move him; the small tolerances only allow for settling on the floor.
TEST_F(Movement, ADeadFighterIgnoresEveryInput) {
    load();
    unit->sendMessage("Death");
    EXPECT_TRUE(move->isDead);
    hold({1, 0}, 10);
    press(INPUTACTION::JUMP);
    w.step(5);
    EXPECT_NEAR(unit->transform().position().x, 0, 0.02f);
    EXPECT_NEAR(unit->transform().position().y, 0, 0.05f);
}

TEST_F(Movement, MissingPartsAreNamedOnce) {
    w.rt();
    eng::SceneObject* bare = eng::SceneObject::create("Bare");
    bare->addComponent<PlayerMovement>();
    // Several frames, so that a complaint repeated on every update would show up as extra entries.
    // The list is compared whole, which fixes the order of the messages too.
    w.step(3);
    std::vector<std::string> expected = {"No animator found inside Bare", "No Rigidbody component found on Bare",
                                         "No UnitState component found on Bare", "No Capsule Collider found on Bare"};
    EXPECT_EQ(w.errors(), expected);
    // Input still reaches the incomplete component, which has to get through it without its parts.
    // Setting a state then logs a message of its own, looked for in the whole log.
    InputManager::InputEvent({1, 0});
    bare->getComponent<PlayerMovement>()->setPlayerState(UNITSTATE::WALK);
    EXPECT_TRUE(w.log().contains("no playerState found on this gameObject"));
}

}  // namespace
}  // namespace playertest
