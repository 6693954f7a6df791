/*
 * Simulates particle systems on the CPU and reads their settings from data. A per-runtime service
 * calls frameUpdate on the enabled systems in the animation phase, and step then moves the living
 * particles, emits new ones, checks triggers and ends the run once emission is over and no
 * particle is left. simulate drives the same step by hand. Playback rests on state_ together with
 * emitting_: a system can be playing but no longer emitting while its last particles fade. Random
 * choices made here draw from the system's own stream, which restart seeds.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/phase_order.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace eng {

// ---- data readers ---------------------------------------------------------------

bool FieldCodec<FloatRange>::read(FloatRange& o, const Json& j, LoadContext&, std::string& err) {
    if (j.is_number()) {
        o = FloatRange(j.get<float>());
        return true;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        o = FloatRange(j[0].get<float>(), j[1].get<float>());
        return true;
    }
    if (j.is_object() && j.contains("min") && j.contains("max") && j["min"].is_number() && j["max"].is_number()) {
        o = FloatRange(j["min"].get<float>(), j["max"].get<float>());
        return true;
    }
    err = std::string("expected a number, [min, max] or {\"min\", \"max\"}, got ") + jsonTypeName(j);
    return false;
}

bool FieldCodec<ColorRange>::read(ColorRange& o, const Json& j, LoadContext& ctx, std::string& err) {
    // An object is read as a min/max pair, so a single colour has to come in another form that the
    // colour reader accepts. The prefix on err tells which end failed.
    if (j.is_object()) {
        if (!j.contains("min") || !j.contains("max")) return err = "expected {\"min\": colour, \"max\": colour}", false;
        Color a, b;
        if (!readValue(a, j["min"], ctx, err)) return err = "min: " + err, false;
        if (!readValue(b, j["max"], ctx, err)) return err = "max: " + err, false;
        o = ColorRange(a, b);
        return true;
    }
    Color c;
    if (!readValue(c, j, ctx, err)) return false;
    o = ColorRange(c);
    return true;
}

void ParticleBurst::describe(ClassInfo<ParticleBurst>& c) {
    c.field("time", &ParticleBurst::time)
        .field("count",
               [](ParticleBurst& b, const Json& j, LoadContext&, std::string& err) {
                   if (j.is_number_integer()) {
                       b.minCount = b.maxCount = j.get<int>();
                   } else if (j.is_array() && j.size() == 2 && j[0].is_number_integer() && j[1].is_number_integer()) {
                       b.minCount = j[0].get<int>();
                       b.maxCount = j[1].get<int>();
                   } else {
                       return err = "expected a whole number or [min, max]", false;
                   }
                   // emitOver relies on this order: it takes a remainder by maxCount - minCount +
                   // 1, which must be positive.
                   if (b.minCount < 0 || b.maxCount < b.minCount) return err = "counts must be 0 or more, min <= max", false;
                   return true;
               })
        .field("cycles", &ParticleBurst::cycles)
        .field("interval", &ParticleBurst::interval)
        .field("probability", &ParticleBurst::probability);
}

void EmissionModule::describe(ClassInfo<EmissionModule>& c) {
    c.field("enabled", &EmissionModule::enabled)
        .field("rateOverTime", &EmissionModule::rateOverTime)
        .field("bursts", &EmissionModule::bursts);
}

void ShapeModule::describe(ClassInfo<ShapeModule>& c) {
    c.field("enabled", &ShapeModule::enabled)
        .field("shapeType", &ShapeModule::shapeType)
        .field("radius", &ShapeModule::radius)
        .field("radiusThickness", &ShapeModule::radiusThickness)
        .field("angle", &ShapeModule::angle)
        .field("boxSize", &ShapeModule::boxSize)
        .field("position", &ShapeModule::position)
        .field("rotation", &ShapeModule::rotation)
        .field("randomDirection", &ShapeModule::randomDirection);
}

void ColorOverLifetimeModule::describe(ClassInfo<ColorOverLifetimeModule>& c) {
    c.field("enabled", &ColorOverLifetimeModule::enabled)
        .field("start", &ColorOverLifetimeModule::start)
        .field("end", &ColorOverLifetimeModule::end);
}

void SizeOverLifetimeModule::describe(ClassInfo<SizeOverLifetimeModule>& c) {
    c.field("enabled", &SizeOverLifetimeModule::enabled)
        .field("start", &SizeOverLifetimeModule::start)
        .field("end", &SizeOverLifetimeModule::end);
}

// ---- triggers ---------------------------------------------------------------------

void TriggerModule::setCollider(int index, Collider* c) {
    // The limit exists because checkTriggers keeps one bit of a particle's triggerMask per
    // collider index.
    if (index < 0 || index >= MaxColliders) {
        Log::error("ParticleSystem trigger: collider index " + std::to_string(index) + " is outside 0.." +
                   std::to_string(MaxColliders - 1));
        return;
    }
    // Setting index 3 on an empty list makes four slots; checkTriggers skips those without a
    // collider.
    if (static_cast<size_t>(index) >= colliders_.size()) colliders_.resize(static_cast<size_t>(index) + 1);
    colliders_[static_cast<size_t>(index)] = c;
}

Collider* TriggerModule::getCollider(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= colliders_.size()) return nullptr;
    return colliders_[static_cast<size_t>(index)].get();
}

// ---- the update service -------------------------------------------------------------

namespace {

// Steps the enabled systems once per frame. The list holds plain pointers and owns nothing, so a
// system must be removed before it is destroyed; OnDisable does that.
class ParticleSystems : public Service {
public:
    explicit ParticleSystems(Runtime& rt) : rt_(rt) {
        handler_ = rt.addPhaseHandler(Phase::Animation, [this] { update(); }, phase_order::Particles);
    }
    ~ParticleSystems() override { rt_.removePhaseHandler(handler_); }

    void add(ParticleSystem* p) {
        // A second entry for the same system would step it twice per frame.
        if (std::find(list_.begin(), list_.end(), p) == list_.end()) list_.push_back(p);
    }
    const std::vector<ParticleSystem*>& list() const { return list_; }
    void remove(ParticleSystem* p) {
        auto it = std::find(list_.begin(), list_.end(), p);
        if (it == list_.end()) return;
        // A stop action or trigger callback can disable a system in the middle of the pass.
        // Erasing would shift later entries down and make the loop in update skip one.
        if (updating_)
            *it = nullptr;  // compacted after the pass
        else
            list_.erase(it);
    }

private:
    void update() {
        float dt = rt_.deltaTime(), udt = rt_.unscaledDeltaTime();
        // The loop goes by index because add may reallocate list_ while it runs. Its null test
        // passes over systems removed earlier in the same pass.
        updating_ = true;
        // Systems enabled during the pass start next frame.
        size_t n = list_.size();
        for (size_t i = 0; i < n; ++i)
            if (ParticleSystem* p = list_[i]) p->frameUpdate(dt, udt);
        updating_ = false;
        std::erase(list_, nullptr);
    }

    Runtime& rt_;
    int handler_ = 0;
    bool updating_ = false;
    std::vector<ParticleSystem*> list_;
};

// Gives null without a current runtime, and with create false also when the service does not exist
// yet, so callers test the result.
ParticleSystems* systems(bool create) {
    Runtime* rt = Runtime::current();
    if (!rt) return nullptr;
    return create ? &rt->service<ParticleSystems>() : rt->findService<ParticleSystems>();
}

Vec3 gravity() {
    // Takes gravity from the physics world when there is one, otherwise uses the default below, so
    // particles fall without physics too.
    Runtime* rt = Runtime::current();
    if (auto* w = rt ? rt->findService<PhysicsWorld>() : nullptr) return w->gravity();
    return {0, -9.81f, 0};
}

// Lower bound for the loop length in emitOver. With a duration of 0 the loop there would make no
// progress.
constexpr float MinDuration = 0.05f;
constexpr double MaxCyclesPerStep = 1000;  // loops one step emits at most
constexpr double MaxSimulateSteps = 10000;  // fixed steps one simulate takes at most (200 s)

}  // namespace

// ---- the component ------------------------------------------------------------------

void ParticleSystem::describe(ClassInfo<ParticleSystem>& c) {
    // The trigger module has no entry here, so these fields do not load it; its colliders and
    // callback are set from code.
    c.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("startDelay", &ParticleSystem::startDelay)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startRotation", &ParticleSystem::startRotation)
        .field("startColor", &ParticleSystem::startColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .field("stopAction", &ParticleSystem::stopAction)
        .field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed)
        .field("randomSeed", &ParticleSystem::randomSeed)
        .field("emission", &ParticleSystem::emission)
        .field("shape", &ParticleSystem::shape)
        .field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .field("texture", &ParticleSystem::texture)
        .field("blend", &ParticleSystem::blend);
}
REGISTER_COMPONENT(ParticleSystem)

// Random numbers: splitmix64, one stream per system.
uint32_t ParticleSystem::nextRandom() {
    // rng_ is the whole state of the stream, so equal seeds repeat a run as long as the draws come
    // in the same order. Adding or removing a draw changes the values that follow it.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

// Keeps the top 24 bits, which a float holds exactly, and divides by the largest such number, so
// both 0 and 1 can come out.
float ParticleSystem::random01() { return static_cast<float>(nextRandom() >> 8) * (1.f / 16777215.f); }

namespace {
// Visits the particle systems on active objects below `o` (not o's own);
// stops early when f returns true.
template <class F>
bool anyBelow(const SceneObject* o, F&& f) {
    // Depth first. An inactive child is skipped with its whole subtree, and systems on `o` itself
    // are not visited, so callers handle their own system separately.
    for (auto* t : o->transform().children()) {
        const SceneObject* child = t->gameObject();
        if (!child->activeInHierarchy()) continue;
        for (auto& c : child->components())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && !p->isDestroyed() && f(*p)) return true;
        if (anyBelow(child, f)) return true;
    }
    return false;
}
template <class F>
void eachBelow(const SceneObject* o, F&& f) {
    // Returning false from the wrapper keeps anyBelow from stopping early.
    anyBelow(o, [&](ParticleSystem& p) {
        f(p);
        return false;
    });
}
}  // namespace

void ParticleSystem::withParticles(std::vector<ParticleSystem*>& out) {
    out.clear();
    // The null test matters when this runs during an update pass, where removed systems leave null
    // entries behind.
    if (auto* s = systems(false))
        for (ParticleSystem* p : s->list())
            if (p && !p->particles_.empty()) out.push_back(p);
}

void ParticleSystem::OnEnable() {
    // Children are left out of this play because their own playOnAwake decides whether they start.
    if (auto* s = systems(true)) s->add(this);
    if (playOnAwake) play(false);
}

void ParticleSystem::OnDisable() {
    // Resets the state directly instead of calling finish, so disabling a system does not trigger
    // its stop action.
    if (auto* s = systems(false)) s->remove(this);
    particles_.clear();
    emitting_ = false;
    state_ = State::Stopped;
}

void ParticleSystem::restart() {
    // Resets the clock, the emission debt and the burst counters but leaves living particles
    // alone, so play after stop lets the old ones fade out beside the new. Callers set state_
    // themselves. The seed comes first so that later draws belong to the new run.
    uint64_t seed = useAutoRandomSeed ? Random::engine()() : randomSeed;
    rng_ = seed ^ 0x5851F42D4C957F2Dull;
    time_ = 0;
    emitAccumulator_ = 0;
    simulateCarry_ = 0;
    burstsFired_.assign(emission.bursts.size(), 0);
    emitting_ = true;
    delayLeft_ = std::max(0.f, range(startDelay));
    // Reserves at most 1000 slots up front; a system with a higher limit grows as it emits.
    if (particles_.capacity() == 0) particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 1000)));
}

void ParticleSystem::play(bool withChildren) {
    // A paused system resumes where it was, with clock and particles kept. One that is stopped, or
    // playing with its emission over, starts a new run. One still emitting is left as it is.
    if (state_ == State::Paused) {
        state_ = State::Playing;
    } else if (state_ == State::Stopped || !emitting_) {
        restart();
        state_ = State::Playing;
    }
    if (withChildren) eachBelow(gameObject(), [](ParticleSystem& p) { p.play(false); });
}

void ParticleSystem::stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    // Children come first because finish below may disable or destroy this object. With plain
    // StopEmitting, a system that still has particles keeps its state, and step ends it when the
    // last one dies.
    if (withChildren) eachBelow(gameObject(), [&](ParticleSystem& p) { p.stop(false, behavior); });
    emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
    if (state_ != State::Stopped && particles_.empty()) finish();
}

void ParticleSystem::pause(bool withChildren) {
    if (state_ == State::Playing) state_ = State::Paused;
    if (withChildren) eachBelow(gameObject(), [](ParticleSystem& p) { p.pause(false); });
}

void ParticleSystem::clear(bool withChildren) {
    // Removes particles without touching emission or state. A playing system that no longer emits
    // is finished by its next step.
    particles_.clear();
    if (withChildren) eachBelow(gameObject(), [](ParticleSystem& p) { p.clear(false); });
}

bool ParticleSystem::isAlive(bool withChildren) const {
    // A paused system still counts as alive while it has emission left or particles to show.
    bool alive = (state_ != State::Stopped && emitting_) || !particles_.empty();
    if (alive || !withChildren || !gameObject()) return alive;
    return anyBelow(gameObject(), [](ParticleSystem& p) { return p.isAlive(false); });
}

void ParticleSystem::simulate(float t, bool withChildren, bool restartIt, bool fixedTimeStep) {
    if (!checkFinite(t, *this, "ParticleSystem", "simulate time")) return;
    if (t < 0) {
        Log::error("ParticleSystem on \"" + gameObject()->path() + "\": simulate needs a time of 0 or more");
        return;
    }
    if (restartIt) {
        // restart keeps living particles, so a run from time zero has to drop them first.
        particles_.clear();
        restart();
        state_ = State::Playing;
    } else if (state_ == State::Stopped) {
        restart();
        state_ = State::Playing;
    } else {
        state_ = State::Playing;
    }
    if (fixedTimeStep) {
        constexpr float stepLength = Time::fixedDeltaTime;
        // Counted in doubles: a float carry of many seconds would no longer
        // shrink by one step. Beyond MaxSimulateSteps the earlier time is
        // taken in one variable step, then the last steps are fixed.
        double carry = static_cast<double>(simulateCarry_) + t;
        // With a step of 0.02 s, a time of 0.05 gives two steps and carries 0.01 to the next call.
        // The small tolerance keeps a time that rounds to just under a whole step from losing that
        // step.
        double steps = std::floor((carry + 1e-5) / stepLength);
        if (steps > MaxSimulateSteps) {
            // For example, 250 s is 12500 steps: one step of 50 s, then 10000 fixed ones.
            step(static_cast<float>((steps - MaxSimulateSteps) * stepLength));
            steps = MaxSimulateSteps;
            carry = steps * stepLength + std::fmod(carry, static_cast<double>(stepLength));
        }
        // The state is tested again because a step can finish the system or run a callback that
        // stops it.
        for (long i = 0; i < static_cast<long>(steps) && state_ == State::Playing; ++i) {
            step(stepLength);
            carry -= stepLength;
        }
        // The tolerance above can leave the carry slightly below zero, hence the clamp.
        simulateCarry_ = carry > 0 ? static_cast<float>(carry) : 0.f;
    } else {
        step(t);
    }
    // Left paused so that frame updates do not add time on top; play continues from here. A system
    // that finished on the way stays stopped.
    if (state_ == State::Playing) state_ = State::Paused;
    if (withChildren) eachBelow(gameObject(), [&](ParticleSystem& p) { p.simulate(t, false, restartIt, fixedTimeStep); });
}

void ParticleSystem::frameUpdate(float gameDt, float unscaledDt) {
    if (state_ != State::Playing) return;
    float dt = (useUnscaledTime ? unscaledDt : gameDt) * simulationSpeed;
    // Zero time or zero simulation speed freezes the system without ending it.
    if (dt > 0) step(dt);
}

void ParticleSystem::step(float dt) {
    // Moving comes before emitting, so new particles are not aged by the step that creates them.
    // Triggers follow, which also tests new particles at their birth position. finish is last
    // because its stop action may disable or destroy the object.
    integrate(dt);
    if (emitting_) {
        float emitDt = dt;
        if (delayLeft_ > 0) {
            // The delay uses up its share of the step: with 0.3 s left, a step of 0.5 s emits for
            // 0.2 s.
            float used = std::min(delayLeft_, emitDt);
            delayLeft_ -= used;
            emitDt -= used;
        }
        if (emitDt > 0) emitOver(emitDt);
    }
    if (trigger.enabled && trigger.onEnter && !trigger.colliders_.empty()) checkTriggers();
    if (!emitting_ && particles_.empty()) finish();
}

void ParticleSystem::integrate(float dt) {
    // Gravity is a world direction, while local particles store their velocity in the object's
    // frame, so it is turned into that frame.
    Vec3 g = gravity() * gravityModifier;
    if (simulationSpace == ParticleSystemSimulationSpace::Local && gravityModifier != 0)
        g = glm::inverse(transform().rotation()) * g;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) {
            // The last particle fills the gap, and i stays put so that the moved one is processed
            // too. Particle order therefore changes, and an index does not identify a particle
            // across steps.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
}

void ParticleSystem::emitOver(float dt) {
    float cycle = std::max(duration, MinDuration);
    // A step over many loops emits only its last ones: everything they emit
    // is fresh at the end of the step, and the limit would drop the rest.
    if (looping && dt > cycle * MaxCyclesPerStep) {
        // Whole cycles are dropped, so the position within the cycle is kept: at duration 1, a
        // step of 5000.5 s becomes 1000.5 s.
        double skip = std::floor(static_cast<double>(dt) / cycle) - MaxCyclesPerStep;
        dt = static_cast<float>(static_cast<double>(dt) - skip * cycle);
    }
    while (dt > 0 && emitting_) {
        // Splits the step where a cycle ends. At duration 1 and time 0.8, a step of 0.5 runs as
        // 0.2 and then 0.3 in the next loop.
        float seg = std::min(dt, cycle - time_);
        float t0 = time_, t1 = time_ + seg;
        if (emission.enabled) {
            float rate = std::max(0.f, range(emission.rateOverTime));
            // Never more owed than the system can hold: the cast below must fit an int.
            emitAccumulator_ = std::min(emitAccumulator_ + rate * seg, static_cast<float>(std::max(0, maxParticles)) + 1);
            // The fraction stays owed: rate 10 over 0.25 s makes 2.5, so two are emitted and 0.5
            // carries over. Without it, low rates at short steps would emit nothing.
            int n = static_cast<int>(emitAccumulator_);
            emitAccumulator_ -= static_cast<float>(n);
            emitCount(n);
            for (size_t b = 0; b < emission.bursts.size(); ++b) {
                const ParticleBurst& burst = emission.bursts[b];
                // Bursts may have been added since restart sized this list.
                if (b >= burstsFired_.size()) burstsFired_.resize(b + 1, 0);
                int cycles = std::max(1, burst.cycles);
                while (burstsFired_[b] < cycles) {
                    float at = burst.time + static_cast<float>(burstsFired_[b]) * std::max(0.f, burst.interval);
                    // The window includes t0 but not t1, so a burst exactly on a boundary fires
                    // once, in the later part. Repeats at or past the cycle's end do not fire.
                    if (at >= t1 || at >= cycle) break;
                    // Counted before the checks below, so a repeat that is late or loses its
                    // probability draw is used up, not tried again.
                    ++burstsFired_[b];
                    if (at < t0) continue;  // belongs to a part of the cycle already gone
                    if (burst.probability < 1 && random01() > burst.probability) continue;
                    int count = burst.minCount;
                    if (burst.maxCount > burst.minCount)
                        count += static_cast<int>(nextRandom() % static_cast<uint32_t>(burst.maxCount - burst.minCount + 1));
                    emitCount(count);
                }
            }
        }
        time_ = t1;
        // A part too small to change dt (a huge dt) would never end the loop.
        dt = seg >= dt || dt - seg >= dt ? 0 : dt - seg;
        // Rounding can leave the clock just short of the cycle's end; the tolerance avoids a tiny
        // extra segment. Looping rearms the bursts, otherwise emission ends and step waits for the
        // last particles.
        if (time_ >= cycle - 1e-6f) {
            if (looping) {
                time_ = 0;
                std::fill(burstsFired_.begin(), burstsFired_.end(), 0);
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::emit(int count) {
    if (!gameObject() || count <= 0) return;
    // Particles emitted by hand move on even when the system was stopped.
    if (state_ == State::Stopped) {
        // Playing with emission off lets step move these particles and finish the system, stop
        // action included, when the last one dies. A paused system keeps them frozen until it
        // resumes.
        state_ = State::Playing;
        emitting_ = false;
    }
    emitCount(count);
}

void ParticleSystem::emitCount(int count) {
    // Particles over the limit are dropped, not owed: with a limit of 100 and 95 alive, asking for
    // 20 gives 5. When the limit was lowered below the living count, room is negative and nothing
    // is emitted.
    int room = std::max(0, maxParticles) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    // Position and direction in the shape's frame (+Z is the main direction).
    Vec3 pos(0), dir(0, 0, 1);
    if (shape.enabled) {
        float r = std::max(0.f, shape.radius);
        float thickness = math::clamp01(shape.radiusThickness);
        auto radial = [&](float dims) {
            // Uniform over the volume between (1 - thickness) × r and r.
            float inner = std::pow(1 - thickness, dims);
            // The root offsets the growth of area or volume with distance; a plain draw would
            // crowd the centre. For a full disc of radius 2, a draw of 0.25 gives distance 1.
            // Thickness 0 makes inner 1, which puts the particle on the rim.
            return r * std::pow(inner + (1 - inner) * random01(), 1.f / dims);
        };
        auto unitVector = [&] {
            // A uniform height with a uniform angle covers the sphere evenly, without crowding at
            // the poles.
            float z = random01() * 2 - 1, a = random01() * 6.2831853f, s = std::sqrt(std::max(0.f, 1 - z * z));
            return Vec3(s * std::cos(a), s * std::sin(a), z);
        };
        switch (shape.shapeType) {
            case ParticleSystemShapeType::None:
                break;
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                dir = unitVector();
                // Mirrors the lower half upwards, which keeps the spread even.
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::fabs(dir.z);
                pos = dir * radial(3);
                break;
            }
            case ParticleSystemShapeType::Circle: {
                float a = random01() * 6.2831853f;
                dir = Vec3(std::cos(a), std::sin(a), 0);
                pos = dir * radial(2);
                break;
            }
            case ParticleSystemShapeType::Cone: {
                float a = random01() * 6.2831853f;
                float d = r > 0 ? radial(2) : 0;
                Vec3 ring(std::cos(a), std::sin(a), 0);
                pos = ring * d;
                // Directions spread with the distance from the axis, up to the cone's angle at its rim.
                float spread = std::tan(std::clamp(shape.angle, 0.f, 89.f) * math::Deg2Rad);
                // A cone of radius 0 has no distance to go by, so a random share is drawn and it
                // still opens. At 45 degrees, k = 0.5 gives a slope of 0.5, about 27 degrees off
                // the axis.
                float k = r > 0 ? d / r : random01();
                dir = glm::normalize(Vec3(ring.x * spread * k, ring.y * spread * k, 1));
                break;
            }
            case ParticleSystemShapeType::Box: {
                // Spreads positions evenly around the centre; the direction stays +Z.
                pos = (Vec3(random01(), random01(), random01()) - 0.5f) * shape.boxSize;
                break;
            }
        }
        if (shape.randomDirection) dir = unitVector();
        // Rotation turns both position and direction. The offset is added afterwards, so
        // shape.position is not rotated.
        if (shape.rotation != Vec3(0)) {
            Quat q = math::euler(shape.rotation);
            pos = q * pos;
            dir = q * dir;
        }
        pos += shape.position;
    }

    Particle p;
    p.startLifetime = range(startLifetime);
    p.remainingLifetime = p.startLifetime;
    p.startSize = range(startSize);
    p.rotation = range(startRotation);
    // One draw blends the channels together, so the colour lies on the line between the two ends.
    p.startColor = startColor.min == startColor.max ? startColor.min
                                                     : Color::lerp(startColor.min, startColor.max, random01());
    p.randomSeed = nextRandom();
    Vec3 velocity = dir * range(startSpeed);
    // World particles take the object's placement once, at birth, and stay behind when it moves.
    // Local ones keep the shape's frame, and worldPosition applies the placement when they are
    // read. Scale is not applied in either case.
    if (simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform& t = transform();
        Quat q = t.rotation();
        p.position = t.position() + q * pos;
        p.velocity = q * velocity;
    } else {
        p.position = pos;
        p.velocity = velocity;
    }
    particles_.push_back(p);
}

void ParticleSystem::checkTriggers() {
    // Each collider's bounds once per step, not once per particle.
    size_t n = std::min(trigger.colliders_.size(), static_cast<size_t>(TriggerModule::MaxColliders));
    std::array<Bounds, TriggerModule::MaxColliders> bounds;
    std::array<Collider*, TriggerModule::MaxColliders> live{};
    for (size_t c = 0; c < n; ++c) {
        Collider* col = trigger.colliders_[c].get();
        // A missing or disabled collider counts as outside. That clears its bit, so a particle
        // within it enters again once it is enabled.
        if (col && col->isActiveAndEnabled()) {
            live[c] = col;
            bounds[c] = col->bounds();
        }
    }
    for (size_t i = 0; i < particles_.size(); ++i) {
        Vec3 w = worldPosition(particles_[i]);
        for (size_t c = 0; c < n; ++c) {
            // The bit remembers whether the particle was inside this collider at the last check,
            // so onEnter runs on the crossing and not on each step spent inside.
            uint32_t bit = 1u << c;
            bool inside = live[c] && bounds[c].contains(w);
            bool was = (particles_[i].triggerMask & bit) != 0;
            if (inside == was) continue;
            if (inside)
                particles_[i].triggerMask |= bit;
            else
                particles_[i].triggerMask &= ~bit;
            if (inside) {
                // The mask is updated first, so a callback that copies the particles and writes
                // them back keeps the new bit. Particles are reached by index because the callback
                // may replace the array.
                trigger.onEnter(static_cast<int>(i), live[c]);
                if (i >= particles_.size()) return;  // the callback replaced the particles
            }
        }
    }
}

void ParticleSystem::finish() {
    // Remembering the old state runs the stop action once per run. state_ changes before the
    // action, so a stop or disable that the action causes finds the system already stopped, and a
    // callback may start it again.
    bool wasRunning = state_ != State::Stopped;
    state_ = State::Stopped;
    emitting_ = false;
    if (!wasRunning || !gameObject()) return;
    switch (stopAction) {
        case ParticleSystemStopAction::None:
            break;
        case ParticleSystemStopAction::Destroy:
            SceneObject::destroy(gameObject());
            break;
        case ParticleSystemStopAction::Disable:
            gameObject()->setActive(false);
            break;
        case ParticleSystemStopAction::Callback:
            gameObject()->sendMessage("OnParticleSystemStopped");
            break;
    }
}

int ParticleSystem::getParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return static_cast<int>(out.size());
}

int ParticleSystem::getParticles(Particle* out, int capacity) const {
    // Copies at most capacity particles; a negative capacity or a null target gives 0.
    int n = std::min(capacity, static_cast<int>(particles_.size()));
    if (!out || n <= 0) return 0;
    std::copy(particles_.begin(), particles_.begin() + n, out);
    return n;
}

void ParticleSystem::setParticles(const std::vector<Particle>& in) {
    setParticles(in.data(), static_cast<int>(in.size()));
}

void ParticleSystem::setParticles(const Particle* in, int count) {
    // Particles beyond maxParticles are cut off, and null input clears the list. The state is
    // unchanged, so particles given to a stopped system are not moved by frame updates.
    count = std::clamp(count, 0, std::max(0, maxParticles));
    if (!in) count = 0;
    particles_.assign(in, in + count);
}

Vec3 ParticleSystem::worldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSystemSimulationSpace::World) return p.position;
    const Transform& t = transform();
    return t.position() + t.rotation() * p.position;
}

float ParticleSystem::currentSize(const Particle& p) const {
    if (!sizeOverLifetime.enabled) return p.startSize;
    // The curve is a factor on the start size: from 1 to 0, a particle of size 2 at normalized age
    // 0.25 measures 1.5.
    return p.startSize * math::lerp(sizeOverLifetime.start, sizeOverLifetime.end, p.normalizedAge());
}

Color ParticleSystem::currentColor(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.startColor;
    // The gradient multiplies the start colour per channel, alpha included, so an end alpha of 0
    // fades the particle out whatever its colour.
    Color k = Color::lerp(colorOverLifetime.start, colorOverLifetime.end, p.normalizedAge());
    return {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a};
}

}  // namespace eng
