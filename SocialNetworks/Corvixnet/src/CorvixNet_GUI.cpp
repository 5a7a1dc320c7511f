/*
 * Runs the online service's dashboard over UI layouts that it finds by dotted path.
 * LaunchDashboardPage refuses layouts that lack any REQUIRED element. Otherwise it caches the
 * pages, fills the ticker, promotions and games once, binds every handler of BUTTON_BINDINGS, and
 * slides the welcome page and the user menu in. QuitButton starts the pages' slides out and sets
 * m_closingDashboard; Update then runs RunClosingSequence on each pass until the slides end, when
 * the roots are disabled and the handlers detached. Service messages wait in corvixnetMessages,
 * and Update shows them one at a time on the support note, whose button stays bound even while the
 * dashboard is closed.
 */
#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI_Elements.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/Network/WebPage/Web.h"
#include "Source/StringTable/StringTable.h"
#include "Source/UserInterface/ComponentButton.h"
#include "Source/UserInterface/ComponentContainer.h"
#include "Source/UserInterface/ComponentDialog.h"
#include "Source/UserInterface/ComponentList.h"
#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/ComponentTextInput.h"
#include "Source/UserInterface/ComponentTexture.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{
    namespace
    {
        using namespace DashboardElements;

        const char* const ARROW_DOWN = "textures/corvixnet/arrow_down.tex";
        // The menu arrow used while the welcome page keeps the menu open.
        const char* const ARROW_DOWN_DISABLED = "textures/corvixnet/arrow_down_disabled.tex";
        // The badge holding the total of all menu notifications, shown only while the menu is
        // folded.
        const char* const MENU_BADGE = "CXlogin.userProfileMenu.Menu.ComponentVisual.ComponentButton";
        // The background logo. Its texture tells the account pages from the others, and pressing
        // it goes back (CorvixNetLogoClickEvent).
        const char* const LOGO = "CXBack.AnimationContainer.background.logo";
        // Every animation that moves a page or the user menu.
        const char* const PAGE_SLIDES[] = {"leftIn", "leftOut", "rightIn", "rightOut", "show", "hide"};
        // Both the string-table key of the not-set-up message and the text shown when the table
        // has no entry for it.
        const char* const SERVICE_NOT_SET_UP = "CX_SERVICE_NOT_SET_UP";
        // Placeholder address of the privacy policy.
        const char* const PRIVACY_POLICY_URL = "https://www.example.com/privacy";

        // Cleared at every launch, so a typed name or password never carries over to the next
        // opening.
        const char* const LOGIN_INPUTS[5] = {"CXlogin.LoginLayout.ContentNest.UsernameInput",
                                             "CXlogin.LoginLayout.ContentNest.PasswordInput",
                                             "CXlogin.register.ContentNest.UsernameBar.UsernameInput",
                                             "CXlogin.register.ContentNest.EmailBar.EmailInput",
                                             "CXlogin.register.ContentNest.PasswordBar.PasswordInput"};
        // Indexed by the Leaderboards values 0 .. LB_COUNT - 1 and looked up under the leaderboard
        // screen, so the order must match that enum.
        const char* const LEADERBOARD_LISTS[CorvixNet_GUI::LB_COUNT] = {
            "leaderboardContainer.listFriendsAllTime", "leaderboardContainer.listFriendsWeekly",
            "leaderboardContainer.listGlobalAllTime", "leaderboardContainer.listGlobalWeekly"};

        // The user-menu entries: default and selected textures, and the page each marks.
        struct MenuEntry
        {
            // Path of the menu button's texture element.
            const char* texture;
            const char* normal;
            const char* selected;
            // The page whose selection shows the selected texture; SetActivePageTexture matches on
            // it.
            CorvixNet_GUI::CorvixNetDashboardPage page;
        };
        // Pages without an entry here (sign-in, register, game details) leave every icon at its
        // default texture.
        const MenuEntry MENU_ENTRIES[6] = {
            {"CXlogin.userProfileMenu.Menu.LeaderboardsButton.ComponentTexture",
             "textures/corvixnet/IconLeaderboardDefault.tex", "textures/corvixnet/IconLeaderboardselected.tex",
             CorvixNet_GUI::PAGE_LEADERBOARDS},
            {"CXlogin.userProfileMenu.Menu.AcheivementsButton.ComponentTexture",
             "textures/corvixnet/iconachievementsdefault.tex", "textures/corvixnet/iconachievementsselected.tex",
             CorvixNet_GUI::PAGE_ACHIEVEMENTS},
            {"CXlogin.userProfileMenu.Menu.MoreGamesButton.ComponentTexture",
             "textures/corvixnet/iconmoregamesdefault.tex", "textures/corvixnet/iconmoregamesselected.tex",
             CorvixNet_GUI::PAGE_MOREGAMES},
            {"CXlogin.userProfileMenu.Menu.NewsButton.ComponentTexture", "textures/corvixnet/iconnewsdefault.tex",
             "textures/corvixnet/iconnewsselected.tex", CorvixNet_GUI::PAGE_NEWS},
            {"CXlogin.userProfileMenu.Menu.SettingsButton.ComponentTexture",
             "textures/corvixnet/iconsettingsdefault.tex", "textures/corvixnet/iconsettingsselected.tex",
             CorvixNet_GUI::PAGE_SETTINGS},
            {"CXlogin.userProfileMenu.Menu.ProfileButton.ComponentTexture", "textures/corvixnet/iconhomedefault.tex",
             "textures/corvixnet/iconhomeselected.tex", CorvixNet_GUI::PAGE_WELCOME},
        };

        // The handlers bound when the dashboard opens, in binding order; a touch row binds
        // the touch swallower instead of a handler.
        typedef CorvixNet_GUI::Binding Binding;
        // AttachEvents adds a button handler only for rows whose event is BUTTON_PRESSED. Any
        // other event binds EAT_INPUT to that touch event of the element, which is how the
        // CXlogin.black layer takes its touches. Several buttons share one handler. Every path
        // here is also in REQUIRED, so a layout that passed FindMissingElement has each element
        // that AttachEvents and DetachEvents dereference.
        const Binding BUTTON_BINDINGS[] = {
            {"CXlogin.black", nullptr, CorvixNet_GUI::TOUCH_DOWN},
            {"CXlogin.black", nullptr, CorvixNet_GUI::TOUCH_UP},
            {"CXlogin.black", nullptr, CorvixNet_GUI::TOUCH_MOVED},
            {"CXBack.AnimationContainer.cross", &CorvixNet_GUI::QuitButton},
            {"CXlogin.LoginLayout.ContentNest.registerbutton", &CorvixNet_GUI::RegisterButton},
            {"CXlogin.LoginLayout.ContentNest.loginbutton", &CorvixNet_GUI::LoginButton},
            {"CXlogin.Welcome Back.Logoutbutton", &CorvixNet_GUI::LogoutButton},
            {"CXlogin.note.notebox.okbutton", &CorvixNet_GUI::NoteOKButton},
            {"CXlogin.NewsLayout.NewsLinkButton", &CorvixNet_GUI::NewsScreenButtonClickEvent},
            {"CXlogin.GameDetailsLayout.GetGameButton", &CorvixNet_GUI::GameDetailsScreenButtonClickEvent},
            {"CXlogin.userProfileMenu.Menu.LeaderboardsButton", &CorvixNet_GUI::MenuLeaderboardsButtonClickEvent},
            {"CXlogin.userProfileMenu.Menu.AcheivementsButton", &CorvixNet_GUI::MenuAcheivementsButtonClickEvent},
            {"CXlogin.userProfileMenu.Menu.MoreGamesButton", &CorvixNet_GUI::MenuMoreGamesButtonClickEvent},
            {"CXlogin.userProfileMenu.Menu.ProfileButton", &CorvixNet_GUI::MenuProfileButtonClickEvent},
            {"CXlogin.userProfileMenu.Menu.NewsButton", &CorvixNet_GUI::MenuNewsButtonClickEvent},
            {"CXlogin.userProfileMenu.Menu.SettingsButton", &CorvixNet_GUI::MenuSettingsButtonClickEvent},
            {"CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton", &CorvixNet_GUI::MenuButtonClickEvent},
            {"CXlogin.SettingsLayout.Changebutton", &CorvixNet_GUI::SettingsConfirmationButtonClickEvent},
            {"CXlogin.register.ContentNest.confirmationUnit.confirmationButton",
             &CorvixNet_GUI::RegisterConfirmationButtonClickEvent},
            {"CXsupport.TutorialLayout.CloseButton", &CorvixNet_GUI::TutorialScreenQuitButtonClickEvent},
            {"CXlogin.LeaderboardScreen.btnAcrossLeft", &CorvixNet_GUI::LeaderboardLeft},
            {"CXlogin.LeaderboardScreen.btnAcrossRight", &CorvixNet_GUI::LeaderboardRight},
            {"CXBack.AnimationContainer.background.logo", &CorvixNet_GUI::CorvixNetLogoClickEvent},
            {"CXlogin.Welcome Back.LoginButton", &CorvixNet_GUI::WelcomePageLoginButton},
            {"CXlogin.Welcome Back.RegisterButton", &CorvixNet_GUI::RegisterButton},
            {"CXlogin.NewsLayout.NewsImage1", &CorvixNet_GUI::NewsScreenButtonClickEvent},
            {"CXlogin.NewsLayout.NewsImage2", &CorvixNet_GUI::NewsScreenButtonClickEvent},
            {"CXlogin.SettingsLayout.ComponentVisual.ComponentVisual2.PrivacyPolicyButton",
             &CorvixNet_GUI::ShowPrivacyPolicyClickEvent},
            {"CXlogin.register.ContentNest.confirmationUnit.policyUnit.PrivacyPolicyButton",
             &CorvixNet_GUI::ShowPrivacyPolicyClickEvent},
            {"CXlogin.register.ContentNest.AvatarUnit.leftAvatar", &CorvixNet_GUI::RegisterLeftAvatarClickEvent},
            {"CXlogin.register.ContentNest.AvatarUnit.rightAvatar", &CorvixNet_GUI::RegisterRightAvatarClickEvent},
            {"CXlogin.SettingsLayout.AvatarUnit.leftAvatar", &CorvixNet_GUI::SettingsLeftAvatarClickEvent},
            {"CXlogin.SettingsLayout.AvatarUnit.rightAvatar", &CorvixNet_GUI::SettingsRightAvatarClickEvent},
            {"CXsupport.note.notebox.okbutton", &CorvixNet_GUI::SupportNoteOKButton},
            {"CXlogin.Welcome Back.Backgroundnest.PromotionUnit.LastAchievenmentButton",
             &CorvixNet_GUI::MenuAcheivementsButtonClickEvent},
            {"CXlogin.GameDetailsLayout.BackButton", &CorvixNet_GUI::MoreGamesBackButtonClickEvent},
        };

        // Every element the dashboard uses by path, with the kind it must be.
        struct Required
        {
            // Dotted path from the UI root, in the form Find takes.
            const char* path;
            // The type name given to TryConvertTo; for a plain Component the element only has to
            // exist.
            const char* type;
        };
        // FindMissingElement walks this list in order and reports the first path that is absent or
        // of the wrong kind. The launch and GoToPage dereference these elements only after that
        // check.
        const Required REQUIRED[] = {
            {"CXBack", "Component"},
            {"CXBack.AnimationContainer", "Component"},
            {"CXBack.AnimationContainer.cross", "ComponentButton"},
            {"CXBack.AnimationContainer.background.logo", "ComponentButton"},
            {"CXBack.AnimationContainer.background.NewsTicker", "ComponentContainer"},
            {"CXlogin", "Component"},
            {"CXlogin.register", "Component"},
            {"CXlogin.note", "Component"},
            {"CXlogin.note.notebox.text", "Component"},
            {"CXlogin.note.notebox.okbutton", "ComponentButton"},
            {"CXlogin.LoginLayout", "Component"},
            {"CXlogin.LoginLayout.ContentNest.UsernameInput", "ComponentTextInput"},
            {"CXlogin.LoginLayout.ContentNest.PasswordInput", "ComponentTextInput"},
            {"CXlogin.LoginLayout.ContentNest.registerbutton", "ComponentButton"},
            {"CXlogin.LoginLayout.ContentNest.loginbutton", "ComponentButton"},
            {"CXlogin.LoginLayout.ContentNest.Boxnest.PromotionalTool", "ComponentContainer"},
            {"CXlogin.register.ContentNest.UsernameBar.UsernameInput", "ComponentTextInput"},
            {"CXlogin.register.ContentNest.EmailBar.EmailInput", "ComponentTextInput"},
            {"CXlogin.register.ContentNest.PasswordBar.PasswordInput", "ComponentTextInput"},
            {"CXlogin.register.ContentNest.ConfirmPasswordBar.ConfirmPasswordInput", "ComponentTextInput"},
            {"CXlogin.register.ContentNest.AvatarUnit.Avatars.Avatars", "ComponentContainer"},
            {"CXlogin.register.ContentNest.confirmationUnit.confirmationButton", "ComponentButton"},
            {"CXlogin.register.ContentNest.confirmationUnit.policyUnit.PrivacyPolicyButton", "ComponentButton"},
            {"CXlogin.register.ContentNest.AvatarUnit.leftAvatar", "ComponentButton"},
            {"CXlogin.register.ContentNest.AvatarUnit.rightAvatar", "ComponentButton"},
            {"CXlogin.Welcome Back", "Component"},
            {"CXlogin.Welcome Back.Logoutbutton", "ComponentButton"},
            {"CXlogin.Welcome Back.LoginButton", "ComponentButton"},
            {"CXlogin.Welcome Back.RegisterButton", "ComponentButton"},
            {"CXlogin.Welcome Back.Backgroundnest.PromotionUnit.LastAchievenmentButton", "ComponentButton"},
            {"CXlogin.loading", "Component"},
            {"CXlogin.loadingIndicator", "Component"},
            {"CXlogin.black", "Component"},
            {"CXlogin.SettingsLayout", "Component"},
            {"CXlogin.SettingsLayout.Changebutton", "ComponentButton"},
            {"CXlogin.SettingsLayout.ComponentVisual.ComponentVisual2.PrivacyPolicyButton", "ComponentButton"},
            {"CXlogin.SettingsLayout.AvatarUnit.leftAvatar", "ComponentButton"},
            {"CXlogin.SettingsLayout.AvatarUnit.rightAvatar", "ComponentButton"},
            {"CXlogin.SettingsLayout.AvatarUnit.Avatars.Avatars", "ComponentContainer"},
            {"CXlogin.NewsLayout", "Component"},
            {"CXlogin.NewsLayout.NewsLinkButton", "ComponentButton"},
            {"CXlogin.NewsLayout.NewsImage1", "ComponentButton"},
            {"CXlogin.NewsLayout.NewsImage2", "ComponentButton"},
            {"CXlogin.GameDetailsLayout", "Component"},
            {"CXlogin.GameDetailsLayout.GetGameButton", "ComponentButton"},
            {"CXlogin.GameDetailsLayout.BackButton", "ComponentButton"},
            {"CXlogin.MoreGamesLayer", "Component"},
            {"CXlogin.MoreGamesLayer.ComponentVisual.GamesContainer", "ComponentContainer"},
            {"CXlogin.LeaderboardScreen", "Component"},
            {"CXlogin.LeaderboardScreen.leaderboardContainer", "ComponentContainer"},
            {"CXlogin.LeaderboardScreen.leaderboardContainer.listFriendsAllTime", "ComponentList"},
            {"CXlogin.LeaderboardScreen.leaderboardContainer.listFriendsWeekly", "ComponentList"},
            {"CXlogin.LeaderboardScreen.leaderboardContainer.listGlobalAllTime", "ComponentList"},
            {"CXlogin.LeaderboardScreen.leaderboardContainer.listGlobalWeekly", "ComponentList"},
            {"CXlogin.LeaderboardScreen.txtNamebar", "ComponentText"},
            {"CXlogin.LeaderboardScreen.btnAcrossLeft", "ComponentButton"},
            {"CXlogin.LeaderboardScreen.btnAcrossRight", "ComponentButton"},
            {"CXlogin.AchievementsScreen", "Component"},
            {"CXlogin.AchievementsScreen.listComp", "ComponentList"},
            {"CXlogin.userProfileMenu", "Component"},
            {"CXlogin.userProfileMenu.Menu.listOnlineFriends", "ComponentList"},
            {"CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.ComponentVisual.ComponentVisual.ComponentTexture", "ComponentTexture"},
            {"CXlogin.userProfileMenu.Menu.ComponentVisual.ComponentButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.LeaderboardsButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.AcheivementsButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.MoreGamesButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.NewsButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.SettingsButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.ProfileButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.LeaderboardsButton.ComponentTexture", "ComponentTexture"},
            {"CXlogin.userProfileMenu.Menu.AcheivementsButton.ComponentTexture", "ComponentTexture"},
            {"CXlogin.userProfileMenu.Menu.MoreGamesButton.ComponentTexture", "ComponentTexture"},
            {"CXlogin.userProfileMenu.Menu.NewsButton.ComponentTexture", "ComponentTexture"},
            {"CXlogin.userProfileMenu.Menu.SettingsButton.ComponentTexture", "ComponentTexture"},
            {"CXlogin.userProfileMenu.Menu.ProfileButton.ComponentTexture", "ComponentTexture"},
            {"CXlogin.userProfileMenu.Menu.LeaderboardsButton.ComponentButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.AcheivementsButton.ComponentButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.MoreGamesButton.ComponentButton", "ComponentButton"},
            {"CXlogin.userProfileMenu.Menu.NewsButton.ComponentButton", "ComponentButton"},
            {"CXsupport.note", "Component"},
            {"CXsupport.note.notebox.notetitle", "ComponentText"},
            {"CXsupport.note.notebox.text", "ComponentText"},
            {"CXsupport.note.notebox.okbutton", "ComponentButton"},
            {"CXsupport.black", "Component"},
            {"CXsupport.TutorialLayout", "Component"},
            {"CXsupport.TutorialLayout.TutorialText", "ComponentText"},
            {"CXsupport.TutorialLayout.CloseButton", "ComponentButton"},
        };

        // One delegate object serves every swallowed touch, so the value DetachEvents removes is
        // the same one AttachEvents added.
        const Delegate3<void, Component*, const Vector2&, bool&> EAT_INPUT(&EatInput);
    }

    // Marks the touch handled and does nothing else.
    void EatInput(Component*, const Vector2&, bool& handled) { handled = true; }

    // Only the four sideways slides count. Show and hide, which the user menu uses, do not, so a
    // folding menu never blocks a button. A null page is not animating.
    bool IsPageAnimating(Component* page)
    {
        if (!page)
            return false;
        for (const char* name : {"leftIn", "leftOut", "rightIn", "rightOut"})
            if (page->IsAnimationPlaying(name, false))
                return true;
        return false;
    }

    // Nothing is found or bound here; the page pointers stay null until LaunchDashboardPage looks
    // them up.
    CorvixNet_GUI::CorvixNet_GUI()
        : m_eventsAttached(false), m_registerPage(nullptr), m_notePage(nullptr), m_noteText(nullptr),
          m_loginPage(nullptr), m_welcomePage(nullptr), m_loadingPage(nullptr), m_blackPage(nullptr),
          m_leaderboardsScreen_(nullptr), m_achievementsScreen(nullptr), m_supportNotePage(nullptr),
          tickerContainer(nullptr), m_leaderboardContainer(nullptr), m_settingsPage(nullptr), m_newsPage(nullptr),
          m_moreGamesPage(nullptr), m_gameDetailsPage(nullptr), m_userMenuPage(nullptr), m_leaderboardNameText(nullptr),
          m_LeaderboardsList{}, m_achievementsList(nullptr), m_OnlineFriendsList(nullptr), menuButton(nullptr),
          isMenuShowing(false), promotionalTool(nullptr), moreGamesContainer(nullptr), m_currentPage(PAGE_WELCOME),
          m_closingDashboard(false), m_waitForLoading(false), m_dashboardOpen(false), m_quickError(false),
          m_noteOpen(false), m_tickerToolInitialised(false), m_moreGamesInitialised(false),
          m_promotionalToolInitialised(false), m_leaderboardLoaded{}, m_achievementsLoaded(false),
          m_totalNewsNotifications(0), m_totalLeaderboardNotifications(0), m_totalAchievementNotifications(0),
          m_totalMoreGamesNotifications(0), m_isRegistered(false), m_lastUnlocked(nullptr), m_strings(nullptr)
    {
    }

    CorvixNet_GUI::~CorvixNet_GUI() {}

    // Empty when every element is found with its kind; otherwise the first failing path. Example:
    // a layout whose txtNamebar is not a ComponentText returns that path even when later entries
    // are missing too.
    std::string CorvixNet_GUI::FindMissingElement()
    {
        for (const Required& required : REQUIRED)
        {
            Component* found = Find(required.path);
            if (!found || !found->TryConvertTo(AsciiString(required.type)))
                return required.path;
        }
        return std::string();
    }

    // Enables the page before playing, so a disabled page takes part in its animation; Play below
    // leaves the enabled state alone.
    void CorvixNet_GUI::Show(Component* page, const char* animation)
    {
        if (!page)
            return;
        page->SetIsEnabled(true);
        page->PlayAnimation(animation, true);
    }

    void CorvixNet_GUI::Play(Component* page, const char* animation)
    {
        if (page)
            page->PlayAnimation(animation, true);
    }

    // Sets the container's interval sum 1.0 above its interval; a null container is skipped.
    void CorvixNet_GUI::PrimeToTurn(ComponentContainer* container)
    {
        if (container)
            container->SetAnimIntervalSum(container->GetAnimInterval() + 1.0f);
    }

    // Two roles. A NEW_MESSAGE request shows the oldest queued message and returns true. Any other
    // page opens the whole dashboard on the welcome page and returns false, as a refused launch
    // also does. The page value itself and the text argument are not used beyond that test.
    bool CorvixNet_GUI::LaunchDashboardPage(SocialNetworkDashboardPage page, const char*)
    {
        m_supportNotePage = Find("CXsupport.note");
        if (page == SOCIAL_NETWORK_DASHBOARD_PAGE_NEW_MESSAGE)
        {
            // Without a note to show it on, the message waits in the queue.
            if (corvixnetMessages.empty() || !m_supportNotePage)
                return false;
            // Copied before the pop, since pop_front destroys the front element.
            const CorvixnetMessage message = corvixnetMessages.front();
            corvixnetMessages.pop_front();
            ShowMessage(message.subject, message.message);
            return true;
        }
        // A layout that lacks an element would hand its null to every step below.
        const std::string missing = FindMissingElement();
        if (!missing.empty())
        {
            std::fprintf(stderr, "CorvixNet: the dashboard's layouts lack \"%s\": it stays closed\n", missing.c_str());
            return false;
        }
        // The dashboard counts as open from here, which lets SetLoading act.
        m_dashboardOpen = true;
        m_waitForLoading = false;
        isMenuShowing = false;
        for (const char* input : LOGIN_INPUTS)
            if (ComponentTextInput* field = FindAs<ComponentTextInput>(input))
                field->ClearText();

        // Every page pointer is found anew at each launch, so the cached pages always match the
        // current layouts.
        m_registerPage = Find("CXlogin.register");
        m_notePage = Find("CXlogin.note");
        m_loginPage = Find("CXlogin.LoginLayout");
        m_welcomePage = Find("CXlogin.Welcome Back");
        m_loadingPage = Find("CXlogin.loading");
        m_noteText = Find("CXlogin.note.notebox.text");
        m_blackPage = Find("CXlogin.black");
        m_settingsPage = Find("CXlogin.SettingsLayout");
        m_newsPage = Find("CXlogin.NewsLayout");
        m_gameDetailsPage = Find("CXlogin.GameDetailsLayout");
        m_userMenuPage = Find("CXlogin.userProfileMenu");
        m_moreGamesPage = Find("CXlogin.MoreGamesLayer");
        m_leaderboardsScreen_ = Find("CXlogin.LeaderboardScreen");
        m_achievementsScreen = Find("CXlogin.AchievementsScreen");
        // Relative paths under the leaderboard screen, one list per board in LEADERBOARD_LISTS
        // order.
        for (int lb = 0; lb < LB_COUNT; ++lb)
            m_LeaderboardsList[lb] = m_leaderboardsScreen_->GetComponentOfType<ComponentList>(LEADERBOARD_LISTS[lb]);
        m_achievementsList = m_achievementsScreen->GetComponentOfType<ComponentList>("listComp");

        // Every launch starts with empty achievement and leaderboard lists.
        ClearAchievements();
        for (int lb = 0; lb < LB_COUNT; ++lb)
            ClearLeaderboard(static_cast<Leaderboards>(lb));

        m_OnlineFriendsList = FindAs<ComponentList>("CXlogin.userProfileMenu.Menu.listOnlineFriends");
        m_leaderboardNameText = FindAs<ComponentText>("CXlogin.LeaderboardScreen.txtNamebar");
        m_leaderboardContainer = FindAs<ComponentContainer>("CXlogin.LeaderboardScreen.leaderboardContainer");
        m_leaderboardContainer->OnVisibleChildChanging +=
            Delegate4<void, Component*, Component*, Component*, bool&>(this, &CorvixNet_GUI::LeaderboardChangeHandler);

        Find("CXlogin")->SetIsEnabled(true);
        // The loading page starts hidden; SetLoading shows it only while the dashboard is open and
        // not closing.
        m_loadingPage->SetIsEnabled(false);

        tickerContainer = FindAs<ComponentContainer>("CXBack.AnimationContainer.background.NewsTicker");
        // Ticker, promotion and game entries are added only at the first launch. Later launches
        // reuse them and only prime the containers again.
        if (!m_tickerToolInitialised)
        {
            const Colour white(255, 255, 255, 255);
            AddNewsTickerItem("Check out our Skarvel updates!", "tickerItem1", white, false, Colour::Black);
            AddNewsTickerItem("Dont hurt yourself this summer!", "tickerItem2", white, true, Colour::Black);
            AddNewsTickerItem("Do you have any special talents?", "tickerItem3", white, false, Colour::Black);
            AddNewsTickerItem("What is the best thing about Skarvel?", "tickerItem4", white, true, Colour::Black);
            m_tickerToolInitialised = true;
        }
        PrimeToTurn(tickerContainer);

        menuButton = FindAs<ComponentButton>("CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton");
        promotionalTool = FindAs<ComponentContainer>("CXlogin.LoginLayout.ContentNest.Boxnest.PromotionalTool");
        if (!m_promotionalToolInitialised)
        {
            AddPromotionalItem(AsciiString("textures/plumvane.tex"), "item1");
            AddPromotionalItem(AsciiString("textures/grelmstead.tex"), "item2");
            m_promotionalToolInitialised = true;
        }
        PrimeToTurn(promotionalTool);

        moreGamesContainer = FindAs<ComponentContainer>("CXlogin.MoreGamesLayer.ComponentVisual.GamesContainer");
        if (!m_moreGamesInitialised)
        {
            AddGameInMoreGames("textures/plumvane.tex", "game1", true, &CorvixNet_GUI::ShowGameDetailsClickEvent);
            AddGameInMoreGames(AsciiString("textures/grelmstead.tex"), "game2");
            m_moreGamesInitialised = true;
        }
        // Unlocks happen between launches: the player's figures are shown afresh each time.
        ShowOwnFigures();
        PrimeToTurn(moreGamesContainer);

        // Fixed counts: 0 news, 1 achievement, 4 leaderboard and 7 more-games, 12 in all for the
        // menu badge. isMenuShowing is still false here, so each SetBadge call shows the total
        // badge; the call made after the menu opens below hides it again.
        SetNewsNotifications(0);
        SetAchievementsNotifications(1);
        SetLeaderboardNotifications(4);
        SetMoreGamesNotifications(7);
        SetMenuButtonNotifications();

        // Binds only once: a launch with events still attached adds nothing.
        AttachEvents();

        // A slide cut short by a disabled page would wake with it and carry it off again.
        for (Component* element : {m_registerPage, m_blackPage, m_notePage, m_loginPage, m_welcomePage, m_loadingPage,
                                   m_settingsPage, m_newsPage, m_gameDetailsPage, m_userMenuPage, m_moreGamesPage,
                                   m_noteText, m_leaderboardsScreen_, m_achievementsScreen})
        {
            // Every slide, and show or hide, is stopped before the page is disabled, so each page
            // is at rest for the Show calls below.
            for (const char* slide : PAGE_SLIDES)
                element->StopAnimation(slide, true);
            element->SetIsEnabled(false);
        }

        // Only the welcome page and the user menu come in. The menu stays open on the welcome
        // page, so its arrow is disabled and the total badge hidden.
        Show(m_welcomePage, "leftIn");
        Show(m_userMenuPage, "show");
        isMenuShowing = true;
        SetMenuArrow(ARROW_DOWN_DISABLED);
        m_currentPage = PAGE_WELCOME;
        SetMenuButtonNotifications();
        SetActivePageTexture(PAGE_WELCOME);
        SetLogoTexture();

        // The background is enabled and slides in last, after the pages are set.
        Find("CXBack")->SetIsEnabled(true);
        Find("CXBack.AnimationContainer")->SetIsEnabled(true);
        Find("CXBack")->PlayAnimation("leftIn", true);
        // False even on success; only a shown message returns true.
        return false;
    }

    // Maps a dashboard page to its cached element. The answer is null for any other page, and also
    // before LaunchDashboardPage has looked the pages up.
    Component* CorvixNet_GUI::PageElement(CorvixNetDashboardPage page) const
    {
        switch (page)
        {
        case PAGE_SIGNIN:
            return m_loginPage;
        case PAGE_REGISTER:
            return m_registerPage;
        case PAGE_WELCOME:
            return m_welcomePage;
        case PAGE_LEADERBOARDS:
            return m_leaderboardsScreen_;
        case PAGE_SETTINGS:
            return m_settingsPage;
        case PAGE_NEWS:
            return m_newsPage;
        case PAGE_MOREGAMES:
            return m_moreGamesPage;
        case PAGE_GAMEDETAILS:
            return m_gameDetailsPage;
        case PAGE_ACHIEVEMENTS:
            return m_achievementsScreen;
        default:
            return nullptr;
        }
    }

    // Shows one page without the launch's reset. Other pages keep their state, m_currentPage and
    // the menu textures stay as they were, and AttachEvents adds nothing when the handlers are
    // already bound.
    void CorvixNet_GUI::GoToPage(CorvixNetDashboardPage page)
    {
        // It binds the handlers as the launch does: not over layouts that lack an element.
        if (!FindMissingElement().empty())
            return;
        Enable(Find("CXlogin"), true);
        AttachEvents();
        struct Target
        {
            CorvixNetDashboardPage page;
            const char* path;
            Component* CorvixNet_GUI::*member;
        } const targets[] = {
            {PAGE_SIGNIN, "CXlogin.LoginLayout", &CorvixNet_GUI::m_loginPage},
            {PAGE_REGISTER, "CXlogin.register", &CorvixNet_GUI::m_registerPage},
            {PAGE_WELCOME, "CXlogin.Welcome Back", &CorvixNet_GUI::m_welcomePage},
            {PAGE_LEADERBOARDS, "CXlogin.LeaderboardScreen", &CorvixNet_GUI::m_leaderboardsScreen_},
            {PAGE_SETTINGS, "CXlogin.SettingsLayout", &CorvixNet_GUI::m_settingsPage},
            {PAGE_NEWS, "CXlogin.NewsLayout", &CorvixNet_GUI::m_newsPage},
            {PAGE_MOREGAMES, "CXlogin.MoreGamesLayer", &CorvixNet_GUI::m_moreGamesPage},
            {PAGE_GAMEDETAILS, "CXlogin.GameDetailsLayout", &CorvixNet_GUI::m_gameDetailsPage},
            {PAGE_ACHIEVEMENTS, "CXlogin.AchievementsScreen", &CorvixNet_GUI::m_achievementsScreen},
        };
        for (const Target& target : targets)
        {
            if (target.page != page)
                continue;
            // The page is looked up again through its member pointer, so the cached element
            // matches the current layout.
            this->*target.member = Find(target.path);
            Show(this->*target.member, "leftIn");
            // The welcome page brings the open user menu with it, as at launch.
            if (page == PAGE_WELCOME)
            {
                m_userMenuPage = Find("CXlogin.userProfileMenu");
                Show(m_userMenuPage, "show");
                isMenuShowing = true;
                SetMenuArrow(ARROW_DOWN_DISABLED);
            }
        }
        Enable(Find("CXBack"), true);
        Enable(Find("CXBack.AnimationContainer"), true);
        Play(Find("CXBack"), "leftIn");
    }

    void CorvixNet_GUI::Update()
    {
        // The closing sequence runs on each pass while a close is pending, so Update has to keep
        // being called until it finishes.
        if (m_closingDashboard)
            RunClosingSequence();
        // At most one message per pass, and only while no note is open; the note's OK button
        // clears m_noteOpen and lets the next one in.
        if (!corvixnetMessages.empty() && !m_noteOpen)
            LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_NEW_MESSAGE, nullptr);
        // The support note's dimming layer would go on taking every touch once faded.
        Component* black = Find("CXsupport.black");
        // The layer is disabled once it is enabled and its slide-off has ended; while a note is
        // open it stays.
        if (!m_noteOpen && black && black->GetIsEnabled() && !black->IsAnimationPlaying("slideoffLeft", true))
            black->SetIsEnabled(false);
    }

    // Returns at once while either root is missing, leaving the close pending.
    void CorvixNet_GUI::RunClosingSequence()
    {
        Component* back = Find("CXBack");
        Component* login = Find("CXlogin");
        if (!back || !login)
            return;
        // While waiting on the loading page, the sequence lets its rightIn slide end before the
        // loading page and the background slide out.
        if (m_waitForLoading && !(m_loadingPage && m_loadingPage->IsAnimationPlaying("rightIn", true)))
        {
            m_waitForLoading = false;
            Play(m_loadingPage, "leftOut");
            Play(back, "leftOut");
        }
        if (m_waitForLoading)
            return;
        // Closed once every slide of the background and the pages has ended.
        for (Component* root : {back, login})
            for (const char* slide : {"leftOut", "rightOut"})
                if (root->IsAnimationPlaying(slide, true))
                    return;
        // Reached once no leftOut or rightOut plays on either root. The dashboard then counts as
        // closed, both roots are disabled and the handlers detached, while a shown support note
        // keeps its button (DetachEvents).
        m_closingDashboard = false;
        m_dashboardOpen = false;
        back->SetIsEnabled(false);
        login->SetIsEnabled(false);
        DetachEvents();
    }

    void CorvixNet_GUI::SetLoading(bool value)
    {
        // Ignored while the dashboard is closed or closing, so the loading page never appears over
        // a closed or closing dashboard.
        if (m_dashboardOpen && !m_closingDashboard)
            Enable(m_loadingPage, value);
    }

    void CorvixNet_GUI::SetLoadingIndicatorVisibility(bool value) { Enable(Find("CXlogin.loadingIndicator"), value); }

    bool CorvixNet_GUI::IsAnimating()
    {
        // True while any cached page plays a sideways slide. Null pages, as before the first
        // launch, count as at rest.
        for (Component* element : {m_registerPage, m_blackPage, m_notePage, m_loginPage, m_welcomePage, m_loadingPage,
                                   m_settingsPage, m_newsPage, m_gameDetailsPage, m_userMenuPage, m_moreGamesPage,
                                   m_noteText, m_leaderboardsScreen_, m_achievementsScreen})
            if (IsPageAnimating(element))
                return true;
        return false;
    }

    void CorvixNet_GUI::SetActivePageTexture(CorvixNetDashboardPage page)
    {
        // Two passes: every entry first goes back to its default texture, then the matching entry
        // gets its selected one, so at most one icon is marked.
        for (const MenuEntry& entry : MENU_ENTRIES)
            SetTextureOf(entry.texture, entry.normal);
        for (const MenuEntry& entry : MENU_ENTRIES)
            if (entry.page == page)
                SetTextureOf(entry.texture, entry.selected);
    }

    void CorvixNet_GUI::SetLogoTexture()
    {
        // Welcome, register and sign-in share one logo; every other page uses the home logo.
        const bool account = m_currentPage == PAGE_WELCOME || m_currentPage == PAGE_REGISTER || m_currentPage == PAGE_SIGNIN;
        SetTextureOf(LOGO, account ? "textures/corvixnet/newassets/logo_new.tex"
                                   : "textures/corvixnet/newassets/logo_new_home.tex");
    }

    void CorvixNet_GUI::SetMenuArrow(const char* texture) { SetTextureOf(MENU_ARROW, texture); }

    void CorvixNet_GUI::RemoveAchievement(Achievement* achievement)
    {
        // CorvixNet_Achievement::Release calls this just before deleting itself. Clearing the
        // last-unlocked pointer keeps it from pointing past that delete.
        m_achievements.remove(achievement);
        if (m_lastUnlocked == achievement)
            m_lastUnlocked = nullptr;
    }

    std::string CorvixNet_GUI::ServiceNotSetUpText() const
    {
        // Without a string table, an entry or its UTF-8 text, the key itself is the message.
        const StringTableData::StringEntry* entry = m_strings ? m_strings->GetString(SERVICE_NOT_SET_UP) : nullptr;
        return entry && entry->Utf8 ? entry->Utf8 : SERVICE_NOT_SET_UP;
    }

    // The message shows only when ShowMessage has a support note page, which LaunchDashboardPage
    // sets.
    void CorvixNet_GUI::ShowServiceNotSetUp() { ShowMessage("Error", ServiceNotSetUpText()); }

    namespace
    {
        // TOUCH_DOWN and TOUCH_UP map to their own events; any other value, TOUCH_MOVED included,
        // maps to the moved event. Callers pass only touch rows.
        Event3<Component*, const Vector2&, bool&>& TouchEvent(Component* element, CorvixNet_GUI::BindingEvent event)
        {
            switch (event)
            {
            case CorvixNet_GUI::TOUCH_DOWN:
                return element->OnTouchDownEvent;
            case CorvixNet_GUI::TOUCH_UP:
                return element->OnTouchUpEvent;
            default:
                return element->OnTouchMovedEvent;
            }
        }

        // The support note row is told apart by its handler, not by its path.
        bool IsSupportNoteRow(const Binding& row) { return row.handler == &CorvixNet_GUI::SupportNoteOKButton; }

        const char* const SUPPORT_NOTE_OK = "CXsupport.note.notebox.okbutton";
    }

    // Hands out the whole table and its row count, which is 36 here.
    const CorvixNet_GUI::Binding* CorvixNet_GUI::GetBindings(size_t& count)
    {
        count = sizeof BUTTON_BINDINGS / sizeof BUTTON_BINDINGS[0];
        return BUTTON_BINDINGS;
    }

    void CorvixNet_GUI::AttachEvents()
    {
        // Guarded by m_eventsAttached, so repeated calls from launches and GoToPage bind each
        // handler once.
        if (m_eventsAttached)
            return;
        m_eventsAttached = true;
        for (const Binding& row : BUTTON_BINDINGS)
        {
            if (row.event != CorvixNet_GUI::BUTTON_PRESSED)
                TouchEvent(Find(row.path), row.event) += EAT_INPUT;
            // A note shown before the dashboard opened has its button bound already.
            else if (IsSupportNoteRow(row))
                BindSupportNote();
            else
                FindAs<ComponentButton>(row.path)->OnButtonPressed += Handler(this, row.handler);
        }
        menuButton = FindAs<ComponentButton>("CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton");
    }

    void CorvixNet_GUI::DetachEvents()
    {
        // Returns when nothing is attached, so a second close removes nothing.
        if (!m_eventsAttached)
            return;
        m_eventsAttached = false;
        auto unbind = [this](const Binding& row) {
            if (row.event != CorvixNet_GUI::BUTTON_PRESSED)
                TouchEvent(Find(row.path), row.event) -= EAT_INPUT;
            else
                FindAs<ComponentButton>(row.path)->OnButtonPressed -= Handler(this, row.handler);
        };
        // The support note's button goes right after the sign-in note's.
        for (const Binding& row : BUTTON_BINDINGS)
        {
            // The support note row is skipped in the loop. Its button is unbound right after the
            // sign-in note row instead, and bound again below while a note is still showing, so
            // closing the dashboard never leaves an open note without its button.
            if (IsSupportNoteRow(row))
                continue;
            unbind(row);
            if (row.handler == &CorvixNet_GUI::NoteOKButton)
                FindAs<ComponentButton>(SUPPORT_NOTE_OK)->OnButtonPressed -=
                    Handler(this, &CorvixNet_GUI::SupportNoteOKButton);
        }
        menuButton = FindAs<ComponentButton>("CXlogin.userProfileMenu.Menu.ComponentVisual.MenuButton");
        if (m_noteOpen)
            BindSupportNote();
    }

    void CorvixNet_GUI::BindSupportNote()
    {
        // Removing before adding keeps repeated calls from stacking handlers, however often a note
        // is shown or the dashboard bound. A layout without the button binds nothing.
        if (ComponentButton* ok = FindAs<ComponentButton>(SUPPORT_NOTE_OK))
        {
            ok->OnButtonPressed -= Handler(this, &CorvixNet_GUI::SupportNoteOKButton);
            ok->OnButtonPressed += Handler(this, &CorvixNet_GUI::SupportNoteOKButton);
        }
    }

    void CorvixNet_GUI::ShowMessage(std::string subject, std::string message)
    {
        // The message is dropped while no support note page is known. LaunchDashboardPage looks
        // that page up on every call, a NEW_MESSAGE one included.
        if (!m_supportNotePage)
            return;
        SetTextOf("CXsupport.note.notebox.notetitle", subject.c_str());
        SetTextOf("CXsupport.note.notebox.text", message.c_str());
        Show(m_supportNotePage, "slideonRight");
        // Marking a note open stops Update from showing the next queued message and from disabling
        // the dimming layer.
        m_noteOpen = true;
        // A note over the closed dashboard would otherwise have a dead button and keep
        // every touch from the game.
        BindSupportNote();
        Show(Find("CXsupport.black"), "slideonRight");
    }

    void CorvixNet_GUI::SupportNoteOKButton(Component*, bool& handled)
    {
        // The note slides out and is disabled at once. The dimming layer stays enabled until
        // Update sees its slide-off end.
        Play(m_supportNotePage, "leftOut");
        Play(Find("CXsupport.black"), "slideoffLeft");
        m_noteOpen = false;
        Enable(m_supportNotePage, false);
        handled = true;
    }

    void CorvixNet_GUI::NoteOKButton(Component*, bool& handled)
    {
        // Unless the error was a quick one, the page the note covered comes back: sign-in or
        // register, chosen by m_currentPage. On any other page nothing comes back.
        Play(m_notePage, "slideoffLeft");
        Play(m_blackPage, "slideoffLeft");
        if (!m_quickError)
        {
            if (m_currentPage == PAGE_SIGNIN)
                Show(m_loginPage, "slideonLeft");
            else if (m_currentPage == PAGE_REGISTER)
                Show(m_registerPage, "slide on wait");
        }
        m_noteOpen = false;
        handled = true;
    }

    ComponentDialog* CorvixNet_GUI::ShowDialog(Component* parent, const Vector3& position, const std::string& text,
                                               float width, bool twoButtons, const std::string& buttonAtext,
                                               const std::string& buttonBtext, bool closeOnA, bool closeOnB)
    {
        // The dialog is created under the parent with the text as its id. The answer is null when
        // creation fails or the result is no ComponentDialog.
        Component* created = UI()->CreateComponent(parent, "ComponentDialog", text.c_str());
        ComponentDialog* dialog = created ? created->TryConvertTo<ComponentDialog>() : nullptr;
        if (!dialog)
            return nullptr;
        dialog->SetWidth(width);
        dialog->SetPosition(position);
        dialog->SetText(text.c_str());
        dialog->SetShowTwoButtons(twoButtons);
        dialog->SetTextButtonA(buttonAtext.c_str());
        dialog->SetTextButtonB(buttonBtext.c_str());
        dialog->SetCloseOnBtnA(closeOnA);
        dialog->SetCloseOnBtnB(closeOnB);
        // Laid out last, after the width, the text and the buttons are set.
        dialog->Layout();
        return dialog;
    }

    void CorvixNet_GUI::ShowTutorialScreen(const AsciiString& message, Vector3)
    {
        // The position argument is not used; the layer always goes to (50, 50).
        SetTextOf("CXsupport.TutorialLayout.TutorialText", message);
        if (ComponentVisual* layer = FindAs<ComponentVisual>("CXsupport.TutorialLayout"))
        {
            layer->SetPosition(Vector3(50, 50, 0));
            layer->SetIsEnabled(true);
        }
    }

    void CorvixNet_GUI::TutorialScreenQuitButtonClickEvent(Component*, bool& handled)
    {
        Enable(Find("CXsupport.TutorialLayout"), false);
        handled = true;
    }

    void CorvixNet_GUI::QuitButton(Component* sender, bool& handled)
    {
        // Presses made during a page slide are swallowed and ignored.
        if (IsAnimating())
        {
            handled = true;
            return;
        }
        // With a note open, the cross dismisses both notes instead of closing the dashboard.
        if (m_noteOpen)
        {
            NoteOKButton(sender, handled);
            SupportNoteOKButton(sender, handled);
            handled = true;
            return;
        }
        Component* back = Find("CXBack");
        bool menuDisabled = false;
        std::vector<Component*> leaving;
        // Each page slides out together with the background. Sign-in and register go with their
        // own page, welcome with its page and the menu, and a menu page with its element. A page
        // that IsMenuPage rejects leaves nothing to slide, and the dashboard stays open.
        switch (m_currentPage)
        {
        case PAGE_SIGNIN:
            leaving = {back, m_loginPage};
            break;
        case PAGE_REGISTER:
            leaving = {m_registerPage, back};
            break;
        case PAGE_WELCOME:
            leaving = {back, m_welcomePage, m_userMenuPage};
            break;
        default:
            if (!IsMenuPage(m_currentPage))
                break;
            leaving = {back, PageElement(m_currentPage)};
            // An open menu slides out with its page; a folded one would first drop to its
            // open place to slide from there, so it goes at once.
            if (isMenuShowing)
                leaving.push_back(m_userMenuPage);
            else
                menuDisabled = true;
            break;
        }
        for (Component* element : leaving)
            Play(element, "rightOut");
        if (menuDisabled)
            Enable(m_userMenuPage, false);
        // The dashboard closes once the slides have ended (the update's closing sequence).
        m_closingDashboard = !leaving.empty();
        // No wait for the loading page, so the closing sequence waits only for the slides to end.
        m_waitForLoading = false;
        handled = true;
    }

    void CorvixNet_GUI::MenuButtonClickEvent(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        // The menu folds and opens only while it takes input and the page is not the welcome page,
        // where it stays open. The press is swallowed either way.
        if (m_userMenuPage && m_userMenuPage->GetIsInputEnabled() && m_currentPage != PAGE_WELCOME)
        {
            Play(m_userMenuPage, isMenuShowing ? "hide" : "show");
            SetMenuArrow(isMenuShowing ? ARROW_UP : ARROW_DOWN);
            isMenuShowing = !isMenuShowing;
        }
        // After a toggle the total badge shows again once the menu is folded and any count is
        // non-zero.
        SetMenuButtonNotifications();
    }

    void CorvixNet_GUI::CorvixNetLogoClickEvent(Component*, bool& handled)
    {
        handled = true;
        // Sign-in and welcome ignore the logo, and register goes back to sign-in. A menu page
        // slides out, and the welcome page comes in with the menu opened.
        switch (m_currentPage)
        {
        case PAGE_SIGNIN:
        case PAGE_WELCOME:
            return;
        case PAGE_REGISTER:
            Show(m_registerPage, "leftOut");
            Show(m_loginPage, "leftIn");
            m_currentPage = PAGE_SIGNIN;
            SetLogoTexture();
            return;
        default:
            break;
        }
        if (IsMenuPage(m_currentPage))
            Show(PageElement(m_currentPage), "leftOut");
        if (!isMenuShowing)
        {
            Show(m_userMenuPage, "show");
            isMenuShowing = true;
        }
        SetMenuArrow(ARROW_DOWN_DISABLED);
        m_currentPage = PAGE_WELCOME;
        SetActivePageTexture(PAGE_WELCOME);
        Show(m_welcomePage, "leftIn");
        SetMenuButtonNotifications();
        SetLogoTexture();
    }

    void CorvixNet_GUI::ShowPrivacyPolicyClickEvent(Component*, bool& handled)
    {
        Web::OpenUrl(PRIVACY_POLICY_URL);
        handled = true;
    }

    void CorvixNet_GUI::SetBadge(unsigned long count, unsigned int& member, const char* path)
    {
        // The count is kept as an unsigned int and shown as a decimal; a zero count hides the
        // badge.
        member = static_cast<unsigned int>(count);
        char text[50];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(count));
        if (ComponentButton* badge = FindAs<ComponentButton>(path))
        {
            badge->SetText(text);
            badge->SetIsEnabled(member != 0);
        }
        // Each badge change also refreshes the total on the menu badge.
        SetMenuButtonNotifications();
    }

    void CorvixNet_GUI::SetNewsNotifications(unsigned long count)
    {
        SetBadge(count, m_totalNewsNotifications, "CXlogin.userProfileMenu.Menu.NewsButton.ComponentButton");
    }

    void CorvixNet_GUI::SetAchievementsNotifications(unsigned long count)
    {
        SetBadge(count, m_totalAchievementNotifications,
                 "CXlogin.userProfileMenu.Menu.AcheivementsButton.ComponentButton");
    }

    void CorvixNet_GUI::SetLeaderboardNotifications(unsigned long count)
    {
        SetBadge(count, m_totalLeaderboardNotifications,
                 "CXlogin.userProfileMenu.Menu.LeaderboardsButton.ComponentButton");
    }

    void CorvixNet_GUI::SetMoreGamesNotifications(unsigned long count)
    {
        SetBadge(count, m_totalMoreGamesNotifications, "CXlogin.userProfileMenu.Menu.MoreGamesButton.ComponentButton");
    }

    void CorvixNet_GUI::SetMenuButtonNotifications()
    {
        // Example: counts 0, 1, 4 and 7 give 12, shown only while the menu is folded; at zero the
        // badge is hidden.
        const unsigned int total = m_totalNewsNotifications + m_totalAchievementNotifications +
                                   m_totalLeaderboardNotifications + m_totalMoreGamesNotifications;
        char text[50];
        std::snprintf(text, sizeof text, "%u", total);
        if (ComponentButton* badge = FindAs<ComponentButton>(MENU_BADGE))
        {
            badge->SetText(text);
            badge->SetIsEnabled(total != 0 && !isMenuShowing);
        }
    }

    bool CorvixNet_GUI::ProcessUIError(long error)
    {
        // Zero is no error and shows no message. Every other code shows an error note, and the
        // answer is false in every case.
        if (error == 0)
            return false;
        std::string body;
        switch (error)
        {
        case 111:
            body = "The username is too short";
            break;
        case 112:
            body = "The username is too long";
            break;
        case 113:
            body = "Your email address is invalid";
            break;
        case 117:
            body = "The username contains a banned word";
            break;
        case 214:
            body = "The username is already taken";
            break;
        case 215:
            body = "This email address is already taken";
            break;
        case 217:
        case 404:
            body = "Username/email not found";
            break;
        case 405:
        case 669:
            body = "Your login details are incorrect";
            break;
        case -1:
            body = "Connection failed, please try again.";
            break;
        case -2:
            // An answer the client could not read: the title alone, so a failed sign-in
            // is never silent.
            break;
        // An unknown code shows its number; 42, for instance, gives "An unhandled error occured:
        // 42".
        default:
        {
            char text[64];
            std::snprintf(text, sizeof text, "An unhandled error occured: %ld", error);
            body = text;
            break;
        }
        }
        ShowMessage("Error", body);
        return false;
    }

    void CorvixNet_GUI::UpdateUserStatus(const std::string& username, bool isRegistered)
    {
        // A registered user sees only the logout button, and any other user sees the login and
        // register buttons. The name is shown either way.
        m_isRegistered = isRegistered;
        Enable(Find("CXlogin.Welcome Back.LoginButton"), !isRegistered);
        Enable(Find("CXlogin.Welcome Back.RegisterButton"), !isRegistered);
        Enable(Find("CXlogin.Welcome Back.Logoutbutton"), isRegistered);
        SetTextOf("CXlogin.Welcome Back.Backgroundnest.LoggedInAs", username.c_str());
    }

    // Shows the last achievement with a texture named by its file; the overload below takes a
    // texture already loaded.
    void CorvixNet_GUI::SetLastAcheivement(const AsciiString& title, const AsciiString& gameName,
                                           const AsciiString& imageName)
    {
        SetTextOf("CXlogin.Welcome Back.Backgroundnest.PromotionUnit.AchievementTitle", title);
        SetTextOf("CXlogin.Welcome Back.Backgroundnest.PromotionUnit.AchievementGame", gameName);
        SetTextureOf("CXlogin.Welcome Back.Backgroundnest.PromotionUnit.AchievementTexture", imageName);
    }

    void CorvixNet_GUI::SetLastAcheivement(const AsciiString& title, const AsciiString& gameName,
                                           SmartPtr<Texture> image)
    {
        SetTextOf("CXlogin.Welcome Back.Backgroundnest.PromotionUnit.AchievementTitle", title);
        SetTextOf("CXlogin.Welcome Back.Backgroundnest.PromotionUnit.AchievementGame", gameName);
        if (ComponentTexture* texture =
                FindAs<ComponentTexture>("CXlogin.Welcome Back.Backgroundnest.PromotionUnit.AchievementTexture"))
            texture->SetTexturePtr(image);
    }

    void CorvixNet_GUI::SetGamesPlayedText(unsigned long count)
    {
        char text[64];
        // Example: 1 gives "1 Game Played", while 0 and 3 give "0 Games Played" and "3 Games
        // Played".
        std::snprintf(text, sizeof text, "%lu %s", count, count == 1 ? "Game Played" : "Games Played");
        SetTextOf("CXlogin.Welcome Back.Backgroundnest.acheivementUnit.gamesPlayedText", text);
    }

    // Rebuilds the icon row: the count text first, then the old icons are removed and one 20 by 20
    // icon is added per name, scaled by the row's anchoring factor.
    void CorvixNet_GUI::SetTotalGamesPlayed(std::vector<AsciiString> gameIcons)
    {
        SetGamesPlayedText(gameIcons.size());
        Component* icons = Find("CXlogin.Welcome Back.Backgroundnest.acheivementUnit.gamesPlayedIcons");
        if (!icons)
            return;
        // Detached at once, deleted when the UI allows: nothing else holds the old icons.
        while (Component* child = icons->TNFirstChild())
        {
            child->DetachFromParent();
            UI()->DeleteComponent(child);
        }
        // Icons are spaced 23 scaled units apart, and the position is cut to a whole number at
        // each step. Example: with s.x at 1.5 the icons go to 0, 34 and 68.
        const Vector2 s = icons->GetAnchoringScaleFactor();
        int x = 0;
        for (const AsciiString& name : gameIcons)
        {
            char id[32];
            std::snprintf(id, sizeof id, "item-%d", std::rand());
            Component* created = UI()->CreateComponent(icons, "ComponentTexture", id);
            ComponentTexture* icon = created ? created->TryConvertTo<ComponentTexture>() : nullptr;
            if (icon)
            {
                icon->SetTextureName(name);
                icon->SetHeight(20 * s.y);
                icon->SetWidth(20 * s.x);
                icon->SetAnchoring(15);
                icon->SetKeepAspect(true);
                icon->SetPosition(Vector3(static_cast<float>(x), 0, 0));
            }
            x = static_cast<int>(static_cast<float>(x) + 23 * s.x);
        }
    }

    void CorvixNet_GUI::ClearOnlineFriends()
    {
        // Does nothing until the launch has found the list.
        if (m_OnlineFriendsList)
            m_OnlineFriendsList->RemoveAllItems();
    }

    void CorvixNet_GUI::AddOnlineFriends(const AsciiString& name, const AsciiString& game)
    {
        if (!m_OnlineFriendsList)
            return;
        const AsciiString font("fonts/verdana.ttf");
        // Each row has two cells, the name and then the game in red, both in 8-point Verdana and
        // shown as given rather than localised. The cells point to these locals for the AddItem
        // call.
        const AsciiString ids[2] = {name + AsciiString("-0"), name + AsciiString("-1")};
        ComponentListCell::ComponentListCellDetails cells[2];
        cells[0].id = &ids[0];
        cells[0].text = &name;
        cells[1].id = &ids[1];
        cells[1].text = &game;
        cells[1].textColour = Colour(200, 0, 0, 255);
        for (ComponentListCell::ComponentListCellDetails& cell : cells)
        {
            cell.fontName = &font;
            cell.fontSize = 8;
            cell.localiseText = false;
        }
        char id[32];
        // The row id comes from the name's hash, so rows for the same name share one id.
        std::snprintf(id, sizeof id, "item-%u", name.Hash());
        m_OnlineFriendsList->AddItem(id, cells, 15, false);
    }
}
