// Scientists end to end, with the clock and the start date pinned: the title room's
// scientists walk its floor (their coats and heads show in the floor band, and none with
// the title's scientist count set to 0), and the character's intro at the start of a run
// frightens them; the trace gives each live scientist's state.

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class WorkerEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        WorkerEndToEnd() : Fixture("skarvel-workers") {}

        // Pixels of the floor band (view y -150 to -90) in a scientist's coat or head colour
        // (textures.manifest: each cell its file's colour darkened by 0, 4, 8 or 12).
        static int ScientistPixels(const StandIn::RgbaImage& image)
        {
            static const int colours[][3] = {{0xf0, 0xf0, 0xe4}, {0xe4, 0xec, 0xf4}, {0xec, 0xe8, 0xdc},
                                             {0xf4, 0xf0, 0xe8}, {0xe0, 0xa8, 0x80}, {0xb8, 0x84, 0x60}};
            int found = 0;
            for (float y = -150.0f; y <= -90.0f; y += 1.0f)
                for (float x = -239.0f; x <= 239.0f; x += 1.0f)
                {
                    const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                    bool match = false;
                    for (const int* c : colours)
                        for (int dark = 0; dark <= 12 && !match; dark += 4)
                            match = std::abs(p[0] - (c[0] - dark)) <= 2 && std::abs(p[1] - (c[1] - dark)) <= 2 &&
                                    std::abs(p[2] - (c[2] - dark)) <= 2;
                    found += match ? 1 : 0;
                }
            return found;
        }
    };
}

TEST_F(WorkerEndToEnd, ScientistsWalkTheTitleFloorUnlessTheTitleHasNone)
{
    const int frames = 90;
    int pixels[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
            UsePackWithoutTitleScientists();
        ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                      " --trace '" + m_dir + "/trace.txt' --capture " + std::to_string(frames) + ":'" + m_dir + "/cap'"),
                  0)
            << m_err;
        const std::vector<SkarvelRun::TraceLine> trace =
            SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
        const SkarvelRun::TraceLine& last = trace.back();
        EXPECT_EQ(last.Number("task"), 1.0) << "the title";
        const std::vector<int> states = last.Workers();
        EXPECT_EQ(static_cast<int>(states.size()), last.Actors(12));
        for (int s : states)
            EXPECT_EQ(s, 0) << "the title's scientists walk";
        if (pass == 0)
            EXPECT_GT(states.size(), 0u);
        else
            EXPECT_TRUE(states.empty());
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(frames, image));
        pixels[pass] = ScientistPixels(image);
    }
    EXPECT_GT(pixels[0], 100) << "scientists on the floor";
    EXPECT_EQ(pixels[1], 0) << "nothing of a scientist's colours without them";
}

TEST_F(WorkerEndToEnd, TheIntroFrightensTheScientists)
{
    const int frames = 400;
    WriteScript("20 touch down 0 500 300\n22 touch up 0 500 300\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    bool frightened = false;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        const std::vector<int> states = trace[i].Workers();
        EXPECT_EQ(static_cast<int>(states.size()), trace[i].Actors(12)) << "frame " << i + 1;
        for (int s : states)
        {
            EXPECT_GE(s, 0);
            EXPECT_LE(s, 10);
            if (i < 20)
            {
                EXPECT_EQ(s, 0) << "frame " << i + 1 << ": walking before the run";
            }
            frightened = frightened || s == 1 || s == 3 || s == 4;
        }
    }
    EXPECT_TRUE(frightened) << "shocked, running or cowering after the intro";
}
