// The dashboard in the running game, headless, against the local peer of the service: the
// messages of two answers wait on the support note one at a time; the button beside the
// sound toggles opens the dashboard on its welcome page with the user menu; the guest
// registers from there and is signed in as the account, its welcome page showing its own
// figures; the menu's leaderboard entry shows the service's weekly top eleven, its
// achievement entry the game's achievements, each row with its name and description (from
// the pack's offline snapshot, as the service sends none), the first rows' letters whole under
// the lists' top edges, the typed address shown from its start and a long user name shown
// whole, typed texts and the caret inside their fields, the registration's two buttons with
// their labels clear of their frames and the menu's entries on button plates; the close
// cross slides it out, after which the title takes touches again and a tap
// starts a run. Started again, the account signs out to the sign-in page, whose user name
// field shows a long name whole, where a sign-in without a password is refused unsent (the
// refusal's two lines apart on the note), one with a wrong password is refused by the service,
// which keeps the client online, and one with the right password signs the account in again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Source/Types/AsciiString.h"
#include "tests/Support/CorvixNetPeer.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const KEY = "Kq3vT8mZ2pW6rY1x";
    const char* const IV = "aB9cD8eF7gH6iJ5k";
    const char* const NET_KEY = "Zx8Wv7Ut6Sr5Qp4O";
    const char* const NET_IV = "nM3lK2jI1hG0fE9d";

    class DashboardEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        DashboardEndToEnd() : SkarvelRun::Fixture("skarvel-dashboard") {}

        void SetUp() override
        {
            SkarvelRun::Fixture::SetUp();
            ASSERT_TRUE(m_peer.Running());
            const std::string data = m_dir + "/run/data";
            std::filesystem::create_directories(data);
            std::ofstream(data + "/servicekeys.txt")
                << "CorvixNetLocalKey=" << KEY << "\nCorvixNetLocalIV=" << IV << "\nCorvixNetNetKey=" << NET_KEY
                << "\nCorvixNetNetIV=" << NET_IV << "\nCorvixNetHost.live=" << m_peer.HttpsHost()
                << "\nCorvixNetCaFile=" << m_peer.CaFile() << "\n" << SkarvelRun::PEER_TIME_LIMIT;
        }
        static std::string Tap(int pass, int x, int y)
        {
            const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
            return std::to_string(pass) + " touch down 0" + at + std::to_string(pass + 1) + " touch up 0" + at;
        }
        // A property of the nth "ui" probe of an element, its text by default.
        std::string Probed(const std::string& path, int nth = 0,
                           const std::string& property = "\"text\"<AsciiString>") const
        {
            size_t at = m_out.find("ui " + path + ": ");
            for (; nth > 0 && at != std::string::npos; --nth)
                at = m_out.find("ui " + path + ": ", at + 1);
            if (at == std::string::npos)
                return "(no probe)";
            const std::string mark = property + " = ";
            const size_t text = m_out.find(mark, at);
            return text == std::string::npos ? "(no text)"
                                             : m_out.substr(text + mark.size(), m_out.find('\n', text) - text - mark.size());
        }
        static bool Near(const uint8_t* pixel, int r, int g, int b)
        {
            return std::abs(pixel[0] - r) < 12 && std::abs(pixel[1] - g) < 12 && std::abs(pixel[2] - b) < 12;
        }
        // Whether a row of the screen (top-down logical y) holds only the colour between left and right.
        static bool Plain(const StandIn::RgbaImage& image, float top, float left, float right, int r, int g, int b)
        {
            for (float x = left; x <= right; x += 0.5f)
                if (!Near(SkarvelRun::LogicalPixel(image, x, 320 - top), r, g, b))
                    return false;
            return true;
        }
        // Whether black letters lie between two rows (top-down logical y) and columns.
        static bool Lettered(const StandIn::RgbaImage& image, float top, float bottom, float left, float right)
        {
            for (float y = top; y <= bottom; y += 0.5f)
                for (float x = left; x <= right; x += 0.5f)
                    if (Near(SkarvelRun::LogicalPixel(image, x, 320 - y), 0, 0, 0))
                        return true;
            return false;
        }
        // The share of white pixels that differ between two bands of the same size, the second
        // `down` device rows below the first, over logical x from left to right; the second band
        // from another image when one is given.
        static double WhiteDifference(const StandIn::RgbaImage& image, float top, float bottom, float left,
                                      float right, int down, const StandIn::RgbaImage* other = nullptr)
        {
            const StandIn::RgbaImage& second = other ? *other : image;
            const auto white = [](const StandIn::RgbaImage& in, int x, int y) {
                const uint8_t* p = in.Pixel(x, y);
                return p[0] > 230 && p[1] > 230 && p[2] > 230;
            };
            int inked = 0, differing = 0;
            for (int y = static_cast<int>(top * 600 / 320); y < static_cast<int>(bottom * 600 / 320); ++y)
                for (int x = static_cast<int>(left * 1024 / 480); x < static_cast<int>(right * 1024 / 480); ++x)
                    if (white(image, x, y) || white(second, x, y + down))
                    {
                        ++inked;
                        differing += white(image, x, y) != white(second, x, y + down);
                    }
            return inked ? static_cast<double>(differing) / inked : 1.0;
        }

        CorvixNetPeer m_peer{NET_KEY, NET_IV};
    };

    // Long user names, typed and then replaced: 147 units with the caret for the registration
    // page, 138 for the sign-in page, each wider than its field was before it was widened.
    const std::string LONG_NAME = "wrenfeather", LONG_SIGN_IN_NAME = "wrenfeathe";
    // Device pixels of the title's tab, of the button beside the sound toggles once the column
    // is open, and of an empty spot left of the column.
    const int TAB_X = 1005, TAB_Y = 28, DASHBOARD_X = 791, DASHBOARD_Y = 559, EMPTY_X = 200, EMPTY_Y = 300;
    const std::string GAMES_PLAYED = ".CXlogin.Welcome Back.Backgroundnest.acheivementUnit.gamesPlayedText";
    const std::string LAST_ACHIEVEMENT = ".CXlogin.Welcome Back.Backgroundnest.PromotionUnit.";
    // The texts of the first achievement's row: its cell, named after the achievement, holds them.
    const std::string FIRST_ROW = ".CXlogin.AchievementsScreen.listComp.item-" +
                                  std::to_string(Ombrel::AsciiString("First Flight").Hash()) +
                                  ".First Flight-1.First Flight";
}

