/*
 * Keeps a process-wide table of behaviour types by name, which registration fills and find
 * searches, and answers the state info queries that need the full AnimatorState.
 */
#include "engine/anim/state_behaviour.h"

#include <map>

#include "engine/anim/animator_controller.h"

namespace eng {

namespace {
std::map<std::string, StateBehaviourType>& types() {
    // Built on first use, so registrations made during static initialisation can reach it in
    // whatever order the source files are initialised.
    static std::map<std::string, StateBehaviourType> t;
    return t;
}
const std::string& emptyText() {
    static const std::string s;
    return s;
}
}  // namespace

void StateBehaviours::add(StateBehaviourType type) {
    std::string n = type.name;
    types()[n] = std::move(type);
}

const StateBehaviourType* StateBehaviours::find(const std::string& name) {
    auto& t = types();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

const std::string& AnimatorStateInfo::name() const { return state_ ? state_->name : emptyText(); }
const std::string& AnimatorStateInfo::tag() const { return state_ ? state_->tag : emptyText(); }
bool AnimatorStateInfo::loop() const { return state_ && state_->loop; }

}  // namespace eng
