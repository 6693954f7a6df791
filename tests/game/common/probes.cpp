#include "game/common/probes.h"

namespace gametest {

// Binds the message name to the method that counts it.
void DeathProbe::describe(eng::ClassInfo<DeathProbe>& c) { c.operation("Death", &DeathProbe::Death); }
REGISTER_COMPONENT(DeathProbe)

void FakeUIManager::describe(eng::ClassInfo<FakeUIManager>&) {}
REGISTER_COMPONENT(FakeUIManager)

}  // namespace gametest
