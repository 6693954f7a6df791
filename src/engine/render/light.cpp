#include "engine/render/light.h"

#include "engine/core/scene_object.h"
#include "engine/render/render_components.h"

namespace eng {

void Light::describe(ClassInfo<Light>& c) {
    // "type" names the component's class in data, so the light's kind is "lightType".
    c.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("shadows", &Light::shadows);
}
REGISTER_COMPONENT(Light)

Vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() { RenderWorld::get().add(this); }
void Light::OnDisable() {
    if (world_) world_->remove(this);
}
void Light::OnDestroy() {
    if (world_) world_->remove(this);
}

} // namespace eng
