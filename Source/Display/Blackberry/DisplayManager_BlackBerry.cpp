/*
 * Brings up the screen context, the EGL surface and the screen, navigator and network event
 * streams in the constructor. Each frame then runs as BeginFrame, drawing, EndFrame and
 * SwapBuffers. BeginFrame enters the display lock and SwapBuffers leaves it, so each frame needs
 * one call of each. A failed event request tears down what was built and leaves m_started false.
 * The logical window is set to fixed sizes (480 x 320, or 320 x 480 when rotated) whatever size
 * the surface really has.
 */
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"

#include <EGL/egl.h>
#include <GLES/gl.h>

#include <cstdio>
#include <cstring>

#include "PlatformStandIn/bbutil/bbutil.h"
#include "PlatformStandIn/bps/navigator.h"
#include "PlatformStandIn/bps/netstatus.h"
#include "Source/BasicGraphics/DeviceResource.h"
#include "Source/Display/GlClientStates.h"

namespace Ombrel
{
    // The shared base accessor resolves to the tablet's singleton, so both GetInstance calls
    // return the same object.
    DisplayManager& DisplayManager::GetInstance()
    {
        return DisplayManager_BlackBerry::GetInstance();
    }

    DisplayManager_BlackBerry& DisplayManager_BlackBerry::GetInstance()
    {
        static DisplayManager_BlackBerry s_instance;
        return s_instance;
    }

    // An identity top matrix makes SetWindowRectFromTopMatrix choose landscape until something
    // rotates it.
    DisplayManager_BlackBerry::DisplayManager_BlackBerry() : topMtx(Matrix44f::Identity), screen_cxt(nullptr), m_started(false)
    {
        screen_create_context(&screen_cxt, SCREEN_APPLICATION_CONTEXT);
        if (bbutil_init_egl(screen_cxt) != 0)
        {
            std::fprintf(stderr, "bbutil_init_egl failed\n");
            bbutil_terminate();
            DestroyScreenContext();
            return;
        }
        EGLint width = 0, height = 0;
        eglQuerySurface(egl_disp, egl_surf, EGL_WIDTH, &width);
        eglQuerySurface(egl_disp, egl_surf, EGL_HEIGHT, &height);
        if (eglGetError() != EGL_SUCCESS)
        {
            std::fprintf(stderr, "Unable to query egl surface dimensions\n");
            return;
        }
        // Every event request below must succeed. Any failure tears down the EGL helper and the
        // screen context and ends construction with m_started false.
        if (screen_request_events(screen_cxt) != BPS_SUCCESS)
        {
            std::fprintf(stderr, "screen_request_events failed\n");
            bbutil_terminate();
            DestroyScreenContext();
            return;
        }
        if (navigator_request_events(0) != BPS_SUCCESS)
        {
            std::fprintf(stderr, "navigator_request_events failed\n");
            bbutil_terminate();
            DestroyScreenContext();
            return;
        }
        if (netstatus_request_events(0) != BPS_SUCCESS)
        {
            bbutil_terminate();
            DestroyScreenContext();
            return;
        }
        // The landscape logical size holds until Init or BeginFrame computes it again.
        m_windowRect.Set(0, 0, 480, 320);
        m_beginActive = false;
        m_started = true;
    }

    DisplayManager_BlackBerry::~DisplayManager_BlackBerry()
    {
        Destroy();
    }

    void DisplayManager_BlackBerry::DestroyScreenContext()
    {
        if (screen_cxt)
            screen_destroy_context(screen_cxt);
        screen_cxt = nullptr;
    }

    void DisplayManager_BlackBerry::SetWindowRectFromTopMatrix()
    {
        // A rotated screen swaps the logical width and height.
        if (std::memcmp(topMtx.a, Matrix44f::Identity.a, sizeof topMtx.a) != 0)
            m_windowRect.Set(0, 0, 320, 480);
        else
            m_windowRect.Set(0, 0, 480, 320);
    }

