#pragma once
// The interface through which the manager and the aggregate proxies talk to one social
// service, and the base every concrete provider derives from: the provider's achievement
// and leaderboard objects under the game's ids, its named settings, its product and
// platform, its state flags, its signed-in user and its capability flags. Every operation
// has a default, so a provider overrides only what its service offers.

#include <map>
#include <string>
#include <vector>

#include "Source/Network/SocialNetworking/Achievement.h"
#include "Source/Network/SocialNetworking/Leaderboard.h"
#include "Source/Network/SocialNetworking/SocialNetworkAnalytic.h"
#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"
#include "Source/Network/SocialNetworking/SocialNetworkUser.h"
#include "Source/Types/Types.h"

class TiXmlElement;

namespace Ombrel
{
    // Indices into a provider's capability flags; 0 to 10 are the dashboard pages.
    enum SocialNetworkProviderCapability
    {
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_LEADERBOARDS = 11,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_ACHIEVEMENTS = 12,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_CHALLENGES = 13,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_FRIENDINVITE = 14,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_ANALYTICS = 15,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_SOCIALPOST = 16,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_POST_TO_FACEBOOK = 17,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_POST_TO_TWITTER = 18,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_POST_TO_FACEBOOK_TWITTER = 19,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_NEWSFEED = 20,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_SEND_IM = 21,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_CAN_RECONNECT_POST_STARTUP = 22,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_KEYVALUEPAIR_STORE = 23,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_INVENTORY_SYNC = 26,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_AD_PROVIDING = 27,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_REWARDS = 28,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_QUERYFRIENDINVENTORY = 29,
        SOCIAL_NETWORK_PROVIDER_CAPABILITY_COUNT = 30
    };

    // Nothing here defines or implements it further.
    class IMultiplayerProvider;
    class ISocialNetworkRewardsProvider;

    class ISocialNetworkProvider
    {
    public:
        virtual void Initialize() = 0;
        virtual void Destroy() = 0;
        virtual void Release() = 0;
        virtual void Update() = 0;
        virtual IAchievement* GetAchievement(const char* id) = 0;
        virtual ILeaderboard* GetLeaderboard(const char* id) = 0;
        virtual void LoadSettings(const char* settingsFile, TiXmlElement* providerSaveRoot, const char* product,
                                  const char* platform) = 0;
        virtual void PopulateAchievements() = 0;
        virtual void SaveSettings(TiXmlElement* rootNode) = 0;
        virtual SocialNetworkProviderType GetProviderType() const = 0;
        virtual const char* GetProviderID() const = 0;
        virtual bool IsSupported() const = 0;
        virtual void Connect() = 0;
        virtual bool IsConnecting() const = 0;
        virtual bool IsOnline() const = 0;
        virtual bool AreFriendsLoaded() const = 0;
        virtual bool LoadNews(u32 supportedNewsTypes) = 0;
        virtual bool IsUserSignedIn() const = 0;
        virtual ISocialNetworkUser* GetSignedInUser() = 0;
        virtual bool LoadProfilePicture(ISocialNetworkUser* user, ProfilePictureCallback callback) = 0;
        virtual bool HasCapability(SocialNetworkProviderCapability capability) const = 0;
        virtual bool LaunchDashboardPage(SocialNetworkDashboardPage page, const char* id) = 0;
        virtual bool LaunchDashboardWithMessageToUser(ISocialNetworkUser* user, const char* message) = 0;
        virtual void SendSocialNotification(SocialPostNetwork network, const char* message, const char* url,
                                            const char* image, const char* linkName, const char* caption) = 0;
        virtual void RestoreUser(const char* id, const char* password) = 0;
        virtual void LoginUser(const char* userName, const char* password) = 0;
        virtual void CreateUser(const char* userName, const char* emailAddress, const char* password) = 0;
        virtual void SubmitAnalytic(SocialNetworkAnalytic& analytic) = 0;
        virtual void Synchronize(SynchronizedCallback callback) = 0;
        virtual void UpdateInventory(const InventorySyncedCallback& callback) = 0;
        virtual void AddKeyValuePair(const char* key, const char* value) = 0;
        virtual void SendAllKeyValuePairs() = 0;
        virtual bool HasKeyValuePair(const char* key) = 0;
        virtual const char* GetKeyValuePair(const char* key) = 0;
        virtual void QueueKeyValuePairForSending(const char* key, const char* value) = 0;
        virtual void SendQueuedKeyValuePairs(const char* destination) = 0;
        virtual void QueryFriendInventoryOwnership(const std::vector<ISocialNetworkUser*>& users,
                                                   const std::vector<std::string>& items,
                                                   QueryFriendInventoryOwnershipCallback callback) = 0;
        virtual const char* GetPlatform() const = 0;
        virtual bool IsModalDialogDisplayed() = 0;
        virtual bool IsEnabled() const = 0;
        virtual void SetEnabled(bool enabled) = 0;
        virtual IMultiplayerProvider* GetMultiplayerProvider() = 0;
        virtual ISocialNetworkRewardsProvider* GetRewardsProvider() = 0;
    };

