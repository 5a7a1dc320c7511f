/*
 * Tests of SystemManager's frame timing against a fake clock in microseconds, its quit handling,
 * UniqueDeviceID and OmbrelDate. The fixture installs FakeClock in SetUp and removes it in
 * TearDown, so each timed test starts at reading 1000000 and moves time only by changing s_clock.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Source/Startup/SystemManager.h"

namespace
{
    // The reading that FakeClock hands back, in microseconds, as the 16666 / 1000000 s of the
    // first frame shows.
    u32 s_clock = 0;
    u32 FakeClock() { return s_clock; }

    class SystemManagerTiming : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_clock = 1000000;
            // The clock source is set after m_system is constructed, because fixture members are
            // built before SetUp runs.
            SystemManager::SetClockSource(&FakeClock);
        }
        void TearDown() override { SystemManager::SetClockSource(nullptr); }

        SystemManager m_system;
    };
}

TEST_F(SystemManagerTiming, FirstFrameCountsAsOneSixtieth)
{
    float dt = -1.0f;
    EXPECT_TRUE(m_system.Update(&dt));
    // With no earlier reading, the first frame is taken as 16666 µs, one sixtieth of a second,
    // which gives 60 FPS.
    EXPECT_FLOAT_EQ(dt, 16666.0f / 1000000.0f);
    EXPECT_EQ(m_system.GetFPS(), 60);
    // The ring's unwritten entry at index 1 still counts.
    EXPECT_EQ(m_system.GetMinFPS(), 0);
    EXPECT_EQ(m_system.GetBestFPS(), 60);
    EXPECT_EQ(m_system.GetAverageFPS(), 30);
}

TEST_F(SystemManagerTiming, SameReadingGivesZeroFrame)
{
    float dt = 0.0f;
    m_system.Update(&dt);
    m_system.Update(&dt);
    EXPECT_EQ(dt, 0.0f);
    EXPECT_EQ(m_system.GetFPS(), 0);
}

TEST_F(SystemManagerTiming, RingCoversThirtyFramesOnceWrapped)
{
    float dt = 0.0f;
    m_system.Update(&dt);
    for (int i = 0; i < 30; ++i)
    {
        s_clock += 20000;
        m_system.Update(&dt);
    }
    // Thirty frames of 20000 µs fill every ring slot and push out the first frame's 60: 1000000 /
    // 20000 = 50 for the current, minimum, best and average rates.
    EXPECT_EQ(m_system.GetFPS(), 50);
    EXPECT_EQ(m_system.GetMinFPS(), 50);
    EXPECT_EQ(m_system.GetBestFPS(), 50);
    EXPECT_EQ(m_system.GetAverageFPS(), 50);
}

TEST_F(SystemManagerTiming, ClockWrapStillGivesPositiveFrame)
{
    s_clock = 0xFFFFFFF0u;
    float dt = 0.0f;
    m_system.Update(&dt);
    // 0xFFFFFFF0 + 20000 wraps to 19984 in u32; the unsigned difference 19984 - 0xFFFFFFF0 still
    // comes to 20000, which is 0.02 s.
    s_clock += 20000;
    m_system.Update(&dt);
    EXPECT_FLOAT_EQ(dt, 0.02f);
}

TEST_F(SystemManagerTiming, QuitStopsTheLoopAfterMeasuring)
{
    float dt = 0.0f;
    m_system.Update(&dt);
    m_system.QuitGame();
    s_clock += 10000;
    // After QuitGame the update still measures the 10000 µs frame (0.01 s, 100 FPS) but returns
    // false to end the loop.
    EXPECT_FALSE(m_system.Update(&dt));
    EXPECT_FLOAT_EQ(dt, 0.01f);
    EXPECT_EQ(m_system.GetFPS(), 100);
}

TEST(SystemManager, ConstructionDefaultsAndQuitRequest)
{
    SystemManager system;
    EXPECT_TRUE(system.IsRunning());
    EXPECT_EQ(system.GetRequestQuitState(), QuitCanceled);
    EXPECT_EQ(system.GetFPS(), 60);
    // RequestQuit only moves the request state to QuitConfirmed; the manager keeps running, and in
    // the timing tests only QuitGame stops it.
    system.RequestQuit();
    EXPECT_EQ(system.GetRequestQuitState(), QuitConfirmed);
    EXPECT_TRUE(system.IsRunning());
}

TEST(UniqueDeviceID, EmptyDistributesToZeroAndTextIsBounded)
{
    SystemManager system;
    EXPECT_EQ(system.GetDeviceID().DistributeEvenly(10), 0u);
    std::string longText(300, 'a');
    system.SetDeviceID(longText.c_str());
    UniqueDeviceID id = system.GetDeviceID();
    // An ID of 300 characters is cut to 127.
    EXPECT_EQ(std::strlen(id.data), 127u);
    EXPECT_LT(id.DistributeEvenly(10), 10u);
    EXPECT_FALSE(id == UniqueDeviceID());
}

TEST(OmbrelDate, UtcAndLocalFieldsAreBrokenDownTime)
{
    OmbrelDate utc = OmbrelDate::CurrentDate(false);
    // The fields follow struct tm: year counts from 1900, month runs from 0 to 11 and day_y from 0
    // to 365.
    EXPECT_GE(utc.year, 112);
    EXPECT_GE(utc.month, 0);
    EXPECT_LE(utc.month, 11);
    EXPECT_LE(utc.day_y, 365);
    OmbrelDate local = OmbrelDate::CurrentDate(true);
    EXPECT_GE(local.year, 112);
}
