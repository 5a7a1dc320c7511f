#pragma once
// Stand-in until the UI component types land: the class on its base, with the constructors
// the builders call and nothing of its own yet.

#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

class ComponentQuad : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentQuad"; }

    ComponentQuad() {}
    ComponentQuad(const ComponentQuad& other) : ComponentVisual(other) {}
};

} // namespace Ombrel
