// The missions in the real executable, headless on the fixed frame step: the three
// starters are dealt, the first (here asking for no coins) completes in the run's first
// frame and its banner drops in at the top centre; a mission completed meanwhile waits and starts
// as the first banner slides out; the zappers report close calls only while the close-call
// mission is unfinished; a tap on the title room's sign and a run that harms nobody complete
// their missions, and so do the pause screen's music button switched off and on and a pause
// held for its seconds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The tap launches the run, which starts in MISSIONS_E2E_TAP + 2 + the title's launch delay.
    const int MISSIONS_E2E_TAP = 30, MISSIONS_E2E_D = SkarvelRun::TITLE_LAUNCH_DELAY,
              MISSIONS_E2E_BUY = 60 + MISSIONS_E2E_D, MISSIONS_E2E_LAST = 175 + MISSIONS_E2E_D;
    // Captures from just before the run until well into the first banner's hold.
    const int MISSIONS_E2E_CAPTURE_FROM = 32 + MISSIONS_E2E_D, MISSIONS_E2E_CAPTURE_TO = 48 + MISSIONS_E2E_D;

    class MissionsEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        MissionsEndToEnd() : Fixture("skarvel-missions") {}
    };

    // The banner's plain green (32, 192, 64), right of its text and below it.
    bool MissionsE2EBannerAt(const StandIn::RgbaImage& image, float centreY)
    {
        const uint8_t* p = SkarvelRun::ViewPixel(image, 100.0f, centreY - 24.0f);
        return std::abs(p[0] - 32) < 12 && std::abs(p[1] - 192) < 12 && std::abs(p[2] - 64) < 12;
    }

    // Slot i's "id:state:remaining" in a trace line's "missions" field.
    std::string MissionsE2ESlot(const SkarvelRun::TraceLine& line, int slot)
    {
        auto it = line.fields.find("missions");
        if (it == line.fields.end())
            return "";
        std::string rest = it->second;
        for (int i = 0; i < slot && rest.find(',') != std::string::npos; ++i)
            rest = rest.substr(rest.find(',') + 1);
        return rest.substr(0, rest.find(','));
    }
}

