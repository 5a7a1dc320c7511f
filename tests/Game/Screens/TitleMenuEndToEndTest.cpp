// The title room in the real executable, headless on the fixed frame step, in one run: the
// logo tinted by its glow, the pulsing prompt and the equipped gadgets' discs each inside its
// monitor's lit screen above the logo, a second and a half into the title, the run a second
// after the press of a tap on empty space, and the title's record in the run's snapshot when
// the window closes 10 passes into the run; the next start restores it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The title task is entered in update 13; the captures are 1.5 s into it and a quarter and
    // a half of the prompt's 60-pass pulse later.
    const int TITLE_E2E_SHOTS[3] = {13 + 90, 13 + 105, 13 + 120};
    const int TITLE_E2E_TAP = 140;
    const int TITLE_E2E_RUN = TITLE_E2E_TAP + 2 + SkarvelRun::TITLE_LAUNCH_DELAY;

    class TitleMenuEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        TitleMenuEndToEnd() : Fixture("skarvel-title") {}

        std::string Snapshot() const { return SkarvelRun::ReadAll(m_dir + "/run/data/savedir/gamesavedata.dat"); }
    };

    // The brightest grey of the prompt's line: its white letters at the alpha they were drawn with.
    int TitlePromptInk(const StandIn::RgbaImage& image)
    {
        int ink = 0;
        for (float y = -142.0f; y <= -130.0f; y += 0.5f)
            for (float x = -100.0f; x <= 100.0f; x += 0.5f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                ink = std::max(ink, static_cast<int>(std::min({p[0], p[1], p[2]})));
            }
        return ink;
    }

    // The title's 46-byte record, little-endian, in its order.
    struct TitleRecord
    {
        float x, y;
        uint8_t onScreen, focus, active;
        float promptAngle, idleAngle, launchTimer;
        uint8_t wallBroken, alarm, collected, launching;
        float logoSpeed, logoY, musicDelay;
        uint8_t alarmTouched, flickerOn;
        float flickerTimer;
        uint8_t flickerAlpha;
    };

    TitleRecord ReadTitleRecord(const std::string& bytes, size_t at)
    {
        TitleRecord r{};
        size_t p = at;
        auto f = [&]() { const float v = SkarvelRun::ValueAt<float>(bytes, p); p += 4; return v; };
        auto b = [&]() { const uint8_t v = SkarvelRun::ValueAt<uint8_t>(bytes, p); p += 1; return v; };
        r.x = f(), r.y = f();
        r.onScreen = b(), r.focus = b(), r.active = b();
        r.promptAngle = f(), r.idleAngle = f(), r.launchTimer = f();
        r.wallBroken = b(), r.alarm = b(), r.collected = b(), r.launching = b();
        r.logoSpeed = f(), r.logoY = f(), r.musicDelay = f();
        r.alarmTouched = b(), r.flickerOn = b();
        r.flickerTimer = f();
        r.flickerAlpha = b();
        EXPECT_EQ(p - at, 46u);
        return r;
    }

    // The room a launch leaves: placed at minus the level's offset, still drawn but without
    // focus, the wall broken, the alarm on, the logo flown off.
    void ExpectLaunchedRoom(const TitleRecord& r)
    {
        EXPECT_EQ(r.x, -128.0f);
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.onScreen, 1);
        EXPECT_EQ(r.focus, 0);
        EXPECT_EQ(r.wallBroken, 1);
        EXPECT_EQ(r.alarm, 1);
        EXPECT_EQ(r.logoY, 272.0f);
    }
}

