#pragma once
// Stand-in until the UI component types land: the class on its base, with the constructors
// the builders call and nothing of its own yet.

#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

class ComponentTexture : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentTexture"; }

    ComponentTexture() {}
    ComponentTexture(const ComponentTexture& other) : ComponentVisual(other) {}
};

} // namespace Ombrel
