#pragma once
// What a landed hit does to the two units beyond the damage: the target's
// model flashes (HitFlash), and both units freeze for a few frames
// (HitStop) before the push-back and the reaction play on. Both components
// live on a unit's root and are added on first use when the unit's data
// does not carry them, so their lengths can be tuned per unit in data.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"

namespace eng {
class Animator;
class MeshRenderer;
class Renderer;
class Rigidbody;
}  // namespace eng

namespace game {

// Lights every mesh below the unit with an emission colour for a short time,
// then gives each its own emission back.
class HitFlash : public eng::Component {
    COMPONENT(HitFlash)
public:
    float duration = 0.08f;
    eng::Color flashColor{0.6f, 0.58f, 0.5f, 1};  // tints the model; a full white hides its shape

    // Starts a flash, or makes a running one last `duration` from now.
    void Flash();
    bool flashing() const { return left_ > 0; }

    void Update() override;
    void OnDisable() override;

private:
    struct Saved {
        eng::Ref<eng::MeshRenderer> renderer;
        eng::Color emission;
    };
    std::vector<Saved> saved_;
    std::vector<eng::Renderer*> found_;  // scratch of a flash, kept so a flash allocates nothing
    float left_ = 0;
    void restore();
};

// Holds the unit still: its animator plays at speed 0 and its body neither
// moves nor falls. Velocity the unit's logic sets during the hold (a push, a
// knock-down launch) is kept back and given to the body when the hold ends,
// so the reaction still happens, only later.
class HitStop : public eng::Component {
    COMPONENT(HitStop)
public:
    float duration = 0.06f;

    // Starts a hold of `duration`, or makes a running one last that long from now.
    void Hold();
    void Hold(float seconds);
    bool holding() const { return holding_; }

    void Update() override;
    void OnDisable() override;

private:
    bool holding_ = false;
    float until_ = 0;
    int handler_ = -1;
    eng::Ref<eng::Animator> animator_;
    eng::Ref<eng::Rigidbody> body_;
    float animatorSpeed_ = 1;
    bool gravity_ = true;
    eng::Vec3 keptVelocity_{0, 0, 0};
    void holdBody();
    void release();
};

struct HitFeedback {
    // The unit root that `o` belongs to: the nearest object up from it with
    // a Rigidbody, or `o` itself.
    static eng::SceneObject* unitOf(eng::SceneObject* o);
    // A landed hit: the target flashes, and target and attacker are held.
    static void Landed(eng::SceneObject* target, eng::SceneObject* attacker);
    // A blocked hit: both are held, nothing flashes.
    static void Blocked(eng::SceneObject* target, eng::SceneObject* attacker);
};

}  // namespace game
