/*
 * Registers the screen's two properties and keeps pointers to their entries. The copy constructor
 * looks the entries up again, so the handles point into this object's own map rather than the
 * source's.
 */
#include "Source/UserInterface/ComponentScreen.h"

namespace Ombrel
{

ComponentScreen::ComponentScreen()
{
    CreateInternalProperty<int>(ScreenPriority_Property, 0, &m_pScreenPriority);
    CreateInternalProperty<AsciiString>(StringTable_Property, AsciiString(), &m_pStringTable);
}

ComponentScreen::ComponentScreen(const ComponentScreen& other) : Component(other)
{
    m_pScreenPriority = &GetProperty<int>(ScreenPriority_Property);
    m_pStringTable = &GetProperty<AsciiString>(StringTable_Property);
}

} // namespace Ombrel
