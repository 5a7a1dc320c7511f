/*
 * Sets up a geometry from a shared binding. The constructor starts at effect 0 and builds the
 * property list from the binding's effect group. The effect queries check indices against the
 * binding's bindings list, so Render only draws an effect that exists.
 */
#include "Source/BasicGraphics/Geometry.h"

namespace Ombrel
{

Geometry::Geometry(const GeometryBindingPtr& binding, const SharedEffectPropertiesPtr& sharedProps)
    : m_binding(binding)
{
    // Effect 0 may not exist, so HasActiveEffect checks it before any draw.
    m_currBinding = 0;
    BuildPropList(sharedProps);
}

Geometry::~Geometry() {}

void Geometry::BuildPropList(const SharedEffectPropertiesPtr& sharedProps)
{
    // Without a binding or group, the list is built from no definitions but still gets the shared
    // properties.
    static const std::vector<EffectPropertyDefinition> s_none;
    const EffectGroupPtr group = m_binding ? m_binding->EffectGroupGet() : EffectGroupPtr();
    const std::vector<EffectPropertyDefinition>& definitions = group ? group->AllProperties() : s_none;
    m_props.reset(new EffectPropertyList(definitions.begin(), definitions.end(), sharedProps));
}

bool Geometry::HasActiveEffect()
{
    if (!m_binding)
        return false;
    // The bindings list can be rebuilt after SetActiveEffect accepted an index, so the index is
    // checked again on every call.
    return m_currBinding < m_binding->GetBindings().size();
}

bool Geometry::SetActiveEffect(u32 idx)
{
    // A rejected index leaves the current one unchanged.
    if (!m_binding || idx >= m_binding->GetBindings().size())
        return false;
    m_currBinding = idx;
    return true;
}

u32 Geometry::GetEffectIndex(const std::string& Name) const
{
    if (!m_binding || !m_binding->EffectGroupGet())
        return EffectGroup::NotFound;
    return m_binding->EffectGroupGet()->GetEffectIndex(Name);
}

u32 Geometry::GetEffectIndex(const char* Name) const
{
    // A null name is looked up as the empty string.
    return GetEffectIndex(std::string(Name ? Name : ""));
}

EffectProperty* Geometry::GetProperty(const char* name)
{
    return m_props ? m_props->GetProperty(name) : nullptr;
}

const EffectProperty* Geometry::GetProperty(const char* name) const
{
    return m_props ? static_cast<const EffectPropertyList&>(*m_props).GetProperty(name) : nullptr;
}

} // namespace Ombrel
