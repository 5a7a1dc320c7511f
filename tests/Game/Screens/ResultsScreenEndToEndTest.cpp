// The results screen in the real executable, headless on the fixed frame step, after a run
// ended by a hurt and the mission results board: the screen comes to rest on its tenth
// update, a tap on the action shot enlarges it and a later release brings it back, play
// again starts the next run half a second after the fade without the title's logo, and a
// second visit's home button returns to the title with the title's music and the column's
// tab in its corner; the statistics and the main record count both visits. The statistics
// menu beside the figures: online, its friends tab downloads the best distances from the
// Scoreloop service after 2 s and shows them with the player's row marked, the home button's
// lamp inside its button and the missions tab whole above the bottom edge; offline, it opens
// on the gadgets tab, whose equipped gadgets' icons fill their slots alike and whose caption
// names both, its friends tab offers to connect in two lines clear of the button, and the
// rows come once the network is back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Progress/GameSave.h"
#include "Source/File/StringHash.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    // The run, the board's two continues, the thumbnail tapped, a release anywhere, play
    // again, then the second visit (straight to the results task) left by home. All after the
    // title's tap come later by its launch delay, D.
    const int RESULTS_E2E_D = SkarvelRun::TITLE_LAUNCH_DELAY;
    const std::string RESULTS_E2E_SCRIPT = SkarvelRun::AfterLaunch(
        "30 touch down 0 500 300\n31 touch up 0 500 300\n60 player hurt\n"
                                           "345 touch down 0 747 521\n346 touch up 0 747 521\n"
                                           "400 touch down 0 747 521\n401 touch up 0 747 521\n"
                                           "420 touch down 0 284 388\n421 touch up 0 284 388\n"
                                           "450 touch down 0 100 100\n451 touch up 0 100 100\n"
                                           "490 touch down 0 766 510\n491 touch up 0 766 510\n"
                                           "600 results\n"
                                           "620 touch down 0 966 377\n621 touch up 0 966 377\n",
        32);

    class ResultsScreenEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        ResultsScreenEndToEnd() : Fixture("skarvel-results") {}

        // The Scoreloop service with the player "tester" and four others, all of whose bests
        // lie below the run's distance.
        void SeedFriends()
        {
            std::filesystem::create_directories(m_dir + "/run");
            std::ofstream(m_dir + "/run/scoreloop.json")
                << "{\"users\": [{\"login\": \"starlight_runner\", \"best\": {\"1\": 4}}, {\"login\": \"zed\", "
                   "\"best\": {\"1\": 3}}, {\"login\": \"tester\", \"player\": true, \"best\": {\"1\": 1}}, "
                   "{\"login\": \"ann\", \"best\": {\"1\": 2}}, {\"login\": \"bob\", \"best\": {\"1\": 1}}]}\n";
        }

        // A run launched at once and sent to the results in pass 200, traced and captured
        // at its last pass; its trace, `frames` lines of it when the run went as far.
        std::vector<SkarvelRun::TraceLine> ResultsCapturedAtTheEnd(int frames)
        {
            WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n200 results\n");
            const std::string last = std::to_string(frames);
            EXPECT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:01 --script '" + m_dir +
                          "/script.txt' --frames " + last + " --capture " + last + ":'" + m_dir + "/cap' --trace '" +
                          m_dir + "/trace.txt'"),
                      0)
                << m_err;
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }
    };

    // "tab:friends panel state:rows:scroll" of the statistics menu, split.
    std::vector<std::string> StatsMenuOf(const SkarvelRun::TraceLine& line)
    {
        std::vector<std::string> parts;
        std::stringstream in(line.fields.at("statsmenu"));
        for (std::string part; std::getline(in, part, ':');)
            parts.push_back(part);
        return parts;
    }

    bool Started(const SkarvelRun::TraceLine& line, const std::string& effect)
    {
        std::stringstream in(line.fields.at("effects"));
        for (std::string part; std::getline(in, part, ',');)
            if (part == effect)
                return true;
        return false;
    }

    // "state:value" of a trace field; -1 for "-".
    int StateOf(const SkarvelRun::TraceLine& line, const char* field)
    {
        const std::string& v = line.fields.at(field);
        return v == "-" ? -1 : std::stoi(v);
    }
    float ValueOf(const SkarvelRun::TraceLine& line, const char* field)
    {
        const std::string& v = line.fields.at(field);
        const size_t colon = v.find(':');
        return colon == std::string::npos ? -1.0f : std::stof(v.substr(colon + 1));
    }
}

