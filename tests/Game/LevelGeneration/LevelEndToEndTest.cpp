// The laboratory end to end, with the clock and the start date pinned: the title holds the
// start room still, a tap starts the run, the trace follows the velocity ramp, the rooms
// change type, the level song takes over, slot tokens come within their guarantees, the
// scenery moves by each frame's step, and the same date gives the same run.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Source/File/StringHash.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const LEVEL_E2E_DATE = "2026-03-01T09:30:00";
    const char* const LEVEL_E2E_TAP = "20 touch down 0 500 300\n22 touch up 0 500 300\n";

    class LevelEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        LevelEndToEnd() : Fixture("skarvel-level") {}

        int RunLevel(int frames, const std::string& trace, const std::string& extra = "")
        {
            WriteScript(LEVEL_E2E_TAP);
            // A run on foot that must last: no zappers.
            UsePackWithoutZappers();
            return Run("--headless --fixed-step --start-date " + std::string(LEVEL_E2E_DATE) + " --frames " +
                       std::to_string(frames) + " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/" +
                       trace + "' " + extra);
        }
    };

    // The horizontal shift, in pixels, that best carries the rows of `before` onto `after`.
    int LevelE2EShift(const StandIn::RgbaImage& before, const StandIn::RgbaImage& after, int y0, int y1)
    {
        int best = -1;
        long bestCost = -1;
        for (int s = 0; s <= 40; ++s)
        {
            long cost = 0;
            for (int y = y0; y < y1; y += 2)
                for (int x = 100; x < 900; ++x)
                    for (int c = 0; c < 3; ++c)
                        cost += std::abs(int(before.Pixel(x + s, y)[c]) - int(after.Pixel(x, y)[c]));
            if (bestCost < 0 || cost < bestCost)
            {
                bestCost = cost;
                best = s;
            }
        }
        return best;
    }
}