TEST_F(MissionsEndToEnd, TheFirstMissionCompletesAtOnceAndBannersQueueBySlot)
{
    UsePackWithFirstMissionDoneAtOnce();
    auto at = [](int pass) { return std::to_string(pass); };
    WriteScript(at(MISSIONS_E2E_TAP) + " touch down 0 500 300\n" + at(MISSIONS_E2E_TAP + 1) + " touch up 0 500 300\n" +
                at(MISSIONS_E2E_BUY) + " mission complete 1\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + at(MISSIONS_E2E_LAST) + " --trace '" + m_dir + "/trace.txt' --capture " +
                  at(MISSIONS_E2E_CAPTURE_FROM) + "-" + at(MISSIONS_E2E_CAPTURE_TO) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    const int run = SkarvelRun::UpdateAfter(m_out, "task 2 (play) entered");
    const int completed = SkarvelRun::UpdateAfter(m_out, "mission 0 completed");
    const int started = SkarvelRun::UpdateAfter(m_out, "mission 0 banner started");
    ASSERT_GT(run, 0) << m_out;
    EXPECT_EQ(completed, run + 1) << "the run's first frame";
    EXPECT_EQ(started, completed + 1) << m_out;

    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GE(trace.size(), static_cast<size_t>(MISSIONS_E2E_LAST - 1));
    auto line = [&trace](int frame) -> const SkarvelRun::TraceLine& {
        for (const SkarvelRun::TraceLine& l : trace)
            if (static_cast<int>(l.Number("frame")) == frame)
                return l;
        return trace.back();
    };
    // The three starters, in file order: the coins, the zapper close calls (2 to go), no coins for 200 m.
    EXPECT_EQ(MissionsE2ESlot(line(run), 0), "0:0:0");
    EXPECT_EQ(MissionsE2ESlot(line(run), 1), "1:0:2");
    EXPECT_EQ(MissionsE2ESlot(line(run), 2), "2:0:0");
    EXPECT_EQ(line(run + 2).fields.at("closecalls"), "3") << "the zappers test for near misses";

    // Dropped in 8 frames later, centred 32 units below the top edge.
    const int shown = started + 8;
    ASSERT_LE(shown, MISSIONS_E2E_CAPTURE_TO);
    ASSERT_GE(started - 1, MISSIONS_E2E_CAPTURE_FROM);
    StandIn::RgbaImage before, after;
    ASSERT_TRUE(Frame(started - 1, before));
    ASSERT_TRUE(Frame(shown, after));
    EXPECT_FALSE(MissionsE2EBannerAt(before, 128.0f));
    EXPECT_TRUE(MissionsE2EBannerAt(after, 128.0f));
    EXPECT_TRUE(MissionsE2EBannerAt(after, 160.0f - 8.0f)) << "up to the top edge";
    EXPECT_FALSE(MissionsE2EBannerAt(after, 128.0f - 48.0f)) << "and no lower than its height";

    // The bought completion waits for the running banner and starts as it slides out.
    EXPECT_EQ(SkarvelRun::UpdateAfter(m_out, "mission 1 completed"), MISSIONS_E2E_BUY - 1) << m_out;
    const int second = SkarvelRun::UpdateAfter(m_out, "mission 1 banner started");
    ASSERT_GT(second, MISSIONS_E2E_BUY) << m_out;
    EXPECT_EQ(MissionsE2ESlot(line(second - 1), 0).substr(0, 4), "0:3:") << "the first is sliding out";
    EXPECT_EQ(MissionsE2ESlot(line(second - 2), 0).substr(0, 4), "0:2:") << "and was held the frame before";
    EXPECT_EQ(MissionsE2ESlot(line(second), 1).substr(0, 4), "1:1:");
    EXPECT_EQ(line(MISSIONS_E2E_BUY + 2).fields.at("closecalls"), "-") << "its close-call mission is done";
}

namespace
{
    // The pack's missions with the coins-over-all-runs mission as the first starter.
    const char* const MISSIONS_E2E_TOTAL_FIRST =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><MissionFile>"
        "<Mission UNIQUE_ID=\"3\" MISSION_HASH=\"COINS_COLLECT_TOTAL\" Param1=\"5000\" DIFFICULTY=\"3\" STARTER=\"YES\" "
        "SHOW_PROGRESS=\"YES\" DESCRIPTION_STRING=\"MISSION_COLLECT_COINS_TOTAL\" icon=\"coins\" />"
        "<Mission UNIQUE_ID=\"1\" MISSION_HASH=\"CLOSE_CALL\" Param1=\"GATES\" Param2=\"2\" DIFFICULTY=\"2\" STARTER=\"YES\" "
        "SHOW_PROGRESS=\"YES\" DESCRIPTION_STRING=\"MISSION_CLOSE_CALL_ZAPPERS_RUN\" icon=\"closecall\" />"
        "<Mission UNIQUE_ID=\"2\" MISSION_HASH=\"COINS_NOT_COLLECT\" Param1=\"200\" DIFFICULTY=\"2\" STARTER=\"YES\" "
        "SHOW_PROGRESS=\"NO\" DESCRIPTION_STRING=\"MISSION_NO_COINS_DISTANCE\" icon=\"coins\" />"
        "<Mission UNIQUE_ID=\"0\" MISSION_HASH=\"COINS_COLLECT_GAME\" Param1=\"10\" DIFFICULTY=\"1\" "
        "SHOW_PROGRESS=\"NO\" DESCRIPTION_STRING=\"MISSION_COLLECT_COINS_RUN\" icon=\"coins\" />"
        "</MissionFile>";
    const char* const MISSIONS_E2E_FILES[] = {"missionmanagersavedata.dat", "dynamicmissionmanagersavedata.dat",
                                              "missionbadgessavedata.dat"};

    class MissionsRestartEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        MissionsRestartEndToEnd() : Fixture("skarvel-missionsave") {}

        std::string SaveFile(const char* name) const { return SkarvelRun::ReadAll(m_dir + "/run/data/savedir/" + name); }

        int RunFrames(int frames, const std::string& script)
        {
            WriteScript(script);
            return Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                       "/script.txt' --frames " + std::to_string(frames) + " --trace '" + m_dir + "/trace.txt'");
        }

        std::vector<SkarvelRun::TraceLine> Trace() const
        {
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }

        // A run started by a tap, held through the pinned run's opening coins, paused from
        // the corner and quit from the pause screen, then left at the title until the window
        // closes.
        void RunAndQuit()
        {
            UsePackWith("xml/missionsystem/missions.xml", MISSIONS_E2E_TOTAL_FIRST);
            // The hold through the run's first coins comes later by the title's level delay.
            ASSERT_EQ(RunFrames(370 + SkarvelRun::TITLE_LEVEL_DELAY,
                                SkarvelRun::AfterLaunch("30 touch down 0 500 300\n31 touch up 0 500 300\n"
                                                        "270 touch down 0 500 300\n300 touch up 0 500 300\n"
                                                        "320 touch down 0 994 26\n321 touch up 0 994 26\n"
                                                        "340 touch down 0 250 553\n341 touch up 0 250 553\n",
                                                        32, SkarvelRun::TITLE_LEVEL_DELAY)),
                      0)
                << m_err;
        }

    };
}

