#pragma once
// A keyframed animation clip: local position and rotation tracks for named
// bones, an optional root track (root motion), and events that call an
// operation by name at a time.
//
// Clips live in assets/anim/clips/<name>.json, or inline in a controller's
// state. A clip document:
//
//   {
//     "length": 0.8,                  // seconds; default: the last key or event time
//     "loop": false,
//     "tracks": {
//       "ArmR":      {"rotation": [[0, [0, 0, 0]], [0.3, [-80, 0, 0]]]},
//       "Body/Head": {"position": [[0, [0, 1.6, 0]], [0.4, [0, 1.55, 0.05]]]}
//     },
//     "root": [[0, [0, 0, 0]], [0.8, [0, 0, 1.2]]],
//     "events": [{"time": 0.3, "function": "Check4Hit"},
//                {"time": 0.1, "function": "PlaySFX", "string": "Whoosh"},
//                {"time": 0.5, "function": "AddForce", "float": 3},
//                {"time": 0.6, "function": "Combo", "int": 2}]
//   }
//
// A track name is a bone's name (looked up below the animator's object) or a
// slash path below it. Keys are [time, value] or {"time": t, "value": v};
// rotations are euler degrees [x, y, z] or a quaternion [x, y, z, w] and are
// interpolated along the shortest arc, so neighbouring keys must be less than
// 180 degrees apart. Positions interpolate linearly. The root track is in the
// animated object's own axes (+Z forward); see Animator::applyRootMotion.
// A clip whose keys and events all sit at 0 lasts one second.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/arg.h"
#include "engine/core/class_info.h"
#include "engine/core/math.h"

namespace eng {

struct Vec3Key {
    float time = 0;
    Vec3 value{0.f};
};
struct QuatKey {
    float time = 0;
    Quat value{1, 0, 0, 0};
};

struct BoneTrack {
    std::string bone;
    std::vector<Vec3Key> position;  // empty: the bone keeps its rest position
    std::vector<QuatKey> rotation;  // empty: the bone keeps its rest rotation
};

struct AnimationEvent {
    float time = 0;
    std::string function;
    Arg arg;  // none, text, float or integer
};

class AnimationClip {
public:
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<BoneTrack> tracks;
    std::vector<Vec3Key> root;
    std::vector<AnimationEvent> events;  // sorted by time

    bool hasRootMotion() const { return !root.empty(); }

    // Shortest-arc interpolation; close rotations take a normalised lerp,
    // which differs from a true slerp by less than 0.1 degree there.
    static Quat interpolate(const Quat& a, const Quat& b, float t);
    // Clip time (seconds, already wrapped or clamped) to values.
    static Vec3 sample(const std::vector<Vec3Key>& keys, float t);
    static Quat sample(const std::vector<QuatKey>& keys, float t);
    // The root track at an unwrapped time: when looping, each completed
    // loop's displacement is carried forward, so root motion keeps going.
    Vec3 rootAt(double unwrappedTime, bool looping) const;
    // Unwrapped time to clip time (wrapped when looping, else clamped).
    float wrap(double unwrappedTime, bool looping) const;

    // assets/anim/clips/<name>.json, cached by name.
    static std::shared_ptr<AnimationClip> loadResource(const std::string& name, std::string& err);
    static std::shared_ptr<AnimationClip> fromJson(const Json& j, const std::string& name, std::string& err);
    static void clearCache();
};

}  // namespace eng
