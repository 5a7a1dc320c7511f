// Runs of the real executable, headless on the fixed frame step, on foot through the run's
// opening: coins, then three zappers at heights 80, -80 and 0. Under the first the player
// runs unharmed, and without a close-call objective no close call shows; the second, over
// the floor, kills: the screen flashes its yellow and clears a quarter of a second later,
// the body bounces and slides while the level slows, whole, its head on its neck, the
// costume's debris comes to rest on its floor lines, and the dead state asks for the mission results (no tokens) a fifth of a
// second after it began. With the rewind gadget equipped the same death holds the level for
// a second, runs it back behind the death under a red flash, rebuilds it and turns it round
// into the flight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The tap launches the run, which starts in update 91; the second zapper kills a run on
    // foot in DEATH_E2E_HIT.
    const int DEATH_E2E_TAP = 30, DEATH_E2E_HIT = 654, DEATH_E2E_LAST = DEATH_E2E_HIT + 223;
    // Captures cost: every update around the hit, every other one towards the end.
    const int DEATH_E2E_HIT_FROM = DEATH_E2E_HIT - 7, DEATH_E2E_HIT_TO = DEATH_E2E_HIT + 38,
              DEATH_E2E_END_FROM = DEATH_E2E_HIT + 113;

    // The laboratory is laid from the date: pinned, every run is the same. This one keeps the
    // Default set through the opening, whose second zapper stands over the floor.
    const char* const DEATH_E2E_DATE = "2026-03-01T09:30:00";

    bool DeathE2EIs(const uint8_t* p, int r, int g, int b, int tolerance)
    {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    }

    // The worn costume's debris folders, which the shared run points at the tests' plain pink.
    const char* const DEATH_E2E_FRAGS[] = {"vorizuvdefault", "defaulthead", "defaultbody"};

    // The default costume's face and hair, and its orange top, as a capture shows them.
    bool DeathE2EHead(const uint8_t* p)
    {
        const bool skin = p[0] >= 190 && p[1] >= 150 && p[1] <= 215 && p[2] >= 110 && p[2] <= 180 && p[0] - p[2] >= 50;
        return skin || DeathE2EIs(p, 0x6a, 0x40, 0x20, 22);
    }

    bool DeathE2ETop(const uint8_t* p)
    {
        return p[0] >= 180 && p[1] >= 80 && p[1] <= 150 && p[2] <= 80;
    }

    // The middles of the head's and of the top's pixels within 28 units of the player's
    // position, and how many of each were found.
    struct DeathE2EFigure
    {
        float headX = 0, headY = 0, topX = 0, topY = 0;
        int head = 0, top = 0;
    };

    DeathE2EFigure DeathE2EFind(const StandIn::RgbaImage& image, float px, float py)
    {
        DeathE2EFigure f;
        for (float y = py - 28.0f; y <= py + 28.0f; y += 0.5f)
            for (float x = px - 28.0f; x <= px + 28.0f; x += 0.5f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                if (DeathE2EHead(p))
                {
                    f.headX += x;
                    f.headY += y;
                    ++f.head;
                }
                else if (DeathE2ETop(p))
                {
                    f.topX += x;
                    f.topY += y;
                    ++f.top;
                }
            }
        if (f.head)
            f.headX /= static_cast<float>(f.head), f.headY /= static_cast<float>(f.head);
        if (f.top)
            f.topX /= static_cast<float>(f.top), f.topY /= static_cast<float>(f.top);
        return f;
    }

    // Under the first zapper: every other update from here to the end of the unharmed run.
    const int DEATH_E2E_UNDER_FROM = DEATH_E2E_HIT - 87, DEATH_E2E_UNDER_TO = DEATH_E2E_HIT - 17;

    class PlayerDeathEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        PlayerDeathEndToEnd() : Fixture("skarvel-death") {}

        // The run on foot that the first two tests check, once for the suite: launched by a
        // tap, traced, with the frames under the first zapper and around and after the death.
        static void SetUpTestSuite();
        static void TearDownTestSuite() { s_onFoot.reset(); }
        static std::unique_ptr<SkarvelRun::Shared<PlayerDeathEndToEnd>> s_onFoot;
    };

    std::unique_ptr<SkarvelRun::Shared<PlayerDeathEndToEnd>> PlayerDeathEndToEnd::s_onFoot;

    void PlayerDeathEndToEnd::SetUpTestSuite()
    {
        s_onFoot = std::make_unique<SkarvelRun::Shared<PlayerDeathEndToEnd>>();
        SkarvelRun::Shared<PlayerDeathEndToEnd>& run = *s_onFoot;
        auto at = [](int pass) { return std::to_string(pass); };
        std::string clothing = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/clothing.xml");
        for (const char* folder : DEATH_E2E_FRAGS)
        {
            const std::string from = std::string("<fragsDir>") + folder + "<";
            const size_t at = clothing.find(from);
            ASSERT_NE(at, std::string::npos) << folder;
            clothing.replace(at, from.size(), "<fragsDir>testpink<");
        }
        run.UsePackWith("xml/clothing.xml", clothing);
        run.WriteScript(at(DEATH_E2E_TAP) + " touch down 0 500 300\n" + at(DEATH_E2E_TAP + 1) + " touch up 0 500 300\n");
        std::string frames;
        for (int f = DEATH_E2E_UNDER_FROM; f <= DEATH_E2E_UNDER_TO; f += 2)
            frames += at(f) + ",";
        for (int f = DEATH_E2E_HIT_FROM; f <= DEATH_E2E_HIT_TO; ++f)
            frames += at(f) + ",";
        for (int f = DEATH_E2E_END_FROM; f <= DEATH_E2E_LAST; f += 2)
            frames += at(f) + (f + 2 <= DEATH_E2E_LAST ? "," : "");
        EXPECT_EQ(run.Run("--headless --fixed-step --start-date " + std::string(DEATH_E2E_DATE) + " --script '" +
                          run.m_dir + "/script.txt' --frames " + at(DEATH_E2E_LAST) + " --trace '" + run.m_dir +
                          "/trace.txt' --capture " + frames + ":'" + run.m_dir + "/cap'"),
                  0)
            << run.m_err;
    }
}

