/*
 * Turns a named JSON resource into a settings record. Loading runs in stages: read the JSON,
 * require a "type", fill the fields through the table in describe, then bring the numbers into
 * range. A failure in the first three yields null and a reason in err, while a bad number is only
 * corrected and logged.
 */
#include "game/core/game_settings.h"

#include <algorithm>
#include <cmath>

#include "game/core/record_registration.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

namespace game {

void GameSettings::describe(eng::ClassInfo<GameSettings>& c) {
    // "type" names the kind of record; anything but a GameSettings is refused.
    c.field("type",
            [](GameSettings&, const eng::Json& j, eng::LoadContext&, std::string& err) {
                if (j.is_string() && j.get<std::string>() == "GameSettings") return true;
                err = "the record is not a GameSettings";
                return false;
            })
        .field("timeScale", &GameSettings::timeScale)
        .field("showFPSCounter", &GameSettings::showFPSCounter)
        .field("MusicVolume", &GameSettings::MusicVolume)
        .field("SFXVolume", &GameSettings::SFXVolume);
}
REGISTER_GAME_RECORD(GameSettings)

std::shared_ptr<GameSettings> GameSettings::loadResource(const std::string& name, std::string& err) {
    std::string why;
    auto json = eng::Resources::loadJson(name, why);
    if (!json) {
        // Why it cannot be read (no such file, or the parse error and its place).
        err = "no settings record \"" + name + "\": " + why;
        return nullptr;
    }
    // The "type" reader above can refuse a wrong value but not a missing one, so absence is caught
    // here, before contains could pass a non-object on.
    if (!json->is_object() || !json->contains("type")) {
        err = "resources/" + name + ".json: the record is not a GameSettings (it has no \"type\")";
        return nullptr;
    }
    auto rec = std::make_shared<GameSettings>();
    eng::ClassInfo<GameSettings> info("GameSettings");
    describe(info);
    why.clear();
    if (!eng::readRecordFields(info, rec.get(), *json, why)) {
        err = "resources/" + name + ".json: " + why;
        return nullptr;
    }
    // Non-finite values are handled first because clamp would return a NaN unchanged. A
    // MusicVolume of 1.5 becomes 1, a NaN becomes 0.7, and both are logged; a value in range,
    // bounds included, returns before the log line.
    auto fix = [&](float& v, float lo, float hi, float fallback, const char* what) {
        if (!std::isfinite(v)) v = fallback;
        else if (v >= lo && v <= hi) return;
        else v = std::clamp(v, lo, hi);
        eng::Log::error("resources/" + name + ".json: " + what + " is out of range; using " + std::to_string(v));
    };
    fix(rec->timeScale, 0.0f, 100.0f, 1.0f, "timeScale");
    fix(rec->MusicVolume, 0.0f, 1.0f, 0.7f, "MusicVolume");
    fix(rec->SFXVolume, 0.0f, 1.0f, 0.9f, "SFXVolume");
    return rec;
}

// Every null from loadResource comes with err filled in, so each failed load logs one line.
std::shared_ptr<GameSettings> GameSettings::Load(const std::string& name) {
    std::string err;
    auto rec = loadResource(name, err);
    if (!rec) eng::Log::error(err);
    return rec;
}

}  // namespace game
