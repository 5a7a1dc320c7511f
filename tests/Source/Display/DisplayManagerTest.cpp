#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <GLES/gl.h>
#include <pthread.h>

#include <cstring>
#include <string>

#include "Game/App/Game.h"
#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/bbutil/bbutil.h"
#include "PlatformStandIn/bps/navigator.h"
#include "PlatformStandIn/screen/screen.h"
#include "SocialNetworks/Scoreloop/SocialNetworkProvider_Scoreloop.h"
#include "Source/BasicGraphics/DeviceResource.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Input/Touch.h"
#include "Source/Startup/SystemManager.h"

using namespace Ombrel;

namespace
{
    bool LockIsFree(DisplayManager& display)
    {
        struct Probe
        {
            static void* Run(void* arg)
            {
                pthread_mutex_t* m = static_cast<pthread_mutex_t*>(arg);
                bool free = pthread_mutex_trylock(m) == 0;
                if (free)
                    pthread_mutex_unlock(m);
                return reinterpret_cast<void*>(free ? 1 : 0);
            }
        };
        pthread_t thread;
        void* result = nullptr;
        // The display lock is the critical section's mutex; only another thread can see it held.
        struct Access : DisplayManager_BlackBerry
        {
            static pthread_mutex_t* Mutex(DisplayManager_BlackBerry& d) { return &(d.*(&Access::m_criticalSection)).mutex; }
        };
        pthread_create(&thread, nullptr, &Probe::Run, Access::Mutex(static_cast<DisplayManager_BlackBerry&>(display)));
        pthread_join(thread, &result);
        return result != nullptr;
    }
}

TEST(DisplayManager, FrameSetsTheLogicalWindowAndPairsTheLock)
{
    DisplayManager_BlackBerry& display = DisplayManager_BlackBerry::GetInstance();
    display.Init(nullptr, "test", false);
    display.GetTopMatrix()._00 = 0.0f;
    display.BeginFrame();
    OmbrelRectangleT<long> window = display.GetWindowSize();
    EXPECT_EQ(window.right, 480);
    EXPECT_EQ(window.bottom, 320);
    EXPECT_EQ(std::memcmp(display.GetTopMatrix().a, Matrix44f::Identity.a, sizeof(Matrix44f)), 0);
    EXPECT_TRUE(display.GetFrameStarted());
    EXPECT_FALSE(LockIsFree(display));
    display.EndFrame();
    display.SwapBuffers();
    EXPECT_TRUE(LockIsFree(display));
    EXPECT_FALSE(display.GetFrameStarted());
}

TEST(DisplayManager, SwapReleasesTheLockAfterABeginWithoutSurface)
{
    DisplayManager_BlackBerry& display = DisplayManager_BlackBerry::GetInstance();
    // As after the exit event: the surface is gone, which is no fault to report.
    bbutil_terminate();
    testing::internal::CaptureStderr();
    display.BeginFrame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(display.GetFrameStarted());
    EXPECT_FALSE(LockIsFree(display));
    display.EndFrame();
    display.SwapBuffers();
    EXPECT_TRUE(LockIsFree(display));
}

TEST(DisplayManager, TextureSettingsAndDrawColour)
{
    DisplayManager_BlackBerry& display = DisplayManager_BlackBerry::GetInstance();
    // The colour is read back from GL: bring EGL back if an earlier test took it down.
    screen_context_t context = nullptr;
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    {
        screen_create_context(&context, SCREEN_APPLICATION_CONTEXT);
        ASSERT_EQ(bbutil_init_egl(context), 0);
    }
    const struct
    {
        s32 setting;
        s32 gl;
    } minFilters[] = {{0, GL_NEAREST}, {1, GL_LINEAR}, {2, GL_NEAREST_MIPMAP_NEAREST}, {3, GL_LINEAR_MIPMAP_NEAREST},
                      {4, GL_NEAREST_MIPMAP_LINEAR}, {5, GL_LINEAR_MIPMAP_LINEAR}, {7, GL_LINEAR}};
    for (const auto& c : minFilters)
    {
        display.SetTextureFilters(0, c.setting);
        EXPECT_EQ(display.GetPlatformMinFilter(), c.gl) << c.setting;
    }
    EXPECT_EQ(display.GetPlatformMagFilter(), GL_NEAREST);
    display.SetTextureWraps(0, 1);
    EXPECT_EQ(display.GetPlatformWrapS(), GL_REPEAT);
    EXPECT_EQ(display.GetPlatformWrapT(), GL_CLAMP_TO_EDGE);
    EXPECT_TRUE(display.ShouldUseHDFonts());

    // Setting the colour it already has makes no GL call.
    display.SetDrawColour(Colour::White);
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    display.SetDrawColour(Colour::White);
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[0], 0.5f);
    display.SetDrawColour(Colour(255, 0, 0, 255));
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[0], 1.0f);
    EXPECT_FLOAT_EQ(current[1], 0.0f);
    if (context)
    {
        bbutil_terminate();
        screen_destroy_context(context);
    }
}

