#pragma once
// A float curve over time: keys with value and in/out tangents, evaluated as
// cubic Hermite segments and clamped outside the first and last key.
//
// In data a curve is an array of keys, or {"keys": [...]}; a key is
// [time, value], [time, value, inTangent, outTangent] or
// {"time": t, "value": v, "inTangent": a, "outTangent": b}. Missing tangents are 0
// (a flat, eased key). Keys are sorted by time when loaded.
#include <string>
#include <vector>

#include "engine/core/class_info.h"

namespace eng {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line between two keys (tangents = slope).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: a smooth step between two keys.
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float t0, float t1, float value);

    // 0 for an empty curve; the first/last value outside the keys.
    float evaluate(float t) const;

    void addKey(const Keyframe& k);  // keeps the keys sorted
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    bool empty() const { return keys_.empty(); }
    float startTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

template <>
struct FieldCodec<AnimationCurve> {
    static bool read(AnimationCurve& o, const Json& j, LoadContext& ctx, std::string& err);
};
template <>
struct FieldDigest<AnimationCurve> {
    static void add(Digest& d, const AnimationCurve& c) {
        d.u64(c.keys().size());
        for (const auto& k : c.keys()) d.real(k.time), d.real(k.value), d.real(k.inTangent), d.real(k.outTangent);
    }
};

// Reads a curve outside any scene.
bool readAnimationCurve(AnimationCurve& o, const Json& j, std::string& err);

}  // namespace eng
