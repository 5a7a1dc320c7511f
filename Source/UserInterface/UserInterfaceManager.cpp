#include "Source/UserInterface/UserInterfaceManager.h"

#include "Source/StringTable/StringTable.h"
#include "Source/UserInterface/ComponentBuilder.h"
#include "Source/UserInterface/ComponentDefinition.h"

#include <vector>

namespace Ombrel
{

UserInterfaceManager::UserInterfaceManager()
    : m_didCreateSimple2DSystem(false), m_bufferingComponentDeletes(false), m_updateMask(0xFFFFFFFFu),
      m_componentHoldingInput(nullptr), m_globalAliasSet(false), m_rootComponent_(nullptr), m_stringTable(nullptr),
      m_screenWidth(0), m_screenHeight(0), m_originalWidth(0), m_originalHeight(0), m_touchPosition(0, 0),
      m_lastTouchPosition(0, 0), m_inputXScale(1), m_inputYScale(1), m_sfxMuted(false)
{
}

UserInterfaceManager::~UserInterfaceManager()
{
    for (auto& entry : m_definitions)
        delete entry.second;
    for (auto& entry : m_stringTables)
        delete entry.second;
}

void UserInterfaceManager::AddStringTable(const AsciiString& name, StringTable* table)
{
    m_stringTables.insert(std::make_pair(name, table));
}

StringTable* UserInterfaceManager::GetStringTable(const AsciiString& name) const
{
    auto it = m_stringTables.find(name);
    return it == m_stringTables.end() ? nullptr : it->second;
}

StringTable* UserInterfaceManager::RemoveStringTable(const AsciiString& name)
{
    auto it = m_stringTables.find(name);
    if (it == m_stringTables.end())
        return nullptr;
    StringTable* table = it->second;
    m_stringTables.erase(it);
    return table;
}

ComponentDefinition* UserInterfaceManager::RegisterComponentDefinition(const AsciiString& name,
                                                                       ComponentBuilder* builder)
{
    m_classBuilders.insert(std::make_pair(name, builder));
    auto it = m_definitions.find(name);
    if (it != m_definitions.end())
        return it->second;
    ComponentDefinition* definition = new ComponentDefinition();
    definition->SetName(name);
    m_definitions.insert(std::make_pair(name, definition));
    return definition;
}

ComponentDefinition* UserInterfaceManager::GetDefinition(const AsciiString& name) const
{
    auto it = m_definitions.find(name);
    return it == m_definitions.end() ? nullptr : it->second;
}

ComponentDefinition* UserInterfaceManager::LoadComponentDefinitionXML(const AsciiString& name)
{
    ComponentDefinition* definition = RegisterComponentDefinition(name, nullptr);
    if (!definition->IsLoaded())
        definition->LoadFromXML();
    return definition;
}

void UserInterfaceManager::LoadAllDefinitions()
{
    // Loading a definition may register its base: walk a snapshot.
    std::vector<ComponentDefinition*> definitions;
    for (auto& entry : m_definitions)
        definitions.push_back(entry.second);
    for (ComponentDefinition* definition : definitions)
    {
        if (!definition->IsLoaded())
            definition->LoadFromXML();
    }
}

ComponentBuilder* UserInterfaceManager::GetBuilderForComponentType(const AsciiString& name) const
{
    AsciiString current = name;
    for (;;)
    {
        auto it = m_classBuilders.find(current);
        if (it != m_classBuilders.end() && it->second)
            return it->second;
        const ComponentDefinition* definition = GetDefinition(current);
        if (!definition || !definition->GetParent())
            return nullptr;
        current = definition->GetParent()->GetName();
    }
}

SmartPtr<Texture2D> UserInterfaceManager::GetPlaceholderTexture(int type) const
{
    if (type == UIPH_Texture)
        return m_placeholderTexture;
    if (type == UIPH_Segmented)
        return m_placeholderSegTexture;
    return SmartPtr<Texture2D>();
}

} // namespace Ombrel
