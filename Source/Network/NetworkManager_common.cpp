/*
 * Implements the NetworkManager members that keep state. A file-static news renderer is shared by
 * every instance. No-op default callbacks fill in the unset slots. Stored callbacks are dispatched
 * through the Call methods. Leaderboard requests are answered at once with placeholder scores.
 * There is a fixed three-slot popup button table and a map of status texts. The banner flags are
 * driven by Update, StartNewsDisplay and CancelNewsDisplay.
 */
#include "Source/Network/NetworkManager.h"

#include "Source/File/StringFunctions.h"
#include "Source/Network/NewsRenderer.h"

namespace Ombrel
{

// The one banner, alive for the whole run.
static OpenFeintNewsRenderer newsRenderer;

// One line in the banner's link markup.
static const char* const TEST_ANNOUNCEMENT =
    "This is a link tester announcement. [url=https://store.example.com/apps/skarvel]Grab it here.[/url]";

void DefaultNotificationCallback(const char* text, int aCategory, int type) {}
void DefaultDownloadUserDataCallback(const char* user, void* data, int length) {}
void DefaultPublishTextCallback(int state) {}
bool DefaultRetrieveScoreCallback(const char* user, int score, int rank, void* OFUserPtr)
{
    // The only default with a result; after InvalidateRetrieveScoreCallback every 32-bit score
    // delivery returns true through it.
    return true;
}
void DefaultButtonCallback() {}
void DefaultP2PErrorHandler(P2PMessage message) {}
void DefaultP2PMessageHandler(P2PMessage message, NetworkPacket* packet) {}
void DefaultP2PInitializationHandler(bool success, bool wasCancelled) {}
void DefaultP2PVoiceChatOpponentSpeakingCallback(bool isSpeaking) {}

NetworkManager& NetworkManager::GetInstance()
{
    static NetworkManager s_instance;
    return s_instance;
}

NetworkManager::NetworkManager()
    : m_notificationsEnabled(false), m_use64bitRetrieveScore(false),
      m_preferredNetworkProvider(NETWORK_PROVIDER_UNKNOWN), m_alertIsDissablingUpdate(false),
      showingModalDialog(false), announcementShouldRender(false), m_networkAccessable(false)
{
    // Only these three slots and the buttons get defaults here; the score, peer-to-peer and Game
    // Center delegates stay default-constructed until set.
    m_downloadUserDataCallback = DefaultDownloadUserDataCallback;
    m_publishTextCallback = DefaultPublishTextCallback;
    m_disallowedNotificationCallback = DefaultNotificationCallback;
    // Gives every button the no-op callback and an empty text, since the char arrays are otherwise
    // left uninitialised.
    DeregisterAllPopupAlertButtons();
    // Fills ids 0 to 11, so GetStatusMessageText has a text for each id from the start.
    SetStatusMessageTextDefaults();
}

void NetworkManager::Destroy()
{
    newsRenderer.Destroy();
    DestroyInternal();
}

bool NetworkManager::Update(float dt)
{
    // While the banner is on, each frame in which the renderer reports true keeps the modal flag
    // set. The first false turns the banner off, so later frames skip the renderer and clear the
    // flag.
    if (announcementShouldRender)
    {
        if (newsRenderer.Update(dt))
        {
            showingModalDialog = true;
            return true;
        }
        announcementShouldRender = false;
    }
    showingModalDialog = false;
    return true;
}

void NetworkManager::DisallowNotifications(NotificationCallback call)
{
    // EnableNotifications only sets the flag back, so this callback stays stored for the next time
    // notifications are disallowed.
    m_notificationsEnabled = false;
    m_disallowedNotificationCallback = call;
}

void NetworkManager::CallNotificationCallback(const char* text, int aCategory, int type)
{
    // Once notifications are enabled, calls here are dropped.
    if (!m_notificationsEnabled)
        m_disallowedNotificationCallback(text, aCategory, type);
}

void NetworkManager::DownloadUserDataFromLeaderboard(const char* leaderBoardID, DownloadUserDataCallback callback)
{
    // Forwards to the four-argument overload, whose body is empty, so the callback is neither
    // stored nor called.
    DownloadUserDataFromLeaderboard(leaderBoardID, false, false, callback);
}

void NetworkManager::CallDownloadUserDataCallback(const char* user, void* data, int length)
{
    m_downloadUserDataCallback(user, data, length);
}

void NetworkManager::InvalidateDownloadUserDataTextCallback()
{
    m_downloadUserDataCallback = DefaultDownloadUserDataCallback;
}

void NetworkManager::CallPublishTextCallback(int state)
{
    m_publishTextCallback(state);
}

void NetworkManager::InvalidatePublishTextCallback()
{
    m_publishTextCallback = DefaultPublishTextCallback;
}

void NetworkManager::RetrieveLeaderboardScore(const char* leaderBoardID, bool total, bool friendsOnly,
                                              RetrieveScoreCallback callback, int numberToDownload, bool localOnly,
                                              bool isWeekly, NetworkProvider provider)
{
    // The flag is set before delivery so that CallRetrieveScoreCallback picks the 32-bit slot;
    // every score arrives before this returns.
    m_use64bitRetrieveScore = false;
    m_retrieveScoreCallback = callback;
    DeliverPlaceholderScores(total, numberToDownload);
}

void NetworkManager::RetrieveLeaderboardScore(const char* leaderBoardID, bool total, bool friendsOnly,
                                              RetrieveScore64Callback callback, int numberToDownload, bool localOnly,
                                              bool isWeekly, NetworkProvider provider)
{
    m_use64bitRetrieveScore = true;
    m_retrieveScore64Callback = callback;
    DeliverPlaceholderScores(total, numberToDownload);
}

void NetworkManager::DeliverPlaceholderScores(bool total, int numberToDownload)
{
    if (total)
    {
        // A total request gets one entry: score 10000 at rank 1, with no user.
        CallRetrieveScoreCallback(nullptr, 10000, 1, nullptr);
        return;
    }
    // Falling by 10 to 0 at the last rank.
    for (int x = 1; x <= numberToDownload; ++x)
        CallRetrieveScoreCallback(nullptr, static_cast<s32>((numberToDownload - x) * 10), x, nullptr);
}

bool NetworkManager::CallRetrieveScoreCallback(const char* user, s64 score, int rank, void* OFUserPtr)
{
    if (m_use64bitRetrieveScore)
        return m_retrieveScore64Callback(user, score, rank, OFUserPtr);
    // Keeps the low 32 bits: a score of 4294967301 reaches the 32-bit callback as 5.
    return m_retrieveScoreCallback(user, static_cast<int>(static_cast<u32>(score)), rank, OFUserPtr);
}

void NetworkManager::InvalidateRetrieveScoreCallback()
{
    m_retrieveScoreCallback = DefaultRetrieveScoreCallback;
    // With the flag cleared, later deliveries go to the no-op 32-bit default, and the empty 64-bit
    // delegate is not used.
    m_retrieveScore64Callback = RetrieveScore64Callback();
    m_use64bitRetrieveScore = false;
}

void NetworkManager::InitializeP2P(P2PMessageHandlerCallback messageCallback, P2PErrorHandlerCallback errorCallback,
                                   P2PVoiceChatOpponentSpeakingCallback voiceChatStatusChangeCallback)
{
    SetP2PMessageHandlerCallback(messageCallback);
    SetP2PErrorHandlerCallback(errorCallback);
    SetP2PVoiceChatOpponentSpeakingCallback(voiceChatStatusChangeCallback);
}

void NetworkManager::CallP2PErrorHandlerCallback(P2PMessage message)
{
    m_p2pErrorHandlerCallback(message);
}

void NetworkManager::CallP2PMessageHandlerCallback(P2PMessage message, NetworkPacket* packet)
{
    // Cleared before the handler runs, so the handler sees no popup as displayed.
    if (message == P2P_READY_TO_START_GAME)
        m_alertIsDissablingUpdate = false;
    m_p2pMessageHandlerCallback(message, packet);
}

void NetworkManager::CallP2PVoiceChatOpponentSpeakingCallback(bool isSpeaking)
{
    m_p2pVoiceChatOpponentSpeakingCallback(isSpeaking);
}

void NetworkManager::CallGameCenterInitializationCallback(bool success, bool wasCancelled)
{
    m_GameCenterInitializationCallback(success, wasCancelled);
}

static bool IsButtonIndex(s32 idx)
{
    // Valid slots are 0, 1 and 2, the cancel button and the two others.
    return idx >= 0 && idx < ALERT_BUTTONS_MAX;
}

void NetworkManager::RegisterPopupAlertButton(s32 idx, const char* text, PopupAlertButtonCallback callback)
{
    if (!IsButtonIndex(idx))
        return;
    // A null text is stored as an empty one.
    strcpy_safe(m_buttons[idx].m_text, sizeof m_buttons[idx].m_text, text ? text : "");
    m_buttons[idx].m_Callback = callback;
}

void NetworkManager::DeregisterPopupAlertButton(s32 idx)
{
    if (!IsButtonIndex(idx))
        return;
    // A freed slot keeps a valid empty text, so GetPopupAlertButtonText gives "" there, not null.
    m_buttons[idx].m_Callback = DefaultButtonCallback;
    m_buttons[idx].m_text[0] = '\0';
}

void NetworkManager::DeregisterAllPopupAlertButtons()
{
    for (s32 idx = 0; idx < ALERT_BUTTONS_MAX; ++idx)
        DeregisterPopupAlertButton(idx);
}

const char* NetworkManager::GetPopupAlertButtonText(s32 idx) const
{
    return IsButtonIndex(idx) ? m_buttons[idx].m_text : nullptr;
}

void NetworkManager::CallPopupAlertButtonCallback(s32 idx)
{
    if (!IsButtonIndex(idx))
        return;
    // The alert flag drops before the button's callback runs.
    m_alertIsDissablingUpdate = false;
    m_buttons[idx].m_Callback();
}

void NetworkManager::SetPreferredNetworkProviderPopupCallback(s32 idx)
{
    // Cancel (0) and any other index leave the preferred provider unchanged.
    if (idx == ALERT_BUTTONS_OTHER1)
        m_preferredNetworkProvider = NETWORK_PROVIDER_GAME_CENTER;
    else if (idx == ALERT_BUTTONS_OTHER2)
        m_preferredNetworkProvider = NETWORK_PROVIDER_OPEN_FEINT;
}

void NetworkManager::SetStatusMessageTextDefaults()
{
    static const char* const defaults[] = {
        "OK",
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
        "Parental controls are blocking this content.",
    };
    // Entry i becomes id i, so the table's order must follow the enum's order; 12 entries cover
    // ids 0 to 11.
    for (s32 id = 0; id < static_cast<s32>(sizeof defaults / sizeof defaults[0]); ++id)
        SetStatusMessageText(static_cast<NetworkManagerStatusMessageID>(id), defaults[id]);
}

void NetworkManager::SetStatusMessageText(NetworkManagerStatusMessageID messageID, const char* text)
{
    // Inserts a missing id or overwrites an existing one, keeping its own copy of the text.
    m_statusMessageMap[messageID] = text;
}

const char* NetworkManager::GetStatusMessageText(NetworkManagerStatusMessageID messageID) const
{
    StatusMessageMap::const_iterator found = m_statusMessageMap.find(messageID);
    // The returned pointer is valid until that id's text is set again.
    return found == m_statusMessageMap.end() ? "" : found->second.c_str();
}

OpenFeintNewsRenderer* NetworkManager::GetNewsRenderer()
{
    return &newsRenderer;
}

void* NetworkManager::GetNewsRenderInfo()
{
    return newsRenderer.GetRenderInfo();
}

void NetworkManager::StartNewsDisplay(const TexturePtr& bgTexture, Font* font)
{
    // The modal flag stays false until the next Update, so touches are ignored until then.
    newsRenderer.StartNewsRender(bgTexture, font);
    announcementShouldRender = true;
}

bool NetworkManager::UpdateNews(float dt)
{
    // Unlike Update, this leaves both banner flags alone.
    return newsRenderer.Update(dt);
}

void NetworkManager::DrawNews()
{
    newsRenderer.Draw();
}

void NetworkManager::NotifyModalTouchDown(u32 touchID, float x, float y)
{
    // The touch id is ignored; only the position reaches the renderer.
    if (showingModalDialog)
        newsRenderer.ModalTouchDown(x, y);
}

void NetworkManager::NotifyModalTouchEnded(u32 touchID, float x, float y)
{
    if (showingModalDialog)
        newsRenderer.ModalTouchEnded(x, y);
}

void NetworkManager::CancelNewsDisplay()
{
    // Clearing both flags stops Update from driving the renderer and stops touches from reaching
    // it.
    newsRenderer.CancelNewsRender();
    showingModalDialog = false;
    announcementShouldRender = false;
}

void NetworkManager::GetCurrentNews(char* buffer, int bufferLength)
{
    // Always the fixed announcement, whatever has been downloaded.
    strcpy_safe(buffer, static_cast<unsigned int>(bufferLength), TEST_ANNOUNCEMENT);
}

void NetworkManager::GetPlayerName(int playerIndex, char* buffer, int bufferLength)
{
    // playerIndex is ignored; every player gets the same fixed name.
    strcpy_safe(buffer, static_cast<unsigned int>(bufferLength), "VOSKER!");
}

} // namespace Ombrel
