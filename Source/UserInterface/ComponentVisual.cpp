#include "Source/UserInterface/ComponentVisual.h"

#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

void ComponentVisual::Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor)
{
    UserInterfaceManager::GetInstance()->SetAliasGlobalSet(true);
    Component::Anchor(totalFactor, oldTotalFactor);
    UserInterfaceManager::GetInstance()->SetAliasGlobalSet(false);
}

} // namespace Ombrel
