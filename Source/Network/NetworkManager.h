#pragma once
// The engine's older network front: one singleton through which game code would reach a
// platform's game network (dashboards, achievements, leaderboards, social posts, popup
// alerts, peer-to-peer play, voice chat) and the news banner. On this platform the game
// network operations have no effect and answer fixed results; what the class does itself
// is store and call its clients' callbacks, keep popup buttons, status texts and the
// preferred provider, hand out placeholder scores and drive the news banner.

#include <map>
#include <string>

#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class Font;
class Texture;
template <class T>
class SmartPtr;
typedef SmartPtr<Texture> TexturePtr;
class OpenFeintNewsRenderer;

// Opaque: the manager only passes packets on.
class NetworkPacket;

enum NetworkProvider : s32
{
    NETWORK_PROVIDER_UNKNOWN = 0,
    NETWORK_PROVIDER_OPEN_FEINT = 1,
    NETWORK_PROVIDER_GAME_CENTER = 2,
};

enum AlertButtonType : s32
{
    ALERT_BUTTONS_CANCEL = 0,
    ALERT_BUTTONS_OTHER1 = 1,
    ALERT_BUTTONS_OTHER2 = 2,
    ALERT_BUTTONS_MAX = 3,
};

enum P2PMessage : s32
{
    P2P_UNABLE_TO_CONNECT = 0,
    P2P_OPPONENT_DISCONNECTED = 1,
    P2P_DISCONNECTED_FROM_PLAYER = 2,
    P2P_UNABLE_TO_MATCHMAKE = 3,
    P2P_PACKET_SEND_FAILURE = 4,
    P2P_MATCHMAKING_CANCELED = 5,
    P2P_OPPONENT_TIMED_OUT = 6,
    P2P_PACKET_RECEIVED = 7,
    P2P_READY_TO_START_GAME = 8,
    P2P_OPPONENT_NAME_LOOKUP_COMPLETE = 9,
    P2P_OPPONENT_PAUSED_GAME = 10,
    P2P_OPPONENT_UNPAUSED_GAME = 11,
    P2P_OPPONENT_CONNECTED = 12,
};

enum VoiceChatError : s32
{
    VOICE_CHAT_ERROR_NONE = 0,
    VOICE_CHAT_ERROR_UNKNOWN = 1,
    VOICE_CHAT_ERROR_WIFI_REQUIRED = 2,
    VOICE_CHAT_ERROR_MICROPHONE_REQUIRED = 3,
    VOICE_CHAT_ERROR_PARENTAL_LOCK = 4,
};

enum DashboardPage : s32
{
    DASHBOARD_PAGE_DEFAULT = 0,
    DASHBOARD_PAGE_ACHIEVEMENTS = 1,
    DASHBOARD_PAGE_LEADERBOARDS = 2,
    DASHBOARD_PAGE_DEVPICKS = 3,
    DASHBOARD_PAGE_EDIT_CREDENTIALS = 4,
    DASHBOARD_PAGE_ADD_FRIENDS = 5,
    DASHBOARD_PAGE_NEW_MESSAGE = 6,
    DASHBOARD_PAGE_CHOOSE_PREFFERED_PROVIDER = 7,
};

enum NetworkManagerStatusMessageID : s32
{
    NETWORK_MANAGER_STATUS_MESSAGE_OK = 0,
    NETWORK_MANAGER_STATUS_MESSAGE_NETWORK_ERROR = 1,
    NETWORK_MANAGER_STATUS_MESSAGE_CANNOT_COMMUNICATE_WITH_MATCHMAKING_SERVERS = 2,
    NETWORK_MANAGER_STATUS_MESSAGE_PLEASE_CHOOSE = 3,
    NETWORK_MANAGER_STATUS_MESSAGE_GAME_CENTER = 4,
    NETWORK_MANAGER_STATUS_MESSAGE_OPENFEINT = 5,
    NETWORK_MANAGER_STATUS_MESSAGE_QUERY_PREFERRED_NETWORK_PROVIDER = 6,
    NETWORK_MANAGER_STATUS_MESSAGE_STILL_CONNECTING = 7,
    NETWORK_MANAGER_STATUS_MESSAGE_GAME_CENTER_STILL_CONNECTING = 8,
    NETWORK_MANAGER_STATUS_MESSAGE_CONNECTION_FAILED = 9,
    NETWORK_MANAGER_STATUS_MESSAGE_WIFI_OR_CELL_CONNECTION_REQUIRED = 10,
    NETWORK_MANAGER_STATUS_MESSAGE_PARENTAL_CONTROLS_BLOCKING_CONTENT = 11,
};

