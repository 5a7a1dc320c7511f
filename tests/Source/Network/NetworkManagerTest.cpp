// The network front: its fresh state, status texts, the notification switch, placeholder
// scores, callbacks and their no-op defaults, popup buttons, the preferred provider, the
// fixed answers and the news banner's display flags.

#include "Source/Network/NetworkManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "Source/Network/NewsRenderer.h"
#include "tests/Source/Network/NewsTestSupport.h"

using namespace Ombrel;

namespace
{

// Tests drive NetworkManager with no network. A recorder struct binds its methods as the manager's
// delegates and logs each call, so a test can check which stored callback fired and with what
// arguments. Most tests use a local manager, but GetInstance is used for the fixed news, name and
// flag answers and for the news banner. The manager derives the banner's modal flag from its
// renderer through Update and the modal touch calls. Cases cover fresh defaults, copied status
// texts, notifications routed only while disallowed, placeholder scores for both score widths,
// bounded popup buttons, and callbacks reset by invalidation.
struct NetworkManagerTestCalls
{
    // Each entry holds the text, category and type passed to Notify; the text is copied into a
    // std::string so it outlives the caller's buffer.
    std::vector<std::tuple<std::string, int, int>> notifications;
    // The user and pointer are kept only as whether each was null, which is all the score checks
    // compare.
    std::vector<std::tuple<bool, long long, int, bool>> scores;
    int buttons = 0;
    // The value -1 marks that Publish was never called.
    int published = -1;
    std::vector<std::pair<P2PMessage, NetworkPacket*>> messages;

    void Notify(const char* text, int category, int type) { notifications.emplace_back(text, category, type); }
    bool Score32(const char* user, int score, int rank, void* ptr)
    {
        scores.emplace_back(user == nullptr, score, rank, ptr == nullptr);
        // Score32 returns false and Score64 returns true, so the value CallRetrieveScoreCallback
        // returns shows which width was dispatched.
        return false;
    }
    bool Score64(const char* user, long long score, int rank, void* ptr)
    {
        scores.emplace_back(user == nullptr, score, rank, ptr == nullptr);
        return true;
    }
    void Button() { ++buttons; }
    void Publish(int state) { published = state; }
    void Message(P2PMessage message, NetworkPacket* packet) { messages.emplace_back(message, packet); }
};

TEST(NetworkManagerTest, FreshStateAndDefaultTexts)
{
    NetworkManager manager;
    EXPECT_FALSE(manager.NotificationsAllowed());
    EXPECT_EQ(manager.GetPreferredNetworkProvider(), NETWORK_PROVIDER_UNKNOWN);
    EXPECT_FALSE(manager.IsPopupAlertDisplayed());
    EXPECT_FALSE(manager.IsShowingModalDialog());
    // Every button slot below ALERT_BUTTONS_MAX starts with a non-null, empty text.
    for (s32 idx = 0; idx < ALERT_BUTTONS_MAX; ++idx)
    {
        ASSERT_NE(manager.GetPopupAlertButtonText(idx), nullptr);
        EXPECT_STREQ(manager.GetPopupAlertButtonText(idx), "");
    }
    const char* const texts[] = {"OK",
                                 "Network error",
                                 "Unable to communicate with matchmaking servers.",
                                 "Please choose",
                                 "Game Center",
                                 "OpenFeint",
                                 "Which game network provider would you prefer to use?",
                                 "Still Connecting...",
                                 "A Game Center connection has not yet been established",
                                 "Connection Failed",
                                 "You must have a wifi or cellular connection to use Game Center",
                                 "Parental controls are blocking this content."};
    // Ids 0 to 11 map in order to the default texts above; id 12 has no default, and its text is
    // empty but not null.
    for (s32 id = 0; id < 12; ++id)
        EXPECT_STREQ(manager.GetStatusMessageText(static_cast<NetworkManagerStatusMessageID>(id)), texts[id]);
    const char* none = manager.GetStatusMessageText(static_cast<NetworkManagerStatusMessageID>(12));
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none, "");
    // Empty delegates do nothing and give false.
    EXPECT_FALSE(manager.CallRetrieveScoreCallback(nullptr, 1, 1, nullptr));
    manager.CallP2PErrorHandlerCallback(P2P_UNABLE_TO_CONNECT);
    manager.CallGameCenterInitializationCallback(true, false);
    manager.CallDownloadUserDataCallback("u", nullptr, 0);
    manager.CallPublishTextCallback(1);
    manager.CallNotificationCallback("t", 1, 2);
}

