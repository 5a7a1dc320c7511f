#pragma once
// A vertex element as OpenGL ES 1.1 reads it from a buffer, with the GL component type
// chosen for the source element's data type.

#include <vector>

#include "Source/BasicGraphics/VertexElement.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

// The GL component type for a source data type; may change the component count
// (packed colours become 4 components, normalised integers at most 4 floats).
u32 GetGLType(u32 type, u32& arraySize);

class VertexElement_GLES1 : public VertexElementBase
{
public:
    VertexElement_GLES1() : _Offset(0), _GLType(0) {}
    VertexElement_GLES1(const VertexElement_GLES1&) = default;
    VertexElement_GLES1& operator=(const VertexElement_GLES1&) = default;

    VertexElement_GLES1& operator=(const VertexElement& source);

    // True when the source's bytes cannot be handed to GL unchanged as _GLType.
    bool TypeConversionNeeded(const VertexElement& source) const;

    u32 _Offset;
    u32 _GLType;
};

typedef std::vector<VertexElement_GLES1> VertexElementListing_GLES1;

struct ElementConversionCompare
{
    bool operator()(const VertexElement_GLES1& left, const VertexElement& right) const;
};

void ConvertElementListing(VertexElementListing_GLES1& dest, const VertexElementListing& source);

} // namespace Ombrel
