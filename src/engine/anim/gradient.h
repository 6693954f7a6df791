#pragma once
// A colour gradient over 0..1: colour keys (rgb) and alpha keys, blended
// linearly between keys (or held, in Fixed mode) and clamped at the ends.
//
// In data: {"colorKeys": [{"time": 0, "color": "#ff0000"}, [1, [0, 0, 1]]],
//           "alphaKeys": [{"time": 0, "alpha": 1}, [1, 0]], "mode": "Blend"}.
// Either list may be missing: no colour keys read as white, no alpha keys as opaque.
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/math.h"

namespace eng {

struct GradientColorKey {
    Color color;  // alpha ignored
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode { Blend, Fixed };
}  // namespace eng

ENUM_NAMES(eng::GradientMode, {eng::GradientMode::Blend, "Blend"}, {eng::GradientMode::Fixed, "Fixed"})

namespace eng {

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
             GradientMode mode = GradientMode::Blend);

    Color evaluate(float t) const;

    void setKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    const std::vector<GradientColorKey>& colorKeys() const { return colors_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphas_; }
    GradientMode mode = GradientMode::Blend;

private:
    std::vector<GradientColorKey> colors_;
    std::vector<GradientAlphaKey> alphas_;
};

template <>
struct FieldCodec<Gradient> {
    static bool read(Gradient& o, const Json& j, LoadContext& ctx, std::string& err);
};
template <>
struct FieldDigest<Gradient> {
    static void add(Digest& d, const Gradient& g) {
        digestValue(d, g.mode);
        d.u64(g.colorKeys().size());
        for (const auto& k : g.colorKeys()) digestValue(d, k.color), d.real(k.time);
        d.u64(g.alphaKeys().size());
        for (const auto& k : g.alphaKeys()) d.real(k.alpha), d.real(k.time);
    }
};

}  // namespace eng
