/*
 * Loads animation clips from JSON and computes their values at a given time. loadResource looks in
 * a shared cache first, then reads the file and hands it to fromJson, which checks every field and
 * sorts keys and events by time. The sample functions depend on that order, because they find the
 * surrounding keys by binary search and blend between them. wrap turns a running play time into a
 * time within the clip, and rootAt uses it to add up root movement over repeated loops.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/assets.h"
#include "engine/core/runtime.h"

namespace eng {

namespace {
// readValue asks for a load context, but keys are read outside any scene object. This one drops
// deferred references and reports no current object.
struct NoRefs : LoadContext {
    void deferObject(const std::string&, std::function<void(SceneObject*)>) override {}
    SceneObject* currentObject() const override { return nullptr; }
};

// The first key must not be later than t, or the subtraction would wrap below zero. With times 0,
// 1 and 3 and t = 1, the search stops at index 2 and the result is 1.
template <class K>
size_t segment(const std::vector<K>& keys, float t) {
    // Index of the last key with time <= t (keys non-empty, t inside the range).
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    return static_cast<size_t>(it - keys.begin()) - 1;
}

bool readTime(const Json& j, float& t, std::string& err) {
    if (!j.is_number()) return err = std::string("time: expected a number, got ") + jsonTypeName(j), false;
    t = j.get<float>();
    // Tested after narrowing to float, the form in which the time is stored and compared.
    if (!std::isfinite(t) || t < 0) return err = "time must be a finite number >= 0", false;
    return true;
}

// Accepts both key forms in one array. Keys are written straight into out, so after a failure it
// holds a partly read list that the caller has to discard.
template <class K, class V>
bool readKeys(std::vector<K>& out, const Json& j, std::string& err) {
    if (!j.is_array()) return err = std::string("expected an array of keys, got ") + jsonTypeName(j), false;
    NoRefs ctx;
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        const Json *t = nullptr, *v = nullptr;
        if (k.is_array() && k.size() == 2) {
            t = &k[0];
            v = &k[1];
        } else if (k.is_object() && k.size() == 2 && k.contains("time") && k.contains("value")) {
            t = &k["time"];
            v = &k["value"];
        } else {
            return err = "key " + std::to_string(i) + ": expected [time, value] or {\"time\", \"value\"}", false;
        }
        if (!readTime(*t, out[i].time, err) || !readValue<V>(out[i].value, *v, ctx, err))
            return err = "key " + std::to_string(i) + ": " + err, false;
    }
    // Sorting lets the file list keys in any order, and a stable sort keeps keys of equal time in
    // file order, which makes a jump possible. With values 0 at 0 s, 10 and 20 at 1 s and 30 at 2
    // s, sampling at 0.5 s gives 5, but at 1 s it gives 20.
    std::stable_sort(out.begin(), out.end(), [](const K& a, const K& b) { return a.time < b.time; });
    return true;
}

bool readEvent(AnimationEvent& e, const Json& j, std::string& err) {
    if (!j.is_object()) return err = std::string("expected an event object, got ") + jsonTypeName(j), false;
    bool haveTime = false, haveArg = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "time") {
            if (!readTime(v, e.time, err)) return false;
            haveTime = true;
            continue;
        }
        if (k == "function") {
            if (!v.is_string() || v.get<std::string>().empty()) return err = "function: expected a name", false;
            e.function = v.get<std::string>();
            continue;
        }
        // Time and function have left the loop body by now, so a key that gets here is an argument
        // or unknown. A second one is refused whatever its name.
        if (haveArg) return err = "an event carries at most one of \"string\", \"float\", \"int\"", false;
        haveArg = true;
        if (k == "string") {
            if (!v.is_string()) return err = "string: expected a text", false;
            e.arg = v.get<std::string>();
        } else if (k == "float") {
            if (!v.is_number()) return err = "float: expected a number", false;
            e.arg = v.get<float>();
        } else if (k == "int") {
            if (!v.is_number_integer()) return err = "int: expected an integer", false;
            e.arg = v.get<int>();
        } else {
            return err = "unknown field \"" + k + "\"", false;
        }
    }
    // Fields can come in any order, so presence is checked only after the loop. An empty function
    // name means the field was absent, since an empty string was refused above.
    if (!haveTime || e.function.empty()) return err = "an event needs \"time\" and \"function\"", false;
    return true;
}

struct ClipCache {
    std::mutex m;
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
};
// The static initializer runs once, even with several threads calling, so the reset hook is
// registered a single time. The cache is never deleted and stays usable while other statics are
// destroyed at exit.
ClipCache& cache() {
    static ClipCache* c = [] {
        auto* p = new ClipCache();
        Runtime::addResetHook([] { AnimationClip::clearCache(); });
        return p;
    }();
    return *c;
}
}  // namespace

// Holds the first or last value outside the keyed range and gives zero for no keys. Those early
// returns also guarantee that segment finds a key with another one after it. With values 0 at 0 s
// and 10 at 2 s, t = 0.5 gives f = 0.25 and a result of 2.5.
Vec3 AnimationClip::sample(const std::vector<Vec3Key>& keys, float t) {
    if (keys.empty()) return Vec3(0.f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = segment(keys, t);
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.f;
    return a.value + (b.value - a.value) * f;
}

Quat AnimationClip::interpolate(const Quat& a, const Quat& b, float t) {
    float d = glm::dot(a, b);
    // A quaternion and its negative are the same rotation. Flipping b when the dot product is
    // negative makes the blend take the shorter way round.
    Quat c = d < 0 ? -b : b;
    // For unit quaternions the dot product is the cosine of half the angle between them, and twice
    // acos(0.95) is about 36.4 degrees. A straight blend comes out slightly short, about 0.987
    // long halfway at that limit, so it has to be normalized.
    if (std::fabs(d) > 0.95f) return glm::normalize(a + (c - a) * t);  // under ~36 degrees apart
    return glm::slerp(a, c, t);
}

// Finds its keys as the Vec3 version does, but blends along the rotation. No keys give the
// identity, with w first.
Quat AnimationClip::sample(const std::vector<QuatKey>& keys, float t) {
    if (keys.empty()) return Quat(1, 0, 0, 0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = segment(keys, t);
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.f;
    return interpolate(a.value, b.value, f);
}

// Needs a length above 0, which fromJson ensures. The remainder is taken in double, so a long play
// time keeps its fraction. For a looping clip of 2 s, t = 5 gives 1, and t = -0.5 leaves -0.5,
// which the correction turns into 1.5. Without looping, t is held between 0 and the length.
float AnimationClip::wrap(double t, bool looping) const {
    double len = length;
    if (looping) {
        double w = std::fmod(t, len);
        if (w < 0) w += len;
        return static_cast<float>(w);
    }
    return static_cast<float>(std::clamp(t, 0.0, len));
}

Vec3 AnimationClip::rootAt(double t, bool looping) const {
    if (root.empty()) return Vec3(0.f);
    if (!looping) return sample(root, wrap(t, false));
    // Rounds down, not toward zero, to agree with wrap for negative times. If the root moves
    // evenly from 0 to 3 in a 2 s clip, t = 5 is 2 full loops plus 1 s, so 6 + 1.5 = 7.5. At t =
    // -0.5 it is -3 + 2.25 = -0.75, so the path has no jump at 0.
    double loops = std::floor(t / length);
    Vec3 perLoop = sample(root, length) - sample(root, 0.f);
    return perLoop * static_cast<float>(loops) + sample(root, wrap(t, true));
}

// Returns null with err set at the first problem, so a half-read clip never gets out. Checks that
// involve several fields wait until the loop is over, since the order of fields is free.
std::shared_ptr<AnimationClip> AnimationClip::fromJson(const Json& j, const std::string& name, std::string& err) {
    if (!j.is_object()) return err = std::string("expected a clip object, got ") + jsonTypeName(j), nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    bool haveLength = false;
    float lastTime = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "length") {
            // Written as a negated comparison so that NaN is refused too.
            if (!v.is_number() || !(v.get<float>() > 0) || !std::isfinite(v.get<float>()))
                return err = "length: expected a number > 0", nullptr;
            clip->length = v.get<float>();
            haveLength = true;
        } else if (k == "loop") {
            if (!v.is_boolean()) return err = "loop: expected a flag", nullptr;
            clip->loop = v.get<bool>();
        } else if (k == "tracks") {
            if (!v.is_object()) return err = "tracks: expected an object of bone names", nullptr;
            for (auto t = v.begin(); t != v.end(); ++t) {
                BoneTrack track;
                track.bone = t.key();
                if (track.bone.empty()) return err = "tracks: empty bone name", nullptr;
                if (!t.value().is_object()) return err = "tracks." + t.key() + ": expected an object", nullptr;
                for (auto c = t.value().begin(); c != t.value().end(); ++c) {
                    bool ok;
                    if (c.key() == "position")
                        ok = readKeys<Vec3Key, Vec3>(track.position, c.value(), err);
                    else if (c.key() == "rotation")
                        ok = readKeys<QuatKey, Quat>(track.rotation, c.value(), err);
                    else
                        ok = (err = "unknown channel \"" + c.key() + "\" (position or rotation)", false);
                    if (!ok) return err = "tracks." + t.key() + "." + c.key() + ": " + err, nullptr;
                }
                // The keys are sorted by now, so the last one has the latest time of its channel.
                if (!track.position.empty()) lastTime = std::max(lastTime, track.position.back().time);
                if (!track.rotation.empty()) lastTime = std::max(lastTime, track.rotation.back().time);
                clip->tracks.push_back(std::move(track));
            }
        } else if (k == "root") {
            if (!readKeys<Vec3Key, Vec3>(clip->root, v, err)) return err = "root: " + err, nullptr;
            if (!clip->root.empty()) lastTime = std::max(lastTime, clip->root.back().time);
        } else if (k == "events") {
            if (!v.is_array()) return err = "events: expected an array", nullptr;
            clip->events.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i)
                if (!readEvent(clip->events[i], v[i], err))
                    return err = "events[" + std::to_string(i) + "]: " + err, nullptr;
            std::stable_sort(clip->events.begin(), clip->events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            if (!clip->events.empty()) lastTime = std::max(lastTime, clip->events.back().time);
        } else {
            return err = "unknown field \"" + k + "\"", nullptr;
        }
    }
    // Without a given length the clip ends at its latest key or event. If everything sits at time
    // 0, or there is nothing at all, it gets 1 s, because wrap and rootAt divide by the length.
    if (!haveLength) clip->length = lastTime > 0 ? lastTime : 1.f;
    // This can fail only when the file gives a length, as a derived one reaches the last event. An
    // event exactly at the end is allowed, and keys past the end are accepted.
    for (auto& e : clip->events)
        if (e.time > clip->length)
            return err = "event \"" + e.function + "\" at " + std::to_string(e.time) + " s lies past the clip's length",
                   nullptr;
    return clip;
}

// Holds the lock only for the lookup and the store, so reading a file does not block other
// threads. Two threads may therefore load the same name at once; the later store replaces the
// earlier, and both callers keep a valid clip. Failures are not cached, so the next call tries the
// file again.
std::shared_ptr<AnimationClip> AnimationClip::loadResource(const std::string& name, std::string& err) {
    auto& c = cache();
    {
        std::lock_guard lock(c.m);
        auto it = c.clips.find(name);
        if (it != c.clips.end()) return it->second;
    }
    std::string file = "anim/clips/" + name + ".json";
    std::string text;
    if (!Assets::readText(file, text, err)) return err = file + ": " + err, nullptr;
    Json j;
    if (!parseJson(text, file, j, err)) return nullptr;
    auto clip = fromJson(j, name, err);
    if (!clip) return err = file + ": " + err, nullptr;
    std::lock_guard lock(c.m);
    c.clips[name] = clip;
    return clip;
}

// Drops only the cache's own references. Clips still held elsewhere live on, and the next
// loadResource reads the file anew.
void AnimationClip::clearCache() {
    auto& c = cache();
    std::lock_guard lock(c.m);
    c.clips.clear();
}

}  // namespace eng
