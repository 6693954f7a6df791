#include "engine/core/layers.h"

#include <array>

namespace eng {
namespace {
std::array<std::string, Layers::Count>& names() {
    static std::array<std::string, Layers::Count> n = [] {
        std::array<std::string, Layers::Count> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        a[8] = "Player";
        a[9] = "Enemy";
        a[10] = "DestroyableObject";
        a[11] = "Environment";
        return a;
    }();
    return n;
}
}  // namespace

int Layers::nameToLayer(const std::string& name) {
    auto& n = names();
    for (int i = 0; i < Count; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

const std::string& Layers::layerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= Count) return empty;
    return names()[layer];
}

LayerMask Layers::mask(std::initializer_list<const char*> list) {
    LayerMask m = 0;
    for (const char* s : list) m |= mask(std::string(s));
    return m;
}

LayerMask Layers::mask(const std::string& name) {
    int l = nameToLayer(name);
    return l < 0 ? 0u : (1u << l);
}

int Layers::define(int layer, const std::string& name) {
    int existing = nameToLayer(name);
    if (existing >= 0) return existing;
    if (layer < 0 || layer >= Count || !names()[layer].empty()) {
        for (int i = 12; i < Count; ++i)
            if (names()[i].empty()) {
                layer = i;
                break;
            }
    }
    if (layer < 0 || layer >= Count || !names()[layer].empty()) return -1;
    names()[layer] = name;
    return layer;
}

void Layers::resetDefaults() {
    auto& n = names();
    for (int i = 12; i < Count; ++i) n[i].clear();
}

}  // namespace eng
