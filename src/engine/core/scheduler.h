#pragma once
// The scheduler of a runtime: timed routines and delayed calls by name, each
// owned by a component. The runtime resumes what is due at its places in the
// frame (routines waiting for a physics step in each step; delayed calls,
// then the other routines, after Update) and ends a component's share when
// the component is deactivated or destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/liveness.h"
#include "engine/core/routine.h"

namespace eng {

class Component;
class Runtime;

class Scheduler {
public:
    explicit Scheduler(Runtime& rt);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- routines ----
    // Runs the routine at once up to its first wait.
    // The name is copied into storage the scheduler keeps: starting a routine
    // by a name of any length allocates nothing once warm.
    RoutineHandle startRoutine(Component* owner, Routine r, std::string_view name);
    void stopRoutine(Component* owner, std::string_view name);
    void stopRoutine(RoutineHandle h);
    void stopRoutines(Component* owner);
    bool isRoutineRunning(const Component* owner, std::string_view name) const;
    bool isRoutineAlive(uint64_t id) const;
    // The owner of the routine running now (null outside routines).
    Component* currentRoutineOwner() const { return currentOwner_; }
    // Resumes the routines that are due: in a physics step those waiting for
    // one, otherwise every other kind of wait.
    void resumeRoutines(bool fixedStep);
    // Destroys every routine frame left (the runtime's teardown).
    void clear();

    // ---- delayed calls ----
    void addInvoke(Component* owner, const std::string& op, float delay, float rate);
    // "" cancels every call of the owner.
    void cancelInvoke(Component* owner, const std::string& op);
    bool isInvoking(const Component* owner, const std::string& op) const;
    void runInvokes();

private:
    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        LifeHandle ownerLife;
        std::string name;
        Routine::Handle h;
        bool running = false;
        bool dead = false;  // stopped or finished; handle destroyed (or about to be)
    };
    struct InvokeEntry {
        Component* owner;
        LifeHandle ownerLife;
        std::string op;
        double due;
        float rate;
        bool live;
    };

    void resume(RoutineEntry& e);
    // Stops one routine: its frame is destroyed now, or when it next
    // suspends if it is the one running.
    void kill(RoutineEntry& e);

    Runtime& rt_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    static constexpr size_t SpareEntries = 256;
    // Made up front, so that the first fight with many units in play starts
    // its routines without growing these lists.
    static constexpr size_t PreparedEntries = 128, RoomForRoutines = 512, RoomForNames = 40;
    std::vector<std::unique_ptr<RoutineEntry>> spare_;  // ended entries, reused by the next routines
    std::vector<InvokeEntry> invokes_;
    uint64_t nextRoutineId_ = 1;
    Component* currentOwner_ = nullptr;
    int resumeDepth_ = 0;
};

}  // namespace eng
