#pragma once
// Stand-in until the UI component types land: the class on its base, with the constructors
// the builders call and nothing of its own yet.

#include "Source/UserInterface/ComponentWindow.h"

namespace Ombrel
{

class ComponentButton : public ComponentWindow
{
public:
    static const char* ClassName() { return "ComponentButton"; }

    ComponentButton() {}
    ComponentButton(const ComponentButton& other) : ComponentWindow(other) {}
};

} // namespace Ombrel
