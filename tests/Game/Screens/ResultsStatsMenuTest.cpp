// The results statistics menu and its friends tab: the best-distance list's rows (merged by
// the name's hash, only raised, stably sorted, zero scores sharing a rank, cut names, score
// texts), its scroll to the player's row, dragging with its 8-unit threshold, momentum and
// elastic ends; the friends panel's start delay, time-out and states with their button; and
// the menu's tabs, remembered tab, rectangle and gadgets caption.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/HUD/ToggleButton.h"
#include "Game/Screens/FriendsLeaderboardPanel.h"
#include "Game/Screens/LeaderboardList.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Screens/ResultsStatsMenu.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Network/SocialNetworking/Leaderboard.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Game/HUD/HUDTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/FakeSocialNetworkProvider.h"
#include "tools/strtab/StringTableCompiler.h"

namespace
{
    // The Scoreloop provider's place taken by a fake that is online or not as the test says,
    // with "ADA" signed in; the results screen of the game record holds the statistics menu
    // at its place, (119, 93), whose rectangle the list's touches must start in.
    class StatsMenuTest : public HUDTest::Fixture
    {
    protected:
        // Each step here has an undo in TearDown, because the fake provider and game_work are
        // shared by every test; the base fixture comes first so its finger state exists before any
        // list reads touches.
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            // SharedScoreloop hands back one shared fake, so its log, online flag, signed-in user
            // and capabilities carry over between tests unless reset here or in TearDown.
            m_provider = &SocialTest::SharedScoreloop();
            m_provider->log.clear();
            // The previous user is kept so TearDown can put it back after Ada is signed in for the
            // player's row.
            m_before = m_provider->GetSignedInUser();
            m_provider->SetSignedInUser(&m_me);
            m_provider->SetOnline(true);
            // Find-friends starts disabled so the panel test can see its button appear only once
            // the capability is granted.
            m_provider->Can(Ombrel::SOCIAL_NETWORK_DASHBOARD_PAGE_ADD_FRIENDS, false);
            // Saved because several tests write the remembered tab into game_work.
            m_page = game_work.statsMenuPage;
            // The tabs' texture; a button without one is disabled at size 0.
            m_bar = Ombrel::Texture2DPtr(new FakeTexture(63, 64, 64, true));
            // Registered under the tab strip's path so the menu's tab buttons get a texture and a
            // real size.
            Ombrel::TextureManager::GetInstance().Add("textures/menus/results2/barLeaderBoard.tex",
                                                      m_bar.Cast<Ombrel::Texture>());
            // The record's results screen is swapped for a fresh one holding the statistics menu;
            // the old pointer is kept for TearDown.
            m_results = game_work.pResults;
            m_screen = new ResultsScreen();
            game_work.pResults = m_screen;
        }
        void TearDown() override
        {
            // The old screen goes back into game_work before ours is deleted, so the record never
            // points at a freed screen.
            game_work.pResults = m_results;
            delete m_screen;
            m_provider->SetSignedInUser(m_before);
            // Every test leaves the shared fake offline, whatever it was before SetUp.
            m_provider->SetOnline(false);
            game_work.statsMenuPage = m_page;
            HUDTest::Fixture::TearDown();
        }

        // A list of n rows scored 1000 down to 1000 - 10 (n - 1), the player's at index own.
        void Fill(LeaderboardList& list, int n, int own)
        {
            // For n = 3, own = 1 this adds friend0 at 1000, Ada at 990 and friend2 at 980; scores
            // fall strictly, so the sorted order is the insertion order and the player's row stays
            // at index own.
            for (int i = 0; i < n; ++i)
            {
                const std::string name = i == own ? std::string("Ada") : "friend" + std::to_string(i);
                list.AddScore(name.c_str(), 1000 - 10 * i);
            }
        }
        // A frame of the fingers, then the list's update.
        void Frame(LeaderboardList& list)
        {
            // Step first so the list's Update reads this frame's touches, not the last frame's.
            Step();
            list.Update();
        }
        static std::vector<int> Ranks(const LeaderboardList& list)
        {
            std::vector<int> ranks;
            // Read in list order, which is the sorted order.
            for (const UserHighscore* row : list.Scores())
                ranks.push_back(row->m_rank);
            return ranks;
        }
        static std::vector<int> Scores(const LeaderboardList& list)
        {
            std::vector<int> scores;
            for (const UserHighscore* row : list.Scores())
                scores.push_back(row->m_score);
            return scores;
        }

