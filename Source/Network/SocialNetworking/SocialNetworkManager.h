#pragma once
// The one entry point of the social layer. Each request goes to a registered provider, or
// to several, by a fixed rule per operation: the preferred provider first, the first
// capable provider in registration order, every capable provider, or the provider of a
// type. It keeps one leaderboard and one achievement proxy per id of the settings file,
// the rewards aggregate, a network clock and the callbacks that providers fire.

#include <map>
#include <string>
#include <vector>

#include "Source/Network/SocialNetworking/AggregateProxies.h"
#include "Source/Network/SocialNetworking/SocialNetworkProvider.h"
#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class StringTable;

    class SocialNetworkManager
    {
    public:
        // Kept under its old name for the game's handler.
        typedef SignInStatusChangedCallback SignInCallback;

        SocialNetworkManager();
        virtual ~SocialNetworkManager() {}

        static SocialNetworkManager* GetInstance();

        // No duplicate or null check.
        void RegisterProvider(ISocialNetworkProvider* provider);
        ISocialNetworkProvider* GetSpecificProvider(SocialNetworkProviderType type) { return FindProvider(type); }
        void SetSupportedProviders(SocialNetworkProviderType) {}
        // Each resolves its pointer now: a provider registered later is not picked up.
        void SetPreferredProvider(SocialNetworkProviderType type);
        SocialNetworkProviderType GetPreferredProvider() const { return m_preferredProviderType; }
        void SetPreferredNewsProvider(SocialNetworkProviderType type);
        SocialNetworkProviderType GetPreferredNewsProvider() const { return m_preferredNewsProviderType; }
        void SetInventoryProvider(SocialNetworkProviderType type);
        // Every provider derives from the base, which carries the inventory's operations.
        SocialNetworkProvider* GetInventoryProvider() const
        {
            return static_cast<SocialNetworkProvider*>(m_inventoryProvider);
        }

        // Reads the saved state, lets every provider read the settings, builds the proxies.
        void LoadSettings(const char* settingsFile, const char* providerSaveFile, const char* product,
                          const char* platform);
        void SaveSettings(const char* providerSaveFile);
        // The in-app purchase providers take no part here.
        void InitializeIAPProviders(StringTable*) {}
        void InitializeProviders();
        void Update();
        void DestroyProviders();
        void Destroy();

        // Never null: an undeclared id gets the fallback under the empty id. Rebinds the
        // proxy to the current preferred provider.
        ILeaderboard* GetLeaderboard(const char* id);
        IAchievement* GetAchievement(const char* id);
        void PopulateAchievements();
        ISocialNetworkRewardsProvider* GetRewardsProvider() { return &m_rewardsProviderAggregate; }
        // Whether the proxy lives in this manager's maps (callers must not release those).
        bool HoldsAggregate(const void* proxy) const;

        bool LaunchDashboardPage(SocialNetworkDashboardPage page, const char* id);
        bool LaunchDashboardWithMessageToUser(ISocialNetworkUser* user, const char* message);
        void SendSocialNotificationToNetwork(SocialPostNetwork network, const char* message, const char* url,
                                             const char* image, const char* linkName, const char* caption);
        void SendSocialNotification(const char* message, const char* url, const char* image, const char* linkName,
                                    const char* caption);
        bool LoadNews(u32 supportedNewsTypes);
        void AddKeyValuePair(const char* key, const char* value);
        void SendAllKeyValuePairs();
        bool HasKeyValuePair(const char* key);
        const char* GetKeyValuePair(const char* key);
        void QueueKeyValuePairForSending(const char* key, const char* value);
        void SendQueuedKeyValuePairs(const char* destination);
        void SubmitAnalytic(SocialNetworkAnalytic& analytic);
        void SubmitAnalytic(const char* event, SocialNetworkAnalyticType type);
        void SubmitAnalytic(const char* event, const char* param1, const char* value1, const char* param2,
                            const char* value2);
        void QueryFriendInventoryOwnership(const std::vector<ISocialNetworkUser*>& users,
                                           const std::vector<std::string>& items,
                                           QueryFriendInventoryOwnershipCallback callback);
        bool HasCapability(SocialNetworkProviderCapability capability);
        bool PreferredHasCapability(SocialNetworkProviderCapability capability);
        bool PreferredHasCapability(SocialNetworkDashboardPage page);
        bool IsOnline(SocialNetworkProviderType type);
        bool IsPreferredOnline();
        bool IsAnyProviderOnline();
        bool IsProviderSupported(SocialNetworkProviderType type);
        bool IsProviderConnecting(SocialNetworkProviderType type);
        bool AreFriendsLoaded(SocialNetworkProviderType type);
        bool IsProviderEnabled(SocialNetworkProviderType type);
        // Looks the preferred type up again rather than trusting the cached pointer.
        bool IsPreferredConnecting();
        void ConnectProvider(SocialNetworkProviderType type);
        void SetProviderEnabled(SocialNetworkProviderType type, bool enabled);
        void SetAllEnabled(bool enabled);
        // An unknown type answers the callback at once with (not supported, 0).
        void SynchronizeProvider(SocialNetworkProviderType type, SynchronizedCallback callback);
        // Every provider of the type, not only the first.
        void SupplyProviderCredentials(SocialNetworkProviderType type, const char* userName, const char* password);
        void CreateProviderUser(SocialNetworkProviderType type, const char* userName, const char* emailAddress,
                                const char* password);
        ISocialNetworkUser* GetPreferredSignedInUser();
        bool GetProfilePicture(ISocialNetworkUser* user);
        // The OR of the types of the providers showing one.
        SocialNetworkProviderType IsModalDialogDisplayed();

        void SetNetworkSecondsSinceEpoch(s64 networkTime);
        s64 GetNetworkSecondsSinceEpoch() const;

        // Empties the event, then adds the one handler.
        void SetSignInStatusChangedCallback(SignInStatusChangedCallback callback);
        // Adds a handler beside those already set.
        void RegisterSignInStatusChangedCallback(SignInStatusChangedCallback callback);
        SignInStatusChangedEvent GetSignInStatusChangedCallback() const { return m_signInStatusChangedCallback; }

#define OMBREL_SOCIAL_CALLBACK(Type, Name, member)                    \
    void Set##Name(Type callback) { member = callback; }              \
    Type Get##Name() const { return member; }
        OMBREL_SOCIAL_CALLBACK(DeviceOnlineStatusChangedCallback, DeviceOnlineStatusChangedCallback,
                               m_deviceOnlineStatusChangedCallback)
        OMBREL_SOCIAL_CALLBACK(LeaderboardDataReceivedCallback, LeaderboardDataReceivedCallback,
                               m_leaderboardDataReceivedCallback)
        OMBREL_SOCIAL_CALLBACK(AchievementDataReceivedCallback, AchievementDataReceivedCallback,
                               m_achievementDataReceivedCallback)
        OMBREL_SOCIAL_CALLBACK(AchievementsPopulatedCallback, AchievementsPopulatedCallback,
                               m_achievementsPopulatedCallback)
        OMBREL_SOCIAL_CALLBACK(FriendStatusChangedCallback, FriendStatusChangedCallback, m_friendStatusChangedCallback)
        OMBREL_SOCIAL_CALLBACK(FriendsLoadedCallback, FriendsLoadedCallback, m_friendsLoadedCallback)
        OMBREL_SOCIAL_CALLBACK(FriendRequestsLoadedCallback, FriendRequestsLoadedCallback,
                               m_friendRequestsLoadedCallback)
        OMBREL_SOCIAL_CALLBACK(SocialNotificationCallback, SocialNotificationCallback, m_socialNotificationCallback)
        OMBREL_SOCIAL_CALLBACK(NewsLoadedCallback, NewsLoadedCallback, m_newsLoadedCallback)
        OMBREL_SOCIAL_CALLBACK(YoutubeVideoReadyCallback, YoutubeVideoReadyCallback, m_youtubeVideoReadyCallback)
        OMBREL_SOCIAL_CALLBACK(ProfilePictureCallback, ProfilePictureCallback, m_profilePictureCallback)
#undef OMBREL_SOCIAL_CALLBACK

    protected:
        // The first provider whose type equals the value exactly.
        ISocialNetworkProvider* FindProvider(SocialNetworkProviderType type);

    private:
        friend class LeaderboardAggregateProxy;
        friend class AchievementAggregateProxy;
        friend class RewardsProviderAggregateProxy;

        SocialNetworkManager(const SocialNetworkManager&) = delete;
        SocialNetworkManager& operator=(const SocialNetworkManager&) = delete;

        void LoadAggregates(const char* settingsFile, const char* product, const char* platform);
        // The preferred provider when capable, else the first capable one.
        ISocialNetworkProvider* PreferredOrFirstCapable(SocialNetworkProviderCapability capability);
        ISocialNetworkProvider* FirstCapable(SocialNetworkProviderCapability capability);

        DeviceOnlineStatusChangedCallback m_deviceOnlineStatusChangedCallback;
        SignInStatusChangedEvent m_signInStatusChangedCallback;
        LeaderboardDataReceivedCallback m_leaderboardDataReceivedCallback;
        AchievementDataReceivedCallback m_achievementDataReceivedCallback;
        AchievementsPopulatedCallback m_achievementsPopulatedCallback;
        FriendStatusChangedCallback m_friendStatusChangedCallback;
        FriendsLoadedCallback m_friendsLoadedCallback;
        FriendRequestsLoadedCallback m_friendRequestsLoadedCallback;
        SocialNotificationCallback m_socialNotificationCallback;
        NewsLoadedCallback m_newsLoadedCallback;
        YoutubeVideoReadyCallback m_youtubeVideoReadyCallback;
        ProfilePictureCallback m_profilePictureCallback;
        std::vector<ISocialNetworkProvider*> m_providers;
        ISocialNetworkProvider* m_preferredProvider;
        SocialNetworkProviderType m_preferredProviderType;
        ISocialNetworkProvider* m_preferredNewsProvider;
        SocialNetworkProviderType m_preferredNewsProviderType;
        ISocialNetworkProvider* m_inventoryProvider;
        SocialNetworkProviderType m_inventoryProviderType;
        std::map<std::string, AchievementAggregateProxy> m_achievementAggregates;
        std::map<std::string, LeaderboardAggregateProxy> m_leaderboardAggregates;
        RewardsProviderAggregateProxy m_rewardsProviderAggregate;
        s64 m_networkSecondsSinceEpoch;
        s64 m_timeNetworkTimeQueried;
    };

    // The preferred provider type, as the game's menus ask it.
    inline SocialNetworkProviderType PreferredProvider()
    {
        return SocialNetworkManager::GetInstance()->GetPreferredProvider();
    }
}
