#pragma once
// The run's publisher options: `--channel NAME` (the sales channel the
// simulated SDK reports), `--clock YYYY-MM-DDTHH:MM` (the device's local time
// at the start of the run) and `--ip-lookup URL` (the IP look-up endpoint;
// https, or plain http for a loopback host only).
#include <string>

#include "engine/platform/clock.h"

namespace game {

struct PublisherOptions {
    std::string channel = "NONE";
    bool clockSet = false;
    eng::LocalTime clock;
    std::string ipLookup;

    // Takes one option and its value; false with the reason when refused.
    bool set(const std::string& option, const std::string& value, std::string& err);
    // Installs the simulated SDK, the clock and the endpoint for the run
    // (after the runtime exists).
    void apply() const;
};

}  // namespace game
