#pragma once
// Something the fighter throws or fires: it flies straight along X at
// `speed` in `direction` and delivers `damage` to every enemy it passes
// through (only objects tagged "Enemy" count), ending at its first hit when
// destroyOnHit. It does not end by itself otherwise: its template carries a
// TimeToLive, or it leaves the level through a KillBox.
#include "engine/core/component.h"
#include "engine/data/template.h"
#include "game/core/damage_object.h"
#include "game/core/unit_types.h"

namespace game {

class Projectile : public eng::Component {
    COMPONENT(Projectile)
public:
    float speed = 10.0f;
    DIRECTION direction = static_cast<DIRECTION>(0);
    bool destroyOnHit = false;
    eng::TemplateRef EffectOnSpawn;
    DamageObject damage;

    void SetDamage(const DamageObject& d) { damage = d; }

    void Start() override;
    void OnTriggerEnter(eng::Collider* other) override;
};

}  // namespace game
