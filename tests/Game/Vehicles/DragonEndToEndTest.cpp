// The dragon end to end, with the clock and the start date pinned, on a pack whose vehicle
// table holds only the dragon and a gadget that starts the run riding it: held, it dives to
// the floor line breathing fire; released, it climbs back to its hover wave under the ceiling
// height of its tuning file.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const DRAGON_E2E_OPTIONS = "--headless --fixed-step --start-date 2026-03-01T09:30:00";
    const char* const DRAGON_E2E_TABLE = "<spawnRange value='5000'/><vehicleType filename='dragon.xml'/>";
    // A tap starts the run in the dragon; by the hold it hovers under the ceiling, past the
    // first 20 m in which it breathes by itself.
    const int DRAGON_E2E_HOLD = 180 + SkarvelRun::TITLE_LAUNCH_DELAY, DRAGON_E2E_RELEASE = DRAGON_E2E_HOLD + 70,
              DRAGON_E2E_FRAMES = DRAGON_E2E_HOLD + 220;
    const double DRAGON_E2E_FLOOR = -126.0, DRAGON_E2E_ROOF = 123.0, DRAGON_E2E_AMPLITUDE = 13.0;

    class DragonEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        DragonEndToEnd() : Fixture("skarvel-dragon") {}

        void SetUp() override
        {
            Fixture::SetUp();
            ASSERT_TRUE(EquipGadget("PERK_START_IN_VEHICLE01"));
        }

        std::vector<SkarvelRun::TraceLine> RunTraced(int frames, const std::string& script)
        {
            WriteScript(script);
            EXPECT_EQ(Run(std::string(DRAGON_E2E_OPTIONS) + " --frames " + std::to_string(frames) + " --script '" +
                          m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
                      0)
                << m_err;
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }

        static bool Riding(const SkarvelRun::TraceLine& line)
        {
            auto it = line.fields.find("vehicle");
            return it != line.fields.end() && it->second.rfind("Dragon:", 0) == 0;
        }

        // The first line riding the dragon, -1 when none.
        static int FirstRide(const std::vector<SkarvelRun::TraceLine>& trace)
        {
            for (size_t i = 0; i < trace.size(); ++i)
                if (Riding(trace[i]))
                    return static_cast<int>(i);
            return -1;
        }

        // The dragon's tuning file with the key's element taken out.
        static std::string TuningWithout(const std::string& key)
        {
            std::string text = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/vehicles/dragoninfo.xml");
            const size_t at = text.find("<" + key + ">");
            const size_t end = at == std::string::npos ? at : text.find("</" + key + ">", at);
            if (end != std::string::npos)
                text.erase(at, end + key.size() + 3 - at);
            return text;
        }
    };
}

TEST_F(DragonEndToEnd, HoldingDivesToTheFloorBreathingAndReleasingClimbsBackUnderTheCeiling)
{
    UsePackWithVehicleTable(DRAGON_E2E_TABLE);
    const std::vector<SkarvelRun::TraceLine> trace =
        RunTraced(DRAGON_E2E_FRAMES, "30 touch down 0 500 300\n31 touch up 0 500 300\n" +
                                         std::to_string(DRAGON_E2E_HOLD) + " touch down 0 500 300\n" +
                                         std::to_string(DRAGON_E2E_RELEASE) + " touch up 0 500 300\n");
    ASSERT_EQ(trace.size(), static_cast<size_t>(DRAGON_E2E_FRAMES));
    const int ride = FirstRide(trace);
    ASSERT_GE(ride, 0) << "the run did not start in the dragon";
    for (size_t i = static_cast<size_t>(ride); i < trace.size(); ++i)
    {
        EXPECT_TRUE(Riding(trace[i])) << i;
        EXPECT_LE(trace[i].Number("playery"), DRAGON_E2E_ROOF) << i;
        EXPECT_GE(trace[i].Number("playery"), DRAGON_E2E_FLOOR) << i;
    }

    // Line i of the trace is frame i + 1. Before the hold it hovers high, no puff left.
    const SkarvelRun::TraceLine& before = trace[DRAGON_E2E_HOLD - 2];
    EXPECT_GT(before.Number("playery"), DRAGON_E2E_ROOF - 2.0 * DRAGON_E2E_AMPLITUDE - 1.0);
    EXPECT_EQ(before.Actors(25), 0);

    int floor = -1;
    for (int frame = DRAGON_E2E_HOLD; frame <= DRAGON_E2E_RELEASE && floor < 0; ++frame)
        if (trace[frame - 1].Number("playery") == DRAGON_E2E_FLOOR)
            floor = frame;
    ASSERT_GT(floor, 0) << "holding never took the dragon to the floor line";
    int puffs = 0;
    for (int frame = floor; frame < DRAGON_E2E_RELEASE; ++frame)
    {
        EXPECT_EQ(trace[frame - 1].Number("playery"), DRAGON_E2E_FLOOR) << frame;
        puffs = std::max(puffs, trace[frame - 1].Actors(25));
    }
    EXPECT_GT(puffs, 0) << "no breath while held";

    double top = DRAGON_E2E_FLOOR;
    for (int frame = DRAGON_E2E_RELEASE + 1; frame <= DRAGON_E2E_FRAMES; ++frame)
        top = std::max(top, trace[frame - 1].Number("playery"));
    EXPECT_GT(top, DRAGON_E2E_ROOF - 2.0 * DRAGON_E2E_AMPLITUDE) << "released, it did not climb back";
}

TEST_F(DragonEndToEnd, WithoutACeilingHeightInItsTuningItNeverRisesAboveOne)
{
    // A tuning file without the key reads the ceiling as 1.0, not as the built-in 123.
    UsePackWithVehicleTable(DRAGON_E2E_TABLE, {{"xml/vehicles/dragoninfo.xml", TuningWithout("ROOF_HEIGHT")}});
    const int frames = 260 + SkarvelRun::TITLE_LAUNCH_DELAY;
    const std::vector<SkarvelRun::TraceLine> trace = RunTraced(frames, "30 touch down 0 500 300\n31 touch up 0 500 300\n");
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    const int ride = FirstRide(trace);
    ASSERT_GE(ride, 0) << "the run did not start in the dragon";
    double top = DRAGON_E2E_FLOOR;
    for (size_t i = static_cast<size_t>(ride); i < trace.size(); ++i)
    {
        EXPECT_LE(trace[i].Number("playery"), 1.0) << i;
        top = std::max(top, trace[i].Number("playery"));
    }
    EXPECT_GT(top, 1.0 - 2.0 * DRAGON_E2E_AMPLITUDE - 1.0) << "it never climbed to its wave";
}
