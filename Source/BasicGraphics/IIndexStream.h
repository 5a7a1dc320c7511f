#pragma once
// An index stream: one GL element buffer of indices.

#include "Source/BasicGraphics/GLES1/IIndexStream_GLES1.h"
#include "Source/Types/Delegates.h"

namespace Ombrel
{

class IIndexStream : public IIndexStream_GLES1
{
public:
    // Brings the buffer up to date before drawing.
    virtual void PrepareStream() = 0;

    Event1<IIndexStream&> OnDefinitionChanged;
};

typedef SmartPtr<IIndexStream> IIndexStreamPtr;

} // namespace Ombrel
