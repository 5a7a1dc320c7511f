// The dragon end to end, with the clock and the start date pinned, on a pack whose vehicle
// table holds only the dragon and a gadget that starts the run riding it: held, it dives to
// the floor line breathing fire; released, it climbs back to its hover wave under the ceiling
// height of its tuning file; its roar holds the jaw open for the roar's own length on the
// pinned clock. Two runs of a ride among missiles and a run on foot among lasers are the
// same byte for byte.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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
    // The roar and the fire's stop in the sound table; the roar's sound file.
    const int DRAGON_E2E_ROAR = 171, DRAGON_E2E_FIRE_STOP = 178;
    const char* const DRAGON_E2E_ROAR_SOUND = "powerup";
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

        std::vector<SkarvelRun::TraceLine> RunTraced(int frames, const std::string& script,
                                                     const std::string& more = "")
        {
            WriteScript(script);
            // A sound device that plays in real time, as on a desktop (none is the headless
            // default): the pinned clock's runs must not follow its progress.
            EXPECT_EQ(Run(std::string(DRAGON_E2E_OPTIONS) + " --frames " + std::to_string(frames) + " --script '" +
                              m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt' " + more,
                          "ALSOFT_DRIVERS=null"),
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

        // The frames (1/60 s) that the sound's decoded samples take, from the game's decoded-sound
        // cache in the run folder (the ".pcm" header: frequency at 4, sample frames at 12); -1
        // when no cache holds it.
        int DecodedFrames(const std::string& sound) const
        {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/run", error))
            {
                const std::string bytes = SkarvelRun::ReadAll(entry.path().string() + "/sound/" + sound + ".pcm");
                const uint32_t frequency = SkarvelRun::ValueAt<uint32_t>(bytes, 4);
                const uint32_t samples = SkarvelRun::ValueAt<uint32_t>(bytes, 12);
                if (bytes.size() >= 20 && frequency > 0)
                    return static_cast<int>((static_cast<uint64_t>(samples) * 60 + frequency - 1) / frequency);
            }
            return -1;
        }

        // Whether the trace line's field lists the effect ("171,177").
        static bool Lists(const SkarvelRun::TraceLine& line, const std::string& field, int effect)
        {
            auto it = line.fields.find(field);
            if (it == line.fields.end())
                return false;
            std::istringstream entries(it->second);
            std::string entry;
            while (std::getline(entries, entry, ','))
                if (entry == std::to_string(effect))
                    return true;
            return false;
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

    // The roar at the ride's start holds its voice for the frames of its decoded length, on the
    // game's clock whatever the machine's speed; the jaw, open while it roars and through the
    // first 20 m, closes (the fire's stop sound) once both are over.
    const int roarLength = DecodedFrames(DRAGON_E2E_ROAR_SOUND);
    ASSERT_GT(roarLength, 0) << "no decoded roar in the run's sound cache";
    int roar = -1, roarEnd = -1, farther = -1, closed = -1;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        if (roar < 0 && Lists(trace[i], "effects", DRAGON_E2E_ROAR))
            roar = static_cast<int>(i);
        else if (roar >= 0 && roarEnd < 0 && !Lists(trace[i], "held", DRAGON_E2E_ROAR))
            roarEnd = static_cast<int>(i);
        if (roar >= 0 && farther < 0 && trace[i].Number("distance") > 20)
            farther = static_cast<int>(i);
        if (roar >= 0 && closed < 0 && Lists(trace[i], "effects", DRAGON_E2E_FIRE_STOP))
            closed = static_cast<int>(i);
    }
    ASSERT_GE(roar, 0) << "no roar at the ride's start";
    ASSERT_GE(roarEnd, 0) << "the roar never ended";
    EXPECT_EQ(roarEnd - roar, roarLength) << "the roar started at line " << roar;
    EXPECT_EQ(closed, std::max(roarEnd, farther)) << "the roar ended at line " << roarEnd << ", 20 m at " << farther;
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

// The launcher's promise: the same options, script and date give the same run, byte for
// byte, however fast the machine runs it (sound included, which follows the pinned clock). A
// ride in the dragon (its roar, a dive breathing fire) with missiles coming, its wreck, then a
// run on foot among laser sets, flying and firing; run twice and compared whole: trace,
// output, errors and captured frames.
TEST_F(DragonEndToEnd, TwoRunsOfTheSameRideAndRunAreTheSameByteForByte)
{
    const int frames = 600;
    const std::string script = "30 touch down 0 500 300\n31 touch up 0 500 300\n150 touch down 0 500 300\n"
                               "200 touch up 0 500 300\n300 player hurt\n360 touch down 0 500 300\n"
                               "420 touch up 0 500 300\n480 touch down 0 500 300\n510 touch up 0 500 300\n";
    const std::string capture = "--capture 180,400,last:'" + m_dir + "/cap'";
    // Laser sets and missiles weigh from the first metre; the spawns come close together.
    const std::string lasers = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/lazers.xml");
    const std::string missiles = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/missiles.xml");
    auto fromTheStart = [](std::string text) {
        for (size_t at = text.find("startDistance=\""); at != std::string::npos; at = text.find("startDistance=\"", at + 1))
            text.replace(at + 15, text.find('"', at + 15) - (at + 15), "0");
        const std::string none = "<probability value=\"0\" startDistance=\"0\" />";
        const size_t at = text.find(none);
        if (at != std::string::npos)
            text.replace(at, none.size(), "<probability value=\"10\" startDistance=\"0\" />");
        return text;
    };
    // One hit wrecks the dragon: the run goes on on foot.
    std::string oneHit = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/vehicles/dragon.xml");
    const size_t health = oneHit.find("<health value=\"3\" />");
    ASSERT_NE(health, std::string::npos) << "no health of 3 in the dragon's file";
    oneHit.replace(health, 20, "<health value=\"1\" />");
    std::vector<std::string> outputs;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        if (run == 1)
        {
            // The second run starts from the same first start, in the same folder.
            std::filesystem::rename(m_dir + "/run", m_dir + "/first");
            std::filesystem::rename(m_dir + "/cap", m_dir + "/firstcap");
            std::filesystem::rename(m_dir + "/trace.txt", m_dir + "/firsttrace.txt");
            ASSERT_TRUE(EquipGadget("PERK_START_IN_VEHICLE01"));
        }
        UsePackWithVehicleTable(DRAGON_E2E_TABLE, {{"xml/lazers.xml", fromTheStart(lasers)},
                                                   {"xml/missiles.xml", fromTheStart(missiles)},
                                                   {"xml/vehicles/dragon.xml", oneHit}});
        std::ofstream(m_dir + "/run/app/native/assets/xml/levelpacing.xml", std::ios::binary | std::ios::trunc)
            << "<pacing><level_sequencing><setting name='START_VELOCITY' value='600'/>"
               "<setting name='END_VELOCITY' value='600'/><setting name='VELOCITY_STOP_DISTANCE' value='3000'/>"
               "<Default><setting name='MIN_SPAWN_INTERVAL' value='300'/><setting name='MAX_SPAWN_INTERVAL' value='300'/>"
               "<File type='LASER' filename='lazers.xml'/><File type='MISSILE' filename='missiles.xml'/>"
               "<File type='VEHICLE' filename='vehicles.xml'/></Default></level_sequencing></pacing>";
        const std::vector<SkarvelRun::TraceLine> trace = RunTraced(frames, script, capture);
        ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
        outputs.push_back(m_out);
        outputs.push_back(m_err);
        if (run == 0)
        {
            // The scenario holds what it claims: a ride, its roar, lasers and missiles on foot.
            ASSERT_GE(FirstRide(trace), 0);
            bool roared = false, missiles = false, wrecked = false, lasersOnFoot = false;
            for (const SkarvelRun::TraceLine& line : trace)
            {
                roared = roared || Lists(line, "effects", DRAGON_E2E_ROAR);
                missiles = missiles || line.fields.at("missiles") != "-";
                wrecked = wrecked || (roared && !Riding(line));
                lasersOnFoot = lasersOnFoot || (wrecked && line.fields.at("lasers") != "-");
            }
            EXPECT_TRUE(roared && missiles && wrecked && lasersOnFoot)
                << "roar " << roared << ", missiles " << missiles << ", wreck " << wrecked << ", lasers on foot "
                << lasersOnFoot;
        }
    }
    EXPECT_TRUE(SkarvelRun::ReadAll(m_dir + "/firsttrace.txt") == SkarvelRun::ReadAll(m_dir + "/trace.txt"))
        << "the traces differ";
    EXPECT_EQ(outputs[0], outputs[2]);
    EXPECT_EQ(outputs[1], outputs[3]);
    for (const char* frame : {"frame_00180.png", "frame_00400.png", "frame_00600.png"})
    {
        const std::string first = SkarvelRun::ReadAll(m_dir + "/firstcap/" + frame);
        EXPECT_FALSE(first.empty()) << frame;
        EXPECT_TRUE(first == SkarvelRun::ReadAll(m_dir + "/cap/" + frame)) << frame << " differs";
    }
}