TEST_F(MissionsRestartEndToEnd, MissionProgressSurvivesARestartByteForByte)
{
    RunAndQuit();
    const std::vector<SkarvelRun::TraceLine> first = Trace();
    ASSERT_FALSE(first.empty());
    const std::string slot0 = MissionsE2ESlot(first.back(), 0);
    ASSERT_EQ(slot0.substr(0, 4), "3:0:") << m_out;
    const int remaining = std::atoi(slot0.c_str() + 4);
    EXPECT_LT(remaining, 5000) << "the run collected coins";
    std::vector<std::string> saved;
    for (const char* name : MISSIONS_E2E_FILES)
    {
        saved.push_back(SaveFile(name));
        EXPECT_FALSE(saved.back().empty()) << name;
    }

    ASSERT_EQ(RunFrames(30, ""), 0) << m_err;
    const std::vector<SkarvelRun::TraceLine> second = Trace();
    ASSERT_FALSE(second.empty());
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(MissionsE2ESlot(second.back(), slot), MissionsE2ESlot(first.back(), slot)) << slot;
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(SaveFile(MISSIONS_E2E_FILES[i]), saved[i]) << MISSIONS_E2E_FILES[i];
}

TEST_F(MissionsRestartEndToEnd, DamagedMissionFilesStillStartWithThreeMissions)
{
    ASSERT_EQ(RunFrames(30, ""), 0) << m_err;
    const std::string saves = m_dir + "/run/data/savedir/", backups = m_dir + "/run/cachesave/";
    for (const char* name : MISSIONS_E2E_FILES)
        ASSERT_TRUE(std::filesystem::exists(backups + name)) << name << " has its backup";
    // Cut short in the save folder, garbage or missing in the backup.
    const std::string mission = SaveFile(MISSIONS_E2E_FILES[0]);
    ASSERT_GT(mission.size(), 30u);
    std::ofstream(saves + MISSIONS_E2E_FILES[0], std::ios::binary | std::ios::trunc) << mission.substr(0, 30);
    std::ofstream(backups + MISSIONS_E2E_FILES[0], std::ios::binary | std::ios::trunc)
        << std::string("\x00\x00\x00\x00\x00\x00\xa0\x40\x03\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\x7f", 20);
    std::ofstream(saves + MISSIONS_E2E_FILES[1], std::ios::binary | std::ios::trunc) << std::string("\x09\x00", 2);
    std::filesystem::remove(backups + MISSIONS_E2E_FILES[1]);
    for (const std::string& folder : {saves, backups})
        std::ofstream(folder + MISSIONS_E2E_FILES[2], std::ios::binary | std::ios::trunc)
            << std::string("\xff\xff\xff\x0f\x01\x00", 6);
    std::ofstream(saves + "taskmanagersavedata.dat", std::ios::binary | std::ios::trunc) << "\x05";

    ASSERT_EQ(RunFrames(30, ""), 0) << m_err;
    EXPECT_TRUE(OutHas("MissionManagerSaveData.dat does not read whole")) << m_out;
    EXPECT_TRUE(OutHas("the backup of MissionManagerSaveData.dat does not read whole")) << m_out;
    EXPECT_TRUE(OutHas("DynamicMissionManagerSaveData.dat does not read whole")) << m_out;
    EXPECT_TRUE(OutHas("MissionBadgesSaveData.dat does not read whole")) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    ASSERT_FALSE(trace.empty());
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(MissionsE2ESlot(trace.back(), slot).substr(0, 2), std::to_string(slot) + ":") << "the starters";
    // The orderly exit writes them whole again.
    EXPECT_EQ(SaveFile(MISSIONS_E2E_FILES[0]), mission);
}

