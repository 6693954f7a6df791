#pragma once
// Stand-ins used by the game's scene tests: a receiver of named messages and
// a screen manager that records what it was asked to show.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/core/ui_manager_base.h"

namespace gametest {

// Counts the "Death" messages its object receives.
class DeathProbe : public eng::Component {
    COMPONENT(DeathProbe)
public:
    int deaths = 0;
    void Death() { ++deaths; }
};

class FakeUIManager : public game::UIManagerBase {
    COMPONENT(FakeUIManager)
public:
    // "show:<name>:<0|1>", "close:<name>", "disableAll", "fadeOut:<duration>"
    std::vector<std::string> calls;
    float barFill = -1;  // the level-progress bar's fill; -1 until set
    std::string progressText;
    void ShowMenu(const std::string& name, bool disableAllScreens) override {
        calls.push_back("show:" + name + (disableAllScreens ? ":1" : ":0"));
    }
    void CloseMenu(const std::string& name) override { calls.push_back("close:" + name); }
    void DisableAllScreens() override { calls.push_back("disableAll"); }
    bool FadeOut(float duration, float) override {
        calls.push_back("fadeOut:" + std::to_string(duration).substr(0, 3));
        return true;
    }
    bool SetLevelProgress(float fill, const std::string& text) override {
        barFill = fill;
        progressText = text;
        return true;
    }
};

}  // namespace gametest
