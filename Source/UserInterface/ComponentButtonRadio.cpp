/*
 * Adds group behaviour to the toggle. Both constructors hook a touch-up handler that runs once the
 * toggle's own handler has stored the tap's result. When this radio ends up checked, it unchecks
 * every other enabled, input-enabled, checked radio that the manager lists for this "groupId".
 * Each radio it unchecks is told by OnCheckChangedEvent with false, and its "disabledTexture"
 * child is tinted white.
 */
#include "Source/UserInterface/ComponentButtonRadio.h"

#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

ComponentButtonRadio::ComponentButtonRadio()
{
    CreateInternalProperty<int>(GroupId_Property, 0, &m_pGroupId);
    OnTouchUpEvent.RegisterCallee(this, &ComponentButtonRadio::RadioTouchUpHandler);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentButtonRadio::RadioPropertyChangedHandler);
}

ComponentButtonRadio::ComponentButtonRadio(const ComponentButtonRadio& other) : ComponentButtonToggle(other)
{
    m_pGroupId = &GetProperty<int>(GroupId_Property);
    OnTouchUpEvent.RegisterCallee(this, &ComponentButtonRadio::RadioTouchUpHandler);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentButtonRadio::RadioPropertyChangedHandler);
}

// Leaves every group, whatever its "groupId" says now.
ComponentButtonRadio::~ComponentButtonRadio() { UserInterfaceManager::GetInstance()->RemoveRadioButton(this); }

// Runs after the toggle's own touch-up, so "checked" already holds the tap's result.
void ComponentButtonRadio::RadioTouchUpHandler(Component*, const Vector2&, bool&)
{
    if (!GetIsEnabled() || !GetIsInputEnabled() || !GetChecked())
        return;
    // The id is cast to u32, so a negative id names a large group, e.g. -1 becomes 4294967295.
    for (ComponentButtonRadio* other : UserInterfaceManager::GetInstance()->GetRadioGroup(static_cast<u32>(GetGroupId())))
    {
        if (other == this || !other->GetIsEnabled() || !other->GetIsInputEnabled() || !other->GetChecked())
            continue;
        // SetChecked raises no event, so the event is raised by hand. Its argument is stored
        // nowhere afterwards, so a handler cannot keep the radio checked.
        other->SetChecked(false);
        bool unchecked = false;
        other->OnCheckChangedEvent(unchecked);
        if (Component* picture = other->GetComponent("disabledTexture"))
            picture->SetProperty<Colour>(Colour_Property, Colour(255, 255, 255, 255));
    }
}

} // namespace Ombrel
