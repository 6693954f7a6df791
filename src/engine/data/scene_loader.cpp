/*
 * Turns JSON scene documents into trees of staged objects. A Builder walks an entry depth first,
 * making the object, its components and then its children, while fields that point at other
 * objects are queued through LoadContext and applied by resolve once the tree stands. A template
 * entry runs a second Builder with its own queue, resolved before the entry's overrides are read.
 * The first error stops the walk, and the half-built tree is handed back so that buildScene or
 * buildObject can discard it.
 */
#include "engine/data/scene_loader.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "engine/core/assets.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/resources.h"

namespace eng {
namespace {

// Counts templates inside templates. A scene entry starts at depth 0 and a template is refused
// from depth 16 on, so one that contains itself ends in an error after 16 rounds instead of
// recursing without end.
constexpr int MaxTemplateDepth = 16;
// Far deeper than any rig or layout, far shallower than the stack allows.
constexpr int MaxNesting = 128;

// One reference waiting for its target. `where` is a finished text, because the strings it is made
// from are gone by the time resolve reports a dangling path.
struct Deferred {
    std::string path;
    std::function<void(SceneObject*)> apply;
    std::string where;   // file: object path: Class.field, for errors
    SceneObject* scopeRoot;  // null: scene scope
};

// Collects deferred references while a tree is built and resolves them once
// every object exists.
class Builder : public LoadContext {
public:
    Builder(Runtime& rt, std::string file) : rt_(rt), file_(std::move(file)) {}

    // Field readers call this from inside applyFields, while where_ still points at the field
    // being read. An entry queued with a null scope can get its scopeRoot later, from build for a
    // template or from buildObject for a lone tree.
    void deferObject(const std::string& path, std::function<void(SceneObject*)> apply) override {
        deferred_.push_back({path, std::move(apply), where(), scope_});
    }
    // The owner of the component whose fields are being read; build sets it just before each
    // applyFields call.
    SceneObject* currentObject() const override { return current_; }

    // With file_ "scenes/a.json" and path "/Hero" the text is "scenes/a.json: /Hero: what"; an
    // empty path, as at the top level, is shown as "/".
    std::string fail(const std::string& objPath, const std::string& what) const {
        return file_ + ": " + (objPath.empty() ? "/" : objPath) + ": " + what;
    }

    // `nesting` counts object levels (templates included), `depth` templates only.
    SceneObject* build(const Json& j, SceneObject* parent, const std::string& parentPath, int depth, int nesting,
                       std::string& err);
    // Refuses keys an object entry does not know (typos would pass silently),
    // then reads the placement, tag, layer and active flag.
    bool checkKeysAndPlace(SceneObject* o, const Json& j, std::initializer_list<const char*> extra,
                           const std::string& objPath, std::string& err) const;
    // `skipType` is true for component entries, which hold "type" beside their fields. In
    // overrides the class comes from the key, so there "type" is looked up like any other field.
    bool applyFields(Component* c, const Json& fields, const std::string& objPath, std::string& err, bool skipType);
    // `stagedRoots` is searched for "/" paths of references that have no scope root.
    bool resolve(const std::vector<SceneObject*>& stagedRoots, std::string& err);

