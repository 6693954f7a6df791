#pragma once
// Calls made by name when a button is clicked or a slider moves, set in data
// and dispatched through the class tables:
//
//   "onClick": [
//     {"target": "@/UI:UIManager", "operation": "ShowMenu2", "argument": "Pause"},
//     {"target": "@/UI:UIManager", "operation": "Privatcy"},
//     {"target": "@/UI/Help", "operation": "SetActive", "argument": false},
//     {"target": "@/UI/Bar:Slider", "operation": "SetValue", "dynamic": true}
//   ]
//
// A target with a class calls that component's operation; a plain object
// target sends the operation to every component of the object that has it
// ("SetActive" switches the object itself). "argument" is a flag, number or
// text; "argumentObject" a reference ("@/Path" or "@/Path:Class");
// "dynamic" passes the event's own value (a slider's new value) instead.
#include <string>
#include <vector>

#include "engine/core/arg.h"
#include "engine/core/scene_object.h"

namespace eng {

struct UiBinding {
    Ref<SceneObject> target;
    std::string className;
    std::string operation;
    Arg argument;
    bool dynamic = false;
};

// Runs the bindings in order; `owner` names the sender in error lines.
void invokeBindings(const std::vector<UiBinding>& bindings, const Component& owner, const Arg& eventValue = {});

template <>
struct FieldCodec<UiBinding> {
    static bool read(UiBinding& o, const Json& j, LoadContext& ctx, std::string& err);
};
template <>
struct FieldDigest<UiBinding> {
    static void add(Digest& d, const UiBinding& b) {
        digestValue(d, b.target), d.text(b.className), d.text(b.operation), digestValue(d, b.argument);
        d.flag(b.dynamic);
    }
};

}  // namespace eng
