#pragma once
// Gives the text on its object the Chinese or the English wording, as the
// game's language says, and follows a change of language while enabled.
#include <string>

#include "engine/core/component.h"

namespace game {

class LocalizedText : public eng::Component {
    COMPONENT(LocalizedText)
public:
    std::string zh;
    std::string en;

    void Apply();

    void OnEnable() override;
    void OnDisable() override;

private:
    int subscription_ = 0;
};

}  // namespace game
