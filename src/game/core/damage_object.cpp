/*
 * Binds the keys of an attack record to the struct's members and registers the type as a game
 * record, so attacks can be configured in data.
 */
#include "game/core/damage_object.h"

#include "game/core/record_registration.h"

namespace game {

// The strings are the keys as data spells them, mixed case included; a member left out here can
// only be set from code.
void DamageObject::describe(eng::ClassInfo<DamageObject>& c) {
    c.field("animTrigger", &DamageObject::animTrigger)
        .field("damage", &DamageObject::damage)
        .field("duration", &DamageObject::duration)
        .field("comboResetTime", &DamageObject::comboResetTime)
        .field("hitSFX", &DamageObject::hitSFX)
        .field("knockDown", &DamageObject::knockDown)
        .field("slowMotionEffect", &DamageObject::slowMotionEffect)
        .field("DefenceOverride", &DamageObject::DefenceOverride)
        .field("isGroundAttack", &DamageObject::isGroundAttack)
        .field("CollSize", &DamageObject::CollSize)
        .field("collDistance", &DamageObject::collDistance)
        .field("collHeight", &DamageObject::collHeight)
        .field("inflictor", &DamageObject::inflictor);
}
REGISTER_GAME_RECORD(DamageObject)

}  // namespace game