TEST_F(PlayerDeathEndToEnd, TheZapperOverTheFloorFlashesKillsAndEndsInTheMissionResults)
{
    StartFrom(*s_onFoot);
    const int hit = SkarvelRun::UpdateAfter(m_out, "player: state 5 (DeathBounce) from 2");
    const int dead = SkarvelRun::UpdateAfter(m_out, "player: state 6 (Dead) from 5");
    const int results = SkarvelRun::UpdateAfter(m_out, "task 4 (mission results) entered");
    ASSERT_GT(hit, DEATH_E2E_HIT_FROM) << m_out;
    ASSERT_LT(hit + 16, DEATH_E2E_HIT_TO) << m_out;
    ASSERT_GT(dead, hit) << m_out;
    // The dead state's 0.20000002 s: twelve steps of 1/60 fall just short, the thirteenth asks.
    EXPECT_EQ(results, dead + 13) << m_out;
    EXPECT_LT(results, DEATH_E2E_LAST) << m_out;
    EXPECT_EQ(m_out.find("task 3"), std::string::npos) << "no tokens: no slot machine";

    // The flash: (255, 239, 65) from alpha 192 over the dark band above the laboratory's
    // backdrops, falling, gone after 0.25 s.
    StandIn::RgbaImage before, image;
    ASSERT_TRUE(Frame(hit - 1, before));
    const uint8_t* bg = SkarvelRun::ViewPixel(before, 150.0f, 152.0f);
    const int tint[3] = {255, 239, 65};
    int lastRed = 256;
    for (int frame = hit; frame <= hit + 15; ++frame)
    {
        ASSERT_TRUE(Frame(frame, image)) << frame;
        const uint8_t* p = SkarvelRun::ViewPixel(image, 150.0f, 152.0f);
        if (frame == hit)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(p[c], bg[c] + (tint[c] - bg[c]) * 192 / 255, 3) << c;
        else if (frame < hit + 15)
            EXPECT_LT(p[0], lastRed) << frame;
        else
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(p[c], bg[c]) << c;
        lastRed = p[0];
    }

    // The debris in the last frame of the run: some of it lies on the floor, none below the
    // deepest floor line (-142, a rotated 8 x 8 fragment reaching 6 beyond it).
    const int last = results - 1 - ((results - 1 - DEATH_E2E_END_FROM) % 2);
    ASSERT_TRUE(Frame(last, image)) << last;
    int onFloor = 0, below = 0;
    for (float y = -159.0f; y < 0.0f; y += 0.5f)
        for (float x = -239.0f; x < 239.0f; x += 0.5f)
            if (DeathE2EIs(SkarvelRun::ViewPixel(image, x, y), 0xff, 0x60, 0xa0, 12))
            {
                onFloor += y <= -126.0f && y >= -148.0f;
                below += y < -148.0f;
            }
    EXPECT_GT(onFloor, 0);
    EXPECT_EQ(below, 0);
}

