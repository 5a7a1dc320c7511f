#pragma once
// What a vertex stream or vertex source holds: how many vertices, how far apart.

#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class IVertexStreamDefinition : public ReferenceCounter
{
public:
    virtual u32 VertexCount() const = 0;
    virtual u32 VertexStride() const = 0;
    virtual u32 TotalSize() const = 0;
};

} // namespace Ombrel
