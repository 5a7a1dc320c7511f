/*
 * Maps each GL enum the cache tracks to the field that records it, so the inline templates in the
 * header can compare against that field and update it, and brings both the record and GL to a
 * known all-off state.
 */
#include "Source/Display/GlClientStates.h"

namespace Ombrel
{
    GlClientStates g_clientState;

    // Only the four client arrays above are kept; any other enum gets null, and the template then
    // calls GL every time without recording anything.
    bool* GlClientStates::ClientFlag(GLenum array)
    {
        switch (array)
        {
        case GL_TEXTURE_COORD_ARRAY: return &m_client_GL_TEXTURE_COORD_ARRAY;
        case GL_COLOR_ARRAY: return &m_client_GL_COLOR_ARRAY;
        case GL_VERTEX_ARRAY: return &m_client_GL_VERTEX_ARRAY;
        case GL_NORMAL_ARRAY: return &m_client_GL_NORMAL_ARRAY;
        default: return nullptr;
        }
    }

    bool* GlClientStates::StateFlag(GLenum capability)
    {
        switch (capability)
        {
        case GL_BLEND: return &m_state_GL_BLEND;
        case GL_CULL_FACE: return &m_state_GL_CULL_FACE;
        case GL_TEXTURE_2D: return &m_state_GL_TEXTURE_2D;
        default: return nullptr;
        }
    }

    GLuint* GlClientStates::BindingOf(GLenum target)
    {
        switch (target)
        {
        case GL_ARRAY_BUFFER: return &m_bind_GL_ARRAY_BUFFER;
        case GL_ELEMENT_ARRAY_BUFFER: return &m_bind_GL_ELEMENT_ARRAY_BUFFER;
        default: return nullptr;
        }
    }

    // Each field is written next to its matching GL call, so afterwards the record and GL agree
    // even if GL was changed without going through the cache. The blend function is not cached, so
    // it is simply set.
    void GlClientStates::Reset()
    {
        m_client_GL_TEXTURE_COORD_ARRAY = false;
        ::glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        m_client_GL_COLOR_ARRAY = false;
        ::glDisableClientState(GL_COLOR_ARRAY);
        m_client_GL_VERTEX_ARRAY = false;
        ::glDisableClientState(GL_VERTEX_ARRAY);
        m_client_GL_NORMAL_ARRAY = false;
        ::glDisableClientState(GL_NORMAL_ARRAY);
        m_state_GL_BLEND = false;
        ::glDisable(GL_BLEND);
        m_state_GL_CULL_FACE = false;
        ::glDisable(GL_CULL_FACE);
        m_state_GL_TEXTURE_2D = false;
        ::glDisable(GL_TEXTURE_2D);
        m_bind_GL_ARRAY_BUFFER = 0;
        ::glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_bind_GL_ELEMENT_ARRAY_BUFFER = 0;
        ::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        ::glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}
