/*
 * A platform subclass implements the pure frame, colour, depth and Init methods, and may override
 * the many virtuals that do nothing or give a fixed answer. The base keeps the shared state in
 * protected fields. The static GetInstance is defined in the platform's display file. There,
 * BeginFrame and SwapBuffers bracket the lock through EnterCriticalSection and
 * LeaveCriticalSection, and GetFrameStarted reports whether a frame is open.
 */
#pragma once
// The display singleton: the window and graphics context, the frame (BeginFrame,
// EndFrame, SwapBuffers), the logical window size, draw and clear colours, texture
// filter and wrap defaults, and the display lock that serialises use of the context.

#include "Source/Containers/Matrix.h"
#include "Source/Texture/TextureInfo.h"
#include "Source/Threading/CriticalSection.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{
    // Both enums use the same values. The tablet's GetPlatformWrapS and GetPlatformWrapT compare
    // the stored setting only against 0.
    enum TEXTURE_WRAP_TYPES
    {
        WRAP_REPEAT = 0,
        WRAP_CLAMP_TO_EDGE = 1,
    };

    enum TextureWrapMode
    {
        TextureWrapRepeat = 0,
        TextureWrapClampToEdge = 1,
    };

    class DisplayManager
    {
    public:
        // The platform's display (a DisplayManager_BlackBerry), made on the first call.
        static DisplayManager& GetInstance();

        virtual ~DisplayManager();

        // A platform with an event pump overrides this; the default does nothing.
        virtual void handle_events() {}
        virtual void MarkTextureForDeletion(SmartPtr<ReferenceCounter>) {}
        virtual void Init(void* instance, const char* name, bool isFullScreen) = 0;
        virtual void BeginFrame() = 0;
        virtual void EndFrame() = 0;
        virtual void SwapBuffers() = 0;
        virtual void SetDrawColour(Colour colour) = 0;
        virtual Colour GetDrawColour() { return m_drawColour; }
        virtual void SetDepthBuffer(bool enabled) = 0;
        virtual void SetDepthBufferWrite(bool enabled) = 0;
        virtual void SetAlphaTest(bool) {}
        virtual void PreCleanUp() {}
        virtual void Destroy() {}
        virtual void SetWindowSize(s32 top, s32 bottom, s32 left, s32 right) {}
        virtual void SetWindowSize(s32 top, s32 bottom, s32 left, s32 right, bool fullScreen) {}
        // A copy of the logical rectangle, not the real surface size.
        virtual OmbrelRectangleT<long> GetWindowSize() { return m_windowRect; }
        virtual float GetAspectWvH();
        virtual float GetAspectHvW();
        // The width of the logical window, which may differ from the real back buffer.
        virtual u32 GetBackBufferWidth() { return static_cast<u32>(m_windowRect.Width()); }
        virtual u32 GetBackBufferHeight() { return static_cast<u32>(m_windowRect.Height()); }
        // The all-zero pixel format.
        virtual TextureInfo::PixelFormat GetBackBufferFormat();
        virtual void ShowSystemCursor(bool) {}
        virtual void SetClearColour(Colour colour) = 0;
        virtual void SetGlobalAmbience(u32 amb) { m_globalAmbience = amb; }
        virtual u32 GetGlobalAmbience() { return m_globalAmbience; }
        virtual bool ShouldUseHDFonts() { return false; }
        virtual bool IsRenderingAllowed() { return true; }
        virtual s32 GetPlatformMagFilter() { return 0; }
        virtual s32 GetPlatformMinFilter() { return 0; }
        virtual s32 GetPlatformWrapS() { return 0; }
        virtual s32 GetPlatformWrapT() { return 0; }
        virtual s32 GetPlatformWrapS(TextureWrapMode) { return 0; }
        virtual s32 GetPlatformWrapT(TextureWrapMode) { return 0; }
        virtual void SetAspectRatio(u32 width, u32 height) {}
        // Always 4:3, whatever the window; SetAspectRatio does nothing here.
        virtual float GetAspectRatio() { return 4.0f / 3.0f; }
        virtual void SetTextureWrapS(u32 channel, TEXTURE_WRAP_TYPES wrap) {}
        virtual void SetTextureWrapT(u32 channel, TEXTURE_WRAP_TYPES wrap) {}
        virtual void WindowResizedTo(s32 x, s32 y) {}

        // Not scoped: each Enter needs a matching Leave, as BeginFrame and SwapBuffers pair them.
        void EnterCriticalSection() { m_criticalSection.Enter(); }
        void LeaveCriticalSection() { m_criticalSection.Leave(); }

        void SetClearOnNewFrame(bool clear) { m_clearOnNewFrame = clear; }
        Colour GetClearColour() const { return m_clearColour; }
        Vector3 GetLightDirection() const { return m_lightDir; }
        void SetLightDirection(const Vector3& direction) { m_lightDir = direction; }
        bool GetFrameStarted() const { return m_beginActive; }

    protected:
        DisplayManager();

        bool m_clearOnNewFrame;
        Colour m_clearColour;
        Colour m_drawColour;
        OmbrelRectangleT<long> m_windowRect;
        Vector3 m_lightDir;
        u32 m_globalAmbience;
        // Set by BeginFrame and cleared by EndFrame in the tablet's display.
        volatile bool m_beginActive;
        // Guards SwapBuffers against being entered again while a swap is in progress.
        volatile bool m_swappingBuffers;
        CriticalSection m_criticalSection;
        // Small codes that GetPlatform* maps to GL values. The constructor sets all four to 1.
        s32 m_textureMagFilter;
        s32 m_textureMinFilter;
        s32 m_textureWrapS;
        s32 m_textureWrapT;
        bool m_isFullScreen;

    private:
        // Copying is deleted: only the single instance given by GetInstance exists.
        DisplayManager(const DisplayManager&) = delete;
        DisplayManager& operator=(const DisplayManager&) = delete;
    };
}
