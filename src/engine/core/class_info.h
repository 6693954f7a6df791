#pragma once
// One registration table per class: fields (for data loading), operations
// reachable by name, and routines started by name. Components and plain
// records (settings, nested values) use the same table.
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/arg.h"
#include "engine/core/field_digest.h"
#include "engine/core/math.h"

namespace eng {

using Json = nlohmann::json;

class SceneObject;
class Component;
class Routine;

// What field readers may ask of the loader: references are resolved after the
// whole object tree exists, so they are queued here.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // `path` is the reference text without the leading '@'. The callback
    // receives the object, or is not called (and an error is recorded) when
    // the path dangles.
    virtual void deferObject(const std::string& path, std::function<void(SceneObject*)> apply) = 0;
    // The object the fields being read belong to.
    virtual SceneObject* currentObject() const = 0;
};

// ---- enumerations by name -------------------------------------------------
template <class E>
struct EnumTable;  // specialise with ENUM_NAMES

#define ENUM_NAMES(E, ...)                                                            \
    template <>                                                                       \
    struct eng::EnumTable<E> {                                                        \
        static const std::vector<std::pair<E, const char*>>& entries() {              \
            static const std::vector<std::pair<E, const char*>> t{__VA_ARGS__};       \
            return t;                                                                 \
        }                                                                             \
    };

template <class E>
const char* enumName(E v) {
    for (auto& [val, name] : EnumTable<E>::entries())
        if (val == v) return name;
    return "?";
}

template <class E>
bool enumFromName(const std::string& s, E& out) {
    for (auto& [val, name] : EnumTable<E>::entries())
        if (s == name) {
            out = val;
            return true;
        }
    return false;
}

template <class T>
class ClassInfo;

class ClassInfoBase {
public:
    using FieldReader = std::function<bool(void* obj, const Json& value, LoadContext& ctx, std::string& err)>;
    using OpCall = std::function<void(void* obj, const Arg& arg)>;
    using RoutineStart = std::function<Routine(void* obj, const Arg& arg)>;

    // Adds the field's value to a state digest (empty: the field is hashed by name only).
    using FieldDigester = std::function<void(const void* obj, Digest& d)>;

    struct Field {
        std::string name;
        FieldReader read;
        FieldDigester digest;
    };
    struct Operation {
        std::string name;
        OpCall call;
    };
    struct RoutineEntry {
        std::string name;
        RoutineStart start;
    };

    virtual ~ClassInfoBase() = default;

    const std::string& name() const { return name_; }
    bool isComponent() const { return isComponent_; }
    const Field* findField(const std::string& n) const;
    const Operation* findOperation(const std::string& n) const;
    const RoutineEntry* findRoutine(const std::string& n) const;
    const std::vector<Field>& fields() const { return fields_; }
    // Every field's name and digest, in table order.
    void digestFields(const void* obj, Digest& d) const;

    // Components only.
    virtual Component* create() const { return nullptr; }
    // Converts a Component* of this class to the pointer the tables take.
    virtual void* fromComponent(Component*) const { return nullptr; }

    bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false;

    // Lookup by name among registered components and records.
    static const ClassInfoBase* find(const std::string& name);
    static std::vector<const ClassInfoBase*> all();

protected:
    static void registerClass(ClassInfoBase* info);
    std::string name_;
    bool isComponent_ = false;
    std::vector<Field> fields_;
    std::vector<Operation> operations_;
    std::vector<RoutineEntry> routines_;
    template <class>
    friend class ClassInfo;
};

// ---- value readers ----------------------------------------------------------
template <class T, class = void>
struct FieldCodec;

template <class T>
bool readValue(T& out, const Json& j, LoadContext& ctx, std::string& err) {
    return FieldCodec<T>::read(out, j, ctx, err);
}

const char* jsonTypeName(const Json& j);

// Numbers: a value that does not fit the field (4294967297 for an int, 1e39
// for a float) or that is not finite is refused, never wrapped or rounded to
// infinity. Each reader says what it found.
bool readIntegral(long long& out, long long lo, unsigned long long hi, const Json& j, std::string& err);
bool readFinite(double& out, double limit, const Json& j, std::string& err);
// Short text of a JSON value for errors (long values are cut).
std::string jsonShort(const Json& j);

