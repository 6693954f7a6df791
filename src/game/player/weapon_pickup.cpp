/*
 * Watches the fighters' distances, messages a fighter who comes near, and hands the weapon over on
 * pickup. LateUpdate keeps the fighter it told in playerinRange, so the in-range message is not
 * repeated each frame. OnPickup plays the effect and sound, gives the weapon and destroys the
 * pickup last, while GiveWeaponToPlayer can also run on its own.
 */
#include "game/player/weapon_pickup.h"

#include "engine/core/runtime.h"
#include "game/fx/global_audio_player.h"
#include "game/player/player_combat.h"
#include "game/player/player_finder.h"
#include "game/progression/attributes.h"

namespace game {

void WeaponPickup::describe(eng::ClassInfo<WeaponPickup>& c) {
    c.field("weapon",
            [](WeaponPickup& p, const eng::Json& j, eng::LoadContext& ctx, std::string& err) {
                // Reading starts from a new record, so it begins with Weapon's default values.
                p.weapon = std::make_shared<Weapon>();
                return eng::readRecord(*p.weapon, j, ctx, err);
            })
        .field("SFX", &WeaponPickup::SFX)
        .field("pickupEffect", &WeaponPickup::pickupEffect)
        .field("pickUpRange", &WeaponPickup::pickUpRange)
        .operation("OnPickup", &WeaponPickup::OnPickup)
        .operation("GiveWeaponToPlayer", &WeaponPickup::GiveWeaponToPlayer);
}
REGISTER_COMPONENT(WeaponPickup)

void WeaponPickup::Start() { gatherPlayers(Players); }

void WeaponPickup::LateUpdate() {
    refreshPlayers(Players, nextPlayerLook_);
    const eng::Vec3 here = transform().position();
    for (auto& ref : Players) {
        eng::SceneObject* player = ref.get();
        if (!player) continue;
        float d = glm::distance(player->transform().position(), here);
        if (d < pickUpRange && !playerinRange) {
            playerinRange = player;
            player->sendMessage("ItemInRange", gameObject());
            return;
        }
        // A distance exactly equal to pickUpRange passes neither test, so the current state holds.
        if (d > pickUpRange && playerinRange) {
            player->sendMessage("ItemOutOfRange", gameObject());
            playerinRange = nullptr;
        }
    }
}

void WeaponPickup::OnPickup(eng::SceneObject* player) {
    if (pickupEffect) pickupEffect->instantiate(transform().position(), eng::Quat(1, 0, 0, 0));
    GlobalAudioPlayer::PlaySFX(SFX);
    GiveWeaponToPlayer(player);
    eng::SceneObject::destroy(gameObject());
}

void WeaponPickup::GiveWeaponToPlayer(eng::SceneObject* player) {
    PlayerCombat* pc = player ? player->getComponent<PlayerCombat>() : nullptr;
    if (!pc || !weapon) return;
    // Adds the mirrored level, not the stored one: a weapon with 5 uses at Durability 3 is handed
    // over with 8.
    weapon->addUses(Attributes::Durability);
    pc->equipWeapon(weapon);
}

}  // namespace game
