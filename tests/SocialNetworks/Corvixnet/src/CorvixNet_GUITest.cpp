// The dashboard over the game's own three layouts: opening on the welcome page, the sample
// items made once, the badges, the service's error messages, the welcome page's contents,
// the friends list, the queue of service messages, the bindings, closing by the cross, a
// layout that lacks an element, and the account pages (sign-in, registration, settings and
// their menu entries).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/UserInterface/ComponentButton.h"
#include "Source/UserInterface/ComponentContainer.h"
#include "Source/UserInterface/ComponentListCell.h"
#include "Source/UserInterface/ComponentListItem.h"
#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/ComponentTextInput.h"
#include "Source/UserInterface/ComponentTexture.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/SocialNetworks/Corvixnet/src/DashboardFixture.h"

using namespace Ombrel;

// Runs four launches, each starting from the settings page. Each launch returns false, yet it
// still opens the welcome page with the menu shown and events attached, so the page in force
// before the launch does not carry over.
TEST_F(DashboardTest, EveryPageButTheMessagePageOpensTheWelcomePageWithTheMenu)
{
    // Display runs once before the loop. The two root layouts start disabled, and the first launch
    // must enable them.
    Display();
    EXPECT_FALSE(Enabled("CXBack"));
    EXPECT_FALSE(Enabled("CXlogin"));
    for (SocialNetworkDashboardPage page :
         {SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT, SOCIAL_NETWORK_DASHBOARD_PAGE_ACHIEVEMENTS,
          SOCIAL_NETWORK_DASHBOARD_PAGE_LEADERBOARDS, SOCIAL_NETWORK_DASHBOARD_PAGE_PURCHASE})
    {
        // Each launch starts from the settings page, so the welcome page seen afterwards must come
        // from this launch and not from the iteration before.
        m_gui.SetCurrentPage(CorvixNet_GUI::PAGE_SETTINGS);
        // Each of these launches returns false even though the dashboard opens. The second
        // argument is not checked, so any text will do.
        EXPECT_FALSE(m_gui.LaunchDashboardPage(page, "unused")) << page;
        EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_WELCOME) << page;
        EXPECT_TRUE(m_gui.IsMenuShowing());
        EXPECT_TRUE(m_gui.AreEventsAttached());
        // Only these five elements are enabled after a launch. The seven below stay disabled, so
        // the welcome page and the menu are the only content on show.
        for (const char* shown : {"CXBack", "CXBack.AnimationContainer", "CXlogin", "CXlogin.Welcome Back",
                                  "CXlogin.userProfileMenu"})
            EXPECT_TRUE(Enabled(shown)) << shown;
        for (const char* hidden : {"CXlogin.LoginLayout", "CXlogin.register", "CXlogin.loading", "CXlogin.black",
                                   "CXlogin.note", "CXlogin.SettingsLayout", "CXlogin.LeaderboardScreen"})
            EXPECT_FALSE(Enabled(hidden)) << hidden;
        // The arrow keeps its disabled down texture and the home icon is selected because the
        // welcome page is current. The news icon keeps its default texture.
        EXPECT_EQ(Texture("CXlogin.userProfileMenu.Menu.ComponentVisual.ComponentVisual.ComponentTexture"),
                  "textures/corvixnet/arrow_down_disabled.tex");
        EXPECT_EQ(Texture("CXlogin.userProfileMenu.Menu.ProfileButton.ComponentTexture"),
                  "textures/corvixnet/iconhomeselected.tex");
        EXPECT_EQ(Texture("CXlogin.userProfileMenu.Menu.NewsButton.ComponentTexture"),
                  "textures/corvixnet/iconnewsdefault.tex");
        // The welcome page slides in: a page animation runs, the menu's "show" does not count.
        EXPECT_TRUE(m_gui.IsAnimating());
        // Six frames let the slide-in finish. The later tests wait the same count before they
        // press anything.
        RunFrames(6);
        EXPECT_FALSE(m_gui.IsAnimating());
        // Starting the menu's hide animation must leave IsAnimating false. The six frames after it
        // let the hide finish, so the next iteration starts from rest.
        Find("CXlogin.userProfileMenu")->PlayAnimation("hide", true);
        EXPECT_FALSE(m_gui.IsAnimating());
        RunFrames(6);
    }
}