    class SocialNetworkProvider : public ISocialNetworkProvider
    {
    public:
        SocialNetworkProvider();

        // Releases the achievement and leaderboard objects and the signed-in user; settings,
        // flags, product, platform and capabilities stay.
        void Destroy() override;
        void Release() override { delete this; }
        void Update() override {}
        // Null for an id without an entry or with a null entry.
        IAchievement* GetAchievement(const char* id) override;
        ILeaderboard* GetLeaderboard(const char* id) override;
        // The saved-state element is not looked at here.
        void LoadSettings(const char* settingsFile, TiXmlElement* providerSaveRoot, const char* product,
                          const char* platform) override;
        void PopulateAchievements() override {}
        void SaveSettings(TiXmlElement*) override {}
        bool IsSupported() const override { return m_isSupported; }
        bool IsConnecting() const override { return m_isConnecting; }
        bool IsOnline() const override { return m_isOnline; }
        bool AreFriendsLoaded() const override { return m_areFriendsLoaded; }
        bool LoadNews(u32) override { return false; }
        bool IsUserSignedIn() const override { return m_isUserSignedIn; }
        ISocialNetworkUser* GetSignedInUser() override { return m_signedInUser; }
        bool LoadProfilePicture(ISocialNetworkUser*, ProfilePictureCallback) override { return false; }
        bool HasCapability(SocialNetworkProviderCapability capability) const override { return GetCapability(capability); }
        bool LaunchDashboardWithMessageToUser(ISocialNetworkUser*, const char*) override { return false; }
        void SendSocialNotification(SocialPostNetwork, const char*, const char*, const char*, const char*,
                                    const char*) override
        {
        }
        void RestoreUser(const char*, const char*) override {}
        void LoginUser(const char*, const char*) override {}
        void CreateUser(const char*, const char*, const char*) override {}
        void SubmitAnalytic(SocialNetworkAnalytic&) override {}
        // Answers at once: nothing to synchronise with.
        void Synchronize(SynchronizedCallback callback) override { callback(SOCIAL_NETWORK_ERROR_NOT_SUPPORTED, 0); }
        void UpdateInventory(const InventorySyncedCallback& callback) override { callback(); }
        void AddKeyValuePair(const char*, const char*) override {}
        void SendAllKeyValuePairs() override {}
        bool HasKeyValuePair(const char*) override { return false; }
        const char* GetKeyValuePair(const char*) override { return nullptr; }
        void QueueKeyValuePairForSending(const char*, const char*) override {}
        void SendQueuedKeyValuePairs(const char*) override {}
        void QueryFriendInventoryOwnership(const std::vector<ISocialNetworkUser*>&, const std::vector<std::string>&,
                                           QueryFriendInventoryOwnershipCallback) override
        {
        }
        const char* GetPlatform() const override { return m_platform.c_str(); }
        bool IsModalDialogDisplayed() override { return false; }
        bool IsEnabled() const override { return m_enabled; }
        void SetEnabled(bool enabled) override { m_enabled = enabled; }
        IMultiplayerProvider* GetMultiplayerProvider() override { return nullptr; }
        ISocialNetworkRewardsProvider* GetRewardsProvider() override { return nullptr; }

