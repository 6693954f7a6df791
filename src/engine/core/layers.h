#pragma once
// Layer names (0..31) and masks built from them.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace eng {

using LayerMask = uint32_t;

class Layers {
public:
    static constexpr int Count = 32;
    static int nameToLayer(const std::string& name);   // -1 when unknown
    static const std::string& layerToName(int layer);  // "" when unnamed
    static LayerMask mask(std::initializer_list<const char*> names);
    static LayerMask mask(const std::string& name);
    // Names a free slot (or keeps an existing name); data may add layers.
    static int define(int layer, const std::string& name);
    static void resetDefaults();
};

} // namespace eng
