#pragma once
// A vertex stream: one GL buffer of vertices and the element listing GL reads them by.

#include "Source/BasicGraphics/GLES1/IVertexStream_GLES1.h"
#include "Source/BasicGraphics/GLES1/VertexElement_GLES1.h"
#include "Source/Types/Delegates.h"

namespace Ombrel
{

class IVertexStream : public IVertexStream_GLES1
{
public:
    // Brings the buffer up to date before drawing.
    virtual void PrepareStream() = 0;
    virtual const VertexElementListing_GLES1& StreamElements() const = 0;

    Event1<IVertexStream&> OnDefinitionChanged;
};

typedef SmartPtr<IVertexStream> IVertexStreamPtr;

} // namespace Ombrel
