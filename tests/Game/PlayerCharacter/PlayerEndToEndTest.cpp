// One run of the real executable, headless on the fixed frame step: a tap on the title
// starts the intro (the log shows each state switch with its update), the character walks
// to the vorizuv stand and the flight begins; held, it fires and rises to the ceiling with
// the default body's thrust cells, the muzzle flash in the vorizuv's projectile colour at the
// fire point and gold shells falling; let go, it drops, lands and runs through the run row's
// cells in turn over its shadow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The tap launches the run, which starts in PLAYER_E2E_TAP + 2 + D (the title's launch delay).
    const int PLAYER_E2E_TAP = 30, PLAYER_E2E_D = SkarvelRun::TITLE_LAUNCH_DELAY, PLAYER_E2E_HOLD = 150 + PLAYER_E2E_D,
              PLAYER_E2E_LET_GO = 260 + PLAYER_E2E_D, PLAYER_E2E_LAST = 420 + PLAYER_E2E_D;
    // Captures cost; every other frame still sees each cell of the run (about 80 ms each)
    // and the muzzle flash (on for 100 ms of every 200).
    const int PLAYER_E2E_HELD_FROM = 240 + PLAYER_E2E_D, PLAYER_E2E_RUN_FROM = 360 + PLAYER_E2E_D;

    struct PlayerE2EColour
    {
        int r, g, b;
    };

    // The cells of the plain body sheet the run wears (textures/test/bodycells.tex in
    // textures.manifest): run row, then thrust row.
    const PlayerE2EColour PLAYER_E2E_RUN[4] = {{0xe0, 0x20, 0x20}, {0x20, 0xe0, 0x20}, {0x20, 0x20, 0xe0}, {0xe0, 0xe0, 0x20}};
    const PlayerE2EColour PLAYER_E2E_THRUST[4] = {{0xe0, 0x20, 0xe0}, {0x20, 0xe0, 0xe0}, {0xe0, 0x80, 0x20}, {0x80, 0x20, 0xe0}};

    bool PlayerE2EIs(const uint8_t* p, PlayerE2EColour c, int tolerance = 8)
    {
        return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
    }

    // The index of the cell colour the pixel shows, -1 for none.
    int PlayerE2ECell(const uint8_t* p, const PlayerE2EColour (&row)[4])
    {
        for (int i = 0; i < 4; ++i)
            if (PlayerE2EIs(p, row[i]))
                return i;
        return -1;
    }

    class PlayerEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        PlayerEndToEnd() : Fixture("skarvel-player") {}
    };
}

