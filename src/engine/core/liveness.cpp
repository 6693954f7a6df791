/*
 * Hands out slots in the generation table to stamps and takes them back, bumping a slot's
 * generation when its stamp ends so that older handles stop matching.
 */
#include "engine/core/liveness.h"

namespace eng {

namespace detail {
std::vector<uint32_t>* lifeGenerations = nullptr;
}  // namespace detail

namespace {
std::vector<uint32_t>& freeSlots() {
    // Allocated and never freed, so stamps destroyed during program exit can still return their
    // slots.
    static auto* slots = new std::vector<uint32_t>();
    return *slots;
}
}  // namespace

LifeStamp::LifeStamp() {
    if (!detail::lifeGenerations) detail::lifeGenerations = new std::vector<uint32_t>();
    auto& gens = *detail::lifeGenerations;
    auto& free = freeSlots();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(gens.size());
        gens.push_back(1);
    }
    generation_ = gens[slot_];
}

LifeStamp::~LifeStamp() {
    end();
    freeSlots().push_back(slot_);
}

void LifeStamp::end() {
    // Makes a second call harmless, as when the destructor follows an explicit end().
    if (generation_ == 0) return;
    uint32_t& g = (*detail::lifeGenerations)[slot_];
    if (++g == 0) g = 1;  // 0 is the null handle's
    generation_ = 0;
}

}  // namespace eng
