/*
 * Reads calls described in data and later makes them by name. FieldCodec::read() checks the JSON
 * and fills a UiBinding, leaving object references to callbacks that the load context runs once it
 * can resolve them. invokeBindings() then goes through the bindings in order and routes each to a
 * component's operation, to the object's active flag or to the object's components. A bad binding
 * fails the load with a message, while a call that fails at run time is logged and the rest still
 * run.
 */
#include "engine/ui/ui_binding.h"

#include "engine/core/log.h"

namespace eng {

namespace {
// Integers are tested before numbers because is_number() is true for both: 3 is stored as an int
// and 3.5 as a float. Arrays and objects are refused.
bool readArg(Arg& out, const Json& j, std::string& err) {
    if (j.is_null()) out = std::monostate{};
    else if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer()) out = j.get<int>();
    else if (j.is_number()) out = j.get<float>();
    else if (j.is_string()) out = j.get<std::string>();
    else return err = std::string("argument: expected a flag, number or text, got ") + jsonTypeName(j), false;
    return true;
}
}  // namespace

bool FieldCodec<UiBinding>::read(UiBinding& o, const Json& j, LoadContext& ctx, std::string& err) {
    if (!j.is_object()) return err = std::string("expected a binding object, got ") + jsonTypeName(j), false;
    // Starts from defaults so that no field of an earlier value survives.
    o = UiBinding{};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "target") {
            if (!v.is_string()) return err = "target: expected a reference", false;
            std::string path, cls;
            if (!splitComponentRef(v.get<std::string>(), path, cls))
                return err = "target: bad reference \"" + v.get<std::string>() + "\"", false;
            o.className = cls;
            UiBinding* slot = &o;
            // The callback writes through the address of o, so the binding must not move or be
            // destroyed until the deferred references are resolved.
            ctx.deferObject(path, [slot](SceneObject* obj) { slot->target = obj; });
        } else if (key == "operation") {
            if (!v.is_string() || v.get<std::string>().empty()) return err = "operation: expected a name", false;
            o.operation = v.get<std::string>();
        } else if (key == "argument") {
            if (!readArg(o.argument, v, err)) return false;
        } else if (key == "argumentObject") {
            if (!v.is_string()) return err = "argumentObject: expected a reference", false;
            std::string path, cls;
            if (!splitComponentRef(v.get<std::string>(), path, cls))
                return err = "argumentObject: bad reference \"" + v.get<std::string>() + "\"", false;
            UiBinding* slot = &o;
            // cls is captured by copy because the local is gone when the callback runs. Without a
            // class the argument is the object itself, otherwise its component of that class.
            ctx.deferObject(path, [slot, cls](SceneObject* obj) {
                if (cls.empty()) slot->argument = obj;
                else slot->argument = obj->getComponent(cls);
            });
        } else if (key == "dynamic") {
            if (!v.is_boolean()) return err = "dynamic: expected a flag", false;
            o.dynamic = v.get<bool>();
        } else {
            // Unknown keys fail, so a misspelt field is reported rather than ignored.
            return err = "unknown binding field \"" + key + "\"", false;
        }
    }
    if (o.operation.empty()) return err = "a binding needs an \"operation\"", false;
    // The JSON is checked rather than o.target, which the deferred callback may not have filled
    // yet.
    if (!j.contains("target")) return err = "a binding needs a \"target\"", false;
    return true;
}

void invokeBindings(const std::vector<UiBinding>& bindings, const Component& owner, const Arg& eventValue) {
    for (size_t i = 0; i < bindings.size(); ++i) {
        const UiBinding& b = bindings[i];
        // A lambda, so the message text is built only when something fails.
        auto where = [&] {
            return owner.classInfo().name() + " on \"" + (owner.gameObject() ? owner.gameObject()->path() : "?") +
                   "\": \"" + b.operation + "\"";
        };
        SceneObject* t = b.target.get();
        if (!t) {
            Log::error(where() + ": its target is gone");
            continue;
        }
        // A dynamic binding ignores its stored argument; if the event has no value, the call
        // receives an empty one.
        const Arg& arg = b.dynamic ? eventValue : b.argument;
        if (!b.className.empty()) {
            Component* c = t->getComponent(b.className);
            if (!c) Log::error(where() + ": \"" + t->path() + "\" has no " + b.className);
            else if (!c->call(b.operation, arg)) Log::error(where() + ": " + b.className + " has no such operation");
        } else if (b.operation == "SetActive") {
            // Nothing is converted: the argument must hold a bool, so the number 1 is reported as
            // an error.
            if (auto* on = std::get_if<bool>(&arg)) t->setActive(*on);
            else Log::error(where() + ": SetActive needs a flag");
        } else if (t->sendMessage(b.operation, arg) == 0) {
            Log::error(where() + ": no active component of \"" + t->path() + "\" has such an operation");
        }
    }
}

}  // namespace eng
