/*
 * Maps the material's data field names to its members for loading.
 */
#include "engine/render/material.h"

namespace eng {

void Material::describe(ClassInfo<Material>& c) {
    c.field("color", &Material::color)
        .field("texture", &Material::texture)
        .field("lit", &Material::lit)
        .field("emission", &Material::emission);
}

} // namespace eng
