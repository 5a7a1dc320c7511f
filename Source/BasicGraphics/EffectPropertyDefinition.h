#pragma once
// The declaration of one effect property: name, data type and number of values.

#include <vector>

#include "Source/BasicGraphics/EffectDataTypes.h"
#include "Source/BasicGraphics/VertexElement.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class DataStreamReader;

struct EffectPropertyDefinition
{
    EffectPropertyDefinition() : Type(EffectDataTypes::Integer), ArraySize(0) {}
    EffectPropertyDefinition(const ImmutableString& name, EffectDataTypes::Type type, u32 arraySize)
        : Name(name), Type(type), ArraySize(arraySize)
    {
    }

    bool operator!=(const EffectPropertyDefinition& other) const
    {
        return Type != other.Type || ArraySize != other.ArraySize || ImmutableText(Name) != ImmutableText(other.Name);
    }
    bool operator==(const EffectPropertyDefinition& other) const { return !(*this != other); }

    ImmutableString Name;
    EffectDataTypes::Type Type;
    // 0 counts as 1 where storage is counted.
    u32 ArraySize;
};

struct PropertyDefLessThanCompare
{
    bool operator()(const EffectPropertyDefinition& a, const EffectPropertyDefinition& b) const
    {
        return ImmutableText(a.Name) < ImmutableText(b.Name);
    }
};

// Stored in files as Name, ArraySize, then Type.
void Read(DataStreamReader& reader, EffectPropertyDefinition& value);
void Read(DataStreamReader& reader, VertexElementBase& value);

} // namespace Ombrel
