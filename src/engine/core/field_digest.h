#pragma once
// Digests of state: one 64-bit hash over values, so two runs are compared by
// one number. Every field registered in a class table carries a digest hook
// (set by ClassInfo<T>::field from FieldDigest<M> below), and stateDigest
// walks every live object of a runtime through those hooks.
//
// What goes in, so that the same run gives the same digest in any process:
// numbers rounded to 1e-4 (NaN and the infinities as values of their own),
// texts with their length, containers with their size, and references by
// what they name (an object's path, a component's path and class, a
// resource's name), never by their address.
//
// A field type needs a FieldDigest specialisation, like it needs a
// FieldCodec; a type without one fails to compile where it is registered.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class SceneObject;
class Component;
class Runtime;
template <class T>
class Ref;
template <class T>
class ClassInfo;

// FNV-1a over a canonical byte form of the values added.
class Digest {
public:
    void bytes(const void* data, size_t n);
    void u64(uint64_t v);
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    void flag(bool b) { u64(b ? 1 : 0); }
    // Rounded to 1e-4; -0 and 0 are one value.
    void real(double v);
    void text(std::string_view s);
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// The hash of the runtime's state: every live object, depth first from the
// roots in scene order: its path, active flag, position (rounded to 1e-4) and,
// per component, its class, enabled flag and registered fields.
uint64_t stateDigest(Runtime& rt);

// What references hash as (empty text for none).
void digestObject(Digest& d, const SceneObject* o);
void digestComponent(Digest& d, const Component* c);

template <class T, class = void>
struct FieldDigest;  // specialise for every field type

template <class T>
void digestValue(Digest& d, const T& v) {
    FieldDigest<T>::add(d, v);
}

// Records with a class table of their own hash their fields through it.
template <class T>
concept DigestRecord = requires(ClassInfo<T>& c) {
    T::describe(c);
};

template <class T>
void digestRecord(Digest& d, const T& o) {
    static const ClassInfo<T>* info = [] {
        auto* c = new ClassInfo<T>("record");
        T::describe(*c);
        return c;
    }();
    info->digestFields(&o, d);
}

template <>
struct FieldDigest<bool> {
    static void add(Digest& d, bool v) { d.flag(v); }
};

template <class T>
struct FieldDigest<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void add(Digest& d, T v) {
        if constexpr (std::is_signed_v<T>)
            d.i64(static_cast<int64_t>(v));
        else
            d.u64(static_cast<uint64_t>(v));
    }
};

template <class T>
struct FieldDigest<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void add(Digest& d, T v) { d.real(static_cast<double>(v)); }
};

template <class E>
struct FieldDigest<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void add(Digest& d, E v) { d.i64(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(v))); }
};

template <>
struct FieldDigest<std::string> {
    static void add(Digest& d, const std::string& v) { d.text(v); }
};

template <>
struct FieldDigest<Vec2> {
    static void add(Digest& d, const Vec2& v) { d.real(v.x), d.real(v.y); }
};
template <>
struct FieldDigest<Vec3> {
    static void add(Digest& d, const Vec3& v) { d.real(v.x), d.real(v.y), d.real(v.z); }
};
template <>
struct FieldDigest<Vec4> {
    static void add(Digest& d, const Vec4& v) { d.real(v.x), d.real(v.y), d.real(v.z), d.real(v.w); }
};
template <>
struct FieldDigest<Quat> {
    static void add(Digest& d, const Quat& q) { d.real(q.x), d.real(q.y), d.real(q.z), d.real(q.w); }
};
template <>
struct FieldDigest<Color> {
    static void add(Digest& d, const Color& c) { d.real(c.r), d.real(c.g), d.real(c.b), d.real(c.a); }
};

template <class T>
struct FieldDigest<std::vector<T>> {
    static void add(Digest& d, const std::vector<T>& v) {
        d.u64(v.size());
        for (const auto& e : v) digestValue(d, static_cast<const T&>(e));
    }
};

template <class T, size_t N>
struct FieldDigest<std::array<T, N>> {
    static void add(Digest& d, const std::array<T, N>& v) {
        for (const auto& e : v) digestValue(d, e);
    }
};

template <class T>
struct FieldDigest<std::map<std::string, T>> {
    static void add(Digest& d, const std::map<std::string, T>& m) {
        d.u64(m.size());
        for (const auto& [k, v] : m) d.text(k), digestValue(d, v);
    }
};

template <class... Ts>
struct FieldDigest<std::variant<Ts...>> {
    static void add(Digest& d, const std::variant<Ts...>& v) {
        d.u64(v.index());
        std::visit(
            [&d](const auto& x) {
                using X = std::decay_t<decltype(x)>;
                if constexpr (!std::is_same_v<X, std::monostate>) digestValue(d, x);
            },
            v);
    }
};

template <class T>
struct FieldDigest<T, std::enable_if_t<DigestRecord<T> && !std::is_base_of_v<Component, T>>> {
    static void add(Digest& d, const T& v) { digestRecord(d, v); }
};

// Stored resources hash by their name; records held by pointer by their fields.
template <class T>
struct FieldDigest<std::shared_ptr<T>> {
    static void add(Digest& d, const std::shared_ptr<T>& p) {
        d.flag(p != nullptr);
        if (!p) return;
        if constexpr (requires {
                          { p->name() } -> std::convertible_to<std::string_view>;
                      })
            d.text(p->name());
        else if constexpr (requires {
                               { p->name } -> std::convertible_to<std::string_view>;
                           })
            d.text(p->name);
        else if constexpr (DigestRecord<T>)
            digestRecord(d, *p);
        else
            static_assert(DigestRecord<T>, "a shared field type needs a name or a class table to be digested");
    }
};

template <>
struct FieldDigest<SceneObject*> {
    static void add(Digest& d, const SceneObject* o) { digestObject(d, o); }
};

template <class T>
struct FieldDigest<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void add(Digest& d, const T* c) { digestComponent(d, c); }
};

template <class T>
struct FieldDigest<Ref<T>> {
    static void add(Digest& d, const Ref<T>& r) {
        if constexpr (std::is_same_v<T, SceneObject>)
            digestObject(d, r.get());
        else
            digestComponent(d, r.get());
    }
};

}  // namespace eng
