#pragma once
// A component type's description, read from its definition file: the base type, the typed
// properties with their defaults and aliases, and the built-in (prefab) children every
// element of the type contains. The UI manager owns every definition; a definition owns
// its prefab children but not its base.

#include <vector>

#include "Source/Types/AsciiString.h"
#include "Source/UserInterface/ComponentInstantiationDefinition.h"

namespace Ombrel
{

struct PropertyDefinition
{
    AsciiString Name;
    // One of the eight type keywords.
    AsciiString Type;
    // Empty: the default comes from an alias or from the type.
    AsciiString Default;
    AsciiString Category;
    std::vector<PropertyAliasDefinition> Aliases;
};

class ComponentDefinition
{
public:
    // Own properties last to first, then the base's the same way, up the chain.
    class Iterator
    {
    public:
        Iterator() : m_definition(nullptr), m_index(-1) {}
        explicit Iterator(const ComponentDefinition* definition);

        PropertyDefinition& operator*() const { return GetCurrent(nullptr); }
        PropertyDefinition& GetCurrent(const ComponentDefinition** baseclassIn) const;
        Iterator& operator++();
        bool operator!=(const Iterator& other) const
        {
            return m_definition != other.m_definition || m_index != other.m_index;
        }
        bool operator==(const Iterator& other) const { return !(*this != other); }

    private:
        // Steps down to the next existing property, moving to bases as needed.
        void Settle();

        const ComponentDefinition* m_definition;
        int m_index;
    };

    ComponentDefinition() : m_isLoaded(false), m_loading(false), m_parent(nullptr) {}
    ComponentDefinition(const ComponentDefinition&) = delete;
    ComponentDefinition& operator=(const ComponentDefinition&) = delete;

    void SetName(const AsciiString& name) { m_name = name; }
    const AsciiString& GetName() const { return m_name; }
    bool IsLoaded() const { return m_isLoaded; }
    ComponentDefinition* GetParent() const { return m_parent; }
    // The base type, as the definition file names it; not owned.
    void SetParent(ComponentDefinition* parent) { m_parent = parent; }
    AsciiString GetParentDefinitionName() const { return m_parent ? m_parent->GetName() : AsciiString(); }

    // Reads "<component directory><name>.xml", lower-cased. Appends: callers test IsLoaded.
    // A missing or unreadable file, or a wrong root, leaves a loaded, empty definition. A
    // base chain that leads back to a type being loaded is cut there: that type has no base.
    void LoadFromXML();

    int GetPropertyDefinitionCount() const { return static_cast<int>(m_definitions.size()); }
    PropertyDefinition& GetPropertyDefinition(int index) { return m_definitions[static_cast<size_t>(index)]; }
    Iterator PropertyBegin() const { return Iterator(this); }
    Iterator PropertyEnd() const { return Iterator(); }
    // The first in enumeration order whose name equals name without regard to case.
    PropertyDefinition* FindPropertyDefinition(const AsciiString& name,
                                               const ComponentDefinition** baseclassIn = nullptr) const;
    // Empty for a name the type does not define.
    AsciiString GetPropertyType(const AsciiString& name) const;
    // The own default, else the first alias target's default, else the type's default
    // text (hasDefault false). A name the type does not define gives the empty text.
    AsciiString GetDefaultPropertyValue(const AsciiString& name, bool& hasDefault) const;
    AsciiString GetDefaultPropertyValue(const AsciiString& name) const;
    // Changes the definition where the name is found, possibly a base's.
    void SetDefaultPropertyValue(const AsciiString& name, const AsciiString& defaultvalue);

    // True when type is exactly the name of this type or of a type on its base chain.
    bool InheritsFrom(const AsciiString& type) const
    {
        for (const ComponentDefinition* d = this; d; d = d->m_parent)
        {
            if (d->m_name.Equals(type))
                return true;
        }
        return false;
    }
    // A prefab child by identifier path.
    ComponentInstantiationDefinition* Find(const AsciiString& path) const;
    const ComponentInstantiationDefinition::TNContainer& GetChildComponents() const { return m_childComponents; }

private:
    void ParseRoot(const TiXmlElement* root);
    void ParsePropertyDefinition(const TiXmlElement* element);
    AsciiString GetDefaultPropertyValue(const AsciiString& name, bool& hasDefault, int depth) const;

    bool m_isLoaded;
    // Set while the file is read, so a base chain that comes back here is cut.
    bool m_loading;
    AsciiString m_name;
    std::vector<PropertyDefinition> m_definitions;
    ComponentDefinition* m_parent;
    ComponentInstantiationDefinition::TNContainer m_childComponents;
};

} // namespace Ombrel
