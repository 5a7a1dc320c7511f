// A flying pig end to end, with the clock and the start date pinned and the flying-pig gadget
// equipped, on a pack whose one pig is due from the first metre of the run, flies at the top
// and never comes by chance: the pig is placed at the first spawn decision past that metre
// (the tuning is read after the first level is laid, so this also shows that the run's first
// pig follows the file), and the player, held at the ceiling, bursts it into the gadget's
// coins and its wreck.

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The coins of one shower: the gadget's value in the shipped gadget table.
    const int FLYING_PIG_E2E_SHOWER = 25;

    class FlyingPigEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        FlyingPigEndToEnd() : Fixture("skarvel-pig") {}
    };
}

TEST_F(FlyingPigEndToEnd, TheFirstPigComesWhereTheFileSaysAndTouchingItGivesTheShowerAndItsWreck)
{
    // Coins only, with a spawn decision every 40: the first comes a metre or two into the run.
    UsePackWith("xml/levelpacing.xml",
                "<pacing><level_sequencing><setting name='START_VELOCITY' value='300'/>"
                "<setting name='END_VELOCITY' value='600'/><setting name='VELOCITY_STOP_DISTANCE' value='3000'/>"
                "<Default><setting name='MIN_SPAWN_INTERVAL' value='40'/><setting name='MAX_SPAWN_INTERVAL' value='40'/>"
                "<File type='COINS' filename='coinpatterns.xml'/></Default></level_sequencing></pacing>");
    // The first pig at 1 m; after it none is due for 100 km and none comes by chance.
    UsePackWith("xml/flyingpigs.xml",
                "<p><flying_pig_file><probability value='0'/><TopWeight value='100'/>"
                "<BottomWeight value='0'/><TopHalfWeight value='0'/><BottomHalfWeight value='0'/>"
                "<slotGaurantees FLYING_PIG_MAX_DIST_WITHOUT_PIG='100000' FLYING_PIG_FIRST_PIG_MIN='1' "
                "FLYING_PIG_FIRST_PIG_MAX='1' FLYING_PIG_MAX_PIGS_PER_KILOMETER='3' "
                "FLYING_PIG_LENGTH_OF_KILOMETER='1000'/></flying_pig_file></p>");
    // The coin patterns lie on the floor, out of the way of the player at the ceiling: the
    // pig's shower is the only change in the coins when it bursts.
    std::string patterns = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/coinpatterns.xml");
    for (const char* weight : {"TopWeight", "BottomWeight", "TopHalfWeight", "BottomHalfWeight"})
    {
        const size_t at = patterns.find(std::string("<") + weight + " value=\"");
        ASSERT_NE(at, std::string::npos) << weight;
        const size_t value = at + std::string(weight).size() + 9;
        patterns.replace(value, patterns.find('"', value) - value, weight == std::string("BottomWeight") ? "100" : "0");
    }
    UsePackWith("xml/coinpatterns.xml", patterns);
    ASSERT_TRUE(EquipGadget("PERK_FLYING_PIG01"));
    // A tap starts the run; from frame 40 a held finger keeps the player at the ceiling.
    WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n40 touch down 0 500 300\n");
    const int frames = 900;
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));

    int placed = -1, burst = -1;
    for (size_t i = 1; i < trace.size(); ++i)
    {
        EXPECT_LE(trace[i].Actors(32), 1) << i;
        if (placed < 0 && trace[i].Actors(32) == 1)
            placed = static_cast<int>(i);
        if (burst < 0 && trace[i].Actors(13) > trace[i - 1].Actors(13))
            burst = static_cast<int>(i);
    }
    ASSERT_GT(placed, 0) << "no pig: the run's first pig did not follow the file";
    EXPECT_GT(trace[placed].Number("distance"), 1.0);
    EXPECT_EQ(trace[placed].Number("task"), 2.0) << "placed before the run";
    EXPECT_LT(trace[placed].Number("distance"), 10.0) << "not at the first spawn decision past 1 m";

    ASSERT_GT(burst, placed) << "the pig never met the player";
    EXPECT_EQ(trace[burst].Actors(13), trace[burst - 1].Actors(13) + 1) << "one wreck";
    EXPECT_EQ(trace[burst].Actors(6), trace[burst - 1].Actors(6) + FLYING_PIG_E2E_SHOWER)
        << trace[burst - 1].fields.at("actors") << " -> " << trace[burst].fields.at("actors");
}
