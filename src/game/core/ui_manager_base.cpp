#include "game/core/ui_manager_base.h"

#include "game/core/scene_search.h"

namespace game {

UIManagerBase* UIManagerBase::findActive() { return findActiveComponent<UIManagerBase>(); }

}  // namespace game
