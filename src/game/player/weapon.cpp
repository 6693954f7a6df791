/*
 * Counts down a weapon's remaining uses and places its remains when it breaks. Uses are spent
 * through useWeapon, either directly or from onHitSomething for weapons that wear on hits, and
 * both ways of changing the count clamp it to 0..MaxUses.
 */
#include "game/player/weapon.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace game {

void Weapon::describe(eng::ClassInfo<Weapon>& c) {
    c.field("weaponName", &Weapon::weaponName)
        .field("playerHandPrefab", &Weapon::playerHandPrefab)
        .field("WeaponEndState", &Weapon::WeaponEndState)
        .field("timesToUse", &Weapon::timesToUse)
        .field("degenerateType", &Weapon::degenerateType)
        .field("damageObject", &Weapon::damageObject)
        .field("useSound", &Weapon::useSound)
        .field("breakSound", &Weapon::breakSound);
}
REGISTER_RECORD(Weapon)

void Weapon::useWeapon() { timesToUse = std::clamp(timesToUse - 1, 0, MaxUses); }

void Weapon::addUses(int32_t extra) {
    // Summed wide: a stored level near the int limit must not wrap the count negative.
    timesToUse = static_cast<int32_t>(std::clamp<int64_t>(int64_t{timesToUse} + extra, 0, MaxUses));
}

// The sound test comes after the wear: a hit that takes the count from 2 to 1 puts breakSound into
// hitSFX, ready for the last use.
void Weapon::onHitSomething() {
    if (degenerateType == DEGENERATETYPE::DEGENERATEONHIT) useWeapon();
    if (timesToUse == 1) damageObject.hitSFX = breakSound;
}

void Weapon::BreakWeapon() {
    if (!WeaponEndState) return;
    eng::SceneObject* remains = WeaponEndState->instantiate();
    if (!remains) return;
    if (eng::SceneObject* model = playerHandModel.get()) remains->transform().setPosition(model->transform().position());
}

}  // namespace game
