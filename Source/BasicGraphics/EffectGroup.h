#pragma once
// The effects of one effect file, sorted by name (one per name), with the merged
// property definitions of them all.

#include <string>
#include <vector>

#include "Source/BasicGraphics/Effect.h"
#include "Source/Types/Delegates.h"

namespace Ombrel
{

class EffectGroup : public ReferenceCounter
{
public:
    EffectGroup() {}

    template <class Iterator>
    EffectGroup(Iterator first, Iterator last)
    {
        AddEffects(first, last);
    }

    // Keeps the first effect of each name; an effect whose property definitions conflict
    // with the group's is left out.
    void AddEffect(const EffectPtr& effect);

    template <class Iterator>
    void AddEffects(Iterator first, Iterator last)
    {
        for (; first != last; ++first)
            AddEffect(*first);
    }

    // False at the first definition whose name is already merged with another type or
    // size; the definitions merged before it stay.
    bool MergeProperties(const std::vector<EffectPropertyDefinition_GLES1>& properties);

    static const u32 NotFound = 0xFFFFFFFF;
    u32 GetEffectIndex(const char* name) const;
    u32 GetEffectIndex(const std::string& name) const;

    u32 EffectCount() const { return (u32)m_effects.size(); }
    // index below EffectCount().
    const EffectPtr& GetEffect(u32 index) const { return m_effects[index]; }
    const std::vector<EffectPropertyDefinition>& AllProperties() const { return m_allProps; }

    // Never fired by the group itself.
    Event1<EffectGroup&> OnEffectAdded;
    Event1<EffectGroup&> OnEffectRemoved;

private:
    EffectGroup(const EffectGroup&) = delete;
    EffectGroup& operator=(const EffectGroup&) = delete;

    std::vector<EffectPropertyDefinition> m_allProps;
    std::vector<EffectPtr> m_effects;
};

} // namespace Ombrel
