#pragma once
// A weapon lying in the level. It tells the nearest fighter that it is in
// range ("ItemInRange" / "ItemOutOfRange"); a punch there picks it up
// ("OnPickup"), which hands the weapon record to the fighter and removes the
// pickup.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"
#include "game/player/weapon.h"

namespace game {

class WeaponPickup : public eng::Component {
    COMPONENT(WeaponPickup)
public:
    std::shared_ptr<Weapon> weapon = std::make_shared<Weapon>();
    std::string SFX;
    eng::TemplateRef pickupEffect;
    float pickUpRange = 1.0f;
    std::vector<eng::Ref<eng::SceneObject>> Players;
    eng::Ref<eng::SceneObject> playerinRange;

    void Start() override;
    void LateUpdate() override;

    void OnPickup(eng::SceneObject* player);
    void GiveWeaponToPlayer(eng::SceneObject* player);

private:
    float nextPlayerLook_ = 0;
};

}  // namespace game
