#pragma once
// Vertex bytes and their element listing, as the model loaders deliver them to streams.

#include "Source/BasicGraphics/IVertexStreamDefinition.h"
#include "Source/BasicGraphics/VertexElement.h"
#include "Source/Types/Delegates.h"

namespace Ombrel
{

class DataStreamReader;

class IVertexSource : public IVertexStreamDefinition
{
public:
    virtual bool IsBigEndian() const = 0;
    // The vertex bytes, TotalSize() of them, valid until UnlockDataStream.
    virtual const void* LockDataStream() = 0;
    virtual void UnlockDataStream() = 0;
    virtual bool ReadStream(DataStreamReader& reader) = 0;
    virtual const VertexElementListing& StreamElements() const = 0;

    Event1<IVertexSource&> OnDataChanged;
    Event1<IVertexSource&> OnDefinitionChanged;
};

typedef SmartPtr<IVertexSource> IVertexSourcePtr;

} // namespace Ombrel
