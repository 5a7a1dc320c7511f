#pragma once
// Stand-in until the UI component types land: the text element, which shows nothing yet and
// opens no fonts, so there are no shared font caches to delete.

#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

class ComponentText : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentText"; }

    ComponentText() {}
    ComponentText(const ComponentText& other) : ComponentVisual(other) {}

    static void DeleteFontCaches() {}
};

} // namespace Ombrel
