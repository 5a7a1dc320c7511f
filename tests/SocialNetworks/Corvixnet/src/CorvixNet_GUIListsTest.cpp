// The dashboard's list pages over the game's own layouts: the leaderboards filled from the
// service's cache once per launch, the achievement rows, the pages of the user menu, the
// news ticker's bars, the more-games and game-details pages, the dashboard closed on each
// page and opened again, the achievement unlocked last on the welcome page, and sign-in and
// registration with no service set up.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Achievement.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/Network/SocialNetworking/Achievement.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/StringTable/StringTable.h"
#include "Source/UserInterface/ComponentContainer.h"
#include "Source/UserInterface/ComponentList.h"
#include "Source/UserInterface/ComponentListCell.h"
#include "Source/UserInterface/ComponentListItem.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"
#include "tests/SocialNetworks/Corvixnet/src/DashboardFixture.h"
#include "tools/strtab/StringTableCompiler.h"

namespace
{
    // The page the menu test expects to slide in for the leaderboards entry.
    const char* const LEADERBOARD_SCREEN = "CXlogin.LeaderboardScreen";
    // Indexed by CorvixNet_GUI::Leaderboards, so the order here must follow that enum. LISTS[lb]
    // is how every test finds the list of board lb, and the loops run lb up to LB_COUNT.
    const char* const LISTS[CorvixNet_GUI::LB_COUNT] = {
        "CXlogin.LeaderboardScreen.leaderboardContainer.listFriendsAllTime",
        "CXlogin.LeaderboardScreen.leaderboardContainer.listFriendsWeekly",
        "CXlogin.LeaderboardScreen.leaderboardContainer.listGlobalAllTime",
        "CXlogin.LeaderboardScreen.leaderboardContainer.listGlobalWeekly"};
    const char* const MENU = "CXlogin.userProfileMenu";
    // The arrow on the menu button; the tests expect arrow_up whenever a press has just closed the
    // menu.
    const char* const MENU_ARROW = "CXlogin.userProfileMenu.Menu.ComponentVisual.ComponentVisual.ComponentTexture";
    // The container that more-games entries are added to; an entry's path is this path, a dot, and
    // the entry's name.
    const char* const GAMES = "CXlogin.MoreGamesLayer.ComponentVisual.GamesContainer";

    // An achievement with a single step of progress, unlocked when built with unlocked true or
    // given progress 1 later. SubmitChanges and Release do nothing, so calls to them cannot act on
    // the stack objects the tests make.
    class ListAchievement : public Achievement
    {
    public:
        ListAchievement(const char* name, const char* description, bool unlocked)
        {
            SetName(name);
            SetDescription(description);
            SetRange(1);
            if (unlocked)
                SetProgress(1);
        }
        void SubmitChanges() override {}
        void Release() override {}
    };

    class DashboardListsTest : public DashboardTest
    {
    protected:
        // The dashboard fixture tears down first. The manager and any client a test started are
        // destroyed after it.
        void TearDown() override
        {
            DashboardTest::TearDown();
            SocialNetworkManager::GetInstance()->Destroy();
        }
        // The client over scratch documents, its leaderboard cache holding the given items;
        // started once the layouts were read, which its files would hide.
        void StartClientWithLeaderboards(const Json::Value& items)
        {
            // The framework reads a row's definitions at the first row made: one made and
            // dropped first, on the opened dashboard.
            m_gui.AddLeaderboardRow(CorvixNet_GUI::LB_GLOBAL_WEEKLY, 1, "first", "0", "", false);
            m_gui.ClearLeaderboard(CorvixNet_GUI::LB_GLOBAL_WEEKLY);
            // The last client's files go before the next's come over them.
            m_files.reset();
            // The old ScratchFiles must be gone before the new one is built. Its destructor clears
            // the global key source and document file layer, and if it ran after the new
            // constructor it would undo the settings the new client needs.
            m_files.reset(new CorvixNetTest::ScratchFiles());
            // StartClient registers the client under the product id skarvel and initialises it
            // with its log swallowed.
            SNP_CorvixNet* client = CorvixNetTest::StartClient();
            // This name is what the leaderboard subtitle and the welcome page's game name show.
            client->SetProviderSetting("DISPLAY_NAME", "Skarvel");
            // The cache's items are set in place, so the lists read them without any request.
            client->GetLeaderboards()->GetRootRef()["items"] = items;
        }
        // Makes count records named prefix1 upward, with scores falling by one from top. For
        // example, Records(3, "a", 900) gives a1 900, a2 899 and a3 898.
        static Json::Value Records(int count, const char* prefix, int top)
        {
            Json::Value records(Json::arrayValue);
            for (int i = 0; i < count; ++i)
            {
                Json::Value record;
                record["username"] = prefix + std::to_string(i + 1);
                record["score"] = top - i;
                records.append(record);
            }
            return records;
        }
        // Each row as "rank|name|score", the icon cell's texture after the rank when asked.
        std::vector<std::string> Rows(const char* list, bool icon = false)
        {
            std::vector<std::string> rows;
            for (Component::TNLocalChildrenEnumerator row(Find(list)); row; ++row)
            {
                // Children of the list that are not rows are skipped.
                if (!(*row)->TryConvertTo<ComponentListItem>())
                    continue;
                std::string text;
                int column = 0;
                for (Component::TNLocalChildrenEnumerator e(*row); e; ++e)
                {
                    ComponentListCell* cell = (*e)->TryConvertTo<ComponentListCell>();
                    if (!cell)
                        continue;
                    if (column == 1 && icon)
                        text += std::string(cell->GetCellTexture()->GetTextureName().c_str()) + "|";
                    else if (column != 1)
                        text += std::string(cell->GetCellText()->GetText().c_str()) + (column < 3 ? "|" : "");
                    ++column;
                }
                rows.push_back(text);
            }
            return rows;
        }
        // The paging container whose children are the four lists; the leaderboard handlers are
        // given it as the sender.
        ComponentContainer* Container()
        {
            return Find("CXlogin.LeaderboardScreen.leaderboardContainer")->TryConvertTo<ComponentContainer>();
        }
        ComponentList* List(const char* path) { return Find(path)->TryConvertTo<ComponentList>(); }
        // True while any of the four slide animations runs on the element. The menu test uses it
        // to see that a press on the current page moved nothing.
        bool Sliding(const char* path)
        {
            for (const char* slide : {"leftIn", "leftOut", "rightIn", "rightOut"})
                if (Find(path)->IsAnimationPlaying(slide, false))
                    return true;
            return false;
        }
        // A string table of the given lines ("NAME - text"), compiled and loaded into `strings`.
        void LoadStrings(StringTable& strings, const char* lines)
        {
            std::string header, language, error;
            // An ASSERT here returns only from this helper, so each caller checks HasFatalFailure
            // before going on.
            ASSERT_TRUE(StringTableCompiler::Compile(lines, header, language, error)) << error;
            // Both compiled files are written to the fixture's scratch folder and loaded back from
            // there.
            m_scratch.Write("stringtables/cxnotes_header.str", header);
            m_scratch.Write("stringtables/cxnotes_english.str", language);
            ASSERT_TRUE(strings.LoadHeader("stringtables/cxnotes_header.str"));
            ASSERT_TRUE(strings.LoadLanguage("stringtables/cxnotes_english.str", false));
        }
        // Opened and settled on the welcome page.
        void OpenSettled()
        {
            Display();
            Open();
            // Six frames run the opening slide before the test goes on.
            RunFrames(6);
        }

