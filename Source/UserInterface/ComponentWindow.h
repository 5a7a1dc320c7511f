#pragma once
// Stand-in until the UI component types land: the class on its base, with the constructors
// the builders call and nothing of its own yet.

#include "Source/UserInterface/ComponentTexture.h"

namespace Ombrel
{

class ComponentWindow : public ComponentTexture
{
public:
    static const char* ClassName() { return "ComponentWindow"; }

    ComponentWindow() {}
    ComponentWindow(const ComponentWindow& other) : ComponentTexture(other) {}
};

} // namespace Ombrel
