#pragma once
// The runtime: owns scene objects and runs the frame in a fixed order:
//
//  1. Input           (Phase::Input handlers)
//  2. Physics steps   game-time accumulator += dt × time scale; per 0.02 s step:
//                     FixedUpdate, routines waiting for a physics step,
//                     Phase::PhysicsStep handlers (the physics world and its callbacks)
//  3. Start of components created since the last frame, then Update
//  4. Delayed calls and due routines
//  5. Phase::Animation handlers (tweens, then animators)
//  6. LateUpdate, Phase::Render handlers, destruction of marked objects,
//     then the pending scene load
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

namespace eng {

class Runtime;

// Per-runtime subsystems (physics world, animator list, input state...).
class Service {
public:
    virtual ~Service() = default;
    // Called before the objects of the current scene are destroyed by a load.
    virtual void onSceneUnload() {}
};

class AsyncLoad {
public:
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return scene_; }

private:
    friend class Runtime;
    std::string scene_;
    bool done_ = false;
    bool failed_ = false;
    uint64_t requestedFrame_ = 0;
};

// Builds the objects of a named scene. The data module provides the JSON one.
class SceneBuilder {
public:
    virtual ~SceneBuilder() = default;
    // Creates the scene's root objects unregistered (see Runtime::createStaged);
    // on failure leaves nothing behind and sets err.
    virtual bool build(Runtime& rt, const std::string& sceneName, std::vector<SceneObject*>& roots, std::string& err) = 0;
};