        // The objects in the maps are Destroy's to release, not the destructor's.
        virtual ~SocialNetworkProvider() {}
        // Going online or offline ends a connection attempt: SetConnecting(false) first.
        virtual void SetOnline(bool online);
        virtual void SetUserSignedIn(bool signedIn) { m_isUserSignedIn = signedIn; }
        virtual void SetSupported(bool supported) { m_isSupported = supported; }
        virtual void SetFriendsLoaded(bool loaded) { m_areFriendsLoaded = loaded; }
        virtual void SetConnecting(bool connecting) { m_isConnecting = connecting; }
        // The previous user is not released.
        virtual void SetSignedInUser(ISocialNetworkUser* user) { m_signedInUser = user; }
        virtual void SetPlatform(const char* platform) { m_platform = platform ? platform : ""; }
        virtual void SetProduct(const char* product) { m_product = product ? product : ""; }
        virtual const char* GetProduct() const { return m_product.c_str(); }

        // The inventory provider's side: the engine's inventory reaches the provider that
        // backs it through these, without knowing the provider's class. Others hold nothing.
        virtual int GetCurrencyQty(const char*) { return 0; }
        virtual int GetItemQty(const char*) { return 0; }
        virtual void UpdateCurrency(const char*, long) {}
        virtual void UpdateItem(const char*, long) {}
        virtual void EquipItem(const char*, const char*) {}

        // "" for a setting the file did not set, never null.
        const char* GetProviderSetting(const char* settingID) const;
        void SetProviderSetting(const char* settingID, const char* value);

    protected:
        virtual Achievement* CreateAchievement(const char* id) = 0;
        virtual Leaderboard* CreateLeaderboard(const char* id) = 0;

        void SetDefaultPlatform() { m_platform = "qnx"; }
        // Indices are not checked: callers pass capabilities below the count.
        void SetCapability(SocialNetworkProviderCapability capability, bool value) { m_capabilities[capability] = value; }
        bool GetCapability(SocialNetworkProviderCapability capability) const { return m_capabilities[capability]; }
        // The first object, in id order, whose provider id matches byte for byte.
        Leaderboard* FindLeaderboardByProviderID(const char* providerID);
        Achievement* FindAchievementByProviderID(const char* providerID);

        std::map<std::string, Achievement*> m_achievements;
        std::map<std::string, Leaderboard*> m_leaderboards;
        std::string m_product;
        std::string m_platform;
        ISocialNetworkUser* m_signedInUser;
        std::map<std::string, std::string> m_providerSettings;
        bool m_isOnline;
        bool m_isUserSignedIn;
        bool m_isSupported;
        bool m_isConnecting;
        bool m_areFriendsLoaded;
        bool m_enabled;
        bool m_capabilities[SOCIAL_NETWORK_PROVIDER_CAPABILITY_COUNT];

    private:
        void ParseAchievements(TiXmlElement* achievements);
        void ParseAchievement(TiXmlElement* achievement, const std::string& product, const std::string& platform);
        void ParseLeaderboards(TiXmlElement* leaderboards);
        void ParseLeaderboard(TiXmlElement* leaderboard, const std::string& product, const std::string& platform);
        void ParseProviders(TiXmlElement* providers);
    };

    // Sets the two lists from the node's "product" and "platform", clearing a list whose
    // attribute is absent.
    void GetProductAndPlatformFromSpecificNode(TiXmlElement* node, std::string& product, std::string& platform);

    // Whether a group with these lists applies to a reader: each list empty or holding the
    // reader's value as one whole element.
    bool SocialSettingsApply(const std::string& productList, const std::string& platformList, const char* product,
                             const char* platform);

    // The settings elements whose required texts are all present; one lacking any is skipped.
    bool IsCompleteSocialAchievement(TiXmlElement* element);
    bool IsCompleteSocialLeaderboard(TiXmlElement* element);
}