typedef Delegate0<void> PopupAlertButtonCallback;

// One popup-alert button.
struct BUTTON_INFO
{
    PopupAlertButtonCallback m_Callback;
    char m_text[64];
};

// The no-op callbacks; the manager installs the first five itself.
void DefaultNotificationCallback(const char* text, int aCategory, int type);
void DefaultDownloadUserDataCallback(const char* user, void* data, int length);
void DefaultPublishTextCallback(int state);
bool DefaultRetrieveScoreCallback(const char* user, int score, int rank, void* OFUserPtr);
void DefaultButtonCallback();
void DefaultP2PErrorHandler(P2PMessage message);
void DefaultP2PMessageHandler(P2PMessage message, NetworkPacket* packet);
void DefaultP2PInitializationHandler(bool success, bool wasCancelled);
void DefaultP2PVoiceChatOpponentSpeakingCallback(bool isSpeaking);

class NetworkManager
{
public:
    typedef Delegate3<void, const char*, int, int> NotificationCallback;
    typedef Delegate3<void, const char*, void*, int> DownloadUserDataCallback;
    typedef Delegate1<void, int> PublishTextCallback;
    typedef Delegate4<bool, const char*, int, int, void*> RetrieveScoreCallback;
    typedef Delegate4<bool, const char*, long long int, int, void*> RetrieveScore64Callback;
    typedef Delegate1<void, P2PMessage> P2PErrorHandlerCallback;
    typedef Delegate2<void, P2PMessage, NetworkPacket*> P2PMessageHandlerCallback;
    typedef Delegate2<void, bool, bool> GameCenterInitializationCallback;
    typedef Delegate1<void, bool> P2PVoiceChatOpponentSpeakingCallback;

    // The one instance, made on the first call and destroyed at program exit.
    static NetworkManager& GetInstance();

    // The one instance is GetInstance's; a separate one shares the same news renderer.
    NetworkManager();
    ~NetworkManager() {}

    // Lifecycle.
    virtual void Initialise(int heap_size) {}
    // Releases the banner's textures and font, then the platform's teardown.
    virtual void Destroy();
    // Drives the banner flags; always true.
    virtual bool Update(float dt);
    void Draw(float dt) {}
    void DestroyInternal() {}
    void SpawnThreadController() {}

    // Peer-to-peer and multiplayer: nothing on this platform.
    virtual void DisconnectP2P(bool sendTimeoutError) {}
    virtual void SendPacket(NetworkPacket* packet, bool isReliable) {}
    virtual int GetLocalPlayerNumber() { return 0; }
    virtual bool HasNetworkPeersConnected() { return false; }
    virtual void SetNetworkPlayAvailability(bool isAvailable) {}
    virtual bool IsAnyPeerReadyForMultiplayer() { return false; }
    virtual bool IsHostWaitingOnUsForMultiplayer() { return false; }
    virtual void StartMultiplayerGameSession() {}
    virtual void AcceptMultiplayerHostsGame() {}
    virtual void StartHostingMultiplayerGame() {}
    virtual void StopHostingMultiplayerGame() {}
    virtual void OnP2PGameOver() {}
    virtual void RevokePendingMultiplayerGameInvites(s32 excludePeer) {}
    virtual bool IsInP2PGame() const { return false; }

    // Notifications: while not enabled they go to the stored callback.
    void DisallowNotifications(NotificationCallback call);
    void EnableNotifications() { m_notificationsEnabled = true; }
    bool NotificationsAllowed() const { return m_notificationsEnabled; }
    void CallNotificationCallback(const char* text, int aCategory, int type);
    bool HasUserAllowedNotification() { return false; }
    bool HasRememberedNotificationChoice() { return false; }

    // Leaderboard user data.
    void DownloadUserDataFromLeaderboard(const char* leaderBoardID, DownloadUserDataCallback callback);
    void DownloadUserDataFromLeaderboard(const char* leaderBoardID, bool friendsOnly, bool nearMeOnly,
                                         DownloadUserDataCallback callback)
    {
    }
    void CallDownloadUserDataCallback(const char* user, void* data, int length);
    void InvalidateDownloadUserDataTextCallback();

