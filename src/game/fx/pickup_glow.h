#pragma once
// Makes an item lying on the ground easy to see: its model bobs up and down
// and its meshes glow with a soft pulse of emission. The model is the child
// named `modelName`; the glow adds to each mesh's own emission.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"

namespace eng {
class MeshRenderer;
}

namespace game {

class PickupGlow : public eng::Component {
    COMPONENT(PickupGlow)
public:
    std::string modelName = "Model";
    float bobHeight = 0.07f;  // from lowest to highest, in units
    float bobSpeed = 2.6f;    // radians per second
    float pulseSpeed = 4.0f;  // radians per second
    eng::Color glowColor{0.45f, 0.36f, 0.12f, 1};
    float glowMin = 0.35f;  // share of glowColor at the pulse's low, then up to 1

    // The model's lift above its resting place and the glow's share at game time t.
    static float lift(float t, float height, float speed);
    static float pulse(float t, float speed, float low);

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    eng::Ref<eng::SceneObject> model_;
    eng::Vec3 rest_{0, 0, 0};
    struct Lit {
        eng::Ref<eng::MeshRenderer> renderer;
        eng::Color own;
    };
    std::vector<Lit> lit_;
};

}  // namespace game
