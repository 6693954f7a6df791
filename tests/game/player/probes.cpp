/*
 * Registers the fixture's components by type name, as the scene JSON asks for them, and exposes
 * ReadyProbe's Ready as a named operation.
 */
#include "player_fixture.h"

namespace playertest {

void TargetProbe::describe(eng::ClassInfo<TargetProbe>&) {}
REGISTER_COMPONENT(TargetProbe)

void ReadyProbe::describe(eng::ClassInfo<ReadyProbe>& c) { c.operation("Ready", &ReadyProbe::Ready); }
REGISTER_COMPONENT(ReadyProbe)

void RoutineHost::describe(eng::ClassInfo<RoutineHost>&) {}
REGISTER_COMPONENT(RoutineHost)

}  // namespace playertest
