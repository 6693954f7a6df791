/*
 * Reads a layer mask from JSON, as raw bits, one layer name or a list of names; on failure it
 * returns false with the reason in err.
 */
#include "game/player/layer_mask_field.h"

namespace game {

namespace {
bool addLayer(eng::LayerMask& mask, const eng::Json& name, std::string& err) {
    if (!name.is_string()) return err = std::string("expected a layer name, got ") + eng::jsonTypeName(name), false;
    int layer = eng::Layers::nameToLayer(name.get<std::string>());
    if (layer < 0) return err = "unknown layer \"" + name.get<std::string>() + "\"", false;
    // Adds to the mask, so the names in a list combine: layers 3 and 5 give 8 + 32 = 40.
    mask |= 1u << layer;
    return true;
}
}  // namespace

// The result is written only on success, so a bad name inside a list leaves out unchanged; an
// empty list gives 0.
bool readLayerMask(eng::LayerMask& out, const eng::Json& j, std::string& err) {
    if (j.is_number_unsigned() || (j.is_number_integer() && j.get<long long>() >= 0)) {
        long long v = j.get<long long>();
        if (v > 0xffffffffLL) return err = "a layer mask has 32 bits", false;
        out = static_cast<eng::LayerMask>(v);
        return true;
    }
    eng::LayerMask mask = 0;
    if (j.is_string()) {
        if (!addLayer(mask, j, err)) return false;
    } else if (j.is_array()) {
        for (const auto& n : j)
            if (!addLayer(mask, n, err)) return false;
    } else {
        return err = std::string("expected a layer mask (a number, a layer name or a list of names), got ") +
                     eng::jsonTypeName(j),
               false;
    }
    out = mask;
    return true;
}

}  // namespace game