        // Null until StartClientWithLeaderboards first runs; each later call replaces it, removing
        // the old folder first.
        std::unique_ptr<CorvixNetTest::ScratchFiles> m_files;
    };
}

TEST_F(DashboardListsTest, TheLeaderboardsFillFromTheCacheOncePerLaunch)
{
    Json::Value items;
    // Twenty weekly records, w1 to w20 from 500 down. The first loses its name and the second gets
    // a text score. There are also three all-time records from 900 down.
    items["1"]["weekly"] = Records(20, "w", 500);
    items["1"]["weekly"][0].removeMember("username");
    items["1"]["weekly"][1]["score"] = "480";
    items["1"]["allTime"] = Records(3, "a", 900);
    OpenSettled();
    // The client starts after the dashboard is open, as the helper requires.
    StartClientWithLeaderboards(items);

    Press("CXlogin.userProfileMenu.Menu.LeaderboardsButton");
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_LEADERBOARDS);
    std::vector<std::string> weekly = Rows(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY], true);
    // Only eleven of the twenty records become rows.
    ASSERT_EQ(weekly.size(), 11u);
    // The nameless record shows as User.
    EXPECT_EQ(weekly[0], "1|textures/CorvixNet/DefualtProfilePic.tex|User|500");
    // The text score "480" shows as 0, not as its number.
    EXPECT_EQ(weekly[1], "2|textures/CorvixNet/DefualtProfilePic.tex|w2|0");
    // The eleventh row is w11, scored 500 - 10 = 490.
    EXPECT_EQ(weekly[10], "11|textures/CorvixNet/DefualtProfilePic.tex|w11|490");
    // Rows are named item-<rank>-<hash of the shown name>, so the nameless first row is found
    // under the hash of User.
    EXPECT_NE(Find((std::string(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]) + ".item-11-" +
                    std::to_string(AsciiString("w11").Hash()))
                       .c_str()),
              nullptr);
    // A row is a fifth and a half of the container.
    ComponentListItem* first = Find((std::string(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]) + ".item-1-" +
                                     std::to_string(AsciiString("User").Hash()))
                                        .c_str())
                                   ->TryConvertTo<ComponentListItem>();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->GetInitialHeight(), Container()->GetHeight() / 5.5f);
    ComponentText* subtitle = Find("CXlogin.LeaderboardScreen.txtSubTitle")->TryConvertTo<ComponentText>();
    EXPECT_EQ(std::string(subtitle->GetText().c_str()), "Skarvel");
    // The subtitle is the DISPLAY_NAME setting, shown as given and not localised.
    EXPECT_FALSE(subtitle->GetLocaliseText());
    // Entering the page loads only the global weekly list. The three boards before it in the enum
    // stay unloaded until paged to.
    for (int lb = 0; lb < CorvixNet_GUI::LB_GLOBAL_WEEKLY; ++lb)
        EXPECT_FALSE(m_gui.IsLeaderboardLoaded(static_cast<CorvixNet_GUI::Leaderboards>(lb))) << lb;

    // Paging onto a list fills it and names it; the friends' lists show the weekly records.
    bool handled = false;
    // The handler takes the list paged to as its third argument and loads that list on first
    // arrival.
    m_gui.LeaderboardChangeHandler(Container(), nullptr, Find(LISTS[CorvixNet_GUI::LB_FRIENDS_ALLTIME]), handled);
    EXPECT_EQ(Rows(LISTS[CorvixNet_GUI::LB_FRIENDS_ALLTIME]), Rows(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]));
    EXPECT_EQ(Text("CXlogin.LeaderboardScreen.txtNamebar"), "Friends all time");
    // Global all time reads the allTime records: a1 to a3, from 900 down.
    m_gui.LeaderboardChangeHandler(Container(), nullptr, Find(LISTS[CorvixNet_GUI::LB_GLOBAL_ALLTIME]), handled);
    EXPECT_EQ(Rows(LISTS[CorvixNet_GUI::LB_GLOBAL_ALLTIME]),
              (std::vector<std::string>{"1|a1|900", "2|a2|899", "3|a3|898"}));
    // Another page only changes the caption.
    m_gui.LeaderboardChangeHandler(Container(), nullptr, Find("CXlogin.LeaderboardScreen.txtNamebar"), handled);
    EXPECT_EQ(Text("CXlogin.LeaderboardScreen.txtNamebar"), "Global all time");
    EXPECT_FALSE(handled);

    // Filled once: a newer cache shows at the next launch, which empties every list.
    SNP_CorvixNet::GetInstance()->GetLeaderboards()->GetRootRef()["items"]["1"]["weekly"] = Records(2, "n", 10);
    m_gui.LoadLeaderboardItems(CorvixNet_GUI::LB_GLOBAL_WEEKLY);
    EXPECT_EQ(Rows(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]).size(), 11u);
    // Opening again counts as a new launch: every list is emptied and marked unloaded, so the next
    // load reads the two new records, n1 10 and n2 9.
    Open();
    for (int lb = 0; lb < CorvixNet_GUI::LB_COUNT; ++lb)
    {
        EXPECT_TRUE(Rows(LISTS[lb]).empty()) << lb;
        EXPECT_FALSE(m_gui.IsLeaderboardLoaded(static_cast<CorvixNet_GUI::Leaderboards>(lb))) << lb;
    }
    m_gui.LoadLeaderboardItems(CorvixNet_GUI::LB_GLOBAL_WEEKLY);
    EXPECT_EQ(Rows(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]), (std::vector<std::string>{"1|n1|10", "2|n2|9"}));
}

TEST_F(DashboardListsTest, ACacheWithoutTheGameRecordsGivesAnEmptyLoadedList)
{
    // Caches the load must treat as holding no records for game 1: only another game's key,
    // records as an object rather than an array, and items that are an array.
    struct Case
    {
        const char* what;
        const char* items;
    } const cases[] = {
        {"no items[\"1\"]", "{\"2\":{\"weekly\":[{\"username\":\"x\",\"score\":1}]}}"},
        {"records not a list", "{\"1\":{\"weekly\":{\"0\":{\"username\":\"x\",\"score\":1}}}}"},
        {"items not an object", "[1,2,3]"},
    };
    Display();
    Open();
    // Each case starts its own client and opens the dashboard again, so the weekly list starts
    // empty and unloaded.
    for (const Case& c : cases)
    {
        Json::Value items;
        ASSERT_TRUE(ParseJsonText(c.items, items)) << c.what;
        StartClientWithLeaderboards(items);
        Open();
        m_gui.LoadLeaderboardItems(CorvixNet_GUI::LB_GLOBAL_WEEKLY);
        EXPECT_TRUE(Rows(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]).empty()) << c.what;
        // The list is marked loaded even with no rows, so the empty result is not read again in
        // this launch.
        EXPECT_TRUE(m_gui.IsLeaderboardLoaded(CorvixNet_GUI::LB_GLOBAL_WEEKLY)) << c.what;
        // Destroying the manager lets the next StartClient register a fresh client.
        SocialNetworkManager::GetInstance()->Destroy();
    }
    // Records that are not objects show as nameless, scoreless rows.
    Json::Value items;
    // A weekly array holding the number 7: one record that is not an object.
    items["1"]["weekly"].append(7);
    StartClientWithLeaderboards(items);
    Open();
    m_gui.LoadLeaderboardItems(CorvixNet_GUI::LB_GLOBAL_WEEKLY);
    // It still makes a row, with the default name User and a score of 0.
    EXPECT_EQ(Rows(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]), std::vector<std::string>{"1|User|0"});
}

