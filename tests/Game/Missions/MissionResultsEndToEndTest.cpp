// The mission results board in the real executable, headless on the fixed frame step: a run
// ended at once by a hurt, with the first mission (here asking for no coins) done, passes
// the board's star, tick and new missions to the results screen, the medal's panel inside the
// board's frame; with a pack of one level
// the star completes it, the reward is paid, and cashing in flashes the screen white and awards
// the first prestige badge. When three missions are replaced, the board takes no tap until
// all three new ones have slid in.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The tap launches the run, which ends at the hurt; the board follows the death. What
    // follows the tap comes later by the title's launch delay D.
    const int BOARD_E2E_D = SkarvelRun::TITLE_LAUNCH_DELAY;
    const std::string BOARD_E2E_START =
        SkarvelRun::AfterLaunch("30 touch down 0 500 300\n31 touch up 0 500 300\n60 player hurt\n", 32);
    // The continue button's home (110, -118) on the device's screen.
    const char* const BOARD_E2E_CONTINUE = " 0 747 521\n";

    class MissionResultsEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        MissionResultsEndToEnd() : Fixture("skarvel-board") {}

        static std::string Tap(int frame)
        {
            return std::to_string(frame) + " touch down" + BOARD_E2E_CONTINUE + std::to_string(frame + 1) +
                   " touch up" + BOARD_E2E_CONTINUE;
        }

        int RunBoard(const std::string& taps, int frames, const std::string& capture = "")
        {
            UsePackWithFirstMissionDoneAtOnce();
            WriteScript(BOARD_E2E_START + taps);
            return Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                       "/script.txt' --frames " + std::to_string(frames) + " --trace '" + m_dir + "/trace.txt'" +
                       (capture.empty() ? "" : " --capture " + capture + ":'" + m_dir + "/cap'"));
        }

        // The update at which the board entered the state; -1 if it never did.
        int State(int state) const
        {
            return SkarvelRun::UpdateAfter(m_out, "mission results: state " + std::to_string(state) + " (");
        }

        std::vector<SkarvelRun::TraceLine> Trace() const
        {
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }

        // White over the whole screen: the corners, the centre and the medal's place.
        bool AllWhite(int frame)
        {
            StandIn::RgbaImage image;
            if (!Frame(frame, image))
                return false;
            const float points[4][2] = {{-230.0f, 150.0f}, {230.0f, -150.0f}, {0.0f, 0.0f}, {0.0f, 60.0f}};
            for (const float(&at)[2] : points)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(image, at[0], at[1]);
                if (p[0] < 250 || p[1] < 250 || p[2] < 250)
                    return false;
            }
            return true;
        }
    };
}

TEST_F(MissionResultsEndToEnd, TheFirstMissionsStarAndTickThenTheNewMissionsAndTheResults)
{
    const int D = BOARD_E2E_D;
    ASSERT_EQ(RunBoard(Tap(345 + D) + Tap(400 + D), 430 + D, std::to_string(340 + D)), 0) << m_err;
    const int entered = SkarvelRun::UpdateAfter(m_out, "task 4 (mission results) entered");
    ASSERT_GT(entered, 60 + D) << m_out;
    EXPECT_EQ(State(1), entered);
    // 1/15 s, then the one star: it flies, is locked, and the mission is ticked.
    const std::vector<int> states = {State(2), State(3), State(4), State(14), State(19), State(20), State(21)};
    EXPECT_EQ(states[0], entered + 5) << m_out;
    for (size_t i = 1; i < states.size(); ++i)
        EXPECT_GT(states[i], states[i - 1]) << i << "\n" << m_out;
    EXPECT_LT(states[3], 345 + D) << "the button was up before the tap";
    // The release is read by the button in the next update, whose request the one after takes.
    EXPECT_EQ(states[4], 346 + D + 2) << "the release of the tap";
    EXPECT_EQ(states[6], 401 + D + 2);
    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().Number("task"), 5.0);
    // Slot 0 holds the next fixed mission, 3.
    EXPECT_EQ(trace.back().fields.at("missions").substr(0, 2), "3:");
    EXPECT_EQ(trace.back().Number("badges"), 0.0);

    // The ticked mission's view: the light panel behind the medal ends inside the board's
    // frame, whose flat body (283c64) still shows below it, down the middle and near the left.
    StandIn::RgbaImage board;
    ASSERT_TRUE(Frame(340 + D, board));
    for (const int x : {150, 512})
    {
        int lastLight = -1, bodyBelow = 0;
        for (int y = 300; y < 560; ++y)
        {
            const uint8_t* p = board.Pixel(x, y);
            if (std::abs(p[0] - 0x89) <= 12 && std::abs(p[1] - 0x8f) <= 12 && std::abs(p[2] - 0x94) <= 12)
                lastLight = y;
            else if (lastLight >= 0 && std::abs(p[0] - 0x28) <= 6 && std::abs(p[1] - 0x3c) <= 6 && std::abs(p[2] - 0x64) <= 6)
                ++bodyBelow;
        }
        EXPECT_GE(lastLight, 0) << x;
        EXPECT_GE(bodyBelow, 3) << "the medal's panel juts below the board's frame at " << x;
    }
}

