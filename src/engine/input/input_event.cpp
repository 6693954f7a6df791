/*
 * Converts input events to and from the JSON that recordings hold, and answers which checks an
 * event needs. Both directions share one table of type names, and the type decides which other
 * keys are written or required. Reading checks each number's range before narrowing it, and
 * reports the first problem through err. Axis events go through the Input class to swap ids for
 * names, so converting them needs a current runtime.
 */
#include "engine/input/input_event.h"

#include <cfloat>
#include <cmath>

#include "engine/input/input.h"

namespace eng {

namespace {

struct TypeName {
    InputEvent::Type type;
    const char* name;
};
// A new event type needs a row here: without one toJson writes no "t", and fromJson refuses the
// event.
constexpr TypeName TypeNames[] = {
    {InputEvent::Type::KeyDown, "KeyDown"},
    {InputEvent::Type::KeyUp, "KeyUp"},
    {InputEvent::Type::TouchBegin, "TouchBegin"},
    {InputEvent::Type::TouchMove, "TouchMove"},
    {InputEvent::Type::TouchEnd, "TouchEnd"},
    {InputEvent::Type::TouchCancel, "TouchCancel"},
    {InputEvent::Type::MouseMove, "MouseMove"},
    {InputEvent::Type::MouseScroll, "MouseScroll"},
    {InputEvent::Type::Axis, "Axis"},
    {InputEvent::Type::FocusLost, "FocusLost"},
    {InputEvent::Type::VirtualDown, "VirtualDown"},
    {InputEvent::Type::VirtualUp, "VirtualUp"},
};

// A whole number from min to max, written as an integer or as a float without a fraction.
bool wholeNumber(const Json& v, double min, double max, double& out) {
    if (!v.is_number()) return false;
    // Each integer kind is read through its own 64-bit type, so a large unsigned value does not
    // turn negative on the way. Then 7 and 7.0 both pass as 7, while 7.5 fails the floor test.
    double d = v.is_number_unsigned()  ? static_cast<double>(v.get<uint64_t>())
               : v.is_number_integer() ? static_cast<double>(v.get<int64_t>())
                                       : v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || d < min || d > max) return false;
    out = d;
    return true;
}

// A number that is finite as a float.
bool floatNumber(const Json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // The limit is tested while the value is still a double: 1e300 is finite there but does not
    // fit a float.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

bool InputEvent::isKey() const {
    return type == Type::KeyDown || type == Type::KeyUp || type == Type::VirtualDown || type == Type::VirtualUp;
}

// Scroll events count here because their delta is stored in position. A cancelled touch ends
// wherever it was last seen, so its position is not tested.
bool InputEvent::hasFinitePosition() const {
    switch (type) {
        case Type::TouchBegin:
        case Type::TouchMove:
        case Type::TouchEnd:
        case Type::MouseMove:
        case Type::MouseScroll:
            return std::isfinite(position.x) && std::isfinite(position.y);
        default:
            return true;
    }
}

Json InputEvent::toJson() const {
    Json j;
    // The name is looked up from the type, so reordering the enum does not change what recordings
    // contain.
    for (auto& tn : TypeNames)
        if (tn.type == type) j["t"] = tn.name;
    switch (type) {
        case Type::KeyDown:
        case Type::KeyUp:
            j["code"] = code;
            break;
        case Type::VirtualDown:
        case Type::VirtualUp:
            j["code"] = code;
            j["source"] = static_cast<uint64_t>(source);
            break;
        case Type::TouchBegin:
        case Type::TouchMove:
        case Type::TouchEnd:
        case Type::TouchCancel:
            j["finger"] = code;
            j["pos"] = {position.x, position.y};
            break;
        case Type::MouseMove:
        case Type::MouseScroll:
            j["pos"] = {position.x, position.y};
            break;
        case Type::Axis:
            // Axis ids are handed out in order of first use and may differ in another run, so the
            // name is stored rather than the number.
            j["axis"] = Input::axisName(code);
            j["value"] = value;
            break;
        case Type::FocusLost:
            break;
    }
    return j;
}

// Fills out as it goes: once the type is known out is reset, and a later failure leaves it partly
// filled. Callers must use it only when the result is true.
bool InputEvent::fromJson(const Json& j, InputEvent& out, std::string& err) {
    if (!j.is_object() || !j.contains("t") || !j["t"].is_string()) {
        err = "an input event needs a type \"t\"";
        return false;
    }
    std::string t = j["t"].get<std::string>();
    bool found = false;
    for (auto& tn : TypeNames)
        if (t == tn.name) {
            out = InputEvent{};
            out.type = tn.type;
            found = true;
        }
    if (!found) {
        err = "unknown input event type \"" + t + "\"";
        return false;
    }
    // Fetches a required whole number within a range, or sets err and returns false. Because the
    // range is tested here, the casts to int after it cannot overflow.
    auto whole = [&](const char* key, double min, double max, double& v) {
        if (!j.contains(key) || !wholeNumber(j[key], min, max, v)) {
            err = std::string("input event \"") + t + "\" needs a whole number \"" + key + "\" from " +
                  std::to_string(static_cast<long long>(min)) + " to " + std::to_string(static_cast<long long>(max));
            return false;
        }
        return true;
    };
    auto pos = [&]() {
        const Json* p = j.contains("pos") ? &j["pos"] : nullptr;
        if (!p || !p->is_array() || p->size() != 2 || !floatNumber((*p)[0], out.position.x) ||
            !floatNumber((*p)[1], out.position.y)) {
            err = "input event \"" + t + "\" needs \"pos\": [x, y], two finite numbers";
            return false;
        }
        return true;
    };
    constexpr double IntMax = 2147483647.0, IntMin = -2147483648.0;
    double v = 0;
    switch (out.type) {
        case Type::KeyDown:
        case Type::KeyUp:
        case Type::VirtualDown:
        case Type::VirtualUp:
            if (!whole("code", IntMin, IntMax, v)) return false;
            out.code = static_cast<int>(v);
            // Fitting an int is not enough: key codes index the per-key tables of InputSystem, so
            // only real keys get through.
            if (!isValidKeyCode(out.code)) {
                err = "key code " + std::to_string(out.code) + " is not a key";
                return false;
            }
            if (out.type == Type::VirtualDown || out.type == Type::VirtualUp) {
                // Any id a control may have, as long as a double holds it exactly.
                if (!whole("source", 0, 9007199254740992.0, v)) return false;
                out.source = static_cast<uintptr_t>(v);
            }
            return true;
        case Type::TouchBegin:
        case Type::TouchMove:
        case Type::TouchEnd:
        case Type::TouchCancel:
            if (!whole("finger", IntMin, IntMax, v)) return false;
            out.code = static_cast<int>(v);
            // A cancel may leave out its position, but one that is present must still be well
            // formed. The other touch events require it.
            return out.type == Type::TouchCancel ? (j.contains("pos") ? pos() : true) : pos();
        case Type::MouseMove:
        case Type::MouseScroll:
            return pos();
        case Type::Axis: {
            if (!j.contains("axis") || !j["axis"].is_string() || j["axis"].get<std::string>().empty()) {
                err = "input event \"Axis\" needs an axis name";
                return false;
            }
            std::string axis = j["axis"].get<std::string>();
            if (!j.contains("value") || !floatNumber(j["value"], out.value)) {
                err = "input event \"Axis\" of axis \"" + axis + "\" needs a finite number \"value\"";
                return false;
            }
            // Looks up this run's number for the name, registering the name if it is new. Without
            // a runtime the code is -1, which InputSystem::apply ignores.
            out.code = Input::axisId(axis);
            return true;
        }
        case Type::FocusLost:
            return true;
    }
    return true;
}

}  // namespace eng
