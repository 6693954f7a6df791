#pragma once
// One attack as a record (configured per attack in data, or made in code),
// and the interface through which an attack is delivered to a target.
#include <string>

#include "engine/core/class_info.h"
#include "engine/core/scene_object.h"

namespace game {

struct DamageObject {
    std::string animTrigger;     // empty marks an unusable combo entry
    int damage = 0;
    float duration = 1.0f;       // the attacker is busy this long
    float comboResetTime = 0.5f; // after duration, a press still continues the chain
    std::string hitSFX;
    bool knockDown = false;
    bool slowMotionEffect = false;
    bool DefenceOverride = false;
    bool isGroundAttack = false;
    float CollSize = 0;          // hit box edge across X and Y
    float collDistance = 0;      // hit box centre in front of the attacker along X
    float collHeight = 0;        // hit box centre above the attacker's origin
    eng::Ref<eng::SceneObject> inflictor;

    DamageObject() = default;
    DamageObject(int _damage, eng::SceneObject* _inflictor) : damage(_damage), inflictor(_inflictor) {}

    static void describe(eng::ClassInfo<DamageObject>& c);
};

// Anything that can be hit. Attack code asks a collider's object for a
// component implementing IDamagable<DamageObject> and calls Hit; the target
// does not keep the record beyond the call.
template <class T>
class IDamagable {
public:
    virtual ~IDamagable() = default;
    virtual void Hit(const T& DO) = 0;
};

// The component of `obj` that takes hits, or null.
inline IDamagable<DamageObject>* findDamagable(const eng::SceneObject* obj) {
    return obj ? obj->getComponent<IDamagable<DamageObject>>() : nullptr;
}

}  // namespace game