TEST(EventPump, TouchesAreScaledAndFilteredByContact)
{
    DisplayManager_BlackBerry& display = DisplayManager_BlackBerry::GetInstance();
    const Touch& touch = Touch::GetInstance();
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 0, 1024, 600);
    display.handle_events();
    EXPECT_EQ(touch.GetNextState(0).x, 480.0f);
    EXPECT_EQ(touch.GetNextState(0).y, 320.0f);
    EXPECT_EQ(touch.GetNextState(0).internalId, 1u);
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_MOVE, 0, 512, 300);
    display.handle_events();
    EXPECT_EQ(touch.GetNextState(0).x, 240.0f);
    EXPECT_EQ(touch.GetNextState(0).y, 160.0f);

    // Contact 4 is beyond the four the pump takes: none of its events reach the tracker.
    size_t known = points.size();
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 4, 10, 10);
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_MOVE, 4, 20, 20);
    display.handle_events();
    EXPECT_EQ(points.size(), known);
    EXPECT_EQ(touch.GetNextState(0).x, 240.0f);

    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_RELEASE, 0, 512, 300);
    display.handle_events();
    EXPECT_FALSE(points[0].isDown);
    // A move or release of a contact that is not down is ignored.
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_MOVE, 0, 100, 100);
    display.handle_events();
    EXPECT_EQ(touch.GetCurrentState(0).x, 240.0f);

    testing::internal::CaptureStderr();
    StandIn::PushTouch(SCREEN_EVENT_NONE, 0, 0, 0);
    display.handle_events();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: failed to get mtouch event\n");
}

TEST(EventPump, NetworkWindowStateAndExit)
{
    DisplayManager_BlackBerry& display = DisplayManager_BlackBerry::GetInstance();
    SocialNetworkProvider_Scoreloop* scoreloop = SocialNetworkProvider_Scoreloop::GetInstance();
    display.handle_events();
    EXPECT_TRUE(scoreloop->IsOnline());
    StandIn::SetNetworkAvailable(false);
    display.handle_events();
    EXPECT_FALSE(scoreloop->IsOnline());
    EXPECT_FALSE(scoreloop->IsConnecting());

    Game* game = Game::GetInstance();
    int calls = game->PauseCalls();
    testing::internal::CaptureStdout();
    StandIn::PushWindowState(NAVIGATOR_WINDOW_THUMBNAIL);
    StandIn::PushWindowState(NAVIGATOR_WINDOW_FULLSCREEN);
    StandIn::PushWindowState(7);
    display.handle_events();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game->PauseCalls(), calls + 2);

    ASSERT_TRUE(SystemManager::GetInstance().IsRunning());
    StandIn::PushExit();
    display.handle_events();
    EXPECT_FALSE(SystemManager::GetInstance().IsRunning());
    // The exit tore the display down; tearing it down again is harmless.
    display.Destroy();
    display.Destroy();
}

namespace
{
    // Records the order in which the device-resource list reaches its members.
    struct CountingResource : DeviceResource<DisplayManager>
    {
        explicit CountingResource(std::string* log, char name) : m_log(log), m_name(name) {}
        void DeviceLost(DisplayManager*) override { *m_log += '-'; *m_log += m_name; }
        void DeviceReset(DisplayManager*) override { *m_log += '+'; *m_log += m_name; }
        std::string* m_log;
        char m_name;
    };
}

TEST(DisplayManager, UnloadAndReloadReachEveryDeviceResourceNewestFirst)
{
    std::string log;
    DisplayManager_BlackBerry& display = static_cast<DisplayManager_BlackBerry&>(DisplayManager::GetInstance());
    {
        CountingResource a(&log, 'a');
        CountingResource b(&log, 'b');
        display.UnloadAllResources();
        display.ReloadAllResources();
    }
    // Destroyed resources leave the list.
    display.UnloadAllResources();
    EXPECT_EQ(log, "-b-a+b+a");
}
