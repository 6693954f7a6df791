#pragma once
// A light: directional (shines along its object's forward, +Z) or point
// (from its position, fading out to zero at `range`).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class RenderWorld;
enum class LightType { Directional, Point };

class Light : public Component {
    COMPONENT(Light)
public:
    LightType type = LightType::Directional;  // "lightType" in data
    Color color = Color::white();
    float intensity = 1.f;
    float range = 10.f;  // point lights
    // Directional lights only: draw a shadow map of the renderers that cast shadows.
    bool shadows = false;

    // World direction the light travels (directional lights).
    Vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    RenderWorld* world_ = nullptr;
    int worldIndex_ = -1;
    template <class>
    friend class RenderList;
};

} // namespace eng

ENUM_NAMES(eng::LightType, {eng::LightType::Directional, "Directional"}, {eng::LightType::Point, "Point"})
