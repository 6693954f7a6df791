#pragma once
// How a mesh surface looks: base colour (alpha below 1 draws blended),
// an optional texture from assets/textures, lit or unlit, and an emission
// colour added on top of the lighting.
#include <string>

#include "engine/core/class_info.h"
#include "engine/core/math.h"

namespace eng {

struct Material {
    Color color = Color::white();
    // Name below assets/textures; ".png" is added when no extension is given.
    // Empty: no texture.
    std::string texture;
    bool lit = true;
    Color emission = Color(0, 0, 0, 1);

    bool transparent() const { return color.a < 0.999f; }
    bool operator==(const Material&) const = default;

    static void describe(ClassInfo<Material>& c);
};

} // namespace eng
