#include "Source/BasicGraphics/GLES1/BufferUpload_GLES1.h"

#include <GLES/gl.h>

#include "Source/Display/GlClientStates.h"

namespace Ombrel
{

namespace
{
    void BindThroughCache(u32 target, GLuint name)
    {
        if (target == GL_ARRAY_BUFFER)
            glBindBuffer<GL_ARRAY_BUFFER>(name);
        else
            glBindBuffer<GL_ELEMENT_ARRAY_BUFFER>(name);
    }
}

void _UpdateGLBuffer(u32 target, u32& bufferObject, u32& bufferSize, u32& dataSize, const void* data, u32 size)
{
    if (size == 0)
    {
        GLuint name = bufferObject;
        ::glDeleteBuffers(1, &name);
        // GL unbinds a deleted buffer; the cache must forget it too, or a later buffer
        // given the same name would be taken as already bound.
        GLuint* cached = g_clientState.BindingOf(target);
        if (cached && name != 0 && *cached == name)
            *cached = 0;
        bufferObject = 0;
        return;
    }
    if (bufferObject == 0)
    {
        GLuint name = 0;
        ::glGenBuffers(1, &name);
        bufferObject = name;
        bufferSize = 0;
    }
    dataSize = size;
    BindThroughCache(target, bufferObject);
    if (size < bufferSize / 2 || size > bufferSize)
    {
        bufferSize = size;
        ::glBufferData(target, (GLsizeiptr)size, data, GL_STATIC_DRAW);
    }
    else if (data)
    {
        ::glBufferSubData(target, 0, (GLsizeiptr)size, data);
    }
    BindThroughCache(target, 0);
}

} // namespace Ombrel
