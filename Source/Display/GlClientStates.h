#pragma once
// The cache of the GL client arrays, capabilities and buffer bindings that the renderer,
// meshes, geometry, textures and streams switch: a state function makes a GL call only
// when the cached value differs. The record matches GL only while every change of these
// nine states goes through the functions below; the display resets it at initialisation
// and at the start of every frame.

#include <GLES/gl.h>

#include "Source/Types/Types.h"

namespace Ombrel
{
    class GlClientStates
    {
    public:
        // Disables the four arrays and the three capabilities unconditionally, binds buffer
        // 0 to both targets and sets the blend function to source alpha, one minus source
        // alpha.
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

        // The cached flag or binding of a state, null for a state the cache does not keep
        // (which then always reaches GL).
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

    // Disables at once, leaving the cache as it is; only the disabling form exists.
    template <bool enable>
    inline void glClientState(GLenum array)
    {
        static_assert(!enable, "only the unconditional disable exists");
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

    // Disables at once, leaving the cache as it is; only the disabling form exists.
    template <bool enable>
    inline void glState(GLenum capability)
    {
        static_assert(!enable, "only the unconditional disable exists");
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
