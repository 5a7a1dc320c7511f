// The motorbike end to end, with the clock and the start date pinned, on a pack whose vehicle
// table holds only the motorbike and plans a pickup in every 50 m at the bottom: the runner
// collects it, the assembly hands back to play, and a tap lifts the bike off the floor, after
// which it lands again.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const HOG_E2E_OPTIONS = "--headless --fixed-step --start-date 2026-03-01T09:30:00";
    // A tap launches the run; the pickup is collected near update 830 and the ride starts near
    // 900 (checked below; both later by the title's launch and the intro); then one tap.
    const int HOG_E2E_TAP = 940 + SkarvelRun::TITLE_LEVEL_DELAY, HOG_E2E_FRAMES = HOG_E2E_TAP + 70;
    const std::string HOG_E2E_SCRIPT = SkarvelRun::AfterLaunch("30 touch down 0 500 300\n31 touch up 0 500 300\n"
                                                               "940 touch down 0 500 300\n941 touch up 0 500 300\n",
                                                               32, SkarvelRun::TITLE_LEVEL_DELAY);

    class HogEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        HogEndToEnd() : Fixture("skarvel-hog") {}

        static bool Riding(const SkarvelRun::TraceLine& line)
        {
            auto it = line.fields.find("vehicle");
            return it != line.fields.end() && it->second.rfind("Roz_Ari_Red:", 0) == 0;
        }
    };
}

TEST_F(HogEndToEnd, TheMotorbikeLeavesTheFloorOnATapAndLandsAgain)
{
    UsePackWithVehicleTable("<spawnRange value='50'/><BottomWeight value='100'/><vehicleType filename='hog.xml'/>");
    WriteScript(HOG_E2E_SCRIPT);
    ASSERT_EQ(Run(std::string(HOG_E2E_OPTIONS) + " --frames " + std::to_string(HOG_E2E_FRAMES) + " --script '" +
                  m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(HOG_E2E_FRAMES));

    // Line i of the trace is frame i + 1.
    int assembly = -1, ride = -1;
    for (size_t i = 0; i < trace.size() && ride < 0; ++i)
    {
        if (assembly < 0 && trace[i].Number("task") == 6.0)
            assembly = static_cast<int>(i);
        if (assembly >= 0 && trace[i].Number("task") == 2.0)
            ride = static_cast<int>(i);
    }
    ASSERT_GT(assembly, 0) << "no pickup was collected";
    ASSERT_GT(ride, assembly) << "the assembly never handed back to play";
    ASSERT_LT(ride, HOG_E2E_TAP - 1) << "the script's tap comes before the ride";
    for (size_t i = static_cast<size_t>(ride); i < trace.size(); ++i)
        ASSERT_TRUE(Riding(trace[i])) << i << " " << trace[i].fields.at("vehicle");

    // On the floor until the tap, above it after, and back on it before the end.
    EXPECT_EQ(trace[HOG_E2E_TAP - 2].Number("playery"), -120.0);
    int top = HOG_E2E_TAP - 1;
    for (int i = HOG_E2E_TAP - 1; i < HOG_E2E_FRAMES; ++i)
        if (trace[i].Number("playery") > trace[top].Number("playery"))
            top = i;
    EXPECT_GT(trace[top].Number("playery"), -100.0) << "the tap did not lift the bike";
    int landed = -1;
    for (int i = top; i < HOG_E2E_FRAMES && landed < 0; ++i)
        if (trace[i].Number("playery") == -120.0)
            landed = i;
    ASSERT_GT(landed, top) << "the bike never came down";
    for (int i = landed; i < HOG_E2E_FRAMES; ++i)
        EXPECT_EQ(trace[i].Number("playery"), -120.0) << i;
}
