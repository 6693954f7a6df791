#pragma once
// The advertisement placements: one operation per moment of the game (main
// banner, start of play, new scene, pause, end of play). Each looks at the
// bridge's ShieldAddress and the debug switch afresh before asking the bridge
// for an advertisement; start and end of play go through the tap-the-box
// interlude (CheckTouch).
#include <functional>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

enum class AdType { MainBanner = 0, StartGame = 1, NewScene = 2, Pause = 3, EndGame = 4 };

class GameAdManager {
public:
    using Action = std::function<void()>;

    // The start-of-game interlude is open.
    static bool isRuning;
    // Every placement skips advertisements; a completion action runs at once.
    static bool isDebug;

    static void MainBanner();
    static void StartGame(Action action);
    static void NewScene();
    static void Pause();
    // The interlude opens 1 s after the call, through a routine on `host`;
    // without a live, active host nothing opens and the action never runs.
    static void EndGame(eng::Component* host, Action action);
    static eng::Routine ShowBox(Action action);

    // Whether advertisements are suppressed (the bridge's ShieldAddress).
    static bool Shielded();
};

}  // namespace game

ENUM_NAMES(game::AdType, {game::AdType::MainBanner, "MainBanner"}, {game::AdType::StartGame, "StartGame"},
           {game::AdType::NewScene, "NewScene"}, {game::AdType::Pause, "Pause"},
           {game::AdType::EndGame, "EndGame"})