TEST_F(PlayerEndToEnd, ATapStartsTheRunHoldingLiftsAndFiresLettingGoLandsAndRuns)
{
    auto at = [](int pass) { return std::to_string(pass); };
    WriteScript(at(PLAYER_E2E_TAP) + " touch down 0 500 300\n" + at(PLAYER_E2E_TAP + 1) + " touch up 0 500 300\n" +
                at(PLAYER_E2E_HOLD) + " touch down 0 500 300\n" + at(PLAYER_E2E_LET_GO) + " touch up 0 500 300\n");
    std::string frames;
    for (int f = PLAYER_E2E_HELD_FROM; f <= PLAYER_E2E_LET_GO; f += 2)
        frames += at(f) + ",";
    for (int f = PLAYER_E2E_RUN_FROM; f <= PLAYER_E2E_LAST; f += 2)
        frames += at(f) + (f + 2 <= PLAYER_E2E_LAST ? "," : "");
    // The floor around the character must be its own: the title's scientists stay away.
    UsePackWithoutTitleScientists();
    // The default costume wears the sheet of one plain colour per cell, so a frame shows its cell.
    SkarvelRun::CopyPackWithReplacements(m_dir + "/run",
                                         {{"xml/clothing.xml", {{"characters/bodies/defaultbody<", "test/bodycells<"}}}});
    ASSERT_EQ(Run("--headless --fixed-step --script '" + m_dir + "/script.txt' --frames " + at(PLAYER_E2E_LAST) +
                  " --capture " + frames + ":'" + m_dir + "/cap'"),
              0)
        << m_err;

    // The switches: Menu to Intro with the run task, a second after the tap's press launched
    // it, Intro to flight at the stand, and nothing else.
    const int pressed = SkarvelRun::UpdateAfter(m_out, "touch 0 pressed");
    const int intro = SkarvelRun::UpdateAfter(m_out, "player: state 1 (Intro) from 0");
    const int flight = SkarvelRun::UpdateAfter(m_out, "player: state 2 (Vorizuv) from 1");
    ASSERT_EQ(pressed, PLAYER_E2E_TAP) << m_out;
    EXPECT_EQ(intro, pressed + 2 + PLAYER_E2E_D) << m_out;
    EXPECT_EQ(SkarvelRun::UpdateAfter(m_out, "task 2 (play) entered"), intro) << m_out;
    // Hidden 0.2 s, then a walk of growing steps to the stand 140 units to the right.
    EXPECT_GT(flight, intro + 12) << m_out;
    EXPECT_LT(flight, intro + 120) << m_out;
    size_t switches = 0;
    for (size_t p = m_out.find("player: state "); p != std::string::npos; p = m_out.find("player: state ", p + 1))
        ++switches;
    EXPECT_EQ(switches, 2u) << m_out;

    // Held: the body shows its thrust cells at the ceiling, the muzzle flash in the projectile
    // colour (255, 240, 200) at the fire point (-14, -18) off the character in some frames,
    // and gold shells below it (thrown from (-18, 0) off it, drifting up to 44 units left or 22 right).
    int flashes = 0, shellFrames = 0;
    StandIn::RgbaImage image;
    for (int frame = PLAYER_E2E_HELD_FROM; frame <= PLAYER_E2E_LET_GO; frame += 2)
    {
        ASSERT_TRUE(Frame(frame, image)) << frame;
        EXPECT_GE(PlayerE2ECell(SkarvelRun::ViewPixel(image, -150.0f, 112.0f), PLAYER_E2E_THRUST), 0) << frame;
        if (PlayerE2EIs(SkarvelRun::ViewPixel(image, -164.0f, 102.0f), {255, 240, 200}, 10))
            ++flashes;
        bool shell = false;
        for (float y = 80.0f; y > -110.0f && !shell; y -= 1.0f)
            for (float x = -230.0f; x < -120.0f && !shell; x += 0.5f)
                shell = PlayerE2EIs(SkarvelRun::ViewPixel(image, x, y), {255, 192, 0}, 10);
        shellFrames += shell;
    }
    EXPECT_GE(flashes, 3);
    EXPECT_GE(shellFrames, 8);

    // Let go: it lands (the landing cells first), then the body runs through the run row's
    // cells in turn on the floor.
    std::vector<int> cells;
    for (int frame = PLAYER_E2E_RUN_FROM; frame <= PLAYER_E2E_LAST; frame += 2)
    {
        ASSERT_TRUE(Frame(frame, image)) << frame;
        const int cell = PlayerE2ECell(SkarvelRun::ViewPixel(image, -150.0f, -128.0f), PLAYER_E2E_RUN);
        if (cells.empty() && cell < 0)
        {
            ASSERT_LT(frame, PLAYER_E2E_RUN_FROM + 10);
            continue;
        }
        ASSERT_GE(cell, 0) << frame;
        if (cells.empty() || cells.back() != cell)
            cells.push_back(cell);
        if (frame == PLAYER_E2E_LAST)
        {
            // The shadow darkens the floor under the character: darker than the floor on
            // either side of it (the scenery's strips may differ, so the brighter side).
            const uint8_t* shadow = SkarvelRun::ViewPixel(image, -153.0f, -137.0f);
            const uint8_t* left = SkarvelRun::ViewPixel(image, -213.0f, -137.0f);
            const uint8_t* right = SkarvelRun::ViewPixel(image, -93.0f, -137.0f);
            const int shadowSum = shadow[0] + shadow[1] + shadow[2];
            EXPECT_LT(shadowSum + 45, std::max(left[0] + left[1] + left[2], right[0] + right[1] + right[2]));
        }
    }
    ASSERT_GE(cells.size(), 8u) << cells.size();
    for (size_t i = 1; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], (cells[i - 1] + 1) % 4) << i;
}