TEST_F(LevelEndToEnd, RunFollowsTheRampThroughRoomsOfChangingType)
{
    // The long run only traces; a second, short run captures the frames checked at the end.
    const int d = SkarvelRun::TITLE_LEVEL_DELAY;
    const int frames = 3700 + d;
    ASSERT_EQ(RunLevel(frames, "trace.txt"), 0) << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));

    // The title holds the level still, through the run's first frames too (the character's
    // intro): the first moving frame is one of the run's, after its entry.
    const int entered = SkarvelRun::UpdateAfter(m_out, "task 2 (play) entered");
    ASSERT_GT(entered, 0) << m_out;
    size_t first = 0;
    while (first < trace.size() && trace[first].Number("travel") == 0.0)
        ++first;
    EXPECT_GE(static_cast<int>(first), entered);
    ASSERT_LT(first + 3600, trace.size());
    EXPECT_EQ(trace[first].Number("task"), 2.0);
    struct Point
    {
        size_t frame;
        double travel, distance, velocity;
    } points[] = {{1, 5.0, 0, 300.0}, {60, 301.45, 30, 303.0}, {600, -1.0, 315, 331.5}, {3600, -1.0, 2465, 546.5}};
    for (const Point& p : points)
    {
        SCOPED_TRACE(p.frame);
        const SkarvelRun::TraceLine& line = trace[first + p.frame - 1];
        if (p.travel >= 0.0)
        {
            EXPECT_NEAR(line.Number("travel"), p.travel, 0.01);
        }
        EXPECT_NEAR(line.Number("distance"), p.distance, 1.0);
        EXPECT_NEAR(line.Number("velocity"), p.velocity, 0.1);
        // The velocity after the update follows the distance after the move.
        EXPECT_NEAR(line.Number("velocity"), 300.0 + line.Number("distance") / 10.0, 0.01);
    }

    // Rooms in the order they began: never two of one type in a row. The title keeps its
    // song; in the run the level song starts once (after the title song, or after the
    // silence of a run's start) and stays.
    std::vector<double> types;
    unsigned long room = 0;
    const unsigned long title = StringHash("menu_amb_lp"), level = StringHash("Music_Level");
    int levelStarts = 0;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        const SkarvelRun::TraceLine& line = trace[i];
        EXPECT_LE(line.Number("chunks"), 150.0);
        EXPECT_LE(line.Number("layers"), 32.0);
        if (line.Hash("room") != 0 && line.Hash("room") != room)
        {
            room = line.Hash("room");
            types.push_back(line.Number("roomtype"));
        }
        const unsigned long song = line.Hash("song");
        EXPECT_TRUE(song == 0 || song == title || song == level) << i;
        if (i < first)
        {
            EXPECT_NE(song, level) << i;
        }
        if (i > 0 && song == level && trace[i - 1].Hash("song") != level)
            ++levelStarts;
        if (i > 0 && trace[i - 1].Hash("song") == level)
        {
            EXPECT_EQ(song, level) << i;
        }
    }
    EXPECT_EQ(levelStarts, 1);

    // Slot tokens come with spawn decisions: the first by the first decision past 400 m, and
    // then one at the latest at the first decision more than 1000 m after the last (how far
    // that is depends on the run's patterns: a decision waits for the last one's to clear).
    std::vector<double> tokensAt, decisionsAt;
    for (size_t i = first + 1; i < trace.size(); ++i)
    {
        const bool decided = trace[i].Number("nextspawnx") != trace[i - 1].Number("nextspawnx");
        if (decided)
            decisionsAt.push_back(trace[i].Number("distance"));
        if (trace[i].Actors(14) > trace[i - 1].Actors(14))
        {
            EXPECT_TRUE(decided) << i;
            tokensAt.push_back(trace[i].Number("distance"));
        }
    }
    ASSERT_GE(tokensAt.size(), 2u);
    EXPECT_LE(tokensAt[0], 450.0);
    // No decision more than 1000 m (and a metre for the rounding) past a token without a new
    // token by then.
    for (size_t i = 0; i < tokensAt.size(); ++i)
    {
        const double next = i + 1 < tokensAt.size() ? tokensAt[i + 1] : 1e9;
        for (double at : decisionsAt)
            if (at > tokensAt[i] + 1001.0)
            {
                EXPECT_LE(next, at) << "token " << i << " at " << tokensAt[i] << " m, a decision at " << at << " m";
                break;
            }
    }
    ASSERT_GT(types.size(), 8u);
    EXPECT_EQ(types[0], 0.0);
    for (size_t i = 1; i < types.size(); ++i)
        EXPECT_NE(types[i], types[i - 1]) << i;

    // The same date and clock give the same run, from the same first start.
    StartAfresh();
    const int shot = 150 + d;
    ASSERT_EQ(RunLevel(shot + 1, "again.txt",
                       "--capture 20," + std::to_string(shot) + "," + std::to_string(shot + 1) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    const std::string whole = SkarvelRun::ReadAll(m_dir + "/trace.txt");
    const std::string again = SkarvelRun::ReadAll(m_dir + "/again.txt");
    ASSERT_FALSE(again.empty());
    ASSERT_EQ(whole.substr(0, again.size()), again);

    // The title shows the start room's way in at the right of the screen.
    StandIn::RgbaImage titleFrame;
    ASSERT_TRUE(Frame(20, titleFrame));
    int lit = 0;
    for (int y = 100; y < 500; ++y)
    {
        const uint8_t* p = titleFrame.Pixel(1000, y);
        lit += p[0] + p[1] + p[2] > 60;
    }
    EXPECT_GT(lit, 300);

    // Between two captures the floors moved left by the frame's step.
    StandIn::RgbaImage before, after;
    ASSERT_TRUE(Frame(shot, before));
    ASSERT_TRUE(Frame(shot + 1, after));
    const double step = trace[shot].Number("travel") - trace[shot - 1].Number("travel");
    const int expected = static_cast<int>(std::lround(step * 1024.0 / 480.0));
    EXPECT_NEAR(LevelE2EShift(before, after, 600 - 100, 600 - 20), expected, 1) << step;

}

TEST_F(LevelEndToEnd, MissingGenerationFileStopsTheGameNamingIt)
{
    UsePackWithout({"xml/levelfiles/levelgeneration.xml"});
    EXPECT_EQ(RunLevel(60, "trace.txt"), 1) << m_out;
    EXPECT_TRUE(ErrHas("xml/LevelFiles/levelGeneration.xml")) << m_err;
    EXPECT_TRUE(ErrHas("stopping")) << m_err;
}