// The list is the cache's records and nothing more: the player's own best, submitted on this
// device or reported by the service, neither joins a list that lacks the player nor marks a
// row that holds the player's name.
TEST_F(DashboardListsTest, TheListShowsTheCachedRecordsOnly)
{
    struct Case
    {
        const char* what;
        int records;          // weekly records w1.. from 500 down by one
        int usersScore;       // submitted on this device; 0 for none
        int weekly;           // the service's report of the player's weekly best; 0 for none
        bool listed;          // the cache already holds the player, as its third record
        std::vector<std::string> rows;  // a selected row marked with '*'
    } const cases[] = {
        {"nobody else yet", 0, 120, 150, false, {}},
        {"between others", 3, 499, 0, false, {"1|w1|500", "2|w2|499", "3|w3|498"}},
        {"below a full list", 20, 10, 0, false,
         {"1|w1|500", "2|w2|499", "3|w3|498", "4|w4|497", "5|w5|496", "6|w6|495", "7|w7|494", "8|w8|493",
          "9|w9|492", "10|w10|491", "11|w11|490"}},
        {"already listed", 3, 900, 0, true, {"1|w1|500", "2|w2|499", "3|ME|498"}},
    };
    OpenSettled();
    for (const Case& c : cases)
    {
        // The cache starts null; the records are set below, once the player's name is known.
        StartClientWithLeaderboards(Json::Value());
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        // The signed-in name, which in the listed case replaces the third record's name.
        const std::string me = client->GetSignedInUser()->GetDisplayName();
        Json::Value records = Records(c.records, "w", 500);
        if (c.listed)
            records[2]["username"] = me;
        client->GetLeaderboards()->GetRootRef()["items"]["1"]["weekly"] = records;
        // The outgoing leaderboards document holds the player's submitted score and the service's
        // weekly report. No case expects either to change the rows.
        Json::Value& up = client->GetLeaderboardsUp()->GetRootRef()["items"]["1"];
        if (c.usersScore)
            up["usersScore"] = c.usersScore;
        if (c.weekly)
            up["weekly"] = c.weekly;
        // Opening empties the lists and clears their loaded flags from the previous case.
        Open();
        m_gui.LoadLeaderboardItems(CorvixNet_GUI::LB_GLOBAL_WEEKLY);
        std::vector<std::string> rows = Rows(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]);
        // Rows and list items come in the same order, so i pairs each item with its text. A
        // selected item gets a trailing '*', and no case expects one.
        size_t i = 0;
        for (Component::TNLocalChildrenEnumerator e(Find(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY])); e; ++e)
            if (ComponentListItem* row = (*e)->TryConvertTo<ComponentListItem>())
            {
                if (i < rows.size() && row->GetSelected())
                    rows[i] += "*";
                ++i;
            }
        // The player's name is swapped for ME only in rows that hold it as the whole name field,
        // between separators.
        for (std::string& row : rows)
            if (row.find("|" + me + "|") != std::string::npos)
                row.replace(row.find(me), me.size(), "ME");
        // In the listed case the row keeps the cache's 498, not the 900 submitted. With no
        // records, the 120 and 150 make no row.
        EXPECT_EQ(rows, c.rows) << c.what;
        SocialNetworkManager::GetInstance()->Destroy();
    }
}

// Under the list: the offline text while the service set up cannot be reached, whatever the
// list shows; online, a text only for a list without rows.
TEST_F(DashboardListsTest, TheLeaderboardPageSaysWhyItHasNoScores)
{
    // A service set up (its host never answers: no port listens there) with its request key.
    std::map<std::string, std::string>& settings = CorvixNetTest::Settings();
    // The static settings are read by the client's key source ahead of the fixed local pair. So
    // every client this test starts sees this network pair and the live host.
    settings[CORVIXNET_NET_KEY] = "Zx8Wv7Ut6Sr5Qp4O";
    settings[CORVIXNET_NET_IV] = "nM3lK2jI1hG0fE9d";
    settings[std::string(CORVIXNET_HOST_PREFIX) + "live"] = "127.0.0.1:1";
    const char* const MESSAGE = "CXlogin.LeaderboardScreen.txtMessage";
    struct Case
    {
        bool online;
        int records;
        const char* text;  // null: no message shown
    } const cases[] = {
        {false, 0, "Connection failed, please try again."},
        {false, 3, "Connection failed, please try again."},
        {true, 0, "No scores yet."},
        {true, 3, nullptr},
    };
    OpenSettled();
    for (const Case& c : cases)
    {
        Json::Value items;
        items["1"]["weekly"] = Records(c.records, "w", 500);
        StartClientWithLeaderboards(items);
        // Each case sets the online state it is about directly.
        SNP_CorvixNet::GetInstance()->SetOnline(c.online);
        Open();
        // The new launch's opening is run out before the press.
        RunFrames(6);
        Press("CXlogin.userProfileMenu.Menu.LeaderboardsButton");
        const std::string what = std::string(c.online ? "online, " : "offline, ") + std::to_string(c.records);
        // The message shows exactly when the case names a text: offline always, and online only
        // over an empty list.
        EXPECT_EQ(Enabled(MESSAGE), c.text != nullptr) << what;
        if (c.text)
        {
            EXPECT_EQ(Text(MESSAGE), c.text) << what;
        }
        // Paging onto another list says the same for it.
        bool handled = false;
        // No case caches all-time records, only weekly ones, so the all-time list's message shows
        // both online and offline.
        m_gui.LeaderboardChangeHandler(Container(), nullptr, Find(LISTS[CorvixNet_GUI::LB_GLOBAL_ALLTIME]), handled);
        EXPECT_TRUE(Enabled(MESSAGE)) << what << ", all time (no records)";
        EXPECT_EQ(Text(MESSAGE), c.online ? "No scores yet." : "Connection failed, please try again.") << what;
        SocialNetworkManager::GetInstance()->Destroy();
    }
    // Cleared so the network pair and host do not reach later tests' clients through the static
    // map.
    settings.clear();
}

