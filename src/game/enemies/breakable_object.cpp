/*
 * Lets a prop take hits through the damage interface that units use. Hit runs in a fixed order:
 * sound, broken version, chance roll for an item, then removal, which comes last because the
 * earlier steps still use the prop's position.
 */
#include "game/enemies/breakable_object.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "game/fx/global_audio_player.h"

namespace game {

void BreakableObject::describe(eng::ClassInfo<BreakableObject>& c) {
    c.field("hitSFX", &BreakableObject::hitSFX)
        .field("destroyedGO", &BreakableObject::destroyedGO)
        .field("orientToImpactDir", &BreakableObject::orientToImpactDir)
        .field("spawnItems", &BreakableObject::spawnItems)
        .field("spawnChance", &BreakableObject::spawnChance)
        .field("destroyOnHit", &BreakableObject::destroyOnHit);
}
REGISTER_COMPONENT(BreakableObject)

void BreakableObject::Awake() {
    // Enemy attacks and detours look props up by this layer name, so a prop left on another layer
    // may be missed by both.
    const int layer = eng::Layers::nameToLayer("DestroyableObject");
    if (layer >= 0)
        gameObject()->setLayer(layer);
    else
        eng::Log::error("BreakableObject on '" + gameObject()->name() + "': there is no layer \"DestroyableObject\"");
}

void BreakableObject::Hit(const DamageObject& DO) {
    const eng::Vec3 here = transform().position();
    if (!hitSFX.empty()) GlobalAudioPlayer::PlaySFXAtPosition(hitSFX, here);
    if (destroyedGO) {
        eng::Quat turn(1, 0, 0, 0);
        if (orientToImpactDir)
            if (eng::SceneObject* from = DO.inflictor.get()) {
                // Only the side along world X counts. An inflictor at x = 2 and a prop at x = 5
                // give -3, so s is -1; equal positions give 1.
                const float s = from->transform().position().x - here.x < 0 ? -1.f : 1.f;
                turn = eng::math::lookRotation(eng::Vec3(0, 0, s));
            }
        destroyedGO->instantiate(here, turn);
    }
    // The roll is a whole number from 0 to 99: a chance of 30 passes for 0 to 29, 100 passes
    // always and 0 never.
    if (!spawnItems.empty() && spawnChance > static_cast<float>(eng::Random::range(0, 100))) spawnItem();
    if (destroyOnHit) eng::SceneObject::destroy(gameObject());
}

void BreakableObject::spawnItem() {
    const int pick = eng::Random::range(0, static_cast<int>(spawnItems.size()));
    const eng::TemplateRef& tpl = spawnItems[static_cast<size_t>(pick)];
    // An empty entry in the list drops nothing, so it lowers the real chance of an item.
    if (!tpl) return;
    eng::SceneObject* item = tpl->instantiate(transform().position(), eng::Quat(1, 0, 0, 0));
    if (!item) return;
    if (auto* body = item->getComponent<eng::Rigidbody>()) {
        body->setVelocity({0, ItemPopSpeed, 0});
    } else if (!reportedNoBody_) {
        // Reported once per prop, since a prop that stays can drop items again and again.
        reportedNoBody_ = true;
        eng::Log::error("BreakableObject on '" + gameObject()->name() + "': the dropped item '" + item->name() +
                        "' has no Rigidbody");
    }
}

}  // namespace game
