#pragma once
// The top component of every screen: not visual; carries the priority by which the UI
// manager orders the screens and the name of the string table of its texts.

#include "Source/UserInterface/Component.h"

namespace Ombrel
{

const char* const ScreenPriority_Property = "screenPriority";
const char* const StringTable_Property = "stringtable";

class ComponentScreen : public Component
{
public:
    static const char* ClassName() { return "ComponentScreen"; }

    ComponentScreen();
    ComponentScreen(const ComponentScreen& other);

    int GetScreenPriority() const { return m_pScreenPriority->GetValue(); }
    void SetScreenPriority(int priority) { m_pScreenPriority->SetValue(priority); }
    const AsciiString& GetStringTableName() const { return m_pStringTable->GetValue(); }
    void SetStringTableName(const AsciiString& name) { m_pStringTable->SetValue(name); }

private:
    UIPropertyMapEntry<int>* m_pScreenPriority;
    UIPropertyMapEntry<AsciiString>* m_pStringTable;
};

} // namespace Ombrel
