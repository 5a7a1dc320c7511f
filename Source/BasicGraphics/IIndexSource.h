#pragma once
// Index bytes as the model loaders deliver them to streams.

#include "Source/BasicGraphics/IIndexBufferDefinition.h"
#include "Source/Types/Delegates.h"

namespace Ombrel
{

class DataStreamReader;

class IIndexSource : public IIndexBufferDefinition
{
public:
    // IndexCount() x IndexSize() bytes, valid until UnlockDataStream.
    virtual const void* LockDataStream() = 0;
    virtual void UnlockDataStream() = 0;
    virtual bool ReadStream(DataStreamReader& reader) = 0;

    Event1<IIndexSource&> OnDataChanged;
};

typedef SmartPtr<IIndexSource> IIndexSourcePtr;

} // namespace Ombrel
