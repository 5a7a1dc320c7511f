// The bird end to end, with the clock and the start date pinned, on a pack whose vehicle table
// holds only the bird and with the start-in-a-vehicle gadget equipped, so that the run starts
// riding it: each tap lifts it, and its landing shakes the screen.

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const BIRD_E2E_OPTIONS = "--headless --fixed-step --start-date 2026-03-01T09:30:00";

    class BirdEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        BirdEndToEnd() : Fixture("skarvel-bird") {}

        void SetUp() override
        {
            Fixture::SetUp();
            UsePackWithVehicleTable("<spawnRange value='5000'/><vehicleType filename='bird.xml'/>");
            ASSERT_TRUE(EquipGadget("PERK_START_IN_VEHICLE01"));
        }

        std::vector<SkarvelRun::TraceLine> RunTraced(int frames, const std::string& script)
        {
            WriteScript(script);
            EXPECT_EQ(Run(std::string(BIRD_E2E_OPTIONS) + " --frames " + std::to_string(frames) + " --script '" +
                          m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
                      0)
                << m_err;
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }
    };
}

TEST_F(BirdEndToEnd, EachTapLiftsTheBirdAndEachLandingStartsAShake)
{
    // A tap starts the run, which starts riding (the start's own shake and first landing are
    // over by update 70 + the title's launch); then three taps, each from the floor. Line i of
    // the trace is frame i + 1.
    const int d = SkarvelRun::TITLE_LAUNCH_DELAY, frames = 250 + d;
    const int taps[] = {100 + d, 150 + d, 200 + d};
    std::string script = "30 touch down 0 500 300\n31 touch up 0 500 300\n";
    for (int tap : taps)
        script += std::to_string(tap) + " touch down 0 500 300\n" + std::to_string(tap + 1) + " touch up 0 500 300\n";
    const std::vector<SkarvelRun::TraceLine> trace = RunTraced(frames, script);
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    auto at = [&trace](int frame) -> const SkarvelRun::TraceLine& { return trace[static_cast<size_t>(frame - 1)]; };

    for (int tap : taps)
    {
        SCOPED_TRACE(tap);
        ASSERT_EQ(at(tap).fields.at("vehicle").rfind("Bird:", 0), 0u) << at(tap).fields.at("vehicle");
        ASSERT_EQ(at(tap - 1).Number("playery"), -120.0) << "standing before the tap";
        EXPECT_EQ(at(tap - 1).Number("shake"), 0.0);
        EXPECT_GT(at(tap).Number("playery"), -120.0);
        EXPECT_GT(at(tap + 1).Number("playery"), at(tap).Number("playery"));
        int landing = -1;
        for (int frame = tap; frame < tap + 50 && landing < 0; ++frame)
        {
            if (at(frame).Number("playery") == -120.0)
                landing = frame;
            else
                EXPECT_EQ(at(frame).Number("shake"), 0.0) << frame;
        }
        ASSERT_GT(landing, tap + 5) << "the bird never came down";
        EXPECT_EQ(at(landing).Number("shake"), 1.0) << "the landing shakes the screen";
    }
}