TEST_F(ResultsScreenEndToEnd, RestsEnlargesTheShotPlaysAgainAndGoesHome)
{
    const int D = RESULTS_E2E_D;
    // The board's continues are timed for a star won in the run's first frame.
    UsePackWithFirstMissionDoneAtOnce();
    WriteScript(RESULTS_E2E_SCRIPT);
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + std::to_string(650 + D) + " --trace '" + m_dir + "/trace.txt' --capture " +
                  std::to_string(650 + D) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GE(trace.size(), 650u + D);
    auto at = [&trace](int frame) -> const SkarvelRun::TraceLine& { return trace[static_cast<size_t>(frame - 1)]; };

    // The first visit: entered with the whole screen height to slide, at rest on the 10th update.
    int entered = 0;
    for (int f = 300 + D; f < 450 + D && !entered; ++f)
        if (at(f).Number("task") == 5.0 && StateOf(at(f), "results") == 1)
            entered = f;
    ASSERT_GT(entered, 0) << m_out;
    EXPECT_FLOAT_EQ(ValueOf(at(entered), "results"), 320.0f);
    EXPECT_FLOAT_EQ(ValueOf(at(entered + 9), "results"), 0.625f);
    EXPECT_EQ(StateOf(at(entered + 10), "results"), 0);
    EXPECT_FLOAT_EQ(ValueOf(at(entered + 10), "results"), 0.0f);

    // The tap on the thumbnail: fully enlarged within 0.3 s, then the exit control up.
    EXPECT_EQ(StateOf(at(419 + D), "actionshot"), 0);
    EXPECT_EQ(StateOf(at(420 + D), "actionshot"), 1);
    EXPECT_FLOAT_EQ(ValueOf(at(420 + D + 18), "actionshot"), 1.0f);
    EXPECT_EQ(StateOf(at(449 + D), "actionshot"), 3);
    // The release anywhere takes it back: the control down, the frame in, the shrink.
    int back = 0;
    for (int f = 450 + D; f < 490 + D && !back; ++f)
        if (StateOf(at(f), "actionshot") == 5)
            back = f;
    ASSERT_GT(back, 0);
    EXPECT_LE(back, 454 + D);
    EXPECT_EQ(StateOf(at(back + 20), "actionshot"), 0);
    EXPECT_FLOAT_EQ(ValueOf(at(back + 20), "actionshot"), 0.0f);

    // Play again: the fade to black, then the rebuilt level's title hands over to the next run
    // half a second later (a quarter second's wait for the fade, the launch's last quarter),
    // and the logo stays flown off all the while. The first visit shows it at rest.
    EXPECT_EQ(at(20).fields.at("logo"), "1:16");
    EXPECT_EQ(StateOf(at(492 + D), "results"), 4);
    int title = 0;
    for (int f = 492 + D; f < 540 + D && !title; ++f)
        if (at(f).Number("task") == 1.0)
            title = f;
    ASSERT_GT(title, 0) << m_out;
    EXPECT_EQ(at(title).fields.at("results"), "-");
    int play = 0;
    for (int f = title; f < 600 + D && !play; ++f)
    {
        if (at(f).Number("task") == 2.0)
            play = f;
        const std::string& logo = at(f).fields.at("logo");
        EXPECT_TRUE(logo == "-" || logo.substr(logo.find(':') + 1) == "272") << f << ": " << logo;
    }
    ASSERT_GT(play, 0) << m_out;
    EXPECT_GE(play - title, 30);
    EXPECT_LE(play - title, 32);

    // The second visit's home button: back to the title with the title's music.
    int second = 0;
    for (int f = 600 + D; f < 615 + D && !second; ++f)
        if (at(f).Number("task") == 5.0)
            second = f;
    ASSERT_GT(second, 0);
    EXPECT_EQ(at(615 + D).Number("task"), 5.0);
    EXPECT_EQ(StateOf(at(615 + D), "results"), 0);
    const SkarvelRun::TraceLine& last = trace.back();
    EXPECT_EQ(last.Number("task"), 1.0);
    EXPECT_EQ(last.fields.at("results"), "-");
    EXPECT_EQ(last.Hash("song"), StringHash("menu_amb_lp"));
    // Back on the title, the column's tab shows in the top right-hand corner: its yellow rim
    // (still dimmed by the fade in).
    StandIn::RgbaImage home;
    ASSERT_TRUE(Frame(650 + D, home));
    int rim = 0;
    for (int y = 0; y < 110; ++y)
        for (int x = 930; x < 1024; ++x)
        {
            const uint8_t* p = home.Pixel(x, y);
            rim += p[0] > 120 && p[1] > 90 && p[0] - p[2] > 70;
        }
    EXPECT_GT(rim, 100) << "the tab's rim pixels";

    // After the quit: both visits booked, each with the distance its level had run.
    const u32 first = static_cast<u32>(at(entered).Number("distance"));
    const u32 next = static_cast<u32>(at(second).Number("distance"));
    ASSERT_GT(first, 0u);
    ASSERT_GT(next, 0u);
    const std::string statistics = SkarvelRun::ReadAll(m_dir + "/run/data/savedir/statisticsmanagersavedata.dat");
    int games = -1;
    for (size_t p = 4; p + 8 <= statistics.size(); p += 8)
        if (SkarvelRun::ValueAt<u32>(statistics, p) == StringHash("TOTAL_GAMES_PLAYED"))
            games = static_cast<int>(SkarvelRun::ValueAt<u32>(statistics, p + 4));
    EXPECT_EQ(games, 2) << SkarvelRun::Hex(statistics);
    const std::string main = SkarvelRun::ReadAll(m_dir + "/run/data/savedir/mainsavedata.dat");
    ASSERT_EQ(main.size(), 328u);
    EXPECT_EQ(SkarvelRun::ValueAt<u32>(main, GameSave::OFFSET_BEST_DISTANCE), std::max(first, next));
    EXPECT_EQ(SkarvelRun::ValueAt<u32>(main, GameSave::OFFSET_TOTAL_DISTANCE), first + next);
}

