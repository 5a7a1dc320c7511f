// A run through the title room's wall end to end, with the clock and the start date pinned:
// the wall's debris (type 19) is no actor while the title shows, exactly one from the first
// frame of the run, and gone for good once all its pieces have scrolled past the left edge.

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class WallFragsEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        WallFragsEndToEnd() : Fixture("skarvel-wallfrags") {}
    };
}

TEST_F(WallFragsEndToEnd, ARunThroughTheWallBurstsItIntoOneDebrisActorThatScrollsAway)
{
    const int frames = 320;
    WriteScript("20 touch down 0 500 300\n22 touch up 0 500 300\n");
    UsePackWithoutZappers();
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    int born = -1, gone = -1;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        const SkarvelRun::TraceLine& line = trace[i];
        const int walls = line.Actors(19) < 0 ? 0 : line.Actors(19);
        EXPECT_LE(walls, 1) << "frame " << i + 1;
        if (born < 0 && walls == 1)
        {
            born = static_cast<int>(i);
            ASSERT_GT(i, 0u);
            EXPECT_EQ(trace[i - 1].Number("task"), 1.0) << "the title before it";
            EXPECT_EQ(line.Number("task"), 2.0) << "it comes with the run";
            EXPECT_GT(line.Number("actorheap"), trace[i - 1].Number("actorheap"));
        }
        if (born >= 0 && gone < 0 && walls == 0)
            gone = static_cast<int>(i);
        if (gone >= 0)
        {
            EXPECT_EQ(walls, 0) << "never again, frame " << i + 1;
        }
    }
    ASSERT_GT(born, 0);
    // Its pieces, thrown forward from the wall at x 76, rest on the floor and scroll away with
    // the level: none is past the left edge (x -304 on screen) before the level has travelled
    // 76 + 304.
    ASSERT_GT(gone, born + 60);
    EXPECT_GT(trace[gone].Number("travel"), 380.0);
}
