#pragma once
// The privacy-consent screen that opens the game. The first start shows the
// consent dialog and waits for a choice; once accepted (stored as 1 under
// "YinSi", never cleared), every later start shows only the splash with the
// rights holder, registration number and age badge for 2 s, then loads the
// next scene of the build. Refusing asks the native side to end the app and
// stores nothing.
//
// Layout under the component's object: a panel "splansh" with the texts
// "著作权人" and "登记号" and the badge group "适龄" (one child per rating,
// named by the number); the consent dialog as the second child, with a
// FadeEffect.
#include "engine/core/component.h"

namespace game {

class YinSi : public eng::Component {
    COMPONENT(YinSi)

public:
    static constexpr const char* Key = "YinSi";

    void Accept();
    void Refuse();
    void Next();

    void Awake() override;
};

}  // namespace game
