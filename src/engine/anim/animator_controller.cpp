/*
 * Turns JSON into a checked AnimatorController and keeps the controllers loaded by name in a
 * process-wide cache. Loading runs from the cache lookup through reading and parsing the text to
 * fromJson, which hands each nested object to a reader helper. The helpers resolve names to
 * indices as they go, so parameters must be registered before states are read, and state names
 * before transitions. A helper that fails sets err and returns false, and each caller puts its own
 * position in front. The half-built controller is then dropped, so callers get either a complete
 * one or null.
 */
#include "engine/anim/animator_controller.h"

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/core/assets.h"
#include "engine/core/runtime.h"

namespace eng {

namespace {
// The mutex guards the map only. The controllers are shared pointers, so one that was handed out
// outlives its entry here.
struct ControllerCache {
    std::mutex m;
    std::map<std::string, std::shared_ptr<AnimatorController>> controllers;
};
// The static is initialised once, even when threads race to the first call, so the reset hook is
// registered once too. The object is never deleted, which keeps it usable during shutdown whatever
// the order of static destruction.
ControllerCache& cache() {
    static ControllerCache* c = [] {
        auto* p = new ControllerCache();
        // The hook comes back into cache() through clearCache(), so it may run only after this
        // initialiser has returned.
        Runtime::addResetHook([] { AnimatorController::clearCache(); });
        return p;
    }();
    return *c;
}

// Leaves out untouched on failure, so the field keeps its default. Finiteness is tested on the
// float and not on the wider JSON number, because the float is what gets stored.
bool readNumber(const Json& j, float& out, const char* what, std::string& err) {
    if (!j.is_number() || !std::isfinite(j.get<float>()))
        return err = std::string(what) + ": expected a number, got " + jsonTypeName(j), false;
    out = j.get<float>();
    return true;
}

// Name and type are read ahead of the other fields because the type decides how "default" is
// checked, wherever it stands in the object. On failure p may be partly filled.
bool readParameter(AnimatorParameter& p, const Json& j, std::string& err) {
    if (!j.is_object()) return err = std::string("expected a parameter object, got ") + jsonTypeName(j), false;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        return err = "a parameter needs a \"name\"", false;
    p.name = j["name"].get<std::string>();
    if (!j.contains("type") || !j["type"].is_string() || !enumFromName(j["type"].get<std::string>(), p.type))
        return err = "parameter \"" + p.name + "\": \"type\" must be Float, Int, Bool or Trigger", false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "name" || k == "type") continue;
        // With name and type skipped above, "default" is the only key left that is accepted; a
        // misspelt key is an error and not silently ignored.
        if (k != "default") return err = "parameter \"" + p.name + "\": unknown field \"" + k + "\"", false;
        switch (p.type) {
            case AnimatorParameterType::Float:
                if (!readNumber(v, p.defaultFloat, "default", err)) return err = "parameter \"" + p.name + "\": " + err, false;
                break;
            case AnimatorParameterType::Int:
                if (!v.is_number_integer()) return err = "parameter \"" + p.name + "\": default: expected an integer", false;
                p.defaultInt = v.get<int>();
                break;
            case AnimatorParameterType::Bool:
                if (!v.is_boolean()) return err = "parameter \"" + p.name + "\": default: expected a flag", false;
                p.defaultBool = v.get<bool>();
                break;
            case AnimatorParameterType::Trigger:
                return err = "parameter \"" + p.name + "\": a trigger has no default", false;
        }
    }
    return true;
}

