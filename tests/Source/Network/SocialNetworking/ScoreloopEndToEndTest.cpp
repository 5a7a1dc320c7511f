// Runs of the real executable, headless, against the Scoreloop library's local service in
// the run folder: the provider's start-up trace in order, the player signed in under the
// service's login, the run's distance posted at the results and kept as the player's best;
// and a client the library refuses, after which the game plays on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The shared fixture runs the executable for this name and collects its stdout, stderr and
    // folder.
    class ScoreloopEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        ScoreloopEndToEnd() : Fixture("skarvel-scoreloop") {}

        // Writes the local service's data file with the given switches and four users, where only
        // "tester" is the player, with a best of 5. The folder is created first because the stream
        // does not create directories.
        void SeedService(const std::string& switches)
        {
            std::filesystem::create_directories(m_dir + "/run");
            std::ofstream(m_dir + "/run/scoreloop.json")
                << "{\"switches\": " << switches
                << ", \"users\": [{\"login\": \"ann\", \"best\": {\"1\": 1500}}, {\"login\": \"bob\", \"best\": "
                   "{\"1\": 900}}, {\"login\": \"tester\", \"player\": true, \"best\": {\"1\": 5}}, {\"login\": "
                   "\"cy\", \"best\": {\"1\": 300}}]}\n";
        }

        // The position of each text in stdout, in order; npos for one missing or out of order.
        bool InOrder(const std::vector<std::string>& texts, std::string& missing) const
        {
            // Each text is searched from the end of the previous match, so the texts must occur in
            // the listed order without overlapping. Other output may lie between them.
            size_t at = 0;
            for (const std::string& text : texts)
            {
                at = m_out.find(text, at);
                if (at == std::string::npos)
                {
                    missing = text;
                    return false;
                }
                at += text.size();
            }
            return true;
        }
    };
}

TEST_F(ScoreloopEndToEnd, ThePlayerSignsInAndTheRunsDistanceReachesTheService)
{
    // No switches, so the service accepts everything. The script taps at frames 30 and 31 and asks
    // for results at frame 200. A fixed step and start date keep the run repeatable.
    SeedService("{}");
    WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n200 results\n");
    ASSERT_EQ(Run("--headless --verbose --fixed-step --start-date 2026-03-01T09:30:01 --script '" + m_dir +
                  "/script.txt' --frames 230 --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;

    std::string missing;
    EXPECT_TRUE(InOrder({"[Scoreloop Sample] Checking before registering Scoreloop\n",
                         "[Scoreloop Sample] Registering Scoreloop\n", "[Scoreloop Sample] LoadSettings to Scoreloop\n",
                         "[Scoreloop Sample] Create Achievement Scoreloop ACH_DISTANCE_50\n",
                         "[Scoreloop Sample] Create Leaderboard Scoreloop TOTAL_DISTANCE\n",
                         "[Scoreloop Sample] Create Leaderboard Scoreloop BEST_DISTANCE\n",
                         "[Scoreloop Sample] Finished loading settings for Scoreloop\n",
                         "[Scoreloop Sample] Leaving SNP_Scoreloop::Initialize()\n",
                         "[Scoreloop Sample] Scoreloop is submitting leaderboard score TOTAL_DISTANCE \n",
                         "[Scoreloop Sample] Scoreloop is submitting leaderboard score BEST_DISTANCE 1\n"},
                        missing))
        << missing << "\n"
        << m_out;

    std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_FALSE(trace.empty());
    // The last trace line names the signed-in user, so sign-in must have finished before the run
    // ends.
    EXPECT_EQ(trace.back().fields["scoreloopuser"], "tester");
    double distance = -1;
    // Keeps the distance from the last trace line whose task field is 2. If no line has it, the
    // value stays -1 and the next check fails.
    for (const SkarvelRun::TraceLine& line : trace)
        if (line.Number("task") == 2.0)
            distance = line.Number("distance");
    // The seeded best for the player is 5, so only a larger distance can be stored as the new
    // best.
    ASSERT_GT(distance, 5.0) << "the run must beat the seeded best";

    std::string service = SkarvelRun::ReadAll(m_dir + "/run/scoreloop.json");
    const size_t tester = service.find("\"tester\"");
    ASSERT_NE(tester, std::string::npos) << service;
    // The player's entry is written best first, then its login.
    const size_t result = service.rfind("\"result\" : ", tester);
    ASSERT_NE(result, std::string::npos) << service;
    EXPECT_NEAR(std::strtod(service.c_str() + result + 11, nullptr), distance, 1.0) << service;
}

TEST_F(ScoreloopEndToEnd, ARefusedClientIsReportedAndTheGamePlaysOn)
{
    // The library refuses the client with code 4. The game must still run all 90 frames, report
    // the hint on stderr, never finish initializing, and trace no user ("-").
    SeedService("{\"client\": 4}");
    WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n");
    ASSERT_EQ(Run("--headless --fixed-step --frames 90 --trace '" + m_dir + "/trace.txt'"), 0) << m_err;
    EXPECT_TRUE(ErrHas("Hint: check bar descriptor to ensure read_device_identifying_information is one of the "
                       "requested actions.: 4\n"))
        << m_err;
    EXPECT_FALSE(OutHas("Leaving SNP_Scoreloop::Initialize()")) << m_out;
    std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), 90u);
    EXPECT_EQ(trace.back().fields["scoreloopuser"], "-");
}
