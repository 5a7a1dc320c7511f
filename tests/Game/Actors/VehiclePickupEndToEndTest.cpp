// The vehicle pickup end to end, with the clock and the start date pinned, on a pack whose
// Default set lays coins only and whose vehicle table plans a pickup in every 50 m at the
// bottom: the first pickup comes only once the opening's five spawns have fired, the player
// running on the floor collects it, and the game goes to the vehicle-pickup task and back.

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class VehiclePickupEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        VehiclePickupEndToEnd() : Fixture("skarvel-pickup") {}

        void UsePickupPack()
        {
            UsePackWithVehicleTable("<spawnRange value='50'/><BottomWeight value='100'/>"
                                    "<vehicleType filename='mech.xml'/><vehicleType filename='hog.xml'/>");
        }
    };
}

TEST_F(VehiclePickupEndToEnd, AfterTheOpeningAPickupComesAndTheRunnerCollectsIt)
{
    UsePickupPack();
    WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n");
    const int frames = 1500;
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));

    int schedulings = 0;
    int pickupAt = -1, pickupTask = -1, backInPlay = -1;
    for (size_t i = 1; i < trace.size(); ++i)
    {
        const SkarvelRun::TraceLine& now = trace[i];
        const SkarvelRun::TraceLine& before = trace[i - 1];
        if (now.Number("nextspawnx") != before.Number("nextspawnx") && before.Number("nextspawnx") != 0.0)
            ++schedulings;
        if (pickupAt < 0 && now.Actors(11) > 0)
        {
            pickupAt = static_cast<int>(i);
            EXPECT_GE(schedulings, 5) << "not before the opening's five spawns have fired";
        }
        if (pickupAt >= 0 && pickupTask < 0 && now.Number("task") == 6.0)
        {
            pickupTask = static_cast<int>(i);
            EXPECT_EQ(before.Actors(11), 1) << "the box the runner touched";
        }
        if (pickupTask >= 0 && backInPlay < 0 && now.Number("task") == 2.0)
            backInPlay = static_cast<int>(i);
        // The plan stays within the table's 50 m windows of the streak distance.
        EXPECT_LT(now.Number("vehicledist"), now.Number("streak") + 100.0) << i;
    }
    ASSERT_GT(pickupAt, 0) << "no pickup came";
    ASSERT_GT(pickupTask, pickupAt) << "the pickup was not collected";
    EXPECT_GT(backInPlay, pickupTask) << "the vehicle-pickup task did not hand back to play";
}
