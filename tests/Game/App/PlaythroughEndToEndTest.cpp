// The whole game played through once in the real executable, headless on the fixed frame
// step with the start date pinned, against the local peer of the online service, the way a
// player walks it: the load stages to the title, the title's column and its missions panel,
// a run with the robot dog and two bought revives (flight and fire over the tutorial's
// zappers, coins, slot tokens, scientists knocked over, a vehicle pickup, its ride and its
// wreck, a missile that kills, the revive, a laser set and the last death), the slot
// machine and its prize, the
// mission results board with a bought mission and the level it completes, the results screen
// with the new best that goes to the leaderboards, the shop (the top hat bought and worn, My
// Stuff's statistics, the achievements tab), the next run in the top hat, the dashboard of
// the online service, and quit. Every screen's frame is compared with its approved image; a
// second start reads the saved progress back. The pack brings the first vehicle pickup and
// the first slot token sooner than the game's own tables (by 120 and 40 m rather than 500
// and 400) and weighs laser sets six times as much from 300 m, so that one comes within
// the run's 1400 m.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "tests/Support/CorvixNetPeer.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const PLAYTHROUGH_NET_KEY = "Pt7Hq2Lx9Vc4Nb6M";
    const char* const PLAYTHROUGH_NET_IV = "yR5tE3wQ1uI8oP0a";
    const char* const PLAYTHROUGH_DATE = "2026-03-01T09:30:00";
    const std::string PLAYTHROUGH_IMAGES = OMBREL_SOURCE_DIR "/tests/Game/App/PlaythroughImages";

    // Device pixels (1024 x 600) of the title's tab, of the open column's missions, dashboard
    // and quit buttons, and of empty space left of the column.
    const int PT_TAB_X = 1005, PT_TAB_Y = 28, PT_COLUMN_X = 873, PT_MISSIONS_Y = 132, PT_QUIT_Y = 389;
    const int PT_DASHBOARD_X = 791, PT_DASHBOARD_Y = 559, PT_EMPTY_X = 200, PT_EMPTY_Y = 300;

    // The passes of the walk (the launcher's passes, 1/60 s of the pinned clock each), and the
    // captured frame of each screen.
    const int PT_LAUNCH = 140;           // the run starts in pass 201, its level moves from 253
    const int PT_SUIT_LOST = 2144;       // the wreck of the gravity suit picked up at 422 m
    const int PT_DEATH = 2533;           // the missile hits the character on foot
    const int PT_REVIVE = 2557;          // the revive button, which stands at the top
    const int PT_BUY_MISSION = 2700;     // the second mission completed as the shop does
    const int PT_LAST_DEATH = 2963;      // the last death, under the lasers
    const int PT_TOKENS = 3000;          // the run's two tokens made four
    const int PT_SLOTS = 3150;           // the lever, after the machine has slid in
    const int PT_BOARD = 3937;           // the board's continue, once the level's reward is paid
    const int PT_SHOP = 4267;            // the results screen's shop button
    const int PT_PLAY_AGAIN = 4527;      // back on the results screen
    const int PT_SECOND_HURT = 4737;     // the next run's end
    const int PT_HOME = 4937;            // the second results screen's home button
    const int PT_DASHBOARD = 5017;       // the title's tab, then the dashboard's button
    const int PT_SIGN_IN = 5072;         // the dashboard's registration, sign-out and sign-in
    const int PT_QUIT = 5264;            // the column's quit button
    const int PT_FRAMES = 5284;
    // The time stamp of the service's catalogue.
    const int PT_CATALOGUE_TIME = 7777;

    struct PlaythroughShot
    {
        int frame;
        const char* screen;
    };
    const PlaythroughShot PT_SHOTS[] = {
        {64, "title"},         {860, "run"},           {3280, "slots"},          {3897, "board"},
        {4262, "results"},     {4387, "shop"},          {4432, "statistics"},     {4477, "achievements"},
        {4657, "next_run"},    {5067, "dashboard"},
    };
    const size_t RESULTS_SHOT = 4;
    // The left edge of the results screen's FRIENDS tab, in device pixels.
    const int PT_FRIENDS_TAB_LEFT = 522;

    // The lines of the script, in pass order or not (the launcher sorts them).
    class PlaythroughScript
    {
    public:
        // A tap at device pixels: down on the pass, up `held` passes later.
        PlaythroughScript& Tap(int pass, int x, int y, int held = 1)
        {
            const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
            m_text << pass << " touch down 0" << at << pass + held << " touch up 0" << at;
            return *this;
        }
        // A tap held two passes at a logical point (top-left origin, 480 x 320).
        PlaythroughScript& TapLogical(int pass, float x, float y)
        {
            return Tap(pass, static_cast<int>(x * 1024.0f / 480.0f), static_cast<int>(y * 600.0f / 320.0f), 2);
        }
        // A finger held from one pass to another at the middle of the screen.
        PlaythroughScript& Hold(int from, int to)
        {
            m_text << from << " touch down 0 500 300\n" << to << " touch up 0 500 300\n";
            return *this;
        }
        PlaythroughScript& Line(int pass, const std::string& text)
        {
            m_text << pass << " " << text << "\n";
            return *this;
        }
        std::string Text() const { return m_text.str(); }

    private:
        std::ostringstream m_text;
    };

    class PlaythroughEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        PlaythroughEndToEnd() : SkarvelRun::Fixture("skarvel-playthrough") {}

        void SetUp() override
        {
            SkarvelRun::Fixture::SetUp();
            ASSERT_TRUE(m_peer.Running());
            // The robot dog in the first gadget slot, two revives bought, and the pack that
            // brings the vehicle pickup and the first token early and laser sets more often.
            ASSERT_TRUE(EquipGadget("PERK_ROBOT_DOG01"));
            std::ofstream(m_dir + "/run/data/servicekeys.txt", std::ios::app)
                << "CorvixNetNetKey=" << PLAYTHROUGH_NET_KEY << "\nCorvixNetNetIV=" << PLAYTHROUGH_NET_IV
                << "\nCorvixNetHost.live=" << m_peer.HttpsHost() << "\nCorvixNetCaFile=" << m_peer.CaFile()
                << "\n" << SkarvelRun::PEER_TIME_LIMIT;
            UsePackWithItems({{"5763", 2}});
            SkarvelRun::CopyPackWithReplacements(
                m_dir + "/run",
                {{"xml/lazers.xml",
                  {{"<probability value=\"10\" startDistance=\"300\" />",
                    "<probability value=\"60\" startDistance=\"300\" />"}}},
                 {"xml/vehicles.xml", {{"<spawnRange value=\"500\" />", "<spawnRange value=\"120\" />"}}},
                 {"xml/slottokens.xml",
                  {{"SLOT_FIRST_SLOT_MIN=\"200\" SLOT_FIRST_SLOT_MAX=\"400\"",
                    "SLOT_FIRST_SLOT_MIN=\"30\" SLOT_FIRST_SLOT_MAX=\"40\""}}}});
            // The service's catalogue, newer than the pack's: the title's synchronisation brings it.
            Json::Value offline;
            const std::string pack = m_dir + "/run/app/native/assets/";
            ASSERT_TRUE(Ombrel::ParseJsonText(SkarvelRun::ReadAll(pack + "xml/offline.json"), offline));
            Json::Value caches;
            caches["catalogue"] = offline["catalogue"];
            caches["catalogue"]["lastSyncedServerTime"] = PT_CATALOGUE_TIME;
            m_peer.Caches(Json::writeString(Json::StreamWriterBuilder(), caches));
        }

        int Play(const std::string& script, int frames, const std::string& captures, const std::string& trace)
        {
            WriteScript(script);
            return Run("--headless --verbose --fixed-step --start-date " + std::string(PLAYTHROUGH_DATE) + " --script '" + m_dir +
                       "/script.txt' --frames " + std::to_string(frames) + " --trace '" + m_dir + "/" + trace + "'" +
                       (captures.empty() ? "" : " --capture " + captures + ":'" + m_dir + "/cap'"));
        }

        std::vector<SkarvelRun::TraceLine> Trace(const std::string& name) const
        {
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/" + name));
        }

        // The requests the peer took, parsed.
        std::vector<Json::Value> Requests() const
        {
            std::vector<Json::Value> requests;
            for (const std::string& line : m_peer.Requests())
            {
                Json::Value request;
                if (Ombrel::ParseJsonText(CorvixNetPeer::Body(line), request))
                    requests.push_back(request);
            }
            return requests;
        }

        CorvixNetPeer m_peer{PLAYTHROUGH_NET_KEY, PLAYTHROUGH_NET_IV};
    };

    // The first frame from `from` on whose field has the value; -1 when none.
    int PlaythroughFirst(const std::vector<SkarvelRun::TraceLine>& trace, const char* field, const std::string& value,
                         int from = 1)
    {
        for (const SkarvelRun::TraceLine& line : trace)
            if (line.Number("frame") >= from && line.fields.count(field) && line.fields.at(field) == value)
                return static_cast<int>(line.Number("frame"));
        return -1;
    }

    // The first frame from `from` on whose field differs from the frame's before, -1 when none.
    int PlaythroughChange(const std::vector<SkarvelRun::TraceLine>& trace, const char* field, int from)
    {
        for (size_t i = 1; i < trace.size(); ++i)
            if (trace[i].Number("frame") >= from && trace[i].fields.count(field) && trace[i - 1].fields.count(field) &&
                trace[i].fields.at(field) != trace[i - 1].fields.at(field))
                return static_cast<int>(trace[i].Number("frame"));
        return -1;
    }
}

