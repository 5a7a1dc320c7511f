/*
 * Holds the GL array buffer of a vertex stream. Uploads go through the shared _UpdateGLBuffer
 * helper with GL_ARRAY_BUFFER, and _BindBuffer makes that buffer current.
 */
#include "Source/BasicGraphics/GLES1/IVertexStream_GLES1.h"

#include <GLES/gl.h>

#include "Source/BasicGraphics/GLES1/BufferUpload_GLES1.h"
#include "Source/Display/GlClientStates.h"

namespace Ombrel
{

IVertexStream_GLES1::IVertexStream_GLES1() : m_bufferSize(0), m_dataSize(0), m_bufferObject(0) {}

IVertexStream_GLES1::~IVertexStream_GLES1()
{
    // Size 0 releases the buffer object when the stream is destroyed.
    _UpdateBuffer(nullptr, 0);
}

void IVertexStream_GLES1::_UpdateBuffer(const void* data, u32 size)
{
    _UpdateGLBuffer(GL_ARRAY_BUFFER, m_bufferObject, m_bufferSize, m_dataSize, data, size);
}

void IVertexStream_GLES1::_BindBuffer()
{
    glBindBuffer<GL_ARRAY_BUFFER>(m_bufferObject);
}

} // namespace Ombrel