TEST_F(PlayerDeathEndToEnd, TheBodyKeepsItsHeadOnItsNeckAsItSlidesAndLies)
{
    // The costume's head is drawn by its own sheet beside the body's: sliding to a stop and
    // lying on the floor, the body lies along the floor with the face and hair at the end of
    // its top, level with it (a head turned about its own middle lay 5 units off the body's
    // line, the top standing upright above the floor).
    StartFrom(*s_onFoot);
    const int hit = SkarvelRun::UpdateAfter(m_out, "player: state 5 (DeathBounce) from 2");
    const int results = SkarvelRun::UpdateAfter(m_out, "task 4 (mission results) entered");
    ASSERT_GT(hit, DEATH_E2E_HIT_FROM) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    const int lying = results - 1 - ((results - 1 - DEATH_E2E_END_FROM) % 2);
    ASSERT_GE(trace.size(), static_cast<size_t>(lying));
    StandIn::RgbaImage image;
    for (int frame = DEATH_E2E_END_FROM; frame <= lying; frame += 2)
    {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(Frame(frame, image));
        const SkarvelRun::TraceLine& line = trace[static_cast<size_t>(frame - 1)];
        const DeathE2EFigure f = DeathE2EFind(image, static_cast<float>(line.Number("playerx")),
                                              static_cast<float>(line.Number("playery")));
        ASSERT_GT(f.head, 40) << "no head near the body";
        ASSERT_GT(f.top, 40) << "no top near the body";
        const float along = std::fabs(f.headX - f.topX), across = std::fabs(f.headY - f.topY);
        EXPECT_LT(f.topY, -126.0f) << "the top lies on the floor";
        EXPECT_LT(across, 3.0f) << "head at " << f.headX << "," << f.headY << ", top at " << f.topX << "," << f.topY;
        EXPECT_GT(along, 6.0f);
        EXPECT_LT(along, 14.0f);
    }
}

TEST_F(PlayerDeathEndToEnd, RunningUnderTheFirstZapperHarmsNotAndWithoutAnObjectiveIsNoCloseCall)
{
    // The run goes on to the second zapper's hit: up to `to` it is unharmed.
    StartFrom(*s_onFoot);
    const int from = DEATH_E2E_UNDER_FROM, to = DEATH_E2E_UNDER_TO;
    const int hurt = SkarvelRun::UpdateAfter(m_out, "player: state 5");
    EXPECT_TRUE(hurt < 0 || hurt > to) << m_out;
    // The first zapper has passed the player and left the screen.
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GE(trace.size(), static_cast<size_t>(to));
    int zappersGone = 0;
    for (size_t i = 1; i < static_cast<size_t>(to); ++i)
        zappersGone += trace[i].Actors(3) < trace[i - 1].Actors(3);
    EXPECT_GE(zappersGone, 1);
    int marked = 0;
    StandIn::RgbaImage image;
    for (int f = from; f <= to; f += 2)
    {
        ASSERT_TRUE(Frame(f, image)) << f;
        bool mark = false;
        for (float y = -140.0f; y < -60.0f && !mark; y += 0.5f)
            for (float x = -200.0f; x < -100.0f && !mark; x += 0.5f)
                mark = DeathE2EIs(SkarvelRun::ViewPixel(image, x, y), 255, 186, 0, 6);
        marked += mark;
    }
    EXPECT_EQ(marked, 0);
}

