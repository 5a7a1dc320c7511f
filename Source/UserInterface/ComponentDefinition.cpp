/*
 * Loads a component type's description from its XML file and answers property questions about it.
 * ParseRoot resolves and loads the base definition first, then collects property definitions and
 * prefab children. Every lookup goes through Iterator, which walks this type's properties and then
 * each base's, so the first match in that order wins. A default value comes from the definition's
 * own text, else through alias targets inside prefab children (recursing into their types up to a
 * depth bound), else from the property type.
 */
#include "Source/UserInterface/ComponentDefinition.h"

#include <tinyxml.h>

#include "Source/TinyXML/XmlDocument.h"
#include "Source/UserInterface/UIPropertyType.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

namespace
{

// A missing attribute and an empty one both give the empty text, so callers only test IsEmpty.
AsciiString DefinitionAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return AsciiString(value ? value : "");
}

// Alias defaults that lead through prefab children back to themselves end here.
const int DEFINITION_ALIAS_DEPTH_LIMIT = 16;

} // namespace

// With no own properties the index starts at -1 and Settle moves straight to the base; e.g. 0 own
// and 3 in the base starts at base index 2.
ComponentDefinition::Iterator::Iterator(const ComponentDefinition* definition)
    : m_definition(definition), m_index(definition->GetPropertyDefinitionCount() - 1)
{
    Settle();
}

void ComponentDefinition::Iterator::Settle()
{
    // Skips every definition on the chain that has no properties.
    while (m_definition && m_index < 0)
    {
        m_definition = m_definition->m_parent;
        if (m_definition)
            m_index = m_definition->GetPropertyDefinitionCount() - 1;
    }
    // Past the chain's end the iterator becomes (null, -1), which compares equal to the
    // default-constructed PropertyEnd.
    if (!m_definition)
        m_index = -1;
}

// Must not be called on the end iterator. The const_cast lets SetDefaultPropertyValue change an
// entry found through a const walk.
PropertyDefinition& ComponentDefinition::Iterator::GetCurrent(const ComponentDefinition** baseclassIn) const
{
    if (baseclassIn)
        *baseclassIn = m_definition;
    return const_cast<ComponentDefinition*>(m_definition)->m_definitions[static_cast<size_t>(m_index)];
}

ComponentDefinition::Iterator& ComponentDefinition::Iterator::operator++()
{
    // Incrementing the end iterator leaves it at the end.
    if (m_definition)
    {
        --m_index;
        Settle();
    }
    return *this;
}

void ComponentDefinition::LoadFromXML()
{
    AsciiString path = UserInterfaceManager::GetInstance()->GetComponentDirectory();
    path += m_name;
    path += AsciiString(".xml");
    // The whole path is lower-cased, the directory included.
    path = path.ToLowercase();
    // Set before the base is loaded, so a base chain that leads back here sees this type as
    // loading.
    m_loading = true;
    XmlDocument document;
    if (document.LoadFile(path.c_str()))
    {
        if (const TiXmlElement* root = document.FirstChildElement())
            ParseRoot(root);
    }
    m_loading = false;
    // Marked loaded even when the file fails, so it is never read twice.
    m_isLoaded = true;
}

void ComponentDefinition::ParseRoot(const TiXmlElement* root)
{
    if (!StringEqualsIgnoreCase(root->Value(), "componentDefinition"))
        return;
    const AsciiString baseName = DefinitionAttribute(root, "baseDefinition");
    if (!baseName.IsEmpty())
    {
        UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
        // An unknown base is registered on the spot. A base that is itself loading (a cycle) is
        // not linked, which leaves this type without a parent.
        ComponentDefinition* base = ui->GetDefinition(baseName);
        if (!base)
            base = ui->RegisterComponentDefinition(baseName, nullptr);
        if (!base->m_loading)
        {
            if (!base->IsLoaded())
                base->LoadFromXML();
            m_parent = base;
        }
    }
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* name = child->Value();
        // Elements with any other name are ignored.
        if (!name || !name[0])
            continue;
        if (StringEqualsIgnoreCase(name, "propertyDefinition"))
        {
            ParsePropertyDefinition(child);
        }
        else if (StringEqualsIgnoreCase(name, "component"))
        {
            // The container owns the prefab, and it is attached before parsing.
            ComponentInstantiationDefinition* prefab = ComponentInstantiationDefinition::New();
            m_childComponents.TNAttachChildToEnd(prefab);
            prefab->LoadFromXml(child, true);
        }
    }
}