TEST(NetworkManagerTest, StatusTextsAreCopiesAndTheLastOneStays)
{
    NetworkManager manager;
    char text[] = "twelve";
    // The text is copied in, so changing the caller's array afterward leaves "twelve" stored under
    // id 12.
    manager.SetStatusMessageText(static_cast<NetworkManagerStatusMessageID>(12), text);
    text[0] = 'X';
    EXPECT_STREQ(manager.GetStatusMessageText(static_cast<NetworkManagerStatusMessageID>(12)), "twelve");
    manager.SetStatusMessageText(NETWORK_MANAGER_STATUS_MESSAGE_OK, "first");
    // A second set replaces the first.
    manager.SetStatusMessageText(NETWORK_MANAGER_STATUS_MESSAGE_OK, "second");
    EXPECT_STREQ(manager.GetStatusMessageText(NETWORK_MANAGER_STATUS_MESSAGE_OK), "second");
    // Restoring defaults brings back the built-in "OK" after the override.
    manager.SetStatusMessageTextDefaults();
    EXPECT_STREQ(manager.GetStatusMessageText(NETWORK_MANAGER_STATUS_MESSAGE_OK), "OK");
}

TEST(NetworkManagerTest, NotificationsGoToTheCallbackOnlyWhileDisallowed)
{
    NetworkManager manager;
    NetworkManagerTestCalls calls;
    // DisallowNotifications stores the callback that CallNotificationCallback forwards to while
    // notifications are not allowed.
    manager.DisallowNotifications(NetworkManager::NotificationCallback(&calls, &NetworkManagerTestCalls::Notify));
    manager.CallNotificationCallback("hello", 3, 4);
    ASSERT_EQ(calls.notifications.size(), 1u);
    EXPECT_EQ(calls.notifications[0], std::make_tuple(std::string("hello"), 3, 4));
    // Once notifications are enabled, the same call reaches no callback, so the count stays at
    // one.
    manager.EnableNotifications();
    EXPECT_TRUE(manager.NotificationsAllowed());
    manager.CallNotificationCallback("again", 1, 1);
    EXPECT_EQ(calls.notifications.size(), 1u);
    // Disallowing again clears the allowed flag.
    manager.DisallowNotifications(NetworkManager::NotificationCallback(&calls, &NetworkManagerTestCalls::Notify));
    EXPECT_FALSE(manager.NotificationsAllowed());
}

TEST(NetworkManagerTest, PlaceholderScores)
{
    typedef std::tuple<bool, long long, int, bool> Entry;
    struct Case
    {
        bool total;
        int count;
        std::vector<Entry> expected;
    };
    // With total set, one entry comes back: 10000 at rank 1. Otherwise count entries come back,
    // falling by 10 from 10*(count-1): count 3 gives 20, 10 and 0 at ranks 1 to 3, and count 1
    // gives 0. Counts of zero or below give none, and every entry has a null user and pointer.
    const Case cases[] = {
        {true, 3, {Entry(true, 10000, 1, true)}},
        {false, 3, {Entry(true, 20, 1, true), Entry(true, 10, 2, true), Entry(true, 0, 3, true)}},
        {false, 1, {Entry(true, 0, 1, true)}},
        {false, 0, {}},
        {false, -2, {}},
    };
    for (const Case& c : cases)
    {
        // Each case runs with both callback widths, and both must record the same entries.
        for (bool wide : {false, true})
        {
            NetworkManager manager;
            NetworkManagerTestCalls calls;
            if (wide)
                manager.RetrieveLeaderboardScore(
                    "board", c.total, false, NetworkManager::RetrieveScore64Callback(&calls, &NetworkManagerTestCalls::Score64),
                    c.count, false, false, NETWORK_PROVIDER_UNKNOWN);
            else
                manager.RetrieveLeaderboardScore(
                    "board", c.total, false, NetworkManager::RetrieveScoreCallback(&calls, &NetworkManagerTestCalls::Score32),
                    c.count, false, false, NETWORK_PROVIDER_UNKNOWN);
            EXPECT_EQ(calls.scores, c.expected) << c.total << " " << c.count << " " << wide;
        }
    }
}

