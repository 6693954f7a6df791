/*
 * Sends "Ready" when an animation state is left, provided NotifyAnimatorOnFinish is set on it;
 * UnitAnimator registers an operation of that name, which passes it to the unit's logic.
 */
#include "game/player/state_machine_functions.h"

#include "engine/anim/animator.h"

namespace game {

void StateMachineFunctions::describe(eng::ClassInfo<StateMachineFunctions>& c) {
    c.field("NotifyAnimatorOnFinish", &StateMachineFunctions::NotifyAnimatorOnFinish);
}
REGISTER_STATE_BEHAVIOUR(StateMachineFunctions)

void StateMachineFunctions::OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&, int) {
    if (NotifyAnimatorOnFinish && animator.gameObject()) animator.gameObject()->sendMessage("Ready");
}

}  // namespace game
