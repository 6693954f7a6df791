#pragma once
// Liveness stamps: every scene object and component holds one. A stamp takes
// a slot in a process-wide table of generations that is never freed; a handle
// copies the slot and the generation, so it can be checked at any time
// without touching the memory of what it points at. Ending a stamp (when its
// owner is destroyed) changes the slot's generation: every handle taken
// before reads as dead from then on, and the slot is reused only once the
// stamp itself is gone. The engine runs its scene on one thread.
#include <cstdint>
#include <vector>

namespace eng {

namespace detail {
// Generation of each slot; grows, never shrinks, never freed.
extern std::vector<uint32_t>* lifeGenerations;
}  // namespace detail

struct LifeHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: the null handle

    bool alive() const {
        return generation != 0 && (*detail::lifeGenerations)[slot] == generation;
    }
    bool operator==(const LifeHandle&) const = default;
};

class LifeStamp {
public:
    LifeStamp();
    ~LifeStamp();
    LifeStamp(const LifeStamp&) = delete;
    LifeStamp& operator=(const LifeStamp&) = delete;

    // Every handle taken so far reads as dead; handles taken later are null.
    void end();
    bool ended() const { return generation_ == 0; }
    LifeHandle handle() const { return {slot_, generation_}; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace eng