        SocialTest::FakeProvider* m_provider = nullptr;
        Ombrel::ISocialNetworkUser* m_before = nullptr;
        SocialTest::NamedUser m_me{"Ada"};
        u8 m_page = 0;
        Ombrel::Texture2DPtr m_bar;
        ResultsScreen* m_results = nullptr;
        ResultsScreen* m_screen = nullptr;
    };

    // Raw touch coordinates (top-left origin, y down) of a point in the game's frame.
    float TouchX(float x)
    {
        // The game frame has its origin at the centre with y up, touches at the top-left with y
        // down: game (119, 60) is touch (359, 100), and raising a game y lowers the touch y.
        return x + 240.0f;
    }
    float TouchY(float y)
    {
        return 160.0f - y;
    }
}

TEST_F(StatsMenuTest, ARowIsOnePerNameAndOnlyRises)
{
    // The names differ only in case, so they merge into one row that keeps the higher score.
    LeaderboardList rising;
    rising.AddScore("nightowl", 300);
    rising.AddScore("NightOwl", 500);
    ASSERT_EQ(rising.Count(), 1u);
    EXPECT_EQ(rising.Scores().front()->m_score, 500);

    // 500 then 300: nothing changes, not even the scroll left by a drag.
    LeaderboardList falling;
    Fill(falling, 6, 0);
    falling.AddScore("nightowl", 500);
    // A 20-unit upward move inside the menu, past the drag threshold, leaves a nonzero scroll that
    // a re-sort would reset.
    Hold(0, TouchX(119.0f), TouchY(60.0f));
    Frame(falling);
    Hold(0, TouchX(119.0f), TouchY(80.0f));
    Frame(falling);
    const float dragged = falling.GetScroll().y;
    ASSERT_GT(dragged, 0.0f);
    const std::vector<int> before = Scores(falling);
    // A lower score for an existing name is ignored outright, so neither order nor scroll changes.
    falling.AddScore("NIGHTOWL", 300);
    EXPECT_EQ(Scores(falling), before);
    EXPECT_FLOAT_EQ(falling.GetScroll().y, dragged) << "no re-sort, no scroll";
}

TEST_F(StatsMenuTest, RowsSortStablyAndZeroScoresShareTheNextRank)
{
    LeaderboardList list;
    // Sorted as 500, 300, 300, 0, 0: the nonzero rows take ranks 1, 2, 3 by position even where
    // equal, while both zeros share rank 4, the one after the last nonzero.
    for (const auto& e : {std::make_pair("a", 500), std::make_pair("b", 0), std::make_pair("c", 0),
                          std::make_pair("d", 300), std::make_pair("e", 300)})
        list.AddScore(e.first, e.second);
    EXPECT_EQ(Scores(list), (std::vector<int>{500, 300, 300, 0, 0}));
    EXPECT_EQ(Ranks(list), (std::vector<int>{1, 2, 3, 4, 4}));
    std::string order;
    for (const UserHighscore* row : list.Scores())
        order += row->m_displayName;
    // Display names are capitalised, so the order reads in capitals.
    EXPECT_EQ(order, "ADEBC") << "equal scores keep the order they came in";
}

TEST_F(StatsMenuTest, ShownNamesAreCutToTenCapitalsAndThreeDots)
{
    struct Case
    {
        const char* name;
        const char* shown;
    } const cases[] = {{"starlight_runner", "STARLIGHT_..."},
                       {"zed", "ZED"},
                       {"abcdefghij", "ABCDEFGHIJ"},
                       {"abcdefghijk", "ABCDEFGHIJ..."}};
    // Names over ten characters keep their first ten, capitalised, and gain three dots; exactly
    // ten, as abcdefghij, are shown whole.
    for (const Case& c : cases)
    {
        LeaderboardList list;
        list.AddScore(c.name, 1);
        EXPECT_STREQ(list.Scores().front()->m_displayName, c.shown) << c.name;
    }
}

