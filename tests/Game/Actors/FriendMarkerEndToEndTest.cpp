// A friend's best distance end to end, with the clock and the start date pinned: one friend
// score of 600 m, the marker switch on as at start-up. The marker (type 27) comes with the
// first frame whose furthest travel reaches the band of 5000, shows the picture with "BEST"
// over the name while on screen, and goes with the first frame past 6154 (screen x below
// -304); the trace counts the actors by type and the actor heap in use.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class FriendMarkerEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        FriendMarkerEndToEnd() : Fixture("skarvel-marker") {}
    };

    bool FriendMarkerE2ENear(const uint8_t* p, int r, int g, int b, int tolerance)
    {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    }
}

TEST_F(FriendMarkerEndToEnd, AFriendsMarkerStandsFromItsBandUntilItPassesTheLeftEdge)
{
    // The tap launches the run once the title's logo has faded in; the level starts moving in
    // `start`.
    const int start = 30 + 2 + SkarvelRun::TITLE_LEVEL_DELAY;
    const int frames = start + 1277;
    const int shot = start + 1077;
    WriteScript("30 touch down 0 500 300\n32 touch up 0 500 300\n");
    // The run on foot must reach 600 m: no zappers.
    UsePackWithoutZappers();
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt' --friend-score " +
                  "'Ann Lovelace-Byron:600' --capture " + std::to_string(shot) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));

    int born = -1, gone = -1;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        const SkarvelRun::TraceLine& line = trace[i];
        const double travel = line.Number("travel");
        EXPECT_EQ(line.Actors(27), (travel >= 5000.0 && travel <= 6154.0) ? 1 : 0) << "frame " << i + 1;
        EXPECT_LE(line.Actors(1), 1);
        if (born < 0 && line.Actors(27) == 1)
            born = static_cast<int>(i);
        if (born >= 0 && gone < 0 && line.Actors(27) == 0)
            gone = static_cast<int>(i);
        if (line.Actors(27) == 1 && i > 0 && trace[i - 1].Actors(27) == 0)
        {
            EXPECT_GT(line.Number("actorheap"), trace[i - 1].Number("actorheap")) << "the marker is on the heap";
        }
    }
    ASSERT_GT(born, 0);
    ASSERT_GT(gone, born);
    EXPECT_LT(trace[born - 1].Number("travel"), 5000.0);
    EXPECT_GT(trace[gone].Number("travel"), 6154.0);
    EXPECT_LE(trace[gone - 1].Number("travel"), 6154.0);

    // On screen at the shot: the picture's plain colour at its centre, the label's light
    // blue text above it.
    StandIn::RgbaImage image;
    ASSERT_TRUE(Frame(shot, image));
    const double sx = 600.0 * 10.0 - trace[shot - 1].Number("travel") - 150.0;
    ASSERT_GT(sx, -200.0);
    ASSERT_LT(sx, 200.0);
    const float x = static_cast<float>(sx) + 240.0f;
    EXPECT_TRUE(FriendMarkerE2ENear(SkarvelRun::LogicalPixel(image, x + 20.0f, 56.0f - 24.0f), 0xd0, 0x40, 0xc0, 12));
    int text = 0;
    for (float ty = 62.0f; ty <= 82.0f; ty += 0.5f)
        for (float tx = x - 33.0f; tx <= x + 33.0f; tx += 0.5f)
            if (FriendMarkerE2ENear(SkarvelRun::LogicalPixel(image, tx, ty), 160, 212, 255, 40))
                ++text;
    EXPECT_GT(text, 20) << "the label's text";
}
