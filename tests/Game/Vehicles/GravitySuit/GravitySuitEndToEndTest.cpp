// The gravity suit end to end, with the clock and the start date pinned, on a pack whose
// vehicle table holds only the suit and with the start-in-a-vehicle gadget equipped, so that
// the run starts riding it: the suit runs on the floor, each new touch sends it across the
// room to settle on the other side with a flurry of arrows, and a finger held down flips it
// only once. Captures of the same run show the rider's head on the suit's shoulders with
// nothing of the suit's dark green beside it, upright and upside down.

#include <cstdio>
#include <iterator>
#include <memory>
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

    // Settled frames: on the ceiling after the first tap and after the last, on the floor while
    // the finger is held.
    const int GRAVITY_E2E_CEILING[] = {134, 138, 256, 260}, GRAVITY_E2E_FLOOR[] = {190, 200, 210};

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

        // The run the suite's tests share: its trace and its captures of settled frames.
        static void SetUpTestSuite();
        static void TearDownTestSuite() { s_run.reset(); }
        static std::unique_ptr<SkarvelRun::Shared<GravitySuitEndToEnd>> s_run;
        static std::vector<SkarvelRun::TraceLine> s_trace;
        static std::string s_dir;

        static bool Capture(int frame, StandIn::RgbaImage& image)
        {
            char name[64];
            std::snprintf(name, sizeof name, "/cap/frame_%05d.png", frame);
            return StandIn::ReadPng(s_dir + name, image);
        }
    };

    std::unique_ptr<SkarvelRun::Shared<GravitySuitEndToEnd>> GravitySuitEndToEnd::s_run;
    std::vector<SkarvelRun::TraceLine> GravitySuitEndToEnd::s_trace;
    std::string GravitySuitEndToEnd::s_dir;

    void GravitySuitEndToEnd::SetUpTestSuite()
    {
        s_run = std::make_unique<SkarvelRun::Shared<GravitySuitEndToEnd>>();
        SkarvelRun::Shared<GravitySuitEndToEnd>& run = *s_run;
        std::string frames;
        for (int frame : GRAVITY_E2E_CEILING)
            frames += std::to_string(frame) + ",";
        for (int frame : GRAVITY_E2E_FLOOR)
            frames += std::to_string(frame) + ",";
        frames.pop_back();
        EXPECT_EQ(run.Run(std::string(GRAVITY_E2E_OPTIONS) + " --frames " + std::to_string(GRAVITY_E2E_END) +
                          " --script '" + run.m_dir + "/script.txt' --trace '" + run.m_dir + "/trace.txt' --capture " +
                          frames + ":'" + run.m_dir + "/cap'"),
                  0)
            << run.m_err;
        s_trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(run.m_dir + "/trace.txt"));
        s_dir = run.m_dir;
    }

    // The suit's dark green, its back leg's: a collar painted in it stood out by the head as a
    // stub.
    bool GravityE2EDarkGreen(const uint8_t* p)
    {
        return p[1] > p[0] + 30 && p[1] > p[2] + 20 && p[1] < 135;
    }
}

TEST_F(GravitySuitEndToEnd, EachNewTouchSettlesTheSuitOnTheOtherSideAndAHeldOneFlipsOnce)
{
    const std::vector<SkarvelRun::TraceLine>& trace = s_trace;
    ASSERT_EQ(trace.size(), static_cast<size_t>(GRAVITY_E2E_END));
    // Line i of the trace is frame i + 1.
    auto at = [&](int frame) -> const SkarvelRun::TraceLine& { return trace[static_cast<size_t>(frame - 1)]; };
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

TEST_F(GravitySuitEndToEnd, NothingOfTheSuitsDarkGreenShowsBesideTheRidersHead)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(GRAVITY_E2E_END));
    // Where the body's edge meets the head and on past the head, from the player's height
    // toward the head: up on the floor, down on the ceiling (the suit is drawn 5 units above
    // the player either way, so the two are not mirror images).
    struct Side
    {
        const int* frames;
        size_t count;
        double y;  // where the suit settles
        float from, to, toHead;
    } const sides[] = {{GRAVITY_E2E_CEILING, std::size(GRAVITY_E2E_CEILING), 120.0, 12.0f, 36.0f, -1.0f},
                       {GRAVITY_E2E_FLOOR, std::size(GRAVITY_E2E_FLOOR), -120.0, 22.0f, 46.0f, 1.0f}};
    StandIn::RgbaImage image;
    for (const Side& side : sides)
        for (size_t k = 0; k < side.count; ++k)
        {
            const int frame = side.frames[k];
            SCOPED_TRACE(frame);
            const SkarvelRun::TraceLine& line = s_trace[static_cast<size_t>(frame - 1)];
            ASSERT_TRUE(Riding(line));
            ASSERT_EQ(line.Number("playery"), side.y);
            ASSERT_TRUE(Capture(frame, image));
            const float px = static_cast<float>(line.Number("playerx")), py = static_cast<float>(side.y);
            // Across the head's width: a dark green sample whose eight neighbours half a unit
            // off are dark green too is a patch of it, not the blend of an outline's edge.
            int patches = 0;
            float firstX = 0.0f, firstY = 0.0f;
            for (float along = side.from; along <= side.to; along += 0.5f)
                for (float across = -9.0f; across <= 9.0f; across += 0.5f)
                {
                    const float x = px + across, y = py + side.toHead * along;
                    bool patch = true;
                    for (int i = -1; i <= 1 && patch; ++i)
                        for (int j = -1; j <= 1 && patch; ++j)
                            patch = GravityE2EDarkGreen(SkarvelRun::ViewPixel(image, x + 0.5f * static_cast<float>(i),
                                                                              y + 0.5f * static_cast<float>(j)));
                    if (patch && patches++ == 0)
                    {
                        firstX = x;
                        firstY = y;
                    }
                }
            EXPECT_EQ(patches, 0) << "dark green by the head first at " << firstX << "," << firstY;
        }
}