TEST(NetworkManagerTest, ScoreDispatchFollowsTheLastRequest)
{
    NetworkManager manager;
    NetworkManagerTestCalls calls;
    // With the 64-bit callback bound, CallRetrieveScoreCallback passes the full value and returns
    // Score64's true.
    manager.RetrieveLeaderboardScore("b", false, false,
                                     NetworkManager::RetrieveScore64Callback(&calls, &NetworkManagerTestCalls::Score64), 0,
                                     false, false, NETWORK_PROVIDER_GAME_CENTER);
    const long long big = 0x123456789ll;
    EXPECT_TRUE(manager.CallRetrieveScoreCallback(nullptr, big, 4, nullptr));
    ASSERT_EQ(calls.scores.size(), 1u);
    EXPECT_EQ(std::get<1>(calls.scores[0]), big);

    manager.RetrieveLeaderboardScore("b", false, false,
                                     NetworkManager::RetrieveScoreCallback(&calls, &NetworkManagerTestCalls::Score32), 0,
                                     false, false, NETWORK_PROVIDER_GAME_CENTER);
    // The 32-bit binding replaced the 64-bit one, so Score32's false comes back and 0x123456789
    // arrives as 0x23456789.
    EXPECT_FALSE(manager.CallRetrieveScoreCallback(nullptr, big, 4, nullptr));
    ASSERT_EQ(calls.scores.size(), 2u);
    // The low 32 bits.
    EXPECT_EQ(std::get<1>(calls.scores[1]), 0x23456789ll);

    // After invalidation no callback is recorded, and the call gives true, unlike the false a
    // fresh manager gives.
    manager.InvalidateRetrieveScoreCallback();
    EXPECT_TRUE(manager.CallRetrieveScoreCallback(nullptr, 5, 1, nullptr));
    EXPECT_EQ(calls.scores.size(), 2u);
}

TEST(NetworkManagerTest, PreferredProviderFromThePopupAnswer)
{
    // Only answer 1 selects NETWORK_PROVIDER_GAME_CENTER; every other answer tried ends with
    // NETWORK_PROVIDER_OPEN_FEINT, the value each case presets.
    const std::pair<s32, NetworkProvider> cases[] = {{0, NETWORK_PROVIDER_OPEN_FEINT},
                                                     {3, NETWORK_PROVIDER_OPEN_FEINT},
                                                     {-1, NETWORK_PROVIDER_OPEN_FEINT},
                                                     {1, NETWORK_PROVIDER_GAME_CENTER},
                                                     {2, NETWORK_PROVIDER_OPEN_FEINT}};
    for (const std::pair<s32, NetworkProvider>& c : cases)
    {
        NetworkManager manager;
        manager.SetPreferredNetworkProvider(NETWORK_PROVIDER_OPEN_FEINT);
        manager.SetPreferredNetworkProviderPopupCallback(c.first);
        EXPECT_EQ(manager.GetPreferredNetworkProvider(), c.second) << c.first;
    }
    NetworkManager manager;
    // Without a preset provider, answer 1 still selects NETWORK_PROVIDER_GAME_CENTER.
    manager.SetPreferredNetworkProviderPopupCallback(1);
    EXPECT_EQ(manager.GetPreferredNetworkProvider(), NETWORK_PROVIDER_GAME_CENTER);
}