TEST_F(DashboardEndToEnd, MessagesWaitTheirTurnAndTheDashboardOpensRegistersSignsOutAndCloses)
{
    // Thirteen sample players in the leaderboard cache of the answers: eleven are shown.
    m_peer.Switches("{\"rivals\":13,\"sequence\":[{\"messages\":[{\"contentType\":\"text/plain\",\"subject\":\"Hello\","
                    "\"payload\":\"first\"}]},{\"messages\":[{\"contentType\":\"text/plain\",\"subject\":"
                    "\"Again\",\"payload\":\"second\"}]}]}");
    const std::string registration = "CXlogin.register.ContentNest.";
    // The title synchronises when entered; the network's return brings the second answer.
    WriteScript("18 sync wait\n19 network off\n21 network on\n24 sync wait\n"
                "44 ui .CXsupport.note.notebox.text\n"
                "45 tap .CXsupport.note.notebox.okbutton\n"
                "50 ui .CXsupport.note.notebox.notetitle\n"
                "72 tap .CXsupport.note.notebox.okbutton\n" +
                Tap(100, TAB_X, TAB_Y) + Tap(115, DASHBOARD_X, DASHBOARD_Y) +
                // The back key means nothing inside the dashboard.
                "140 back\n"
                // Registering from the welcome page: its four fields, then the confirmation.
                "152 tap CXlogin.Welcome Back.RegisterButton\n"
                // A long name in the user name and e-mail fields first, then the real ones.
                "182 tap " + registration + "UsernameBar.UsernameInput\n184 type " + LONG_NAME + "\n"
                "185 tap " + registration + "EmailBar.EmailInput\n187 type " + LONG_NAME + "\n188 type wren@example.com\n"
                "189 tap " + registration + "UsernameBar.UsernameInput\n191 type wren\n"
                "192 tap " + registration + "PasswordBar.PasswordInput\n194 type hunter22\n"
                "195 tap " + registration + "ConfirmPasswordBar.ConfirmPasswordInput\n197 type hunter22\n"
                "198 tap " + registration + "confirmationUnit.confirmationButton\n201 sync wait\n"
                "225 ui " + GAMES_PLAYED + "\n226 ui " + LAST_ACHIEVEMENT + "AchievementTitle\n"
                "227 ui " + LAST_ACHIEVEMENT + "AchievementGame\n"
                "230 ui .CXlogin.Welcome Back.Backgroundnest.LoggedInAs\n"
                "232 tap .CXlogin.userProfileMenu.Menu.LeaderboardsButton\n"
                "258 ui .CXlogin.LeaderboardScreen.txtMessage\n"
                // The menu opened again over the leaderboards, then its achievement entry.
                "262 tap .CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton\n"
                "290 tap .CXlogin.userProfileMenu.Menu.AcheivementsButton\n"
                "318 ui " + FIRST_ROW + "-3\n319 ui " + FIRST_ROW + "-4\n"
                "322 tap .CXBack.AnimationContainer.cross\n" +
                // Closed, the title is back: a press left of the column closes it, a tap launches the run
                // (which starts a second later).
                Tap(360, EMPTY_X, EMPTY_Y) + Tap(410, EMPTY_X, EMPTY_Y));
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + std::to_string(425 + SkarvelRun::TITLE_LAUNCH_DELAY) +
                  " --trace '" + m_dir + "/trace.txt' --capture 44,150,187,197,199,257,317,355:'" + m_dir + "/cap'"),
              0)
        << m_err;
    const std::vector<std::string> requests = m_peer.Requests();
    ASSERT_EQ(requests.size(), 3u) << m_err;
    EXPECT_EQ(Probed(".CXsupport.note.notebox.text"), "first,") << m_out;
    EXPECT_EQ(Probed(".CXsupport.note.notebox.notetitle"), "Again,") << m_out;
    // The registration: the guest's request with the typed name, address and password, and
    // nothing of the avatar.
    const std::string sent = CorvixNetPeer::Body(requests[2]);
    for (const char* part : {"\"username\":\"wren\"", "\"email\":\"wren@example.com\"", "\"newPassword\":\"hunter22\""})
        EXPECT_NE(sent.find(part), std::string::npos) << part << " in " << sent;
    EXPECT_EQ(sent.find("avatar"), std::string::npos) << sent;
    EXPECT_TRUE(ErrHas("CorvixNet: wren registered")) << m_err;
    EXPECT_EQ(Probed(".CXlogin.Welcome Back.Backgroundnest.LoggedInAs"), "wren,") << m_out;
    EXPECT_EQ(SkarvelRun::ReadAll(m_dir + "/run/data/savedir/quenwick/corvixnet/corvixnet.json"),
              "{\"signedInUser\":{\"username\":\"wren\"}}\n");
    // The player's own figures: no run booked yet, as My Stuff counts games, and no
    // achievement unlocked yet.
    EXPECT_EQ(Probed(GAMES_PLAYED), "0 Games Played,") << m_out;
    EXPECT_EQ(Probed(LAST_ACHIEVEMENT + "AchievementTitle"), "None yet,") << m_out;
    EXPECT_EQ(Probed(LAST_ACHIEVEMENT + "AchievementGame"), "Skarvel,") << m_out;
    // Online with other players' scores, the leaderboard page has nothing to explain.
    EXPECT_EQ(Probed(".CXlogin.LeaderboardScreen.txtMessage", 0, "\"enabled\"<bool>"), "False,") << m_out;
    EXPECT_EQ(Probed(FIRST_ROW + "-3"), "First Flight,") << m_out;
    EXPECT_EQ(Probed(FIRST_ROW + "-4"), "Travel 50m in one run,") << m_out;

    // The note is up over the title, its dimming layer behind it.
    StandIn::RgbaImage note, open, longName, registering, leaderboards, achievements, closed;
    ASSERT_TRUE(Frame(44, note));
    ASSERT_TRUE(Frame(187, longName));
    ASSERT_TRUE(Frame(150, open));
    ASSERT_TRUE(Frame(197, registering));
    ASSERT_TRUE(Frame(257, leaderboards));
    ASSERT_TRUE(Frame(317, achievements));
    ASSERT_TRUE(Frame(355, closed));
    // The first achievement row's backing, right of its texts, on the page widened for them.
    EXPECT_TRUE(Near(SkarvelRun::LogicalPixel(achievements, 400, 320 - 78), 140, 160, 200)) << "the row";
    // The first rows' letters whole: the top rows of the achievement list (from 68) and of the
    // leaderboard (from 90) hold only the first row's backing over the title's and the row's
    // width, the letters that the list's edge would cut lying wholly below them.
    for (float y : {68.5f, 69.0f})
        EXPECT_TRUE(Plain(achievements, y, 66, 170, 140, 160, 200)) << "achievement title cut at " << y;
    EXPECT_TRUE(Lettered(achievements, 70, 80, 66, 170)) << "the first achievement's title";
    for (float y : {90.3f, 90.8f, 91.4f})
        EXPECT_TRUE(Plain(leaderboards, y, 21, 280, 230, 230, 240)) << "first leaderboard row cut at " << y;
    EXPECT_TRUE(Lettered(leaderboards, 95, 110, 21, 280)) << "the first leaderboard row";
    // The typed address shown from its start: the e-mail field (from 134) begins with the same
    // letters as the user name field above it (from 88, 46 lower), both typed "wren" (to x 50,
    // where the address goes on).
    double difference = 1;
    for (int down = 85; down <= 88; ++down)
        difference = std::min(difference, WhiteDifference(registering, 88, 112, 20, 50, down));
    EXPECT_LT(difference, 0.1) << "the e-mail field does not show the address from its start";
    // Typed text and the caret stand inside their fields: the bottom edge of each field's box
    // on the registration page (boxes 26 high from 87, 46 apart; the user name's 158 wide, the
    // others 288) holds no white of a letter or of the caret, shown in the last field the
    // update after its text came.
    StandIn::RgbaImage typedIn;
    ASSERT_TRUE(Frame(199, typedIn));
    for (int field = 0; field < 4; ++field)
    {
        const float bottom = 87 + 46 * field + 26, right = field == 0 ? 172 : 302;
        int crossing = 0;
        for (float y = bottom - 3.5f; y <= bottom; y += 0.5f)
            for (float x = 18; x <= right; x += 0.5f)
            {
                const uint8_t* p = SkarvelRun::LogicalPixel(typedIn, x, 320 - y);
                crossing += p[0] > 230 && p[1] > 230 && p[2] > 230;
            }
        EXPECT_EQ(crossing, 0) << "field " << field << ": its text or caret crosses its bottom edge";
    }
    // The two buttons below the fields (from 260, 30 high: "Create account" from x 20 and
    // "Privacy policy" from 165, 135 wide) keep their labels clear of their frames: the bands
    // just inside each end hold no white letter.
    for (float left : {20.0f, 165.0f})
        for (float band : {left + 3, left + 135 - 7})
        {
            int letters = 0;
            for (float y = 266; y <= 284; y += 0.5f)
                for (float x = band; x <= band + 4; x += 0.5f)
                {
                    const uint8_t* p = SkarvelRun::LogicalPixel(typedIn, x, 320 - y);
                    letters += p[0] > 230 && p[1] > 230 && p[2] > 230;
                }
            EXPECT_EQ(letters, 0) << "a label against the frame of the button from " << left;
        }
    // The long name shows whole in the registration's user name field (logical x 20 to 170
    // from 88 down, left of the avatar picker's arrow from 175): up to its last letter the
    // field shows what the e-mail field 46 below does (a name the field cannot hold would show
    // its end, shifted left); only the selected e-mail field shows a caret, right of that.
    double whole = 1;
    for (int down = 85; down <= 88; ++down)
        whole = std::min(whole, WhiteDifference(longName, 88, 112, 20, 140, down));
    EXPECT_LT(whole, 0.1) << "the user name field does not show the long name whole";
    // The note's frame, blue apart from the orange pages, and the dashboard's welcome page,
    // user menu and backdrop between them.
    EXPECT_TRUE(Near(SkarvelRun::LogicalPixel(note, 120, 320 - 200), 0x2a, 0x4a, 0x8a)) << "the note";
    // The welcome page's sign-in, register and view buttons on plates of their own, left of
    // their labels, not bare words on the page.
    for (const auto& at :
         {std::make_pair(32.0f, 285.0f), std::make_pair(182.0f, 285.0f), std::make_pair(248.0f, 144.0f)})
        EXPECT_TRUE(Near(SkarvelRun::LogicalPixel(open, at.first, 320 - at.second), 0x2f, 0x6f, 0xd0))
            << "a button's plate at " << at.first << "," << at.second;
    EXPECT_TRUE(Near(SkarvelRun::LogicalPixel(open, 300, 320 - 305), 0xc0, 0x80, 0x40)) << "the welcome page";
    EXPECT_TRUE(Near(SkarvelRun::LogicalPixel(open, 465, 320 - 305), 0xc0, 0x80, 0x40)) << "the user menu";
    EXPECT_TRUE(Near(SkarvelRun::LogicalPixel(open, 315, 320 - 175), 0x18, 0x28, 0x4a)) << "the backdrop";
    // Each of the six menu labels fits between its entry's icon and badge: the columns just
    // right of the icon and just left of the badge hold no white letter.
    for (int entry = 0; entry < 6; ++entry)
        for (float x : {345.0f, 346.0f, 446.0f, 447.0f})
            for (float y = 40 + 4 + 34 * entry + 4; y < 40 + 4 + 34 * entry + 28; y += 0.5f)
            {
                const uint8_t* p = SkarvelRun::LogicalPixel(open, x, 320 - y);
                EXPECT_FALSE(p[0] > 230 && p[1] > 230 && p[2] > 230) << "menu entry " << entry << " at " << x << "," << y;
            }
    // The menu's entries are buttons on blue plates like the page's own, not bare words on the
    // menu's orange: each plate's fill just inside its top edge, above its label.
    const auto plate = [&open](float x, float y) {
        const uint8_t* p = SkarvelRun::LogicalPixel(open, x, 320 - y);
        return p[2] > 150 && p[0] < 90 && p[1] < 140;
    };
    for (int entry = 0; entry < 6; ++entry)
        EXPECT_TRUE(plate(400, 40 + 4 + 34 * entry + 6)) << "menu entry " << entry << " on its plate";
    // The menu's counts on round red badges, each centred on its entry's label: the
    // leaderboard entry's (from 78, 32 high, its label's middle at 94) reaches as far above
    // that middle as below it, its plate beyond.
    const uint8_t* badge = SkarvelRun::LogicalPixel(open, 449, 320 - 94);
    EXPECT_TRUE(badge[0] > 150 && badge[1] < 100 && badge[2] < 100) << "the badge left of its count";
    EXPECT_FALSE(plate(455, 87) || plate(455, 101)) << "the badge about the label's middle";
    EXPECT_TRUE(plate(455, 84) && plate(455, 104)) << "the badge's ends";
    EXPECT_FALSE(Near(SkarvelRun::LogicalPixel(closed, 315, 320 - 175), 0x18, 0x28, 0x4a)) << "slid away";
    EXPECT_TRUE(OutHas("task 2 (play) entered")) << m_out;

    // The pages the dashboard showed, in order, and the rows of the leaderboard and achievement pages.
    std::vector<int> pages;
    int rows = -1, achievementRows = -1;
    for (const SkarvelRun::TraceLine& line : SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt")))
    {
        const int page = static_cast<int>(line.Number("cxpage"));
        if (pages.empty() || pages.back() != page)
            pages.push_back(page);
        if (page == 4)
            rows = static_cast<int>(line.Number("cxrows"));
        if (page == 11)
            achievementRows = static_cast<int>(line.Number("cxrows"));
    }
    // Welcome, registration, welcome as the account, the leaderboards, the achievements, closed:
    // the back key at pass 140 left the welcome page as it was.
    EXPECT_EQ(pages, (std::vector<int>{-1, 2, 1, 2, 4, 11, -1}));
    EXPECT_EQ(rows, 11);
    EXPECT_EQ(achievementRows, 15);

    // Started again as the account: its welcome page has the sign-out button, which leads to
    // the sign-in page as the guest; there a name without a password is refused unsent, and
    // with the password the account signs in again; the settings page keeps the account.
    ForgetSavedRun();
    WriteScript("18 sync wait\n" + Tap(100, TAB_X, TAB_Y) + Tap(115, DASHBOARD_X, DASHBOARD_Y) +
                "150 ui .CXlogin.Welcome Back.Backgroundnest.LoggedInAs\n"
                "152 tap .CXlogin.Welcome Back.Logoutbutton\n155 sync wait\n"
                "180 ui .CXlogin.Welcome Back.Backgroundnest.LoggedInAs\n"
                "181 ui .CXlogin.LoginLayout.ContentNest.PasswordLabel\n"
                "182 tap .CXlogin.LoginLayout.ContentNest.UsernameInput\n184 type " + LONG_SIGN_IN_NAME + "\n185 type wren\n"
                "186 tap .CXlogin.LoginLayout.ContentNest.loginbutton\n"
                "190 ui .CXsupport.note.notebox.notetitle\n191 ui .CXsupport.note.notebox.text\n"
                // A wrong password reaches the service, which refuses it: the note says why.
                "192 tap .CXsupport.note.notebox.okbutton\n"
                "195 tap .CXlogin.LoginLayout.ContentNest.PasswordInput\n197 type wrongpass\n"
                "199 tap .CXlogin.LoginLayout.ContentNest.loginbutton\n202 sync wait\n"
                "205 ui .CXsupport.note.notebox.notetitle\n206 ui .CXsupport.note.notebox.text\n"
                "208 tap .CXsupport.note.notebox.okbutton\n"
                // With its password the account signs in again and is back on the welcome page.
                "215 tap .CXlogin.LoginLayout.ContentNest.PasswordInput\n217 type hunter22\n"
                "219 tap .CXlogin.LoginLayout.ContentNest.loginbutton\n222 sync wait\n"
                "250 ui .CXlogin.Welcome Back.Backgroundnest.LoggedInAs\n"
                // The settings page's change button keeps an account there.
                "252 tap .CXlogin.userProfileMenu.Menu.SettingsButton\n"
                "280 tap .CXlogin.SettingsLayout.Changebutton\n"
                "300 ui .CXlogin.SettingsLayout\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames 302 --capture 184,207:'" + m_dir + "/cap'"),
              0)
        << m_err;
    // The long name shows whole in the sign-in page's user name field (from x 20 and 90 down,
    // left of the promotional strip): as the registration's e-mail field (44 below) showed the
    // name with one more letter, as far as that letter (x 92).
    StandIn::RgbaImage signingIn;
    ASSERT_TRUE(Frame(184, signingIn));
    // The password field, empty still, is a box of its own on the page.
    EXPECT_TRUE(Near(SkarvelRun::LogicalPixel(signingIn, 100, 320 - 150), 0x1c, 0x2f, 0x5a)) << "the field's box";
    // Its small labels set in the plain sans.
    EXPECT_EQ(Probed(".CXlogin.LoginLayout.ContentNest.PasswordLabel", 0, "\"fontName\"<AsciiString>"),
              "fonts/sansation_regular.ttf,")
        << m_out;
    double typed = 1;
    for (int down = 80; down <= 85; ++down)
        typed = std::min(typed, WhiteDifference(signingIn, 90, 114, 20, 92, down, &longName));
    EXPECT_LT(typed, 0.1) << "the sign-in page's user name field does not show the long name whole";
    // The refusal's two lines on the note, apart: some row of pixels between them holds no
    // white of either.
    StandIn::RgbaImage refusal;
    ASSERT_TRUE(Frame(207, refusal));
    bool apart = false;
    for (float y = 152; y <= 160 && !apart; y += 0.25f)
    {
        bool white = false;
        for (float x = 170; x <= 310 && !white; x += 0.5f)
        {
            const uint8_t* p = SkarvelRun::LogicalPixel(refusal, x, 320 - y);
            white = p[0] > 230 && p[1] > 230 && p[2] > 230;
        }
        apart = !white;
    }
    EXPECT_TRUE(apart) << "the note's lines drawn over each other";
    EXPECT_EQ(Probed(".CXlogin.Welcome Back.Backgroundnest.LoggedInAs"), "wren,") << m_out;
    EXPECT_EQ(Probed(".CXlogin.Welcome Back.Backgroundnest.LoggedInAs", 1), "Guest,") << m_out;
    EXPECT_EQ(Probed(".CXsupport.note.notebox.notetitle"), "Woops,") << m_out;
    EXPECT_EQ(Probed(".CXsupport.note.notebox.text"), "You must fill in all fields.,") << m_out;
    EXPECT_EQ(Probed(".CXsupport.note.notebox.notetitle", 1), "Error,") << m_out;
    EXPECT_EQ(Probed(".CXsupport.note.notebox.text", 1), "Your login details are incorrect,") << m_out;
    // Only the sign-ins with a password reached the service, which refused the first; the
    // service answered, so the client stays online and the right password is signed in by
    // the service, not with what this device holds.
    const size_t signIn = m_err.find("CorvixNet: signing in wren\n");
    EXPECT_NE(signIn, std::string::npos) << m_err;
    const size_t again = m_err.find("CorvixNet: signing in wren\n", signIn + 1);
    EXPECT_NE(again, std::string::npos) << m_err;
    const size_t refused = m_err.find("CorvixNet: signing in wren failed (405)");
    EXPECT_NE(refused, std::string::npos) << m_err;
    EXPECT_LT(refused, again) << m_err;
    EXPECT_NE(m_err.find("CorvixNet: wren signed in\n", again), std::string::npos) << m_err;
    EXPECT_EQ(m_err.find("CorvixNet: wren signed in offline"), std::string::npos) << m_err;
    EXPECT_FALSE(OutHas("type: no text input selected")) << m_out;
    EXPECT_EQ(Probed(".CXlogin.Welcome Back.Backgroundnest.LoggedInAs", 2), "wren,") << m_out;
    // Shown and in its place, not slid out to the right.
    EXPECT_EQ(Probed(".CXlogin.SettingsLayout", 0, "\"enabled\"<bool>"), "True,") << m_out;
    EXPECT_EQ(Probed(".CXlogin.SettingsLayout", 0, "\"position\"<Vector3>"), "10.00,40.00,0.00,") << m_out;
    EXPECT_EQ(SkarvelRun::ReadAll(m_dir + "/run/data/savedir/quenwick/corvixnet/corvixnet.json"),
              "{\"signedInUser\":{\"username\":\"wren\"}}\n");
}
