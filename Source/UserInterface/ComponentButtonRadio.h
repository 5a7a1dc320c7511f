#pragma once
// Stand-in until the UI component types land: a toggle of a numbered group, only its
// "groupId". The factory enters it in its group; it leaves every group when deleted.

#include "Source/UserInterface/ComponentButtonToggle.h"

namespace Ombrel
{

const char* const GroupId_Property = "groupId";

class ComponentButtonRadio : public ComponentButtonToggle
{
public:
    static const char* ClassName() { return "ComponentButtonRadio"; }

    ComponentButtonRadio() { CreateInternalProperty<int>(GroupId_Property, 0, &m_pGroupId); }
    ComponentButtonRadio(const ComponentButtonRadio& other) : ComponentButtonToggle(other)
    {
        m_pGroupId = &GetProperty<int>(GroupId_Property);
    }
    ~ComponentButtonRadio() override;

    int GetGroupId() const { return m_pGroupId->GetValue(); }

private:
    UIPropertyMapEntry<int>* m_pGroupId;
};

} // namespace Ombrel
