// The launcher's random player: the same seed gives the same input at the same frames, and
// every gesture is a whole one (a press, moves, a release) on the device's screen.

#include <cstdint>
#include <string>
#include <vector>

#include "Game/App/LauncherRandomTouches.h"
#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/screen/screen.h"

namespace
{
    // A global because the callback passed to Arm is a lambda that captures nothing.
    int s_randomTouchBacks = 0;

    struct RandomInput
    {
        std::vector<std::string> events; // "<frame> <type> <x> <y>" or "<frame> back"
        std::vector<mtouch_event_t> touches;
        std::vector<int> frames;
    };

    RandomInput PlayRandomly(uint32_t seed, int frames)
    {
        StandIn::Reset();
        screen_context_t context = nullptr;
        screen_create_context(&context, SCREEN_APPLICATION_CONTEXT);
        screen_request_events(context);
        s_randomTouchBacks = 0;
        LauncherRandomTouches::Arm(seed, 20.0, [] { ++s_randomTouchBacks; });
        RandomInput input;
        for (int frame = 1; frame <= frames; ++frame)
        {
            const int backs = s_randomTouchBacks;
            LauncherRandomTouches::Frame(frame);
            if (s_randomTouchBacks != backs)
                input.events.push_back(std::to_string(frame) + " back");
            bps_event_t* event = nullptr;
            while (bps_get_event(&event, 0) == BPS_SUCCESS && event)
            {
                mtouch_event_t touch = {};
                // Events that are not touches are skipped.
                if (screen_get_mtouch_event(screen_event_get_event(event), &touch, 0) != 0)
                    continue;
                input.touches.push_back(touch);
                input.frames.push_back(frame);
                input.events.push_back(std::to_string(frame) + " " + std::to_string(touch.event_type) + " " +
                                       std::to_string(touch.x) + " " + std::to_string(touch.y));
            }
        }
        screen_destroy_context(context);
        StandIn::Reset();
        return input;
    }
}

TEST(LauncherRandomTouches, TheSameSeedGivesTheSameInputAndAnotherSeedOther)
{
    const RandomInput first = PlayRandomly(11, 1200);
    ASSERT_FALSE(first.touches.empty());
    // A second run with seed 11 must give the identical event list, and seed 12 must give a
    // different one.
    EXPECT_EQ(PlayRandomly(11, 1200).events, first.events);
    EXPECT_NE(PlayRandomly(12, 1200).events, first.events);
}

TEST(LauncherRandomTouches, EveryGestureIsWholeAndOnTheScreenAndTheBackKeyComesToo)
{
    const RandomInput input = PlayRandomly(5, 6000);
    int taps = 0, holds = 0, drags = 0, backs = 0;
    for (const std::string& event : input.events)
        backs += event.find("back") != std::string::npos;
    bool down = false;
    size_t pressedAt = 0;
    bool moved = false;
    // Walks the touches as a single-contact state machine. A press may come only when nothing is
    // down, and a move or release only while something is down.
    for (size_t i = 0; i < input.touches.size(); ++i)
    {
        const mtouch_event_t& t = input.touches[i];
        EXPECT_EQ(t.contact_id, 0);
        EXPECT_TRUE(t.x >= 0 && t.x < SCREEN_DEVICE_WIDTH && t.y >= 0 && t.y < SCREEN_DEVICE_HEIGHT) << i;
        if (t.event_type == SCREEN_EVENT_MTOUCH_TOUCH)
        {
            ASSERT_FALSE(down) << "a second press before the release, event " << i;
            down = true;
            moved = false;
            pressedAt = i;
        }
        else
        {
            ASSERT_TRUE(down) << "a move or release without a press, event " << i;
            if (t.event_type == SCREEN_EVENT_MTOUCH_MOVE)
                moved = true;
            else
            {
                ASSERT_EQ(t.event_type, SCREEN_EVENT_MTOUCH_RELEASE);
                down = false;
                // Frames from press to release. A release with any move counts as a drag, one
                // frame with no move as a tap, and longer as a hold.
                const int held = input.frames[i] - input.frames[pressedAt];
                if (moved)
                    ++drags;
                else if (held == 1)
                    ++taps;
                else
                    ++holds;
                // A hold lasts three seconds at most.
                EXPECT_LE(held, 180) << i;
            }
        }
    }
    EXPECT_GT(taps, 0);
    EXPECT_GT(holds, 0);
    EXPECT_GT(drags, 0);
    EXPECT_GT(backs, 0);
}
