/*
 * Calls the platform's analytics start from Awake and keeps no state itself.
 */
#include "game/publisher/g_analytics.h"

#include "engine/platform/analytics.h"

namespace game {

void GAnalytics::describe(eng::ClassInfo<GAnalytics>&) {}
REGISTER_COMPONENT(GAnalytics)

void GAnalytics::Awake() { eng::Analytics::startTracking(); }

}  // namespace game
