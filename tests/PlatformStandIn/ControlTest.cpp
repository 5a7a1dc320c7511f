// The launcher's test interface: what a list of frames accepts and refuses, and what the
// probe handler is given for a script's lines.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/bps/bps.h"

TEST(StandInControl, CaptureListsOutsideTheirBoundsAreRefused)
{
    // Ten ranges of 100000 frames are the most one list may name.
    std::string tenRanges, elevenRanges;
    for (int i = 0; i < 11; ++i)
    {
        std::string range = std::to_string(i * 100000 + 1) + "-" + std::to_string((i + 1) * 100000);
        if (i < 10)
            tenRanges += (i ? "," : "") + range;
        elevenRanges += (i ? "," : "") + range;
    }
    const struct
    {
        std::string text;
        bool accepted;
    } cases[] = {
        {"1,5,10-12,last:caps", true},
        {"100000000:caps", true},
        {"1-100001:caps", true},
        {tenRanges + ":caps", true},
        {"0:caps", false},
        {"12-10:caps", false},
        {"1-100002:caps", false},
        {"100000001:caps", false},
        // Beyond a long: read as the largest long, which must not be counted up to.
        {"99999999999999999999:caps", false},
        {"5-99999999999999999999:caps", false},
        {elevenRanges + ":caps", false},
        {"1,2", false},
        {":caps", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.accepted, StandIn::ParseCapture(c.text)) << c.text.substr(0, 40);
        StandIn::Reset();
    }
}

namespace
{
    std::vector<std::string> g_controlProbes;
    void ControlRecordProbe(const std::string& what) { g_controlProbes.push_back(what); }
}

TEST(StandInControl, AUiLineReachesTheProbeHandlerUnderItsOwnPrefix)
{
    // A component path that reads like another line's probe must not act as that line,
    // which checks its numbers when it is read.
    const struct
    {
        const char* line;
        const char* probe;
    } cases[] = {
        {"1 ui window -5 -7", "ui window -5 -7"},
        {"1 ui tokens 600", "ui tokens 600"},
        {"1 ui back", "ui back"},
        {"1 ui Title/Play Button  ", "ui Title/Play Button"},
        {"1 uiwindow 800 600", "window 800 600"},
        {"1 tokens 5", "tokens 5"},
    };
    for (const auto& c : cases)
    {
        g_controlProbes.clear();
        StandIn::SetProbeHandler(&ControlRecordProbe);
        std::string error;
        ASSERT_TRUE(StandIn::LoadScriptText(std::string(c.line) + "\n", &error)) << c.line << ": " << error;
        bps_event_t* event = nullptr;
        ASSERT_EQ(bps_get_event(&event, 0), BPS_SUCCESS);
        EXPECT_EQ(g_controlProbes, std::vector<std::string>{c.probe}) << c.line;
        StandIn::Reset();
    }
}

TEST(StandInControl, EscapeInTheWindowIsTheBackKey)
{
    // As a script's "back" line: the probe handler is given "back", once per press.
    g_controlProbes.clear();
    StandIn::SetHeadless(false);
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    StandIn::SetProbeHandler(&ControlRecordProbe);
    const struct
    {
        SDL_Keycode key;
        Uint8 repeat;
    } presses[] = {{SDLK_ESCAPE, 0}, {SDLK_ESCAPE, 1}, {SDLK_a, 0}, {SDLK_AC_BACK, 0}};
    for (const auto& press : presses)
    {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = press.key;
        key.key.repeat = press.repeat;
        ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    }
    bps_event_t* event = nullptr;
    ASSERT_EQ(bps_get_event(&event, 0), BPS_SUCCESS);
    EXPECT_EQ(g_controlProbes, (std::vector<std::string>{"back", "back"}));
    bps_shutdown();
    StandIn::SetHeadless(true);
    StandIn::Reset();
}
