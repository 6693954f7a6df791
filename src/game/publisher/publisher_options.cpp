/*
 * Options are checked and stored one at a time by set, and nothing outside the struct changes
 * until apply puts them into effect.
 */
#include "game/publisher/publisher_options.h"

#include <memory>

#include "engine/net/web_request.h"
#include "engine/platform/simulated_sdk.h"
#include "game/publisher/ad_manager.h"

namespace game {

bool PublisherOptions::set(const std::string& option, const std::string& value, std::string& err) {
    if (option == "--channel") {
        // The comma expression fills in the reason and then returns false, leaving channel as it
        // was.
        if (value.empty()) return err = "the channel is empty", false;
        channel = value;
        return true;
    }
    if (option == "--clock") {
        if (!eng::Clock::parse(value, clock, err)) return false;
        clockSet = true;
        return true;
    }
    if (option == "--ip-lookup") {
        if (!eng::WebRequest::urlAllowed(value, err)) return false;
        ipLookup = value;
        return true;
    }
    err = "not a publisher option";
    return false;
}

void PublisherOptions::apply() const {
    eng::NativeBridge::install(std::make_shared<eng::SimulatedSdk>(channel));
    if (clockSet) eng::Clock::startAt(clock);
    // Without a look-up option the bridge's override is left untouched.
    if (!ipLookup.empty()) AdManager::IpLookupOverride = ipLookup;
}

}  // namespace game
