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
        std::erase_if(slots_, [id](auto& s) { return s->id == id; });
    }
    void operator-=(Id id) { unsubscribe(id); }
    void clear() {
        for (auto& s : slots_) s->live = false;
        slots_.clear();
    }

    void invoke(Args... args) const {
        auto snapshot = slots_;
        for (auto& s : snapshot)
            if (s->live) s->fn(args...);
    }
    void operator()(Args... args) const { invoke(args...); }

    size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }

private:
    struct Slot {
        Id id;
        Handler fn;
        bool live;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    Id next_ = 1;
};

} // namespace eng