// Opens the dashboard twice. Each strip must keep the same child count both times, and each
// opening must prime the strip's animation timer again.
TEST_F(DashboardTest, OpeningTwiceMakesTheSampleItemsOnceAndPrimesTheStripsEachTime)
{
    Display();
    // Strips and counts pair up by index: four ticker bars, two promotions and two games.
    const char* const strips[3] = {"CXBack.AnimationContainer.background.NewsTicker",
                                   "CXlogin.LoginLayout.ContentNest.Boxnest.PromotionalTool",
                                   "CXlogin.MoreGamesLayer.ComponentVisual.GamesContainer"};
    // These counts must hold after the second opening as well, so a second Open may not add a
    // second set of items.
    const int items[3] = {4, 2, 2};
    for (int opening = 0; opening < 2; ++opening)
    {
        Open();
        for (int i = 0; i < 3; ++i)
        {
            ComponentContainer* strip = Find(strips[i])->TryConvertTo<ComponentContainer>();
            int count = 0;
            // Children are counted along the sibling chain from TNFirstChild, so any extra child
            // appended under a strip fails the count.
            for (Component* child = strip->TNFirstChild(); child; child = child->TNNext())
                ++count;
            EXPECT_EQ(count, items[i]) << strips[i] << " opening " << opening;
            // An interval sum above the interval shows that the strip's timer was advanced past
            // one step on this opening.
            EXPECT_GT(strip->GetAnimIntervalSum(), strip->GetAnimInterval()) << strips[i];
        }
        // The ticker turns at its next update, each bar moving by the container's animations.
        RunFrames(6);
        // The first opening ends on the second bar and the second opening on the third, so the
        // ticker's position carries across openings.
        const char* const shown = opening == 0 ? "tickerItem2" : "tickerItem3";
        for (Component* bar = Find(strips[0])->TNFirstChild(); bar; bar = bar->TNNext())
        {
            // Only the bar on show sits at x 0. Every other bar must be off that spot, which
            // proves the container moved them all.
            const float x = bar->TryConvertTo<ComponentVisual>()->GetPosition().x;
            if (bar->GetId() == AsciiString(shown))
                EXPECT_FLOAT_EQ(x, 0.0f) << shown;
            else
                EXPECT_NE(x, 0.0f) << bar->GetId().c_str();
        }
    }
    // The link bars carry their mark and take taps; the others take none.
    EXPECT_NE(Find("CXBack.AnimationContainer.background.NewsTicker.tickerItem2.tickerItem2-sep"), nullptr);
    // A bar without a link has no separator child and takes no input, while tickerItem2 has both.
    EXPECT_EQ(Find("CXBack.AnimationContainer.background.NewsTicker.tickerItem1.tickerItem1-sep"), nullptr);
    EXPECT_FALSE(Find("CXBack.AnimationContainer.background.NewsTicker.tickerItem1")->GetIsInputEnabled());
    EXPECT_TRUE(Find("CXBack.AnimationContainer.background.NewsTicker.tickerItem2")->GetIsInputEnabled());
    // The welcome page's figures are the player's own, not samples (the lists' tests say which).
    EXPECT_EQ(Text("CXlogin.Welcome Back.Backgroundnest.acheivementUnit.gamesPlayedText"), "0 Games Played");
    // With nothing played, the count reads "0 Games Played" in the plural and the title shows its
    // empty text.
    EXPECT_EQ(Text("CXlogin.Welcome Back.Backgroundnest.PromotionUnit.AchievementTitle"), "None yet");
}

// Checks that the menu's sum badge adds up the per-entry counts and is hidden while the menu is
// open on the welcome page.
TEST_F(DashboardTest, TheMenuBadgeSumsTheCountsAndHidesWhileTheMenuIsOpen)
{
    Display();
    Open();
    // With the fixture's counts this badge reads 12. After the leaderboard count is set to 0 it
    // reads 8, so the leaderboards add 4 of the 12.
    const char* const menuBadge = "CXlogin.userProfileMenu.Menu.ComponentVisual.ComponentButton";
    EXPECT_EQ(std::string(Button(menuBadge)->GetText().c_str()), "12");
    EXPECT_FALSE(Enabled(menuBadge));
    // The news entry's badge stays hidden while the more-games badge is shown with its count of 7.
    EXPECT_FALSE(Enabled("CXlogin.userProfileMenu.Menu.NewsButton.ComponentButton"));
    EXPECT_TRUE(Enabled("CXlogin.userProfileMenu.Menu.MoreGamesButton.ComponentButton"));
    EXPECT_EQ(std::string(Button("CXlogin.userProfileMenu.Menu.MoreGamesButton.ComponentButton")->GetText().c_str()),
              "7");
    // Away from the welcome page the menu button closes the menu: the badge shows.
    RunFrames(6);
    // Setting the news page directly makes the menu button close the menu instead of opening it.
    m_gui.SetCurrentPage(CorvixNet_GUI::PAGE_NEWS);
    Press("CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton");
    EXPECT_FALSE(m_gui.IsMenuShowing());
    EXPECT_TRUE(Enabled(menuBadge));
    // Once the menu is closed, the arrow switches to its up texture.
    EXPECT_EQ(Texture("CXlogin.userProfileMenu.Menu.ComponentVisual.ComponentVisual.ComponentTexture"),
              "textures/corvixnet/arrow_up.tex");
    // Setting the leaderboard count to 0 hides that entry's badge and lowers the sum from 12 to 8.
    m_gui.SetLeaderboardNotifications(0);
    EXPECT_FALSE(Enabled("CXlogin.userProfileMenu.Menu.LeaderboardsButton.ComponentButton"));
    EXPECT_EQ(std::string(Button(menuBadge)->GetText().c_str()), "8");
}

// Feeds service error codes in turn and checks the note's title and body for each one.
TEST_F(DashboardTest, ServiceErrorsShowTheirMessagesTitledError)
{
    Display();
    // Before any launch there is no note to show them on.
    EXPECT_FALSE(m_gui.ProcessUIError(111));
    EXPECT_FALSE(m_gui.IsNoteOpen());
    Open();
    // Some codes share a text: 217 with 404, and 405 with 669. Codes with no text of their own,
    // such as 500 and 116, get a generic text with the number appended. -2 gives an empty body.
    const struct
    {
        long error;
        const char* body;
    } cases[] = {
        {111, "The username is too short"},       {112, "The username is too long"},
        {113, "Your email address is invalid"},   {117, "The username contains a banned word"},
        {214, "The username is already taken"},   {215, "This email address is already taken"},
        {217, "Username/email not found"},        {404, "Username/email not found"},
        {405, "Your login details are incorrect"}, {669, "Your login details are incorrect"},
        {-1, "Connection failed, please try again."}, {500, "An unhandled error occured: 500"},
        {116, "An unhandled error occured: 116"}, {-2, ""},
    };
    // Zero raises no note.
    EXPECT_FALSE(m_gui.ProcessUIError(0));
    EXPECT_FALSE(m_gui.IsNoteOpen());
    for (const auto& c : cases)
    {
        // ProcessUIError returns false in each case, with or without a note.
        EXPECT_FALSE(m_gui.ProcessUIError(c.error));
        EXPECT_TRUE(m_gui.IsNoteOpen()) << c.error;
        EXPECT_TRUE(Enabled("CXsupport.note")) << c.error;
        EXPECT_EQ(Text("CXsupport.note.notebox.notetitle"), "Error") << c.error;
        EXPECT_EQ(Text("CXsupport.note.notebox.text"), c.body) << c.error;
        // Pressing OK closes the note, so each case starts with no note open.
        Press("CXsupport.note.notebox.okbutton");
        EXPECT_FALSE(m_gui.IsNoteOpen());
        EXPECT_FALSE(Enabled("CXsupport.note"));
    }
    // Showing the errors did not change the page.
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_WELCOME);
}

