/*
 * Turns a runtime's state into one 64-bit number. stateDigest feeds a single Digest with the
 * paths, flags, positions and components of live objects, and the class tables add their fields to
 * the same Digest through hooks. The typed adders all end in bytes(), whose running hash depends
 * on order, so changing the walk, the field order or the rounding changes the result.
 */
#include "engine/core/field_digest.h"

#include <cmath>
#include <cstring>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

namespace eng {

void Digest::bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

void Digest::u64(uint64_t v) {
    // Split by shifting, lowest byte first, so the host's byte order has no effect: 0x0102 goes in
    // as 02, 01 and six zeros.
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    bytes(b, sizeof b);
}

void Digest::real(double v) {
    // Tags keep the special values apart from any rounded number and from each other.
    if (std::isnan(v)) return u64(0x7ff8000000000001ull);
    if (std::isinf(v)) return u64(v > 0 ? 0x7ff0000000000001ull : 0xfff0000000000001ull);
    double r = std::round(v * 1e4);
    // The bound stays below the int64_t maximum of about 9.22e18, so the cast is defined. 1.23456
    // scales to 12345.6 and is hashed as the integer 12346.
    if (std::fabs(r) < 9e18) return i64(static_cast<int64_t>(r));  // -0 rounds to 0
    // Too large to round into an integer: hash the value itself.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
}

void Digest::text(std::string_view s) {
    // The length goes first so that "ab" then "c" differs from "a" then "bc".
    u64(s.size());
    bytes(s.data(), s.size());
}

void digestObject(Digest& d, const SceneObject* o) { d.text(o ? o->path() : std::string()); }

void digestComponent(Digest& d, const Component* c) {
    if (!c || !c->gameObject()) return d.text("");
    d.text(c->gameObject()->path() + ":" + c->classInfo().name());
}

void ClassInfoBase::digestFields(const void* obj, Digest& d) const {
    for (const auto& f : fields_) {
        d.text(f.name);
        if (f.digest) f.digest(obj, d);
    }
}

uint64_t stateDigest(Runtime& rt) {
    Digest d;
    uint64_t objects = 0;
    // Depth first, children in order, without recursion: nesting has no depth limit here.
    std::vector<SceneObject*> stack(rt.roots().rbegin(), rt.roots().rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Children are pushed only at the end of the loop body, so a destroyed object leaves out
        // its whole subtree.
        if (o->isDestroyed()) continue;
        ++objects;
        d.text(o->path());
        d.flag(o->activeSelf());
        digestValue(d, o->transform().position());
        for (const auto& c : o->components()) {
            if (c->isDestroyed()) continue;
            const ClassInfoBase& info = c->classInfo();
            d.text(info.name());
            d.flag(c->enabled());
            info.digestFields(info.fromComponent(c.get()), d);
        }
        const auto& kids = o->transform().children();
        // Pushed last to first, so that the first child is on top and is popped next.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    d.u64(objects);
    return d.value();
}

}  // namespace eng