TEST_F(MissionResultsEndToEnd, OneLevelPaysItsRewardAndTheCashInFlashesAndAwardsABadge)
{
    SkarvelRun::CopyPackWith(m_dir + "/run", "xml/missionsystem/missionlevelsystem.xml",
                             "<MissionLevelFile><Level AdvanceStars=\"1\" CoinReward=\"250\" /></MissionLevelFile>\n");
    const int D = BOARD_E2E_D;
    auto at = [](int pass) { return std::to_string(pass + D); };
    ASSERT_EQ(RunBoard(Tap(510 + D) + Tap(580 + D), 725 + D, at(649) + "," + at(650) + "," + at(718) + "," + at(721)), 0)
        << m_err;
    const std::vector<int> states = {State(2),  State(3),  State(5),  State(6),  State(7),
                                     State(8),  State(15), State(16), State(17), State(18)};
    for (size_t i = 1; i < states.size(); ++i)
        EXPECT_GT(states[i], states[i - 1]) << i << "\n" << m_out;
    EXPECT_EQ(states[6], 511 + D + 2) << "continue in state 8";
    EXPECT_EQ(states[8], 581 + D + 2) << "cash in, in state 16";

    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    ASSERT_GT(trace.size(), static_cast<size_t>(states[9]));
    auto line = [&trace](int frame) -> const SkarvelRun::TraceLine& {
        for (const SkarvelRun::TraceLine& l : trace)
            if (static_cast<int>(l.Number("frame")) == frame)
                return l;
        return trace.back();
    };
    EXPECT_EQ(line(states[7]).Number("coins") - line(states[2]).Number("coins"), 250.0) << "the reward, once";
    EXPECT_EQ(trace.back().Number("coins") - line(states[2]).Number("coins"), 250.0);
    EXPECT_EQ(line(states[9] - 1).Number("badges"), 0.0);
    EXPECT_EQ(trace.back().Number("badges"), 1.0);

    // Full white from 1.125 s into the cash-in to 0.75 s into the prestige state.
    const int white = states[8] + 67, lastWhite = states[9] + 44;
    ASSERT_EQ(white, 650 + D) << "the captured frames";
    ASSERT_EQ(lastWhite, 718 + D);
    EXPECT_FALSE(AllWhite(white - 1));
    EXPECT_TRUE(AllWhite(white));
    EXPECT_TRUE(AllWhite(lastWhite));
    EXPECT_FALSE(AllWhite(lastWhite + 3));
}

TEST_F(MissionResultsEndToEnd, AQuickSecondTapWaitsUntilEveryNewMissionHasSlidIn)
{
    // Levels that the three missions' stars do not complete: the board presents the three and
    // then replaces them together, sliding the new ones in from 0.1 s to 0.75 s.
    UsePackWith("xml/missionsystem/missionlevelsystem.xml",
                "<MissionLevelFile><Level AdvanceStars=\"100\" CoinReward=\"1\" />"
                "<Level AdvanceStars=\"100\" CoinReward=\"1\" /></MissionLevelFile>\n");
    const int D = BOARD_E2E_D;
    const std::string completeAll = SkarvelRun::AfterLaunch(
        "45 mission complete 0\n46 mission complete 1\n47 mission complete 2\n", 32);
    // OK once the button is up in state 14; again 17 passes into the slide-in, the double tap
    // of an impatient player; again once the board has settled.
    const int ok = 741 + D, quick = ok + 20, late = ok + 70;
    WriteScript(BOARD_E2E_START + completeAll + Tap(ok) + Tap(quick) + Tap(late));
    const std::string frames = std::to_string(ok + 4) + "," + std::to_string(late + 2);
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + std::to_string(late + 20) + " --trace '" + m_dir + "/trace.txt' --capture " +
                  frames + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    const int slideIn = State(19), settled = State(20), left = State(21);
    ASSERT_GT(State(14), 0) << m_out;
    ASSERT_LT(State(14) + 20, ok) << "the button was up before the first tap\n" << m_out;
    EXPECT_EQ(slideIn, ok + 3) << m_out;
    EXPECT_GE(settled, slideIn + 45) << "the last mission slides in until 0.75 s";
    EXPECT_EQ(left, late + 3) << "the quick tap left the board before its missions were shown\n" << m_out;

    // Every row, empty when the slide-in began, holds its new mission when the board leaves.
    StandIn::RgbaImage before, after;
    ASSERT_TRUE(Frame(ok + 4, before));
    ASSERT_TRUE(Frame(late + 2, after));
    for (const float y : {61.0f, 5.0f, -51.0f})
    {
        const uint8_t* a = SkarvelRun::ViewPixel(before, 150.0f, y);
        const uint8_t* b = SkarvelRun::ViewPixel(after, 150.0f, y);
        const int change = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        EXPECT_GT(change, 40) << "row at y " << y;
    }
}
