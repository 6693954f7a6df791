#pragma once
// CPU particles: emission over time and in bursts from a simple shape,
// motion under scaled gravity, colour and size over each particle's life.
// Updated every frame in Phase::Animation (order 10) with game time ×
// simulationSpeed (or unscaled time). Random values come from a generator of
// the system's own, seeded from eng::Random (or from randomSeed), so a run is
// repeatable.
//
// Lifecycle: Play() starts emitting (after startDelay); a system that does
// not loop stops emitting after `duration` and is no longer alive when its
// last particle has died, at which point stopAction runs. Disabling the
// object clears the system without running stopAction; enabling it plays
// it again when playOnAwake is set.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace eng {

class Collider;

// A constant (min == max) or a random value between two constants.
// In data: 5, [2, 5] or {"min": 2, "max": 5}.
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float a, float b) : min(a), max(b) {}
    float lerp(float t) const { return min + (max - min) * t; }
    bool isConstant() const { return min == max; }
};

// A colour or a random blend of two. In data: a colour, or {"min": c, "max": c}.
struct ColorRange {
    Color min = Color::white(), max = Color::white();
    ColorRange() = default;
    ColorRange(const Color& c) : min(c), max(c) {}
    ColorRange(const Color& a, const Color& b) : min(a), max(b) {}
};

template <>
struct FieldCodec<FloatRange> {
    static bool read(FloatRange& o, const Json& j, LoadContext& ctx, std::string& err);
};
template <>
struct FieldCodec<ColorRange> {
    static bool read(ColorRange& o, const Json& j, LoadContext& ctx, std::string& err);
};
template <>
struct FieldDigest<FloatRange> {
    static void add(Digest& d, const FloatRange& r) { d.real(r.min), d.real(r.max); }
};
template <>
struct FieldDigest<ColorRange> {
    static void add(Digest& d, const ColorRange& r) { digestValue(d, r.min), digestValue(d, r.max); }
};

struct Particle {
    Vec3 position{0, 0, 0};   // in the simulation space
    Vec3 velocity{0, 0, 0};
    float remainingLifetime = 0;
    float startLifetime = 0;
    float startSize = 1;
    Color startColor = Color::white();
    float rotation = 0;       // degrees about the view axis
    float angularVelocity = 0;
    uint32_t randomSeed = 0;
    uint32_t triggerMask = 0; // trigger colliders the particle is inside (bit per collider)

    // 0 when born, 1 when it dies.
    float normalizedAge() const {
        return startLifetime > 0 ? math::clamp01(1 - remainingLifetime / startLifetime) : 1.f;
    }
};

struct ParticleBurst {
    float time = 0;           // seconds into each cycle of the system
    int minCount = 30, maxCount = 30;
    int cycles = 1;           // how often it repeats within one duration
    float interval = 0.01f;   // seconds between repeats
    float probability = 1;
    static void describe(ClassInfo<ParticleBurst>& c);  // "count": 30 or [20, 40]
};

struct EmissionModule {
    bool enabled = true;
    FloatRange rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    static void describe(ClassInfo<EmissionModule>& c);
};

enum class ParticleSystemShapeType { None, Sphere, Hemisphere, Cone, Box, Circle };

struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1;
    float radiusThickness = 1;   // 1 = the whole volume, 0 = the surface only
    float angle = 25;            // cone opening, degrees
    Vec3 boxSize{1, 1, 1};
    Vec3 position{0, 0, 0};      // offset of the shape in the system's frame
    Vec3 rotation{0, 0, 0};      // euler degrees of the shape in the system's frame
    bool randomDirection = false;
    static void describe(ClassInfo<ShapeModule>& c);
};

// Start and end factors over each particle's life (lerped).
struct ColorOverLifetimeModule {
    bool enabled = false;
    Color start = Color::white(), end = Color::white();
    static void describe(ClassInfo<ColorOverLifetimeModule>& c);
};
struct SizeOverLifetimeModule {
    bool enabled = false;
    float start = 1, end = 1;
    static void describe(ClassInfo<SizeOverLifetimeModule>& c);
};

// Colliders the particles are tested against (their world bounds). When
// onEnter is set it is called for each particle that moved into one.
class TriggerModule {
public:
    bool enabled = true;
    std::function<void(int particleIndex, Collider* collider)> onEnter;

