#pragma once
// Stand-in until the UI component types land: the base of the elements that occupy a place
// on the screen, with no geometry yet. Its anchoring marks the alias-global flag while it
// runs.

#include "Source/UserInterface/Component.h"

namespace Ombrel
{

class ComponentVisual : public Component
{
public:
    static const char* ClassName() { return "ComponentVisual"; }

    ComponentVisual() {}
    ComponentVisual(const ComponentVisual& other) : Component(other) {}

    void Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor) override;
};

} // namespace Ombrel