TEST_F(PlayerDeathEndToEnd, WithTheRewindTheFirstDeathRunsTheLevelBackAndFliesOn)
{
    ASSERT_TRUE(EquipGadget("PERK_REWIND01"));

    auto at = [](int pass) { return std::to_string(pass); };
    const int last = DEATH_E2E_HIT + 263, from = DEATH_E2E_HIT + 53, to = DEATH_E2E_HIT + 103;
    WriteScript(at(DEATH_E2E_TAP) + " touch down 0 500 300\n" + at(DEATH_E2E_TAP + 1) + " touch up 0 500 300\n");
    std::string frames;
    for (int f = from; f <= to; ++f)
        frames += at(f) + (f < to ? "," : "");
    ASSERT_EQ(Run("--headless --fixed-step --start-date " + std::string(DEATH_E2E_DATE) + " --script '" + m_dir +
                  "/script.txt' --frames " + at(last) + " --trace '" + m_dir + "/trace.txt' --capture " + frames +
                  ":'" + m_dir + "/cap'"),
              0)
        << m_err;

    // Flight, death, the charge of 60 updates, the rewind, the flight again; no dead state.
    const int hit = SkarvelRun::UpdateAfter(m_out, "player: state 5 (DeathBounce) from 2");
    const int charge = SkarvelRun::UpdateAfter(m_out, "player: state 9 (RewindCharge) from 5");
    const int rewind = SkarvelRun::UpdateAfter(m_out, "player: state 10 (Rewind) from 9");
    const int flight = SkarvelRun::UpdateAfter(m_out, "player: state 2 (Vorizuv) from 10");
    ASSERT_GT(hit, DEATH_E2E_HIT_FROM) << m_out;
    EXPECT_EQ(charge, hit + 1) << m_out;
    EXPECT_EQ(rewind, charge + 60) << m_out;
    ASSERT_GT(flight, rewind) << m_out;
    EXPECT_LT(flight, last - 60) << m_out;
    EXPECT_EQ(m_out.find("player: state 6"), std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("task 4"), std::string::npos) << m_out;

    // The distance: held through the charge, back past where the turnaround begins (the
    // length, the gadget's 300 m or 30 m short of the death, less 42.352943 m), then forwards
    // again over a laboratory laid anew.
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GT(static_cast<int>(trace.size()), last - 2);
    ASSERT_EQ(trace[0].Number("frame"), 1.0);
    auto distance = [&trace](int frame) {
        return static_cast<int>(trace[static_cast<size_t>(frame - 1)].Number("distance"));
    };
    const int start = distance(charge);
    EXPECT_GE(start, 200);
    EXPECT_EQ(distance(rewind - 1), start) << "held through the charge";
    int least = start, leastAt = rewind;
    for (int f = rewind; f < last - 1; ++f)
        if (distance(f) < least)
        {
            least = distance(f);
            leastAt = f;
        }
    const float length = std::min(300.0f, static_cast<float>(start - 30));
    EXPECT_GE(static_cast<float>(start - least), length - 42.352943f);
    EXPECT_GE(least, 0);
    EXPECT_LE(leastAt, flight);
    EXPECT_GT(distance(last - 2), least) << "forwards again";
    EXPECT_GT(trace[static_cast<size_t>(last - 2)].Number("chunks"), 0.0);

    // The rewind's red flash from alpha 180 over the dark band above the backdrops.
    StandIn::RgbaImage image;
    ASSERT_TRUE(Frame(rewind, image)) << rewind;
    const uint8_t* p = SkarvelRun::ViewPixel(image, 150.0f, 152.0f);
    EXPECT_GT(p[0], 140);
    EXPECT_LT(p[1], 60);
    EXPECT_LT(p[2], 60);
}
