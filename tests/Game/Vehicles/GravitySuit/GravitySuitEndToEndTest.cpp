// The gravity suit end to end, with the clock and the start date pinned, on a pack whose
// vehicle table holds only the suit and with the start-in-a-vehicle gadget equipped, so that
// the run starts riding it: the suit runs on the floor, each new touch sends it across the
// room to settle on the other side with a flurry of arrows, and a finger held down flips it
// only once.

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const GRAVITY_E2E_OPTIONS = "--headless --fixed-step --start-date 2026-03-01T09:30:00";
    // A tap starts the run, which starts riding (checked below). Then a tap, a finger held
    // beyond the crossing and another tap.
    const int GRAVITY_E2E_TAP = 100, GRAVITY_E2E_HOLD = 140, GRAVITY_E2E_RELEASE = 180, GRAVITY_E2E_TAP2 = 220,
              GRAVITY_E2E_END = 260;
    // A crossing of the room takes about half a second; the suit has settled this many
    // updates after a flip.
    const int GRAVITY_E2E_SETTLE = 36;

    class GravitySuitEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        GravitySuitEndToEnd() : Fixture("skarvel-gravity") {}

        void SetUp() override
        {
            Fixture::SetUp();
            UsePackWithVehicleTable("<spawnRange value='5000'/><vehicleType filename='gravitysuit.xml'/>");
            ASSERT_TRUE(EquipGadget("PERK_START_IN_VEHICLE01"));
            auto touch = [](int frame, const char* what) {
                return std::to_string(frame) + " touch " + what + " 0 500 300\n";
            };
            WriteScript(touch(30, "down") + touch(31, "up") + touch(GRAVITY_E2E_TAP, "down") +
                        touch(GRAVITY_E2E_TAP + 1, "up") + touch(GRAVITY_E2E_HOLD, "down") +
                        touch(GRAVITY_E2E_RELEASE, "up") + touch(GRAVITY_E2E_TAP2, "down") +
                        touch(GRAVITY_E2E_TAP2 + 1, "up"));
        }

        static bool Riding(const SkarvelRun::TraceLine& line)
        {
            auto it = line.fields.find("vehicle");
            return it != line.fields.end() && it->second.rfind("Gravity_Suit:", 0) == 0;
        }
    };
}

TEST_F(GravitySuitEndToEnd, EachNewTouchSettlesTheSuitOnTheOtherSideAndAHeldOneFlipsOnce)
{
    ASSERT_EQ(Run(std::string(GRAVITY_E2E_OPTIONS) + " --frames " + std::to_string(GRAVITY_E2E_END) + " --script '" +
                  m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace =
        SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(GRAVITY_E2E_END));
    // Line i of the trace is frame i + 1.
    auto at = [&trace](int frame) -> const SkarvelRun::TraceLine& { return trace[static_cast<size_t>(frame - 1)]; };
    ASSERT_TRUE(Riding(at(GRAVITY_E2E_TAP - 1))) << at(GRAVITY_E2E_TAP - 1).fields.at("vehicle");
    ASSERT_EQ(at(GRAVITY_E2E_TAP - 1).Number("task"), 2.0);

    // From the touch's frame on, the suit leaves its side with new arrows and, once settled,
    // stays on the other side until the next new touch; the release of the held finger is no
    // touch.
    const struct
    {
        int touch, next;
        double from, to;
    } flips[] = {{GRAVITY_E2E_TAP, GRAVITY_E2E_HOLD, -120.0, 120.0},
                 {GRAVITY_E2E_HOLD, GRAVITY_E2E_TAP2, 120.0, -120.0},
                 {GRAVITY_E2E_TAP2, GRAVITY_E2E_END + 1, -120.0, 120.0}};
    for (const auto& flip : flips)
    {
        SCOPED_TRACE(flip.touch);
        EXPECT_EQ(at(flip.touch - 1).Number("playery"), flip.from);
        EXPECT_NE(at(flip.touch).Number("playery"), flip.from);
        // Arrows are one-shot effects (type 15).
        EXPECT_GT(at(flip.touch).Actors(15), at(flip.touch - 1).Actors(15)) << at(flip.touch).fields.at("actors");
        for (int frame = flip.touch + GRAVITY_E2E_SETTLE; frame < flip.next; ++frame)
        {
            EXPECT_EQ(at(frame).Number("playery"), flip.to) << frame;
            EXPECT_TRUE(Riding(at(frame))) << frame;
        }
    }
}