template <>
struct FieldCodec<bool> {
    static bool read(bool& o, const Json& j, LoadContext&, std::string& err) {
        if (j.is_boolean()) o = j.get<bool>();
        else if (j.is_number_integer()) o = j.get<long long>() != 0;
        else return err = std::string("expected a flag, got ") + jsonTypeName(j), false;
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(T& o, const Json& j, LoadContext&, std::string& err) {
        static_assert(sizeof(T) <= sizeof(long long));
        constexpr long long lo = std::is_signed_v<T> ? static_cast<long long>(std::numeric_limits<T>::min()) : 0;
        constexpr auto hi = static_cast<unsigned long long>(std::numeric_limits<T>::max());
        long long v = 0;
        if (!readIntegral(v, lo, hi, j, err)) return false;
        // readIntegral keeps unsigned values above the long long range in the bit pattern.
        o = static_cast<T>(v);
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool read(T& o, const Json& j, LoadContext&, std::string& err) {
        double v = 0;
        if (!readFinite(v, static_cast<double>(std::numeric_limits<T>::max()), j, err)) return false;
        o = static_cast<T>(v);
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool read(std::string& o, const Json& j, LoadContext&, std::string& err) {
        if (!j.is_string()) return err = std::string("expected a text, got ") + jsonTypeName(j), false;
        o = j.get<std::string>();
        return true;
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(E& o, const Json& j, LoadContext&, std::string& err) {
        if (j.is_string()) {
            if (enumFromName(j.get<std::string>(), o)) return true;
            err = "unknown value \"" + j.get<std::string>() + "\"";
            return false;
        }
        if (j.is_number_integer()) {
            // Only the values the table names: anything else is no member of E.
            for (auto& [val, name] : EnumTable<E>::entries())
                if (static_cast<long long>(val) == j.get<long long>()) return o = val, true;
            err = "unknown value " + jsonShort(j);
            return false;
        }
        err = std::string("expected an enumeration name, got ") + jsonTypeName(j);
        return false;
    }
};

bool readFloats(float* out, int n, const Json& j, std::string& err);

template <>
struct FieldCodec<Vec2> {
    static bool read(Vec2& o, const Json& j, LoadContext&, std::string& err) { return readFloats(&o.x, 2, j, err); }
};
template <>
struct FieldCodec<Vec3> {
    static bool read(Vec3& o, const Json& j, LoadContext&, std::string& err) { return readFloats(&o.x, 3, j, err); }
};
template <>
struct FieldCodec<Vec4> {
    static bool read(Vec4& o, const Json& j, LoadContext&, std::string& err) { return readFloats(&o.x, 4, j, err); }
};
// Quaternions are written as euler degrees [x, y, z] or as [x, y, z, w].
template <>
struct FieldCodec<Quat> {
    static bool read(Quat& o, const Json& j, LoadContext&, std::string& err);
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static bool read(Color& o, const Json& j, LoadContext&, std::string& err);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(std::vector<T>& o, const Json& j, LoadContext& ctx, std::string& err) {
        if (!j.is_array()) return err = std::string("expected an array, got ") + jsonTypeName(j), false;
        o.clear();
        o.resize(j.size());  // sized first: deferred references keep element addresses
        for (size_t i = 0; i < j.size(); ++i) {
            if (!readValue(o[i], j[i], ctx, err)) {
                err = "[" + std::to_string(i) + "]: " + err;
                return false;
            }
        }
        return true;
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static bool read(std::array<T, N>& o, const Json& j, LoadContext& ctx, std::string& err) {
        if (!j.is_array()) return err = "expected an array of " + std::to_string(N) + ", got " + jsonTypeName(j), false;
        if (j.size() != N)
            return err = "expected an array of " + std::to_string(N) + ", got an array of " + std::to_string(j.size()),
                   false;
        for (size_t i = 0; i < N; ++i)
            if (!readValue(o[i], j[i], ctx, err)) return err = "[" + std::to_string(i) + "]: " + err, false;
        return true;
    }
};

template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static bool read(std::map<std::string, T>& o, const Json& j, LoadContext& ctx, std::string& err) {
        if (!j.is_object()) return err = std::string("expected an object, got ") + jsonTypeName(j), false;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!readValue(o[it.key()], it.value(), ctx, err)) return err = it.key() + ": " + err, false;
        return true;
    }
};

// Nested records: any class with a static describe(ClassInfo<T>&) that is not a component.
template <class T>
concept Described = requires(ClassInfo<T>& c) { T::describe(c); };

template <class T>
bool readRecord(T& o, const Json& j, LoadContext& ctx, std::string& err);

template <class T>
struct FieldCodec<T, std::enable_if_t<Described<T> && !std::is_base_of_v<Component, T>>> {
    static bool read(T& o, const Json& j, LoadContext& ctx, std::string& err) { return readRecord(o, j, ctx, err); }
};

// Stored resources held by shared pointer: T provides
// static std::shared_ptr<T> loadResource(const std::string& name, std::string& err).
template <class T>
concept LoadableResource = requires(const std::string& n, std::string& e) {
    { T::loadResource(n, e) } -> std::convertible_to<std::shared_ptr<T>>;
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<LoadableResource<T>>> {
    static bool read(std::shared_ptr<T>& o, const Json& j, LoadContext&, std::string& err) {
        if (j.is_null()) return o.reset(), true;
        if (!j.is_string()) return err = std::string("expected a resource name, got ") + jsonTypeName(j), false;
        std::string name = j.get<std::string>();
        if (name.empty()) return o.reset(), true;
        if (name.rfind("@template:", 0) == 0) name = name.substr(10);
        o = T::loadResource(name, err);
        return o != nullptr;
    }
};

// ---- limits ----------------------------------------------------------------
template <class M>
bool withinLimits(const M& v, double lo, double hi) {
    if constexpr (std::is_arithmetic_v<M>) {
        return static_cast<double>(v) >= lo && static_cast<double>(v) <= hi;
    } else {
        for (int i = 0; i < M::length(); ++i)
            if (!(static_cast<double>(v[i]) >= lo && static_cast<double>(v[i]) <= hi)) return false;
        return true;
    }
}
// "expected a value from 0 to 1e+06, got 3.4e+38"
std::string limitError(double lo, double hi, const Json& j);

// ---- the typed table ------------------------------------------------------
namespace detail {
template <class T, class M>
M& memberRef(void* p, M T::*m) {
    return static_cast<T*>(p)->*m;
}

template <class V>
bool argAs(const Arg& a, V& out) {
    using D = std::decay_t<V>;
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&a)) return out = *s, true;
        return false;
    } else if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&a)) return out = *b, true;
        if (auto* i = std::get_if<int>(&a)) return out = *i != 0, true;
        return false;
    } else if constexpr (std::is_enum_v<D>) {
        if (auto* i = std::get_if<int>(&a)) return out = static_cast<D>(*i), true;
        if (auto* s = std::get_if<std::string>(&a)) return enumFromName(*s, out);
        return false;
    } else if constexpr (std::is_arithmetic_v<D>) {
        if (auto* i = std::get_if<int>(&a)) return out = static_cast<D>(*i), true;
        if (auto* f = std::get_if<float>(&a)) return out = static_cast<D>(*f), true;
        if (auto* b = std::get_if<bool>(&a)) return out = static_cast<D>(*b), true;
        return false;
    } else if constexpr (std::is_same_v<D, SceneObject*>) {
        if (auto* o = std::get_if<SceneObject*>(&a)) return out = *o, true;
        return false;
    } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Component, std::remove_pointer_t<D>>) {
        if (auto* c = std::get_if<Component*>(&a)) {
            out = dynamic_cast<D>(*c);
            return out != nullptr || *c == nullptr;
        }
        return false;
    } else {
        return false;
    }
}

