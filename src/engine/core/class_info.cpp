/*
 * Keeps the table of classes by name and turns JSON values into typed fields, with error texts
 * meant for whoever wrote the data. readRecordFields() shows the path: findField() picks the field
 * for a key, the field's read function converts the value, and helpers such as readIntegral() and
 * readFloats() check shape and range. Errors start at the innermost value and gain an index or
 * field name on the way out. The readers report failure by returning false with err set.
 */
#include "engine/core/class_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace eng {
namespace {
// Never destroyed: the tables stay valid (and reachable) until the process ends.
std::map<std::string, ClassInfoBase*>& registry() {
    static auto* r = new std::map<std::string, ClassInfoBase*>();
    return *r;
}
std::vector<ClassInfoBase*>& shadowed() {
    static auto* s = new std::vector<ClassInfoBase*>();
    return *s;
}
}  // namespace

void ClassInfoBase::registerClass(ClassInfoBase* info) {
    auto& r = registry();
    if (r.count(info->name_)) {
        // Two classes under one name: data could not tell them apart.
        std::fprintf(stderr, "error: two classes registered as \"%s\"; the first is kept\n", info->name_.c_str());
        // Keeps the refused info reachable, although find() and all() do not return it.
        shadowed().push_back(info);
        return;
    }
    r[info->name_] = info;
}

const ClassInfoBase* ClassInfoBase::find(const std::string& name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

// The registry is an ordered map, so the result is sorted by class name.
std::vector<const ClassInfoBase*> ClassInfoBase::all() {
    std::vector<const ClassInfoBase*> out;
    for (auto& [n, i] : registry()) out.push_back(i);
    return out;
}

// Later entries win, so a class can override what it inherited.
const ClassInfoBase::Field* ClassInfoBase::findField(const std::string& n) const {
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}
const ClassInfoBase::Operation* ClassInfoBase::findOperation(const std::string& n) const {
    for (auto it = operations_.rbegin(); it != operations_.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}
const ClassInfoBase::RoutineEntry* ClassInfoBase::findRoutine(const std::string& n) const {
    for (auto it = routines_.rbegin(); it != routines_.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

const char* jsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: return "a text";
        case Json::value_t::boolean: return "a flag";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        default: return "something else";
    }
}

std::string jsonShort(const Json& j) {
    // JSON has no notation for these values and dump() would print them as null, so they are
    // spelled out here.
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (std::isnan(d)) return "NaN";
        if (std::isinf(d)) return d > 0 ? "infinity" : "-infinity";
    }
    // Invalid UTF-8 is replaced, since the default handler would throw while an error message is
    // being built.
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    // 37 bytes and three dots keep the result at 40.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// "an array of 2" says more than "an array".
std::string describeShape(const Json& j) {
    if (j.is_array()) return "an array of " + std::to_string(j.size());
    return jsonTypeName(j);
}

// lo and hi are the bounds of the field's type. With 0 and 255, the values 255 and 3.0 are
// accepted, while 256, -1 and 3.5 are refused. out is written only on success.
bool readIntegral(long long& out, long long lo, unsigned long long hi, const Json& j, std::string& err) {
    auto range = [&] {
        return " does not fit an integer field (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
    };
    // Has to be tested first, because is_number_integer() is also true for unsigned values. A
    // value above the signed maximum comes out negative with the same 64 bits, so a caller with
    // such a field must convert it back to unsigned.
    if (j.is_number_unsigned()) {
        auto u = j.get<unsigned long long>();
        if (u > hi) return err = jsonShort(j) + range(), false;
        out = static_cast<long long>(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<long long>();
        // The sign is checked before the cast, as a negative value would turn into a huge unsigned
        // one and fail against hi.
        if (v < lo || (v > 0 && static_cast<unsigned long long>(v) > hi)) return err = jsonShort(j) + range(), false;
        out = v;
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d))
            return err = "expected an integer, got " + jsonShort(j), false;
        // hi + 1 is a power of two (or exact), so the bound itself is exact in a double.
        if (d < static_cast<double>(lo) || d >= static_cast<double>(hi) + 1.0) return err = jsonShort(j) + range(), false;
        // Converting a double of 2^63 or more straight to long long is undefined, so non-negative
        // values go through unsigned.
        if (d >= 0)
            out = static_cast<long long>(static_cast<unsigned long long>(d));
        else
            out = static_cast<long long>(d);
        return true;
    }
    err = std::string("expected an integer, got ") + jsonTypeName(j);
    return false;
}

bool readFinite(double& out, double limit, const Json& j, std::string& err) {
    if (!j.is_number()) return err = std::string("expected a number, got ") + jsonTypeName(j), false;
    double d = j.get<double>();
    if (!std::isfinite(d)) return err = "expected a finite number, got " + jsonShort(j), false;
    // Compared as a double, before the caller narrows it: 1e39 is finite here but beyond the
    // largest float, about 3.4e38.
    if (std::fabs(d) > limit) return err = jsonShort(j) + " does not fit a float field", false;
    out = d;
    return true;
}

std::string limitError(double lo, double hi, const Json& j) {
    auto num = [](double d) {
        char b[32];
        // %g writes a limit of 1 as "1", where std::to_string would give "1.000000".
        std::snprintf(b, sizeof b, "%g", d);
        return std::string(b);
    };
    return "expected a value from " + num(lo) + " to " + num(hi) + ", got " + jsonShort(j);
}

// n may be at most 4, the size of the local buffer, and out needs room for n floats.
bool readFloats(float* out, int n, const Json& j, std::string& err) {
    std::string want = "expected an array of " + std::to_string(n) + " numbers, got ";
    if (!j.is_array()) return err = want + jsonTypeName(j), false;
    if (static_cast<int>(j.size()) != n) return err = want + "an array of " + std::to_string(j.size()), false;
    float v[4];  // all or nothing: a refused element leaves the field alone
    for (int i = 0; i < n; ++i) {
        double d = 0;
        if (!readFinite(d, std::numeric_limits<float>::max(), j[i], err)) {
            // Puts the index in front of the inner error, as in "[1]: expected a number, got a
            // text".
            err = "[" + std::to_string(i) + "]: " + err;
            return false;
        }
        v[i] = static_cast<float>(d);
    }
    std::copy(v, v + n, out);
    return true;
}

bool FieldCodec<Quat>::read(Quat& o, const Json& j, LoadContext&, std::string& err) {
    if (j.is_array() && j.size() == 3) {
        Vec3 e;
        // Writes through the address of x, which relies on x, y and z lying next to each other in
        // Vec3.
        if (!readFloats(&e.x, 3, j, err)) return false;
        o = math::euler(e);
        return true;
    }
    if (j.is_array() && j.size() == 4) {
        float v[4];
        if (!readFloats(v, 4, j, err)) return false;
        // The data puts w last but the constructor takes it first. Normalising lets rounded or
        // scaled input still give a rotation: [0, 0, 0, 2] becomes the identity.
        o = glm::normalize(Quat(v[3], v[0], v[1], v[2]));
        return true;
    }
    err = "expected euler degrees [x, y, z] or [x, y, z, w], got " + describeShape(j);
    return false;
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool FieldCodec<Color>::read(Color& o, const Json& j, LoadContext&, std::string& err) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) return err = "bad colour \"" + j.get<std::string>() + "\"", false;
        // Starts opaque, so six digits or three numbers leave alpha at 1.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
            if (hi < 0 || lo < 0) return err = "bad colour \"" + j.get<std::string>() + "\"", false;
            // Two digits make one channel: "#ff8000" gives 1, 128 / 255 (about 0.502) and 0.
            c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        o = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        // Numbers need only be finite; they are not limited to 0 to 1, so brighter colours pass
        // through.
        if (!readFloats(c, static_cast<int>(j.size()), j, err)) return false;
        o = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    err = "expected a colour [r, g, b(, a)] or \"#rrggbb\", got " + describeShape(j);
    return false;
}