void ComponentDefinition::ParsePropertyDefinition(const TiXmlElement* element)
{
    PropertyDefinition definition;
    definition.Name = DefinitionAttribute(element, "name");
    definition.Type = DefinitionAttribute(element, "type");
    // Entries missing a name or type, or named id, are dropped.
    if (definition.Name.IsEmpty() || definition.Name.EqualsI("id") || definition.Type.IsEmpty())
        return;
    definition.Default = DefinitionAttribute(element, "default");
    definition.Category = DefinitionAttribute(element, "category");
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* name = child->Value();
        if (!name || !name[0] || !StringEqualsIgnoreCase(name, "alias"))
            continue;
        PropertyAliasDefinition alias;
        alias.Target = DefinitionAttribute(child, "target");
        // Aliases without a target are dropped.
        if (!alias.Target.IsEmpty())
            definition.Aliases.push_back(alias);
    }
    // Duplicates are kept; the reverse walk makes a later one shadow an earlier one.
    m_definitions.push_back(definition);
}

PropertyDefinition* ComponentDefinition::FindPropertyDefinition(const AsciiString& name,
                                                                const ComponentDefinition** baseclassIn) const
{
    // A linear search over the whole base chain on every call.
    for (Iterator it = PropertyBegin(); it != PropertyEnd(); ++it)
    {
        const ComponentDefinition* holder = nullptr;
        PropertyDefinition& definition = it.GetCurrent(&holder);
        if (definition.Name.EqualsI(name))
        {
            if (baseclassIn)
                *baseclassIn = holder;
            return &definition;
        }
    }
    return nullptr;
}

AsciiString ComponentDefinition::GetPropertyType(const AsciiString& name) const
{
    const PropertyDefinition* definition = FindPropertyDefinition(name);
    return definition ? definition->Type : AsciiString();
}

AsciiString ComponentDefinition::GetDefaultPropertyValue(const AsciiString& name, bool& hasDefault) const
{
    return GetDefaultPropertyValue(name, hasDefault, 0);
}

AsciiString ComponentDefinition::GetDefaultPropertyValue(const AsciiString& name) const
{
    bool hasDefault = false;
    return GetDefaultPropertyValue(name, hasDefault, 0);
}

AsciiString ComponentDefinition::GetDefaultPropertyValue(const AsciiString& name, bool& hasDefault, int depth) const
{
    hasDefault = false;
    const PropertyDefinition* definition = FindPropertyDefinition(name);
    if (!definition)
        return AsciiString();
    if (!definition->Default.IsEmpty())
    {
        hasDefault = true;
        return definition->Default;
    }
    // Past the limit, aliases are skipped and the type's default text is returned with hasDefault
    // false.
    if (depth < DEFINITION_ALIAS_DEPTH_LIMIT)
    {
        for (const PropertyAliasDefinition& alias : definition->Aliases)
        {
            // The target splits at its last dot. For example, "panel.label.text" gives the child
            // path "panel.label" and the property "text" on that child's type.
            const int dot = alias.Target.LastIndexOf('.');
            if (dot < 0)
                continue;
            // Searches only this definition's own prefab children, not those of its bases.
            const ComponentInstantiationDefinition* child = Find(alias.Target.Substring(0, dot));
            if (!child)
                continue;
            const ComponentDefinition* childType = UserInterfaceManager::GetInstance()->GetDefinition(child->Type);
            if (!childType)
                continue;
            bool childHasDefault = false;
            const AsciiString value = childType->GetDefaultPropertyValue(
                alias.Target.Substring(dot + 1, static_cast<int>(alias.Target.Length())), childHasDefault, depth + 1);
            if (childHasDefault)
            {
                hasDefault = true;
                return value;
            }
        }
    }
    // Reached with hasDefault still false.
    return UIPropertyType_DefaultValueString(definition->Type);
}

void ComponentDefinition::SetDefaultPropertyValue(const AsciiString& name, const AsciiString& defaultvalue)
{
    // The entry may belong to a base, which changes the default for every type sharing that base.
    // An unknown name does nothing.
    if (PropertyDefinition* definition = FindPropertyDefinition(name))
        definition->Default = defaultvalue;
}

ComponentInstantiationDefinition* ComponentDefinition::Find(const AsciiString& path) const
{
    return ComponentInstantiationDefinition::Find(
        path, ComponentInstantiationDefinition::TNLocalChildrenEnumerator(m_childComponents));
}

} // namespace Ombrel