TEST_F(DashboardListsTest, TheArrowsPageTheListsAndLeaveTheHandledFlag)
{
    OpenSettled();
    Press("CXlogin.userProfileMenu.Menu.LeaderboardsButton");
    RunFrames(6);
    // The layout's first list is the global weekly one, shown without a page change.
    EXPECT_EQ(Container()->GetCurrentChild(), Find(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]));
    for (bool flag : {false, true})
    {
        // Whichever value handled starts at, both arrow handlers must leave it as it was.
        bool handled = flag;
        m_gui.LeaderboardRight(Button("CXlogin.LeaderboardScreen.btnAcrossRight"), handled);
        EXPECT_EQ(handled, flag);
        // Five frames finish the slide before the shown list is read.
        RunFrames(5);
        // The list paged to is filled and named.
        Component* shown = Container()->GetCurrentChild();
        ASSERT_NE(shown, Find(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]));
        // Finds which board the list now shown belongs to, so its loaded flag can be checked.
        int lb = 0;
        while (lb < CorvixNet_GUI::LB_COUNT && Find(LISTS[lb]) != shown)
            ++lb;
        ASSERT_LT(lb, CorvixNet_GUI::LB_COUNT);
        EXPECT_TRUE(m_gui.IsLeaderboardLoaded(static_cast<CorvixNet_GUI::Leaderboards>(lb)));
        // The caption is the shown list's comment property.
        EXPECT_EQ(Text("CXlogin.LeaderboardScreen.txtNamebar"),
                  shown->GetProperty<AsciiString>("comment").GetValue().c_str());
        m_gui.LeaderboardLeft(Button("CXlogin.LeaderboardScreen.btnAcrossLeft"), handled);
        EXPECT_EQ(handled, flag);
        RunFrames(5);
        // Left undoes right, ending back on the global weekly list.
        EXPECT_EQ(Container()->GetCurrentChild(), Find(LISTS[CorvixNet_GUI::LB_GLOBAL_WEEKLY]));
    }
    // After both rounds the caption is again that of the layout's first list.
    EXPECT_EQ(Text("CXlogin.LeaderboardScreen.txtNamebar"), "Global weekly");
}

TEST_F(DashboardListsTest, EachMenuPageSlidesTheShownPageOutAndOnItsOwnPageOnlyClosesTheMenu)
{
    struct Case
    {
        const char* button;
        CorvixNet_GUI::CorvixNetDashboardPage page;
        const char* screen;
        const char* icon;
    } const cases[] = {
        {"LeaderboardsButton", CorvixNet_GUI::PAGE_LEADERBOARDS, LEADERBOARD_SCREEN,
         "textures/corvixnet/IconLeaderboardselected.tex"},
        {"AcheivementsButton", CorvixNet_GUI::PAGE_ACHIEVEMENTS, "CXlogin.AchievementsScreen",
         "textures/corvixnet/iconachievementsselected.tex"},
        {"NewsButton", CorvixNet_GUI::PAGE_NEWS, "CXlogin.NewsLayout", "textures/corvixnet/iconnewsselected.tex"},
        {"MoreGamesButton", CorvixNet_GUI::PAGE_MOREGAMES, "CXlogin.MoreGamesLayer",
         "textures/corvixnet/iconmoregamesselected.tex"},
    };
    OpenSettled();
    // The page on screen before each press; it must slide out as the next page comes in.
    const char* shown = "CXlogin.Welcome Back";
    for (const Case& c : cases)
    {
        const std::string button = std::string("CXlogin.userProfileMenu.Menu.") + c.button;
        Press(button.c_str());
        EXPECT_EQ(m_gui.GetCurrentPage(), c.page) << c.button;
        // Leaving a page slides the old one out to the left and the new one in from the left,
        // while the menu hides.
        EXPECT_TRUE(Find(shown)->IsAnimationPlaying("leftOut", false)) << c.button << " over " << shown;
        EXPECT_TRUE(Enabled(c.screen)) << c.button;
        EXPECT_TRUE(Find(c.screen)->IsAnimationPlaying("leftIn", false)) << c.button;
        EXPECT_TRUE(Find(MENU)->IsAnimationPlaying("hide", false)) << c.button;
        EXPECT_FALSE(m_gui.IsMenuShowing()) << c.button;
        // With the menu closed its arrow points up, and the chosen entry's icon turns to its
        // selected texture.
        EXPECT_EQ(Texture(MENU_ARROW), "textures/corvixnet/arrow_up.tex") << c.button;
        EXPECT_EQ(Texture((button + ".ComponentTexture").c_str()), c.icon) << c.button;
        // The home logo shows on each page reached here.
        EXPECT_EQ(Texture("CXBack.AnimationContainer.background.logo"),
                  "textures/corvixnet/newassets/logo_new_home.tex");
        // A press while the pages slide changes nothing but is handled.
        bool handled = false;
        // The leaderboards handler is called in every case, mid-slide. It reports handled but
        // keeps the page just chosen.
        m_gui.MenuLeaderboardsButtonClickEvent(nullptr, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(m_gui.GetCurrentPage(), c.page) << c.button;
        // Six frames finish the slide.
        RunFrames(6);

        // On its own page the button only closes the menu the menu button opened.
        Press("CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton");
        // The menu button opened the menu on the page just reached.
        EXPECT_TRUE(m_gui.IsMenuShowing());
        RunFrames(6);
        // A marker in the news title: if pressing the news entry on the news page refilled that
        // page, the marker would be lost.
        Find("CXlogin.NewsLayout.NewsTitle")->TryConvertTo<ComponentText>()->SetText("kept");
        Press(button.c_str());
        EXPECT_FALSE(m_gui.IsMenuShowing()) << c.button;
        EXPECT_TRUE(Find(MENU)->IsAnimationPlaying("hide", false)) << c.button;
        // No page slides; the current one stays where it is.
        EXPECT_FALSE(Sliding(c.screen)) << c.button;
        EXPECT_EQ(Texture(MENU_ARROW), "textures/corvixnet/arrow_up.tex") << c.button;
        EXPECT_EQ(Text("CXlogin.NewsLayout.NewsTitle"), "kept") << c.button;
        RunFrames(6);
        // The page just reached is the one the next case expects to slide out.
        shown = c.screen;
    }
    // The news page, filled on the way in, over the more-games page.
    Press("CXlogin.userProfileMenu.Menu.NewsButton");
    // After the loop the more-games page is shown. Coming to news from it refills the news page,
    // replacing the marker with the sample's title.
    EXPECT_TRUE(Find("CXlogin.MoreGamesLayer")->IsAnimationPlaying("leftOut", false));
    EXPECT_EQ(Text("CXlogin.NewsLayout.NewsTitle"), "TITLE");
    EXPECT_EQ(Text("CXlogin.NewsLayout.NewsBodyText1"), "upper text");
    EXPECT_EQ(Text("CXlogin.NewsLayout.NewsBodyText2"), "lower text");
    EXPECT_EQ(Texture("CXlogin.NewsLayout.NewsImage1"), "textures/grelmstead.tex");
    EXPECT_EQ(Texture("CXlogin.NewsLayout.NewsImage2"), "textures/plumvane.tex");
    EXPECT_EQ(std::string(Button("CXlogin.NewsLayout.NewsLinkButton")->GetText().c_str()), "Get it now");
}

TEST_F(DashboardListsTest, AchievementRowsShowIconNameDescriptionAndCheckBox)
{
    OpenSettled();
    // A null description becomes an empty text in its row.
    ListAchievement run("Long run", "Run a mile", true), hoard("Hoarder", nullptr, false);
    m_gui.AddAchievement(&run);
    m_gui.AddAchievement(&hoard);
    // The welcome page's last-achievement button leads to the achievements page and loads it.
    Press("CXlogin.Welcome Back.Backgroundnest.PromotionUnit.LastAchievenmentButton");
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_ACHIEVEMENTS);
    EXPECT_TRUE(m_gui.IsAchievementsLoaded());
    EXPECT_FALSE(Enabled("CXlogin.loadingIndicator"));
    ComponentList* list = List("CXlogin.AchievementsScreen.listComp");
    // Each row starts 3/13 of the list's height tall.
    const float h = list->GetHeight() * 3 / 13;
    struct Expected
    {
        const char* name;
        const char* description;
        const char* box;
    } const expected[2] = {{"Long run", "Run a mile", "textures/CorvixNet/box_checked.tex"},
                           {"Hoarder", "", "textures/CorvixNet/box_unchecked.tex"}};
    int row = 0;
    for (Component::TNLocalChildrenEnumerator e(list); e; ++e)
    {
        ComponentListItem* item = (*e)->TryConvertTo<ComponentListItem>();
        if (!item)
            continue;
        ASSERT_LT(row, 2);
        const Expected& x = expected[row++];
        // Achievement rows are named item-<hash of the name>, without the rank that leaderboard
        // rows carry.
        EXPECT_EQ(item->GetId(), AsciiString("item-") + AsciiString(std::to_string(AsciiString(x.name).Hash()).c_str()));
        EXPECT_NEAR(item->GetInitialHeight(), h, 1e-3);
        // Cells are named <achievement name>-<column>: -0 is the icon, -1 the text cell and -2 the
        // check box. The title and description sit inside -1 as -3 and -4.
        ComponentListCell* box = item->GetComponentOfType<ComponentListCell>(AsciiString(x.name) + "-2");
        ASSERT_NE(box, nullptr) << x.name;
        // A checked box for the unlocked achievement, an unchecked one for the locked.
        EXPECT_EQ(std::string(box->GetCellTexture()->GetTextureName().c_str()), x.box);
        // Without an icon of its own, the row shows the game's.
        ComponentListCell* icon = item->GetComponentOfType<ComponentListCell>(AsciiString(x.name) + "-0");
        ASSERT_NE(icon, nullptr) << x.name;
        EXPECT_EQ(std::string(icon->GetCellTexture()->GetTextureName().c_str()), "textures/extra/icon_hd.tex");
        ComponentListCell* cell = item->GetComponentOfType<ComponentListCell>(AsciiString(x.name) + "-1");
        ASSERT_NE(cell, nullptr) << x.name;
        ComponentText* title = cell->GetComponentOfType<ComponentText>(AsciiString(x.name) + "-3");
        ComponentText* comment = cell->GetComponentOfType<ComponentText>(AsciiString(x.name) + "-4");
        ASSERT_NE(title, nullptr) << x.name;
        ASSERT_NE(comment, nullptr) << x.name;
        EXPECT_EQ(std::string(title->GetText().c_str()), x.name);
        EXPECT_EQ(std::string(comment->GetText().c_str()), x.description);
        EXPECT_FLOAT_EQ(title->GetFontSize(), 12);
        EXPECT_FLOAT_EQ(comment->GetFontSize(), 9);
        EXPECT_EQ(std::string(title->GetClipBehaviour().c_str()), "^^^");
        EXPECT_FALSE(title->GetLocaliseText());
        // The title stands at twice the text cell's top pad.
        const float pt = 2 * cell->GetPadTop();
        EXPECT_FLOAT_EQ(title->GetPosition().y, pt);
        // The description starts 0.6 of the row's height down and fills what is left below it,
        // less that top gap and the bottom pad.
        EXPECT_FLOAT_EQ(comment->GetPosition().y, 0.6f * h);
        // The title spans 300 less the cell's left and right pads.
        EXPECT_FLOAT_EQ(title->GetWidth(), 300 - cell->GetPadLeft() - cell->GetPadRight());
        EXPECT_FLOAT_EQ(comment->GetHeight(), h - 0.6f * h - pt - cell->GetPadBottom());
    }
    EXPECT_EQ(row, 2);
    // A second achievement of the same name gives a second row of the same id.
    m_gui.AddAchievementRow("Long run", "Run a mile again", "", false);
    int sameId = 0;
    for (Component::TNLocalChildrenEnumerator e(list); e; ++e)
        if ((*e)->TryConvertTo<ComponentListItem>() &&
            (*e)->GetId() == AsciiString("item-") + AsciiString(std::to_string(AsciiString("Long run").Hash()).c_str()))
            ++sameId;
    EXPECT_EQ(sameId, 2);
}