// The launcher's "results" line under the open pause screen closes the pause first: the
// results screen's buttons stay its own, and the back key that would have resumed the pause
// does not free them under the screen.
TEST_F(ResultsScreenEndToEnd, AResultsLineUnderThePauseScreenClosesThePauseFirst)
{
    WriteScript("22 touch down 0 512 300\n23 touch up 0 512 300\n150 back\n200 results\n260 back\n");
    ASSERT_EQ(Run("--headless --fixed-step --script '" + m_dir + "/script.txt' --frames 280 --trace '" + m_dir +
                  "/trace.txt'"),
              0)
        << m_err;
    EXPECT_TRUE(OutHas("results: the pause screen is closed first")) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GE(trace.size(), 280u);
    EXPECT_EQ(trace[198].Number("task"), 2.0);
    EXPECT_EQ(trace[198].Number("paused"), 1.0);
    size_t entered = 0;
    for (size_t i = 199; i < trace.size() && !entered; ++i)
        if (trace[i].Number("task") == 5.0)
            entered = i;
    ASSERT_GT(entered, 0u) << m_out;
    for (size_t i = entered; i < trace.size(); ++i)
        EXPECT_EQ(trace[i].Number("paused"), 0.0) << "frame " << i + 1;

    // Once quit is pressed the pause screen is restarting the level: the line does nothing
    // and says so, and the title follows.
    StartAfresh();
    WriteScript("22 touch down 0 512 300\n23 touch up 0 512 300\n150 back\n170 touch down 0 243 553\n"
                "171 touch up 0 243 553\n173 results\n");
    ASSERT_EQ(Run("--headless --fixed-step --script '" + m_dir + "/script.txt' --frames 200 --trace '" + m_dir +
                  "/trace.txt'"),
              0)
        << m_err;
    EXPECT_TRUE(OutHas("results: not while the pause screen restarts the level")) << m_out;
    EXPECT_TRUE(OutHas("pause screen restart (title)")) << m_out;
    const std::vector<SkarvelRun::TraceLine> quit = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GE(quit.size(), 200u);
    for (const SkarvelRun::TraceLine& line : quit)
        EXPECT_NE(line.Number("task"), 5.0) << "frame " << line.Number("frame");
    EXPECT_EQ(quit.back().Number("task"), 1.0);
}

