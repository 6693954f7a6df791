#pragma once
// An experience ball: the glowing pieces a beaten enemy leaves behind. When
// the ball is placed its pieces are thrown out, scatter, come to rest and
// float gently in place; once the fighter comes within the pick-up radius
// (2.0 + 0.5 per Realm level) they fly to the fighter, whose collision with a
// piece collects it (PlayerCombat). Balls are pooled: a ball whose pieces are
// all gone deactivates and is reused by a later drop.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"

namespace eng {
class ParticleSystem;
class Rigidbody;
class CapsuleCollider;
}  // namespace eng

namespace game {

class PlayerMovement;

class ExpBall : public eng::Component {
    COMPONENT(ExpBall)
public:
    // Hover record of a piece, made when it first comes to rest.
    struct PsMoveManager {
        bool made = false;
        float startY = 0;
        float endY = 0;
        float timeElapsed = 0;
        bool isUp = true;
    };

    std::vector<eng::Ref<eng::ParticleSystem>> particleSystems;
    std::vector<PsMoveManager> psMovePosition;
    int multiplyExp = 0;
    eng::Ref<PlayerMovement> playerMovement;
    eng::Ref<eng::CapsuleCollider> capsuleCollider;

    static std::vector<eng::Ref<ExpBall>> expBallPool;
    static std::shared_ptr<eng::Template> expBallPrefab;

    static constexpr float HomingSpeed = 5.0f;
    static constexpr float RestSpeed = 0.1f;
    static constexpr float HoverHeight = 0.1f;

    // Places a ball at `position` whose every piece gives `multiplyExp`.
    static ExpBall* Init(eng::Vec3 position, int multiplyExp);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Launch();
    bool FindFighter();

    std::vector<eng::Ref<eng::Rigidbody>> bodies_;
    bool reportedNoFighter_ = false;
};

}  // namespace game
