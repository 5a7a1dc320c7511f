#pragma once
// A toggle of a numbered group: a tap that checks it unchecks the group's other checked
// radios. The factory enters it in its group; it leaves every group when deleted.

#include "Source/UserInterface/ComponentButtonToggle.h"

namespace Ombrel
{

const char* const GroupId_Property = "groupId";

class ComponentButtonRadio : public ComponentButtonToggle
{
public:
    static const char* ClassName() { return "ComponentButtonRadio"; }

    ComponentButtonRadio();
    ComponentButtonRadio(const ComponentButtonRadio& other);
    ~ComponentButtonRadio() override;

    virtual void Initialize() {}

    int GetGroupId() const { return m_pGroupId->GetValue(); }
    void SetGroupId(int groupId) { m_pGroupId->SetValue(groupId); }

    void RadioTouchUpHandler(Component* sender, const Vector2& touch, bool& handled);
    void RadioPropertyChangedHandler(Component*, const IUIPropertyMapEntry*, bool&) {}

private:
    UIPropertyMapEntry<int>* m_pGroupId;
};

} // namespace Ombrel
