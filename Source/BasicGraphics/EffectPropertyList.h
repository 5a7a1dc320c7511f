/*
 * Declares a property list that owns its values and handles, and the reference-counted form of it
 * that can serve as another list's parent. Both constructors gather pointers to the given
 * definitions and hand them to Build, which decides what is stored. Contains, GetValue,
 * TryGetValue and SetValue all resolve names through GetProperty, so each of them sees the parent
 * chain.
 */
#pragma once
// Named, typed effect values in one storage block, with an optional parent list: a
// definition the parent chain already holds is not stored again, and lookups fall
// through to the parent.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Source/BasicGraphics/EffectProperty.h"
#include "Source/BasicGraphics/NonCopyable.h"
#include "Source/Types/ReferenceCounter.h"

namespace Ombrel
{

class SharedEffectProperties;
typedef SmartPtr<SharedEffectProperties> SharedEffectPropertiesPtr;

class EffectPropertyList : public NonCopyable
{
public:
    template <class Iterator>
    EffectPropertyList(Iterator first, Iterator last, const SharedEffectPropertiesPtr& parent);
    template <size_t N>
    EffectPropertyList(const EffectPropertyDefinition (&definitions)[N], const SharedEffectPropertiesPtr& parent);
    virtual ~EffectPropertyList();

    // Searched here, then up the parent chain; null when none has the name.
    EffectProperty* GetProperty(const char* name);
    EffectProperty* GetProperty(const std::string& name);
    const EffectProperty* GetProperty(const char* name) const;
    const EffectProperty* GetProperty(const std::string& name) const;

    // By name only, the parent chain included.
    bool Contains(const EffectPropertyDefinition& definition) const
    {
        // Type and ArraySize are not compared, so a same-named definition of another type still
        // counts as contained.
        return GetProperty(ImmutableText(definition.Name)) != nullptr;
    }
    template <class Iterator>
    bool Contains(Iterator first, Iterator last) const
    {
        // Stops at the first name not found; an empty range counts as contained.
        for (; first != last; ++first)
            if (!Contains(*first))
                return false;
        return true;
    }
    template <size_t N>
    bool Contains(const EffectPropertyDefinition (&definitions)[N]) const
    {
        return Contains(definitions, definitions + N);
    }

    template <class T>
    T GetValue(const char* name, u32 arrayIdx = 0) const
    {
        const EffectProperty* prop = GetProperty(name);
        // An unknown name gives the type's default, just as a known name of another type does. Use
        // TryGetValue to tell the two apart.
        if (!prop)
            return EffectDataTypeInfo<EffectValueType<T>::Index>::Default();
        return prop->GetValue<T>(arrayIdx);
    }

    template <class T>
    bool TryGetValue(const char* name, T& value, u32 arrayIdx = 0) const
    {
        const EffectProperty* prop = GetProperty(name);
        // False for an unknown name or a type mismatch, and value is left unchanged then. An index
        // past the array returns true with the default.
        return prop ? prop->TryGetValue(value, arrayIdx) : false;
    }

    template <class T>
    void SetValue(const char* name, const T& value, u32 arrayIdx = 0)
    {
        // The name may resolve to a parent's handle, so the write lands in the parent's storage
        // and is seen by every list that shares that parent.
        EffectProperty* prop = GetProperty(name);
        if (prop)
            prop->SetValue(value, arrayIdx);
    }

    const SharedEffectPropertiesPtr& SharedProperties() const { return m_propShare; }
    // Must run again after anything adds or reorders handles, since lookups binary-search them.
    void SortProperties();

    // This list's own properties, sorted by name.
    const std::vector<EffectProperty>& OwnProperties() const { return m_properties; }
    // Both constructors run Build, so the block exists once construction ends.
    const EffectPropertyValues& Values() const { return *m_values; }

    // Slots of one type beyond this are refused: a hostile size must not size the block.
    static const u32 MaxSlotsPerType = 1u << 20;

private:
    void Build(const EffectPropertyDefinition* const* definitions, size_t count);
    bool Skipped(const EffectPropertyDefinition& definition) const;

    // Set in the initializer list, before Build runs, because Skipped queries it.
    SharedEffectPropertiesPtr m_propShare;
    std::unique_ptr<EffectPropertyValues> m_values;
    // Several handles can share one name when the given definitions repeat it.
    std::vector<EffectProperty> m_properties;
};

// The ReferenceCounter base lets it be held by SharedEffectPropertiesPtr as another list's parent.
class SharedEffectProperties : public ReferenceCounter, public EffectPropertyList
{
public:
    template <class Iterator>
    SharedEffectProperties(Iterator first, Iterator last, const SharedEffectPropertiesPtr& parent)
        : EffectPropertyList(first, last, parent)
    {
    }
    template <size_t N>
    SharedEffectProperties(const EffectPropertyDefinition (&definitions)[N], const SharedEffectPropertiesPtr& parent)
        : EffectPropertyList(definitions, parent)
    {
    }
};

template <class Iterator>
EffectPropertyList::EffectPropertyList(Iterator first, Iterator last, const SharedEffectPropertiesPtr& parent)
    : m_propShare(parent)
{
    // Each handle copies its definition, so these pointers are needed only during Build.
    std::vector<const EffectPropertyDefinition*> definitions;
    for (; first != last; ++first)
        definitions.push_back(&static_cast<const EffectPropertyDefinition&>(*first));
    Build(definitions.data(), definitions.size());
}

// Delegates to the iterator constructor over the whole array.
template <size_t N>
EffectPropertyList::EffectPropertyList(const EffectPropertyDefinition (&definitions)[N],
                                       const SharedEffectPropertiesPtr& parent)
    : EffectPropertyList(definitions, definitions + N, parent)
{
}

} // namespace Ombrel