TEST_F(StatsMenuTest, ScoresAreWrittenWithOneCommaAndTheMetresGlyph)
{
    struct Case
    {
        int score;
        const char* text;
    } const cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234, "1,234"}, {1234567, "1234,567"}};
    // Only the last three digits are split off, so 1234567 becomes 1234,567 rather than 1,234,567;
    // below 1000 no comma appears.
    for (const Case& c : cases)
    {
        char text[32];
        UserHighscore::FormatScore(c.score, text, sizeof text);
        // The same three UTF-8 bytes follow every score text, and the 32-byte buffer leaves room
        // for them.
        EXPECT_EQ(std::string(text), std::string(c.text) + "\xEE\x80\x85") << c.score;
    }
}

TEST_F(StatsMenuTest, TheListScrollsToThePlayersRowAndSpringsBackIntoRange)
{
    struct Case
    {
        int rows, own;
        float scroll;
    } const cases[] = {{10, 5, 96.0f}, {10, 1, 0.0f}, {3, 2, 0.0f}, {4, 2, 24.0f}, {10, 9, 192.0f}};
    // The cases fit a 24-unit row step with the player's row one below the top: own 5 gives 4 × 24
    // = 96, own 9 of 10 gives 192, past the end at 168 = 7 × 24; own 1 gives 0, and three rows
    // stay at 0 even with own 2.
    for (const Case& c : cases)
    {
        LeaderboardList list;
        Fill(list, c.rows, c.own);
        EXPECT_FLOAT_EQ(list.GetScroll().y, c.scroll) << c.rows << " rows, own " << c.own;
    }

    LeaderboardList last;
    Fill(last, 10, 9);
    std::vector<float> path;
    for (int i = 0; i < 12; ++i)
    {
        // Update alone, with no touches, lets the over-scrolled list spring back toward its end.
        last.Update();
        path.push_back(last.GetScroll().y);
    }
    // 24 over: a quarter (6), then 4.5, then at least 2 a frame, never past the end.
    EXPECT_FLOAT_EQ(path[0], 186.0f);
    EXPECT_FLOAT_EQ(path[1], 181.5f);
    for (float y : path)
        EXPECT_GE(y, 168.0f);
    // Twelve frames suffice: after 6 and 4.5 the remaining 13.5 units close at 2 or more a frame,
    // so at most 7 more frames reach 168.
    EXPECT_FLOAT_EQ(path.back(), 168.0f);
}

