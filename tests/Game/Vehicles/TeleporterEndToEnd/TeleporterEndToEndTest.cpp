// The teleporter end to end, with the clock and the start date pinned, on a pack whose vehicle
// table holds only the teleporter and with the start-in-a-vehicle gadget equipped, so that the
// run starts on it (teleporting in): a tap freezes the reticle, and when the vanishing ends the rider stands where the reticle stood
// at the tap, then drifts back to its column by 5 % of the gap a frame.

#include <cmath>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const TELEPORTER_E2E_OPTIONS = "--headless --fixed-step --start-date 2026-03-01T09:30:00";
    // A tap launches the run, which starts on the teleporter (checked below); then the tap that
    // jumps, once the level moves and the rider keeps its place.
    const std::string TELEPORTER_E2E_SCRIPT = SkarvelRun::AfterLaunch("30 touch down 0 500 300\n31 touch up 0 500 300\n"
                                                                      "140 touch down 0 500 300\n141 touch up 0 500 300\n",
                                                                      32, SkarvelRun::TITLE_LEVEL_DELAY);
    const int TELEPORTER_E2E_TAP = 140 + SkarvelRun::TITLE_LEVEL_DELAY, TELEPORTER_E2E_FRAMES = TELEPORTER_E2E_TAP + 60;

    class TeleporterEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        TeleporterEndToEnd() : Fixture("skarvel-teleporter") {}

        void SetUp() override
        {
            Fixture::SetUp();
            UsePackWithVehicleTable("<spawnRange value='5000'/><vehicleType filename='teleporter.xml'/>");
            ASSERT_TRUE(EquipGadget("PERK_START_IN_VEHICLE01"));
            WriteScript(TELEPORTER_E2E_SCRIPT);
        }

        static bool TeleporterRiding(const SkarvelRun::TraceLine& line)
        {
            auto it = line.fields.find("vehicle");
            return it != line.fields.end() && it->second.rfind("Teleporter:", 0) == 0;
        }
    };
}

TEST_F(TeleporterEndToEnd, TheRiderLandsWhereTheReticleStoodAtTheTapThenDriftsBack)
{
    ASSERT_EQ(Run(std::string(TELEPORTER_E2E_OPTIONS) + " --frames " + std::to_string(TELEPORTER_E2E_FRAMES) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(TELEPORTER_E2E_FRAMES));
    // Line i of the trace is frame i + 1.
    const SkarvelRun::TraceLine& beforeTap = trace[TELEPORTER_E2E_TAP - 2];
    ASSERT_TRUE(TeleporterRiding(beforeTap)) << "the ride has not started before the tap";
    const double home = beforeTap.Number("playerx");

    // The reticle sweeps until the tap's frame and stands still from then on.
    size_t tap = TELEPORTER_E2E_TAP - 2;
    while (tap < trace.size() && trace[tap].Number("reticley") != trace[tap - 1].Number("reticley"))
        ++tap;
    ASSERT_LE(tap, static_cast<size_t>(TELEPORTER_E2E_TAP + 1)) << "the tap never froze the reticle";
    const double x = trace[tap].Number("reticlex"), y = trace[tap].Number("reticley");
    ASSERT_NE(y, beforeTap.Number("playery")) << "the reticle stands at the rider's own height";

    // The rider keeps its place while it vanishes; the landing is the first line it moved.
    size_t land = tap + 1;
    while (land < trace.size() && trace[land].Number("playery") == trace[tap].Number("playery"))
    {
        EXPECT_EQ(trace[land].Number("reticley"), y) << "frozen for the jump, line " << land;
        EXPECT_EQ(trace[land].Number("reticlex"), x) << "frozen for the jump, line " << land;
        ++land;
    }
    ASSERT_LT(land + 20, trace.size()) << "the rider never landed";
    EXPECT_GT(land, tap + 1) << "the vanishing takes frames of its own";
    EXPECT_NEAR(trace[land].Number("playery"), y, 0.011);
    EXPECT_NEAR(trace[land].Number("playerx"), x + (home - x) * 0.05, 0.02);
    for (size_t i = land + 1; i < land + 20; ++i)
    {
        const double previous = trace[i - 1].Number("playerx");
        EXPECT_NEAR(trace[i].Number("playerx"), previous + (home - previous) * 0.05, 0.02) << i;
        EXPECT_NEAR(trace[i].Number("playery"), y, 0.011) << "the rider keeps the reticle's height";
    }
}
