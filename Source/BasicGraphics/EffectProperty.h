#pragma once
// A handle on one property of a property list: its definition and the slots of its
// values in the list's storage.

#include <string>

#include "Source/BasicGraphics/EffectPropertyDefinition.h"
#include "Source/BasicGraphics/EffectPropertyValues.h"

namespace Ombrel
{

class EffectProperty
{
public:
    EffectProperty(const EffectPropertyDefinition& definition, EffectPropertyValues& target, u32 offset)
        : m_definition(definition), m_target(&target), m_offset(offset)
    {
    }

    const EffectPropertyDefinition& Definition() const { return m_definition; }
    u32 Offset() const { return m_offset; }

    // arrayIdx is limited only by the array of the type, not by the property's ArraySize.
    template <class T>
    bool TryGetValue(T& value, u32 arrayIdx = 0) const
    {
        return m_target->TryGetValue(m_definition.Type, Slot(arrayIdx), value);
    }

    template <class T>
    T GetValue(u32 arrayIdx = 0) const
    {
        T value = EffectDataTypeInfo<EffectValueType<T>::Index>::Default();
        TryGetValue(value, arrayIdx);
        return value;
    }

    // A value of another type than the property's is ignored.
    template <class T>
    void SetValue(const T& value, u32 arrayIdx = 0)
    {
        m_target->TrySetValue(m_definition.Type, Slot(arrayIdx), value);
    }

    template <class T>
    T* TryGetValuePtr()
    {
        return m_target->TryGetValuePtr<T>(m_definition.Type, m_offset);
    }

    bool operator<(const EffectProperty& other) const
    {
        return ImmutableText(m_definition.Name) < ImmutableText(other.m_definition.Name);
    }
    bool operator<(const std::string& name) const { return ImmutableText(m_definition.Name) < name; }

private:
    // A slot past the last u32 reads as beyond every array rather than wrapping round.
    u32 Slot(u32 arrayIdx) const
    {
        const u64 slot = (u64)m_offset + arrayIdx;
        return slot > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)slot;
    }

    EffectPropertyDefinition m_definition;
    EffectPropertyValues* m_target;
    u32 m_offset;
};

} // namespace Ombrel
