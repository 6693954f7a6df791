#pragma once
// The game's language: Chinese ("zh", the default) or English ("en"), kept
// in the settings store under "brawler.options.language". Anything else stored there is
// reported once and read as Chinese.
#include <string>

#include "engine/core/event.h"

namespace game {

class Language {
public:
    static constexpr const char* Key = "brawler.options.language";
    static constexpr const char* Chinese = "zh";
    static constexpr const char* English = "en";

    static std::string current();
    static bool isEnglish() { return current() == English; }
    // Stores the language and tells every listener; other values are refused.
    static bool set(const std::string& lang);
    static void toggle() { set(isEnglish() ? Chinese : English); }

    // Raised after the language changed.
    static eng::Event<> onChange;
};

}  // namespace game
