/*
 * Evaluates float curves built from time-sorted keys and reads them from JSON. Construction sorts
 * the keys and addKey inserts in order, because evaluate finds its segment by binary search and is
 * wrong on unsorted keys. The factories differ only in the tangents they give their two keys.
 * Reading goes from the field codec through readAnimationCurve to one readKey per element, and the
 * target curve is replaced only after every key has parsed.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace eng {

// A stable sort keeps keys of equal time in the given order, which makes a jump possible: with
// values 0 then 5 at time 1 and later keys after them, evaluate(1) gives 5, while times just below
// 1 approach 0.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // Two keys at the same time would divide by zero, so the slope falls back to flat.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::addKey(const Keyframe& k) {
    // Inserts after existing keys of the same time, matching the order the constructor's stable
    // sort gives.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& key) { return t < key.time; });
    keys_.insert(it, k);
}

float AnimationCurve::evaluate(float t) const {
    if (keys_.empty()) return 0.f;
    // NaN has to be caught here: it fails every comparison, so the search below would return end()
    // and be dereferenced. Together the two clamps guarantee a key on both sides of t.
    if (std::isnan(t) || t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // First key strictly after t; the segment is [it-1, it].
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& key) { return v < key.time; });
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    float dt = b.time - a.time;
    if (dt <= 0.f) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. Example:
    // easeInOut(0, 0, 2, 10) at 0.5 has s = 0.25 and h01 = 0.15625, giving 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

namespace {
bool readKey(Keyframe& k, const Json& j, std::string& err) {
    auto num = [&](const Json& v, float& out, const char* what) {
        if (!v.is_number()) return err = std::string(what) + ": expected a number, got " + jsonTypeName(v), false;
        out = v.get<float>();
        return true;
    };
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4)
            return err = "a key is [time, value] or [time, value, inTangent, outTangent]", false;
        if (!num(j[0], k.time, "time") || !num(j[1], k.value, "value")) return false;
        if (j.size() == 4 && (!num(j[2], k.inTangent, "inTangent") || !num(j[3], k.outTangent, "outTangent")))
            return false;
        return true;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& n = it.key();
            float* slot = n == "time" ? &k.time
                          : n == "value" ? &k.value
                          : n == "inTangent" ? &k.inTangent
                          : n == "outTangent" ? &k.outTangent
                                              : nullptr;
            // A misspelt field is an error, not a tangent silently left at 0.
            if (!slot) return err = "unknown key field \"" + n + "\"", false;
            if (!num(it.value(), *slot, n.c_str())) return false;
        }
        if (!j.contains("time") || !j.contains("value")) return err = "a key needs \"time\" and \"value\"", false;
        return true;
    }
    return err = std::string("expected a key, got ") + jsonTypeName(j), false;
}
}  // namespace

bool readAnimationCurve(AnimationCurve& o, const Json& j, std::string& err) {
    const Json* arr = &j;
    if (j.is_object()) {
        if (!j.contains("keys") || j.size() != 1) return err = "a curve is an array of keys or {\"keys\": [...]}", false;
        arr = &j["keys"];
    }
    if (!arr->is_array()) return err = std::string("expected an array of keys, got ") + jsonTypeName(*arr), false;
    std::vector<Keyframe> keys(arr->size());
    for (size_t i = 0; i < arr->size(); ++i)
        if (!readKey(keys[i], (*arr)[i], err)) return err = "key " + std::to_string(i) + ": " + err, false;
    o = AnimationCurve(std::move(keys));
    return true;
}

bool FieldCodec<AnimationCurve>::read(AnimationCurve& o, const Json& j, LoadContext&, std::string& err) {
    return readAnimationCurve(o, j, err);
}

}  // namespace eng