// Sets each page in turn and checks which logo texture it gets, then checks that the logo leads
// back to the welcome page.
TEST_F(DashboardTest, TheLogoFollowsThePage)
{
    Display();
    Open();
    // The welcome, sign-in and registration pages use the plain logo. The pages reached from the
    // menu use the home logo.
    const struct
    {
        CorvixNet_GUI::CorvixNetDashboardPage page;
        bool home;
    } cases[] = {{CorvixNet_GUI::PAGE_WELCOME, false},     {CorvixNet_GUI::PAGE_SIGNIN, false},
                 {CorvixNet_GUI::PAGE_REGISTER, false},    {CorvixNet_GUI::PAGE_LEADERBOARDS, true},
                 {CorvixNet_GUI::PAGE_SETTINGS, true},     {CorvixNet_GUI::PAGE_NEWS, true},
                 {CorvixNet_GUI::PAGE_MOREGAMES, true},    {CorvixNet_GUI::PAGE_GAMEDETAILS, true},
                 {CorvixNet_GUI::PAGE_ACHIEVEMENTS, true}};
    for (const auto& c : cases)
    {
        m_gui.SetCurrentPage(c.page);
        // SetLogoTexture reads the current page, so SetCurrentPage has to come first.
        m_gui.SetLogoTexture();
        EXPECT_EQ(Texture("CXBack.AnimationContainer.background.logo"),
                  c.home ? "textures/corvixnet/newassets/logo_new_home.tex" : "textures/corvixnet/newassets/logo_new.tex")
            << c.page;
    }
    // The logo leads from a page of the menu back to the welcome page.
    RunFrames(6);
    // From the news page a press on the logo returns to the welcome page and puts the plain logo
    // back.
    m_gui.SetCurrentPage(CorvixNet_GUI::PAGE_NEWS);
    Press("CXBack.AnimationContainer.background.logo");
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_WELCOME);
    EXPECT_EQ(Texture("CXBack.AnimationContainer.background.logo"), "textures/corvixnet/newassets/logo_new.tex");
    // Marking the game details page as active leaves the home icon at its default texture.
    m_gui.SetActivePageTexture(CorvixNet_GUI::PAGE_GAMEDETAILS);
    EXPECT_EQ(Texture("CXlogin.userProfileMenu.Menu.ProfileButton.ComponentTexture"),
              "textures/corvixnet/iconhomedefault.tex");
}

// Checks the games-played text and icon row, then the account buttons for a guest and for a
// registered user.
TEST_F(DashboardTest, TheWelcomePageShowsTheGamesPlayedAndTheAccount)
{
    Display();
    Open();
    const char* const count = "CXlogin.Welcome Back.Backgroundnest.acheivementUnit.gamesPlayedText";
    Component* icons = Find("CXlogin.Welcome Back.Backgroundnest.acheivementUnit.gamesPlayedIcons");
    // The text uses the singular for one entry and the plural for zero. An empty list removes
    // every icon child.
    m_gui.SetTotalGamesPlayed({"textures/extra/icon.tex"});
    EXPECT_EQ(Text(count), "1 Game Played");
    m_gui.SetTotalGamesPlayed({});
    EXPECT_EQ(Text(count), "0 Games Played");
    EXPECT_EQ(icons->TNFirstChild(), nullptr);

    // At twice the reference screen the icons double, 23 units apart each.
    m_ui->ChangeWindowSize(960, 640);
    // This assertion must hold before the sizes below are checked, because they assume a factor of
    // 2 at 960 by 640.
    ASSERT_FLOAT_EQ(icons->GetAnchoringScaleFactor().x, 2.0f);
    m_gui.SetTotalGamesPlayed({"textures/extra/icon.tex", "textures/extra/icon_hd.tex", "textures/extra/icon.tex"});
    // With the factor at 2, each icon is 40 by 40 and the 23-unit step becomes 46, giving x values
    // of 0, 46 and 92.
    const float xs[3] = {0, 46, 92};
    int i = 0;
    for (Component* child = icons->TNFirstChild(); child; child = child->TNNext(), ++i)
    {
        ComponentTexture* icon = child->TryConvertTo<ComponentTexture>();
        ASSERT_NE(icon, nullptr);
        ASSERT_LT(i, 3);
        EXPECT_FLOAT_EQ(icon->GetWidth(), 40.0f);
        EXPECT_FLOAT_EQ(icon->GetHeight(), 40.0f);
        EXPECT_FLOAT_EQ(icon->GetPosition().x, xs[i]);
        // Each icon id starts with "item-". The bound on i catches a fourth child, and the check
        // after the loop requires exactly three.
        EXPECT_EQ(std::string(icon->GetId().c_str()).rfind("item-", 0), 0u);
    }
    EXPECT_EQ(i, 3);

    // A guest who is not registered gets the login and register buttons but no logout button, and
    // the name shows in the logged-in label.
    m_gui.UpdateUserStatus("Guest", false);
    EXPECT_TRUE(Find("CXlogin.Welcome Back.LoginButton")->GetIsEnabled());
    EXPECT_TRUE(Find("CXlogin.Welcome Back.RegisterButton")->GetIsEnabled());
    EXPECT_FALSE(Find("CXlogin.Welcome Back.Logoutbutton")->GetIsEnabled());
    EXPECT_EQ(Text("CXlogin.Welcome Back.Backgroundnest.LoggedInAs"), "Guest");
    // Once registered, the login button is hidden, the logout button shows, and IsRegistered
    // returns the flag passed in.
    m_gui.UpdateUserStatus("wren", true);
    EXPECT_TRUE(m_gui.IsRegistered());
    EXPECT_FALSE(Find("CXlogin.Welcome Back.LoginButton")->GetIsEnabled());
    EXPECT_TRUE(Find("CXlogin.Welcome Back.Logoutbutton")->GetIsEnabled());
    EXPECT_EQ(Text("CXlogin.Welcome Back.Backgroundnest.LoggedInAs"), "wren");
}