TEST_F(PlaythroughEndToEnd, TheWholeGameFromTheLoadingScreenToQuitAndBackAgain)
{
    PlaythroughScript script;
    // The title: its first synchronisation, the column opened by its tab, the missions panel
    // slid out and back, a press left of the column that closes it, and the tap that launches
    // the run.
    script.Line(18, "sync wait")
        .Tap(40, PT_TAB_X, PT_TAB_Y)
        .Tap(55, PT_COLUMN_X, PT_MISSIONS_Y)
        .Tap(70, PT_COLUMN_X, PT_MISSIONS_Y)
        .Tap(80, PT_EMPTY_X, PT_EMPTY_Y, 10)
        .Tap(PT_LAUNCH, 500, 300);
    // The run: flying and firing over the tutorial's zappers, then running on the floor,
    // where the pickup's gravity suit comes and is wrecked; a missile kills, the revive brings
    // the character back, a mission is bought complete, and a laser set comes before the last
    // death. The run touched two tokens; the launcher makes them four.
    script.Hold(270, 330).Hold(380, 420).Hold(700, 880);
    script.Tap(PT_REVIVE, 512, 90, 2).Line(PT_BUY_MISSION, "mission complete 1").Line(PT_TOKENS, "tokens 4");
    // The slot machine: a pull of the lever, a touch while the reels stop so the win books at
    // once, and, with the reels resting on it, the other three tokens cashed in.
    script.TapLogical(PT_SLOTS, 424.0f, 110.0f).TapLogical(PT_SLOTS + 40, 240.0f, 100.0f);
    script.TapLogical(PT_SLOTS + 140, 420.0f, 301.0f);
    // The mission results board: continue after the level's reward, then twice after the new
    // missions.
    for (int pass : {PT_BOARD, PT_BOARD + 250, PT_BOARD + 300})
        script.Tap(pass, 747, 521);
    // The results screen sends the run's synchronisation as it opens: its answer is taken in
    // the next pass, however long the peer takes, so two plays give the same trace.
    script.Line(PT_BOARD + 304, "sync wait");
    // The results screen's shop: the fashion tab, the top hat's row and its buy button; back to
    // the menu once the popup has gone, My Stuff, the achievements, back to the results.
    script.Tap(PT_SHOP, 719, 336, 2)
        .TapLogical(PT_SHOP + 20, 60.0f, 108.0f)
        .TapLogical(PT_SHOP + 30, 233.0f, 76.0f)
        .TapLogical(PT_SHOP + 42, 407.5f, 124.0f)
        .TapLogical(PT_SHOP + 125, 40.0f, 19.0f)
        .TapLogical(PT_SHOP + 140, 180.0f, 228.0f)
        .TapLogical(PT_SHOP + 170, 40.0f, 19.0f)
        .TapLogical(PT_SHOP + 185, 300.0f, 228.0f)
        .TapLogical(PT_SHOP + 215, 40.0f, 19.0f)
        .TapLogical(PT_SHOP + 230, 40.0f, 19.0f);
    // Play again, in the top hat, to the next death; home to the title; the dashboard opened
    // from the column and closed by its cross; quit.
    script.Tap(PT_PLAY_AGAIN, 766, 510).Line(PT_SECOND_HURT, "player hurt").Tap(PT_HOME, 966, 377);
    script.Tap(PT_DASHBOARD, PT_TAB_X, PT_TAB_Y).Tap(PT_DASHBOARD + 15, PT_DASHBOARD_X, PT_DASHBOARD_Y);
    // On the dashboard the guest registers as "pilot", signs out to the sign-in page and signs
    // in there again with the name and password.
    const int S = PT_SIGN_IN;
    const std::string registration = "tap .CXlogin.register.ContentNest.";
    script.Line(S, "tap .CXlogin.Welcome Back.RegisterButton")
        .Line(S + 30, registration + "UsernameBar.UsernameInput").Line(S + 32, "type pilot")
        .Line(S + 34, registration + "EmailBar.EmailInput").Line(S + 36, "type pilot@example.org")
        .Line(S + 38, registration + "PasswordBar.PasswordInput").Line(S + 40, "type secret12")
        .Line(S + 42, registration + "ConfirmPasswordBar.ConfirmPasswordInput").Line(S + 44, "type secret12")
        .Line(S + 46, registration + "confirmationUnit.confirmationButton").Line(S + 49, "sync wait")
        .Line(S + 80, "tap .CXlogin.Welcome Back.Logoutbutton").Line(S + 83, "sync wait")
        .Line(S + 110, "tap .CXlogin.LoginLayout.ContentNest.UsernameInput").Line(S + 112, "type pilot")
        .Line(S + 114, "tap .CXlogin.LoginLayout.ContentNest.PasswordInput").Line(S + 116, "type secret12")
        .Line(S + 118, "tap .CXlogin.LoginLayout.ContentNest.loginbutton").Line(S + 121, "sync wait")
        .Line(S + 152, "tap .CXBack.AnimationContainer.cross")
        .Tap(PT_QUIT, PT_COLUMN_X, PT_QUIT_Y);

    std::string captures;
    for (const PlaythroughShot& shot : PT_SHOTS)
        captures += (captures.empty() ? "" : ",") + std::to_string(shot.frame);
    ASSERT_EQ(Play(script.Text(), PT_FRAMES, captures, "trace.txt"), 0) << m_err;
    // Every screen as approved.
    for (const PlaythroughShot& shot : PT_SHOTS)
    {
        StandIn::RgbaImage image;
        EXPECT_TRUE(Frame(shot.frame, image)) << shot.screen;
        if (!image.pixels.empty())
        {
            EXPECT_TRUE(SkarvelRun::MatchesApproved(image, PLAYTHROUGH_IMAGES, shot.screen));
        }
    }

    // The results screen's new-best badge beside the four-digit distance keeps left of the
    // statistics menu's first tab: its bright blue pixels in the top band end before the tab.
    {
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(PT_SHOTS[RESULTS_SHOT].frame, image));
        const int tabLeft = PT_FRIENDS_TAB_LEFT * image.width / 1024;
        int badgeRight = -1;
        for (int y = 0; y < image.height / 5; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint8_t* p = image.Pixel(x, y);
                if (p[2] >= 235 && p[0] <= 170 && p[1] >= 110 && p[1] <= 215 && p[0] + 30 < p[1])
                    badgeRight = std::max(badgeRight, x);
            }
        EXPECT_GT(badgeRight, 0) << "the badge is drawn";
        EXPECT_LT(badgeRight, tabLeft) << "the badge runs onto the FRIENDS tab";
    }

    const std::vector<SkarvelRun::TraceLine> trace = Trace("trace.txt");
    ASSERT_EQ(trace.size(), static_cast<size_t>(PT_QUIT + 2)) << "the quit button ends the game\n" << m_out;
    auto at = [&trace](int frame) -> const SkarvelRun::TraceLine& { return trace[static_cast<size_t>(frame - 1)]; };
    auto field = [&at](int frame, const char* name) { return at(frame).fields.at(name); };
    auto logged = [this](const std::string& text) { return SkarvelRun::UpdateAfter(m_out, text); };

    // The load stages, the title with its column open and the missions panel out.
    EXPECT_EQ(logged("load stage 0 ("), 1) << m_out;
    EXPECT_GT(logged("load stage 57 ("), 0) << m_out;
    EXPECT_EQ(logged("task 1 (title) entered"), 13);
    EXPECT_EQ(field(51, "tab"), "2");
    EXPECT_EQ(field(64, "mpanelx"), "-4.00");
    EXPECT_EQ(field(120, "tab"), "0");

    // The run: the robot dog from the title on, flight and fire, coins, the tutorial's zappers,
    // scientists knocked over, the first achievement, two tokens, the pickup and the ride.
    const int play = logged("task 2 (play) entered");
    EXPECT_EQ(play, PT_LAUNCH + 2 + SkarvelRun::TITLE_LAUNCH_DELAY);
    EXPECT_GT(logged("robot dog: state 3 -> 4"), play) << "the dog runs after the character";
    int topShots = 0, flightTop = -1000;
    bool zappers = false;
    for (int f = play; f < PT_DEATH; ++f)
    {
        topShots = std::max(topShots, static_cast<int>(at(f).Number("shots")));
        flightTop = std::max(flightTop, static_cast<int>(at(f).Number("playery")));
        zappers = zappers || field(f, "zappers") != "-";
    }
    EXPECT_GT(topShots, 0);
    EXPECT_GE(flightTop, 119) << "up to the ceiling";
    EXPECT_TRUE(zappers);
    EXPECT_GT(at(PT_DEATH).Number("harmed"), 0.0);
    EXPECT_GT(at(PT_DEATH).Number("runcoins"), 50.0);
    // The first starter asks for 50 coins in one run: all 50 to go as the run starts, done
    // in the frame that brings the 50th.
    EXPECT_EQ(field(play, "missions").substr(0, field(play, "missions").find(',')), "0:0:50");
    const int fifty = logged("mission 0 completed");
    ASSERT_GT(fifty, play) << m_out;
    EXPECT_LT(at(fifty - 1).Number("runcoins"), 50.0);
    EXPECT_GE(at(fifty).Number("runcoins"), 50.0);
    EXPECT_EQ(at(PT_TOKENS - 1).Number("tokens"), 2.0) << "touched in the run";
    EXPECT_GT(logged("achievement: unlocked ACH_DISTANCE_50"), -1);
    const int pickup = PlaythroughFirst(trace, "task", "6", play);
    ASSERT_GT(pickup, play) << "the vehicle pickup's assembly";
    EXPECT_EQ(field(pickup, "vehicle"), "Gravity_Suit:1:0");
    EXPECT_EQ(logged("player: state 7 (Vehicle) from 2"), PlaythroughFirst(trace, "task", "2", pickup) + 1);
    EXPECT_EQ(logged("player: state 2 (Vorizuv) from 7"), PT_SUIT_LOST) << "the suit's wreck";
    EXPECT_EQ(field(PT_SUIT_LOST + 1, "vehicle"), "-");

    // The missile: its warning at the runner's height, its hit, which kills; the revive that
    // spends one of the two; the laser set and the last death.
    // Found in the trace: the first missile after the suit's wreck, whose warning comes before the death.
    const int missile = PlaythroughChange(trace, "missiles", PT_SUIT_LOST);
    ASSERT_GT(missile, PT_SUIT_LOST) << "no missile after the suit's wreck";
    EXPECT_LT(missile, PT_DEATH);
    EXPECT_EQ(field(missile - 1, "missiles"), "-");
    EXPECT_EQ(field(missile + 3, "missiles"), "0:-120.00") << "the warning at the runner's height";
    EXPECT_EQ(field(PT_DEATH, "missiles").substr(0, 2), "3:") << "the missile's explosion";
    EXPECT_EQ(logged("player: state 5 (DeathBounce) from 2"), PT_DEATH);
    EXPECT_GT(logged("player: state 8 (Revive) from 5"), PT_REVIVE);
    EXPECT_EQ(at(PT_REVIVE - 1).Number("revives"), 2.0);
    EXPECT_EQ(at(PT_LAST_DEATH).Number("revives"), 1.0);
    // The laser set slides in after the revive and is there at the last death.
    const int lasers = PlaythroughChange(trace, "lasers", PT_REVIVE);
    ASSERT_GT(lasers, PT_REVIVE) << "no laser set after the revive";
    EXPECT_LT(lasers, PT_LAST_DEATH);
    EXPECT_EQ(field(lasers - 1, "lasers"), "-");
    EXPECT_NE(field(PT_LAST_DEATH, "lasers"), "-");
    const size_t lastDeath = m_out.find("player: state 5 (DeathBounce) from 2 (update " + std::to_string(PT_LAST_DEATH));
    EXPECT_NE(lastDeath, std::string::npos) << m_out;
    EXPECT_NE(m_out.find("player: state 6 (Dead) from 5", lastDeath), std::string::npos);
    EXPECT_TRUE(OutHas("slots: result COINS_100 COINS_100 COINS_100 matches 3 prize COINS_100")) << m_out;
    EXPECT_TRUE(OutHas("slots: cashed in 3 tokens for 150 coins")) << m_out;

    // The board: the bought mission, the level's reward of 100 coins, the results.
    EXPECT_GE(logged("mission 1 completed"), PT_BUY_MISSION - 1);
    const int board = logged("task 4 (mission results) entered");
    ASSERT_GT(board, PT_SLOTS);
    const int levelled = logged("mission results: state 8 (");
    EXPECT_GT(logged("mission results: state 7 ("), board);
    EXPECT_EQ(at(board).Number("coins"), 1000.0);
    ASSERT_GT(levelled, board);
    EXPECT_EQ(at(levelled).Number("coins"), 1100.0) << "the level's reward";
    const int results = PlaythroughFirst(trace, "task", "5", board);
    ASSERT_GT(results, PT_BOARD);
    EXPECT_EQ(results + 1, PT_BOARD + 304) << "the synchronisation's wait comes in the results screen's second pass";
    // The run's coins gain the 100 of the prize and the 150 of the cash-in; the results bank
    // them and keep the new best, which goes to both leaderboards.
    EXPECT_EQ(at(board).Number("runcoins"), at(PT_SLOTS).Number("runcoins") + 250.0);
    EXPECT_EQ(at(results).Number("coins"), 1100.0 + at(board).Number("runcoins"));
    const double best = at(results).Number("best");
    EXPECT_EQ(best, at(board).Number("distance")) << "where the dead character came to rest";
    EXPECT_EQ(at(results - 1).Number("best"), 0.0);
    EXPECT_TRUE(OutHas("Scoreloop is submitting leaderboard score BEST_DISTANCE")) << m_out;

    // The shop: the top hat bought for 100 and worn, My Stuff and the achievements.
    const int bought = PlaythroughFirst(trace, "shoppopup", "0", PT_SHOP);
    ASSERT_GT(bought, PT_SHOP);
    EXPECT_EQ(at(bought).Number("shopcoins"), at(results).Number("coins") - 100.0);
    EXPECT_EQ(field(bought - 1, "worn"), "VORIZUV_DEFAULT:DEFAULT_HEAD:DEFAULT_BODY");
    EXPECT_EQ(field(bought, "worn"), "VORIZUV_DEFAULT:TOPHAT:DEFAULT_BODY");
    EXPECT_GT(PlaythroughFirst(trace, "shopcategory", "5", bought), bought) << "My Stuff";
    EXPECT_GT(PlaythroughFirst(trace, "shopcategory", "6", bought), bought) << "the achievements";
    EXPECT_EQ(field(PT_PLAY_AGAIN - 1, "task"), "5") << "back on the results screen";

    // The next run, in the top hat, and home.
    const int next = PlaythroughFirst(trace, "task", "2", PT_PLAY_AGAIN);
    ASSERT_GT(next, PT_PLAY_AGAIN);
    EXPECT_EQ(field(next + 60, "worn"), "VORIZUV_DEFAULT:TOPHAT:DEFAULT_BODY");
    EXPECT_EQ(field(PT_DASHBOARD - 1, "task"), "1");
    EXPECT_TRUE(OutHas("game: end after " + std::to_string(PT_QUIT + 2) + " updates (quit), progress saved")) << m_out;

    // The service: the guest signed in, the catalogue brought, the best and the achievement sent.
    EXPECT_TRUE(ErrHas("CorvixNet: Guest signed in")) << m_err;
    // The dashboard's account pages: the registration, the welcome page as the account, the
    // sign-in page as the guest after signing out, and the welcome page again after signing in.
    EXPECT_TRUE(ErrHas("CorvixNet: pilot registered")) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: signing in pilot")) << m_err;
    EXPECT_EQ(field(S + 29, "cxpage"), "1");
    EXPECT_EQ(field(S + 79, "cxpage"), "2");
    EXPECT_EQ(field(S + 109, "cxpage"), "0");
    EXPECT_EQ(field(S + 150, "cxpage"), "2");
    EXPECT_EQ(SkarvelRun::ReadAll(m_dir + "/run/data/savedir/quenwick/corvixnet/corvixnet.json"),
              "{\"signedInUser\":{\"username\":\"pilot\"}}\n");
    const std::vector<Json::Value> requests = Requests();
    ASSERT_GE(requests.size(), 3u) << m_err;
    bool catalogue = false, score = false, achievement = false;
    for (size_t i = 1; i < requests.size(); ++i)
    {
        catalogue = catalogue || requests[i]["catalogue"]["lastSyncedServerTime"].asInt() == PT_CATALOGUE_TIME;
        score = score || requests[i]["userLeaderboards"]["items"]["1"]["usersScore"].asDouble() == best;
        achievement = achievement || requests[i]["achievementProgress"]["items"].isMember("101");
    }
    EXPECT_TRUE(catalogue) << "a later request names the synchronised catalogue";
    EXPECT_TRUE(score) << "the best distance";
    EXPECT_TRUE(achievement) << "the 50 m achievement";

    // A second start reads the saved progress back: the coins, the best, the missions, the
    // badges and the worn items as they were at quit. The top hat is off by then: signed out,
    // the guest does not own it, so the shop's repair after the guest's synchronisation took it
    // off, and the account's sign-in that followed sent what was worn then.
    const SkarvelRun::TraceLine& last = trace.back();
    ASSERT_EQ(Play("18 sync wait\n", 30, "", "again.txt"), 0) << m_err;
    const std::vector<SkarvelRun::TraceLine> again = Trace("again.txt");
    ASSERT_EQ(again.size(), 30u);
    EXPECT_EQ(again.back().fields.at("task"), "1");
    for (const char* name : {"coins", "best", "missions", "badges", "worn", "gadget1", "gadget2", "revives"})
        EXPECT_EQ(again.back().fields.at(name), last.fields.at(name)) << name;
    EXPECT_EQ(again.back().fields.at("worn"), "VORIZUV_DEFAULT:DEFAULT_HEAD:DEFAULT_BODY");
}