TEST_F(StatsMenuTest, ADragStartsPastEightUnitsInsideTheMenuAndCoastsAfterRelease)
{
    LeaderboardList list;
    // Twenty rows give the coast room without reaching an end.
    Fill(list, 20, 0);

    // Outside the menu's rectangle the finger moves the list not at all.
    Hold(0, TouchX(-140.0f), TouchY(60.0f));
    Frame(list);
    Hold(0, TouchX(-140.0f), TouchY(100.0f));
    Frame(list);
    EXPECT_FLOAT_EQ(list.GetScroll().y, 0.0f);
    // The lift and two frames let the release be seen before the next touch, since the list sees a
    // lift one frame late.
    Lift(0);
    Frame(list);
    Frame(list);

    // x 119 is inside the menu's rectangle, which spans 5 to 233 in x and 34 to 152 in y when
    // placed at (119, 93).
    Hold(0, TouchX(119.0f), TouchY(40.0f));
    Frame(list);
    Hold(0, TouchX(119.0f), TouchY(48.0f));
    Frame(list);
    EXPECT_FALSE(list.IsInputDown()) << "8 units are not a drag";
    EXPECT_FLOAT_EQ(list.GetScroll().y, 0.0f);
    Hold(0, TouchX(119.0f), TouchY(49.0f));
    Frame(list);
    EXPECT_TRUE(list.IsInputDown()) << "9 are";
    // Once the threshold is crossed the whole 9 units count, not only the part beyond 8.
    EXPECT_FLOAT_EQ(list.GetScroll().y, 9.0f);
    Hold(0, TouchX(119.0f), TouchY(50.0f));
    Frame(list);
    EXPECT_FLOAT_EQ(list.GetScroll().y, 10.0f) << "then every movement counts";
    Hold(0, TouchX(119.0f), TouchY(60.0f));
    Frame(list);
    EXPECT_FLOAT_EQ(list.GetScroll().y, 20.0f);

    // The finger is seen lifted a frame later; from then on the list coasts.
    Lift(0);
    Frame(list);
    EXPECT_FLOAT_EQ(list.GetScroll().y, 20.0f);
    std::vector<float> steps;
    float last = list.GetScroll().y;
    for (int i = 0; i < 20; ++i)
    {
        Frame(list);
        steps.push_back(list.GetScroll().y - last);
        last = list.GetScroll().y;
    }
    EXPECT_FALSE(list.IsInputDown());
    // The coast starts from the last frame's movement, 10 units from y 50 to 60, multiplied by
    // 0.85 each frame: 8.5, 7.225, 6.141.
    EXPECT_NEAR(steps[0], 8.5f, 1e-4f);
    EXPECT_NEAR(steps[1], 7.225f, 1e-4f);
    EXPECT_NEAR(steps[2], 6.141f, 1e-3f);
    // From 8.5 falling by 0.85 a frame, the steps stay above 2 for nine frames, then drop straight
    // to 0 with nothing in between.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_TRUE(steps[i] == 0.0f || steps[i] > 2.0f) << "coasting stops once the speed is 2 or below";
    EXPECT_FLOAT_EQ(steps.back(), 0.0f);
}