void reportArgMismatch(const std::string& cls, const std::string& op);
}  // namespace detail

template <class T>
class ClassInfo : public ClassInfoBase {
public:
    explicit ClassInfo(std::string name) { name_ = std::move(name); }

    template <class M>
    ClassInfo& field(const std::string& n, M T::*m) {
        fields_.push_back({n, [m](void* p, const Json& j, LoadContext& ctx, std::string& err) {
                               return readValue(detail::memberRef<T, M>(p, m), j, ctx, err);
                           },
                           [m](const void* p, Digest& d) { digestValue(d, static_cast<const T*>(p)->*m); }});
        return *this;
    }

    // A number, or each component of a vector, limited to [lo, hi]: values no
    // level can mean (a mass of 3.4e38, a centre 1e38 m away) are loading errors.
    template <class M>
    ClassInfo& field(const std::string& n, M T::*m, double lo, double hi) {
        fields_.push_back({n, [m, lo, hi](void* p, const Json& j, LoadContext& ctx, std::string& err) {
                               M v{};
                               if (!readValue(v, j, ctx, err)) return false;
                               if (!withinLimits(v, lo, hi)) return err = limitError(lo, hi, j), false;
                               detail::memberRef<T, M>(p, m) = v;
                               return true;
                           },
                           [m](const void* p, Digest& d) { digestValue(d, static_cast<const T*>(p)->*m); }});
        return *this;
    }