    // Social posts.
    void SetPublishTextCallback(PublishTextCallback callback) { m_publishTextCallback = callback; }
    void CallPublishTextCallback(int state);
    void InvalidatePublishTextCallback();
    void PublishText(const char* text, const char* image, const char* url) {}
    void PublishTextWithCallback(const char* text, const char* image, PublishTextCallback call, const char* url) {}
    bool HasFacebookCredential() { return false; }
    bool HasTwitterCredential() { return false; }
    bool HasCredentials() { return false; }

    // Leaderboards: placeholder scores, delivered at once inside the request.
    void RetrieveLeaderboardScore(const char* leaderBoardID, bool total, bool friendsOnly,
                                  RetrieveScoreCallback callback, int numberToDownload, bool localOnly, bool isWeekly,
                                  NetworkProvider provider);
    void RetrieveLeaderboardScore(const char* leaderBoardID, bool total, bool friendsOnly,
                                  RetrieveScore64Callback callback, int numberToDownload, bool localOnly,
                                  bool isWeekly, NetworkProvider provider);
    // To the 64-bit callback after a 64-bit request, else to the 32-bit one with the low
    // 32 bits of the score; an empty delegate gives false.
    bool CallRetrieveScoreCallback(const char* user, s64 score, int rank, void* OFUserPtr);
    void InvalidateRetrieveScoreCallback();
    void RetrieveLeaderboardScoreNextPage() {}
    void RetrieveLeaderboardScorePreviousPage() {}
    bool CanPageDownHighscores() { return true; }
    bool CanPageUpHighscores() { return true; }
    bool SetLeaderboardScore(const char* leaderBoardID, s64 score, void* userData, int dataSize) { return false; }

    // Peer-to-peer callbacks.
    void InitializeP2P(P2PMessageHandlerCallback messageCallback, P2PErrorHandlerCallback errorCallback,
                       P2PVoiceChatOpponentSpeakingCallback voiceChatStatusChangeCallback);
    void SetP2PMessageHandlerCallback(P2PMessageHandlerCallback callback) { m_p2pMessageHandlerCallback = callback; }
    void SetP2PErrorHandlerCallback(P2PErrorHandlerCallback callback) { m_p2pErrorHandlerCallback = callback; }
    void SetP2PVoiceChatOpponentSpeakingCallback(P2PVoiceChatOpponentSpeakingCallback callback)
    {
        m_p2pVoiceChatOpponentSpeakingCallback = callback;
    }
    void CallP2PErrorHandlerCallback(P2PMessage message);
    // P2P_READY_TO_START_GAME first clears the alert flag.
    void CallP2PMessageHandlerCallback(P2PMessage message, NetworkPacket* packet);
    void CallP2PVoiceChatOpponentSpeakingCallback(bool isSpeaking);
    void CallGameCenterInitializationCallback(bool success, bool wasCancelled);

    // Popup-alert buttons 0 to 2; other indexes do nothing. A text is cut to 63 characters.
    void RegisterPopupAlertButton(s32 idx, const char* text, PopupAlertButtonCallback callback);
    void DeregisterPopupAlertButton(s32 idx);
    void DeregisterAllPopupAlertButtons();
    // Null outside 0 to 2.
    const char* GetPopupAlertButtonText(s32 idx) const;
    void CallPopupAlertButtonCallback(s32 idx);
    bool IsPopupAlertDisplayed() const { return m_alertIsDissablingUpdate; }
    void PopupAlert(const char* title, const char* text, float waitTime, bool stopGameUpdate) {}
    void PopupAlert(const char* title, const char* text, const char* buttonText, float waitTime,
                    bool stopGameRender)
    {
    }

    // The preferred game network.
    void SetPreferredNetworkProvider(NetworkProvider provider) { m_preferredNetworkProvider = provider; }
    NetworkProvider GetPreferredNetworkProvider() const { return m_preferredNetworkProvider; }
    // The answer to the popup asking for it: button 1 Game Center, button 2 OpenFeint.
    void SetPreferredNetworkProviderPopupCallback(s32 idx);

    // Status texts.
    void SetStatusMessageTextDefaults();
    void SetStatusMessageText(NetworkManagerStatusMessageID messageID, const char* text);
    // Never null: an empty text for an id without one.
    const char* GetStatusMessageText(NetworkManagerStatusMessageID messageID) const;