TEST_F(StatsMenuTest, AnAnswerAfterExitChangesNothingAndItsViewIsReleased)
{
    // The answers outlive the list, which releases the view it holds.
    SocialTest::NamedUser bob("bob");
    SocialTest::FixedView late, failed;
    // lastRunDistance becomes the player's own row, so the list has one row before any answer.
    game_work.lastRunDistance = 640;
    LeaderboardList list;
    list.LoadLeaderboards();
    ASSERT_EQ(list.Count(), 1u) << "the player's own row before any answer";
    EXPECT_EQ(list.Scores().front()->m_score, 640);
    // Waiting names the one list answers are delivered to; LoadLeaderboards sets it and Exit
    // clears it.
    EXPECT_EQ(LeaderboardList::Waiting(), &list);

    list.Exit();
    EXPECT_EQ(LeaderboardList::Waiting(), nullptr);
    late.Add(&bob, 900);
    // With nobody waiting the answer adds no row, leaves the list not loaded, and its view is
    // released once.
    LeaderboardList::LeaderboardDownloaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &late);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(list.IsDataFullyLoaded());
    EXPECT_EQ(late.releases, 1) << "nobody holds a view that came too late";

    // An answer with an error keeps the player's row and reports loaded.
    list.LoadLeaderboards();
    LeaderboardList::LeaderboardDownloaded(Ombrel::SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE, &failed);
    EXPECT_TRUE(list.IsDataFullyLoaded());
    EXPECT_TRUE(list.HasErrors());
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(StatsMenuTest, ThePanelWaitsTwoSecondsDownloadsOnceAndTimesOutOnlyWhileOnline)
{
    SocialTest::NamedUser bob("bob");
    SocialTest::FixedView alone, two;
    FriendsLeaderboard panel(false);
    EXPECT_FALSE(panel.GetList().IsWeekly());
    panel.Enter();
    ASSERT_EQ(panel.GetState(), FriendsLeaderboard::FRIENDS_PANEL_LOADING);
    // At 60 updates a second, 114 updates are 1.9 s, before the 2-second delay; 8 more make 122,
    // just past it.
    for (int i = 0; i < 114; ++i)
        panel.Update();
    EXPECT_EQ(LeaderboardList::Waiting(), nullptr) << "1.9 s: no download yet";
    for (int i = 0; i < 8; ++i)
        panel.Update();
    ASSERT_EQ(LeaderboardList::Waiting(), &panel.GetList()) << "2 s: one download";

    // Only the player's row came back: no friends, and the find-friends button only where
    // the network can show that page.
    LeaderboardList::LeaderboardDownloaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &alone);
    // The first update takes the answer into the state; the button's visibility follows on the
    // next.
    panel.Update();
    EXPECT_EQ(panel.GetState(), FriendsLeaderboard::FRIENDS_PANEL_NO_FRIENDS);
    panel.Update();
    EXPECT_FALSE(panel.IsButtonShown());
    // Granting the capability makes the next update show the button.
    m_provider->Can(Ombrel::SOCIAL_NETWORK_DASHBOARD_PAGE_ADD_FRIENDS);
    panel.Update();
    EXPECT_TRUE(panel.IsButtonShown());

    // Offline during the wait, then online again after the delay: no second download.
    panel.Enter();
    for (int i = 0; i < 125; ++i)
        panel.Update();
    ASSERT_EQ(LeaderboardList::Waiting(), &panel.GetList());
    // Offline shows on the next update, and 2400 updates, 40 s, bring no time-out.
    m_provider->SetOnline(false);
    panel.Update();
    EXPECT_EQ(panel.GetState(), FriendsLeaderboard::FRIENDS_PANEL_OFFLINE);
    for (int i = 0; i < 60 * 40; ++i)
        panel.Update();
    EXPECT_EQ(panel.GetState(), FriendsLeaderboard::FRIENDS_PANEL_OFFLINE) << "no time-out while offline";
    EXPECT_TRUE(panel.IsButtonShown()) << "the connect button";
    two.Add(&bob, 10);
    // The answer still reaches the panel's list, which Waiting names, while offline.
    LeaderboardList::LeaderboardDownloaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &two);
    m_provider->SetOnline(true);
    // Back online, one update returns to loading and the next takes the stored answer, bob's row
    // and the player's, to the list state with no further download.
    panel.Update();
    EXPECT_EQ(panel.GetState(), FriendsLeaderboard::FRIENDS_PANEL_LOADING);
    panel.Update();
    EXPECT_EQ(panel.GetState(), FriendsLeaderboard::FRIENDS_PANEL_LIST) << "the earlier answer decides at once";
    EXPECT_EQ(LeaderboardList::Waiting(), nullptr);

    // Online with no answer: the list is given up 30 s after the delay.
    panel.Enter();
    // The delay plus 30 s is 32 s, 1920 updates; 1915 still load, and 10 more pass the limit.
    for (int i = 0; i < 60 * 32 - 5; ++i)
        panel.Update();
    EXPECT_EQ(panel.GetState(), FriendsLeaderboard::FRIENDS_PANEL_LOADING);
    for (int i = 0; i < 10; ++i)
        panel.Update();
    EXPECT_EQ(panel.GetState(), FriendsLeaderboard::FRIENDS_PANEL_FAILED);
    EXPECT_FALSE(panel.IsButtonShown());
    panel.Exit();
}

