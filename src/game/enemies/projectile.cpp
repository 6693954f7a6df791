/*
 * Sets its flight once in Start and then acts only on trigger contacts, handing its damage to
 * whatever findDamagable gives for the object touched.
 */
#include "game/enemies/projectile.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

void Projectile::describe(eng::ClassInfo<Projectile>& c) {
    c.field("speed", &Projectile::speed)
        .field("direction", &Projectile::direction)
        .field("destroyOnHit", &Projectile::destroyOnHit)
        .field("EffectOnSpawn", &Projectile::EffectOnSpawn)
        .field("damage", &Projectile::damage);
}
REGISTER_COMPONENT(Projectile)

// Set-up waits for Start: the thrower writes direction and damage right
// after creating the projectile.
void Projectile::Start() {
    auto* body = getComponent<eng::Rigidbody>();
    auto* coll = getComponent<eng::Collider>();
    // Either part may be missing: the error is logged and the remaining set-up still runs.
    if (!body || !coll)
        eng::Log::error("Projectile on '" + gameObject()->name() + "': needs a Rigidbody and a collider");
    if (body) body->setVelocity({speed * dirSign(direction), 0, 0});
    // As a trigger it reports contacts through OnTriggerEnter and is not stopped by what it
    // touches.
    if (coll) coll->setIsTrigger(true);
    if (EffectOnSpawn) EffectOnSpawn->instantiate(transform().position(), eng::Quat(1, 0, 0, 0));
}

void Projectile::OnTriggerEnter(eng::Collider* other) {
    eng::SceneObject* o = other ? other->gameObject() : nullptr;
    if (!o || !o->compareTag("Enemy")) return;
    IDamagable<DamageObject>* target = findDamagable(o);
    // A tagged enemy with nothing to damage does not use up the projectile, even when destroyOnHit
    // is set.
    if (!target) return;
    target->Hit(damage);
    if (destroyOnHit) eng::SceneObject::destroy(gameObject());
}

}  // namespace game