TEST_F(MissionsEndToEnd, ATapOnTheTitleSignAndAHarmlessRunCompleteTheirMissions)
{
    // Nobody to harm: no scientists in the title room or the laid rooms.
    UsePackWithoutTitleScientists();
    UsePackWith("xml/missionsystem/missions.xml",
                "<MissionFile>"
                "<Mission UNIQUE_ID='60' MISSION_HASH='TOUCH_SIGN' Param1='1' STARTER='YES' "
                "DESCRIPTION_STRING='MISSION_TOUCH_SIGN'/>"
                "<Mission UNIQUE_ID='61' MISSION_HASH='NO_HARM_SCIENTIST' Param1='50' STARTER='YES' "
                "DESCRIPTION_STRING='MISSION_NO_HARM_SCIENTIST'/>"
                "<Mission UNIQUE_ID='62' MISSION_HASH='TOUCH_SIGN' Param1='1' STARTER='YES' "
                "DESCRIPTION_STRING='MISSION_TOUCH_SIGN'/>"
                "</MissionFile>");
    const int tap = 30, last = 260 + SkarvelRun::TITLE_LAUNCH_DELAY;
    // The sign stands at (-208, -120) from the screen centre on the title, 32 by 32: (68, 525)
    // in the 1024 x 600 window. The tap also launches the run.
    WriteScript(std::to_string(tap) + " touch down 0 68 525\n" + std::to_string(tap + 1) + " touch up 0 68 525\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + std::to_string(last) + " --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const int sign = SkarvelRun::UpdateAfter(m_out, "mission 60 completed");
    EXPECT_GE(sign, tap) << m_out;
    EXPECT_LE(sign, tap + 2) << m_out;
    EXPECT_EQ(SkarvelRun::UpdateAfter(m_out, "mission 62 completed"), sign) << "both sign missions on one tap";
    const int harmless = SkarvelRun::UpdateAfter(m_out, "mission 61 completed");
    const int run = SkarvelRun::UpdateAfter(m_out, "task 2 (play) entered");
    ASSERT_GT(run, 0) << m_out;
    EXPECT_GT(harmless, run) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    for (const SkarvelRun::TraceLine& line : trace)
    {
        const int frame = static_cast<int>(line.Number("frame"));
        if (frame == tap)
        {
            EXPECT_EQ(line.fields.at("touchsign"), "-208,-120,32,32") << "where the script taps";
        }
        if (frame == harmless)
        {
            EXPECT_EQ(line.Number("distance"), 50.0) << "completes at its distance";
        }
        if (frame == last - 1)
        {
            EXPECT_EQ(line.fields.at("harmed"), "0");
            EXPECT_EQ(line.fields.at("touchsign"), "-480,-320,32,32") << "gone with the wall";
        }
    }
}

TEST_F(MissionsEndToEnd, ThePauseScreensMusicButtonAndAPauseCompleteTheirMissions)
{
    UsePackWith("xml/missionsystem/missions.xml",
                "<MissionFile>"
                "<Mission UNIQUE_ID='90' MISSION_HASH='MUTE_MUSIC' Param1='1' STARTER='YES' "
                "DESCRIPTION_STRING='MISSION_MUTE_MUSIC'/>"
                "<Mission UNIQUE_ID='91' MISSION_HASH='PAUSE_DURATION' Param1='2' STARTER='YES' "
                "DESCRIPTION_STRING='MISSION_PAUSE_DURATION'/>"
                "<Mission UNIQUE_ID='92' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='100000' STARTER='YES' "
                "DESCRIPTION_STRING='MISSION_COLLECT_COINS_TOTAL'/>"
                "</MissionFile>");
    // The run starts from the centre, the corner pauses it; the music button sits 22 and 20
    // units in from the top right of the 480 x 320 view: (977, 38) in the 1024 x 600 window.
    const int d = SkarvelRun::TITLE_LAUNCH_DELAY;
    const int start = 30, pause = 55 + d, off = 65 + d, on = 75 + d, last = 195 + d;
    auto tap = [](int pass, const char* at) {
        return std::to_string(pass) + " touch down 0 " + at + "\n" + std::to_string(pass + 1) + " touch up 0 " + at +
               "\n";
    };
    WriteScript(tap(start, "512 300") + tap(pause, "994 26") + tap(off, "977 38") + tap(on, "977 38"));
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + std::to_string(last) + " --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const int opened = SkarvelRun::UpdateAfter(m_out, "pause screen open");
    ASSERT_GT(opened, pause) << m_out;
    ASSERT_LT(opened, off) << m_out;
    EXPECT_FALSE(OutHas("pause screen resume")) << m_out;

    // Off, then on again: two changes make the one cycle.
    const int muted = SkarvelRun::UpdateAfter(m_out, "mission 90 completed");
    EXPECT_GT(muted, on) << m_out;
    EXPECT_LE(muted, on + 2) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    for (const SkarvelRun::TraceLine& line : trace)
    {
        const int frame = static_cast<int>(line.Number("frame"));
        if (frame == off - 1 || frame == on - 1)
        {
            EXPECT_EQ(MissionsE2ESlot(line, 0), frame == off - 1 ? "90:0:2" : "90:0:1") << frame;
        }
        if (frame == opened - 1 || frame == opened + 60)
        {
            EXPECT_EQ(MissionsE2ESlot(line, 1), "91:0:4") << frame;
        }
    }

    // Two seconds of 1/60 s updates from the update that opened the pause screen.
    const int paused = SkarvelRun::UpdateAfter(m_out, "mission 91 completed");
    EXPECT_GE(paused - opened, 119) << m_out;
    EXPECT_LE(paused - opened, 120) << m_out;
    EXPECT_FALSE(OutHas("mission 92 completed")) << m_out;
}
