#pragma once
// The animation state machine component: plays an AnimatorController on the
// bones below its scene object.
//
// Each frame (Phase::Animation, after the tweens) the animator
//   1. advances the playing state(s) by deltaTime × speed (unscaled time when
//      updateMode is UnscaledTime) and fires the clip events crossed: each
//      event once per pass over its time, also across several loops in one
//      long frame; an event sends its function with its argument as a named
//      message to the components of the animator's object;
//   2. finishes a cross-fade whose time is up (OnStateExit of the old state);
//   3. takes at most one transition: any-state transitions first, then (when
//      not already blending) those of the current state, in data order;
//   4. samples the clips into the bones (blending during a cross-fade) and,
//      with applyRootMotion, moves its own object's local position by the root
//      track's displacement, turned by its local rotation.
//
// A state's clip starts advancing at the first animator update after it was
// entered; that update includes the clip's start, so an event at 0 fires.
// Play() from a frame update therefore takes effect the same frame.
// Bones are found by name below the object the first time the animator runs
// (rebind() looks again); their placement then is the rest pose used for
// channels a clip does not animate. The state is kept while disabled.
// A single layer.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace eng {

enum class AnimatorUpdateMode { Normal, UnscaledTime };
}  // namespace eng

ENUM_NAMES(eng::AnimatorUpdateMode, {eng::AnimatorUpdateMode::Normal, "Normal"},
           {eng::AnimatorUpdateMode::UnscaledTime, "UnscaledTime"})

namespace eng {

class AnimatorSystem;

class Animator : public Component {
    COMPONENT(Animator)
public:
    // Data fields.
    std::shared_ptr<AnimatorController> controller;
    bool applyRootMotion = false;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    Animator();
    ~Animator() override;

    // Parameters. An unknown name, or one of another kind, logs an error
    // once per animator and name and changes nothing (getters read 0/false).
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name);
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name);
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name);
    bool hasParameter(const std::string& name) const;
    bool hasState(const std::string& name) const;

    // Jumps to a state now, without a blend.
    void play(const std::string& state, float normalizedTime = 0);
    // Blends into a state over `duration` seconds.
    void crossFade(const std::string& state, float duration, float normalizedTime = 0);

    // The state playing (the one being left during a cross-fade).
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer = 0);
    // The state being blended in; invalid when not in a transition.
    AnimatorStateInfo getNextAnimatorStateInfo(int layer = 0);
    bool isInTransition(int layer = 0);

    void setController(std::shared_ptr<AnimatorController> c) { controller = std::move(c); }
    // Looks up the bones again and takes their current placement as the rest pose.
    void rebind();

    // Runs one animator update of dt seconds (the animator system calls it
    // each frame with the frame's time).
    void tick(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimatorSystem;
    int systemSlot_ = -1;  // place in the animator system's list
    struct Playing {
        int state = -1;      // -1: a frozen pose (the source of an interrupted blend)
        double time = 0;     // unwrapped seconds of the state's clip
        double prevTime = 0; // before the last advance
        bool fresh = true;   // not advanced since entered
        bool firstStep = false;  // the last advance was the first one
    };
    struct Pending {
        enum Kind { Enter, Exit } kind;
        int state;
        AnimatorStateInfo info;
    };
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    bool ensureBound();
    void bindBones();
    int param(const std::string& name, AnimatorParameterType type, const char* op);
    void reportOnce(const std::string& key, const std::string& text);

    float stateSpeed(int state) const;
    AnimatorStateInfo infoOf(const Playing& p) const;
    // False when a callback changed the states or stopped the animator.
    bool advance(Playing& p, double dt, float rootWeight);
    // False when a callback changed the states or stopped the animator.
    bool fireEvents(const AnimatorState& s, const AnimationClip& clip, double from, double to, bool inclusiveStart);
    bool fire(const AnimationEvent& e, const AnimationClip& clip, uint64_t generation);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t, const Playing& p) const;
    const AnimatorTransition* pickTransition() const;
    void consumeTriggers(const AnimatorTransition& t);
    void switchTo(int state, float normalizedTime, float duration);
    void finishTransition();
    void queue(Pending::Kind kind, const Playing& p);
    void drain();
    void sampleInto(const Playing& p, std::vector<Vec3>& pos, std::vector<Quat>& rot) const;
    void applyPose();
    bool stillRunning() const;

    std::shared_ptr<AnimatorController> bound_;  // the controller the state below belongs to
    std::vector<ParamValue> values_;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;

    Playing src_, dst_;
    bool inTransition_ = false;
    float blendTime_ = 0, blendDuration_ = 0;
    uint64_t generation_ = 0;  // bumped on every change of the playing states
    Vec3 rootDelta_{0.f};

    std::vector<Pending> pending_;
    bool draining_ = false;
    uint64_t bindCount_ = 0;  // bumped when a controller is bound
    // Kept until no behaviour call is running: a callback may swap the controller.
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> retired_;
    std::shared_ptr<AnimatorController> retiredController_;

    bool bonesBound_ = false;
    std::vector<Transform*> bones_;
    std::vector<Ref<SceneObject>> boneObjects_;
    std::vector<Vec3> restPos_, poseAPos_, poseBPos_;
    std::vector<Quat> restRot_, poseARot_, poseBRot_;
    std::vector<Vec3> snapPos_;
    std::vector<Quat> snapRot_;

    std::unordered_set<std::string> reported_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace eng