// Needs the controller's parameters to be registered already, since the name is resolved to an
// index here. The object's size picks the form: one key is the bare test, two keys are "param"
// plus one explicit test, and more are refused.
bool readCondition(AnimatorCondition& c, const Json& j, const AnimatorController& ctl, std::string& err) {
    if (!j.is_object()) return err = std::string("expected a condition object, got ") + jsonTypeName(j), false;
    if (!j.contains("param") || !j["param"].is_string()) return err = "a condition needs a \"param\"", false;
    std::string pname = j["param"].get<std::string>();
    c.parameter = ctl.findParameter(pname);
    if (c.parameter < 0) return err = "parameter \"" + pname + "\" is not defined", false;
    AnimatorParameterType type = ctl.parameters[static_cast<size_t>(c.parameter)].type;
    // Copied from the parameter table, so it must agree with the parameter that the index points
    // to.
    c.type = type;
    const char* typeName = enumName(type);
    // Only "param" is present. {"param": "Hit1"} on a Trigger gives If; the same form on an Int or
    // Float is refused, as there would be nothing to compare with.
    if (j.size() == 1) {
        if (type != AnimatorParameterType::Trigger && type != AnimatorParameterType::Bool)
            return err = "parameter \"" + pname + "\" is a " + typeName + ": the condition needs " +
                         (type == AnimatorParameterType::Int ? "\"greater\", \"less\", \"equals\" or \"notEqual\""
                                                             : "\"greater\" or \"less\""),
                   false;
        c.mode = ConditionMode::If;
        return true;
    }
    if (j.size() != 2) return err = "condition on \"" + pname + "\": one test per condition", false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "param") continue;
        const Json& v = it.value();
        if (k == "is") {
            if (type != AnimatorParameterType::Bool)
                return err = "condition on \"" + pname + "\": \"is\" needs a Bool parameter", false;
            if (!v.is_boolean()) return err = "condition on \"" + pname + "\": \"is\" expects a flag", false;
            // "is": false on a Bool gives IfNot, while "is": true gives the same mode as the bare
            // form.
            c.mode = v.get<bool>() ? ConditionMode::If : ConditionMode::IfNot;
        } else if (k == "greater" || k == "less" || k == "equals" || k == "notEqual") {
            bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
            bool intOnly = k == "equals" || k == "notEqual";
            // Exact comparison is for Int only: "equals" on a Float is refused, while "greater"
            // and "less" take both kinds.
            if (!numeric || (intOnly && type != AnimatorParameterType::Int))
                return err = "condition on \"" + pname + "\": \"" + k + "\" does not apply to a " + typeName, false;
            // The threshold is a float for Int parameters as well: "equals": 2 is kept as 2.0, and
            // "greater": 1.5 is accepted on an Int.
            if (!readNumber(v, c.threshold, k.c_str(), err)) return err = "condition on \"" + pname + "\": " + err, false;
            c.mode = k == "greater" ? ConditionMode::Greater
                     : k == "less"  ? ConditionMode::Less
                     : k == "equals" ? ConditionMode::Equals
                                     : ConditionMode::NotEqual;
        } else {
            return err = "condition on \"" + pname + "\": unknown test \"" + k + "\"", false;
        }
    }
    return true;
}