// Writes fields one by one in the order the JSON object yields its keys, so those before a failing
// one are already changed. err must be empty on entry, because any text in it after a field is
// read counts as a failure.
bool readRecordFields(const ClassInfoBase& info, void* obj, const Json& j, std::string& err) {
    // A context for data with no scene around it: a reference to an object becomes an error
    // instead of being resolved later.
    struct NoRefs : LoadContext {
        std::string* err;
        void deferObject(const std::string& path, std::function<void(SceneObject*)>) override {
            *err = "reference \"@" + path + "\" is not allowed here";
        }
        SceneObject* currentObject() const override { return nullptr; }
    } ctx;
    ctx.err = &err;
    if (!j.is_object()) return err = std::string("expected an object, got ") + jsonTypeName(j), false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto* f = info.findField(it.key());
        if (!f) return err = "unknown field \"" + it.key() + "\"", false;
        if (!f->read(obj, it.value(), ctx, err)) return err = it.key() + ": " + err, false;
        // deferObject() returns nothing, so a reference field reports success even when NoRefs has
        // refused it. The text left in err is the only sign of that.
        if (!err.empty()) return err = it.key() + ": " + err, false;
    }
    return true;
}

namespace detail {
void reportArgMismatch(const std::string& cls, const std::string& op) {
    Log::error(cls + "." + op + ": argument of the wrong type; call skipped");
}
}  // namespace detail

// Splits at the last colon: "@Enemies/Boss:Health" gives the path "Enemies/Boss" and the class
// "Health", and "@Boss" gives an empty class. Without the leading @ the outputs are untouched;
// "@:Health" returns false for its empty path, with both outputs already written.
bool splitComponentRef(const std::string& ref, std::string& path, std::string& className) {
    if (ref.empty() || ref[0] != '@') return false;
    std::string body = ref.substr(1);
    auto colon = body.rfind(':');
    if (colon != std::string::npos) {
        className = body.substr(colon + 1);
        path = body.substr(0, colon);
    } else {
        className.clear();
        path = body;
    }
    return !path.empty();
}

bool FieldCodec<SceneObject*>::read(SceneObject*& o, const Json& j, LoadContext& ctx, std::string& err) {
    // Cleared first, so null, an empty text or a bad reference leaves no old pointer behind, and
    // the field stays null until the callback fills it.
    o = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) return err = std::string("expected a reference, got ") + jsonTypeName(j), false;
    std::string s = j.get<std::string>();
    if (s.empty()) return true;
    std::string path, cls;
    if (!splitComponentRef(s, path, cls)) return err = "bad reference \"" + s + "\"", false;
    // The callback keeps the field's address, so the object that holds the field must not move or
    // be destroyed before the callback has run.
    SceneObject** slot = &o;
    ctx.deferObject(path, [slot](SceneObject* obj) { *slot = obj; });
    return true;
}

}  // namespace eng
