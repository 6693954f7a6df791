/*
 * On start it makes one call to the bridge's GetPlatform and keeps no state.
 */
#include "game/publisher/publisher_check.h"

#include "game/publisher/ad_manager.h"

namespace game {

void PublisherCheck::describe(eng::ClassInfo<PublisherCheck>&) {}
REGISTER_COMPONENT(PublisherCheck)

void PublisherCheck::Start() { AdManager::Instance()->GetPlatform(); }

}  // namespace game
