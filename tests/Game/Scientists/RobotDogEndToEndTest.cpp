// The robot dog end to end with the dog gadget equipped: it starts wagging on the title,
// and once a tap starts the run it looks back and forward and follows about 0.9 s later,
// answering the character's whistle; on the run's floor it stands 64 units behind the
// character. The log gives each state switch, the trace the dog's state and position.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class RobotDogEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        RobotDogEndToEnd() : Fixture("skarvel-robotdog") {}

        // Pixels of the dog's body colour in a box around a view point: the run's dog wears the
        // plain sheet of that colour (textures/test/dogcells.tex in textures.manifest).
        static int DogPixels(const StandIn::RgbaImage& image, float cx, float cy)
        {
            int found = 0;
            for (float y = cy - 20.0f; y <= cy + 20.0f; y += 1.0f)
                for (float x = cx - 20.0f; x <= cx + 20.0f; x += 1.0f)
                {
                    const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                    found += std::abs(p[0] - 0xc8) <= 3 && std::abs(p[1] - 0x78) <= 3 && std::abs(p[2] - 0x3c) <= 3;
                }
            return found;
        }
    };
}

TEST_F(RobotDogEndToEnd, TheDogWagsOnTheTitleAndFollowsTheRunAfterTheWhistle)
{
    ASSERT_TRUE(EquipGadget("PERK_ROBOT_DOG01"));
    SkarvelRun::CopyPackWithReplacements(
        m_dir + "/run", {{"textures/characters/robotdog/robodog.xml", {{"characters/robotdog/robodog.tex", "test/dogcells.tex"}}}});
    // The run passes 65 m after update 151 + the title's level delay: until then the dog only
    // follows.
    const int tap = 20, shot = 151 + SkarvelRun::TITLE_LEVEL_DELAY, last = shot + 10;
    WriteScript(std::to_string(tap) + " touch down 0 500 300\n" + std::to_string(tap + 2) + " touch up 0 500 300\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(last) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt' --capture " +
                  std::to_string(shot) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;

    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(last));
    // The dog's first update switches from nothing to wagging.
    size_t first = 0;
    while (first < trace.size() && trace[first].Number("dogstate") <= 0.0)
        ++first;
    ASSERT_LT(first, trace.size());
    EXPECT_EQ(trace[first].Number("dogstate"), 7.0);
    EXPECT_EQ(SkarvelRun::UpdateAfter(m_out, "robot dog: state 0 -> 7"), static_cast<int>(first) + 1) << m_out;

    // After the tap the idle states head for the run: a look back, a look forward, then Follow.
    const int back = SkarvelRun::UpdateAfter(m_out, "robot dog: state 3 -> 4");
    const int follow = SkarvelRun::UpdateAfter(m_out, "robot dog: state 4 -> 10");
    ASSERT_GT(back, tap) << m_out;
    ASSERT_GT(follow, back) << m_out;
    EXPECT_EQ(m_out.find("robot dog: state 4 -> 10"), m_out.rfind("robot dog: state 4 -> 10"));

    // The follow delay of 0.9 s runs from the look back on: the character whistles about
    // 0.8 s in and the dog follows about 0.1 s later, a second into the run.
    const int lookBack = SkarvelRun::UpdateAfter(m_out, "robot dog: state 8 -> 3");
    const int start = SkarvelRun::UpdateAfter(m_out, "task 2 (play) entered");
    ASSERT_GT(lookBack, start) << m_out;
    EXPECT_NEAR(follow - lookBack, 55, 1) << m_out;

    // Short of 65 m it only follows, closing on its place 64 units behind the character on
    // the run's floor (the bob lifts it up to 4 units), and is drawn there.
    double before = 1e9;
    for (int f = shot - (shot - follow - 30) / 10 * 10; f <= shot; f += 10)
    {
        const SkarvelRun::TraceLine& line = trace[static_cast<size_t>(f - 1)];
        ASSERT_LE(line.Number("distance"), 65.0) << f;
        EXPECT_EQ(line.Number("dogstate"), 10.0) << f;
        const double gap = std::abs(line.Number("dogx") - (line.Number("playerx") - 64.0));
        EXPECT_LT(gap, before) << f;
        before = gap;
        EXPECT_NEAR(line.Number("dogy"), -126.0, 2.5) << f;
    }
    EXPECT_LT(before, 30.0);
    const SkarvelRun::TraceLine& end = trace[shot - 1];
    StandIn::RgbaImage image;
    ASSERT_TRUE(Frame(shot, image));
    EXPECT_GT(DogPixels(image, static_cast<float>(end.Number("dogx")), static_cast<float>(end.Number("dogy"))), 100);
}

TEST_F(RobotDogEndToEnd, BesideTheTeleporterTheDogFollowsTheJumpToTheRidersLandingAndFallsFromThere)
{
    // The run starts on the teleporter; the second tap jumps.
    UsePackWithVehicleTable("<spawnRange value='5000'/><vehicleType filename='teleporter.xml'/>");
    ASSERT_TRUE(EquipGadget("PERK_START_IN_VEHICLE01", "PERK_ROBOT_DOG01"));
    const int tap = 170 + SkarvelRun::TITLE_LAUNCH_DELAY, last = tap + 80;
    WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n" + std::to_string(tap) + " touch down 0 500 300\n" +
                std::to_string(tap + 1) + " touch up 0 500 300\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(last) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(last));
    ASSERT_EQ(trace[tap - 2].fields.count("vehicle"), 1u);
    ASSERT_EQ(trace[tap - 2].fields.at("vehicle").rfind("Teleporter:", 0), 0u) << "riding before the tap";
    EXPECT_EQ(trace[tap - 2].Number("dogstate"), 10.0) << "following on foot";

    // The jump asks the dog along; it goes 0.15 s later.
    const int teleport = SkarvelRun::UpdateAfter(m_out, "robot dog: state 10 -> 20");
    ASSERT_GT(teleport, tap) << m_out;
    EXPECT_LE(teleport, tap + 12) << m_out;

    // It vanishes where it stands (the level carries it a little), then stands 50 right of and 12 above the point the rider
    // lands on (where the reticle stood at the tap).
    const size_t from = static_cast<size_t>(teleport - 1);
    size_t arrive = from;
    while (arrive < trace.size() && std::abs(trace[arrive].Number("dogx") - trace[from].Number("dogx")) < 1.0)
        ++arrive;
    ASSERT_LT(arrive, trace.size()) << "the dog never reappeared";
    EXPECT_EQ(trace[arrive].Number("dogstate"), 20.0);
    // The reticle stands still from the tap until the rider has landed.
    EXPECT_NEAR(trace[arrive].Number("dogx"), trace[from].Number("reticlex") + 50.0, 0.5);
    EXPECT_NEAR(trace[arrive].Number("dogy"), trace[from].Number("reticley") + 12.0, 0.5);

    // Then it falls from there to the floor and follows again.
    const int fall = SkarvelRun::UpdateAfter(m_out, "robot dog: state 20 -> 14");
    const int follow = SkarvelRun::UpdateAfter(m_out, "robot dog: state 14 -> 10");
    ASSERT_GT(fall, static_cast<int>(arrive)) << m_out;
    ASSERT_GT(follow, fall) << m_out;
    ASSERT_LE(follow + 2, last);
    EXPECT_NEAR(trace[static_cast<size_t>(follow)].Number("dogy"), -128.0, 4.5);
}
