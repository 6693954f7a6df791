#include "game/ui/menu_figure.h"

#include <cmath>
#include <functional>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

namespace game {

void MenuFigure::describe(eng::ClassInfo<MenuFigure>& c) {
    c.field("fighter", &MenuFigure::fighter)
        .field("rigName", &MenuFigure::rigName)
        .field("turnSpeed", &MenuFigure::turnSpeed)
        .field("facing", &MenuFigure::facing)
        .field("dragDegreesPerPixel", &MenuFigure::dragDegreesPerPixel)
        .field("resumeAfter", &MenuFigure::resumeAfter)
        .field("keyTurnSpeed", &MenuFigure::keyTurnSpeed)
        .field("turnLeftKeys", &MenuFigure::turnLeftKeys)
        .field("turnRightKeys", &MenuFigure::turnRightKeys)
        .operation("Turn", &MenuFigure::Turn);
}
REGISTER_COMPONENT(MenuFigure)

namespace {
// The first object named `name` in a template's tree, depth first.
const eng::Json* findNamed(const eng::Json& o, const std::string& name) {
    if (!o.is_object()) return nullptr;
    if (auto n = o.find("name"); n != o.end() && n->is_string() && n->get<std::string>() == name) return &o;
    if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
        for (const eng::Json& c : *ch)
            if (const eng::Json* f = findNamed(c, name)) return f;
    return nullptr;
}
}  // namespace

void MenuFigure::Awake() {
    yaw_ = 0;
    Turn(facing);
    buildRig();
}

void MenuFigure::buildRig() {
    if (rig_) return;
    if (!fighter) {
        eng::Log::error("MenuFigure on '" + gameObject()->name() + "': no fighter template");
        return;
    }
    const eng::Json* part = findNamed(fighter->json(), rigName);
    if (!part) {
        eng::Log::error("MenuFigure on '" + gameObject()->name() + "': the template '" + fighter->name() +
                        "' has no '" + rigName + "'");
        return;
    }
    // Only the rig is made: the fighter's body, input and combat stay out of the menu.
    eng::Template rigOnly(fighter->name() + "/" + rigName, *part);
    eng::SceneObject* r = rigOnly.instantiate(gameObject());
    if (!r) return;  // the loader has logged why
    r->transform().setLocalPosition(eng::Vec3(0, 0, 0));
    r->transform().setLocalRotation(eng::Quat(1, 0, 0, 0));
    // The idle's root motion would walk the figure off its stand over time.
    if (eng::Animator* a = r->getComponent<eng::Animator>()) a->applyRootMotion = false;
    // The figure takes its own layer, whatever the fighter's was.
    std::function<void(eng::SceneObject*)> relayer = [&](eng::SceneObject* s) {
        s->setLayer(gameObject()->layer());
        for (eng::SceneObject* ch : s->children()) relayer(ch);
    };
    relayer(r);
    rig_ = r;
}

void MenuFigure::OnEnable() {
    dragging_ = false;
    sinceDrag_ = 1e9f;
}

void MenuFigure::Turn(float degrees) {
    if (!std::isfinite(degrees)) return;
    yaw_ = std::fmod(yaw_ + degrees, 360.f);
    if (yaw_ < 0) yaw_ += 360.f;
    transform().setLocalEulerAngles(eng::Vec3(0, yaw_, 0));
}

void MenuFigure::dragTurn() {
    bool down = false;
    float x = 0;
    if (eng::Input::touchCount() > 0) {
        down = true;
        x = eng::Input::getTouch(0).position.x;
    } else if (eng::Input::getMouseButton(0)) {
        down = true;
        x = eng::Input::mousePosition().x;
    }
    if (down && dragging_) {
        // Dragging to the right turns the figure's front to the right.
        Turn(-(x - lastX_) * dragDegreesPerPixel);
        sinceDrag_ = 0;
    }
    dragging_ = down;
    lastX_ = x;
}

bool MenuFigure::keyTurn() {
    auto held = [](const std::vector<eng::KeyCode>& keys) {
        for (eng::KeyCode k : keys)
            if (k != eng::KeyCode::None && eng::Input::getKey(k)) return true;
        return false;
    };
    // Turning left shows the figure's right side, as a drag to the left does.
    const int dir = (held(turnRightKeys) ? 1 : 0) - (held(turnLeftKeys) ? 1 : 0);
    if (dir == 0) return false;
    Turn(-static_cast<float>(dir) * keyTurnSpeed * eng::Time::unscaledDeltaTime());
    sinceDrag_ = 0;
    return true;
}

void MenuFigure::Update() {
    dragTurn();
    if (keyTurn() || dragging_) return;
    sinceDrag_ += eng::Time::unscaledDeltaTime();
    if (sinceDrag_ >= resumeAfter) Turn(turnSpeed * eng::Time::unscaledDeltaTime());
}

}  // namespace game
