// The mech end to end, with the clock and the start date pinned, on a pack whose vehicle table
// holds only the mech and plans a pickup in every 50 m at the bottom: the runner collects it,
// the assembly lasts its phases and shows its bar, the mech jumps on a tap and hovers on its
// flame while held, and an assembly or a ride cut short by closing the window comes back at
// the next start.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Source/Types/Types.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const MECH_E2E_OPTIONS = "--headless --fixed-step --start-date 2026-03-01T09:30:00";
    // A tap launches the run; the pickup is collected near update 815 and the ride starts
    // near 895 (checked below); then a tap and later a held finger. All but the title's tap
    // come later by the title's launch and the intro.
    const int MECH_E2E_D = SkarvelRun::TITLE_LEVEL_DELAY;
    const std::string MECH_E2E_SCRIPT = SkarvelRun::AfterLaunch("30 touch down 0 500 300\n31 touch up 0 500 300\n"
                                                                "940 touch down 0 500 300\n941 touch up 0 500 300\n"
                                                                "1000 touch down 0 500 300\n1060 touch up 0 500 300\n",
                                                                32, MECH_E2E_D);
    const int MECH_E2E_TAP = 940 + MECH_E2E_D, MECH_E2E_HOLD = 1000 + MECH_E2E_D, MECH_E2E_RELEASE = 1060 + MECH_E2E_D;

    class MechEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        MechEndToEnd() : Fixture("skarvel-mech") {}

        void SetUp() override
        {
            Fixture::SetUp();
            UsePackWithVehicleTable("<spawnRange value='50'/><BottomWeight value='100'/>"
                                    "<vehicleType filename='mech.xml'/>");
            WriteScript(MECH_E2E_SCRIPT);
        }

        std::vector<SkarvelRun::TraceLine> RunTraced(int frames, const std::string& more = "")
        {
            EXPECT_EQ(Run(std::string(MECH_E2E_OPTIONS) + " --frames " + std::to_string(frames) + " --script '" +
                          m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt' " + more),
                      0)
                << m_err;
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }

        // The mech's pieces in the built pack: "component1.tex" on.
        static int MechPieces()
        {
            const std::string folder =
                OMBREL_BINARY_DIR "/assetpack/app/native/assets/textures/characters/vehicles/components/mech/";
            int n = 0;
            while (std::filesystem::exists(folder + "component" + std::to_string(n + 1) + ".tex"))
                ++n;
            return n;
        }

        // Bar, titles, one launch interval per further piece, the last flight, titles, bar, in
        // updates of 1/60 s; each of the five phases may end one update late.
        static int MechAssemblyUpdates()
        {
            return static_cast<int>((0.8 + (MechPieces() - 1) * 0.13333334) * 60.0 + 0.5);
        }

        static bool Riding(const SkarvelRun::TraceLine& line)
        {
            auto it = line.fields.find("vehicle");
            return it != line.fields.end() && it->second.rfind("Mech:", 0) == 0;
        }
        static bool Flame(const SkarvelRun::TraceLine& line)
        {
            auto it = line.fields.find("vehicle");
            return Riding(line) && it->second.size() > 2 && it->second.compare(it->second.size() - 2, 2, ":1") == 0;
        }

        // The first line from `from` on whose task is `task`, -1 when none.
        static int FirstTask(const std::vector<SkarvelRun::TraceLine>& trace, double task, int from)
        {
            for (size_t i = static_cast<size_t>(from); i < trace.size(); ++i)
                if (trace[i].Number("task") == task)
                    return static_cast<int>(i);
            return -1;
        }

        // Two runs the suite's tests share: the whole scripted ride, and a run from a first
        // start closed in mid-assembly (MECH_E2E_INTO_ASSEMBLY passes in, as the ride found
        // it), with frames captured before the pickup and during the assembly.
        static void SetUpTestSuite();
        static void TearDownTestSuite() { s_shared.reset(); }

        struct SharedRuns
        {
            std::unique_ptr<SkarvelRun::Shared<MechEndToEnd>> run;
            std::vector<SkarvelRun::TraceLine> ride, closed;
            int closedAt = -1, before = -1, during = -1;
            std::string closedDir;
        };
        static std::unique_ptr<SharedRuns> s_shared;
    };

    // Where the closed run stops, counted from the first update of the assembly; the
    // captures 15 passes before it and 25 into it.
    const int MECH_E2E_INTO_ASSEMBLY = 45, MECH_E2E_BEFORE_PICKUP = 15, MECH_E2E_CAPTURE_INTO = 25;

    std::unique_ptr<MechEndToEnd::SharedRuns> MechEndToEnd::s_shared;

    void MechEndToEnd::SetUpTestSuite()
    {
        s_shared = std::make_unique<SharedRuns>();
        SharedRuns& shared = *s_shared;
        shared.run = std::make_unique<SkarvelRun::Shared<MechEndToEnd>>();
        SkarvelRun::Shared<MechEndToEnd>& run = *shared.run;
        shared.ride = run.RunTraced(1080 + MECH_E2E_D);
        // Line i of the trace is frame i + 1.
        const int assembly = FirstTask(shared.ride, 6.0, 0) + 1;
        if (assembly <= MECH_E2E_BEFORE_PICKUP)
            return;
        shared.before = assembly - MECH_E2E_BEFORE_PICKUP;
        shared.during = assembly + MECH_E2E_CAPTURE_INTO;
        shared.closedAt = assembly + MECH_E2E_INTO_ASSEMBLY;
        // From a first start: the ride's own run left a snapshot behind.
        run.StartAfresh();
        shared.closed = run.RunTraced(shared.closedAt, "--capture " + std::to_string(shared.before) + "," +
                                                           std::to_string(shared.during) + ":'" + run.m_dir + "/cap'");
        shared.closedDir = run.m_dir;
    }
}