// Adds two friends and checks that each gets one list item with two named cells, then that
// clearing leaves no items.
TEST_F(DashboardTest, TheFriendsListTakesOneRowPerFriendAndClears)
{
    Display();
    Open();
    Component* list = Find("CXlogin.userProfileMenu.Menu.listOnlineFriends");
    ASSERT_NE(list, nullptr);
    // Only children that convert to ComponentListItem are collected, so other components under the
    // list do not count as rows.
    const auto rows = [list]() {
        std::vector<ComponentListItem*> found;
        for (Component::TNLocalChildrenEnumerator e(list); e; ++e)
            if (ComponentListItem* row = (*e)->TryConvertTo<ComponentListItem>())
                found.push_back(row);
        return found;
    };
    // Clearing first empties the list, whatever Open may have put in it.
    m_gui.ClearOnlineFriends();
    ASSERT_TRUE(rows().empty());
    m_gui.AddOnlineFriends("wren", "Skarvel");
    m_gui.AddOnlineFriends("ash", "Other Game");
    const std::vector<ComponentListItem*> two = rows();
    ASSERT_EQ(two.size(), 2u);
    // Each row holds the friend's name and game in cells named after the friend.
    const char* const names[2] = {"wren", "ash"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string name = names[i];
        // Cells are looked up by the friend's name followed by "-0" and "-1". The row ids only
        // share the "item-" prefix, and they must differ, as checked below.
        EXPECT_NE(two[i]->GetComponentOfType<ComponentListCell>((name + "-0").c_str()), nullptr) << name;
        EXPECT_NE(two[i]->GetComponentOfType<ComponentListCell>((name + "-1").c_str()), nullptr) << name;
        EXPECT_EQ(std::string(two[i]->GetId().c_str()).rfind("item-", 0), 0u) << name;
    }
    EXPECT_NE(std::string(two[0]->GetId().c_str()), std::string(two[1]->GetId().c_str()));
    m_gui.ClearOnlineFriends();
    EXPECT_TRUE(rows().empty());
}

TEST_F(DashboardTest, MessagesShowOneAtATimeInTheirOrderEvenWithTheDashboardClosed)
{
    // Without the support screen they wait.
    corvixnetMessages.push_back({"Early", "kept"});
    // Display has not run, so the support screen does not exist. Update leaves the message queued
    // instead of dropping it.
    m_gui.Update();
    EXPECT_FALSE(m_gui.IsNoteOpen());
    ASSERT_EQ(corvixnetMessages.size(), 1u);
    // The leftover message is cleared, so the counts below see only the two new ones.
    corvixnetMessages.clear();
    Display();
    corvixnetMessages.push_back({"First", "one"});
    corvixnetMessages.push_back({"Second", "two"});
    // Update shows the first message without opening the dashboard. It takes only that message off
    // the queue and leaves the second waiting.
    m_gui.Update();
    EXPECT_FALSE(m_gui.IsDashboardOpen());
    EXPECT_TRUE(m_gui.IsNoteOpen());
    EXPECT_EQ(Text("CXsupport.note.notebox.notetitle"), "First");
    EXPECT_EQ(Text("CXsupport.note.notebox.text"), "one");
    // The dimming layer comes with the note.
    EXPECT_TRUE(Enabled("CXsupport.black"));
    // Frames alone do not advance the queue. The first message stays on show until it is
    // dismissed.
    RunFrames(6);
    EXPECT_EQ(Text("CXsupport.note.notebox.notetitle"), "First");
    EXPECT_EQ(corvixnetMessages.size(), 1u);

    // Dismissing disables the note. Only the next Update shows the second message and empties the
    // queue.
    Press("CXsupport.note.notebox.okbutton");
    EXPECT_FALSE(Enabled("CXsupport.note"));
    m_gui.Update();
    EXPECT_EQ(Text("CXsupport.note.notebox.notetitle"), "Second");
    EXPECT_TRUE(corvixnetMessages.empty());
    // Dismissed, the dimming layer fades and then stops taking touches.
    Press("CXsupport.note.notebox.okbutton");
    // The six frames let the dimming layer's fade finish before it is checked.
    RunFrames(6);
    EXPECT_FALSE(Enabled("CXsupport.black"));
    // The new-message page does not open the dashboard and returns false, here with a null second
    // argument.
    EXPECT_FALSE(m_gui.LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_NEW_MESSAGE, nullptr));
}