// Used for both a state's own transitions and the any-state list; anyState only decides whether
// canTransitionToSelf is allowed. The target is looked up by name, so every state name must be
// indexed before the first call.
bool readTransition(AnimatorTransition& t, const Json& j, const AnimatorController& ctl, bool anyState,
                    std::string& err) {
    if (!j.is_object()) return err = std::string("expected a transition object, got ") + jsonTypeName(j), false;
    if (!j.contains("to") || !j["to"].is_string()) return err = "a transition needs \"to\"", false;
    std::string to = j["to"].get<std::string>();
    t.to = ctl.findState(to);
    if (t.to < 0) return err = "\"to\": no state \"" + to + "\"", false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "to") continue;
        if (k == "conditions") {
            if (!v.is_array()) return err = "conditions: expected an array", false;
            t.conditions.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i)
                if (!readCondition(t.conditions[i], v[i], ctl, err))
                    return err = "conditions[" + std::to_string(i) + "]: " + err, false;
        } else if (k == "exitTime") {
            if (!readNumber(v, t.exitTime, "exitTime", err)) return false;
            if (t.exitTime < 0) return err = "exitTime must be >= 0", false;
            // A separate flag, because 0 is a valid exit time: "exitTime": 0 counts as having one,
            // while leaving the field out does not. Values above 1 pass as well.
            t.hasExitTime = true;
        } else if (k == "duration") {
            if (!readNumber(v, t.duration, "duration", err)) return false;
            if (t.duration < 0) return err = "duration must be >= 0", false;
        } else if (k == "offset") {
            // Unlike exitTime and duration, the offset has no range check here, so negative values
            // and values above 1 are stored as given.
            if (!readNumber(v, t.offset, "offset", err)) return false;
        } else if (k == "canTransitionToSelf") {
            if (!anyState) return err = "canTransitionToSelf applies to any-state transitions only", false;
            if (!v.is_boolean()) return err = "canTransitionToSelf: expected a flag", false;
            t.canTransitionToSelf = v.get<bool>();
        } else {
            return err = "unknown field \"" + k + "\"", false;
        }
    }
    // An empty "conditions" array counts as none. Since all conditions must hold, an empty list
    // without an exit time would have nothing to hold the transition back.
    if (t.conditions.empty() && !t.hasExitTime)
        return err = "transition to \"" + to + "\" has neither conditions nor an exit time", false;
    return true;
}

// Looks up the class by name and keeps a pointer to its type together with a copy of the remaining
// fields.
bool readBehaviour(StateBehaviourConfig& b, const Json& j, std::string& err) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        return err = "a behaviour is {\"type\": \"ClassName\", fields...}", false;
    std::string type = j["type"].get<std::string>();
    b.type = StateBehaviours::find(type);
    if (!b.type) return err = "no state behaviour class \"" + type + "\"", false;
    b.config = j;
    // "type" chooses the class and is not one of its fields, so it is removed before the rest goes
    // to configure().
    b.config.erase("type");
    // Checked once here so that binding an animator cannot fail later.
    auto probe = b.type->create();
    // The probe serves only this check; what the state keeps is the type and the config.
    if (!b.type->configure(*probe, b.config, err)) return err = type + ": " + err, false;
    return true;
}

// Expects s.name to be set already and the controller's parameters and state names to be
// registered. Fields may come in any order, so what depends on two of them is settled after the
// loop.
bool readState(AnimatorState& s, const Json& j, const AnimatorController& ctl, std::string& err) {
    bool loopSet = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "name") continue;
        if (k == "clip") {
            if (v.is_string()) {
                s.clip = AnimationClip::loadResource(v.get<std::string>(), err);
            } else if (v.is_object()) {
                // An inline clip has no resource name, so it gets one from its place: state
                // "Punch1" of controller "Fighter" yields "Fighter/Punch1".
                s.clip = AnimationClip::fromJson(v, ctl.name + "/" + s.name, err);
            } else if (!v.is_null()) {
                err = "expected a clip name or a clip object";
            }
            // An explicit null is accepted and leaves the state empty, just like a missing "clip";
            // any other value that produced no clip is an error.
            if (!s.clip && !v.is_null()) return err = "clip: " + err, false;
        } else if (k == "speed") {
            if (!readNumber(v, s.speed, "speed", err)) return false;
        } else if (k == "speedParameter") {
            if (!v.is_string()) return err = "speedParameter: expected a parameter name", false;
            s.speedParameter = ctl.findParameter(v.get<std::string>());
            if (s.speedParameter < 0)
                return err = "speedParameter: parameter \"" + v.get<std::string>() + "\" is not defined", false;
            // The index is kept without its type, so the type has to be settled here for it to be
            // used as a float multiplier later.
            if (ctl.parameters[static_cast<size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
                return err = "speedParameter: \"" + v.get<std::string>() + "\" is not a Float", false;
        } else if (k == "loop") {
            if (!v.is_boolean()) return err = "loop: expected a flag", false;
            s.loop = v.get<bool>();
            loopSet = true;
        } else if (k == "tag") {
            if (!v.is_string()) return err = "tag: expected a text", false;
            s.tag = v.get<std::string>();
        } else if (k == "transitions") {
            if (!v.is_array()) return err = "transitions: expected an array", false;
            s.transitions.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i)
                if (!readTransition(s.transitions[i], v[i], ctl, false, err))
                    return err = "transitions[" + std::to_string(i) + "]: " + err, false;
        } else if (k == "behaviours") {
            if (!v.is_array()) return err = "behaviours: expected an array", false;
            s.behaviours.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i)
                if (!readBehaviour(s.behaviours[i], v[i], err))
                    return err = "behaviours[" + std::to_string(i) + "]: " + err, false;
        } else {
            return err = "unknown field \"" + k + "\"", false;
        }
    }
    // Done after the loop because "loop" may be read before "clip". An explicit flag wins, even
    // false over a looping clip; otherwise the clip's flag is taken, and a state without a clip
    // does not loop.
    if (!loopSet) s.loop = s.clip ? s.clip->loop : false;
    return true;
}
}  // namespace

