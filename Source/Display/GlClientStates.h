#pragma once
// The cache of GL client arrays, capabilities and buffer bindings: a call that would not
// change the cached value makes no GL call. The least the display needs until the
// renderer's full state cache lands.

#include <GLES/gl.h>

#include "Source/Types/Types.h"

namespace Ombrel
{
    class GlClientStates
    {
    public:
        // Disables every cached array and capability, binds buffer 0 to both targets and
        // sets the blend function to source alpha, one minus source alpha.
        void Reset();

        bool m_client_GL_TEXTURE_COORD_ARRAY = false;
        bool m_client_GL_COLOR_ARRAY = false;
        bool m_client_GL_VERTEX_ARRAY = false;
        bool m_client_GL_NORMAL_ARRAY = false;
        bool m_state_GL_BLEND = false;
        bool m_state_GL_CULL_FACE = false;
        bool m_state_GL_TEXTURE_2D = false;
        GLuint m_bind_GL_ARRAY_BUFFER = 0;
        GLuint m_bind_GL_ELEMENT_ARRAY_BUFFER = 0;

        bool* ClientFlag(GLenum array);
        bool* StateFlag(GLenum capability);
        GLuint* BindingOf(GLenum target);
    };

    extern GlClientStates g_clientState;

    template <GLenum array, bool enable>
    inline void glClientState()
    {
        bool* cached = g_clientState.ClientFlag(array);
        if (cached && *cached == enable)
            return;
        if (cached)
            *cached = enable;
        if (enable)
            ::glEnableClientState(array);
        else
            ::glDisableClientState(array);
    }

    template <GLenum capability, bool enable>
    inline void glState()
    {
        bool* cached = g_clientState.StateFlag(capability);
        if (cached && *cached == enable)
            return;
        if (cached)
            *cached = enable;
        if (enable)
            ::glEnable(capability);
        else
            ::glDisable(capability);
    }

    template <GLenum target>
    inline void glBindBuffer(GLuint name)
    {
        GLuint* cached = g_clientState.BindingOf(target);
        if (cached && *cached == name)
            return;
        if (cached)
            *cached = name;
        ::glBindBuffer(target, name);
    }
}
