#pragma once
// The global settings record, stored among the resources as "GameSettings"
// ({"type": "GameSettings", "timeScale": 1, ...}). Each reader loads it for
// itself; nobody writes it at run time.
#include <memory>
#include <string>

#include "engine/core/class_info.h"

namespace game {

struct GameSettings {
    float timeScale = 1.0f;      // normal time scale, applied at every level start
    bool showFPSCounter = false;
    float MusicVolume = 0.7f;    // 0..1
    float SFXVolume = 0.9f;      // 0..1

    static constexpr const char* ResourceName = "GameSettings";

    // The record stored under `name`; null (with an error line) when it is
    // missing, broken or of another kind. Out-of-range values are clamped.
    static std::shared_ptr<GameSettings> Load(const std::string& name = ResourceName);
    // Resource hook, so a field of type std::shared_ptr<GameSettings> loads by name.
    static std::shared_ptr<GameSettings> loadResource(const std::string& name, std::string& err);

    static void describe(eng::ClassInfo<GameSettings>& c);
};

}  // namespace game