namespace
{
    // The count that the games-played source returns; each case sets it before opening.
    unsigned long s_gamesPlayed = 0;
    unsigned long GamesPlayed() { return s_gamesPlayed; }
}

// The welcome page shows the player's own figures, afresh at each launch: the games played
// as the game's statistics count them, under this game's icon once it was played, and the
// last unlocked achievement, or none yet.
TEST_F(DashboardListsTest, TheWelcomePageShowsThePlayersOwnFigures)
{
    const char* const UNIT = "CXlogin.Welcome Back.Backgroundnest.PromotionUnit.";
    const char* const GAMES_TEXT = "CXlogin.Welcome Back.Backgroundnest.acheivementUnit.gamesPlayedText";
    Display();
    // Three locked achievements; the order they are added in is the service's order here.
    ListAchievement first("First Flight", "Travel 50m", false), second("Dead Rich", "Coins", false),
        third("Bad Luck", "Spins", false);
    for (Achievement* a : {&first, &second, &third})
        m_gui.AddAchievement(a);
    struct Case
    {
        const char* what;
        std::vector<ListAchievement*> unlocked;
        const char* title;
    } const cases[] = {
        {"none unlocked", {}, "None yet"},
        {"one unlocked", {&second}, "Dead Rich"},
        {"the last unlocked in the service's order", {&first, &second}, "Dead Rich"},
    };
    for (const Case& c : cases)
    {
        // Nothing resets progress between cases, so each case adds to the unlocks of the one
        // before. The third sets first and then second, and the title is Dead Rich.
        for (ListAchievement* a : c.unlocked)
            a->SetProgress(1);
        Open();
        EXPECT_EQ(Text((std::string(UNIT) + "AchievementTitle").c_str()), c.title) << c.what;
        // The achievement's icon is the game's icon in every case.
        EXPECT_EQ(Texture((std::string(UNIT) + "AchievementTexture").c_str()), "textures/extra/icon_hd.tex") << c.what;
    }

    // Without a source of its statistics, as with none booked yet, no game was played.
    Open();
    // Before any source is set, the count reads 0.
    EXPECT_EQ(Text(GAMES_TEXT), "0 Games Played");
    m_gui.SetGamesPlayedSource(Delegate0<unsigned long>(&GamesPlayed));
    const struct
    {
        unsigned long played;
        const char* text;
    } counts[] = {{0, "0 Games Played"}, {1, "1 Game Played"}, {57, "57 Games Played"}, {2, "2 Games Played"}};
    for (const auto& c : counts)
    {
        s_gamesPlayed = c.played;
        Open();
        EXPECT_EQ(Text(GAMES_TEXT), c.text);
        int icons = 0;
        for (Component::TNLocalChildrenEnumerator e(
                 Find("CXlogin.Welcome Back.Backgroundnest.acheivementUnit.gamesPlayedIcons"));
             e; ++e)
        {
            ComponentTexture* icon = (*e)->TryConvertTo<ComponentTexture>();
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(std::string(icon->GetTextureName().c_str()), "textures/extra/icon.tex");
            ++icons;
        }
        // One icon of this game once any game was played and none for zero, not one icon per game.
        EXPECT_EQ(icons, c.played ? 1 : 0) << c.text;
    }
    // The game's name comes from the client's settings.
    StartClientWithLeaderboards(Json::Value());
    Open();
    EXPECT_EQ(Text((std::string(UNIT) + "AchievementGame").c_str()), "Skarvel");
}

