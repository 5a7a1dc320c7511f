#include "Source/UserInterface/ComponentButtonRadio.h"

#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

// Leaves every group, whatever its "groupId" says now.
ComponentButtonRadio::~ComponentButtonRadio() { UserInterfaceManager::GetInstance()->RemoveRadioButton(this); }

} // namespace Ombrel