    void DisplayManager_BlackBerry::Init(void*, const char*, bool)
    {
        SetWindowRectFromTopMatrix();
        // Colour channels are bytes from 0 to 255, scaled to GL's 0 to 1 range. For example, 128
        // gives about 0.502.
        glClearColor(m_clearColour.r / 255.0f, m_clearColour.g / 255.0f, m_clearColour.b / 255.0f,
                     m_clearColour.a / 255.0f);
        glClearDepthf(1.0f);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Pushes a copy of the identity modelview so later drawing can pop back to it.
        glPushMatrix();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_LIGHTING);
        glCullFace(GL_BACK);
        // Texture rows are packed without padding; GL's default of 4 skews odd widths.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        g_clientState.Reset();
    }

    void DisplayManager_BlackBerry::BeginFrame()
    {
        SetWindowRectFromTopMatrix();
        // The lock taken here is released only in SwapBuffers, and this includes the early returns
        // below.
        EnterCriticalSection();
        // After the exit event the surface is gone: nothing to query or draw on, and
        // nothing wrong. The lock stays held: this frame's SwapBuffers leaves it.
        if (egl_disp == EGL_NO_DISPLAY || egl_surf == EGL_NO_SURFACE)
            return;
        EGLint width = 0, height = 0;
        eglQuerySurface(egl_disp, egl_surf, EGL_WIDTH, &width);
        eglQuerySurface(egl_disp, egl_surf, EGL_HEIGHT, &height);
        if (eglGetError() != EGL_SUCCESS)
        {
            // The lock stays held: this frame's SwapBuffers leaves it.
            std::fprintf(stderr, "Unable to query egl surface dimensions\n");
            return;
        }
        m_windowRect.Set(0, 0, 480, 320);
        g_clientState.Reset();
        // A second BeginFrame before EndFrame leaves the depth state and the buffers as they are.
        // Only the first call in a frame clears.
        if (m_beginActive)
            return;
        m_beginActive = true;
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        // With the top matrix reset here, the next SetWindowRectFromTopMatrix sees landscape
        // unless a rotation is set during the frame.
        topMtx = Matrix44f::Identity;
        // When clearing on a new frame is off, only depth is cleared and the colour buffer keeps
        // whatever it holds.
        glClear(m_clearOnNewFrame ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_DEPTH_BUFFER_BIT);
    }

    void DisplayManager_BlackBerry::EndFrame()
    {
        if (m_beginActive)
            m_beginActive = false;
    }

    void DisplayManager_BlackBerry::SwapBuffers()
    {
        // The flag makes a call made during the swap return without swapping or leaving the lock.
        if (m_swappingBuffers)
            return;
        m_swappingBuffers = true;
        bbutil_swap();
        m_swappingBuffers = false;
        // Leaves the lock that BeginFrame entered, so this must follow a BeginFrame.
        LeaveCriticalSection();
    }

    void DisplayManager_BlackBerry::SetDrawColour(Colour colour)
    {
        // The cached colour skips repeated glColor4f calls. This holds only if nothing else sets
        // the GL colour.
        if (colour == m_drawColour)
            return;
        m_drawColour = colour;
        glColor4f(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
    }

    void DisplayManager_BlackBerry::SetDepthBuffer(bool enabled)
    {
        if (enabled)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
    }

    void DisplayManager_BlackBerry::SetDepthBufferWrite(bool enabled)
    {
        glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    }

    // Also runs from the destructor. DestroyScreenContext finds nothing to destroy on the second
    // pass.
    void DisplayManager_BlackBerry::Destroy()
    {
        bbutil_terminate();
        DestroyScreenContext();
        DisplayManager::Destroy();
    }

    void DisplayManager_BlackBerry::SetClearColour(Colour colour)
    {
        m_clearColour = colour;
        glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
    }

    s32 DisplayManager_BlackBerry::GetPlatformMagFilter()
    {
        // 0 selects nearest filtering; any other value gives linear.
        return m_textureMagFilter == 0 ? GL_NEAREST : GL_LINEAR;
    }

    s32 DisplayManager_BlackBerry::GetPlatformMinFilter()
    {
        // 1, and any value not listed, gives GL_LINEAR. The base constructor sets 1.
        switch (m_textureMinFilter)
        {
        case 0: return GL_NEAREST;
        case 2: return GL_NEAREST_MIPMAP_NEAREST;
        case 3: return GL_LINEAR_MIPMAP_NEAREST;
        case 4: return GL_NEAREST_MIPMAP_LINEAR;
        case 5: return GL_LINEAR_MIPMAP_LINEAR;
        default: return GL_LINEAR;
        }
    }

    s32 DisplayManager_BlackBerry::GetPlatformWrapS()
    {
        // 0 repeats and any other value clamps, which matches the WRAP_REPEAT and
        // WRAP_CLAMP_TO_EDGE numbering.
        return m_textureWrapS == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    }

    s32 DisplayManager_BlackBerry::GetPlatformWrapT()
    {
        return m_textureWrapT == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    }

    // Nothing on this platform calls these: its GL context is never lost.
    void DisplayManager_BlackBerry::UnloadAllResources()
    {
        DeviceResource<DisplayManager>::TriggerDeviceLost(this);
    }

    void DisplayManager_BlackBerry::ReloadAllResources()
    {
        DeviceResource<DisplayManager>::TriggerDeviceReset(this);
    }
}