// Attaches and detaches events several times, then checks that each row of the binding table is
// bound once, and none after a detach.
TEST_F(DashboardTest, BoundAgainEachPressCallsItsHandlerOnce)
{
    Display();
    // The sequence attach, detach, detach, attach, attach checks that repeated calls of either
    // kind leave the same bindings as a single attach.
    m_gui.AttachEvents();
    m_gui.DetachEvents();
    m_gui.DetachEvents();
    m_gui.AttachEvents();
    m_gui.AttachEvents();
    EXPECT_TRUE(m_gui.AreEventsAttached());
    // Every row of the table is bound exactly once: each button's handler, and the touch
    // swallower on each touch event of the dimming layer.
    size_t rows = 0;
    // GetBindings returns the table and writes its row count to rows. Each row gives a path, an
    // event kind and, for buttons, a member handler.
    const CorvixNet_GUI::Binding* table = CorvixNet_GUI::GetBindings(rows);
    ASSERT_GT(rows, 0u);
    // Touch rows are bound to the free function EatInput, not to a member handler, so they are all
    // counted against one delegate built from it.
    const Delegate3<void, Component*, const Vector2&, bool&> eat(&EatInput);
    auto bound = [&](size_t expected) {
        for (size_t i = 0; i < rows; ++i)
        {
            const CorvixNet_GUI::Binding& row = table[i];
            Component* element = Find(row.path);
            ASSERT_NE(element, nullptr) << row.path;
            size_t count = 0;
            switch (row.event)
            {
            case CorvixNet_GUI::BUTTON_PRESSED:
                // A button row counts delegates equal to this GUI instance paired with the row's
                // handler.
                count = Button(row.path)->OnButtonPressed.Count(
                    Delegate2<void, Component*, bool&>(&m_gui, row.handler));
                break;
            case CorvixNet_GUI::TOUCH_DOWN:
                count = element->OnTouchDownEvent.Count(eat);
                break;
            case CorvixNet_GUI::TOUCH_UP:
                count = element->OnTouchUpEvent.Count(eat);
                break;
            case CorvixNet_GUI::TOUCH_MOVED:
                count = element->OnTouchMovedEvent.Count(eat);
                break;
            }
            // The message numbers the rows from one.
            EXPECT_EQ(count, expected) << "row " << i + 1 << " " << row.path;
        }
    };
    bound(1);
    // Each privacy button prints the same single line instead of opening a page. The captured
    // output shows its handler ran exactly once per press.
    for (const char* policy : {"CXlogin.SettingsLayout.ComponentVisual.ComponentVisual2.PrivacyPolicyButton",
                               "CXlogin.register.ContentNest.confirmationUnit.policyUnit.PrivacyPolicyButton"})
    {
        testing::internal::CaptureStdout();
        Press(policy);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "web: not opening https://www.example.com/privacy\n") << policy;
    }
    // For the position 300, 200 given here, the tutorial layout ends up at 50, 50.
    m_gui.ShowTutorialScreen("Tap to fly", Vector3(300, 200, 0));
    EXPECT_TRUE(Enabled("CXsupport.TutorialLayout"));
    const Vector3 at = Find("CXsupport.TutorialLayout")->TryConvertTo<ComponentVisual>()->GetPosition();
    EXPECT_FLOAT_EQ(at.x, 50.0f);
    EXPECT_FLOAT_EQ(at.y, 50.0f);
    Press("CXsupport.TutorialLayout.CloseButton");
    EXPECT_FALSE(Enabled("CXsupport.TutorialLayout"));

    // The sign-in note's dimming layer swallows every touch while enabled.
    Find("CXlogin")->SetIsEnabled(true);
    Find("CXlogin.black")->SetIsEnabled(true);
    Component* black = Find("CXlogin.black");
    // Each send returns true, so the layer takes the touch down, the move and the touch up.
    EXPECT_TRUE(black->SendTouchDownEvent(Vector2(240, 160)));
    EXPECT_TRUE(black->SendTouchMovedEvent(Vector2(250, 160)));
    EXPECT_TRUE(black->SendTouchUpEvent(Vector2(250, 160)));
    // After a detach the layer no longer takes the touch, no row is bound, and the privacy button
    // prints nothing.
    m_gui.DetachEvents();
    EXPECT_FALSE(black->SendTouchDownEvent(Vector2(240, 160)));
    bound(0);
    testing::internal::CaptureStdout();
    Press("CXlogin.SettingsLayout.ComponentVisual.ComponentVisual2.PrivacyPolicyButton");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Checks the order of the cross's work: it is ignored during the slide-in, the first later press
// closes the open note, the next starts the slide-out, and only then does the dashboard close.
TEST_F(DashboardTest, TheCrossClosesTheNotesFirstThenSlidesTheDashboardOutAndCloses)
{
    Display();
    Open();
    // While the welcome page still slides in, the cross does nothing.
    Press("CXBack.AnimationContainer.cross");
    // The press is ignored because the welcome page is still sliding in.
    EXPECT_FALSE(m_gui.IsClosing());
    RunFrames(6);
    // With a note open, the cross closes only the note. The dashboard stays open on the welcome
    // page.
    m_gui.ShowMessage("Note", "text");
    Press("CXBack.AnimationContainer.cross");
    EXPECT_FALSE(m_gui.IsNoteOpen());
    EXPECT_FALSE(m_gui.IsClosing());
    EXPECT_TRUE(m_gui.IsDashboardOpen());
    EXPECT_TRUE(Enabled("CXlogin.Welcome Back"));

    // The second press starts closing. One Update is not enough, and the dashboard stays open
    // until the slide-out ends.
    Press("CXBack.AnimationContainer.cross");
    EXPECT_TRUE(m_gui.IsClosing());
    m_gui.Update();
    EXPECT_TRUE(m_gui.IsDashboardOpen());
    EXPECT_TRUE(Enabled("CXBack"));
    // After six frames closing is over: both roots are disabled and events are detached.
    RunFrames(6);
    EXPECT_FALSE(m_gui.IsClosing());
    EXPECT_FALSE(m_gui.IsDashboardOpen());
    EXPECT_FALSE(Enabled("CXBack"));
    EXPECT_FALSE(Enabled("CXlogin"));
    EXPECT_FALSE(m_gui.AreEventsAttached());
    // Nothing of it takes a touch any more.
    EXPECT_FALSE(m_ui->GetRoot()->PointInsideComponentAndChildren(Vector2(240, 160)));

    // The next opening shows the welcome page again.
    Open();
    // Opening again brings back the welcome page and attaches events again.
    EXPECT_TRUE(Enabled("CXlogin.Welcome Back"));
    EXPECT_TRUE(m_gui.AreEventsAttached());
}

