// The x-ray visor end to end: with the identifying gadget equipped nothing is framed before
// the 20th metre; later a scientist ahead is framed, and once the brackets have settled and
// the settle flash has faded, the captured frame shows each of the four corner brackets in
// a colour of the pulse between (0, 189, 107) and (0, 255, 126).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const VISOR_E2E_DATE = "2026-03-01T09:30:01";
    // Frames of this date's run (from the title's tap in update 20) in which the visor has
    // settled on a scientist (from 374 to 413) and its flash is over.
    const int VISOR_E2E_FRAMES[] = {386, 401};

    struct VisorTraceField
    {
        long type = -1;
        float left = 0, top = 0, right = 0, bottom = 0, fade = 0, morph = 0;
    };

    VisorTraceField ParseVisorField(const SkarvelRun::TraceLine& line)
    {
        VisorTraceField v;
        auto it = line.fields.find("visor");
        if (it == line.fields.end() || it->second == "-")
            return v;
        std::istringstream in(it->second);
        char colon;
        in >> v.type >> colon >> v.left >> colon >> v.top >> colon >> v.right >> colon >> v.bottom >> colon >> v.fade >>
            colon >> v.morph;
        return v;
    }

    // A pixel on the line from (0, 189, 107) to (0, 255, 126), with the rasteriser's rounding.
    bool PulseColoured(const uint8_t* p)
    {
        if (p[0] > 6 || p[1] < 186 || p[2] < 104 || p[2] > 129)
            return false;
        const float b = 107.0f + (p[1] - 189.0f) * 19.0f / 66.0f;
        return std::abs(p[2] - b) <= 4.0f;
    }

    // Any pulse-coloured pixel within a pixel of the view point.
    bool PulseNear(const StandIn::RgbaImage& image, float x, float y)
    {
        const int px = static_cast<int>((x + 240.0f) * 1024.0f / 480.0f);
        const int py = static_cast<int>((160.0f - y) * 600.0f / 320.0f);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (PulseColoured(image.Pixel(px + dx, py + dy)))
                    return true;
        return false;
    }

    class VisorEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        VisorEndToEnd() : Fixture("skarvel-visor") {}
    };
}

TEST_F(VisorEndToEnd, AfterTwentyMetresTheBracketsFrameAScientistInThePulseColours)
{
    ASSERT_TRUE(EquipGadget("PERK_IDENTIFY_VEHICLES01"));
    WriteScript("20 touch down 0 500 300\n22 touch up 0 500 300\n");
    const int last = VISOR_E2E_FRAMES[1];
    ASSERT_EQ(Run("--headless --fixed-step --start-date " + std::string(VISOR_E2E_DATE) + " --frames " + std::to_string(last) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt' --capture " +
                  std::to_string(VISOR_E2E_FRAMES[0]) + "," + std::to_string(VISOR_E2E_FRAMES[1]) + ":'" + m_dir +
                  "/cap'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(last));
    for (const SkarvelRun::TraceLine& line : trace)
        if (line.Number("distance") < 20.0)
        {
            EXPECT_EQ(ParseVisorField(line).type, -1) << "frame " << line.Number("frame");
        }

    for (int frame : VISOR_E2E_FRAMES)
    {
        SCOPED_TRACE(frame);
        const VisorTraceField v = ParseVisorField(trace[frame - 1]);
        ASSERT_EQ(v.type, 12) << "a scientist is framed";
        ASSERT_EQ(v.fade, 1.0f);
        ASSERT_EQ(v.morph, 1.0f);
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(frame, image));
        // Each corner's vertical stroke, 2.5 into the rectangle.
        EXPECT_TRUE(PulseNear(image, v.left, v.top - 2.5f)) << "top left";
        EXPECT_TRUE(PulseNear(image, v.right, v.top - 2.5f)) << "top right";
        EXPECT_TRUE(PulseNear(image, v.left, v.bottom + 2.5f)) << "bottom left";
        EXPECT_TRUE(PulseNear(image, v.right, v.bottom + 2.5f)) << "bottom right";
        // Inside the rectangle, away from the brackets, the scientist shows, not the pulse.
        EXPECT_FALSE(PulseNear(image, (v.left + v.right) / 2.0f, v.top - 10.0f));
    }
}
