#pragma once
// A visual whose bounds are the union of its children's bounds.

#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

class ComponentVisualGroup : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentVisualGroup"; }

    ComponentVisualGroup() {}
    ComponentVisualGroup(const ComponentVisualGroup& other) : ComponentVisual(other) {}

    // The first child of non-zero width starts the union; later ones of zero width are
    // skipped. The group's own size does not enter.
    OmbrelRectangleT<float> GetBounds() override;
};

} // namespace Ombrel