TEST_F(ResultsScreenEndToEnd, OnlineTheFriendsTabShowsTheBestDistancesWithThePlayersRowMarked)
{
    SeedFriends();
    const std::vector<SkarvelRun::TraceLine> trace = ResultsCapturedAtTheEnd(330);
    ASSERT_EQ(trace.size(), 330u);
    auto at = [&trace](int frame) -> const SkarvelRun::TraceLine& { return trace[static_cast<size_t>(frame - 1)]; };
    EXPECT_EQ(at(199).Number("statstab"), 255.0) << "not chosen before the first results";
    ASSERT_EQ(at(200).Number("task"), 5.0);
    EXPECT_EQ(at(200).Number("statstab"), 0.0) << "online: the friends tab";
    EXPECT_EQ(StatsMenuOf(at(200))[0], "0");

    // The icon for 2 s, the download, then the list a few passes later.
    int listed = 0;
    for (int f = 200; f <= 330 && !listed; ++f)
        if (StatsMenuOf(at(f))[1] == "2")
            listed = f;
    EXPECT_EQ(StatsMenuOf(at(319))[1], "1");
    ASSERT_GT(listed, 320);
    EXPECT_LT(listed, 326);
    EXPECT_EQ(StatsMenuOf(at(330)), (std::vector<std::string>{"0", "2", "5", "0.0"}));

    StandIn::RgbaImage image;
    ASSERT_TRUE(Frame(330, image));
    auto colourAt = [&image](float x, float y) {
        const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Between the name and the distance of each row, rows 24 apart from y 115 down.
    const std::vector<int> own{199, 138, 0}, other{49, 60, 82}, panel{29, 35, 50};
    EXPECT_EQ(colourAt(160.0f, 115.0f), own);
    EXPECT_EQ(colourAt(160.0f, 103.0f), panel) << "the gap between rows";
    EXPECT_EQ(colourAt(160.0f, 91.0f), other);
    EXPECT_EQ(colourAt(160.0f, 67.0f), other);
    EXPECT_EQ(colourAt(160.0f, 37.0f), other) << "the top of the fourth row";
    EXPECT_EQ(colourAt(160.0f, 34.9f), panel) << "cut at the clip's bottom, y 35.4";

    // The action shot's gold frame stays below "COINS n" (device x 185 to 300, y 170 to 210).
    int gold = 0;
    for (int y = 170; y < 210; ++y)
        for (int x = 185; x < 300; ++x)
        {
            const uint8_t* p = image.Pixel(x, y);
            gold += p[0] > 170 && p[1] > 120 && p[2] < 90;
        }
    EXPECT_EQ(gold, 0) << "the frame's gold over the coins line";
    // The shop button's lit lamp stays left of its label's S (device x 630 to 670, y 295 to 355).
    int lamp = 0;
    for (int y = 295; y < 355; ++y)
        for (int x = 630; x < 670; ++x)
        {
            const uint8_t* p = image.Pixel(x, y);
            lamp += p[0] > 170 && p[1] > 120 && p[2] < 90;
        }
    EXPECT_EQ(lamp, 0) << "the lamp's yellow over SHOP";
    // The home button's lamp lies inside its button (from y -59 down to -61, its frame's
    // edge): nothing of it below.
    int spilt = 0;
    for (float y = -61.5f; y >= -72.0f; y -= 0.5f)
        for (float x = 195.0f; x <= 231.0f; x += 0.5f)
        {
            const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
            spilt += p[0] > 170 && p[1] > 120 && p[2] < 90;
        }
    EXPECT_EQ(spilt, 0) << "the home lamp's yellow below its button";
    // The missions panel's tab, at the left edge, ends above the screen's bottom edge: the
    // bottom rows below it hold neither its gold outline nor its navy.
    int cut = 0;
    for (float y = -157.5f; y >= -159.8f; y -= 0.25f)
        for (float x = -239.8f; x <= -205.0f; x += 0.5f)
        {
            const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
            cut += (p[0] > 170 && p[1] > 120 && p[2] < 90) || (p[2] > 60 && p[2] > p[0] + 25);
        }
    EXPECT_EQ(cut, 0) << "the missions tab cut by the bottom edge";
}

// Online with only the player on the board, the friends tab says there are no friends here
// yet and offers no find-friends button: the score service the game prefers has no page to
// find friends on, so the button would lead nowhere.
TEST_F(ResultsScreenEndToEnd, OnlineWithNoFriendsTheTabOffersNoButtonThatLeadsNowhere)
{
    std::filesystem::create_directories(m_dir + "/run");
    std::ofstream(m_dir + "/run/scoreloop.json")
        << "{\"users\": [{\"login\": \"tester\", \"player\": true, \"best\": {\"1\": 1}}]}\n";
    const std::vector<SkarvelRun::TraceLine> trace = ResultsCapturedAtTheEnd(340);
    ASSERT_EQ(trace.size(), 340u);
    EXPECT_EQ(StatsMenuOf(trace.back())[0], "0") << "the friends tab";
    EXPECT_EQ(StatsMenuOf(trace.back())[1], "3") << "no friends";
    // Where the button would stand, under the message (about x 46 to 191, y 40 to 83): the
    // panel's dark, no button's blue.
    StandIn::RgbaImage image;
    ASSERT_TRUE(Frame(340, image));
    int plate = 0;
    for (float y = 45.0f; y <= 78.0f; y += 1.0f)
        for (float x = 55.0f; x <= 180.0f; x += 1.0f)
        {
            const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
            plate += p[2] > 150 && p[2] > p[0] + 60;
        }
    EXPECT_EQ(plate, 0) << "a button on the friends tab";
}

TEST_F(ResultsScreenEndToEnd, OfflineTheGadgetsTabIsChosenAndTheFriendsTabOffersToConnect)
{
    SeedFriends();
    ASSERT_TRUE(EquipGadget("PERK_ROBOT_DOG01", "PERK_TOKEN_MAGNET01"));
    // Offline results; the friends tab (device y 36); connect (device (766, 186)); the
    // network back; the gadgets tab again.
    WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n150 network off\n200 results\n"
                "220 touch down 0 600 36\n221 touch up 0 600 36\n240 touch down 0 766 186\n"
                "241 touch up 0 766 186\n260 network on\n400 touch down 0 938 36\n401 touch up 0 938 36\n");
    ASSERT_EQ(Run("--headless --verbose --fixed-step --start-date 2026-03-01T09:30:01 --script '" + m_dir +
                  "/script.txt' --frames 410 --trace '" + m_dir + "/trace.txt' --capture 215,230:'" + m_dir + "/cap'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), 410u);
    auto at = [&trace](int frame) -> const SkarvelRun::TraceLine& { return trace[static_cast<size_t>(frame - 1)]; };
    auto startedWithin = [&at](const std::string& effect, int from, int to) {
        for (int f = from; f <= to; ++f)
            if (Started(at(f), effect))
                return f;
        return 0;
    };

    ASSERT_EQ(at(200).Number("task"), 5.0);
    EXPECT_EQ(at(200).Number("statstab"), 1.0) << "offline: the gadgets tab";
    EXPECT_EQ(StatsMenuOf(at(219))[0], "1");

    // The equipped robot dog and token magnet on the gadgets tab: each icon fills its slot as
    // the magnet's does (at least 40 pixels across), so the token magnet's icon (the right
    // slot) spans as wide a row, from its first bright pixel to its last, as the dog's.
    StandIn::RgbaImage gadgets;
    ASSERT_TRUE(Frame(215, gadgets));
    auto widestIcon = [&gadgets](int x0, int x1) {
        int widest = 0;
        for (int y = 80; y < 160; ++y)
        {
            int first = -1, last = -1;
            for (int x = x0; x < x1; ++x)
            {
                const uint8_t* p = gadgets.Pixel(x, y);
                if (std::max({p[0], p[1], p[2]}) > 100)
                {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            widest = std::max(widest, first < 0 ? 0 : last - first + 1);
        }
        return widest;
    };
    const int dog = widestIcon(600, 766), tokenMagnet = widestIcon(766, 940);
    EXPECT_GE(dog, 40) << "the robot dog's icon in the left slot";
    EXPECT_NEAR(tokenMagnet, dog, 4) << "the token magnet's icon beside the dog's";

    // The caption under the slots names both gadgets: "ROBOT DOG + TOKEN MAGNET" spans most of
    // its bar (the dog's name alone spans less than half of it), and stays inside the bar.
    int captionLeft = -1, captionRight = -1;
    for (int y = 185; y < 225; ++y)
        for (int x = 500; x < 1024; ++x)
        {
            const uint8_t* p = gadgets.Pixel(x, y);
            if (std::min({p[0], p[1], p[2]}) > 200)
            {
                captionLeft = captionLeft < 0 || x < captionLeft ? x : captionLeft;
                captionRight = std::max(captionRight, x);
            }
        }
    ASSERT_GT(captionLeft, 0) << "no caption under the gadget slots";
    EXPECT_GT(captionRight - captionLeft, 360) << "the caption names one gadget only";
    EXPECT_GE(captionLeft, 526) << "the caption runs past the bar's left end";
    EXPECT_LE(captionRight, 1000) << "the caption runs past the bar's right end";

    // The friends tab: the click, the connect invitation while offline.
    EXPECT_GT(startedWithin("74", 219, 222), 0);
    EXPECT_EQ(at(225).Number("statstab"), 0.0);
    EXPECT_EQ(StatsMenuOf(at(225))[0], "0");
    EXPECT_EQ(StatsMenuOf(at(225))[1], "0");

    // The green invitation is one line, clear of the panel's sides (device x 522 to 1008), and
    // ends above the connect button's frame (device x 766).
    StandIn::RgbaImage image;
    ASSERT_TRUE(Frame(230, image));
    int textBottom = -1, textLines = 0, textLeft = 1024, textRight = -1;
    for (int y = 60; y < 240; ++y)
    {
        bool green = false;
        for (int x = 520; x < 1010; ++x)
        {
            const uint8_t* p = image.Pixel(x, y);
            if (p[1] > 120 && p[0] < 120 && p[2] < 60)
            {
                green = true;
                textLeft = std::min(textLeft, x);
                textRight = std::max(textRight, x);
            }
        }
        textLines += green && textBottom != y - 1;
        if (green)
            textBottom = y;
    }
    int buttonTop = -1;
    for (int y = 60; y < 240 && buttonTop < 0; ++y)
        if (image.Pixel(766, y)[2] > 120)
            buttonTop = y;
    EXPECT_EQ(textLines, 1);
    EXPECT_GE(textLeft, 540) << "the invitation runs to the panel's left side";
    EXPECT_LE(textRight, 990) << "the invitation runs to the panel's right side";
    ASSERT_GT(textBottom, 0);
    EXPECT_GE(buttonTop - textBottom, 6) << "the second line runs into the button at device y " << buttonTop;

    // Connect: asked of Scoreloop once, the click, and still offline.
    EXPECT_GT(startedWithin("71", 240, 244), 0);
    const size_t connect = m_out.find("[Scoreloop Sample] Connect to Scoreloop\n");
    ASSERT_NE(connect, std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("[Scoreloop Sample] Connect to Scoreloop\n", connect + 1), std::string::npos);
    EXPECT_EQ(StatsMenuOf(at(259))[1], "0");

    // The network back: the icon with its caption for the 2 s delay, then the rows.
    EXPECT_EQ(StatsMenuOf(at(262))[1], "1");
    EXPECT_EQ(StatsMenuOf(at(378))[1], "1");
    EXPECT_EQ(StatsMenuOf(at(399)), (std::vector<std::string>{"0", "2", "5", "0.0"}));

    // The gadgets tab again; the additional record keeps it.
    EXPECT_GT(startedWithin("74", 400, 403), 0);
    EXPECT_EQ(at(410).Number("statstab"), 1.0);
    const std::string additional = SkarvelRun::ReadAll(m_dir + "/run/data/savedir/additionalsavedata.dat");
    ASSERT_EQ(additional.size(), 68u);
    EXPECT_EQ(static_cast<int>(static_cast<u8>(additional[GameSaveAdditional::OFFSET_STATS_PAGE])), 1);
}