    void setCollider(int index, Collider* c);  // grows the list; nullptr clears the slot
    Collider* getCollider(int index) const;    // nullptr when empty or destroyed
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    static constexpr int MaxColliders = 32;

private:
    friend class ParticleSystem;
    std::vector<Ref<Collider>> colliders_;
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleBlend { Additive, AlphaBlended };

class ParticleSystem : public Component {
    COMPONENT(ParticleSystem)
public:
    // Main settings.
    float duration = 5;
    bool looping = true;
    FloatRange startDelay = 0;
    FloatRange startLifetime = 5;
    FloatRange startSpeed = 5;
    FloatRange startSize = 1;
    FloatRange startRotation = 0;
    ColorRange startColor;
    float gravityModifier = 0;       // times the physics gravity
    float simulationSpeed = 1;
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    TriggerModule trigger;

    // How the renderer draws the particles (camera-facing quads).
    std::string texture;
    ParticleBlend blend = ParticleBlend::Additive;

    void play(bool withChildren = true);
    void stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void pause(bool withChildren = true);
    void clear(bool withChildren = true);
    // Emitting or holding particles (this system, and its descendants when asked).
    bool isAlive(bool withChildren = true) const;
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    // Advances by t seconds now (in steps of the physics step with
    // fixedTimeStep, carrying the remainder) and leaves the system paused;
    // restart begins from scratch, otherwise it continues from where it is.
    void simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
    // Emits count particles at once (within the limit).
    void emit(int count);

    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // The live particles (read only; the renderer draws these).
    const std::vector<Particle>& particles() const { return particles_; }
    // The live runtime's enabled systems that hold particles, in the order
    // they were enabled (out is cleared first).
    static void withParticles(std::vector<ParticleSystem*>& out);
    // Copies the live particles; returns how many.
    int getParticles(std::vector<Particle>& out) const;
    int getParticles(Particle* out, int capacity) const;
    // Replaces the live particles (at most maxParticles); a particle with no
    // remaining lifetime dies in the next step.
    void setParticles(const std::vector<Particle>& in);
    void setParticles(const Particle* in, int count);

    Vec3 worldPosition(const Particle& p) const;
    float currentSize(const Particle& p) const;
    Color currentColor(const Particle& p) const;

    // One frame's advance (the update service calls this).
    void frameUpdate(float gameDt, float unscaledDt);

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    void restart();
    void step(float dt);
    void emitOver(float dt);
    void emitCount(int count);
    void emitOne();
    void integrate(float dt);
    void checkTriggers();
    void finish();
    uint32_t nextRandom();
    float random01();
    float range(const FloatRange& r) { return r.isConstant() ? r.min : r.lerp(random01()); }

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float emitAccumulator_ = 0;
    float simulateCarry_ = 0;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
    std::vector<int> burstsFired_;  // repeats fired per burst in the current cycle
    std::vector<Particle> particles_;
};

}  // namespace eng

ENUM_NAMES(eng::ParticleSystemShapeType, {eng::ParticleSystemShapeType::None, "None"},
           {eng::ParticleSystemShapeType::Sphere, "Sphere"}, {eng::ParticleSystemShapeType::Hemisphere, "Hemisphere"},
           {eng::ParticleSystemShapeType::Cone, "Cone"}, {eng::ParticleSystemShapeType::Box, "Box"},
           {eng::ParticleSystemShapeType::Circle, "Circle"})
ENUM_NAMES(eng::ParticleSystemSimulationSpace, {eng::ParticleSystemSimulationSpace::Local, "Local"},
           {eng::ParticleSystemSimulationSpace::World, "World"})
ENUM_NAMES(eng::ParticleSystemStopAction, {eng::ParticleSystemStopAction::None, "None"},
           {eng::ParticleSystemStopAction::Disable, "Disable"}, {eng::ParticleSystemStopAction::Destroy, "Destroy"},
           {eng::ParticleSystemStopAction::Callback, "Callback"})
ENUM_NAMES(eng::ParticleBlend, {eng::ParticleBlend::Additive, "Additive"},
           {eng::ParticleBlend::AlphaBlended, "AlphaBlended"})
