// The consumable buttons end to end, on the run whose second zapper kills: with two revives
// and a bomb owned, both buttons stand side by side at the top once the death bounce is a
// third of a second old, and a tap on the revive brings the character back into the run and
// spends one revive.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const CONSUMABLES_E2E_DATE = "2026-03-01T09:30:00";
    const int CONSUMABLES_E2E_START = 30;
    // The update whose zapper kills on this date (the run starts in update 91).
    const int CONSUMABLES_E2E_HIT = 654;

    class HUDConsumablesEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        HUDConsumablesEndToEnd() : Fixture("skarvel-consumables") {}
    };
}

TEST_F(HUDConsumablesEndToEnd, BothButtonsStandAtTheTopAfterTheDeathAndATapOnTheReviveContinues)
{
    UsePackWithItems({{"5763", 2}, {"5753", 1}});
    auto at = [](int pass) { return std::to_string(pass); };
    // The revive's centre, logical (48, 112), in the 1024 x 600 window's touch pixels.
    const int tap = CONSUMABLES_E2E_HIT + 24;
    WriteScript(at(CONSUMABLES_E2E_START) + " touch down 0 500 300\n" + at(CONSUMABLES_E2E_START + 1) +
                " touch up 0 500 300\n" + at(tap) + " touch down 0 614 90\n" + at(tap + 2) + " touch up 0 614 90\n");
    const int before = CONSUMABLES_E2E_HIT + 10, shown = CONSUMABLES_E2E_HIT + 21, last = CONSUMABLES_E2E_HIT + 40;
    ASSERT_EQ(Run("--headless --fixed-step --start-date " + std::string(CONSUMABLES_E2E_DATE) + " --script '" + m_dir +
                  "/script.txt' --frames " + at(last) + " --trace '" + m_dir + "/trace.txt' --capture " + at(before) +
                  "," + at(shown) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    ASSERT_EQ(SkarvelRun::UpdateAfter(m_out, "player: state 5 (DeathBounce) from 2"), CONSUMABLES_E2E_HIT) << m_out;

    // The frames' colours (textures.manifest) beside the icons: revive right, bomb left.
    struct Look
    {
        float x;
        int r, g, b;
    } const looks[] = {{48.0f + 24.0f, 0x20, 0xa0, 0xe0}, {-48.0f - 24.0f, 0xe0, 0x60, 0x20}};
    for (int frame : {before, shown})
    {
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(frame, image)) << frame;
        for (const Look& l : looks)
        {
            const uint8_t* p = SkarvelRun::ViewPixel(image, l.x, 112.0f);
            const bool button = std::abs(p[0] - l.r) <= 6 && std::abs(p[1] - l.g) <= 6 && std::abs(p[2] - l.b) <= 6;
            EXPECT_EQ(button, frame == shown) << "frame " << frame << " x " << l.x;
        }
    }

    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(last));
    for (size_t i = CONSUMABLES_E2E_START + SkarvelRun::TITLE_LAUNCH_DELAY + 10; i < trace.size(); ++i)
        EXPECT_EQ(trace[i].Number("task"), 2.0) << "frame " << i + 1 << ": the run goes on";
    EXPECT_EQ(trace[tap - 2].Number("revives"), 2.0);
    EXPECT_EQ(trace.back().Number("revives"), 1.0);
    EXPECT_EQ(trace.back().Number("bombs"), 1.0);
    EXPECT_GT(SkarvelRun::UpdateAfter(m_out, "player: state 8 (Revive)"), tap) << m_out;
}
