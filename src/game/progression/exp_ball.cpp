/*
 * Throws out the pieces of a ball, lets them settle and hover, and steers them to the fighter when
 * it is near. Init takes an idle ball from the pool or instantiates the template; enabling the
 * ball runs Launch, Start finds the fighter, and FixedUpdate moves the pieces through their
 * states. particleSystems, bodies_ and psMovePosition are parallel lists joined by index. A
 * piece's gravity flag doubles as its state: on while it flies or falls, off while it hovers.
 */
#include "game/progression/exp_ball.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/core/scene_search.h"
#include "game/player/player_movement.h"
#include "game/progression/attributes.h"

namespace game {

std::vector<eng::Ref<ExpBall>> ExpBall::expBallPool;
std::shared_ptr<eng::Template> ExpBall::expBallPrefab;

namespace {
[[maybe_unused]] const bool g_reset = [] {
    // Pool and template are statics, so a runtime reset has to drop them by hook; the next Init
    // loads the template again.
    eng::Runtime::addResetHook([] {
        ExpBall::expBallPool.clear();
        ExpBall::expBallPrefab.reset();
    });
    return true;
}();
}  // namespace

void ExpBall::describe(eng::ClassInfo<ExpBall>& c) {
    c.field("particleSystems", &ExpBall::particleSystems).field("multiplyExp", &ExpBall::multiplyExp);
}
REGISTER_COMPONENT(ExpBall)

ExpBall* ExpBall::Init(eng::Vec3 position, int multiplyExp) {
    if (!expBallPrefab) {
        expBallPrefab = eng::Resources::loadTemplate("ExpBall");
        if (!expBallPrefab) {
            eng::Log::error("ExpBall.Init: no template \"ExpBall\"");
            return nullptr;
        }
    }
    ExpBall* ball = nullptr;
    for (const auto& r : expBallPool) {
        ExpBall* b = r.get();
        if (b && !b->gameObject()->activeSelf() && !b->gameObject()->markedForDestroy()) {
            ball = b;
            break;
        }
    }
    if (!ball) {
        eng::SceneObject* o = expBallPrefab->instantiate(position, eng::Quat(1, 0, 0, 0));
        ball = o ? o->getComponent<ExpBall>() : nullptr;
        if (!ball) {
            eng::Log::error("ExpBall.Init: the template \"ExpBall\" has no ExpBall component");
            if (o) eng::SceneObject::destroy(o);
            return nullptr;
        }
        // Refs of destroyed balls are weeded out here, when the pool grows, so the search above
        // has to tolerate null entries.
        std::erase_if(expBallPool, [](const eng::Ref<ExpBall>& r) { return !r.get(); });
        expBallPool.emplace_back(ball);
    } else {
        // The position is set before activation, because enabling the ball throws out its pieces
        // at once.
        ball->transform().setPosition(position);
        ball->gameObject()->setActive(true);
    }
    ball->multiplyExp = multiplyExp;
    return ball;
}

void ExpBall::Awake() {
    // The template may name its pieces; otherwise every direct child tagged
    // "Exp" with a particle system is one.
    if (particleSystems.empty()) {
        for (eng::SceneObject* child : gameObject()->children())
            if (child->compareTag("Exp"))
                if (auto* ps = child->getComponent<eng::ParticleSystem>()) particleSystems.emplace_back(ps);
    }
    bodies_.clear();
    // A piece without a rigid body gets an empty entry, which keeps the indexes of bodies_ in step
    // with particleSystems.
    for (const auto& ps : particleSystems) {
        eng::ParticleSystem* p = ps.get();
        bodies_.emplace_back(p ? p->getComponent<eng::Rigidbody>() : nullptr);
    }
}

void ExpBall::OnEnable() { Launch(); }

void ExpBall::Launch() {
    for (size_t i = 0; i < particleSystems.size(); ++i) {
        eng::ParticleSystem* ps = particleSystems[i].get();
        if (!ps) continue;
        eng::SceneObject* piece = ps->gameObject();
        piece->transform().setLocalPosition({0, 0.5f, 0});
        piece->setActive(true);
        ps->play();
        // A piece that hovered before is still kinematic and without gravity; both are undone
        // before the new velocity is set, since velocity does not drive a kinematic body.
        if (eng::Rigidbody* body = bodies_[i].get()) {
            body->setIsKinematic(false);
            body->setUseGravity(true);
            body->setVelocity({eng::Random::range(-3.f, 3.f), eng::Random::range(0.1f, 0.5f),
                               eng::Random::range(-3.f, 3.f)});
        }
        // On the first launch the list is still empty, as Start fills it later; on reuse the old
        // hover record must go.
        if (i < psMovePosition.size()) psMovePosition[i] = PsMoveManager{};
    }
}

bool ExpBall::FindFighter() {
    PlayerMovement* pm = findActiveComponent<PlayerMovement>();
    playerMovement = pm;
    capsuleCollider = pm ? pm->getComponent<eng::CapsuleCollider>() : nullptr;
    return pm != nullptr;
}

void ExpBall::Start() {
    if (!FindFighter() && !reportedNoFighter_) {
        eng::Log::error("在场景中没有找到 PlayerMovement");
        reportedNoFighter_ = true;
    }
    psMovePosition.assign(particleSystems.size(), PsMoveManager{});
}

void ExpBall::FixedUpdate() {
    // Without a fighter the pieces still settle and hover; it is looked for
    // again only when the ball is placed anew.
    const eng::CapsuleCollider* cap = capsuleCollider.get();
    const bool haveTarget = cap != nullptr;
    const eng::Vec3 target = haveTarget ? cap->bounds().center : eng::Vec3(0);
    const float radius = Attributes::PickupRadius();
    const float step = eng::Time::fixedDeltaTime;
    bool anyAlive = false;
    if (psMovePosition.size() < particleSystems.size()) psMovePosition.resize(particleSystems.size());
    for (size_t i = 0; i < particleSystems.size(); ++i) {
        eng::ParticleSystem* ps = particleSystems[i].get();
        if (!ps || !ps->gameObject()->activeInHierarchy() || !ps->isAlive()) continue;
        anyAlive = true;
        eng::Rigidbody* body = bodies_[i].get();
        if (!body) continue;
        eng::Transform& t = ps->transform();
        const eng::Vec3 pos = t.position();
        if (haveTarget && glm::distance(target, pos) < radius) {
            // Gravity goes back on so that a piece the fighter walks away from drops, settles and
            // takes a new hover height.
            body->setUseGravity(true);
            body->setIsKinematic(false);
            const eng::Vec3 to = target - pos;
            const float len = glm::length(to);
            // The speed is the same at any distance: an offset of (3, 0, 4) has length 5 and gives
            // velocity (3, 0, 4). At the centre itself the length is near zero and the division is
            // avoided.
            body->setVelocity(len > 1e-5f ? to / len * HomingSpeed : eng::Vec3(0));
            continue;
        }
        // Hovering pieces are kinematic and pass this test; the others wait here until they are
        // slower than RestSpeed.
        if (!body->isKinematic() && glm::length(body->velocity()) >= RestSpeed) continue;
        PsMoveManager& m = psMovePosition[i];
        if (body->useGravity()) {
            m.made = true;
            body->setUseGravity(false);
            body->setIsKinematic(true);
            m.startY = t.localPosition().y;
            m.endY = m.startY + HoverHeight;
            m.timeElapsed = 0;
            m.isUp = true;
            continue;
        }
        eng::Vec3 lp = t.localPosition();
        // With startY 0.2 and a time of 0.5 the height is 0.25. The time overshoots 0 and 1
        // slightly before it turns round, so it is clamped.
        lp.y = m.startY + (m.endY - m.startY) * std::clamp(m.timeElapsed, 0.f, 1.f);
        t.setLocalPosition(lp);
        if (m.timeElapsed > 1)
            m.isUp = false;
        else if (m.timeElapsed < 0)
            m.isUp = true;
        m.timeElapsed += m.isUp ? step : -step;
    }
    // Going inactive is what returns the ball to the pool.
    if (!anyAlive) gameObject()->setActive(false);
}

void ExpBall::OnDestroy() { expBallPool.clear(); }

}  // namespace game
