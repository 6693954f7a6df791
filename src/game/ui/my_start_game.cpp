#include "game/ui/my_start_game.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

void MyStartGame::describe(eng::ClassInfo<MyStartGame>& c) {
    c.field("lastTime", &MyStartGame::lastTime)
        .field("animationTime", &MyStartGame::animationTime)
        .field("from", &MyStartGame::from)
        .field("to", &MyStartGame::to)
        .operation("startGame", &MyStartGame::startGame);
}
REGISTER_COMPONENT(MyStartGame)

void MyStartGame::Update() {
    if (lastTime < animationTime) {
        lastTime += eng::Time::unscaledDeltaTime();
        // A zero or negative half-cycle shows the end scale instead of dividing by it.
        const float t = animationTime > 0 ? std::clamp(lastTime / animationTime, 0.f, 1.f) : 1.f;
        transform().setLocalScale(from + (to - from) * t);
    } else {
        std::swap(from, to);
        lastTime = 0;
    }
}

void MyStartGame::startGame() {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return;
    // The menu follows the start screen in the build, whether or not the
    // consent scene comes first; a start screen outside the build goes to 2.
    const int at = rt->activeSceneIndex();
    rt->loadScene(at >= 0 ? at + 1 : 2);
}

}  // namespace game
