#pragma once
// A plain rectangle in the element's colour, drawn at once through the mesh layer,
// outside the 2D system's batches.

#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

class ComponentQuad : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentQuad"; }

    ComponentQuad() : m_colour(255, 255, 255, 255) {}
    ComponentQuad(const ComponentQuad& other) : ComponentVisual(other), m_colour(other.m_colour) {}

    void Draw() override;
    // Keeps a copy of "colour"; subscribed to nothing, and drawing does not read the copy.
    void PropertyChangedHandler(Component* sender, const AsciiString& propertyName, bool& handled);

private:
    Colour m_colour;
};

} // namespace Ombrel
