/*
 * Ties each probe component's members to the strings by which the engine finds them, and owns the
 * journal that probes write to. Calls such as sendMessage, invoke and startRoutine pass those same
 * strings, so a renamed entry still compiles and goes wrong only when a test runs.
 */
#include "probes.h"

namespace probe {

// The vector is built on the first call and then lives for the whole process, so notes carry over
// from test to test until someone clears it.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

void Recorder::describe(eng::ClassInfo<Recorder>& c) { c.field("label", &Recorder::label); }

void Receiver::describe(eng::ClassInfo<Receiver>& c) {
    c.operation("Death", &Receiver::Death)
        .operation("Ready", &Receiver::Ready)
        .operation("Tick", &Receiver::Tick)
        .operation("TakeAmount", &Receiver::TakeAmount)
        .operation("TakeText", &Receiver::TakeText);
}

void Settings::describe(eng::ClassInfo<Settings>& c) {
    c.field("speed", &Settings::speed)
        .field("lives", &Settings::lives)
        .field("flag", &Settings::flag)
        .field("title", &Settings::title)
        .field("offset", &Settings::offset)
        .field("tint", &Settings::tint)
        .field("mood", &Settings::mood)
        .field("steps", &Settings::steps)
        .field("inner", &Settings::inner)
        .field("inners", &Settings::inners)
        .field("target", &Settings::target)
        .field("receiver", &Settings::receiver)
        .field("weakTarget", &Settings::weakTarget);
}

// WaitReal, Physics and Nested have no name here, so tests start them by passing the routine
// object.
void Walker::describe(eng::ClassInfo<Walker>& c) {
    c.routine("Named", &Walker::Named).routine("WaitGame", &Walker::WaitGame).routine("Loop", &Walker::Loop);
}

void SelfDestroyer::describe(eng::ClassInfo<SelfDestroyer>& c) { c.operation("Death", &SelfDestroyer::Death); }
REGISTER_COMPONENT(SelfDestroyer)

void Spawner::describe(eng::ClassInfo<Spawner>&) {}

void Armory::describe(eng::ClassInfo<Armory>& c) {
    c.field("damage", &Armory::damage).field("combo", &Armory::combo).field("holder", &Armory::holder);
}

REGISTER_COMPONENT(Spawner)
REGISTER_COMPONENT(Armory)
REGISTER_COMPONENT(Recorder)
REGISTER_COMPONENT(Receiver)
REGISTER_COMPONENT(Settings)
REGISTER_COMPONENT(Walker)

}  // namespace probe
