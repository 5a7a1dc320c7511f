/*
 * Builds a list's storage and handles in two passes over the definitions, then answers name
 * lookups by binary search over the sorted handles, falling through to the parent list. The first
 * pass counts slots per data type and marks which definitions are placed. The second pass gives
 * each placed definition a running offset into its type's array.
 */
#include "Source/BasicGraphics/EffectPropertyList.h"

#include <algorithm>

namespace Ombrel
{

EffectPropertyList::~EffectPropertyList()
{
    // Handles first: they point into the storage.
    m_properties.clear();
    m_values.reset();
    m_propShare.Clear();
}

// A name the parent chain already answers is skipped, so a child never stores its own copy of an
// inherited property.
bool EffectPropertyList::Skipped(const EffectPropertyDefinition& definition) const
{
    // Types outside the ten have no storage.
    if ((u32)definition.Type >= (u32)EffectDataTypes::NUM_TYPES)
        return true;
    return m_propShare && m_propShare->GetProperty(ImmutableText(definition.Name)) != nullptr;
}

void EffectPropertyList::Build(const EffectPropertyDefinition* const* definitions, size_t count)
{
    u32 counts[EffectDataTypes::NUM_TYPES] = {};
    std::vector<bool> placed(count, false);
    size_t propertyCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const EffectPropertyDefinition& def = *definitions[i];
        if (Skipped(def))
            continue;
        // ArraySize 0 still takes one slot; ArraySize 4 takes four.
        const u32 slots = def.ArraySize ? def.ArraySize : 1;
        // Subtracting keeps counts plus slots from overflowing u32. Counts never exceeds
        // MaxSlotsPerType, so the difference cannot underflow. A refused definition gets no
        // handle, but a later, smaller one of the same type may still fit.
        if (slots > MaxSlotsPerType - counts[def.Type])
            continue;
        counts[def.Type] += slots;
        placed[i] = true;
        ++propertyCount;
    }

    m_properties.clear();
    // The block is sized from the placed counts, so the second pass must place exactly the marked
    // definitions to keep every offset inside it.
    m_values.reset(new EffectPropertyValues(counts));

    m_properties.reserve(propertyCount);
    u32 offsets[EffectDataTypes::NUM_TYPES] = {};
    for (size_t i = 0; i < count; ++i)
    {
        if (!placed[i])
            continue;
        const EffectPropertyDefinition& def = *definitions[i];
        m_properties.push_back(EffectProperty(def, *m_values, offsets[def.Type]));
        // Offsets run per type: Float definitions of ArraySize 0, 3 and 2 get offsets 0, 1 and 4.
        offsets[def.Type] += def.ArraySize ? def.ArraySize : 1;
    }
    SortProperties();
}

void EffectPropertyList::SortProperties()
{
    // A stable sort keeps handles with equal names in definition order.
    std::stable_sort(m_properties.begin(), m_properties.end());
}

const EffectProperty* EffectPropertyList::GetProperty(const std::string& name) const
{
    // The binary search needs m_properties sorted by name.
    std::vector<EffectProperty>::const_iterator pos = std::lower_bound(
        m_properties.begin(), m_properties.end(), name,
        [](const EffectProperty& prop, const std::string& n) { return prop < n; });
    if (pos != m_properties.end() && ImmutableText(pos->Definition().Name) == name)
        return &*pos;
    if (m_propShare)
        return static_cast<const EffectPropertyList&>(*m_propShare).GetProperty(name);
    return nullptr;
}

const EffectProperty* EffectPropertyList::GetProperty(const char* name) const
{
    // A null name is searched as the empty string.
    return GetProperty(std::string(name ? name : ""));
}

EffectProperty* EffectPropertyList::GetProperty(const std::string& name)
{
    return const_cast<EffectProperty*>(static_cast<const EffectPropertyList*>(this)->GetProperty(name));
}

EffectProperty* EffectPropertyList::GetProperty(const char* name)
{
    return GetProperty(std::string(name ? name : ""));
}

} // namespace Ombrel
