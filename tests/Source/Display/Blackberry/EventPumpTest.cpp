// The platform event pump against the stand-in's event queue: touches by contact, network
// availability, the events the Scoreloop library consumes, the window state's order of
// music and pause, and the exit.
//
// The music's pause and resume are seen through OpenAL: this executable defines
// alSourcePlay and alSourcePause, which note the game's count of pauseOnSleep calls at the
// moment of the call and hand on to the library.

#include <gtest/gtest.h>

#include <AL/al.h>
#include <dlfcn.h>

#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/bps/navigator.h"
#include "PlatformStandIn/screen/screen.h"
#include "SocialNetworks/Scoreloop/RegisterScoreloop.h"
#include "SocialNetworks/Scoreloop/SocialNetworkProvider_Scoreloop.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Input/Touch.h"
#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Startup/SystemManager.h"
#include "tests/Source/Sound/SoundTestSupport.h"

using namespace Ombrel;

namespace
{
    struct PumpMusicCall
    {
        std::string name;
        ALuint source;
        int pauseCallsBefore;
    };

    std::vector<PumpMusicCall>& PumpMusicCalls()
    {
        static std::vector<PumpMusicCall> s_calls;
        return s_calls;
    }

    template <typename F> F PumpRealAl(const char* name)
    {
        return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    }

    void PumpNoteMusicCall(const char* name, ALuint source)
    {
        PumpMusicCalls().push_back({name, source, Game::GetInstance()->PauseCalls()});
    }

    const TouchPoint* PumpFindPoint(u32 id)
    {
        for (const TouchPoint& p : points)
            if (p.id == id)
                return &p;
        return nullptr;
    }

    // One looping menu track in a scratch asset folder, OpenAL mixing into its loopback device
    // (test_options.cmake); set up once, before anything opens the device.
    class PumpSoundEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            const int rate = 22050;
            const std::string folder = SoundTest::MakeScratchFolder("pump");
            SoundTest::RegisterFileSystems(folder);
            SoundTest::WriteBytes(folder + "/base/music/menu.ogg",
                                  SoundTest::OggOf(SoundTest::Tone(2, rate, 0.5f, 440.0f), 0));
            const std::string description =
                "<music>\n<track><fileName>music/menu.ogg</fileName><flavour>1</flavour><name>Music_Menu</name>"
                "<loopPoint>0</loopPoint></track>\n</music>\n";
            SoundTest::WriteBytes(folder + "/base/xml/musicdesc.xml",
                                  std::vector<u8>(description.begin(), description.end()));
            SoundManager::GetInstance()->Initialise("Sound/Win32Project/Win/Vashtorn", 0x80000, StringHash("cache"));
        }
    };

    ::testing::Environment* const g_pumpSoundEnvironment =
        ::testing::AddGlobalTestEnvironment(new PumpSoundEnvironment());
}

namespace
{
    // Each case starts from the stand-in's first state.
    class EventPump : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            StandIn::Reset();
            RegisterScoreloop();
            scoreloop = SocialNetworkProvider_Scoreloop::GetInstance();
        }

        DisplayManager_BlackBerry& display = DisplayManager_BlackBerry::GetInstance();
        SocialNetworkProvider_Scoreloop* scoreloop = nullptr;
        Game* game = Game::GetInstance();
    };
}

extern "C" void AL_APIENTRY alSourcePlay(ALuint source)
{
    PumpNoteMusicCall("play", source);
    static auto real = PumpRealAl<void(AL_APIENTRY*)(ALuint)>("alSourcePlay");
    real(source);
}

extern "C" void AL_APIENTRY alSourcePause(ALuint source)
{
    PumpNoteMusicCall("pause", source);
    static auto real = PumpRealAl<void(AL_APIENTRY*)(ALuint)>("alSourcePause");
    real(source);
}

TEST_F(EventPump, TouchesAreScaledAndFilteredByContact)
{
    Touch& touch = Touch::GetInstance();
    // The touch device's once-a-frame step: it reads the tracker, then advances it.
    auto deviceStep = [&touch]() { touch.Update(0.0f); };
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 0, 1024, 600);
    display.handle_events();
    EXPECT_EQ(touch.GetNextState(0).x, 480.0f);
    EXPECT_EQ(touch.GetNextState(0).y, 320.0f);
    EXPECT_EQ(touch.GetNextState(0).internalId, 1u);
    // The press is not read yet, so a move in the same frame waits for the device's step
    // rather than overwrite it.
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_MOVE, 0, 512, 300);
    display.handle_events();
    EXPECT_EQ(touch.GetNextState(0).x, 480.0f);
    deviceStep();
    EXPECT_EQ(touch.GetNextState(0).x, 240.0f);
    EXPECT_EQ(touch.GetNextState(0).y, 160.0f);

    // Contact 4 is beyond the four the pump takes: none of its events reach the tracker.
    size_t known = points.size();
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 4, 10, 10);
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_MOVE, 4, 20, 20);
    display.handle_events();
    EXPECT_EQ(points.size(), known);
    EXPECT_EQ(PumpFindPoint(5), nullptr);
    EXPECT_EQ(touch.GetNextState(0).x, 240.0f);

    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_RELEASE, 0, 512, 300);
    display.handle_events();
    ASSERT_NE(PumpFindPoint(1), nullptr);
    EXPECT_FALSE(PumpFindPoint(1)->isDown);
    // A move or release of a contact that is not down is ignored.
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_MOVE, 0, 100, 100);
    display.handle_events();
    EXPECT_EQ(touch.GetCurrentState(0).x, 240.0f);
    deviceStep();

    // A second down of a known contact marks its record down again, without a new record,
    // and its moves count once more.
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 0, 256, 150);
    display.handle_events();
    EXPECT_EQ(points.size(), known);
    EXPECT_TRUE(PumpFindPoint(1)->isDown);
    EXPECT_EQ(touch.GetNextState(0).internalId, 1u);
    EXPECT_EQ(touch.GetNextState(0).x, 120.0f);
    deviceStep();
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_MOVE, 0, 1024, 0);
    display.handle_events();
    EXPECT_EQ(touch.GetNextState(0).x, 480.0f);
    EXPECT_EQ(touch.GetNextState(0).y, 0.0f);
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_RELEASE, 0, 1024, 0);
    display.handle_events();
    EXPECT_FALSE(PumpFindPoint(1)->isDown);

    testing::internal::CaptureStderr();
    StandIn::PushTouch(SCREEN_EVENT_NONE, 0, 0, 0);
    display.handle_events();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: failed to get mtouch event\n");
}