    Runtime& rt_;
    std::string file_;
    std::vector<Deferred> deferred_;
    // The field being read, for messages; the text is made only when one is
    // needed (an error, a deferred reference), not for every field read.
    struct Where {
        const std::string* objPath = nullptr;
        const std::string* className = nullptr;
        const std::string* key = nullptr;
    } where_;
    // The three pointers are set together, so testing objPath is enough. With no field being read,
    // the file name alone is the place.
    std::string where() const {
        if (!where_.objPath) return file_;
        return fail(*where_.objPath, *where_.className + "." + *where_.key);
    }
    SceneObject* scope_ = nullptr;
    SceneObject* current_ = nullptr;
};

// The member `key` of an object entry, or null: one look-up where
// contains() and operator[] would make two.
const Json* member(const Json& j, const char* key) {
    // The result points into `j`, so it may be used only while that JSON lives and is not changed.
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// Applies only the members that are present, so a template instance keeps the template's values
// for the rest. `key` is set before each read and tells the caller which member failed. Members
// read before a failure stay applied.
bool readPlacement(SceneObject* o, const Json& j, std::string& key, std::string& err) {
    // Placement values hold no object references, so this context has nothing to queue and no
    // current object to offer.
    struct NoRefs : LoadContext {
        void deferObject(const std::string&, std::function<void(SceneObject*)>) override {}
        SceneObject* currentObject() const override { return nullptr; }
    } ctx;
    if (const Json* v = member(j, "position")) {
        Vec3 p;
        key = "position";
        if (!readValue(p, *v, ctx, err)) return false;
        o->transform().setLocalPosition(p);
    }
    if (const Json* v = member(j, "rotation")) {
        Quat q;
        key = "rotation";
        if (!readValue(q, *v, ctx, err)) return false;
        o->transform().setLocalRotation(q);
    }
    if (const Json* v = member(j, "scale")) {
        key = "scale";
        const Json& s = *v;
        // A single number scales all axes alike: 2 is applied as Vec3(2). Other JSON goes through
        // the Vec3 reader, which reports what it cannot take.
        if (s.is_number()) {
            float f = 1;
            if (!readValue(f, s, ctx, err)) return false;
            o->transform().setLocalScale(Vec3(f));
        } else {
            Vec3 sv;
            if (!readValue(sv, s, ctx, err)) return false;
            o->transform().setLocalScale(sv);
        }
    }
    if (const Json* v = member(j, "tag")) {
        key = "tag";
        // The comma expression stores the message first and then yields false as the result; the
        // same form is used for the errors below.
        if (!v->is_string()) return err = std::string("expected a text, got ") + jsonTypeName(*v), false;
        o->setTag(v->get<std::string>());
    }
    if (const Json* v = member(j, "layer")) {
        key = "layer";
        const Json& l = *v;
        if (l.is_string()) {
            // A negative result means that no layer has this name.
            int layer = Layers::nameToLayer(l.get<std::string>());
            if (layer < 0) return err = "unknown layer \"" + l.get<std::string>() + "\"", false;
            o->setLayer(layer);
        } else if (int layer = -1; l.is_number() && readValue(layer, l, ctx, err)) {
            // A layer given as a number must be a valid index, from 0 to Layers::Count - 1.
            if (layer < 0 || layer >= Layers::Count)
                return err = "layer " + std::to_string(layer) + " is not from 0 to " + std::to_string(Layers::Count - 1),
                       false;
            o->setLayer(layer);
        } else {
            // Reached for a number that readValue refused, where err already holds the reason, and
            // for other JSON types, where err is still empty and the type name is used. This needs
            // err to be empty on entry, which checkKeysAndPlace sees to with a fresh string.
            return err = "expected a layer name, got " + (err.empty() ? std::string(jsonTypeName(l)) : err), false;
        }
    }
    if (const Json* v = member(j, "active")) {
        key = "active";
        if (!v->is_boolean()) return err = std::string("expected a flag, got ") + jsonTypeName(*v), false;
        o->setActive(v->get<bool>());
    }
    return true;
}

// All keys are checked before anything is applied. `extra` depends on the kind of entry:
// "template" and "overrides" for an instance, "components" for a plain object, so "components"
// beside "template" is refused as unknown.
bool Builder::checkKeysAndPlace(SceneObject* o, const Json& j, std::initializer_list<const char*> extra,
                                const std::string& objPath, std::string& err) const {
    static constexpr std::string_view common[] = {"name", "position", "rotation", "scale",
                                                  "tag",  "layer",    "active",   "children"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string_view k = it.key();
        bool ok = std::find(std::begin(common), std::end(common), k) != std::end(common);
        for (auto* a : extra) ok = ok || k == a;
        if (!ok) {
            err = fail(objPath, "unknown key \"" + it.key() + "\"");
            return false;
        }
    }
    // `key` comes back as the failing member, which gives messages such as "/Hero: position: ..."
    // after the file name.
    std::string key, why;
    if (!readPlacement(o, j, key, why)) {
        err = fail(objPath, key + ": " + why);
        return false;
    }
    return true;
}

// Writes each JSON member into the component through its class table and stops at the first error.
// Fields written before the error stay written, so a component that failed here is fit only to be
// discarded with its tree.
bool Builder::applyFields(Component* c, const Json& fields, const std::string& objPath, std::string& err,
                          bool skipType) {
    const auto& info = c->classInfo();
    // The field readers write through this untyped address, which the class info derives from the
    // component pointer.
    void* target = info.fromComponent(c);
    // where_ points into this call's arguments: it is put back on the way out.
    struct Restore {
        Where& w;
        Where saved;
        // Runs after the return expression has been evaluated, so where() still names the failing
        // field in the messages below.
        ~Restore() { w = saved; }
    } restore{where_, where_};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        if (skipType && key == "type") continue;
        where_ = {&objPath, &info.name(), &key};
        // Goes through setEnabled instead of the field table, and so takes precedence over a
        // described field of the same name.
        if (key == "enabled") {
            if (!it.value().is_boolean()) return err = where() + ": expected a flag", false;
            c->setEnabled(it.value().get<bool>());
            continue;
        }
        const auto* f = info.findField(key);
        if (!f) return err = fail(objPath, info.name() + ": unknown field \"" + key + "\""), false;
        std::string why;
        // The Builder itself is the LoadContext here: a field that refers to an object calls
        // deferObject during this read, which is why where_ has to be set first.
        if (!f->read(target, it.value(), *this, why)) return err = where() + ": " + why, false;
    }
    return true;
}

// Callers must look at both results. Null comes with err set and means no object was made. An
// object with err set is a partly built tree that still has to be discarded. Only an object with
// an empty err is complete.
SceneObject* Builder::build(const Json& j, SceneObject* parent, const std::string& parentPath, int depth,
                            int nesting, std::string& err) {
    // Top-level entries have nesting 0, so an entry at 128 is still built and its child at 129 is
    // refused. The check comes before anything is created.
    if (nesting > MaxNesting) {
        err = fail(parentPath, "objects nest deeper than " + std::to_string(MaxNesting) + " levels");
        return nullptr;
    }
    if (!j.is_object()) {
        err = fail(parentPath, "an object entry must be a JSON object");
        return nullptr;
    }
    // The default serves plain objects only. A template instance without its own "name" keeps the
    // name of the template's root.
    std::string name = "Object";
    const Json* nameField = member(j, "name");
    if (nameField) {
        if (!nameField->is_string()) {
            err = fail(parentPath, "name: expected a text");
            return nullptr;
        }
        name = nameField->get<std::string>();
    }

    SceneObject* o = nullptr;
    std::string objPath;
    if (const Json* templateField = member(j, "template")) {
        if (!templateField->is_string()) {
            err = fail(parentPath + "/" + name, "template: expected a template name");
            return nullptr;
        }
        std::string tname = templateField->get<std::string>();
        // Both "@template:Crate" and "Crate" name the same template; the prefix is 10 characters
        // long.
        if (tname.rfind("@template:", 0) == 0) tname = tname.substr(10);
        if (depth >= MaxTemplateDepth) {
            err = fail(parentPath + "/" + name, "templates nest too deep (a template that contains itself?)");
            return nullptr;
        }
        std::string why;
        auto tpl = Resources::loadTemplate(tname, why);
        if (!tpl) {
            err = fail(parentPath + "/" + name, "template \"" + tname + "\": " + why);
            return nullptr;
        }
        // The template's own references resolve inside the instance.
        Builder inner(rt_, "resources/" + tname + ".json");
        // The empty parent path makes messages from inside count from the template's root, under
        // the template's own file name. `nesting` is passed on unchanged because the instance
        // takes the place of this entry and adds no level. The parent is given at once, so a
        // partly built instance hangs in the tree its caller discards.
        o = inner.build(tpl->json(), parent, "", depth + 1, nesting, err);
        if (!o || !err.empty()) return o;
        // Resolved now, before the overrides below: an override may replace the
        // record or grow the array a queued reference points into.
        for (auto& d : inner.deferred_)
            if (!d.scopeRoot) d.scopeRoot = o;
        // No staged roots are passed because each queued entry now has a scope root. A path not
        // found inside the instance can then be met only by the runtime's own look-up.
        if (!inner.resolve({}, err)) return o;
        // Renamed after the template's references are resolved and before objPath is made, so
        // later messages use the instance's name.
        if (nameField) o->setName(name);
        objPath = parentPath + "/" + o->name();
        // The entry's own placement is applied over what the template set.
        if (!checkKeysAndPlace(o, j, {"template", "overrides"}, objPath, err)) return o;
        if (const Json* overrides = member(j, "overrides")) {
            const Json& ov = *overrides;
            if (!ov.is_object()) {
                err = fail(objPath, "overrides: expected an object");
                return o;
            }
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                std::string target = it.key();
                // The last colon splits the key: "Arm/Hand:Sprite" gives the child path "Arm/Hand"
                // and the class "Sprite", while ":Sprite" means the instance root itself.
                auto colon = target.rfind(':');
                if (colon == std::string::npos) {
                    err = fail(objPath, "overrides: key \"" + target + "\" must be \"path:Class\"");
                    return o;
                }
                std::string sub = target.substr(0, colon), cls = target.substr(colon + 1);
                SceneObject* so = sub.empty() ? o : o->findChild(sub);
                if (!so) {
                    err = fail(objPath, "overrides: no child \"" + sub + "\"");
                    return o;
                }
                Component* c = so->getComponent(cls);
                if (!c) {
                    err = fail(objPath, "overrides: \"" + sub + "\" has no " + cls);
                    return o;
                }
                if (!it.value().is_object()) {
                    err = fail(objPath, "overrides: \"" + target + "\": expected an object");
                    return o;
                }
                current_ = so;
                // References read here go into this Builder's queue, not the template's, so they
                // resolve in the scope of the file that holds the override.
                if (!applyFields(c, it.value(), objPath + (sub.empty() ? "" : "/" + sub), err, false)) return o;
            }
        }
    } else {
        o = rt_.createStaged(name, nullptr);
        // Attached before the entry is checked, so that an error further down leaves no object
        // outside the tree that gets discarded.
        if (parent) o->transform().setParent(&parent->transform(), false);
        objPath = parentPath + "/" + name;
        if (!checkKeysAndPlace(o, j, {"components"}, objPath, err)) return o;
        if (const Json* components = member(j, "components")) {
            const Json& comps = *components;
            if (!comps.is_array()) {
                err = fail(objPath, "components: expected an array");
                return o;
            }
            for (const Json& cj : comps) {
                // The order matters: the const operator[] of the JSON library must not be used
                // with a key that is absent, so contains() goes first.
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    err = fail(objPath, "components: each entry needs a \"type\"");
                    return o;
                }
                std::string type = cj["type"].get<std::string>();
                const ClassInfoBase* info = ClassInfoBase::find(type);
                // The name may belong to a described class that is not a component, so finding it
                // is not enough.
                if (!info || !info->isComponent()) {
                    err = fail(objPath, "unknown component type \"" + type + "\"");
                    return o;
                }
                Component* c = o->addComponent(*info);
                if (!c) {
                    err = fail(objPath, "component type \"" + type + "\" cannot be created");
                    return o;
                }
                current_ = o;
                // Fields are filled before the next component is added, so an error names the
                // first bad component in array order.
                if (!applyFields(c, cj, objPath, err, true)) return o;
            }
        }
    }
    if (parent && o->parent() != parent) o->transform().setParent(&parent->transform(), false);

