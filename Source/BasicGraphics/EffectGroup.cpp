/*
 * Keeps effects and merged property definitions sorted by name, using lower_bound both to find and
 * to insert in place. AddEffect merges an effect's properties before inserting it.
 */
#include "Source/BasicGraphics/EffectGroup.h"

#include <algorithm>

namespace Ombrel
{

void EffectGroup::AddEffect(const EffectPtr& effect)
{
    if (!effect)
        return;
    std::vector<EffectPtr>::iterator pos =
        std::lower_bound(m_effects.begin(), m_effects.end(), effect, EffectLessThanCompare());
    if (pos != m_effects.end() && (*pos)->Name() == effect->Name())
        return;
    // The index stays valid across MergeProperties, which changes only m_allProps.
    const size_t index = pos - m_effects.begin();
    if (!MergeProperties(effect->Properties()))
        return;
    m_effects.insert(m_effects.begin() + index, effect);
}

bool EffectGroup::MergeProperties(const std::vector<EffectPropertyDefinition_GLES1>& properties)
{
    for (size_t i = 0; i < properties.size(); ++i)
    {
        const EffectPropertyDefinition& def = properties[i];
        std::vector<EffectPropertyDefinition>::iterator pos =
            std::lower_bound(m_allProps.begin(), m_allProps.end(), def, PropertyDefLessThanCompare());
        // A new name is inserted at its sorted place; the same name with any difference in the
        // definition fails.
        if (pos == m_allProps.end() || ImmutableText(pos->Name) != ImmutableText(def.Name))
            m_allProps.insert(pos, def);
        else if (*pos != def)
            return false;
    }
    return true;
}

u32 EffectGroup::GetEffectIndex(const std::string& name) const
{
    std::vector<EffectPtr>::const_iterator pos =
        std::lower_bound(m_effects.begin(), m_effects.end(), name,
                         [](const EffectPtr& e, const std::string& n) { return e->Name() < n; });
    // Past the end, or a different name at that spot, means no effect has this name.
    if (pos == m_effects.end() || (*pos)->Name() != name)
        return NotFound;
    return (u32)(pos - m_effects.begin());
}

u32 EffectGroup::GetEffectIndex(const char* name) const
{
    // A null name is looked up as the empty string.
    return GetEffectIndex(std::string(name ? name : ""));
}

} // namespace Ombrel
