/*
 * Converts the engine's vertex element descriptions into what OpenGL ES 1.1 fixed-function arrays
 * read. GetGLType picks a GL component type and may change the count, and operator= applies it
 * while copying name, count and offset. TypeConversionNeeded tells whether the source bytes
 * already match that GL type, and ElementConversionCompare uses it to decide whether a converted
 * element can stand for its source.
 */
#include "Source/BasicGraphics/GLES1/VertexElement_GLES1.h"

#include <GLES/gl.h>

namespace Ombrel
{

u32 GetGLType(u32 type, u32& arraySize)
{
    // The colour flag is tested before the normalised flag, so a normalised colour takes the
    // colour branch.
    const u32 component = type & VertexElement::TYPE_MASK;
    if (type & VertexElement::COLOUR_MASK)
    {
        // A packed colour always goes as four components, whatever count the source gave.
        arraySize = 4;
        switch (component)
        {
        case VertexElement::Half:
        case VertexElement::Float:
            return GL_FLOAT;
        case VertexElement::U16:
        case VertexElement::S16:
            return GL_SHORT;
        default:
            return GL_UNSIGNED_BYTE;
        }
    }
    if (type & VertexElement::Flag_Normalized)
    {
        // Normalised data is read as floats and the count is capped: a count of 6 becomes 4, and 3
        // stays 3.
        if (arraySize > 4)
            arraySize = 4;
        return GL_FLOAT;
    }
    // Fixed-function arrays accept only the signed integer types, so both 16-bit types
    // go as GL_SHORT and both 8-bit types as GL_BYTE.
    switch (component)
    {
    case VertexElement::Half:
    case VertexElement::Float:
        return GL_FLOAT;
    case VertexElement::U16:
    case VertexElement::S16:
        return GL_SHORT;
    case VertexElement::U8:
    case VertexElement::S8:
        return GL_BYTE;
    default:
        return GL_UNSIGNED_BYTE;
    }
}

VertexElement_GLES1& VertexElement_GLES1::operator=(const VertexElement& source)
{
    Name = source.Name;
    ArraySize = source.ArraySize;
    _Offset = source.Offset;
    // ArraySize is copied first because GetGLType may rewrite it through the reference.
    _GLType = GetGLType(source.Type, ArraySize);
    return *this;
}

bool VertexElement_GLES1::TypeConversionNeeded(const VertexElement& source) const
{
    const u32 component = source.Type & VertexElement::TYPE_MASK;
    // Example: a U16 source maps to GL_SHORT, whose match is S16, so it needs conversion. A Half
    // maps to GL_FLOAT and needs conversion as well.
    switch (_GLType)
    {
    case GL_BYTE:
        return component != VertexElement::S8;
    case GL_UNSIGNED_BYTE:
        return component != VertexElement::U8;
    case GL_SHORT:
        return component != VertexElement::S16;
    case GL_UNSIGNED_SHORT:
        return component != VertexElement::U16;
    case GL_FLOAT:
        return component != VertexElement::Float;
    default:
        return true;
    }
}

bool ElementConversionCompare::operator()(const VertexElement_GLES1& left, const VertexElement& right) const
{
    // A count changed by GetGLType, such as a 3-component colour raised to 4, makes the elements
    // unequal even when the bytes need no conversion.
    return ImmutableText(left.Name) == ImmutableText(right.Name) && left._Offset == right.Offset &&
           !left.TypeConversionNeeded(right) && left.ArraySize == right.ArraySize;
}

void ConvertElementListing(VertexElementListing_GLES1& dest, const VertexElementListing& source)
{
    // Resizing first lets each slot be filled through the converting operator=.
    dest.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        dest[i] = source[i];
}

} // namespace Ombrel
