#pragma once
// One named element of a vertex record as the data sources deliver it.

#include <string>
#include <vector>

#include "Source/Containers/Immutable.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

typedef Immutable<std::string> ImmutableString;

// The text of a shared name; an empty (never assigned) name reads as "".
const std::string& ImmutableText(const ImmutableString& name);

struct VertexElementBase
{
    VertexElementBase() : ArraySize(0) {}
    VertexElementBase(const ImmutableString& name, u32 arraySize) : Name(name), ArraySize(arraySize) {}

    // An ArraySize of 0 matches any component count.
    bool operator==(const VertexElementBase& other) const
    {
        return ImmutableText(Name) == ImmutableText(other.Name) &&
               (ArraySize == other.ArraySize || ArraySize == 0 || other.ArraySize == 0);
    }
    bool operator!=(const VertexElementBase& other) const { return !(*this == other); }

    ImmutableString Name;
    u32 ArraySize;
};

class VertexElement : public VertexElementBase
{
public:
    // Low 12 bits: component type; bits 12-15: packed-colour layout; bits 16-31: flags.
    enum DataType : u32
    {
        U8 = 0,
        S8 = 1,
        U16 = 2,
        S16 = 3,
        Half = 4,
        Float = 5,
        NUM_TYPES = 6,
        TYPE_MASK = 0xFFF,

        COLOUR_MASK = 0xF000,
        Colour_None = 0,
        Colour_ARGB = 0x1000,
        Colour_RGBA = 0x2000,
        Colour_BGRA = 0x3000,
        Colour_ABGR = 0x4000,
        COLOUR_MAX = 0x4001,

        FLAG_MASK = 0xFFFF0000,
        Flag_Normalized = 0x10000,
        FLAG_LAST_PLUS1 = 0x10001,
        FLAG_MAX = 0x10000,

        InvalidType = 0xFFFF
    };

    VertexElement() {}
    VertexElement(const ImmutableString& name, u32 arraySize, u32 type, u32 offset)
        : VertexElementBase(name, arraySize), Type(type), Offset(offset)
    {
    }
    virtual ~VertexElement() {}

    // Bytes of one component of the type.
    static u32 DataTypeStride(u32 type);
    u32 ElementSize() const { return DataTypeStride(Type) * ArraySize; }

    // By offset, then type, then component count.
    bool operator<(const VertexElement& other) const;
    bool operator>(const VertexElement& other) const { return other < *this; }

    static const ImmutableString StdName_Position;
    static const ImmutableString StdName_Normal;
    static const ImmutableString StdName_Tangent;
    static const ImmutableString StdName_Binormal;
    static const ImmutableString StdName_TexCoord0;
    static const ImmutableString StdName_BoneIndices;
    static const ImmutableString StdName_BoneWeights;
    static const ImmutableString StdName_Ambient;
    static const ImmutableString StdName_Diffuse;

    // A DataType bit set; kept as a plain number so that combinations need no casts.
    u32 Type;
    u32 Offset;
};

typedef std::vector<VertexElement> VertexElementListing;

} // namespace Ombrel