TEST_F(StatsMenuTest, TheConnectButtonAsksThePreferredNetworkAndTheIconTurnsInSteps)
{
    std::string header, language, error;
    // The compiled table holds only texts 483, 487 and 500, the ones this test's draws show.
    ASSERT_TRUE(StringTableCompiler::Compile("TEXT_0483 483 Connecting\nTEXT_0487 487 Offline\n"
                                             "TEXT_0500 500 Not signed in\n",
                                             header, language, error))
        << error;
    SpriteTest::WriteAsset("stringtables/friends_header.str", header);
    SpriteTest::WriteAsset("stringtables/friends_english.str", language);
    // The game's shared table is emptied and loaded from these assets, then emptied again below so
    // no later test reads them.
    game_work.stringTable.Clear();
    ASSERT_TRUE(game_work.stringTable.LoadHeader("stringtables/friends_header.str"));
    ASSERT_TRUE(game_work.stringTable.LoadLanguage("stringtables/friends_english.str", false));

    // Offline, the panel's first update puts the connect button at y -44.
    m_provider->SetOnline(false);
    FriendsLeaderboard panel(false);
    panel.Enter();
    panel.Update();
    EXPECT_EQ(panel.GetButton()->GetPos().y, -44.0f);
    panel.Draw(*Game::GetInstance());
    EXPECT_STREQ(panel.GetMessageText()->m_text, "Offline");
    m_provider->log.clear();
    // The press asks the provider to connect, which the fake logs, and returns false.
    EXPECT_FALSE(FriendsLeaderboard::ConnectPressed());
    EXPECT_EQ(m_provider->Log(), "connect");
    // Draw reads the connecting flag at once and titles the panel with the connecting text.
    m_provider->SetConnecting(true);
    panel.Draw(*Game::GetInstance());
    EXPECT_STREQ(panel.GetTitleText()->m_text, "Connecting") << "the icon while connecting";
    m_provider->SetConnecting(false);
    m_provider->SetOnline(true);
    panel.Draw(*Game::GetInstance());
    EXPECT_STREQ(panel.GetMessageText()->m_text, "Not signed in") << "online, before the panel's update sees it";
    game_work.stringTable.Clear();

    struct Case
    {
        float timer, angle;
    } const cases[] = {{0.0f, 360.0f}, {0.13f, 315.0f}, {0.5f, 180.0f}, {0.99f, 45.0f}};
    // The cases fit 360 minus 45 per whole eighth of the timer: 0.13 holds one eighth, 315; 0.5
    // four, 180; 0.99 seven, 45.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FriendsLeaderboard::SpinAngle(c.timer), c.angle) << c.timer;
}

TEST_F(StatsMenuTest, TheRememberedTabIsChosenOnceByTheNetworkAndKeptAfterwards)
{
    struct Case
    {
        bool online;
        u8 remembered;
        u8 mode;
    } const cases[] = {{true, 255, 0}, {false, 255, 1}, {false, 0, 0}, {true, 1, 1}};
    // A remembered 255 lets Enter choose by the network, 0 online and 1 offline; a remembered 0 or
    // 1 is kept whatever the network, and Enter writes the chosen tab back.
    for (const Case& c : cases)
    {
        m_provider->SetOnline(c.online);
        game_work.statsMenuPage = c.remembered;
        StatsMenu menu;
        EXPECT_EQ(menu.GetMode(), c.online ? 0 : 1) << "built offline, it starts on the gadgets tab";
        menu.Enter();
        EXPECT_EQ(menu.GetMode(), c.mode);
        EXPECT_EQ(game_work.statsMenuPage, c.mode);
        menu.Exit();
    }
}

TEST_F(StatsMenuTest, EqualLabelsShareTheStripAndTheRectangleHasItsEdges)
{
    // With no results screen both tab labels fall back to one text, so both tabs get the same
    // width.
    game_work.pResults = nullptr;
    StatsMenu menu;
    menu.SetPosition(_Vector2<float>(119.0f, 93.0f));
    EXPECT_FLOAT_EQ(menu.GetAllButton()->GetScale().x, 114.0f) << "both labels missing: the same fallback text";
    EXPECT_FLOAT_EQ(menu.GetPerksButton()->GetScale().x, 114.0f);
    // Each tab is 114 wide, so centres 62 and 176 put the strip from 5 to 233, the menu's x edges
    // around 119.
    EXPECT_FLOAT_EQ(menu.GetAllButton()->GetPos().x, 62.0f);
    EXPECT_FLOAT_EQ(menu.GetPerksButton()->GetPos().x, 176.0f);
    EXPECT_FLOAT_EQ(menu.GetPerksButton()->GetPos().y, 141.0f);

    struct Case
    {
        float x, y;
        bool inside;
    } const cases[] = {{5.0f, 93.0f, true},     {233.0f, 93.0f, true},   {119.0f, 34.0f, true},
                       {119.0f, 152.0f, true},  {4.99f, 93.0f, false},   {233.01f, 93.0f, false},
                       {119.0f, 33.99f, false}, {119.0f, 152.01f, false}};
    // The rectangle spans 119 ± 114 and 93 ± 59 with edges included: 5, 233, 34 and 152 are
    // inside, a hundredth beyond is not.
    for (const Case& c : cases)
        EXPECT_EQ(menu.IsInputInsideMenu(_Vector2<float>(c.x, c.y)), c.inside) << c.x << "," << c.y;
}