    // Also runs for template instances, whose entry may add children to those the template made.
    // They belong to this file and queue their references here.
    if (const Json* children = member(j, "children")) {
        const Json& kids = *children;
        if (!kids.is_array()) {
            err = fail(objPath, "children: expected an array");
            return o;
        }
        for (const Json& k : kids) {
            // `depth` stays the same since a child is not a template level; only `nesting` grows.
            SceneObject* child = build(k, o, objPath, depth, nesting + 1, err);
            if (!err.empty() || !child) return o;
        }
    }
    return o;
}

// Looks up "/Hero/Arm" by finding a root named "Hero" and then its child "Arm". Roots may share a
// name, so a root without the wanted child does not end the search. The path must not be empty.
SceneObject* findIn(const std::vector<SceneObject*>& roots, const std::string& path) {
    std::string rest = path[0] == '/' ? path.substr(1) : path;
    auto slash = rest.find('/');
    std::string first = rest.substr(0, slash);
    for (auto* r : roots) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        if (auto* c = r->findChild(rest.substr(slash + 1))) return c;
    }
    return nullptr;
}

// Looks first in the scope root or, for "/" paths without one, in the staged roots, and then asks
// the runtime. Staged objects come first so that a new scene refers to itself rather than to a
// like-named object in the live one. References before a dangling one are already applied, so the
// caller must discard the tree. The queue is not emptied: a second call would apply everything
// again.
bool Builder::resolve(const std::vector<SceneObject*>& stagedRoots, std::string& err) {
    for (auto& d : deferred_) {
        SceneObject* target = nullptr;
        if (d.scopeRoot) {
            // Inside a template: "/" is the instance root, "/A/B" a path below it.
            if (d.path == "/" || d.path.empty())
                target = d.scopeRoot;
            else
                target = d.scopeRoot->findChild(d.path[0] == '/' ? d.path.substr(1) : d.path);
        } else if (!d.path.empty() && d.path[0] == '/') {
            target = findIn(stagedRoots, d.path);
        }
        if (!target) target = rt_.find(d.path);  // the live scene
        if (!target) {
            err = d.where + ": dangling reference \"@" + d.path + "\"";
            return false;
        }
        d.apply(target);
    }
    return true;
}

