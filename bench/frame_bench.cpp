// The cost of one frame of the runtime with many live objects.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

// Three small behaviours with the kind of per-frame work game components do.
class Spinner : public eng::Component {
    COMPONENT(Spinner)
public:
    // An Update turns by this much times the frame's delta: 1.5 about y for a 1/60 frame at the
    // default.
    float speed = 90.f;
    void Update() override { transform().rotate(eng::Vec3(0, speed * eng::Time::deltaTime(), 0)); }
};
class Bobber : public eng::Component {
    COMPONENT(Bobber)
public:
    float phase = 0;
    void Update() override {
        phase += eng::Time::deltaTime();
        auto p = transform().localPosition();
        // Height is set from phase, not added to the old y, so the object's earlier height is
        // dropped while x and z keep its place in the grid.
        p.y = 0.1f * phase;
        transform().setLocalPosition(p);
    }
};
class Counter : public eng::Component {
    COMPONENT(Counter)
public:
    int ticks = 0;
    void FixedUpdate() override { ++ticks; }
    // Adds nothing, so ticks counts fixed steps alone; the override still gives the object a
    // late-update call to pay for.
    void LateUpdate() override { ticks += 0; }
};

void Spinner::describe(eng::ClassInfo<Spinner>& c) { c.field("speed", &Spinner::speed); }
void Bobber::describe(eng::ClassInfo<Bobber>& c) { c.field("phase", &Bobber::phase); }
void Counter::describe(eng::ClassInfo<Counter>& c) { c.field("ticks", &Counter::ticks); }
REGISTER_COMPONENT(Spinner)
REGISTER_COMPONENT(Bobber)
REGISTER_COMPONENT(Counter)

void BM_Frame(benchmark::State& state) {
    eng::Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* o = eng::SceneObject::create("Unit" + std::to_string(i));
        // Rows of 40, one apart: i = 45 lands at x 5, z 1, and 1000 objects fill 25 rows.
        o->transform().setPosition(eng::Vec3(static_cast<float>(i % 40), 0, static_cast<float>(i / 40)));
        o->addComponent<Spinner>();
        o->addComponent<Bobber>();
        o->addComponent<Counter>();
    }
    rt.frame(1.f / 60);  // starts
    for (auto _ : state) rt.frame(1.f / 60);
    // Counts object-frames, so the reported rate is per object: 1000 for one timed frame.
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_Frame)->Name("Frame")->Arg(1000)->Unit(benchmark::kMicrosecond);