TEST(NetworkManagerTest, PopupButtonsKeepTheirTextAndCallback)
{
    NetworkManager manager;
    NetworkManagerTestCalls calls;
    const PopupAlertButtonCallback button(&calls, &NetworkManagerTestCalls::Button);
    // Indexes 3 and -1 lie outside the slots: registering stores nothing, the text lookup gives
    // null, and calling runs no callback.
    for (s32 idx : {3, -1})
    {
        manager.RegisterPopupAlertButton(idx, "no", button);
        EXPECT_EQ(manager.GetPopupAlertButtonText(idx), nullptr);
        manager.CallPopupAlertButtonCallback(idx);
    }
    EXPECT_EQ(calls.buttons, 0);
    // Slots 0 to 2 stay empty after the rejected registrations.
    for (s32 idx = 0; idx < 3; ++idx)
        EXPECT_STREQ(manager.GetPopupAlertButtonText(idx), "");

    manager.RegisterPopupAlertButton(1, "Retry", button);
    EXPECT_STREQ(manager.GetPopupAlertButtonText(1), "Retry");
    // Calling a registered button runs its callback and leaves no popup displayed.
    manager.CallPopupAlertButtonCallback(1);
    EXPECT_EQ(calls.buttons, 1);
    EXPECT_FALSE(manager.IsPopupAlertDisplayed());

    // A text is cut to 63 characters and terminated.
    const std::string longText(100, 'w');
    manager.RegisterPopupAlertButton(2, longText.c_str(), button);
    EXPECT_EQ(std::string(manager.GetPopupAlertButtonText(2)), longText.substr(0, 63));

    // Deregistering clears both the texts and the callbacks, so calling button 1 no longer counts.
    manager.DeregisterAllPopupAlertButtons();
    manager.CallPopupAlertButtonCallback(1);
    EXPECT_EQ(calls.buttons, 1);
    EXPECT_STREQ(manager.GetPopupAlertButtonText(1), "");
    EXPECT_STREQ(manager.GetPopupAlertButtonText(2), "");
}

TEST(NetworkManagerTest, StoredCallbacksAreCalledAndInvalidatedToTheirDefaults)
{
    NetworkManager manager;
    NetworkManagerTestCalls calls;
    manager.SetPublishTextCallback(NetworkManager::PublishTextCallback(&calls, &NetworkManagerTestCalls::Publish));
    manager.CallPublishTextCallback(7);
    EXPECT_EQ(calls.published, 7);
    // Invalidation resets to the no-op default, so 9 never arrives.
    manager.InvalidatePublishTextCallback();
    manager.CallPublishTextCallback(9);
    EXPECT_EQ(calls.published, 7);
    // Not stored on this platform.
    manager.PublishTextWithCallback("t", "i", NetworkManager::PublishTextCallback(&calls, &NetworkManagerTestCalls::Publish),
                                    "u");
    manager.CallPublishTextCallback(11);
    EXPECT_EQ(calls.published, 7);

    // The recorder only stores this address, which is compared below.
    NetworkPacket* packet = reinterpret_cast<NetworkPacket*>(&calls);
    // Empty error and voice-chat callbacks are passed; only the message handler is bound and
    // checked.
    manager.InitializeP2P(NetworkManager::P2PMessageHandlerCallback(&calls, &NetworkManagerTestCalls::Message),
                          NetworkManager::P2PErrorHandlerCallback(), NetworkManager::P2PVoiceChatOpponentSpeakingCallback());
    manager.CallP2PMessageHandlerCallback(P2P_READY_TO_START_GAME, packet);
    ASSERT_EQ(calls.messages.size(), 1u);
    EXPECT_EQ(calls.messages[0].first, P2P_READY_TO_START_GAME);
    EXPECT_EQ(calls.messages[0].second, packet);
    EXPECT_FALSE(manager.IsPopupAlertDisplayed());
}

TEST(NetworkManagerTest, FixedAnswersAndBoundedCopies)
{
    // The shared instance gives fixed answers for news, names and flags.
    NetworkManager& manager = NetworkManager::GetInstance();
    char news[10];
    std::memset(news, 'x', sizeof news);
    // Ten bytes take nine characters plus the terminator, which cuts the announcement to "This is
    // a".
    manager.GetCurrentNews(news, sizeof news);
    EXPECT_STREQ(news, "This is a");

    char whole[4096];
    // A 4096-byte buffer holds the whole announcement, which begins with a link tag and closes it
    // with [/url].
    manager.GetCurrentNews(whole, sizeof whole);
    const std::string announcement = whole;
    EXPECT_EQ(announcement.find("This is a link tester announcement. [url="), 0u);
    EXPECT_NE(announcement.find("]Grab it here.[/url]"), std::string::npos);

    // Every player index tried gives the same name.
    for (int player : {0, 1, 5})
    {
        char name[32];
        manager.GetPlayerName(player, name, sizeof name);
        EXPECT_STREQ(name, "VOSKER!");
    }
    char small[4];
    // Four bytes hold three characters and the terminator.
    manager.GetPlayerName(0, small, sizeof small);
    EXPECT_STREQ(small, "VOS");
    EXPECT_STREQ(manager.LastLoggedInUser(), "VOSKER!!!");

    // These answers are constant: offline yet network enabled, URL opening reported as done, and
    // dashboard and achievement calls refused.
    EXPECT_FALSE(manager.IsOnline());
    EXPECT_TRUE(manager.UserHasEnabledNetwork());
    EXPECT_TRUE(manager.OpenUrl("http://127.0.0.1/"));
    EXPECT_FALSE(manager.LaunchDashboard(DASHBOARD_PAGE_LEADERBOARDS));
    EXPECT_FALSE(manager.UnlockAchievement("a"));
    EXPECT_TRUE(manager.CanPageDownHighscores());
    EXPECT_TRUE(manager.AreGameCenterConnectionAttemptsAllowed(true));
    EXPECT_EQ(manager.GetLocalPlayerNumber(), 0);
    EXPECT_EQ(manager.GetVoiceChatConnectionError(), VOICE_CHAT_ERROR_NONE);
    EXPECT_FALSE(manager.HasUnreadNews());
    EXPECT_TRUE(manager.HasNewsBeenDownloaded());
}

