/*
 * Exercises the BlackBerry display singleton over a headless GL context. BeginFrame takes the
 * display's critical-section mutex, resets the top matrix and sets the window, and only
 * SwapBuffers releases the mutex, even when no surface exists. Texture filter and wrap settings
 * are checked against the GL enums the display reports, and the draw colour against what GL reads
 * back. The device-resource list is checked by the order in which unload and reload reach its
 * members. All tests use the one instance returned by GetInstance.
 */
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <GLES/gl.h>
#include <pthread.h>

#include <cstring>
#include <string>

#include "PlatformStandIn/bbutil/bbutil.h"
#include "Source/BasicGraphics/DeviceResource.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "tests/Support/HeadlessGL.h"

using namespace Ombrel;

namespace
{
    // Reports whether a second thread can take the display's mutex right now. When trylock
    // succeeds there, the probe unlocks it again at once, so the check leaves the lock as it found
    // it.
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
                // The result travels back as the thread's void* exit value, with non-null meaning
                // free; pthread_join hands it to result.
                return reinterpret_cast<void*>(free ? 1 : 0);
            }
        };
        pthread_t thread;
        void* result = nullptr;
        // The display lock is the critical section's mutex; only another thread can see it held.
        struct Access : DisplayManager_BlackBerry
        {
            // The language allows a member pointer to a protected member when it is formed through
            // a derived class, so this reaches m_criticalSection of the display object passed in.
            static pthread_mutex_t* Mutex(DisplayManager_BlackBerry& d) { return &(d.*(&Access::m_criticalSection)).mutex; }
        };
        pthread_create(&thread, nullptr, &Probe::Run, Access::Mutex(static_cast<DisplayManager_BlackBerry&>(display)));
        pthread_join(thread, &result);
        return result != nullptr;
    }
}

TEST(DisplayManager, FrameSetsTheLogicalWindowAndPairsTheLock)
{
    ASSERT_TRUE(HeadlessGL::Ensure());
    DisplayManager_BlackBerry& display = DisplayManager_BlackBerry::GetInstance();
    // Spoils the top matrix first, so the comparison below proves BeginFrame rewrote it to
    // identity rather than finding it already there.
    display.GetTopMatrix()._00 = 0.0f;
    display.BeginFrame();
    OmbrelRectangleT<long> window = display.GetWindowSize();
    EXPECT_EQ(window.right, 480);
    EXPECT_EQ(window.bottom, 320);
    EXPECT_EQ(std::memcmp(display.GetTopMatrix().a, Matrix44f::Identity.a, sizeof(Matrix44f)), 0);
    EXPECT_TRUE(display.GetFrameStarted());
    // The mutex is still held inside the frame; it is checked as free only after SwapBuffers, not
    // after EndFrame alone.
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
    // With no surface, BeginFrame still takes the lock but leaves the frame unstarted, so the
    // caller must still reach SwapBuffers to release it.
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
    // The colour is read back from GL.
    ASSERT_TRUE(HeadlessGL::Ensure());
    DisplayManager_BlackBerry& display = DisplayManager_BlackBerry::GetInstance();
    // Pairs each filter setting with the GL min filter expected: 0 to 5 map one to one onto the
    // six GL filters, and 7, outside that range, comes out as GL_LINEAR.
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
    // Every SetTextureFilters call above passed 0 as its first argument, and the mag filter reads
    // GL_NEAREST.
    EXPECT_EQ(display.GetPlatformMagFilter(), GL_NEAREST);
    // Of the two wrap arguments, 0 gives GL_REPEAT on S and 1 gives GL_CLAMP_TO_EDGE on T.
    display.SetTextureWraps(0, 1);
    EXPECT_EQ(display.GetPlatformWrapS(), GL_REPEAT);
    EXPECT_EQ(display.GetPlatformWrapT(), GL_CLAMP_TO_EDGE);
    EXPECT_TRUE(display.ShouldUseHDFonts());

    // Setting the colour it already has makes no GL call.
    display.SetDrawColour(Colour::White);
    // Changes GL's colour behind the display's back, so the next SetDrawColour with the cached
    // white is seen to be skipped: GL still reads 0.5 afterwards.
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    display.SetDrawColour(Colour::White);
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[0], 0.5f);
    // A different colour does reach GL, with byte 255 read back as 1.0 and 0 as 0.0.
    display.SetDrawColour(Colour(255, 0, 0, 255));
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[0], 1.0f);
    EXPECT_FLOAT_EQ(current[1], 0.0f);
}

namespace
{
    // Records the order in which the device-resource list reaches its members.
    struct CountingResource : DeviceResource<DisplayManager>
    {
        explicit CountingResource(std::string* log, char name) : m_log(log), m_name(name) {}
        // Loss appends '-' and the name, reset appends '+' and the name, so the log shows both
        // order and direction.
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
        // b is constructed after a, so unload reaches b first and reload does the same, giving
        // -b-a then +b+a.
        display.UnloadAllResources();
        display.ReloadAllResources();
    }
    // Destroyed resources leave the list.
    display.UnloadAllResources();
    EXPECT_EQ(log, "-b-a+b+a");
}
