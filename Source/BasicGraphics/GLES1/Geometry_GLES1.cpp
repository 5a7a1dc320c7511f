#include "Source/BasicGraphics/GLES1/Geometry_GLES1.h"

#include <GLES/gl.h>

#include "Source/BasicGraphics/Geometry.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Display/GlClientStates.h"

namespace Ombrel
{

namespace
{
    // A missing matrix, or a property of another type, draws as the identity.
    Matrix44f ReadMatrix(const EffectPropertyList* props, const char* name)
    {
        Matrix44f value = Matrix44f::Identity;
        if (props)
            props->TryGetValue(name, value);
        return value;
    }
}

void Geometry::Render()
{
    if (!HasActiveEffect())
        return;
    const GeometryBinding_GLES1::EffectBinding& binding = m_binding->GetBindings()[m_currBinding];

    // Row vectors: the left matrix applies first.
    const Matrix44f projection = ReadMatrix(m_props.get(), "SceneCamera.Projection") *
                                 DisplayManager_BlackBerry::GetInstance().GetTopMatrix();
    ::glMatrixMode(GL_PROJECTION);
    ::glPushMatrix();
    ::glLoadMatrixf(projection.PlatformMatrix());

    const Matrix44f modelView = ReadMatrix(m_props.get(), "World") * ReadMatrix(m_props.get(), "SceneCamera.View");
    ::glMatrixMode(GL_MODELVIEW);
    ::glPushMatrix();
    ::glLoadMatrixf(modelView.PlatformMatrix());

    glState<GL_CULL_FACE, true>();

    Texture2DPtr diffuse;
    const bool textured = m_props && m_props->TryGetValue("DiffuseMap", diffuse) && diffuse;
    if (textured)
        diffuse->Set();

    for (size_t p = 0; p < binding.passes.size(); ++p)
    {
        const GeometryBinding_GLES1::PassBinding& pass = binding.passes[p];
        const u32 vertexCount = pass.Apply();
        IIndexStream* indices = pass.m_indices.GetPtr();
        // No index stream, or no array bound: nothing can be drawn.
        if (!indices || vertexCount == 0xFFFFFFFF)
            continue;
        indices->PrepareStream();
        const GLenum mode = indices->_NativePrimitiveType();
        if (indices->IndexCount() == 0)
        {
            ::glDrawArrays(mode, 0, (GLsizei)vertexCount);
        }
        else if (indices->IndexSize() == 2 && indices->_BufferObject() != 0 && indices->IndexCount() <= 0x7FFFFFFF)
        {
            // Indices are always drawn as 16-bit; a stream of another width would make GL
            // read past its buffer.
            indices->_BindBuffer();
            ::glDrawElements(mode, (GLsizei)indices->IndexCount(), GL_UNSIGNED_SHORT, nullptr);
        }
    }

    if (textured)
        diffuse->UnSet(true);

    ::glMatrixMode(GL_PROJECTION);
    ::glPopMatrix();
    ::glMatrixMode(GL_MODELVIEW);
    ::glPopMatrix();

    glBindBuffer<GL_ARRAY_BUFFER>(0);
    glBindBuffer<GL_ELEMENT_ARRAY_BUFFER>(0);
}

} // namespace Ombrel