TEST_F(DashboardListsTest, AnAchievementRowWithoutItsTextCellGetsNoTexts)
{
    OpenSettled();
    ComponentList* list = List("CXlogin.AchievementsScreen.listComp");
    // No columns: rows without cells; one column: rows without the cell of the texts.
    for (const char* columns : {"", "1"})
    {
        // An empty string leaves the list without columns, so rows get no cells. "1" gives one
        // column, so no -1 text cell exists.
        list->SetColumnLengths(columns);
        list->Layout();
        // The columns text is joined to the name, Bare and Bare1, so the two rows get different
        // ids.
        const AsciiString name = AsciiString("Bare") + AsciiString(columns);
        m_gui.AddAchievementRow(name, "no texts", "", true);
        const std::string row = "CXlogin.AchievementsScreen.listComp.item-" + std::to_string(name.Hash());
        ASSERT_NE(Find(row.c_str()), nullptr) << "columns " << columns;
        for (const char* text : {"-3", "-4"})
        {
            // Neither the title nor the description exists, whether looked for inside the text
            // cell or on the row itself.
            EXPECT_EQ(Find((row + "." + name.c_str() + "-1." + name.c_str() + text).c_str()), nullptr);
            EXPECT_EQ(Find((row + "." + name.c_str() + text).c_str()), nullptr);
        }
    }
}

TEST_F(DashboardListsTest, TickerBarsScaleWithTheTickerAndOnlyLinkBarsTakeTaps)
{
    Display();
    // The window is made 960 by 640 before opening, and the ticker's vertical anchoring scale
    // comes out at 2.
    m_ui->ChangeWindowSize(960, 640);
    Open();
    ComponentContainer* ticker =
        Find("CXBack.AnimationContainer.background.NewsTicker")->TryConvertTo<ComponentContainer>();
    ASSERT_FLOAT_EQ(ticker->GetAnchoringScaleFactor().y, 2);
    // The fourth argument marks a bar as a link: only that bar gets the hyperlink separator and
    // takes input.
    m_gui.AddNewsTickerItem("linked", "barLink", Colour::White, true, Colour::Black);
    m_gui.AddNewsTickerItem("plain", "barPlain", Colour::White, false, Colour::Black);
    ComponentButton* link = Button("CXBack.AnimationContainer.background.NewsTicker.barLink");
    // Sizes come out scaled with the ticker: font 18, and a separator 36 by 36.
    EXPECT_FLOAT_EQ(link->GetFontSize(), 18);
    ComponentTexture* sep =
        Find("CXBack.AnimationContainer.background.NewsTicker.barLink.barLink-sep")->TryConvertTo<ComponentTexture>();
    ASSERT_NE(sep, nullptr);
    EXPECT_FLOAT_EQ(sep->GetWidth(), 36);
    EXPECT_FLOAT_EQ(sep->GetHeight(), 36);
    EXPECT_EQ(std::string(sep->GetTextureName().c_str()), "textures/corvixnet/hyperlink.tex");
    EXPECT_EQ(Find("CXBack.AnimationContainer.background.NewsTicker.barPlain.barPlain-sep"), nullptr);
    EXPECT_FALSE(Find("CXBack.AnimationContainer.background.NewsTicker.barPlain")->GetIsInputEnabled());
    // The welcome page still slides in: the link bar takes the press all the same.
    ASSERT_TRUE(m_gui.IsAnimating());
    bool handled = false;
    // The link bar's press is handled despite the running slide.
    link->OnButtonPressed(link, handled);
    EXPECT_TRUE(handled);
}

TEST_F(DashboardListsTest, AGameEntryOpensItsDetailsAndTheBackButtonReturnsLeavingTheMenu)
{
    OpenSettled();
    Press("CXlogin.userProfileMenu.Menu.MoreGamesButton");
    RunFrames(6);
    // A tap on an entry with the menu open closes it.
    Press("CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton");
    // The menu must be open for the entry press to be seen closing it.
    ASSERT_TRUE(m_gui.IsMenuShowing());
    RunFrames(6);
    const std::string game2 = std::string(GAMES) + ".game2";
    // game2's details come from the sample data: GRELMSTEAD with its icon and three world images.
    Press(game2.c_str());
    EXPECT_FALSE(m_gui.IsMenuShowing());
    EXPECT_EQ(Texture(MENU_ARROW), "textures/corvixnet/arrow_up.tex");
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_GAMEDETAILS);
    EXPECT_EQ(Text("CXlogin.GameDetailsLayout.GameTitle"), "GRELMSTEAD");
    EXPECT_EQ(Text("CXlogin.GameDetailsLayout.GameDescription"), "THIS IS GRELMSTEAD");
    EXPECT_EQ(Texture("CXlogin.GameDetailsLayout.GameIcon"), "textures/grelmstead.tex");
    EXPECT_EQ(Texture("CXlogin.GameDetailsLayout.GameImages.GameImage1"), "textures/extra/world2_3_hd.tex");
    EXPECT_EQ(Texture("CXlogin.GameDetailsLayout.GameImages.GameImage2"), "textures/extra/world2_2_hd.tex");
    EXPECT_EQ(Texture("CXlogin.GameDetailsLayout.GameImages.GameImage3"), "textures/extra/world2_1_hd.tex");
    const std::string teaser = Button("CXlogin.GameDetailsLayout.GetGameButton")->GetText().c_str();
    // The get-game button's text ends in a question mark.
    EXPECT_EQ(teaser.back(), '?');
    EXPECT_TRUE(Find("CXlogin.MoreGamesLayer")->IsAnimationPlaying("leftOut", false));
    EXPECT_TRUE(Find("CXlogin.GameDetailsLayout")->IsAnimationPlaying("leftIn", false));
    // The menu goes on marking the more-games page.
    EXPECT_EQ(Texture("CXlogin.userProfileMenu.Menu.MoreGamesButton.ComponentTexture"),
              "textures/corvixnet/iconmoregamesselected.tex");
    RunFrames(6);

    // Back slides the more-games page in and the details page out, and the menu neither shows nor
    // hides.
    Press("CXlogin.GameDetailsLayout.BackButton");
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_MOREGAMES);
    EXPECT_TRUE(Find("CXlogin.MoreGamesLayer")->IsAnimationPlaying("leftIn", false));
    EXPECT_TRUE(Find("CXlogin.GameDetailsLayout")->IsAnimationPlaying("leftOut", false));
    EXPECT_FALSE(Find(MENU)->IsAnimationPlaying("hide", false));
    EXPECT_FALSE(Find(MENU)->IsAnimationPlaying("show", false));
    RunFrames(6);

    // An entry the sample does not know keeps the page's content.
    m_gui.AddGameInMoreGames(AsciiString("textures/plumvane.tex"), "game9");
    Press((std::string(GAMES) + ".game9").c_str());
    EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_GAMEDETAILS);
    // The details page keeps game2's content.
    EXPECT_EQ(Text("CXlogin.GameDetailsLayout.GameTitle"), "GRELMSTEAD");
}

