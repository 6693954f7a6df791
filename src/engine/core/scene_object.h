#pragma once
// An entity of the scene: name, tag, layer, active flag, transform,
// components and children.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace eng {

class Runtime;

class SceneObject {
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Creates an active object at the root of the scene (or under parent).
    static SceneObject* create(const std::string& name, SceneObject* parent = nullptr);
    // Marks for destruction at the end of the frame (after `delay` game seconds when given).
    static void destroy(SceneObject* obj, float delay = 0);
    static void destroy(Component* c);
    // Finds an active object by name, by "/A/B" path from the roots, or by tag.
    static SceneObject* find(const std::string& nameOrPath);
    static SceneObject* findWithTag(const std::string& tag);
    static std::vector<SceneObject*> findObjectsWithTag(const std::string& tag);
    // Keeps the object (a root) across scene loads.
    static void dontDestroyOnLoad(SceneObject* obj);

    const std::string& name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& tag() const { return tag_; }
    void setTag(const std::string& t) { tag_ = t; }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) {
        if (l == layer_) return;
        layer_ = l;
        ++layerChanges_;
    }
    // How many times any object's layer has changed: caches that sort objects
    // by layer (the physics queries') know from it when to sort again.
    static uint64_t layerChanges() { return layerChanges_; }
    uint64_t id() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    bool isDestroyed() const { return destroyed_; }
    bool markedForDestroy() const { return marked_; }
    bool survivesLoad() const { return survivesLoad_; }
    // Reads as dead once this object is destroyed, and stays safe to check after it is freed.
    LifeHandle lifeHandle() const { return life_.handle(); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const;
    std::vector<SceneObject*> children() const;
    SceneObject* findChild(const std::string& path) const;
    std::string path() const;  // "/Root/Child"

    // Components.
    template <class T>
    T* addComponent() {
        auto* c = new T();
        attach(c);
        return c;
    }
    Component* addComponent(const ClassInfoBase& info);
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    Component* getComponent(const std::string& className) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Named messages: every component with an operation of that name gets it;
    // none is not an error. Returns how many received it.
    int sendMessage(const std::string& op, const Arg& arg = {});
    int broadcastMessage(const std::string& op, const Arg& arg = {});
    int sendMessageUpwards(const std::string& op, const Arg& arg = {});

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    SceneObject(std::string name, Runtime& rt);

    void attach(Component* c);
    void onParentChanged(bool wasRoot);
    void refreshActive(bool parentActive);
    int rootIndex() const;

    Runtime& rt_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline uint64_t layerChanges_ = 0;
    uint64_t id_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool marked_ = false;
    bool survivesLoad_ = false;
    bool registered_ = false;  // part of the live scene (lifecycle calls enabled)
    size_t slot_ = 0;          // index in the runtime's object table
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    LifeStamp life_;
};

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* c = getComponent<T>()) return c;
    for (auto* t : transform_.children())
        if (auto* c = t->gameObject()->getComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* c : getComponents<T>()) out.push_back(c);
    for (auto* t : transform_.children())
        for (auto* c : t->gameObject()->getComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent())
        if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return object_ ? object_->getComponent<T>() : nullptr;
}

// A reference that reads as null once its object (or component) is destroyed.
// It never touches the memory of what it points at to find that out.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref& operator=(T* p) {
        reset(p);
        return *this;
    }
    void reset(T* p = nullptr) {
        ptr_ = p;
        life_ = p ? p->lifeHandle() : LifeHandle{};
    }
    T* get() const { return life_.alive() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    LifeHandle life_;
};

// References to scene objects and components in data: "@/Path/To/Object",
// "@/Path/To/Object:ClassName"; relative to the template root inside templates.
template <>
struct FieldCodec<SceneObject*> {
    static bool read(SceneObject*& o, const Json& j, LoadContext& ctx, std::string& err);
};

bool splitComponentRef(const std::string& ref, std::string& path, std::string& className);

template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool read(T*& o, const Json& j, LoadContext& ctx, std::string& err) {
        o = nullptr;
        if (j.is_null()) return true;
        if (!j.is_string()) return err = std::string("expected a reference, got ") + jsonTypeName(j), false;
        std::string s = j.get<std::string>();
        if (s.empty()) return true;
        std::string path, cls;
        if (!splitComponentRef(s, path, cls)) return err = "bad reference \"" + s + "\"", false;
        T** slot = &o;
        ctx.deferObject(path, [slot, cls](SceneObject* obj) {
            if (cls.empty()) *slot = obj->getComponent<T>();
            else *slot = dynamic_cast<T*>(obj->getComponent(cls));
        });
        return true;
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static bool read(Ref<T>& o, const Json& j, LoadContext& ctx, std::string& err) {
        o.reset();
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return true;
        if (!j.is_string()) return err = std::string("expected a reference, got ") + jsonTypeName(j), false;
        std::string s = j.get<std::string>();
        std::string path, cls;
        if (!splitComponentRef(s, path, cls)) return err = "bad reference \"" + s + "\"", false;
        Ref<T>* slot = &o;
        ctx.deferObject(path, [slot, cls](SceneObject* obj) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                *slot = obj;
            } else {
                if (cls.empty()) *slot = obj->getComponent<T>();
                else *slot = dynamic_cast<T*>(obj->getComponent(cls));
            }
        });
        return true;
    }
};

} // namespace eng
