#pragma once
// Multicast event: handlers are called in subscription order; a handler may
// unsubscribe itself or others during the call.
#include <functional>
#include <memory>
#include <vector>

namespace eng {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    Id subscribe(Handler h) {
        Id id = next_++;
        slots_.push_back(std::make_shared<Slot>(Slot{id, std::move(h), true}));
        return id;
    }
    // += / -= read like the usual event syntax.
    Id operator+=(Handler h) { return subscribe(std::move(h)); }
    void unsubscribe(Id id) {
        for (auto& s : slots_)
            if (s->id == id) s->live = false;
        dirty_ = true;
        prune();
    }
    void operator-=(Id id) { unsubscribe(id); }
    void clear() {
        for (auto& s : slots_) s->live = false;
        dirty_ = true;
        prune();
    }

    // No allocation per call: handlers added during a call wait for the next
    // one, removed ones are skipped and dropped once the call is over.
    void invoke(Args... args) const {
        ++invoking_;
        size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            std::shared_ptr<Slot> s = slots_[i];  // keeps the handler alive while it runs
            if (s->live) s->fn(args...);
        }
        --invoking_;
        prune();
    }
    void operator()(Args... args) const { invoke(args...); }

    size_t size() const {
        size_t n = 0;
        for (auto& s : slots_) n += s->live ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }

private:
    struct Slot {
        Id id;
        Handler fn;
        bool live;
    };
    void prune() const {
        if (invoking_ > 0 || !dirty_) return;
        std::erase_if(slots_, [](auto& s) { return !s->live; });
        dirty_ = false;
    }
    mutable std::vector<std::shared_ptr<Slot>> slots_;
    mutable int invoking_ = 0;
    mutable bool dirty_ = false;
    Id next_ = 1;
};

} // namespace eng