TEST_F(MechEndToEnd, TheAssemblyLastsItsPhasesThenATapJumpsAndAHeldFingerHovers)
{
    const std::vector<SkarvelRun::TraceLine>& trace = s_shared->ride;
    ASSERT_EQ(trace.size(), 1080u + MECH_E2E_D);

    const int assembly = FirstTask(trace, 6.0, 0);
    ASSERT_GT(assembly, 0) << "no pickup was collected";
    const int ride = FirstTask(trace, 2.0, assembly);
    ASSERT_GT(ride, assembly) << "the assembly never handed back to play";
    ASSERT_LT(ride, MECH_E2E_TAP) << "the script's tap comes before the ride";

    ASSERT_GT(MechPieces(), 0);
    EXPECT_GE(ride - assembly, MechAssemblyUpdates()) << MechPieces() << " pieces";
    EXPECT_LE(ride - assembly, MechAssemblyUpdates() + 5) << MechPieces() << " pieces";
    for (size_t i = static_cast<size_t>(ride); i < trace.size(); ++i)
        EXPECT_TRUE(Riding(trace[i])) << i;

    // The tap lifts the mech off the floor without the flame; it is back on the floor before
    // the held finger, which lights the flame once the jump's thrust is spent. Line i of the
    // trace is frame i + 1.
    double tapTop = -1000.0;
    for (int frame = MECH_E2E_TAP; frame < MECH_E2E_HOLD; ++frame)
    {
        tapTop = std::max(tapTop, trace[frame - 1].Number("playery"));
        EXPECT_FALSE(Flame(trace[frame - 1])) << frame;
    }
    EXPECT_GT(tapTop, -120.0);
    EXPECT_EQ(trace[MECH_E2E_HOLD - 2].Number("playery"), -120.0);
    int flame = -1;
    for (int frame = MECH_E2E_HOLD; frame <= MECH_E2E_RELEASE && flame < 0; ++frame)
        if (Flame(trace[frame - 1]))
            flame = frame;
    ASSERT_GT(flame, 0) << "holding never lit the flame";
    for (int frame = flame; frame < MECH_E2E_RELEASE; ++frame)
        EXPECT_TRUE(Flame(trace[frame - 1])) << frame;
    EXPECT_GT(trace[MECH_E2E_RELEASE - 1].Number("playery"), tapTop) << "a held jump rises above a tap's";
}

TEST_F(MechEndToEnd, ACaptureDuringTheAssemblyShowsTheBar)
{
    // The bar stands 16 high across the screen at view height 64 (the player is on the floor),
    // in the mech's orange; before the pickup the same spots show the level.
    const int before = s_shared->before, during = s_shared->during;
    ASSERT_GT(before, 0) << "no pickup was collected";
    const std::vector<SkarvelRun::TraceLine>& trace = s_shared->closed;
    ASSERT_GE(trace.size(), static_cast<size_t>(during));
    ASSERT_EQ(trace[before - 1].Number("task"), 2.0) << "the assembly starts in update " << FirstTask(trace, 6.0, 0);
    ASSERT_EQ(trace[during - 1].Number("task"), 6.0);

    StandIn::RgbaImage level, assembly;
    char name[64];
    std::snprintf(name, sizeof name, "/cap/frame_%05d.png", before);
    ASSERT_TRUE(StandIn::ReadPng(s_shared->closedDir + name, level));
    std::snprintf(name, sizeof name, "/cap/frame_%05d.png", during);
    ASSERT_TRUE(StandIn::ReadPng(s_shared->closedDir + name, assembly));
    auto orange = [](const uint8_t* p) { return p[0] > 200 && p[1] > 60 && p[1] < 200 && p[2] < 80; };
    int levelOrange = 0;
    for (float x : {-230.0f, -200.0f, -170.0f, 190.0f, 215.0f, 235.0f})
    {
        EXPECT_TRUE(orange(SkarvelRun::ViewPixel(assembly, x, 64.0f))) << x;
        levelOrange += orange(SkarvelRun::ViewPixel(level, x, 64.0f)) ? 1 : 0;
    }
    EXPECT_LT(levelOrange, 6) << "the level alone shows an orange band there";
}

