#pragma once
// The online service's dashboard: sign-in, registration, welcome, leaderboard, achievement,
// news, more-games, game-details and settings pages with a drop-down user menu, and the
// support note that shows the service's messages. It builds no screen of its own: it drives
// the elements of the loaded layouts "CXBack" (background, close cross, logo, news ticker),
// "CXlogin" (the pages) and "CXsupport" (support note, tutorial layer) by dotted path, and
// moves pages by playing the layouts' named animations.

#include <list>
#include <string>
#include <vector>

#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{
    class Achievement;
    class Component;
    class ComponentButton;
    class ComponentContainer;
    class ComponentDialog;
    class ComponentList;
    class ComponentText;
    class ComponentTexture;
    class StringTable;

    // Marks the touch handled and does nothing else: the dimming layer swallows touches.
    void EatInput(Component* sender, const Vector2& location, bool& handled);
    // Whether the page runs one of the four page slides ("leftIn", "leftOut", "rightIn",
    // "rightOut"), tested on the page alone; false for null or a disabled page.
    bool IsPageAnimating(Component* page);

    class CorvixNet_GUI
    {
    public:
        enum CorvixNetDashboardPage
        {
            PAGE_SIGNIN = 0,
            PAGE_REGISTER = 1,
            PAGE_WELCOME = 2,
            PAGE_WAITING = 3,
            PAGE_LEADERBOARDS = 4,
            PAGE_MESSAGE = 6,
            PAGE_SETTINGS = 7,
            PAGE_NEWS = 8,
            PAGE_MOREGAMES = 9,
            PAGE_GAMEDETAILS = 10,
            PAGE_ACHIEVEMENTS = 11
        };
        enum Leaderboards
        {
            LB_FRIENDS_ALLTIME = 0,
            LB_FRIENDS_WEEKLY = 1,
            LB_GLOBAL_ALLTIME = 2,
            LB_GLOBAL_WEEKLY = 3,
            LB_COUNT = 4
        };
        typedef void (CorvixNet_GUI::*ButtonHandler)(Component*, bool&);
        // What a binding row binds to: a button's press, or a touch event of the dimming layer,
        // which the touch swallower takes.
        enum BindingEvent
        {
            BUTTON_PRESSED,
            TOUCH_DOWN,
            TOUCH_UP,
            TOUCH_MOVED
        };
        struct Binding
        {
            const char* path;
            ButtonHandler handler;
            BindingEvent event = BUTTON_PRESSED;
        };
        // The rows that AttachEvents binds, in binding order.
        static const Binding* GetBindings(size_t& count);

        CorvixNet_GUI();
        ~CorvixNet_GUI();
        void Destroy() {}

        // Opens on the welcome page whatever page is asked for (false), or, for the message
        // page, shows the oldest waiting service message (true). A launch whose layouts lack
        // an element it names logs the first missing path and opens nothing (false).
        bool LaunchDashboardPage(SocialNetworkDashboardPage page, const char* id);
        void GoToPage(CorvixNetDashboardPage page);
        // The closing sequence while closing, then the next waiting message when no note is
        // open; the support note's dimming layer is disabled once it has faded.
        void Update();
        void SetLoading(bool value);
        void SetLoadingIndicatorVisibility(bool value);
        void ShowWaitingScreen() {}
        void HideWaitingScreen() {}
        bool IsAnimating();
        void SetActivePageTexture(CorvixNetDashboardPage page);
        void SetLogoTexture();

        // Every element path the launch, the notes, the navigation buttons and the bindings
        // name, with the kind each must be; the first missing one, or empty.
        static std::string FindMissingElement();

        void AttachEvents();
        void DetachEvents();

        // Notes, navigation buttons and badges.
        void ShowMessage(std::string subject, std::string message);
        void NoteOKButton(Component* sender, bool& handled);
        void SupportNoteOKButton(Component* sender, bool& handled);
        ComponentDialog* ShowDialog(Component* parent, const Vector3& position, const std::string& text, float width,
                                    bool twoButtons, const std::string& buttonAtext, const std::string& buttonBtext,
                                    bool closeOnA, bool closeOnB);
        void ShowTutorialScreen(const AsciiString& message, Vector3 position);
        void TutorialScreenQuitButtonClickEvent(Component* sender, bool& handled);
        void QuitButton(Component* sender, bool& handled);
        void MenuButtonClickEvent(Component* sender, bool& handled);
        void CorvixNetLogoClickEvent(Component* sender, bool& handled);
        void ShowPrivacyPolicyClickEvent(Component* sender, bool& handled);
        void SetNewsNotifications(unsigned long count);
        void SetAchievementsNotifications(unsigned long count);
        void SetLeaderboardNotifications(unsigned long count);
        void SetMoreGamesNotifications(unsigned long count);
        void SetMenuButtonNotifications();

        // The service's error number as a message on the support note; always false.
        bool ProcessUIError(long error);

        // The sign-in, registration and settings pages, and the menu entries that lead to the
        // welcome and settings pages. The two responses are the provider's callbacks of a
        // sign-in and a registration: each hides the waiting screen and moves on only on success.
        void LoginButton(Component* sender, bool& handled);
        void LoginResponse(SocialNetworkErrorType error, int code);
        void RegisterButton(Component* sender, bool& handled);
        void RegisterConfirmationButtonClickEvent(Component* sender, bool& handled);
        void RegisterResponse(SocialNetworkErrorType error, int code);
        void WelcomePageLoginButton(Component* sender, bool& handled);
        void LogoutButton(Component* sender, bool& handled);
        void MenuProfileButtonClickEvent(Component* sender, bool& handled);
        void MenuSettingsButtonClickEvent(Component* sender, bool& handled);
        void SettingsConfirmationButtonClickEvent(Component* sender, bool& handled);
        void SettingsChangedEvent(Component* sender, bool& handled);
        void RegisterLeftAvatarClickEvent(Component* sender, bool& handled);
        void RegisterRightAvatarClickEvent(Component* sender, bool& handled);
        void SettingsLeftAvatarClickEvent(Component* sender, bool& handled);
        void SettingsRightAvatarClickEvent(Component* sender, bool& handled);

        // The welcome page.
        void UpdateUserStatus(const std::string& username, bool isRegistered);
        void SetLastAcheivement(const AsciiString& title, const AsciiString& gameName, const AsciiString& imageName);
        void SetLastAcheivement(const AsciiString& title, const AsciiString& gameName, SmartPtr<Texture> image);
        void SetTotalGamesPlayed(std::vector<AsciiString> gameIcons);
        void ClearOnlineFriends();
        void AddOnlineFriends(const AsciiString& name, const AsciiString& game);
        // The player's own last achievement and games played, in place of the launch's samples.
        void ShowOwnFigures();
        // Where the welcome page reads the games played: the game's own statistics, the same
        // figure its other screens show; none given reads 0.
        void SetGamesPlayedSource(const Delegate0<unsigned long>& source) { m_gamesPlayed = source; }
        // The game's string table, where the dashboard's own notes are worded; none names them
        // by their identifiers.
        void SetStringTable(StringTable* table) { m_strings = table; }
        // The note that sign-in and registration cannot reach any service: none is set up.
        void ShowServiceNotSetUp();
        // What a page that would reach the service says when none is set up.
        std::string ServiceNotSetUpText() const;

        // Leaderboard and achievement pages (CorvixNet_GUI_Lists.cpp). The lists fill from the
        // service's caches the first time they are shown after a launch.
        void MenuLeaderboardsButtonClickEvent(Component* sender, bool& handled);
        void MenuAcheivementsButtonClickEvent(Component* sender, bool& handled);
        // The arrows page the container and leave the handled flag as they found it.
        void LeaderboardLeft(Component* sender, bool& handled);
        void LeaderboardRight(Component* sender, bool& handled);
        void LeaderboardChangeHandler(Component* container, Component* leaving, Component* entering, bool& handled);
        void ClearLeaderboard(Leaderboards lb);
        void ClearAchievements();
        void LoadLeaderboardItems(Leaderboards lb);
        void AddLeaderboardRow(Leaderboards lb, unsigned long number, const AsciiString& name, const AsciiString& score,
                               const AsciiString& icon, bool selected);
        void LoadAchievementItems();
        void AddAchievementRow(const AsciiString& name, const AsciiString& comments, const AsciiString& icon,
                               bool achieved);
        // Under the list the page shows: why it lacks other players' scores, or nothing.
        void ShowLeaderboardMessage(Leaderboards lb);
        void SetLeaderboardTitle(const AsciiString& title, bool isLocalised);
        void SetAchievementTitle(const AsciiString& title, bool isLocalised);
        void AddAchievement(Achievement* achievement) { m_achievements.push_back(achievement); }
        // An achievement object about to be deleted leaves the list.
        void RemoveAchievement(Achievement* achievement);
        // The service keeps no time of unlocking: the welcome page shows the one unlocked last
        // here, before the last unlocked in the service's order.
        void AchievementUnlocked(Achievement* achievement) { m_lastUnlocked = achievement; }

        // The news ticker, the promotional strip and the news page (CorvixNet_GUI_Lists.cpp).
        void AddNewsTickerItem(const AsciiString& text, const AsciiString& id, Colour backgroundColour, bool linkNews,
                               Colour textColour);
        void AddPromotionalItem(const AsciiString& image, const AsciiString& id);
        void AddPromotionalItem(SmartPtr<Texture> image, const AsciiString& id);
        void ShowNewsScreen(const AsciiString& newsTitle, const AsciiString& newsUpperText,
                            const AsciiString& newsLowerText, const AsciiString& newsUpperImage,
                            const AsciiString& newsLowerImage, const AsciiString& newsButtonText);
        void ShowNewsScreen(const AsciiString& newsTitle, const AsciiString& newsUpperText,
                            const AsciiString& newsLowerText, SmartPtr<Texture> newsUpperImagePtr,
                            SmartPtr<Texture> newsLowerImagePtr, const AsciiString& newsButtonText);
        void MenuNewsButtonClickEvent(Component* sender, bool& handled);
        void NewsScreenButtonClickEvent(Component* sender, bool& handled);
        void TickerClickHandler(Component* sender, bool& handled);

        // The more-games list and the game-details page (CorvixNet_GUI_Lists.cpp).
        void AddGameInMoreGames(const AsciiString& image, const AsciiString& id);
        void AddGameInMoreGames(SmartPtr<Texture> imagePtr, const AsciiString& id);
        void AddGameInMoreGames(const AsciiString& image, const AsciiString& id, bool isNew, ButtonHandler func);
        void ShowGameDetailsScreen(const AsciiString& gameTitle, const AsciiString& gameDescription,
                                   const AsciiString& gameIcon, const AsciiString& gameImage1,
                                   const AsciiString& gameImage2, const AsciiString& gameImage3,
                                   const AsciiString& gameButtonText);
        void ShowGameDetailsScreen(const AsciiString& gameTitle, const AsciiString& gameDescription,
                                   SmartPtr<Texture> gameIcon, SmartPtr<Texture> gameImage1,
                                   SmartPtr<Texture> gameImage2, SmartPtr<Texture> gameImage3,
                                   const AsciiString& gameButtonText);
        void MenuMoreGamesButtonClickEvent(Component* sender, bool& handled);
        void ShowGameDetailsClickEvent(Component* sender, bool& handled);
        void GameDetailsScreenButtonClickEvent(Component* sender, bool& handled);
        void MoreGamesBackButtonClickEvent(Component* sender, bool& handled);

        CorvixNetDashboardPage GetCurrentPage() const { return m_currentPage; }
        // The page the handlers take as shown, without moving any page.
        void SetCurrentPage(CorvixNetDashboardPage page) { m_currentPage = page; }
        bool IsDashboardOpen() const { return m_dashboardOpen; }
        bool IsClosing() const { return m_closingDashboard; }
        bool IsNoteOpen() const { return m_noteOpen; }
        bool IsMenuShowing() const { return isMenuShowing; }
        bool AreEventsAttached() const { return m_eventsAttached; }
        bool IsRegistered() const { return m_isRegistered; }
        bool IsLeaderboardLoaded(Leaderboards lb) const { return m_leaderboardLoaded[lb]; }
        bool IsAchievementsLoaded() const { return m_achievementsLoaded; }

    private:
        CorvixNet_GUI(const CorvixNet_GUI&) = delete;
        CorvixNet_GUI& operator=(const CorvixNet_GUI&) = delete;

        // The count under the welcome page's games-played icons.
        void SetGamesPlayedText(unsigned long count);
        // One badge: stores the count, shows it, enables the badge when not 0.
        void SetBadge(unsigned long count, unsigned int& member, const char* path);
        void SetMenuArrow(const char* texture);
        // After a page change: the menu badge, then the logo.
        void FinishPageChange();
        // The welcome page with the open user menu, or the sign-in page, as the current page.
        void ArriveOnWelcome();
        void ArriveOnSignIn();
        // The pages the user menu leads to, whose element leaves when another page comes.
        static bool IsMenuPage(CorvixNetDashboardPage page);
        // The support note's button bound once, whether or not the other buttons are.
        void BindSupportNote();
        // Enabled, then the animation with its children.
        static void Show(Component* page, const char* animation);
        static void Play(Component* page, const char* animation);
        // The element of the page, null for the pages without one.
        Component* PageElement(CorvixNetDashboardPage page) const;
        // The closing sequence; true while it still waits.
        void RunClosingSequence();
        // The container's timer past its interval: it turns at its next update.
        static void PrimeToTurn(ComponentContainer* container);
        // A promotional item with the strip's animations and clip; null when none was made.
        ComponentTexture* AddPromotionalEntry(const AsciiString& id);
        // A game entry with the container's animations and the clip; null when none was made.
        ComponentButton* AddGameEntry(const AsciiString& id, const char* clip);
        // A page of the user menu: the shown page slides out, the menu hides, the target slides
        // in (filled by fill, when given, in between); on the target itself only the menu hides.
        void OpenMenuPage(CorvixNetDashboardPage target, Component* screen, bool& handled,
                          void (CorvixNet_GUI::*fill)());
        void FillNewsSample();
        // The page that slides out when a menu page opens over it; null for the others.
        Component* MenuPageLeaving(CorvixNetDashboardPage page) const;

        bool m_eventsAttached;
        Component* m_registerPage;
        Component* m_notePage;
        Component* m_noteText;
        Component* m_loginPage;
        Component* m_welcomePage;
        Component* m_loadingPage;
        Component* m_blackPage;
        Component* m_leaderboardsScreen_;
        Component* m_achievementsScreen;
        Component* m_supportNotePage;
        ComponentContainer* tickerContainer;
        ComponentContainer* m_leaderboardContainer;
        Component* m_settingsPage;
        Component* m_newsPage;
        Component* m_moreGamesPage;
        Component* m_gameDetailsPage;
        Component* m_userMenuPage;
        ComponentText* m_leaderboardNameText;
        ComponentList* m_LeaderboardsList[LB_COUNT];
        ComponentList* m_achievementsList;
        ComponentList* m_OnlineFriendsList;
        ComponentButton* menuButton;
        bool isMenuShowing;
        ComponentContainer* promotionalTool;
        ComponentContainer* moreGamesContainer;
        CorvixNetDashboardPage m_currentPage;
        bool m_closingDashboard;
        bool m_waitForLoading;
        bool m_dashboardOpen;
        bool m_quickError;
        bool m_noteOpen;
        bool m_tickerToolInitialised;
        bool m_moreGamesInitialised;
        bool m_promotionalToolInitialised;
        bool m_leaderboardLoaded[LB_COUNT];
        bool m_achievementsLoaded;
        unsigned int m_totalNewsNotifications;
        unsigned int m_totalLeaderboardNotifications;
        unsigned int m_totalAchievementNotifications;
        unsigned int m_totalMoreGamesNotifications;
        std::list<Achievement*> m_achievements;
        bool m_isRegistered;
        Delegate0<unsigned long> m_gamesPlayed;
        Achievement* m_lastUnlocked;
        StringTable* m_strings;
    };
}
