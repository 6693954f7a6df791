#pragma once
#include <cstdint>
// A weapon as a record: configured on a weapon pickup, then shared by
// reference with the fighter who holds it. Its damageObject is the swing's
// attack; it wears with each use or each hit (degenerateType) and, when worn
// out, leaves its remains where the hand model was.
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/data/template.h"
#include "game/core/damage_object.h"
#include "game/core/unit_types.h"

namespace game {

struct Weapon {
    std::string weaponName;
    // The template of the model shown in the fighter's hand.
    eng::TemplateRef playerHandPrefab;
    // The model spawned from it while the weapon is held.
    eng::Ref<eng::SceneObject> playerHandModel;
    eng::TemplateRef WeaponEndState;
    int timesToUse = 1;  // uses (or hits) left; every decrement keeps it within 0..1000
    DEGENERATETYPE degenerateType = DEGENERATETYPE::DEGENERATEONUSE;
    DamageObject damageObject;
    std::string useSound;
    std::string breakSound;

    void useWeapon();
    // Adds uses (the Durability attribute at pick-up), kept within 0..MaxUses.
    void addUses(int32_t extra);
    static constexpr int32_t MaxUses = 1000;
    // A swing of this weapon hit a target.
    void onHitSomething();
    // Spawns the remains at the hand model's position (nothing without a template).
    void BreakWeapon();

    static void describe(eng::ClassInfo<Weapon>& c);
};

}  // namespace game
