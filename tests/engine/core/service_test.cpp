// Services: one of each class per runtime, made at the first look-up and
// found again by later ones, in that runtime only.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/runtime.h"

using namespace eng;

namespace {

struct Counter : Service {
    explicit Counter(Runtime& r) : rt(&r) { ++made; }
    Runtime* rt;
    static inline int made = 0;
};
struct Other : Service {
    explicit Other(Runtime&) {}
};

TEST(Services, EachClassIsMadeOnceAndFoundAgain) {
    Counter::made = 0;
    Runtime rt;
    Counter& a = rt.service<Counter>();
    EXPECT_EQ(&rt.service<Counter>(), &a);
    EXPECT_EQ(rt.findService<Counter>(), &a);
    EXPECT_EQ(Counter::made, 1);
    EXPECT_EQ(rt.findService<Other>(), nullptr);
    Other& o = rt.service<Other>();
    EXPECT_NE(static_cast<void*>(&o), static_cast<void*>(&a));
    EXPECT_EQ(&rt.service<Counter>(), &a) << "another class's slot took this one's";
}

TEST(Services, EachRuntimeHasItsOwn) {
    Counter::made = 0;
    auto first = std::make_unique<Runtime>();
    Counter* a = &first->service<Counter>();
    {
        Runtime second;
        Counter& b = second.service<Counter>();
        EXPECT_NE(&b, a);
        EXPECT_EQ(b.rt, &second);
        EXPECT_EQ(&first->service<Counter>(), a) << "a look-up in one runtime found the other's";
    }
    EXPECT_EQ(&first->service<Counter>(), a);
    first.reset();
    Runtime third;  // made where the first may have stood: its own service, not a stale one
    Counter& c = third.service<Counter>();
    EXPECT_EQ(c.rt, &third);
    EXPECT_EQ(Counter::made, 3);
}

}  // namespace
