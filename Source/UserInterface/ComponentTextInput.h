#pragma once
// Stand-in until the UI component types land: the class on its base, with the constructors
// the builders call and nothing of its own yet.

#include "Source/UserInterface/ComponentText.h"

namespace Ombrel
{

class ComponentTextInput : public ComponentText
{
public:
    static const char* ClassName() { return "ComponentTextInput"; }

    ComponentTextInput() {}
    ComponentTextInput(const ComponentTextInput& other) : ComponentText(other) {}
};

} // namespace Ombrel