TEST_F(StatsMenuTest, ATabPressShowsItsPanelFromTheSameUpdateEvenWhenAlreadyShown)
{
    game_work.statsMenuPage = 0;
    StatsMenu menu;
    menu.SetPosition(_Vector2<float>(119.0f, 93.0f));
    menu.Enter();
    ASSERT_EQ(menu.GetMode(), 0);
    // (176, 141) is the gadgets tab's centre, so the press lands on it.
    Hold(0, TouchX(176.0f), TouchY(141.0f));
    Step();
    // One update handles the press and switches both the shown panel and the remembered tab.
    menu.Update();
    EXPECT_EQ(menu.GetMode(), 1);
    EXPECT_EQ(game_work.statsMenuPage, 1);
    EXPECT_TRUE(menu.GetPerksButton()->IsSelected());
    EXPECT_FALSE(menu.GetAllButton()->IsSelected());
    EXPECT_FALSE(menu.IsInputDown()) << "a finger on the gadgets tab drags nothing";

    // The selected tab answers no touch; calling its handler again changes nothing else.
    menu.PerksCalled();
    EXPECT_EQ(menu.GetMode(), 1);
    // The finger is lifted and frames settled before Exit so no touch stays held into the next
    // test.
    Lift(0);
    Settle();
    menu.Exit();
}

TEST_F(StatsMenuTest, TheGadgetsCaptionNamesTheComboOrJoinsTheTitlesWithinItsBuffer)
{
    // Text 744 of the game's table is the caption when no gadget title is given, drawn in grey.
    const std::string none = GETSTRING(&game_work.stringTable, 744);
    const Colour white = Colour::White, grey(100, 100, 100, 255), cyanTop(130, 240, 250, 255);
    struct Case
    {
        const char* combo;
        const char* first;
        const char* second;
        std::string text;
        Colour top;
    } const cases[] = {{nullptr, nullptr, nullptr, none, grey},
                       {nullptr, "Jet Boots", nullptr, "Jet Boots", white},
                       {nullptr, nullptr, "Robot Dog", "Robot Dog", white},
                       {nullptr, "Jet Boots", "Robot Dog", "Jet Boots + Robot Dog", white},
                       {"Dog Jet", "Jet Boots", "Robot Dog", "Dog Jet", cyanTop}};
    for (const Case& c : cases)
    {
        const char* titles[2] = {c.first, c.second};
        PerksList::Caption caption;
        // A combo name wins over the titles and takes the cyan top; a single title stands alone;
        // two join with " + ".
        PerksList::ComposeCaption(c.combo, titles, caption);
        EXPECT_EQ(std::string(caption.text), c.text);
        // Only red and green of the top colour are compared, enough to tell white, grey and cyan
        // apart.
        EXPECT_EQ(caption.top.r, c.top.r) << c.text;
        EXPECT_EQ(caption.top.g, c.top.g) << c.text;
    }

    // Two titles longer than the buffer: the caption is cut, not overrun.
    const std::string longTitle(400, 'x');
    const char* titles[2] = {longTitle.c_str(), longTitle.c_str()};
    PerksList::Caption caption;
    PerksList::ComposeCaption(nullptr, titles, caption);
    // Two 400-character titles exceed the buffer, so the caption fills CAPTION_BYTES - 1
    // characters; its first 403 are the whole first title and the separator.
    EXPECT_EQ(std::strlen(caption.text), PerksList::CAPTION_BYTES - 1);
    EXPECT_EQ(std::string(caption.text, 403), longTitle + " + ");
}