TEST_F(DashboardListsTest, AnEntryByTextureHandleStartsAtTheLeftOneByNameToTheRight)
{
    OpenSettled();
    // An empty texture handle still makes an entry.
    m_gui.AddGameInMoreGames(SmartPtr<Ombrel::Texture>(), "byHandle");
    m_gui.AddGameInMoreGames(AsciiString("textures/plumvane.tex"), "byName");
    // The handle entry sits at x 0, and the entry added by name at x 300, to its right.
    EXPECT_FLOAT_EQ(Find((std::string(GAMES) + ".byHandle").c_str())->TryConvertTo<ComponentVisual>()->GetPosition().x,
                    0);
    EXPECT_FLOAT_EQ(Find((std::string(GAMES) + ".byName").c_str())->TryConvertTo<ComponentVisual>()->GetPosition().x,
                    300);
    // The entry clips to the more-games container.
    EXPECT_EQ(std::string(Find((std::string(GAMES) + ".byHandle").c_str())
                              ->TryConvertTo<ComponentTexture>()
                              ->GetClipBehaviour()
                              .c_str()),
              ":.MoreGamesLayer.ComponentVisual.moreGamesContainer");
}

namespace
{
    // A visual element's place on the screen: left, top, right, bottom.
    struct ScreenBox
    {
        float left, top, right, bottom;
        // The comparisons are strict, so boxes that only share an edge do not meet. For example,
        // 0..10 and 10..20 across fail on 10 < 10.
        bool Meets(const ScreenBox& o) const
        {
            return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
        }
    };
    // Built from the element's absolute position plus its width and height; the element must be
    // visual.
    ScreenBox BoxOf(Component* element)
    {
        ComponentVisual* visual = element->TryConvertTo<ComponentVisual>();
        const Vector3 at = visual->GetAbsolutePosition();
        return {at.x, at.y, at.x + visual->GetWidth(), at.y + visual->GetHeight()};
    }
}

// Closed by the cross on any page and opened again, the dashboard shows its welcome page with
// the user menu open in its place, whose entries lead on; on every page the menu, open or
// folded to its foot, keeps clear of the cross.
TEST_F(DashboardListsTest, ClosedOnAnyPageItOpensAgainOnTheWelcomePageWithItsMenu)
{
    OpenSettled();
    // Menu entries sit under the menu's Menu child.
    const std::string entry = std::string(MENU) + ".Menu.";
    const std::string game1 = std::string(GAMES) + ".game1";
    const struct
    {
        const char* what;
        CorvixNet_GUI::CorvixNetDashboardPage page;
        std::vector<std::string> presses;
    } cases[] = {
        {"welcome", CorvixNet_GUI::PAGE_WELCOME, {}},
        {"sign-in", CorvixNet_GUI::PAGE_SIGNIN, {"CXlogin.Welcome Back.LoginButton"}},
        {"registration", CorvixNet_GUI::PAGE_REGISTER, {"CXlogin.Welcome Back.RegisterButton"}},
        {"leaderboards", CorvixNet_GUI::PAGE_LEADERBOARDS, {entry + "LeaderboardsButton"}},
        {"achievements", CorvixNet_GUI::PAGE_ACHIEVEMENTS, {entry + "AcheivementsButton"}},
        {"news", CorvixNet_GUI::PAGE_NEWS, {entry + "NewsButton"}},
        {"more games", CorvixNet_GUI::PAGE_MOREGAMES, {entry + "MoreGamesButton"}},
        {"game details", CorvixNet_GUI::PAGE_GAMEDETAILS, {entry + "MoreGamesButton", game1}},
        {"settings", CorvixNet_GUI::PAGE_SETTINGS, {entry + "SettingsButton"}},
        {"achievements, the menu dropped open",
         CorvixNet_GUI::PAGE_ACHIEVEMENTS,
         {entry + "AcheivementsButton", entry + "ComponentVisual.MenuButton"}},
    };
    // The 480 by 320 screen; a menu folded off it is not checked against the cross.
    const ScreenBox screen = {0, 0, 480, 320};
    for (const auto& c : cases)
    {
        // Each case's presses lead from the welcome page to its page, with six frames after each.
        for (const std::string& press : c.presses)
        {
            Press(press.c_str());
            RunFrames(6);
        }
        ASSERT_EQ(m_gui.GetCurrentPage(), c.page) << c.what;
        const ScreenBox cross = BoxOf(Find("CXBack.AnimationContainer.cross"));
        // The check applies only to a menu that is enabled and at least partly on screen, open or
        // folded.
        if (Enabled(MENU) && BoxOf(Find(MENU)).Meets(screen))
            EXPECT_FALSE(BoxOf(Find(MENU)).Meets(cross)) << c.what << ": the menu over the cross";

        // The cross closes the dashboard, and eight frames run the closing.
        Press("CXBack.AnimationContainer.cross");
        RunFrames(8);
        ASSERT_FALSE(m_gui.IsDashboardOpen()) << c.what;
        Open();
        RunFrames(6);
        EXPECT_TRUE(Enabled(MENU)) << c.what;
        const ScreenBox menu = BoxOf(Find(MENU));
        // Reopened, the menu is open at 320, 40, whatever page the dashboard was closed on.
        EXPECT_FLOAT_EQ(menu.left, 320) << c.what;
        EXPECT_FLOAT_EQ(menu.top, 40) << c.what;
        EXPECT_TRUE(m_gui.IsMenuShowing()) << c.what;
        // Its entries still lead on: news is reached.
        Press((entry + "NewsButton").c_str());
        RunFrames(6);
        EXPECT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_NEWS) << c.what;
        // Back on the welcome page for the next case.
        Press("CXBack.AnimationContainer.background.logo");
        RunFrames(6);
        ASSERT_EQ(m_gui.GetCurrentPage(), CorvixNet_GUI::PAGE_WELCOME) << c.what;
    }
}