    // The news banner.
    OpenFeintNewsRenderer* GetNewsRenderer();
    void* GetNewsRenderInfo();
    void StartNewsDisplay(const TexturePtr& bgTexture, Font* font);
    bool UpdateNews(float dt);
    // Draws whatever the renderer holds: only while a banner has been started.
    void DrawNews();
    // Reach the renderer only while the banner shows.
    void NotifyModalTouchDown(u32 touchID, float x, float y);
    void NotifyModalTouchEnded(u32 touchID, float x, float y);
    void CancelNewsDisplay();
    void ForceModalDialogsClosed() { CancelNewsDisplay(); }
    bool IsShowingModalDialog() const { return showingModalDialog; }
    // The fixed test announcement, cut to bufferLength - 1 characters and terminated.
    void GetCurrentNews(char* buffer, int bufferLength);
    bool HasUnreadNews() { return false; }
    void StartNewsDownload() {}
    bool HasNewsBeenDownloaded() { return true; }

    // Fixed identities of this platform.
    const char* LastLoggedInUser() { return "VOSKER!!!"; }
    void GetPlayerName(int playerIndex, char* buffer, int bufferLength);

    // Everything else of the game network: no effect, fixed results.
    bool IsOnline() { return false; }
    bool UserHasEnabledNetwork() { return true; }
    bool HasFriendsLoaded() { return true; }
    bool OpenUrl(const char* url) { return true; }
    void SendUserMessage(void* OFUser, char* textBody) {}
    void ReleaseOFUser(void* OFUserPtr) {}
    bool LaunchDashboard(int atPage) { return false; }
    bool LaunchDashboardWithLeaderboard(const char* leaderboardID) { return false; }
    bool UnlockAchievement(const char* achID) { return false; }
    bool IsAchievementUnlocked(const char* achID) { return false; }
    void ConnectGameCenter() {}
    bool AreGameCenterConnectionAttemptsAllowed(bool showPopupIfDisallowed) { return true; }
    bool IsGameCenterSupported() { return false; }
    bool IsGameCenterOnline() { return false; }
    bool IsGameCenterAttemptingToConnect() { return false; }
    bool IsGameCenterInterfaceDisplayed() { return false; }
    void SetGameCenterShouldLoadOnStartup(bool shouldLoad) {}
    void OpenMatchmaker(unsigned group, unsigned attribute, unsigned minPlayers, unsigned maxPlayers) {}
    void StartVoiceChatSession() {}
    void StopVoiceChatSession() {}
    void StartVoiceChatSpeaking() {}
    void StopVoiceChatSpeaking() {}
    void SetVoiceChatMuted(bool isMuted) {}
    bool HasVoiceChatParticipants() { return false; }
    VoiceChatError GetVoiceChatConnectionError() { return VOICE_CHAT_ERROR_NONE; }

private:
    NetworkManager(const NetworkManager&);
    NetworkManager& operator=(const NetworkManager&);

    typedef std::map<NetworkManagerStatusMessageID, std::string> StatusMessageMap;

    // Every entry at once, to whichever score callback is current.
    void DeliverPlaceholderScores(bool total, int numberToDownload);

    NotificationCallback m_disallowedNotificationCallback;
    bool m_notificationsEnabled;
    DownloadUserDataCallback m_downloadUserDataCallback;
    PublishTextCallback m_publishTextCallback;
    RetrieveScoreCallback m_retrieveScoreCallback;
    RetrieveScore64Callback m_retrieveScore64Callback;
    bool m_use64bitRetrieveScore;
    P2PErrorHandlerCallback m_p2pErrorHandlerCallback;
    P2PMessageHandlerCallback m_p2pMessageHandlerCallback;
    GameCenterInitializationCallback m_GameCenterInitializationCallback;
    P2PVoiceChatOpponentSpeakingCallback m_p2pVoiceChatOpponentSpeakingCallback;
    NetworkProvider m_preferredNetworkProvider;
    StatusMessageMap m_statusMessageMap;
    BUTTON_INFO m_buttons[ALERT_BUTTONS_MAX];
    bool m_alertIsDissablingUpdate;
    bool showingModalDialog;
    bool announcementShouldRender;
    bool m_networkAccessable;
};

} // namespace Ombrel
