#pragma once
// A data reader for layer-mask settings: a number (the mask's bits), a layer
// name, or a list of layer names.
#include <functional>
#include <string>

#include "engine/core/class_info.h"
#include "engine/core/layers.h"

namespace game {

bool readLayerMask(eng::LayerMask& out, const eng::Json& j, std::string& err);

template <class T>
std::function<bool(T&, const eng::Json&, eng::LoadContext&, std::string&)> layerMaskField(eng::LayerMask T::*m) {
    return [m](T& o, const eng::Json& j, eng::LoadContext&, std::string& err) { return readLayerMask(o.*m, j, err); };
}

}  // namespace game
