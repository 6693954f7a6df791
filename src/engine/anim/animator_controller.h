#pragma once
// An animation state machine asset: parameters, states with clips, and
// transitions between them. Shared by every animator that uses it; each
// animator keeps its own parameter values and playing states.
//
// assets/anim/<name>.json:
//
//   {
//     "parameters": [{"name": "MovementSpeed", "type": "Float", "default": 0},
//                    {"name": "Punch1", "type": "Trigger"},
//                    {"name": "isDead", "type": "Bool"}, {"name": "Combo", "type": "Int"}],
//     "defaultState": "Idle",                     // default: the first state
//     "states": [
//       {"name": "Idle", "clip": "Fighter/Idle"},  // assets/anim/clips/Fighter/Idle.json
//       {"name": "Punch1", "clip": {...inline clip...}, "speed": 1.2,
//        "speedParameter": "AttackSpeed",          // a Float multiplying the speed
//        "loop": false,                            // overrides the clip's own flag
//        "tag": "Attack",
//        "behaviours": [{"type": "StateMachineFunctions", "NotifyAnimatorOnFinish": true}],
//        "transitions": [{"to": "Idle", "exitTime": 0.9, "duration": 0.1}]}
//     ],
//     "anyState": [{"to": "Hit1", "conditions": [{"param": "Hit1"}], "duration": 0.05,
//                   "canTransitionToSelf": true}]
//   }
//
// A transition: "to"; "conditions" (all must hold); "exitTime" (normalised;
// present means the transition waits for it); "duration" (cross-fade in
// seconds, default 0); "offset" (normalised start time in the target, default
// 0); "canTransitionToSelf" (any-state only, default false). It needs
// conditions or an exit time.
//
// A condition: {"param": "Hit1"} (a trigger is set, or a bool is true),
// {"param": "isDead", "is": false}, {"param": "MovementSpeed", "greater": 0.1},
// {"param": "MovementSpeed", "less": 0.1}, {"param": "Combo", "equals": 2},
// {"param": "Combo", "notEqual": 2}. Triggers in the conditions of a taken
// transition are consumed.
//
// A state without a clip is an empty state of one second.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/class_info.h"

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
}  // namespace eng

ENUM_NAMES(eng::AnimatorParameterType, {eng::AnimatorParameterType::Float, "Float"},
           {eng::AnimatorParameterType::Int, "Int"}, {eng::AnimatorParameterType::Bool, "Bool"},
           {eng::AnimatorParameterType::Trigger, "Trigger"})

namespace eng {

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    // The kind of the parameter, kept with the condition so the animator's
    // checks each frame read no parameter table.
    AnimatorParameterType type = AnimatorParameterType::Float;
};

struct AnimatorTransition {
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    float duration = 0;  // seconds
    float offset = 0;    // normalised
    bool canTransitionToSelf = false;
};

struct StateBehaviourConfig {
    const StateBehaviourType* type = nullptr;
    Json config;
};

class AnimatorState {
public:
    std::string name;
    std::string tag;
    std::shared_ptr<AnimationClip> clip;  // null: an empty state
    float speed = 1;
    int speedParameter = -1;
    bool loop = false;
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourConfig> behaviours;
    // For each track of the clip, its bone in the controller's bone list.
    std::vector<int> trackBones;

    float length() const { return clip ? clip->length : 1.f; }
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;
    int defaultState = 0;
    // Every bone any clip of the controller animates.
    std::vector<std::string> bones;

    int findParameter(const std::string& n) const;
    int findState(const std::string& n) const;

    // assets/anim/<name>.json, cached by name.
    static std::shared_ptr<AnimatorController> loadResource(const std::string& name, std::string& err);
    // `name` names the source in errors.
    static std::shared_ptr<AnimatorController> fromJson(const Json& j, const std::string& name, std::string& err);
    static std::shared_ptr<AnimatorController> fromJsonText(const std::string& text, const std::string& name,
                                                            std::string& err);
    static void clearCache();

private:
    // The parameters' names in their order: a controller has a few dozen at
    // most, and a scan that compares lengths first finds a name asked for
    // each frame sooner than hashing it.
    std::vector<std::string> parameterNames_;
    std::unordered_map<std::string, int> stateIndex_;
};

}  // namespace eng
