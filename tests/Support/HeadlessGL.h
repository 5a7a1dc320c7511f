#pragma once
// A real GLES 1.1 context for tests: the display's own headless EGL pbuffer (1024 x 600)
// on Mesa's surfaceless platform, made once per test executable and made again when a test
// before tore the EGL helper down (an exit event, bbutil_terminate).

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>
#include <vector>

#include "PlatformStandIn/bbutil/bbutil.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"

namespace HeadlessGL
{
    // True when the context is current.
    inline bool Ensure()
    {
        Ombrel::DisplayManager_BlackBerry& display = Ombrel::DisplayManager_BlackBerry::GetInstance();
        static bool s_initialised = false;
        if (egl_surf == EGL_NO_SURFACE)
        {
            static screen_context_t s_screen = nullptr;
            if (!s_screen)
                screen_create_context(&s_screen, SCREEN_APPLICATION_CONTEXT);
            if (bbutil_init_egl(s_screen) != 0)
                return false;
            s_initialised = false;
        }
        if (!s_initialised)
        {
            display.Init(nullptr, "test", false);
            s_initialised = true;
        }
        return egl_surf != EGL_NO_SURFACE && eglGetCurrentContext() != EGL_NO_CONTEXT;
    }

    // RGBA bytes of the bound framebuffer, rows bottom to top as GL gives them.
    inline std::vector<uint8_t> ReadPixels(int x, int y, int width, int height)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Reads level 0 of a GL texture through a temporary framebuffer object.
    inline std::vector<uint8_t> ReadTexture(GLuint texture, int width, int height)
    {
        PFNGLGENFRAMEBUFFERSOESPROC glGenFramebuffersOES =
            reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
        PFNGLBINDFRAMEBUFFEROESPROC glBindFramebufferOES =
            reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
        PFNGLFRAMEBUFFERTEXTURE2DOESPROC glFramebufferTexture2DOES =
            reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(eglGetProcAddress("glFramebufferTexture2DOES"));
        PFNGLCHECKFRAMEBUFFERSTATUSOESPROC glCheckFramebufferStatusOES =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(eglGetProcAddress("glCheckFramebufferStatusOES"));
        PFNGLDELETEFRAMEBUFFERSOESPROC glDeleteFramebuffersOES =
            reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(eglGetProcAddress("glDeleteFramebuffersOES"));
        if (!glGenFramebuffersOES || !glBindFramebufferOES || !glFramebufferTexture2DOES ||
            !glCheckFramebufferStatusOES || !glDeleteFramebuffersOES)
            return std::vector<uint8_t>();
        GLint old = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &old);
        GLuint fb = 0;
        glGenFramebuffersOES(1, &fb);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, fb);
        glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
        std::vector<uint8_t> pixels;
        if (glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES)
            pixels = ReadPixels(0, 0, width, height);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(old));
        glDeleteFramebuffersOES(1, &fb);
        return pixels;
    }
}
