/*
 * Keeps two lists, coroutines and delayed calls by name, and advances what is due when the runtime
 * asks. A coroutine enters through startRoutine, runs to its first wait, and is then picked up by
 * resumeRoutines, which compares the wait stored in its promise with the runtime's clocks and
 * counters. Ended entries are marked and stay listed until the outermost resumeRoutines, or
 * runInvokes for calls, takes them out, because running code may start or stop others. Coroutine
 * frames come from a process-wide pool behind a mutex; the scheduler's own lists have no lock, so
 * they need a single thread.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace eng {

// ---- routine plumbing -------------------------------------------------------
namespace detail {
double routineClock(bool real) {
    auto& rt = Runtime::get();
    return real ? rt.unscaledTimeD() : (rt.inFixedStep() ? rt.fixedTime() : rt.timeD());
}
uint64_t routineFrame() { return Runtime::get().frameCount(); }
uint64_t routineFixedStep() { return Runtime::get().fixedStepCount(); }
}  // namespace detail

// ---- routine frames -----------------------------------------------------------
// Freed frames are kept by size class (64-byte steps up to 2 KiB) and handed
// out again; larger frames go to the heap. A build checked for memory faults
// uses the heap for every frame, so a frame used after it was freed is caught.
namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool PoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test has an #if of its own because a compiler without __has_feature could not parse the
// call inside the condition above.
constexpr bool PoolFrames = false;
#else
constexpr bool PoolFrames = true;
#endif
#else
constexpr bool PoolFrames = true;
#endif
constexpr std::size_t FrameStep = 64, FrameClasses = 32;
// An empty size class is refilled with this many frames from one block, so a
// fight that has more routines running than any before it seldom allocates.
constexpr std::size_t FramesPerBlock = 16;

struct FramePool {
    // The link is written over the first bytes of a freed frame, so the lists need no memory of
    // their own.
    struct Free {
        Free* next;
    };
    std::mutex mutex;
    std::array<Free*, FrameClasses> free{};
};
FramePool& framePool() {
    static FramePool* pool = new FramePool;  // outlives every routine, including those of static objects
    return *pool;
}
// Rounds up to whole steps, counted from 0: 100 bytes give 163 / 64 - 1 = 1, the 128-byte class.
// 2048 bytes give 31, the last class, and 2049 give 32, which the callers send to the heap.
std::size_t frameClass(std::size_t size) { return (size + FrameStep - 1) / FrameStep - 1; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = frameClass(size);
    if (!PoolFrames || c >= FrameClasses) return ::operator new(size);
    FramePool& pool = framePool();
    {
        // The lock is dropped before the heap is asked for a block. Two threads may then both
        // refill one class, which just leaves more frames in its list.
        std::lock_guard lock(pool.mutex);
        if (FramePool::Free* f = pool.free[c]) {
            pool.free[c] = f->next;
            return f;
        }
    }
    // The block is never given back: its frames go round the free list for
    // the rest of the process, like every frame freed before them.
    const std::size_t bytes = (c + 1) * FrameStep;
    auto* block = static_cast<unsigned char*>(::operator new(bytes * FramesPerBlock));
    std::lock_guard lock(pool.mutex);
    // Frame 0 goes to the caller, 1 to 15 onto the list. In class 1 the block is 16 * 128 = 2048
    // bytes.
    for (std::size_t i = 1; i < FramesPerBlock; ++i) {
        auto* f = reinterpret_cast<FramePool::Free*>(block + i * bytes);
        f->next = pool.free[c];
        pool.free[c] = f;
    }
    return block;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    const std::size_t c = frameClass(size);
    if (!PoolFrames || c >= FrameClasses) {
        ::operator delete(p);
        return;
    }
    FramePool& pool = framePool();
    std::lock_guard lock(pool.mutex);
    auto* f = static_cast<FramePool::Free*>(p);
    f->next = pool.free[c];
    pool.free[c] = f;
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        // Thrown again to learn its type. It goes no further, so the coroutine reaches its final
        // suspend and resume() clears it up like one that finished.
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::error("routine ended by an exception");
    }
}

// Awaiting a routine starts it as an entry of its own, run at once to its first wait, and parks
// this one until that id is no longer alive. Even if the other ends in its first run, this one
// still suspends and goes on in a later resumeRoutines(false).
std::suspend_always Routine::promise_type::await_transform(Routine&& sub) {
    wait = {};
    wait.kind = RoutineWait::Kind::Other;
    Component* o = owner ? owner : Runtime::get().scheduler().currentRoutineOwner();
    // Without an owner the id is 0, which isRoutineAlive reports as not alive, so the wait is over
    // at the next check.
    wait.other = o ? Runtime::get().scheduler().startRoutine(o, std::move(sub), "").id : 0;
    return {};
}

// ---- routines ---------------------------------------------------------------
Scheduler::Scheduler(Runtime& rt) : rt_(rt) {
    routines_.reserve(RoomForRoutines);
    spare_.reserve(SpareEntries);
    for (size_t i = 0; i < PreparedEntries; ++i) {
        auto e = std::make_unique<RoutineEntry>();
        e->name.reserve(RoomForNames);
        e->dead = true;
        spare_.push_back(std::move(e));
    }
}

RoutineHandle Scheduler::startRoutine(Component* owner, Routine r, std::string_view name) {
    if (!r.valid()) return {};
    if (!owner || owner->destroyed_ || !owner->object_ || !owner->object_->activeInHierarchy()) {
        Log::error("routine \"" + std::string(name) + "\" could not start: its object \"" +
                   (owner && owner->object_ ? owner->object_->name() : std::string("?")) + "\" is inactive");
        return {};
    }
    std::unique_ptr<RoutineEntry> e;
    if (!spare_.empty()) {  // an ended routine's entry, its name's storage kept
        e = std::move(spare_.back());
        spare_.pop_back();
        e->running = false;
        e->dead = false;
    } else {
        e = std::make_unique<RoutineEntry>();
    }
    e->id = nextRoutineId_++;
    e->owner = owner;
    e->ownerLife = owner->lifeHandle();
    e->name.assign(name);
    // From here the entry owns the frame, and resume(), kill() or clear() destroys it. The promise
    // needs its owner before the first resume, since await_transform reads it there.
    e->h = r.release();
    e->h.promise().owner = owner;
    RoutineEntry* raw = e.get();
    // Listed and counted before it runs: the routine may stop itself by name in its first run, and
    // resume() lowers the count again if it finishes at once.
    routines_.push_back(std::move(e));
    ++owner->routineCount_;
    uint64_t id = raw->id;
    resume(*raw);
    return {id};
}

void Scheduler::resume(RoutineEntry& e) {
    if (e.dead || !e.h) return;
    // The scope keeps the owner's memory until the routine is back here, even
    // when it destroys its own object outright on the way.
    Runtime::CallScope scope(rt_);
    e.running = true;
    // Saved and put back because resumes nest: a routine that starts another is itself in the
    // middle of one.
    Component* prevOwner = currentOwner_;
    currentOwner_ = e.owner;
    // A raised depth keeps a resumeRoutines called from inside the routine from removing entries
    // still in use here.
    ++resumeDepth_;
    e.h.resume();
    --resumeDepth_;
    currentOwner_ = prevOwner;
    e.running = false;
    // A routine stopped while running was marked by kill(), which also took it off its owner's
    // count, so here it just loses its frame. One that finished by itself is counted off below.
    if (e.h.done() || e.dead) {
        e.h.destroy();
        e.h = {};
        if (!e.dead) {
            e.dead = true;
            if (e.ownerLife.alive()) --e.owner->routineCount_;
        }
    }
}

void Scheduler::resumeRoutines(bool fixedStep) {
    ++resumeDepth_;
    // Routines started during the pass land behind n. They have had their first run already and
    // are first checked in the next pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        // A running entry turns up when this pass was called from inside that routine; a coroutine
        // that is not suspended must not be resumed.
        if (e.dead || e.running || !e.h) continue;
        const RoutineWait& w = e.h.promise().wait;
        bool due = false;
        using K = RoutineWait::Kind;
        if (fixedStep) {
            // Strictly greater: a wait that stored step 40 is due once the count is 41.
            due = w.kind == K::FixedStep && rt_.fixedStepCount() > w.fixedStep;
        } else {
            switch (w.kind) {
                case K::None: due = true; break;
                case K::NextFrame: due = rt_.frameCount() > w.frame; break;
                case K::FixedStep: due = false; break;
                // The slack absorbs rounding in the clock: with until at 2.0, a time of
                // 1.9999999995 counts as reached.
                case K::GameTime: due = rt_.timeD() + 1e-9 >= w.until; break;
                case K::RealTime: due = rt_.unscaledTimeD() + 1e-9 >= w.until; break;
                case K::Condition: due = !w.condition || w.condition(); break;
                // An awaited routine was started later and so stands behind its waiter in the
                // list. If it ends in this pass, the waiter goes on in the next.
                case K::Other: due = !isRoutineAlive(w.other); break;
            }
        }
        if (due && !e.dead) resume(e);
    }
    --resumeDepth_;
    if (resumeDepth_ == 0) {
        // Ended entries are kept for the next routines to start (up to a bound).
        auto keep = routines_.begin();
        // Closes the gaps in order: live A, ended B, live C become A, C, with B moved to spare_.
        // Once spare_ is full, an ended entry is freed instead.
        for (auto it = routines_.begin(); it != routines_.end(); ++it) {
            if (!((*it)->dead && !(*it)->running)) {
                if (keep != it) *keep = std::move(*it);
                ++keep;
            } else if (spare_.size() < SpareEntries) {
                spare_.push_back(std::move(*it));
            }
        }
        routines_.erase(keep, routines_.end());
    }
}

void Scheduler::kill(RoutineEntry& e) {
    // Callers pass entries that are not dead yet, so a routine leaves its owner's count once, here
    // or in resume().
    e.dead = true;
    if (e.ownerLife.alive()) --e.owner->routineCount_;
    if (!e.running && e.h) {
        e.h.destroy();
        e.h = {};
    }
}

void Scheduler::stopRoutine(Component* owner, std::string_view name) {
    // The walk goes on after a match, since one owner may have several routines of the same name.
    for (auto& e : routines_)
        if (!e->dead && e->owner == owner && e->name == name) kill(*e);
}

void Scheduler::stopRoutine(RoutineHandle h) {
    for (auto& e : routines_)
        if (!e->dead && e->id == h.id) kill(*e);
}

void Scheduler::stopRoutines(Component* owner) {
    for (auto& e : routines_)
        if (!e->dead && e->owner == owner) kill(*e);
}

void Scheduler::clear() {
    for (auto& e : routines_)
        if (e->h) e->h.destroy();
    routines_.clear();
    spare_.clear();
}

Scheduler::~Scheduler() { clear(); }

bool Scheduler::isRoutineRunning(const Component* owner, std::string_view name) const {
    for (auto& e : routines_)
        if (!e->dead && e->owner == owner && e->name == name) return true;
    return false;
}

bool Scheduler::isRoutineAlive(uint64_t id) const {
    if (id == 0) return false;
    // Entries are reused but ids are not, so the id of a routine whose entry was dropped or given
    // to a newer one is not found and counts as ended.
    for (auto& e : routines_)
        if (e->id == id) return !e->dead;
    return false;
}

// ---- delayed calls ----------------------------------------------------------
void Scheduler::addInvoke(Component* owner, const std::string& op, float delay, float rate) {
    if (!owner || owner->destroyed_) return;
    if (!owner->classInfo().findOperation(op)) {
        Log::error("Trying to invoke " + owner->classInfo().name() + "." + op + ", which has no operation of that name");
        return;
    }
    // A negative delay counts as 0. At time 10, a delay of 2.5 with rate 1 is due at 12.5, then
    // 13.5; a rate of 0 or less means a single call.
    invokes_.push_back({owner, owner->lifeHandle(), op, rt_.timeD() + std::max(0.f, delay), rate, true});
    ++owner->invokeCount_;
}

void Scheduler::cancelInvoke(Component* owner, const std::string& op) {
    for (auto& e : invokes_)
        if (e.live && e.owner == owner && (op.empty() || e.op == op)) {
            // Marked, not erased, because an operation may cancel calls while runInvokes is
            // walking the list.
            e.live = false;
            --owner->invokeCount_;
        }
}

bool Scheduler::isInvoking(const Component* owner, const std::string& op) const {
    for (auto& e : invokes_)
        if (e.live && e.owner == owner && (op.empty() || e.op == op)) return true;
    return false;
}

void Scheduler::runInvokes() {
    // Calls added by an operation during this run wait for the next one.
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!invokes_[i].live || rt_.timeD() + 1e-9 < invokes_[i].due) continue;
        if (!invokes_[i].ownerLife.alive()) {
            invokes_[i].live = false;
            continue;
        }
        Component* owner = invokes_[i].owner;
        // Copied, and entries are reached by index, because the call below may add entries and
        // move the vector's storage.
        std::string op = invokes_[i].op;
        if (invokes_[i].rate > 0) {
            // Counted from the due time, not from now, so the beat does not drift: due 1.0 at rate
            // 0.5, run at 1.2, is next due at 1.5. After a long gap it catches up by one call per
            // run.
            invokes_[i].due += invokes_[i].rate;
        } else {
            // Ended before the call, so the operation no longer finds itself pending and can
            // schedule itself anew.
            invokes_[i].live = false;
            --owner->invokeCount_;
        }
        owner->call(op);
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.live; });
}

}  // namespace eng
