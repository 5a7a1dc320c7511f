// Tumbleweeds end to end: with the no-scientists gadget equipped, the laid laboratory brings
// tumbleweeds and never a scientist, and those that roll off the left are deleted.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The fixture is named "skarvel-tumbleweeds". The test uses the fixture's UsePackWith,
    // EquipGadget, WriteScript and Run, and its m_dir folder for the script and trace files.
    class TumbleWeedEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        TumbleWeedEndToEnd() : Fixture("skarvel-tumbleweeds") {}

        // The settings with every spawn point of a laid chunk bringing a weed.
        static std::string WeedAtEverySpawnPoint()
        {
            std::string settings = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/settings.xml");
            const size_t at = settings.find("name=\"TUMBLE_WEED_PROBABILITY\"");
            const size_t value = at == std::string::npos ? at : settings.find("value=\"", at);
            const size_t end = value == std::string::npos ? value : settings.find('"', value + 7);
            if (end != std::string::npos)
                settings.replace(value, end + 1 - value, "value=\"100\"");
            return settings;
        }
    };
}

TEST_F(TumbleWeedEndToEnd, TheNoScientistsGadgetBringsTumbleweedsInsteadOfScientists)
{
    const std::string settings = WeedAtEverySpawnPoint();
    ASSERT_NE(settings.find("name=\"TUMBLE_WEED_PROBABILITY\" min=\"0\" max=\"100\" step=\"1\" value=\"100\""),
              std::string::npos);
    UsePackWith("xml/settings.xml", settings);
    ASSERT_TRUE(EquipGadget("PERK_NO_SCIENTISTS01"));
    // The run lasts 300 frames past the title launch delay, and the trace must hold exactly one
    // line per frame.
    const int frames = 300 + SkarvelRun::TITLE_LAUNCH_DELAY;
    // Touches down at frame 20 and lifts at frame 22, both at 500, 300.
    WriteScript("20 touch down 0 500 300\n22 touch up 0 500 300\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    int mostWeeds = 0, previous = 0;
    bool ran = false, gone = false;
    for (const SkarvelRun::TraceLine& line : trace)
    {
        // Only frames whose trace reports task 2 are checked; ran records that at least one was
        // seen.
        if (line.Number("task") != 2.0)
            continue;
        ran = true;
        // The actor count for type 12 must be zero on each checked frame.
        EXPECT_EQ(line.Actors(12), 0) << "frame " << line.Number("frame");
        mostWeeds = std::max(mostWeeds, line.Actors(29));
        // gone becomes true once any checked frame has fewer type-29 actors than the checked frame
        // before it.
        gone = gone || line.Actors(29) < previous;
        previous = line.Actors(29);
    }
    EXPECT_TRUE(ran);
    EXPECT_GT(mostWeeds, 0) << "tumbleweeds roll in the laid chunks";
    EXPECT_TRUE(gone) << "those that roll off the left are deleted";
}