TEST(NetworkManagerTest, BannerFlagsFollowTheRenderer)
{
    NewsTestFont font;
    // The test stops if the font failed to load, since the banner needs it for layout.
    ASSERT_TRUE(font.loaded);
    NetworkManager& manager = NetworkManager::GetInstance();
    OpenFeintNewsRenderer* renderer = manager.GetNewsRenderer();
    // The manager hands out the same render info that its renderer holds.
    EXPECT_EQ(manager.GetNewsRenderInfo(), renderer->GetRenderInfo());

    // No banner: nothing shows.
    EXPECT_TRUE(manager.Update(0.1f));
    EXPECT_FALSE(manager.IsShowingModalDialog());

    // Starting the display parses the announcement into processed news and a link name, but the
    // modal flag stays off until a later Update.
    manager.StartNewsDisplay(MakeNewsTestTexture(5, 400, 100), &font.font);
    EXPECT_FALSE(manager.IsShowingModalDialog());
    EXPECT_NE(std::string(renderer->GetProcessedNews()).find("This is a link tester announcement."),
              std::string::npos);
    EXPECT_EQ(std::string(renderer->GetUrlName()), "Grab it here.");
    // Three updates of 0.1 seconds each keep the flag on, and the renderer is idle after them.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(manager.Update(0.1f));
        EXPECT_TRUE(manager.IsShowingModalDialog());
    }
    EXPECT_EQ(renderer->GetState(), NEWS_RENDERER_STATE_IDLE);

    // While showing, a tap reaches the banner, which slides out; its end clears the flag.
    manager.NotifyModalTouchDown(0, 0.0f, 0.0f);
    manager.NotifyModalTouchEnded(0, 0.0f, 0.0f);
    EXPECT_EQ(renderer->GetState(), NEWS_RENDERER_STATE_OUT);
    // Of two updates of 0.2 seconds, the flag is still on after the first and off after the
    // second, once the slide-out ends.
    EXPECT_TRUE(manager.Update(0.2f));
    EXPECT_TRUE(manager.IsShowingModalDialog());
    EXPECT_TRUE(manager.Update(0.2f));
    EXPECT_FALSE(manager.IsShowingModalDialog());
    // UpdateNews returns false once the banner has gone, while Update kept returning true.
    EXPECT_FALSE(manager.UpdateNews(0.1f));

    // A cancelled banner takes no touches.
    manager.StartNewsDisplay(MakeNewsTestTexture(5, 400, 100), &font.font);
    for (int i = 0; i < 3; ++i)
        manager.Update(0.1f);
    // Cancelling clears the flag at once and drops the texture.
    manager.CancelNewsDisplay();
    EXPECT_FALSE(manager.IsShowingModalDialog());
    EXPECT_FALSE(renderer->GetRenderInfo()->m_texture);
    // Touches after cancelling leave the renderer idle instead of starting a slide-out.
    manager.NotifyModalTouchDown(0, 0.0f, 0.0f);
    manager.NotifyModalTouchEnded(0, 0.0f, 0.0f);
    EXPECT_EQ(renderer->GetState(), NEWS_RENDERER_STATE_IDLE);
    EXPECT_TRUE(manager.Update(0.1f));
    EXPECT_FALSE(manager.IsShowingModalDialog());
}

} // namespace