// Maps a scene name to its file and builds from it; the runtime holds it once install has run.
class JsonSceneBuilder : public SceneBuilder {
public:
    bool build(Runtime& rt, const std::string& sceneName, std::vector<SceneObject*>& roots, std::string& err) override {
        // Only letters, digits, "_", "-" and space pass, so a name cannot hold "/" or "." and lead
        // out of the scenes folder.
        for (char ch : sceneName)
            if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == ' ')) {
                err = "bad scene name \"" + sceneName + "\"";
                return false;
            }
        // "Arena 1" becomes "scenes/Arena 1.json", which is also the file name shown in errors.
        std::string rel = "scenes/" + sceneName + ".json";
        Json doc;
        if (!Assets::readJson(rel, doc, err)) return false;
        return SceneLoader::buildScene(rt, doc, rel, roots, err);
    }
};

}  // namespace

namespace {
// Holds the first needed failure; empty means none. The inner static registers the reset hook
// once, on the first call, so the text does not outlive a runtime reset.
std::string& neededFailureText() {
    static std::string s;
    static const bool hooked = [] {
        Runtime::addResetHook([] { neededFailureText().clear(); });
        return true;
    }();
    (void)hooked;
    return s;
}
}  // namespace

void SceneLoader::reportNeededFailure(const std::string& what) {
    Log::error("the scene cannot be played: " + what);
    // The first failure is kept, since later ones often follow from it; all of them are logged.
    if (neededFailureText().empty()) neededFailureText() = what;
}