    // A field with a custom reader (for values that need work on load). Its
    // value reaches state digests only through `digest` (e.g. from a getter).
    ClassInfo& field(const std::string& n, std::function<bool(T&, const Json&, LoadContext&, std::string&)> reader,
                     std::function<void(const T&, Digest&)> digest = {}) {
        FieldDigester dg;
        if (digest) dg = [digest](const void* p, Digest& d) { digest(*static_cast<const T*>(p), d); };
        fields_.push_back({n,
                           [reader](void* p, const Json& j, LoadContext& ctx, std::string& err) {
                               return reader(*static_cast<T*>(p), j, ctx, err);
                           },
                           std::move(dg)});
        return *this;
    }

    template <class C, class R>
    ClassInfo& operation(const std::string& n, R (C::*fn)()) {
        operations_.push_back({n, [fn](void* p, const Arg&) { (static_cast<T*>(p)->*fn)(); }});
        return *this;
    }

    template <class C, class R, class A>
    ClassInfo& operation(const std::string& n, R (C::*fn)(A)) {
        std::string cls = name_;
        operations_.push_back({n, [fn, cls, n](void* p, const Arg& a) {
                                   std::decay_t<A> v{};
                                   if (std::holds_alternative<std::monostate>(a) || detail::argAs(a, v))
                                       (static_cast<T*>(p)->*fn)(v);
                                   else
                                       detail::reportArgMismatch(cls, n);
                               }});
        return *this;
    }

    template <class C>
    ClassInfo& routine(const std::string& n, Routine (C::*fn)()) {
        routines_.push_back({n, [fn](void* p, const Arg&) { return (static_cast<T*>(p)->*fn)(); }});
        return *this;
    }

    template <class C, class A>
    ClassInfo& routine(const std::string& n, Routine (C::*fn)(A)) {
        // The routine outlives the call that starts it, and the argument it
        // gets is a copy that lives only for that call.
        static_assert(!std::is_reference_v<A>,
                      "a routine started by name must take its argument by value, not by reference");
        routines_.push_back({n, [fn](void* p, const Arg& a) {
                                 std::decay_t<A> v{};
                                 detail::argAs(a, v);
                                 return (static_cast<T*>(p)->*fn)(v);
                             }});
        return *this;
    }

    // Takes over the fields, operations and routines of a registered base class.
    template <class B>
    ClassInfo& inherit() {
        static_assert(std::is_base_of_v<B, T>);
        ClassInfo<B> base("");
        B::describe(base);
        auto up = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        for (auto& f : base.fields_) {
            ClassInfoBase::FieldDigester dg;
            if (f.digest)
                dg = [g = f.digest, up](const void* p, Digest& d) { g(up(const_cast<void*>(p)), d); };
            fields_.push_back({f.name,
                               [r = f.read, up](void* p, const Json& j, LoadContext& c, std::string& e) {
                                   return r(up(p), j, c, e);
                               },
                               std::move(dg)});
        }
        for (auto& o : base.operations_)
            operations_.push_back({o.name, [call = o.call, up](void* p, const Arg& a) { call(up(p), a); }});
        for (auto& r : base.routines_)
            routines_.push_back({r.name, [s = r.start, up](void* p, const Arg& a) { return s(up(p), a); }});
        return *this;
    }

    Component* create() const override;
    void* fromComponent(Component* c) const override;

    static ClassInfo<T>* registerSelf(const std::string& name, bool component);
};

template <class T>
bool readRecord(T& o, const Json& j, LoadContext& ctx, std::string& err) {
    if (!j.is_object()) return err = std::string("expected an object, got ") + jsonTypeName(j), false;
    static const ClassInfo<T>* info = [] {
        auto* c = new ClassInfo<T>("record");
        T::describe(*c);
        return c;
    }();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto* f = info->findField(it.key());
        if (!f) return err = "unknown field \"" + it.key() + "\"", false;
        if (!f->read(&o, it.value(), ctx, err)) return err = it.key() + ": " + err, false;
    }
    return true;
}

// Reads a record from a JSON object outside any scene (settings records and similar).
bool readRecordFields(const ClassInfoBase& info, void* obj, const Json& j, std::string& err);

} // namespace eng
