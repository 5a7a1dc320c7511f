/*
 * Keeps the GL element-buffer name and its sizes for an index stream. Uploads go through the
 * shared _UpdateGLBuffer helper with the element-array target, and _BindBuffer makes that buffer
 * current for drawing. The abstract primitive kind is mapped to a GL drawing mode here.
 */
#include "Source/BasicGraphics/GLES1/IIndexStream_GLES1.h"

#include <GLES/gl.h>

#include "Source/BasicGraphics/GLES1/BufferUpload_GLES1.h"
#include "Source/Display/GlClientStates.h"

namespace Ombrel
{

IIndexStream_GLES1::IIndexStream_GLES1() : m_bufferSize(0), m_dataSize(0), m_indicesBuffer(0) {}

IIndexStream_GLES1::~IIndexStream_GLES1()
{
    // Passing size 0 through the normal upload path releases the GL buffer when the stream is
    // destroyed.
    _UpdateBuffer(nullptr, 0);
}

void IIndexStream_GLES1::_UpdateBuffer(const void* data, u32 size)
{
    _UpdateGLBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indicesBuffer, m_bufferSize, m_dataSize, data, size);
}

void IIndexStream_GLES1::_BindBuffer()
{
    glBindBuffer<GL_ELEMENT_ARRAY_BUFFER>(m_indicesBuffer);
}

u32 IIndexStream_GLES1::_NativePrimitiveType() const
{
    switch (PrimitiveType())
    {
    case PT_LineList:
        return GL_LINES;
    case PT_LineStrip:
        return GL_LINE_STRIP;
    case PT_TriList:
        return GL_TRIANGLES;
    case PT_TriStrip:
        return GL_TRIANGLE_STRIP;
    case PT_TriFan:
        return GL_TRIANGLE_FAN;
    default:
        // PT_PointList, and any value outside the named kinds, draws as points.
        return GL_POINTS;
    }
}

} // namespace Ombrel
