#pragma once
// A behaviour on individual states of a unit's animation state machine:
// leaving such a state tells the unit that its action is over, by the
// message "Ready" to the state machine's object (no receiver is not an error).
#include "engine/anim/state_behaviour.h"

namespace game {

class StateMachineFunctions : public eng::StateMachineBehaviour {
public:
    bool NotifyAnimatorOnFinish = false;

    static void describe(eng::ClassInfo<StateMachineFunctions>& c);
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo, int layerIndex) override;
};

}  // namespace game