// The result indexes both parameterNames_ and parameters, which fromJson keeps in the same order.
// Gives -1 for an unknown name, and for an empty one too, since readParameter refuses empty names.
int AnimatorController::findParameter(const std::string& n) const {
    const size_t len = n.size();
    for (size_t i = 0; i < parameterNames_.size(); ++i) {
        const std::string& p = parameterNames_[i];
        if (p.size() == len && std::memcmp(p.data(), n.data(), len) == 0) return static_cast<int>(i);
    }
    return -1;
}

// Gives the index into states, or -1 when the name is unknown.
int AnimatorController::findState(const std::string& n) const {
    auto it = stateIndex_.find(n);
    return it == stateIndex_.end() ? -1 : it->second;
}

// The order of the steps matters: parameters, state names, state contents, any-state transitions,
// default state, bone list. Errors gain a prefix at each level, for example: states[1] "Punch1":
// transitions[0]: conditions[0]: parameter "Combo" is not defined.
std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& j, const std::string& name,
                                                                 std::string& err) {
    if (!j.is_object()) return err = std::string("expected a controller object, got ") + jsonTypeName(j), nullptr;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "parameters" && it.key() != "states" && it.key() != "anyState" && it.key() != "defaultState")
            return err = "unknown field \"" + it.key() + "\"", nullptr;

    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = name;

    if (j.contains("parameters")) {
        const Json& ps = j["parameters"];
        if (!ps.is_array()) return err = "parameters: expected an array", nullptr;
        ctl->parameters.resize(ps.size());
        for (size_t i = 0; i < ps.size(); ++i) {
            if (!readParameter(ctl->parameters[i], ps[i], err))
                return err = "parameters[" + std::to_string(i) + "]: " + err, nullptr;
            // The name is appended only after this check, so the search sees just the earlier
            // parameters and cannot find the one being added.
            if (ctl->findParameter(ctl->parameters[i].name) >= 0)
                return err = "parameters: \"" + ctl->parameters[i].name + "\" is defined twice", nullptr;
            ctl->parameterNames_.push_back(ctl->parameters[i].name);
        }
    }

    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return err = "states: expected a non-empty array", nullptr;
    const Json& ss = j["states"];
    ctl->states.resize(ss.size());
    // Names first, so that transitions may point forward.
    for (size_t i = 0; i < ss.size(); ++i) {
        const Json& s = ss[i];
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
            return err = "states[" + std::to_string(i) + "]: a state needs a \"name\"", nullptr;
        ctl->states[i].name = s["name"].get<std::string>();
        // emplace does not overwrite, so a second state of the same name is reported here and the
        // index always means the position in states.
        if (!ctl->stateIndex_.emplace(ctl->states[i].name, static_cast<int>(i)).second)
            return err = "states: \"" + ctl->states[i].name + "\" is defined twice", nullptr;
    }
    for (size_t i = 0; i < ss.size(); ++i)
        if (!readState(ctl->states[i], ss[i], *ctl, err))
            return err = "states[" + std::to_string(i) + "] \"" + ctl->states[i].name + "\": " + err, nullptr;

    if (j.contains("anyState")) {
        const Json& as = j["anyState"];
        if (!as.is_array()) return err = "anyState: expected an array", nullptr;
        ctl->anyState.resize(as.size());
        for (size_t i = 0; i < as.size(); ++i)
            if (!readTransition(ctl->anyState[i], as[i], *ctl, true, err))
                return err = "anyState[" + std::to_string(i) + "]: " + err, nullptr;
    }

    if (j.contains("defaultState")) {
        if (!j["defaultState"].is_string()) return err = "defaultState: expected a state name", nullptr;
        // Without the field, defaultState stays 0, which is valid because an empty state list was
        // refused above.
        ctl->defaultState = ctl->findState(j["defaultState"].get<std::string>());
        if (ctl->defaultState < 0) return err = "defaultState: no state \"" + j["defaultState"].get<std::string>() + "\"", nullptr;
    }

    // The bone list: every track name of every clip, once.
    std::unordered_map<std::string, int> boneIndex;
    // Runs once all clips are known. With one clip on Hips and Spine and a second on Spine and
    // Head, bones becomes Hips, Spine, Head, and the trackBones are 0, 1 and 1, 2. States without
    // a clip keep an empty list.
    for (auto& s : ctl->states) {
        if (!s.clip) continue;
        s.trackBones.clear();
        for (auto& tr : s.clip->tracks) {
            // The current size is the index a new bone would get. For a bone already listed,
            // emplace changes nothing and returns the existing entry, so the bone keeps its first
            // index.
            auto [it, added] = boneIndex.emplace(tr.bone, static_cast<int>(ctl->bones.size()));
            if (added) ctl->bones.push_back(tr.bone);
            s.trackBones.push_back(it->second);
        }
    }
    return ctl;
}

