#pragma once
// What an index stream or index source holds: index width, count and primitive kind.

#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class IIndexBufferDefinition : public ReferenceCounter
{
public:
    enum PrimType
    {
        PT_PointList = 0,
        PT_LineList = 1,
        PT_LineStrip = 2,
        PT_TriList = 3,
        PT_TriStrip = 4,
        PT_TriFan = 5,
        NUM_PRIM_TYPES = 6
    };

    virtual bool IsBigEndian() const = 0;
    // Bytes per index.
    virtual u32 IndexSize() const = 0;
    virtual u32 IndexCount() const = 0;
    virtual PrimType PrimitiveType() const = 0;
};

} // namespace Ombrel