const std::string& SceneLoader::neededFailure() { return neededFailureText(); }

// Pass `roots` empty: on failure everything in it is discarded and the vector is cleared. The
// needed failure of the previous scene is forgotten even when this build fails.
bool SceneLoader::buildScene(Runtime& rt, const Json& doc, const std::string& file, std::vector<SceneObject*>& roots,
                             std::string& err) {
    err.clear();
    neededFailureText().clear();
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        err = file + ": a scene needs an \"objects\" array";
        return false;
    }
    Builder b(rt, file);
    for (const Json& oj : doc["objects"]) {
        SceneObject* o = b.build(oj, nullptr, "", 0, 0, err);
        // Stored before err is looked at, so a partly built tree is among the roots discarded
        // below.
        if (o) roots.push_back(o);
        if (!err.empty()) break;
    }
    // Runs after the last entry, so an object may refer to one that comes later in the file.
    if (err.empty()) b.resolve(roots, err);
    if (!err.empty()) {
        for (auto* r : roots) rt.discardStaged(r);
        roots.clear();
        return false;
    }
    return true;
}

// Builds without the parent and attaches the tree only when it is complete, so a failure leaves
// the parent untouched. The parent therefore plays no part in resolving references.
SceneObject* SceneLoader::buildObject(Runtime& rt, const Json& obj, const std::string& file, SceneObject* parent,
                                      std::string& err) {
    err.clear();
    Builder b(rt, file);
    SceneObject* o = b.build(obj, nullptr, "", 0, 0, err);
    if (o && err.empty()) {
        // References inside a lone tree resolve from its root.
        for (auto& d : b.deferred_)
            if (!d.scopeRoot) d.scopeRoot = o;
        b.resolve({o}, err);
    }
    if (!err.empty()) {
        if (o) rt.discardStaged(o);
        return nullptr;
    }
    if (parent) o->transform().setParent(&parent->transform(), false);
    return o;
}

// Lends the runtime a builder that holds the parsed document, loads through the normal path and
// puts the old builder back. A parse error returns before the runtime is touched. `name` serves
// both as scene name and as file name in messages.
bool SceneLoader::loadSceneJson(Runtime& rt, const std::string& jsonText, const std::string& name, std::string& err) {
    Json doc;
    if (!parseJson(jsonText, name, doc, err)) return false;
    // Ignores the scene name it is given, as the document is already at hand.
    struct Inline : SceneBuilder {
        Json doc;
        std::string file;
        bool build(Runtime& r, const std::string&, std::vector<SceneObject*>& roots, std::string& e) override {
            return SceneLoader::buildScene(r, doc, file, roots, e);
        }
    };
    auto inl = std::make_unique<Inline>();
    inl->doc = std::move(doc);
    inl->file = name;
    auto previous = rt.swapSceneBuilder(std::move(inl));
    std::string e;
    bool ok = rt.loadSceneNow(name, &e);
    // Done whether or not the load worked; otherwise the next load by name would build this
    // document again.
    rt.swapSceneBuilder(std::move(previous));
    if (!ok) err = e;
    return ok;
}

void SceneLoader::install(Runtime& rt) { rt.setSceneBuilder(std::make_unique<JsonSceneBuilder>()); }

}  // namespace eng
