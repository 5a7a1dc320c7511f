#pragma once
// The tablet's display: the screen context and the EGL helper's window, context and
// surface, the GL frame, and the platform event pump.

#include <vector>

#include "PlatformStandIn/bps/bps.h"
#include "PlatformStandIn/screen/screen.h"
#include "Source/Display/DisplayManager.h"

namespace Ombrel
{
    // One platform touch contact seen by the event pump: the contact id plus 1.
    struct TouchPoint
    {
        u32 id;
        bool isDown;
    };

    // Kept for the whole run, appended to and never shortened.
    extern std::vector<TouchPoint> points;

    class DisplayManager_BlackBerry : public DisplayManager
    {
    public:
        static DisplayManager_BlackBerry& GetInstance();

        DisplayManager_BlackBerry();
        ~DisplayManager_BlackBerry() override;

        void handle_events() override;
        void Init(void* instance, const char* name, bool isFullScreen) override;
        void BeginFrame() override;
        void EndFrame() override;
        void SwapBuffers() override;
        void SetDrawColour(Colour colour) override;
        void SetDepthBuffer(bool enabled) override;
        void SetDepthBufferWrite(bool enabled) override;
        void Destroy() override;
        void SetClearColour(Colour colour) override;
        void SetGlobalAmbience(u32 amb) override { m_globalAmbience = amb; }
        bool ShouldUseHDFonts() override { return true; }
        s32 GetPlatformMagFilter() override;
        s32 GetPlatformMinFilter() override;
        s32 GetPlatformWrapS() override;
        s32 GetPlatformWrapT() override;

        // Whether construction got its surface and the platform's events. Without them the
        // main loop would run for ever, deaf to the exit event, so it does not start.
        bool IsStarted() const { return m_started; }

        Matrix44f& GetTopMatrix() { return topMtx; }
        void UnloadAllResources();
        void ReloadAllResources();
        void onUserReady(const char* userName, bool flag, const char* error) {}

        void handle_screen_event(bps_event_t* event);
        void handle_navigator_event(bps_event_t* event);

        // For the tests: the texture settings behind the GetPlatform* answers.
        void SetTextureFilters(s32 mag, s32 min)
        {
            m_textureMagFilter = mag;
            m_textureMinFilter = min;
        }
        void SetTextureWraps(s32 s, s32 t)
        {
            m_textureWrapS = s;
            m_textureWrapT = t;
        }

    private:
        void SetWindowRectFromTopMatrix();
        // Destroys the screen context once; later calls find nothing to destroy.
        void DestroyScreenContext();

        Matrix44f topMtx;
        screen_context_t screen_cxt;
        bool m_started;
    };
}
