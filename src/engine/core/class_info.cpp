#include "engine/core/class_info.h"

#include <cstdio>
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

bool readFloats(float* out, int n, const Json& j, std::string& err) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        err = "expected an array of " + std::to_string(n) + " numbers, got " + jsonTypeName(j);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            err = "expected an array of " + std::to_string(n) + " numbers";
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

bool FieldCodec<Quat>::read(Quat& o, const Json& j, LoadContext&, std::string& err) {
    if (j.is_array() && j.size() == 3) {
        Vec3 e;
        if (!readFloats(&e.x, 3, j, err)) return false;
        o = math::euler(e);
        return true;
    }
    if (j.is_array() && j.size() == 4) {
        float v[4];
        if (!readFloats(v, 4, j, err)) return false;
        o = glm::normalize(Quat(v[3], v[0], v[1], v[2]));
        return true;
    }
    err = std::string("expected euler degrees [x, y, z] or [x, y, z, w], got ") + jsonTypeName(j);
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
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
            if (hi < 0 || lo < 0) return err = "bad colour \"" + j.get<std::string>() + "\"", false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        o = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        if (!readFloats(c, static_cast<int>(j.size()), j, err)) return false;
        o = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    err = std::string("expected a colour [r, g, b(, a)] or \"#rrggbb\", got ") + jsonTypeName(j);
    return false;
}

bool readRecordFields(const ClassInfoBase& info, void* obj, const Json& j, std::string& err) {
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
        if (!err.empty()) return err = it.key() + ": " + err, false;
    }
    return true;
}

namespace detail {
void reportArgMismatch(const std::string& cls, const std::string& op) {
    Log::error(cls + "." + op + ": argument of the wrong type; call skipped");
}
}  // namespace detail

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
    o = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) return err = std::string("expected a reference, got ") + jsonTypeName(j), false;
    std::string s = j.get<std::string>();
    if (s.empty()) return true;
    std::string path, cls;
    if (!splitComponentRef(s, path, cls)) return err = "bad reference \"" + s + "\"", false;
    SceneObject** slot = &o;
    ctx.deferObject(path, [slot](SceneObject* obj) { *slot = obj; });
    return true;
}

}  // namespace eng
