#pragma once
// Stand-in until the UI component types land: the class on its base, with the constructors
// the builders call and nothing of its own yet.

#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

class ComponentModel : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentModel"; }

    ComponentModel() {}
    ComponentModel(const ComponentModel& other) : ComponentVisual(other) {}
};

} // namespace Ombrel
