/*
 * Hands health to a fighter who comes close, then destroys itself. LateUpdate keeps the list of
 * fighters fresh, measures the distance to each and calls AddHealthToPlayer, which is also offered
 * as an operation.
 */
#include "game/player/health_pickup.h"

#include "engine/core/log.h"
#include "game/core/health_system.h"
#include "game/fx/global_audio_player.h"
#include "game/player/player_finder.h"

namespace game {

void HealthPickup::describe(eng::ClassInfo<HealthPickup>& c) {
    c.field("RestoreHP", &HealthPickup::RestoreHP)
        .field("pickupSFX", &HealthPickup::pickupSFX)
        .field("pickupEffect", &HealthPickup::pickupEffect)
        .field("pickUpRange", &HealthPickup::pickUpRange)
        .operation("AddHealthToPlayer", &HealthPickup::AddHealthToPlayer);
}
REGISTER_COMPONENT(HealthPickup)

void HealthPickup::Start() { gatherPlayers(Players); }

void HealthPickup::LateUpdate() {
    // The object can still be updated after being marked for destruction; without this test it
    // could give its health again.
    if (gameObject()->markedForDestroy()) return;
    refreshPlayers(Players, nextPlayerLook_);
    const eng::Vec3 here = transform().position();
    for (auto& ref : Players) {
        eng::SceneObject* player = ref.get();
        if (player && glm::distance(player->transform().position(), here) < pickUpRange) AddHealthToPlayer(player);
    }
}

// A fighter without a HealthSystem gains nothing, but the effect and the sound still play and the
// pickup is used up.
void HealthPickup::AddHealthToPlayer(eng::SceneObject* player) {
    if (!player) return;
    if (auto* health = player->getComponent<HealthSystem>())
        health->AddHealth(RestoreHP);
    else
        eng::Log::info("no health system found on GameObject '" + player->name() + "'.");
    const eng::Vec3 here = transform().position();
    if (pickupEffect) pickupEffect->instantiate(here, eng::Quat(1, 0, 0, 0));
    GlobalAudioPlayer::PlaySFXAtPosition(pickupSFX, here);
    eng::SceneObject::destroy(gameObject());
}

}  // namespace game