TEST_F(EventPump, NetworkAvailabilityReachesTheProvider)
{
    StandIn::SetNetworkAvailable(false);
    display.handle_events();
    EXPECT_FALSE(scoreloop->IsOnline());
    EXPECT_FALSE(scoreloop->IsConnecting());
    StandIn::SetNetworkAvailable(true);
    display.handle_events();
    EXPECT_TRUE(scoreloop->IsOnline());
}

TEST_F(EventPump, EventsTheScoreloopLibraryConsumesGoNoFurther)
{
    scoreloop->SetOnline(true);
    // Running again after an exit event of another test.
    SystemManager::GetInstance().Init();
    const size_t known = points.size();
    const int pauses = game->PauseCalls();

    StandIn::SetScoreloopClaimsAllEvents(true);
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 3, 100, 100);
    StandIn::PushWindowState(NAVIGATOR_WINDOW_THUMBNAIL);
    StandIn::SetNetworkAvailable(false);
    StandIn::PushExit();
    display.handle_events();
    StandIn::SetScoreloopClaimsAllEvents(false);

    EXPECT_EQ(StandIn::ScoreloopEventsClaimed(), 4);
    EXPECT_EQ(points.size(), known);
    EXPECT_EQ(PumpFindPoint(4), nullptr);
    EXPECT_EQ(game->PauseCalls(), pauses);
    EXPECT_TRUE(scoreloop->IsOnline());
    EXPECT_TRUE(SystemManager::GetInstance().IsRunning());
    StandIn::Reset();
}

TEST_F(EventPump, WithoutTheScoreloopProviderTheLibraryIsSkipped)
{
    SocialNetworkManager::GetInstance()->DestroyProviders();
    ASSERT_FALSE(SocialNetworkProvider_Scoreloop::HasInstance());
    const size_t known = points.size();

    StandIn::SetScoreloopClaimsAllEvents(true);
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 2, 100, 100);
    StandIn::SetNetworkAvailable(false);
    display.handle_events();
    StandIn::SetScoreloopClaimsAllEvents(false);

    EXPECT_EQ(StandIn::ScoreloopEventsClaimed(), 0);
    EXPECT_EQ(points.size(), known + 1) << "the touch went on to the screen";
    StandIn::PushTouch(SCREEN_EVENT_MTOUCH_RELEASE, 2, 100, 100);
    display.handle_events();
    StandIn::Reset();
}

TEST_F(EventPump, WindowStateResumesMusicBeforePauseAndPausesItAfter)
{
    ASSERT_TRUE(SoundManagerBlackberry::HasAudio());
    SoundManager::GetInstance()->SongPlay("Music_Menu");
    const ALuint source = SoundManagerBlackberry::GetCurrentMusicSource();
    ASSERT_NE(source, 0u);
    testing::internal::CaptureStdout();

    struct Case
    {
        int windowState;
        // The music call the state makes, and how many pauseOnSleep calls come before it.
        const char* music;
        int pausesBefore;
    } const cases[] = {
        {NAVIGATOR_WINDOW_THUMBNAIL, "pause", 1},
        {NAVIGATOR_WINDOW_FULLSCREEN, "play", 0},
        {NAVIGATOR_WINDOW_INVISIBLE, "pause", 1},
        {NAVIGATOR_WINDOW_FULLSCREEN, "play", 0},
        {7, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.windowState);
        const int calls = game->PauseCalls();
        PumpMusicCalls().clear();
        StandIn::PushWindowState(c.windowState);
        display.handle_events();
        EXPECT_EQ(game->PauseCalls(), calls + (c.music ? 1 : 0));
        if (!c.music)
        {
            EXPECT_TRUE(PumpMusicCalls().empty());
            continue;
        }
        ASSERT_EQ(PumpMusicCalls().size(), 1u);
        EXPECT_EQ(PumpMusicCalls()[0].name, c.music);
        EXPECT_EQ(PumpMusicCalls()[0].source, source);
        EXPECT_EQ(PumpMusicCalls()[0].pauseCallsBefore, calls + c.pausesBefore);
    }
    testing::internal::GetCapturedStdout();
    SoundManager::GetInstance()->SongStop();
}

TEST_F(EventPump, ExitEventClearsTheRunningFlagAndTearsTheDisplayDown)
{
    SystemManager::GetInstance().Init();
    StandIn::PushExit();
    display.handle_events();
    EXPECT_FALSE(SystemManager::GetInstance().IsRunning());
    // The exit tore the display down; tearing it down again is harmless.
    display.Destroy();
    display.Destroy();
}