TEST_F(TitleMenuEndToEnd, TheLogoAndPromptShowATapLaunchesTheRunAndTheRecordIsSavedAndRestored)
{
    auto at = [](int pass) { return std::to_string(pass); };
    // The title's scientists would walk through the prompt's line.
    UsePackWithoutTitleScientists();
    // Two gadgets for the monitors: the robot dog's orange disc and the token magnet's yellow one.
    ASSERT_TRUE(EquipGadget("PERK_ROBOT_DOG01", "PERK_TOKEN_MAGNET01"));
    // Device (500, 300) is logical (234, 160): empty space, right of the room's centre.
    WriteScript(at(TITLE_E2E_TAP) + " touch down 0 500 300\n" + at(TITLE_E2E_TAP + 1) + " touch up 0 500 300\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + at(TITLE_E2E_RUN + 9) + " --trace '" + m_dir + "/trace.txt' --capture " +
                  at(TITLE_E2E_SHOTS[0]) + "," + at(TITLE_E2E_SHOTS[1]) + "," + at(TITLE_E2E_SHOTS[2]) + ":'" + m_dir +
                  "/cap'"),
              0)
        << m_err;
    ASSERT_TRUE(OutHas("task 1 (title) entered (update 13)")) << m_out;

    // The logo's orange (e04818) under its glow (ffd060 at alpha 25 to 77) at logical (0, 16).
    StandIn::RgbaImage shots[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Frame(TITLE_E2E_SHOTS[i], shots[i])) << TITLE_E2E_SHOTS[i];
    const uint8_t* logo = SkarvelRun::ViewPixel(shots[0], 0.0f, 16.0f);
    EXPECT_GE(logo[0], 0xe0) << int(logo[0]) << "," << int(logo[1]) << "," << int(logo[2]);
    EXPECT_GT(logo[1], 0x48 + 4) << "tinted by the glow: " << int(logo[1]);
    EXPECT_LT(logo[1], 0x48 + (0xd0 - 0x48) / 2) << "still mostly the logo: " << int(logo[1]);
    EXPECT_GT(logo[2], 0x18) << int(logo[2]);
    EXPECT_LT(logo[2], 0x18 + (0x60 - 0x18) / 2) << int(logo[2]);

    // The prompt at (0, -136) pulses: its letters' brightness differs across a half pulse.
    int least = 256, most = -1;
    for (const StandIn::RgbaImage& shot : shots)
    {
        const int ink = TitlePromptInk(shot);
        least = std::min(least, ink);
        most = std::max(most, ink);
    }
    EXPECT_GT(most, 150);
    EXPECT_GT(most - least, 60) << least << " to " << most;

    // Each equipped gadget's disc shows on its monitor's lit screen, the monitors hung at
    // (-26, 68) and (26, 68) with the column shut, clear above the logo's top edge (about 44
    // units up) once it has faded in. The screen is its teal pixels (green well above red,
    // blue not far below green: unlike the grey wall, the dark casing and the green power
    // lamp), 28 x 22 units; the disc is its warm pixels (red well above blue), at least 13
    // units across, centred on the screen and wholly inside it with a margin.
    const StandIn::RgbaImage& monitors = shots[0];
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE("monitor " + std::to_string(i));
        const float centre = -26.0f + 52.0f * static_cast<float>(i);
        struct Box
        {
            float left = 1000.0f, right = -1000.0f, bottom = 1000.0f, top = -1000.0f;
            void Add(float x, float y)
            {
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
        } screen, disc;
        for (float y = 47.0f; y <= 104.0f; y += 0.5f)
            for (float x = centre - 25.0f; x <= centre + 25.0f; x += 0.25f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(monitors, x, y);
                if (p[1] >= 90 && p[1] >= p[0] + 40 && p[2] * 4 >= p[1] * 3)
                    screen.Add(x, y);
                if (p[0] > p[2] + 40)
                    disc.Add(x, y);
            }
        ASSERT_LT(screen.left, screen.right) << "no lit screen";
        EXPECT_NEAR(screen.right - screen.left, 28.0f, 2.0f) << screen.left << " to " << screen.right;
        EXPECT_NEAR(screen.top - screen.bottom, 22.0f, 2.0f) << screen.bottom << " to " << screen.top;
        EXPECT_NEAR((screen.left + screen.right) / 2.0f, centre, 1.0f);
        ASSERT_LT(disc.left, disc.right) << "no gadget disc";
        EXPECT_GE(disc.right - disc.left, 13.0f) << "the disc spans " << disc.left << " to " << disc.right;
        EXPECT_NEAR((disc.left + disc.right) / 2.0f, (screen.left + screen.right) / 2.0f, 1.0f);
        EXPECT_NEAR((disc.bottom + disc.top) / 2.0f, (screen.bottom + screen.top) / 2.0f, 1.0f);
        EXPECT_GE(disc.left, screen.left + 1.5f) << disc.left << " of the screen's " << screen.left;
        EXPECT_LE(disc.right, screen.right - 1.5f) << disc.right << " of the screen's " << screen.right;
        EXPECT_GE(disc.bottom, screen.bottom + 1.5f) << disc.bottom << " of the screen's " << screen.bottom;
        EXPECT_LE(disc.top, screen.top - 1.5f) << disc.top << " of the screen's " << screen.top;
    }

    // The run a second after the press.
    EXPECT_EQ(SkarvelRun::UpdateAfter(m_out, "task 2 (play) entered"), TITLE_E2E_RUN) << m_out;
    EXPECT_TRUE(OutHas("progress saved")) << m_out;

    // The record right after the snapshot's first "TAGS" marker (a word, its bytes reversed).
    const std::string snapshot = Snapshot();
    ASSERT_GE(snapshot.size(), 54u);
    ASSERT_EQ(snapshot.substr(0, 4), "SGAT");
    EXPECT_EQ(SkarvelRun::Hex(snapshot.substr(4, 4)), "000000c3");
    EXPECT_EQ(SkarvelRun::Hex(snapshot.substr(4 + 31, 4)), "00008843");
    const TitleRecord r = ReadTitleRecord(snapshot, 4);
    ExpectLaunchedRoom(r);
    EXPECT_EQ(r.launchTimer, 1.0f);
    EXPECT_EQ(r.launching, 0);
    EXPECT_LT(r.musicDelay, 1.8f);
    EXPECT_GT(r.musicDelay, 1.5f) << "counted down over the run's 10 passes";
    EXPECT_EQ(snapshot.substr(4 + 46, 4), "SGAT");

    // The next start brings the run back with the room as saved: the wall still broken (the
    // sign gone with it), and the same record saved again.
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --frames 30 --trace '" + m_dir +
                  "/trace.txt'"),
              0)
        << m_err;
    EXPECT_TRUE(OutHas("game: the run is restored from its snapshot")) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().Number("task"), 2.0);
    EXPECT_EQ(trace.back().fields.at("touchsign"), "-480,-320,32,32");
    ExpectLaunchedRoom(ReadTitleRecord(Snapshot(), 4));
}
