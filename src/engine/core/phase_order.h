#pragma once
// The order of the handlers inside each phase of the frame (lower runs
// first); runtime.h gives the order of the phases themselves. Every phase
// handler of the engine and the game takes its order from here, so the order
// of a phase is read in one place. Handlers with the same order run in the
// order they were added; none of these share one.
namespace eng::phase_order {

// Phase::Input
inline constexpr int InputPolling = -100;  // the frame's keys, axes and touches
inline constexpr int EventSystem = 100;    // pointer events to the interface, from that input
inline constexpr int LevelStart = 1000;    // a level's globals, made once its first frame's input is in

// Phase::PhysicsStep
inline constexpr int HitStopHold = -10;  // units held by a hit keep still, after their logic set velocities
inline constexpr int PhysicsWorld = 0;

// Phase::Animation
inline constexpr int Tweens = -10;    // tweens first, so animators may override what they move
inline constexpr int Animators = 0;
inline constexpr int Particles = 10;  // after the emitters' objects have moved

// Phase::Render
inline constexpr int Trails = -150;        // trails follow their objects once every late update placed them
inline constexpr int CanvasUpdate = -100;  // layouts and graphics rebuilt before anything is drawn
inline constexpr int BlobShadows = -50;    // unit shadows put on the ground below their bones
inline constexpr int SceneRenderer = 100;  // the frame drawn
inline constexpr int AudioMixer = 200;     // voices follow their sources after the frame is drawn

}  // namespace eng::phase_order
