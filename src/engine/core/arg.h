#pragma once
// The single argument that named operations (messages, delayed calls,
// animation events, button bindings) may carry.
#include <string>
#include <variant>

namespace eng {

class SceneObject;
class Component;

using Arg = std::variant<std::monostate, bool, int, float, std::string, SceneObject*, Component*>;

} // namespace eng
