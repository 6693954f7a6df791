#pragma once
// What the character-selection screen hands to the level: the chosen fighter
// and its portrait. Class-wide only; lives for the process, never saved.
#include <string>

#include "engine/data/template.h"

namespace game {

class GlobalPlayerData {
public:
    GlobalPlayerData() = delete;

    // The chosen fighter; empty until a choice is made.
    static eng::TemplateRef Player1Prefab;
    // Sprite name of the chosen fighter's portrait for the heads-up display.
    static std::string PlayerHUDPortrait;
};

}  // namespace game