// Edits one bound element out of a layout and checks that the launch fails, names the element on
// stderr, and leaves the dashboard closed.
TEST_F(DashboardTest, ALayoutWithoutAnElementKeepsTheDashboardClosedAndNamesIt)
{
    // Each case replaces the text from with to in the named layout. The path is the element the
    // launch must then report as lacking.
    const struct
    {
        const char* layout;
        const char* from;
        const char* to;
        const char* path;
    } cases[] = {
        {"cxlogin", "Id=\"black\"", "Id=\"dim\"", "CXlogin.black"},
        {"cxback", "Id=\"cross\"", "Id=\"close\"", "CXBack.AnimationContainer.cross"},
        {"cxsupport", "Id=\"okbutton\"", "Id=\"ok\"", "CXsupport.note.notebox.okbutton"},
        // There, but of another kind: a text where a button is bound.
        {"cxlogin", "<component type=\"ComponentButton\" Id=\"MenuButton\">",
         "<component type=\"ComponentText\" Id=\"MenuButton\">",
         "CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton"},
    };
    for (const auto& c : cases)
    {
        // The edited copy is written over the layout before Display, and the source copy is
        // written back at the end of each case.
        std::string text = ReadSource(std::string("xml/screens/") + c.layout + ".xml");
        const size_t at = text.find(c.from);
        // The case stops here if the text to replace is absent, since an unchanged layout would
        // test nothing.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::strlen(c.from), c.to);
        WriteLayout(c.layout, text);
        Display();
        // A fresh CorvixNet_GUI is used, so the failing launch touches only this instance.
        CorvixNet_GUI gui;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(gui.LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT, nullptr));
        const std::string err = testing::internal::GetCapturedStderr();
        // Stderr must contain the word lack followed by the full path in quotes.
        EXPECT_NE(err.find(std::string("lack \"") + c.path + "\""), std::string::npos) << err;
        EXPECT_FALSE(gui.IsDashboardOpen());
        EXPECT_FALSE(gui.AreEventsAttached());
        EXPECT_FALSE(Enabled("CXlogin"));
        EXPECT_FALSE(Enabled("CXBack"));
        WriteLayout(c.layout, ReadSource(std::string("xml/screens/") + c.layout + ".xml"));
        // Restoring the layout and destroying the UI before the next case keeps each case to a
        // single edit.
        m_ui->Destroy();
    }
}

// Fills the sign-in and registration forms with missing or mismatched values and checks which note
// each gets and that the page stays.
TEST_F(DashboardTest, SignInAndRegistrationWantEveryFieldAndTheSamePasswordTwice)
{
    // No client instance exists, so a press can only reach the form check and never a service.
    ASSERT_FALSE(SNP_CorvixNet::HasInstance()) << "nothing may reach a client here";
    Display();
    Open();
    RunFrames(6);
    // The empty-field text takes precedence over the mismatch text: a mismatched pair with any
    // other field empty still gets this text.
    const char* const fields = "Woops: You must fill in all fields.";
    const struct
    {
        const char* name;
        const char* password;
    } signIns[] = {{"", "secret"}, {"wren", ""}, {"", ""}};
    m_gui.SetCurrentPage(CorvixNet_GUI::PAGE_SIGNIN);
    for (const auto& c : signIns)
    {
        Type("CXlogin.LoginLayout.ContentNest.UsernameInput", c.name);
        Type("CXlogin.LoginLayout.ContentNest.PasswordInput", c.password);
        // PressHandled is true even when the form is refused, and TakeNote's result must be the
        // empty-field text.
        EXPECT_TRUE(PressHandled("CXlogin.LoginLayout.ContentNest.loginbutton"));
        EXPECT_EQ(TakeNote(), fields) << c.name << "/" << c.password;
        EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_SIGNIN);
    }

    // The passwords are masked inputs: both show "***", only the typed texts differ.
    const struct
    {
        const char* name;
        const char* email;
        const char* password;
        const char* repeated;
        const char* note;
    } registrations[] = {
        {"wren", "", "abc", "abc", fields},
        {"wren", "", "abc", "xyz", fields},
        {"", "wren@example.com", "abc", "abc", fields},
        {"wren", "wren@example.com", "", "", fields},
        {"wren", "wren@example.com", "abc", "xyz", "Woops: Passwords don't match"},
        {"wren", "wren@example.com", "abc", "", "Woops: Passwords don't match"},
    };
    // In rows 1 and 2 the empty email wins over the mismatch. Row 4 shows an empty password counts
    // as a missing field. Row 6 shows an empty repeat counts only as a mismatch.
    m_gui.SetCurrentPage(CorvixNet_GUI::PAGE_REGISTER);
    for (const auto& c : registrations)
    {
        Type("CXlogin.register.ContentNest.UsernameBar.UsernameInput", c.name);
        Type("CXlogin.register.ContentNest.EmailBar.EmailInput", c.email);
        Type("CXlogin.register.ContentNest.PasswordBar.PasswordInput", c.password);
        Type("CXlogin.register.ContentNest.ConfirmPasswordBar.ConfirmPasswordInput", c.repeated);
        EXPECT_TRUE(PressHandled("CXlogin.register.ContentNest.confirmationUnit.confirmationButton"));
        EXPECT_EQ(TakeNote(), c.note) << c.name << "/" << c.email << "/" << c.password << "/" << c.repeated;
        // A refused form keeps the registration page.
        EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_REGISTER);
    }
    // While a page slides, neither form is checked.
    m_gui.LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT, nullptr);
    // The relaunch starts the welcome slide-in, so IsAnimating stays true after the page is
    // switched. Both presses are then taken without checking the forms, and no note opens.
    m_gui.SetCurrentPage(CorvixNet_GUI::PAGE_SIGNIN);
    ASSERT_TRUE(m_gui.IsAnimating());
    EXPECT_TRUE(PressHandled("CXlogin.LoginLayout.ContentNest.loginbutton"));
    EXPECT_TRUE(PressHandled("CXlogin.register.ContentNest.confirmationUnit.confirmationButton"));
    EXPECT_FALSE(m_gui.IsNoteOpen());
}

