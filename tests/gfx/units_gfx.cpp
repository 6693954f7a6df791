// A fighter drawn alone on a plain floor: which side of him the camera sees
// facing each way, and how many shadows he casts in the air.
#include <algorithm>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/fx/facing_mirror.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

// The game camera's view (behind +Z, turned round, level), a light from the
// side and above like the street's, and a plain grey floor.
const char* kStage = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.2, 5.5], "rotation": [0, 180, 0],
   "components": [{"type": "Camera", "fieldOfView": 40, "clearFlags": "SolidColor",
                   "backgroundColor": [0.55, 0.6, 0.7, 1]}]},
  {"name": "Sun", "rotation": [40, -140, 0],
   "components": [{"type": "Light", "intensity": 0.9, "shadows": true}]},
  {"name": "Floor", "position": [0, -0.5, 0], "scale": [30, 1, 12], "layer": "Environment",
   "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "Cube", "color": [0.7, 0.7, 0.7]}]},
  {"name": "Player", "template": "Characters/Brawler", "position": [0, 0, 0]}
]})";

class UnitsGfx : public GfxTest {
protected:
    eng::SceneObject* unit = nullptr;
    void stage() {
        ASSERT_TRUE(w.loadSceneJson(kStage));
        unit = w.find("Player");
        ASSERT_NE(unit, nullptr);
        // Held where it is put: the test moves it by hand.
        if (auto* rb = unit->getComponent<eng::Rigidbody>()) rb->setIsKinematic(true);
    }
    void face(float yaw) {
        unit->transform().setEulerAngles(eng::Vec3(0, yaw, 0));
        for (int i = 0; i < 3; ++i) frame();
    }
    // Pixels in a box (screen pixels, from the bottom left) that pass `pick`.
    template <class Pick>
    int count(int x0, int y0, int x1, int y1, Pick pick) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(W, x1); ++x) n += pick(at(x, y)) ? 1 : 0;
        return n;
    }
    eng::Vec3 onScreen(const eng::Vec3& p) const {
        return eng::Camera::main()->worldToScreenPoint(p);
    }
};

// Pure unlit plates that nothing else in the picture has, laid on the front
// (green) and the back (magenta) of the jacket's chest.
bool green(Rgb p) { return p.g > 200 && p.r < 60 && p.b < 60; }
bool magenta(Rgb p) { return p.r > 200 && p.b > 200 && p.g < 60; }

eng::SceneObject* findBelow(eng::SceneObject* o, const std::string& name) {
    if (o->name() == name) return o;
    for (eng::Transform* c : o->transform().children())
        if (eng::SceneObject* f = findBelow(c->gameObject(), name)) return f;
    return nullptr;
}

void plate(eng::SceneObject* chest, float side, eng::Color colour) {
    eng::SceneObject* o = eng::SceneObject::create(side > 0 ? "FrontMark" : "BackMark", chest->parent());
    const eng::Vec3 p = chest->transform().localPosition();
    const eng::Vec3 s = chest->transform().localScale();
    o->transform().setLocalPosition(eng::Vec3(p.x, p.y, p.z + side * (s.z / 2 + 0.006f)));
    o->transform().setLocalScale(eng::Vec3(s.x * 0.9f, s.y * 0.9f, 0.01f));
    auto* r = o->addComponent<eng::MeshRenderer>();
    r->mesh = eng::PrimitiveMesh::Cube;
    r->material.color = colour;
    r->material.lit = false;
    r->castShadow = false;
}

void markFrontAndBack(eng::SceneObject* unit) {
    eng::SceneObject* chest = findBelow(unit, "Chest_Mesh");
    ASSERT_NE(chest, nullptr);
    plate(chest, 1, eng::Color(0, 1, 0, 1));
    plate(chest, -1, eng::Color(1, 0, 1, 1));
}

struct FacingCase {
    const char* name;
    float yaw;
};

class FacingGfx : public UnitsGfx {};

TEST_P(FacingGfx, AFighterFacingEitherWayShowsMoreFrontThanBack) {
    stage();
    markFrontAndBack(unit);
    for (FacingCase c : {FacingCase{"right", 0.f}, FacingCase{"left", 180.f}}) {
        face(c.yaw);
        save(std::string("facing_") + c.name);
        // A box around the unit only: from his feet to above his head, a body wide either side.
        const eng::Vec3 feet = onScreen(unit->transform().position() + eng::Vec3(0.8f, 0, 0));
        const eng::Vec3 head = onScreen(unit->transform().position() + eng::Vec3(-0.8f, 2.1f, 0));
        const int x0 = static_cast<int>(std::min(feet.x, head.x)), x1 = static_cast<int>(std::max(feet.x, head.x));
        const int y0 = static_cast<int>(feet.y), y1 = static_cast<int>(head.y);
        const int front = count(x0, y0, x1, y1, green), back = count(x0, y0, x1, y1, magenta);
        EXPECT_GT(front, 40) << c.name << ": the front of the jacket shows (" << front << " pixels)";
        EXPECT_GT(front, back * 2) << c.name << ": front " << front << " pixels against back " << back;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FacingGfx, ::testing::Values(Target::Window, Target::Offscreen),
                         TargetName());

class JumpShadowGfx : public UnitsGfx {};

TEST_P(JumpShadowGfx, AUnitInTheAirHasOneShadowRightBelowIt) {
    stage();
    face(0);
    // Dark floor: clearly below the lit grey of the floor around it.
    const int base = at(onScreen(eng::Vec3(-4, 0, 0))).sum();
    ASSERT_GT(base, 250) << "the floor is lit";
    auto dark = [base](Rgb p) { return p.sum() < base * 0.8; };
    unit->transform().setPosition(eng::Vec3(0, 1.4f, 0));
    for (int i = 0; i < 3; ++i) frame();
    save("jump_shadow");
    // Floor rows only: from the front edge of the floor up to just below the unit's feet.
    const eng::Vec3 feet = onScreen(eng::Vec3(0, 1.4f, 0));
    const eng::Vec3 under = onScreen(eng::Vec3(0, 0, 0));
    const int y1 = static_cast<int>(std::min(feet.y, under.y + 40)) - 4;
    const int halfBlob = 70;
    const int cx = static_cast<int>(under.x);
    const int below = count(cx - halfBlob, 0, cx + halfBlob, y1, dark);
    const int aside = count(0, 0, cx - halfBlob, y1, dark) + count(cx + halfBlob, 0, W, y1, dark);
    EXPECT_GT(below, 40) << "the blob shadow lies under the unit";
    EXPECT_LT(aside, 40) << "no second shadow off to the side: " << aside << " dark floor pixels away from the unit";
}

INSTANTIATE_TEST_SUITE_P(Targets, JumpShadowGfx, ::testing::Values(Target::Window, Target::Offscreen),
                         TargetName());

}  // namespace
}  // namespace gfx
