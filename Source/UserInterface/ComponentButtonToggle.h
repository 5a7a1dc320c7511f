#pragma once
// Stand-in until the UI component types land: a two-state button, only its "checked" state.

#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

const char* const Checked_Property = "checked";

class ComponentButtonToggle : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentButtonToggle"; }

    ComponentButtonToggle() { CreateInternalProperty<bool>(Checked_Property, false, &m_pChecked); }
    ComponentButtonToggle(const ComponentButtonToggle& other) : ComponentVisual(other)
    {
        m_pChecked = &GetProperty<bool>(Checked_Property);
    }

    bool GetChecked() const { return m_pChecked->GetValue(); }

private:
    UIPropertyMapEntry<bool>* m_pChecked;
};

} // namespace Ombrel