// Walks from the welcome page to sign-in and to registration, and checks that failed replies keep
// the page while successful ones return to the welcome page.
TEST_F(DashboardTest, RepliesMoveThePagesOnlyOnSuccess)
{
    Display();
    Open();
    const char* const arrow = "CXlogin.userProfileMenu.Menu.ComponentVisual.ComponentVisual.ComponentTexture";
    // The welcome page's sign-in button is taken while the welcome page still slides in.
    ASSERT_TRUE(m_gui.IsAnimating());
    // The sign-in button is accepted even during the slide-in, unlike the forms and the settings
    // entry.
    EXPECT_TRUE(PressHandled("CXlogin.Welcome Back.LoginButton"));
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_SIGNIN);
    EXPECT_FALSE(m_gui.IsMenuShowing());
    EXPECT_TRUE(Enabled("CXlogin.LoginLayout"));
    RunFrames(6);

    // A failed login with code 405 keeps the sign-in page and starts no animation.
    m_gui.LoginResponse(SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, 405);
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_SIGNIN);
    EXPECT_FALSE(m_gui.IsAnimating());
    // A successful login returns to the welcome page with the menu, the disabled down arrow and
    // the plain logo.
    m_gui.LoginResponse(SOCIAL_NETWORK_ERROR_NONE, 0);
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_WELCOME);
    EXPECT_TRUE(m_gui.IsMenuShowing());
    EXPECT_TRUE(Enabled("CXlogin.Welcome Back"));
    EXPECT_EQ(Texture(arrow), "textures/corvixnet/arrow_down_disabled.tex");
    EXPECT_EQ(Texture("CXBack.AnimationContainer.background.logo"), "textures/corvixnet/newassets/logo_new.tex");
    RunFrames(6);

    // From the welcome page the page and the menu leave for the registration page.
    EXPECT_TRUE(PressHandled("CXlogin.Welcome Back.RegisterButton"));
    // The register press moves both the welcome page and the menu off the screen to the left.
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_REGISTER);
    EXPECT_FALSE(m_gui.IsMenuShowing());
    EXPECT_TRUE(Enabled("CXlogin.register"));
    RunFrames(6);
    // Reads a visual's x by path; each path used here must convert to ComponentVisual.
    auto x = [this](const char* path) { return Find(path)->TryConvertTo<ComponentVisual>()->GetPosition().x; };
    EXPECT_FLOAT_EQ(x("CXlogin.register"), 10.0f);
    EXPECT_LT(x("CXlogin.Welcome Back"), 0.0f);
    EXPECT_LT(x("CXlogin.userProfileMenu"), 0.0f);
    // A communication failure keeps the page, just as the general failure did for sign-in.
    m_gui.RegisterResponse(SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE, 0);
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_REGISTER);
    EXPECT_FALSE(m_gui.IsAnimating());
    m_gui.RegisterResponse(SOCIAL_NETWORK_ERROR_NONE, 0);
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_WELCOME);
    EXPECT_TRUE(m_gui.IsMenuShowing());
    EXPECT_EQ(Texture(arrow), "textures/corvixnet/arrow_down_disabled.tex");
    RunFrames(6);
    // The registration page slid out to the right, the welcome page and the menu in from the left.
    EXPECT_GE(x("CXlogin.register"), 480.0f);
    // The welcome page is back at 10 and the menu at 320. The registration page is at or past 480,
    // the width of the reference screen, which is half of 960.
    EXPECT_FLOAT_EQ(x("CXlogin.Welcome Back"), 10.0f);
    EXPECT_FLOAT_EQ(x("CXlogin.userProfileMenu"), 320.0f);
}

// Presses the profile and settings entries from different pages and checks where each one leads.
TEST_F(DashboardTest, TheMenuEntriesLeadToTheSettingsAndWelcomePages)
{
    ASSERT_FALSE(SNP_CorvixNet::HasInstance());
    Display();
    Open();
    RunFrames(6);
    const char* const arrow = "CXlogin.userProfileMenu.Menu.ComponentVisual.ComponentVisual.ComponentTexture";
    const char* const profile = "CXlogin.userProfileMenu.Menu.ProfileButton";
    const char* const settings = "CXlogin.userProfileMenu.Menu.SettingsButton";
    // On the welcome page the profile entry leaves the press to others.
    EXPECT_FALSE(PressHandled(profile));
    // On the welcome page the profile entry returns false and changes neither the page nor any
    // animation.
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_WELCOME);
    EXPECT_FALSE(m_gui.IsAnimating());

    // From the welcome page the settings entry switches page, hides the menu, flips the arrow up,
    // selects the settings icon and shows the home logo.
    EXPECT_TRUE(PressHandled(settings));
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_SETTINGS);
    EXPECT_TRUE(Enabled("CXlogin.SettingsLayout"));
    EXPECT_FALSE(m_gui.IsMenuShowing());
    EXPECT_EQ(Texture(arrow), "textures/corvixnet/arrow_up.tex");
    EXPECT_EQ(Texture("CXlogin.userProfileMenu.Menu.SettingsButton.ComponentTexture"),
              "textures/corvixnet/iconsettingsselected.tex");
    EXPECT_EQ(Texture("CXBack.AnimationContainer.background.logo"),
              "textures/corvixnet/newassets/logo_new_home.tex");
    RunFrames(6);

    // On the settings page the entry only closes the menu the menu button opened.
    Press("CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton");
    // On the settings page the menu button opens the menu.
    ASSERT_TRUE(m_gui.IsMenuShowing());
    RunFrames(6);
    // Pressed on its own page, the settings entry only closes that menu and starts no animation.
    EXPECT_TRUE(PressHandled(settings));
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_SETTINGS);
    EXPECT_FALSE(m_gui.IsMenuShowing());
    EXPECT_FALSE(m_gui.IsAnimating());
    EXPECT_EQ(Texture(arrow), "textures/corvixnet/arrow_up.tex");
    RunFrames(6);

    // From settings, the profile entry returns to the welcome page, shows the menu and selects the
    // home icon.
    EXPECT_TRUE(PressHandled(profile));
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_WELCOME);
    EXPECT_TRUE(m_gui.IsMenuShowing());
    EXPECT_EQ(Texture(arrow), "textures/corvixnet/arrow_down_disabled.tex");
    EXPECT_EQ(Texture("CXlogin.userProfileMenu.Menu.ProfileButton.ComponentTexture"),
              "textures/corvixnet/iconhomeselected.tex");
    // While the pages slide, the settings entry is refused.
    EXPECT_TRUE(PressHandled(settings));
    // The press is taken but refused during the slide, so the page stays the welcome page.
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_WELCOME);
    RunFrames(6);

    // The settings page's change button takes a guest (or no account at all) back to the
    // welcome page.
    Press(settings);
    // The plain press opens settings again, and the frames finish its slide before the change
    // button is pressed.
    RunFrames(6);
    // No client instance exists, so the change button sends the user back to the welcome page.
    EXPECT_TRUE(PressHandled("CXlogin.SettingsLayout.Changebutton"));
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_WELCOME);
    EXPECT_TRUE(m_gui.IsMenuShowing());
}

