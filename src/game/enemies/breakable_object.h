#pragma once
// A prop that can be hit like a unit (a crate, a barrel). Every hit plays a
// sound, leaves the broken version where the prop stands, may pop up one of
// its items and, when destroyOnHit, removes the prop. It has no health: a
// prop that stays can be hit again and does it all again.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/template.h"
#include "game/core/damage_object.h"

namespace game {

class BreakableObject : public eng::Component, public IDamagable<DamageObject> {
    COMPONENT(BreakableObject)
public:
    std::string hitSFX;
    eng::TemplateRef destroyedGO;
    bool orientToImpactDir = false;
    std::vector<eng::TemplateRef> spawnItems;
    float spawnChance = 100;
    bool destroyOnHit = false;

    // The upward speed a dropped item pops up with.
    static constexpr float ItemPopSpeed = 8.0f;

    void Awake() override;
    void Hit(const DamageObject& DO) override;

private:
    void spawnItem();
    bool reportedNoBody_ = false;
};

}  // namespace game