enum class Phase { Input, PhysicsStep, Animation, Render, EndOfFrame };

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live runtime (the most recently constructed one still alive).
    static Runtime& get();
    static Runtime* current();

    // Runs one frame of real duration dt seconds.
    void frame(float dt);

    // ---- objects ----
    SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);
    // An object built outside the live scene (loading): no lifecycle calls
    // until registerTree. Destroying an unregistered tree just deletes it.
    SceneObject* createStaged(const std::string& name, SceneObject* parent = nullptr);
    void registerTree(SceneObject* root);
    void discardStaged(SceneObject* root);
    void destroy(SceneObject* obj, float delay = 0);
    void destroy(Component* c);
    void destroyImmediate(SceneObject* obj);
    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    SceneObject* find(const std::string& nameOrPath) const;
    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findObjectsWithTag(const std::string& tag) const;
    template <class T>
    T* findObjectOfType() const {
        for (auto* r : roots_)
            if (auto* c = r->getComponentInChildren<T>(false)) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : roots_)
            for (auto* c : r->getComponentsInChildren<T>(includeInactive)) out.push_back(c);
        return out;
    }
    void dontDestroyOnLoad(SceneObject* obj);

    // ---- phases and services ----
    int addPhaseHandler(Phase p, std::function<void()> fn, int order = 0);
    void removePhaseHandler(int id);
    template <class S>
    S& service() {
        // Asked for many times a frame (every physics query, every shadow):
        // each class has a slot of its own, filled at the first look-up.
        const size_t slot = serviceSlot<S>();
        if (slot < serviceSlots_.size() && serviceSlots_[slot]) return static_cast<S&>(*serviceSlots_[slot]);
        auto key = std::type_index(typeid(S));
        auto it = services_.find(key);
        S* raw = nullptr;
        if (it == services_.end()) {
            auto s = std::make_unique<S>(*this);
            raw = s.get();
            services_.emplace(key, std::move(s));
            serviceOrder_.push_back(key);
        } else {
            raw = static_cast<S*>(it->second.get());
        }
        if (!servicesClosing_) {
            if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
            serviceSlots_[slot] = raw;
        }
        return *raw;
    }
    template <class S>
    S* findService() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // Class-wide state registers a reset; each new runtime starts clean.
    static void addResetHook(std::function<void()> fn);
    static void runResetHooks();

    // ---- time ----
    float time() const { return static_cast<float>(inFixed_ ? fixedTime_ : time_); }
    double timeD() const { return time_; }
    float deltaTime() const { return inFixed_ ? Time::fixedDeltaTime : deltaTime_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimeD() const { return unscaledTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float realtimeSinceStartup() const;
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    uint64_t frameCount() const { return frameCount_; }
    uint64_t fixedStepCount() const { return fixedSteps_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    bool inFixedStep() const { return inFixed_; }
    // The frames run at the wall clock's pace (a window): work that finishes on
    // other threads (web requests) is not waited for. Real time still comes
    // from the frame times, so it does not change what the game reads as time.
    void useWallClock(bool on) { wallClock_ = on; }
    bool usesWallClock() const { return wallClock_; }
    int maxFixedStepsPerFrame = 8;

    // ---- scenes ----
    void setSceneBuilder(std::unique_ptr<SceneBuilder> b) { builder_ = std::move(b); }
    SceneBuilder* sceneBuilder() const { return builder_.get(); }
    std::unique_ptr<SceneBuilder> swapSceneBuilder(std::unique_ptr<SceneBuilder> b) {
        std::swap(b, builder_);
        return b;
    }
    // The build's scene list (assets/build.json); read on first use.
    const std::vector<std::string>& buildScenes();
    void setBuildScenes(std::vector<std::string> names) { buildScenes_ = std::move(names); buildRead_ = true; }
    // Loads now; false with err on failure (the running scene stays as it was).
    bool loadSceneNow(const std::string& name, std::string* err = nullptr);
    // Loads at the end of this frame.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    // Loads in the background; done at the end of the next frame.
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneIndex();

    // ---- quitting ----
    // Asks the run to end once the current frame is over: the frame loops
    // (headless and windowed) stop before the next frame and the process
    // exits normally, destroying the scene with its lifecycle calls. Asking
    // again changes nothing.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- routines and delayed calls (used by Component) ----
    Scheduler& scheduler() { return scheduler_; }

    // While one lives, objects and components destroyed at once are taken out
    // of the scene but freed only when the outermost one ends, so code still
    // running on them (a routine, a message, a hook) never runs on freed
    // memory. The runtime opens one around every call it makes into
    // components; frames and delayed calls included.
    class CallScope {
    public:
        explicit CallScope(Runtime& rt) : rt_(rt) { ++rt_.callDepth_; }
        ~CallScope() {
            if (--rt_.callDepth_ == 0 && rt_.hasGraveyard_) rt_.freeGraveyard();
        }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        Runtime& rt_;
    };

    // ---- lifecycle (used by SceneObject) ----
    void componentAttached(Component* c);
    void activate(SceneObject* o);
    void deactivate(SceneObject* o);
    void enableComponent(Component* c);
    void disableComponent(Component* c);

private:
    friend class SceneObject;
    struct Handler {
        int id;
        Phase phase;
        int order;
        std::function<void()> fn;
        bool removed = false;
    };
    struct DelayedDestroy {
        Ref<SceneObject> obj;
        double due;
    };

    void runPhase(Phase p);
    void flushStarts();
    void runFixedStep();
    void destroyMarked();
    void finishDestroy(SceneObject* o);
    void collectTree(SceneObject* o, std::vector<SceneObject*>& out);
    void freeObject(SceneObject* o);
    void completeSceneLoad();
    bool doLoad(const std::string& name, std::string* err);
    void compactLists();
    void removeFromLists(Component* c);
    // How a component leaves the running frame (see unlist).
    enum class Leaving { Deactivated, Destroyed, AfterDestroy };
    // The one way out: its routines stop, its delayed calls are cancelled
    // (not on deactivation), and it leaves the update lists and the pending
    // starts, with OnDisable if it was on them (not after its OnDestroy).
    void unlist(Component* c, Leaving why);
    void markDestroyed(Component* c);
    void callAwakeEnable(SceneObject* o);
    void addToLists(Component* c);
    void destroyComponentNow(Component* c);
    SceneObject* newObject(const std::string& name, SceneObject* parent, bool live);
    void freeGraveyard();
    std::vector<Ref<Component>> markedComponents_;
    struct DeactivateScratch {
        std::vector<SceneObject*> tree;
        std::vector<char> was;
    };
    std::vector<std::unique_ptr<DeactivateScratch>> deactivateScratch_;  // see deactivate
    size_t deactivateDepth_ = 0;
    std::vector<std::unique_ptr<std::vector<SceneObject*>>> awakeScratch_;  // see callAwakeEnable
    size_t awakeDepth_ = 0;
    int frameDepth_ = 0;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> updateList_, fixedList_, lateList_;
    std::vector<Ref<Component>> pendingStart_;
    bool listsDirty_ = false;
    std::vector<Ref<SceneObject>> markedDestroy_;
    // Destroyed at once while a call scope was open; freed when it closes.
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    bool hasGraveyard_ = false;
    int callDepth_ = 0;
    std::vector<DelayedDestroy> delayedDestroy_;
    Scheduler scheduler_{*this};
    std::vector<Handler> handlers_;
    std::vector<Handler> addedHandlers_;  // added while a phase runs
    int runningPhases_ = 0;
    bool handlersDirty_ = false;
    void mergeHandlers();
    int nextHandler_ = 1;
    std::map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<std::type_index> serviceOrder_;
    // The services by slot (see service()); emptied before the services are
    // destroyed, so a look-up from a destructor goes through the map.
    std::vector<Service*> serviceSlots_;
    bool servicesClosing_ = false;
    static size_t nextServiceSlot();
    template <class S>
    static size_t serviceSlot() {
        static const size_t slot = nextServiceSlot();
        return slot;
    }
    uint64_t nextObjectId_ = 1;

    double time_ = 0, fixedTime_ = 0, unscaledTime_ = 0, accumulator_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    uint64_t frameCount_ = 0, fixedSteps_ = 0;
    bool inFixed_ = false;
    bool wallClock_ = false;  // see useWallClock
    bool quitRequested_ = false;

    std::unique_ptr<SceneBuilder> builder_;
    std::vector<std::string> buildScenes_;
    bool buildRead_ = false;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    Runtime* previous_ = nullptr;
    bool tearingDown_ = false;
};

} // namespace eng