// Checks that each avatar picker starts on avatar0 with the other pictures beside it, and that its
// arrows step forward and back.
TEST_F(DashboardTest, TheAvatarArrowsPageThroughTheirPickers)
{
    Display();
    Open();
    // Both pages are enabled by hand, so their pickers can run without navigating.
    Find("CXlogin.register")->SetIsEnabled(true);
    Find("CXlogin.SettingsLayout")->SetIsEnabled(true);
    const struct
    {
        const char* avatars;
        const char* left;
        const char* right;
    } pickers[] = {
        {"CXlogin.register.ContentNest.AvatarUnit.Avatars.Avatars",
         "CXlogin.register.ContentNest.AvatarUnit.leftAvatar",
         "CXlogin.register.ContentNest.AvatarUnit.rightAvatar"},
        {"CXlogin.SettingsLayout.AvatarUnit.Avatars.Avatars", "CXlogin.SettingsLayout.AvatarUnit.leftAvatar",
         "CXlogin.SettingsLayout.AvatarUnit.rightAvatar"},
    };
    // One frame passes before the current child is read.
    RunFrames(1);
    for (const auto& picker : pickers)
    {
        ComponentContainer* avatars = Find(picker.avatars)->TryConvertTo<ComponentContainer>();
        ASSERT_NE(avatars, nullptr);
        ASSERT_NE(avatars->GetCurrentChild(), nullptr) << picker.avatars;
        // The plain default picture comes first; the others wait beside it, outside the picker.
        EXPECT_EQ(std::string(avatars->GetCurrentChild()->GetId().c_str()), "avatar0");
        for (Component* page = avatars->TNFirstChild(); page; page = page->TNNext())
            if (page != avatars->GetCurrentChild())
            {
                // Every other picture sits at or past the picker's width, that is off its right
                // edge.
                EXPECT_GE(page->TryConvertTo<ComponentVisual>()->GetPosition().x, avatars->GetWidth())
                    << page->GetId().c_str();
            }
        // The right arrow moves to avatar1 within five frames, and the left arrow returns to
        // avatar0.
        EXPECT_TRUE(PressHandled(picker.right));
        RunFrames(5);
        EXPECT_EQ(std::string(avatars->GetCurrentChild()->GetId().c_str()), "avatar1") << picker.avatars;
        EXPECT_TRUE(PressHandled(picker.left));
        RunFrames(5);
        EXPECT_EQ(std::string(avatars->GetCurrentChild()->GetId().c_str()), "avatar0") << picker.avatars;
    }
}

// Plays each page's entry animation at 1024 by 600 and checks that it starts off the screen and
// ends back at the page's resting place.
TEST_F(DashboardTest, PagesSlideAtTheDeviceSizeToo)
{
    // At 1024 x 600 each page starts its entry off the screen and ends in its place; the
    // menu's entry from above likewise.
    Display();
    // This size is not a whole multiple of the 480 by 320 reference size used elsewhere.
    m_ui->ChangeWindowSize(1024, 600);
    const struct
    {
        const char* page;
        const char* animation;
    } cases[] = {
        {"CXlogin.LoginLayout", "leftIn"},       {"CXlogin.register", "rightIn"},
        {"CXlogin.Welcome Back", "leftIn"},      {"CXlogin.LeaderboardScreen", "rightIn"},
        {"CXlogin.AchievementsScreen", "leftIn"}, {"CXlogin.SettingsLayout", "leftIn"},
        {"CXlogin.NewsLayout", "leftIn"},        {"CXlogin.MoreGamesLayer", "rightIn"},
        {"CXlogin.GameDetailsLayout", "leftIn"}, {"CXlogin.userProfileMenu", "show"},
    };
    Find("CXlogin")->SetIsEnabled(true);
    for (const auto& c : cases)
    {
        // Each path here must convert to ComponentVisual.
        ComponentVisual* page = Find(c.page)->TryConvertTo<ComponentVisual>();
        page->SetIsEnabled(true);
        // The resting position is read before the animation, which moves the page away from it.
        const Vector3 rest = page->GetPosition();
        page->PlayAnimation(c.animation, true);
        // One update of 0.01 seconds moves the page to its animation's starting point.
        m_ui->Update(0.01f);
        const Vector3 start = page->GetPosition();
        // The start must be left of, right of or above the screen. A start below the screen, at y
        // 600 or more, fails.
        EXPECT_TRUE(start.x < 0 || start.x >= 1024 || start.y < 0)
            << c.page << " starts at " << start.x << "," << start.y;
        RunFrames(6);
        // After six frames each page is back within 0.01 of its resting position on both axes.
        EXPECT_NEAR(page->GetPosition().x, rest.x, 0.01f) << c.page;
        EXPECT_NEAR(page->GetPosition().y, rest.y, 0.01f) << c.page;
    }
}
