#pragma once
// A component type's description: its name and its base type. Only the name, the base
// chain and the loaded flag exist until the definition files are read.

#include "Source/Types/AsciiString.h"

namespace Ombrel
{

class ComponentDefinition
{
public:
    ComponentDefinition() : m_isLoaded(false), m_parent(nullptr) {}

    void SetName(const AsciiString& name) { m_name = name; }
    const AsciiString& GetName() const { return m_name; }
    bool IsLoaded() const { return m_isLoaded; }
    ComponentDefinition* GetParent() const { return m_parent; }
    // The base type, as the definition file names it; not owned.
    void SetParent(ComponentDefinition* parent) { m_parent = parent; }
    AsciiString GetParentDefinitionName() const { return m_parent ? m_parent->GetName() : AsciiString(); }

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

private:
    bool m_isLoaded;
    AsciiString m_name;
    ComponentDefinition* m_parent;
};

} // namespace Ombrel