// Never touches the cache, so each call builds a separate controller.
std::shared_ptr<AnimatorController> AnimatorController::fromJsonText(const std::string& text, const std::string& name,
                                                                     std::string& err) {
    Json j;
    if (!parseJson(text, name, j, err)) return nullptr;
    auto c = fromJson(j, name, err);
    if (!c) err = name + ": " + err;
    return c;
}

// A name found in the cache returns at once without reading the file. A failed load is not
// remembered, so the next call tries again.
std::shared_ptr<AnimatorController> AnimatorController::loadResource(const std::string& name, std::string& err) {
    auto& c = cache();
    {
        // Held for the lookup only and not while reading and parsing. Two threads missing the same
        // name may therefore both load it; the later store replaces the entry, and the earlier
        // caller keeps its own valid controller.
        std::lock_guard lock(c.m);
        auto it = c.controllers.find(name);
        if (it != c.controllers.end()) return it->second;
    }
    std::string file = "anim/" + name + ".json";
    std::string text;
    if (!Assets::readText(file, text, err)) return err = file + ": " + err, nullptr;
    Json j;
    if (!parseJson(text, file, j, err)) return nullptr;
    auto ctl = fromJson(j, name, err);
    if (!ctl) return err = file + ": " + err, nullptr;
    std::lock_guard lock(c.m);
    c.controllers[name] = ctl;
    return ctl;
}

// Drops only the cache's references. Animators holding a controller keep it, while the next
// loadResource of that name reads the file again and returns a different object.
void AnimatorController::clearCache() {
    auto& c = cache();
    std::lock_guard lock(c.m);
    c.controllers.clear();
}

}  // namespace eng
