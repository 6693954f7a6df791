/*
 * Keeps colour keys and alpha keys as two separate lists, so rgb and opacity can change at
 * different times. setKeys sorts both lists and the sampling leans on that order: evaluate clamps
 * t, asks locate for a segment in each list in turn, then blends or steps between its two keys.
 * The JSON readers further down collect both lists and hand them to the constructor, which sorts
 * them through setKeys.
 */
#include "engine/anim/gradient.h"

#include <algorithm>
#include <cmath>

namespace eng {

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas, GradientMode m)
    : mode(m) {
    setKeys(std::move(colors), std::move(alphas));
}

void Gradient::setKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
    // Stable, so keys sharing a time keep their given order, which allows a hard step: in Blend
    // mode, with red then blue both at 0.5 between other keys, times just below 0.5 approach red
    // and 0.5 itself gives blue. Times outside 0..1 are kept as given.
    std::stable_sort(colors_.begin(), colors_.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphas_.begin(), alphas_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {
// Index of the segment [i, i+1] holding t and the blend factor inside it;
// i == -1 / i == n-1 mean before the first / after the last key.
template <class Keys>
void locate(const Keys& keys, float t, int& i, float& f) {
    // The list must be sorted and not empty; evaluate checks the latter before it calls.
    int n = static_cast<int>(keys.size());
    if (t <= keys.front().time) {
        i = 0;
        f = 0;
        return;
    }
    if (t >= keys.back().time) {
        i = n - 1;
        // A factor of 0 tells evaluate to use key i alone, so it does not read past the last key.
        f = 0;
        return;
    }
    // Here t lies strictly between the first and last times, so there are at least two keys and i
    // + 1 exists. With keys at 0, 0.5 and 1 and t = 0.6, i stops at 1 and f is 0.1 / 0.5 = 0.2.
    i = 0;
    while (i + 1 < n && keys[static_cast<size_t>(i + 1)].time <= t) ++i;
    float t0 = keys[static_cast<size_t>(i)].time, t1 = keys[static_cast<size_t>(i + 1)].time;
    f = t1 > t0 ? (t - t0) / (t1 - t0) : 1.f;
}
}  // namespace

Color Gradient::evaluate(float t) const {
    // std::clamp lets NaN through, and the comparisons in locate would then all fail, sending even
    // a one-key list on to read key 1.
    if (std::isnan(t)) t = 0;
    t = std::clamp(t, 0.f, 1.f);
    Color out = Color::white();
    if (!colors_.empty()) {
        int i;
        float f;
        locate(colors_, t, i, f);
        Color a = colors_[static_cast<size_t>(i)].color;
        if (f > 0) {
            Color b = colors_[static_cast<size_t>(i + 1)].color;
            // Fixed takes the later key as soon as t has left the earlier one: with red at 0 and
            // blue at 1, t = 0 is red and t = 0.25 is already blue.
            a = mode == GradientMode::Fixed ? b : Color::lerp(a, b, f);
        }
        out.r = a.r;
        out.g = a.g;
        out.b = a.b;
    }
    if (!alphas_.empty()) {
        int i;
        float f;
        locate(alphas_, t, i, f);
        float a = alphas_[static_cast<size_t>(i)].alpha;
        if (f > 0) {
            float b = alphas_[static_cast<size_t>(i + 1)].alpha;
            a = mode == GradientMode::Fixed ? b : a + (b - a) * f;
        }
        out.a = a;
    }
    return out;
}

namespace {
bool readTime(const Json& j, float& t, std::string& err) {
    if (!j.is_number()) return err = std::string("time: expected a number, got ") + jsonTypeName(j), false;
    t = j.get<float>();
    return true;
}

bool readColorKey(GradientColorKey& k, const Json& j, LoadContext& ctx, std::string& err) {
    if (j.is_array() && j.size() == 2) {
        if (!readTime(j[0], k.time, err)) return false;
        return readValue(k.color, j[1], ctx, err);
    }
    if (j.is_object()) {
        // Fields left out keep the key's defaults, such as time 0, while an unknown name is an
        // error.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "time") {
                if (!readTime(it.value(), k.time, err)) return false;
            } else if (it.key() == "color") {
                if (!readValue(k.color, it.value(), ctx, err)) return err = "color: " + err, false;
            } else {
                return err = "unknown field \"" + it.key() + "\"", false;
            }
        }
        return true;
    }
    return err = "a colour key is {\"time\", \"color\"} or [time, colour]", false;
}

bool readAlphaKey(GradientAlphaKey& k, const Json& j, std::string& err) {
    if (j.is_array() && j.size() == 2) {
        if (!readTime(j[0], k.time, err)) return false;
        if (!j[1].is_number()) return err = "alpha: expected a number", false;
        k.alpha = j[1].get<float>();
        return true;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "time") {
                if (!readTime(it.value(), k.time, err)) return false;
            } else if (it.key() == "alpha") {
                if (!it.value().is_number()) return err = "alpha: expected a number", false;
                k.alpha = it.value().get<float>();
            } else {
                return err = "unknown field \"" + it.key() + "\"", false;
            }
        }
        return true;
    }
    return err = "an alpha key is {\"time\", \"alpha\"} or [time, alpha]", false;
}
}  // namespace

bool FieldCodec<Gradient>::read(Gradient& o, const Json& j, LoadContext& ctx, std::string& err) {
    if (!j.is_object()) return err = std::string("expected a gradient object, got ") + jsonTypeName(j), false;
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    GradientMode mode = GradientMode::Blend;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Json& v = it.value();
        if (it.key() == "colorKeys" || it.key() == "alphaKeys") {
            if (!v.is_array()) return err = it.key() + ": expected an array", false;
            for (size_t i = 0; i < v.size(); ++i) {
                bool ok = it.key() == "colorKeys" ? readColorKey(colors.emplace_back(), v[i], ctx, err)
                                                  : readAlphaKey(alphas.emplace_back(), v[i], err);
                // Prefixes stack up as the error climbs, for example "colorKeys[1]: color: " and
                // then the reason.
                if (!ok) return err = it.key() + "[" + std::to_string(i) + "]: " + err, false;
            }
        } else if (it.key() == "mode") {
            if (!readValue(mode, v, ctx, err)) return err = "mode: " + err, false;
        } else {
            return err = "unknown field \"" + it.key() + "\"", false;
        }
    }
    // Assigned only once everything has parsed, so a failed read leaves o untouched.
    o = Gradient(std::move(colors), std::move(alphas), mode);
    return true;
}

}  // namespace eng
