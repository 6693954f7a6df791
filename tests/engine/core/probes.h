#pragma once
// Small components that record what the runtime does to them.
#include <string>
#include <vector>

#include "engine/core/runtime.h"

namespace probe {

// One shared journal so tests can check the order across components.
std::vector<std::string>& journal();

class Recorder : public eng::Component {
    COMPONENT(Recorder)
public:
    std::string label = "r";
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override {
        ++updates;
        note("Update");
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        note("FixedUpdate");
    }
    void LateUpdate() override {
        ++lateUpdates;
        note("LateUpdate");
    }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void note(const std::string& what) { journal().push_back(label + "." + what); }
};

// Receives named messages and delayed calls.
class Receiver : public eng::Component {
    COMPONENT(Receiver)
public:
    int deaths = 0, readies = 0, ticks = 0;
    float lastAmount = 0;
    std::string lastText;
    void Death() { ++deaths; }
    void Ready() { ++readies; }
    void Tick() { ++ticks; }
    void TakeAmount(float a) { lastAmount = a; }
    void TakeText(std::string t) { lastText = std::move(t); }
};

// Destroys its own object at once when told "Death".
class SelfDestroyer : public eng::Component {
    COMPONENT(SelfDestroyer)
public:
    void Death() { eng::Runtime::get().destroyImmediate(gameObject()); }
};

// Holds every kind of field the loader reads.
enum class Mood { Calm, Angry, Sleepy };

struct Inner {
    int count = 0;
    std::string label;
    static void describe(eng::ClassInfo<Inner>& c) { c.field("count", &Inner::count).field("label", &Inner::label); }
};

class Settings : public eng::Component {
    COMPONENT(Settings)
public:
    float speed = 1;
    int lives = 3;
    bool flag = false;
    std::string title;
    eng::Vec3 offset{0, 0, 0};
    eng::Color tint;
    Mood mood = Mood::Calm;
    std::vector<float> steps;
    Inner inner;
    std::vector<Inner> inners;
    eng::SceneObject* target = nullptr;
    Receiver* receiver = nullptr;
    eng::Ref<eng::SceneObject> weakTarget;
};

// A record that holds a reference, kept alone and in a list (as attack records do).
struct Hit {
    eng::SceneObject* inflictor = nullptr;
    int amount = 0;
    static void describe(eng::ClassInfo<Hit>& c) { c.field("inflictor", &Hit::inflictor).field("amount", &Hit::amount); }
};

class Armory : public eng::Component {
    COMPONENT(Armory)
public:
    Hit damage;
    std::vector<Hit> combo;
    eng::SceneObject* holder = nullptr;
};

// Routines for the scheduler tests.
class Walker : public eng::Component {
    COMPONENT(Walker)
public:
    std::vector<std::string> marks;
    eng::Routine WaitGame(float s) {
        marks.push_back("begin");
        co_await eng::WaitForSeconds(s);
        marks.push_back("game");
    }
    eng::Routine WaitReal(float s) {
        co_await eng::WaitForSecondsRealtime(s);
        marks.push_back("real");
    }
    eng::Routine Loop() {
        for (;;) {
            marks.push_back("tick");
            co_await eng::nextFrame;
        }
    }
    eng::Routine Named() {
        for (int i = 0;; ++i) {
            marks.push_back("named" + std::to_string(i));
            co_await eng::WaitForSeconds(0.1f);
        }
    }
    eng::Routine Physics() {
        co_await eng::nextPhysicsStep;
        marks.push_back("physics");
    }
    eng::Routine Nested() {
        co_await WaitGame(0.1f);
        marks.push_back("after-nested");
    }
};

// Creates an object with a Recorder during its first Update.
class Spawner : public eng::Component {
    COMPONENT(Spawner)
public:
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        auto* o = eng::SceneObject::create("Late");
        o->addComponent<Recorder>()->label = "late";
    }
};

}  // namespace probe
ENUM_NAMES(probe::Mood, {probe::Mood::Calm, "Calm"}, {probe::Mood::Angry, "Angry"}, {probe::Mood::Sleepy, "Sleepy"})
