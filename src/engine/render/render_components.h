#pragma once
// The render side of the scene as plain data: the Renderer base shared by
// everything that draws, the per-runtime RenderWorld that lists what is live
// (so a renderer walks flat lists instead of the scene tree), and the
// Renderers helper that finds the renderers below an object.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

namespace eng {

class MeshRenderer;
class Light;
class BlobShadow;
class TrailRenderer;
class RenderWorld;

// Base of components that draw. The component's enabled flag is the
// renderer's on/off switch.
class Renderer : public Component {
public:
    static void describe(ClassInfo<Renderer>& c);

protected:
    RenderWorld* world_ = nullptr;
    int worldIndex_ = -1;
    template <class>
    friend class RenderList;
};

// An unordered list with O(1) add/remove; members remember their slot.
template <class T>
class RenderList {
public:
    const std::vector<T*>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    void add(T* t, RenderWorld* w) {
        if (t->worldIndex_ >= 0) return;
        t->world_ = w;
        t->worldIndex_ = static_cast<int>(items_.size());
        items_.push_back(t);
    }
    void remove(T* t) {
        int i = t->worldIndex_;
        if (i < 0 || i >= static_cast<int>(items_.size()) || items_[static_cast<size_t>(i)] != t) return;
        items_[static_cast<size_t>(i)] = items_.back();
        items_[static_cast<size_t>(i)]->worldIndex_ = i;
        items_.pop_back();
        t->worldIndex_ = -1;
        t->world_ = nullptr;
    }
    void detachAll() {
        for (auto* t : items_) {
            t->worldIndex_ = -1;
            t->world_ = nullptr;
        }
        items_.clear();
    }

private:
    std::vector<T*> items_;
};

// Everything that is drawn this frame: renderers, lights and shadows that are
// enabled on active objects. Filled by the components' OnEnable/OnDisable.
class RenderWorld : public Service {
public:
    explicit RenderWorld(Runtime& rt);
    ~RenderWorld() override;
    // The world of the live runtime.
    static RenderWorld& get();

    const std::vector<MeshRenderer*>& meshRenderers() const;
    const std::vector<Light*>& lights() const;
    const std::vector<BlobShadow*>& blobShadows() const;
    const std::vector<TrailRenderer*>& trails() const;

    // The first live directional light (the brightest when several), or null.
    Light* mainLight() const;

    // Scene ambient light, added to every lit surface.
    Color ambient{0.38f, 0.40f, 0.46f, 1};
    // Set by a backend that draws this world. Work done only for the picture
    // (trails) is skipped while nothing draws, as in a headless run.
    bool drawn = false;
    // Counts structural changes (adds and removes); lets a backend know when
    // cached orderings are stale.
    uint64_t version() const { return version_; }

    void add(MeshRenderer* r);
    void remove(MeshRenderer* r);
    void add(Light* l);
    void remove(Light* l);
    void add(BlobShadow* s);
    void remove(BlobShadow* s);
    void add(TrailRenderer* t);
    void remove(TrailRenderer* t);

private:
    RenderList<MeshRenderer> meshes_;
    RenderList<Light> lights_;
    RenderList<BlobShadow> shadows_;
    RenderList<TrailRenderer> trails_;
    uint64_t version_ = 0;
};

// Scene-wide render settings placed on any object of a scene.
class RenderSettings : public Component {
    COMPONENT(RenderSettings)
public:
    Color ambient{0.38f, 0.40f, 0.46f, 1};
    void OnEnable() override;
    void apply();
};

// The renderers below an object, for effects that blink or hide a model.
struct Renderers {
    // Every renderer on `obj` and its descendants (active or not) whose own
    // enabled flag is set; with includeDisabled also the switched-off ones.
    static std::vector<Renderer*> inChildren(const SceneObject* obj, bool includeDisabled = false);
    // Appends to `out` without clearing it (reuse the vector to avoid allocation).
    static void collect(const SceneObject* obj, std::vector<Renderer*>& out, bool includeDisabled = false);
    static void setEnabled(const std::vector<Renderer*>& list, bool on);
};

} // namespace eng
