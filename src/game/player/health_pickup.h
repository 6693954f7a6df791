#pragma once
// Health lying in the level: a fighter coming within pickUpRange takes it at
// once, and the pickup is used up (even when the fighter is at full health).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"

namespace game {

class HealthPickup : public eng::Component {
    COMPONENT(HealthPickup)
public:
    int32_t RestoreHP = 1;
    std::string pickupSFX;
    eng::TemplateRef pickupEffect;
    float pickUpRange = 1.0f;
    std::vector<eng::Ref<eng::SceneObject>> Players;

    void Start() override;
    void LateUpdate() override;

    void AddHealthToPlayer(eng::SceneObject* player);

private:
    float nextPlayerLook_ = 0;
};

}  // namespace game