// The service keeps no time of unlocking: the welcome page's last achievement is the one
// unlocked last here, wherever it stands in the service's order; unlocking one held already
// changes nothing.
TEST_F(DashboardListsTest, TheLastAchievementIsTheOneUnlockedLast)
{
    OpenSettled();
    StartClientWithLeaderboards(Json::Value());
    SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
    CorvixNet_GUI* gui = client->GetGui();
    ASSERT_NE(gui, nullptr);
    // The service's items map provider ids 101 to 103 to names, and each achievement below is tied
    // to one of them by SetProviderID.
    client->GetAchievements()->GetRef("items") = CorvixNetTest::ParseJson(
        R"({"101": {"name": "First Flight", "maxProgress": 1}, "102": {"name": "Long Haul", "maxProgress": 1},
            "103": {"name": "On the Dot", "maxProgress": 1}})");
    CorvixNet_Achievement first("ACH_DISTANCE_50"), second("ACH_DISTANCE_TOTAL"), third("ACH_DISTANCE_EXACT");
    const char* const ids[] = {"101", "102", "103"};
    CorvixNet_Achievement* all[] = {&first, &second, &third};
    for (int i = 0; i < 3; ++i)
    {
        all[i]->SetProviderID(ids[i]);
        all[i]->SetRange(1);
        gui->AddAchievement(all[i]);
    }
    // Relaunches the default page and reads the welcome page's last-achievement title.
    const auto shown = [this, gui]() {
        gui->LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT, nullptr);
        return Text("CXlogin.Welcome Back.Backgroundnest.PromotionUnit.AchievementTitle");
    };
    EXPECT_EQ(shown(), "None yet");
    third.Unlock();
    // The third achievement, unlocked first, is shown.
    EXPECT_EQ(shown(), "On the Dot");
    first.Unlock();
    EXPECT_EQ(shown(), "First Flight") << "an unlock before the last in the service's order";
    // Force-unlocking an achievement already held does not make it the last.
    third.ForceUnlock();
    EXPECT_EQ(shown(), "First Flight") << "held already";
    second.Unlock();
    // Long Haul, unlocked most recently, is shown.
    EXPECT_EQ(shown(), "Long Haul");
    for (CorvixNet_Achievement* achievement : all)
        gui->RemoveAchievement(achievement);
    EXPECT_EQ(shown(), "None yet");
}

// With no service set up (no host, as by default) a sign-in or a registration could never be
// answered: nothing is sent, and the note says that no service is set up, in the game's words
// (by the text's identifier without a string table) rather than asking to try again.
TEST_F(DashboardListsTest, WithoutAServiceSignInAndRegistrationSayNoneIsSetUp)
{
    StringTable strings;
    // The string for the not-set-up text, used only once the table is given to the dashboard.
    LoadStrings(strings, "CX_SERVICE_NOT_SET_UP - Nothing to sign in to\n");
    // LoadStrings' ASSERTs end only the helper, so the test stops here if they failed.
    if (HasFatalFailure())
        return;
    OpenSettled();
    // The live host may remain in the static settings from an earlier test; with it erased, the
    // client has no service set up.
    CorvixNetTest::Settings().erase(std::string(CORVIXNET_HOST_PREFIX) + "live");
    StartClientWithLeaderboards(Json::Value());
    CorvixNet_GUI* gui = SNP_CorvixNet::GetInstance()->GetGui();
    ASSERT_NE(gui, nullptr);
    gui->LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT, nullptr);
    RunFrames(6);
    // Reads the open note as "title: text" and closes it with its OK button, so the next check
    // starts without a note.
    const auto note = [this, gui]() {
        if (!gui->IsNoteOpen())
            return std::string("(no note)");
        const std::string text =
            Text("CXsupport.note.notebox.notetitle") + ": " + Text("CXsupport.note.notebox.text");
        bool handled = false;
        gui->SupportNoteOKButton(nullptr, handled);
        return text;
    };
    bool handled = false;
    Type("CXlogin.LoginLayout.ContentNest.UsernameInput", "wren");
    Type("CXlogin.LoginLayout.ContentNest.PasswordInput", "hunter22");
    // The sign-in page is set directly, with its inputs filled above.
    gui->SetCurrentPage(CorvixNet_GUI::PAGE_SIGNIN);
    // The log is captured to find the client's line about the unsent sign-in.
    testing::internal::CaptureStderr();
    gui->LoginButton(nullptr, handled);
    std::string err = testing::internal::GetCapturedStderr();
    // Without a string table, the note shows the text's identifier.
    EXPECT_EQ(note(), "Error: CX_SERVICE_NOT_SET_UP");
    EXPECT_NE(err.find("CorvixNet: no service is set up: signing in wren is not sent"), std::string::npos) << err;
    EXPECT_EQ(gui->GetCurrentPage(), CorvixNet_GUI::PAGE_SIGNIN);

    // From here on, the note text comes from the table.
    gui->SetStringTable(&strings);
    Type("CXlogin.register.ContentNest.UsernameBar.UsernameInput", "wren");
    Type("CXlogin.register.ContentNest.EmailBar.EmailInput", "wren@example.com");
    Type("CXlogin.register.ContentNest.PasswordBar.PasswordInput", "hunter22");
    Type("CXlogin.register.ContentNest.ConfirmPasswordBar.ConfirmPasswordInput", "hunter22");
    gui->SetCurrentPage(CorvixNet_GUI::PAGE_REGISTER);
    testing::internal::CaptureStderr();
    gui->RegisterConfirmationButtonClickEvent(nullptr, handled);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(note(), "Error: Nothing to sign in to");
    EXPECT_NE(err.find("CorvixNet: no service is set up: registering wren is not sent"), std::string::npos) << err;
    EXPECT_EQ(gui->GetCurrentPage(), CorvixNet_GUI::PAGE_REGISTER);
    // Neither attempt signed anyone in.
    EXPECT_EQ(std::string(SNP_CorvixNet::GetInstance()->GetSignedInUser()->GetDisplayName()), "Guest");
    // Unset before strings, a local, goes out of scope.
    gui->SetStringTable(nullptr);
}

// With no service set up the leaderboard page, offline as it always is then, says that none is
// set up, in the same words as sign-in (by the text's identifier without a string table), on
// every table it pages to.
TEST_F(DashboardListsTest, WithoutAServiceTheLeaderboardPageSaysNoneIsSetUp)
{
    const char* const MESSAGE = "CXlogin.LeaderboardScreen.txtMessage";
    StringTable strings;
    LoadStrings(strings, "CX_SERVICE_NOT_SET_UP - Nothing to reach\n");
    if (HasFatalFailure())
        return;
    OpenSettled();
    // The host may linger from an earlier test in the static settings; erased, there is no
    // service.
    CorvixNetTest::Settings().erase(std::string(CORVIXNET_HOST_PREFIX) + "live");
    Json::Value items;
    items["1"]["weekly"] = Records(3, "w", 500);
    StartClientWithLeaderboards(items);
    // Offline, as the page always is without a service.
    SNP_CorvixNet::GetInstance()->SetOnline(false);
    // First without a table and then with one: the identifier, then the table's words.
    for (StringTable* table : {static_cast<StringTable*>(nullptr), &strings})
    {
        const std::string expected = table ? "Nothing to reach" : "CX_SERVICE_NOT_SET_UP";
        m_gui.SetStringTable(table);
        Open();
        RunFrames(6);
        Press("CXlogin.userProfileMenu.Menu.LeaderboardsButton");
        EXPECT_TRUE(Enabled(MESSAGE)) << expected;
        EXPECT_EQ(Text(MESSAGE), expected);
        bool handled = false;
        // The all-time list, when paged to, gives the same text.
        m_gui.LeaderboardChangeHandler(Container(), nullptr, Find(LISTS[CorvixNet_GUI::LB_GLOBAL_ALLTIME]), handled);
        EXPECT_EQ(Text(MESSAGE), expected) << "all time";
    }
    // The table is a local, so the dashboard's pointer to it is cleared before the test ends.
    m_gui.SetStringTable(nullptr);
    SocialNetworkManager::GetInstance()->Destroy();
}