TEST_F(MechEndToEnd, ClosingTheWindowMidAssemblyOrMidRideRestoresIt)
{
    // The restored run opens paused; its resume button (device 774, 553) is tapped.
    const int resume = 40, restoredFrames = 200;
    // A ride needs no pickup: that run starts riding, through the start-in-a-vehicle gadget.
    struct Case
    {
        const char* name;
        int closeAt;
        double task;
        bool startRiding;
    };
    // The mid-assembly close is the suite's shared run: its saves are copied in.
    ASSERT_GT(s_shared->closedAt, 0) << "no pickup was collected";
    const Case cases[] = {{"mid-assembly", s_shared->closedAt, 6.0, false}, {"mid-ride", 100 + MECH_E2E_D, 2.0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case from a first start (the other's guest, gadgets and progress stay behind).
        StartAfresh();
        std::vector<SkarvelRun::TraceLine> first;
        if (c.startRiding)
        {
            ASSERT_TRUE(EquipGadget("PERK_START_IN_VEHICLE01"));
            WriteScript(MECH_E2E_SCRIPT);
            first = RunTraced(c.closeAt);
        }
        else
        {
            first = s_shared->closed;
            StartFrom(*s_shared->run);
        }
        ASSERT_EQ(first.size(), static_cast<size_t>(c.closeAt));
        ASSERT_EQ(first.back().Number("task"), c.task);
        ASSERT_TRUE(OutHas("progress saved")) << m_out;

        // The player's record is the first in the actors' section, behind the count and its
        // type.
        const std::string snapshot = SkarvelRun::ReadAll(m_dir + "/run/data/savedir/gamesavedata.dat");
        const size_t actors = SkarvelRun::ReadSnapshotLayout(snapshot).actors;
        ASSERT_NE(actors, 0u);
        const size_t player = actors + 8;
        ASSERT_GE(snapshot.size(), player + 168);
        EXPECT_EQ(SkarvelRun::ValueAt<s32>(snapshot, actors + 4), 1);
        EXPECT_EQ(snapshot[player + 156], 1);
        EXPECT_EQ(SkarvelRun::ValueAt<s32>(snapshot, player + 160), 0) << "the mech is the table's only type";
        EXPECT_EQ(SkarvelRun::ValueAt<s32>(snapshot, player + 164), static_cast<s32>(first.back().Number("pacing")));

        WriteScript(std::to_string(resume) + " touch down 0 774 553\n" + std::to_string(resume + 1) +
                    " touch up 0 774 553\n");
        const std::vector<SkarvelRun::TraceLine> second = RunTraced(restoredFrames);
        ASSERT_EQ(second.size(), static_cast<size_t>(restoredFrames));
        ASSERT_TRUE(OutHas("the run is restored from its snapshot")) << m_out;
        const int restored = FirstTask(second, c.task, 0);
        ASSERT_GE(restored, 0);
        EXPECT_TRUE(Riding(second[restored])) << second[restored].fields.at("vehicle");
        EXPECT_TRUE(Riding(second.back())) << second.back().fields.at("vehicle");
        EXPECT_EQ(second.back().Number("task"), 2.0);

        // An assembly cut short goes on where it stopped: its updates before the close and
        // after the resume add up to a whole one.
        if (c.task == 6.0)
        {
            const int before = c.closeAt - FirstTask(first, 6.0, 0);
            int after = 0;
            for (const SkarvelRun::TraceLine& line : second)
                after += line.Number("task") == 6.0 && line.Number("paused") == 0.0 ? 1 : 0;
            EXPECT_GE(before + after, MechAssemblyUpdates());
            EXPECT_LE(before + after, MechAssemblyUpdates() + 5);
        }
    }
}
