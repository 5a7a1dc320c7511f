/*
 * Routes every social request from the game to the registered providers and keeps the state those
 * providers share. Providers are registered in order. LoadSettings then gives each provider its
 * saved element and builds the achievement and leaderboard proxies; InitializeProviders and Update
 * drive the providers, and DestroyProviders releases them. Each operation picks its provider by a
 * fixed rule: exact type, preferred then first capable, first capable only, or every capable one.
 * Proxies live in maps keyed by id that always include the empty-id fallback, and GetLeaderboard
 * and GetAchievement rebind a proxy each time they hand it out.
 */
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

#include <cstring>
#include <ctime>

#include "Source/TinyXML/XmlDocument.h"

namespace Ombrel
{
    // The network clock starts at local time with zero offset, so GetNetworkSecondsSinceEpoch
    // matches the local clock until a network time is set; m_timeNetworkTimeQueried may copy
    // m_networkSecondsSinceEpoch only because it is declared after it.
    SocialNetworkManager::SocialNetworkManager()
        : m_preferredProvider(nullptr),
          m_preferredProviderType(SOCIAL_NETWORK_PROVIDER_NONE),
          m_preferredNewsProvider(nullptr),
          m_preferredNewsProviderType(SOCIAL_NETWORK_PROVIDER_NONE),
          m_inventoryProvider(nullptr),
          m_inventoryProviderType(SOCIAL_NETWORK_PROVIDER_NONE),
          m_networkSecondsSinceEpoch(static_cast<s64>(std::time(nullptr))),
          m_timeNetworkTimeQueried(m_networkSecondsSinceEpoch)
    {
        // The fallbacks exist before any settings are read: callers use what GetLeaderboard
        // and GetAchievement answer without checking it, with or without a settings file.
        m_achievementAggregates[""] = AchievementAggregateProxy(this, "");
        m_leaderboardAggregates[""] = LeaderboardAggregateProxy(this, "");
    }

    // A function-local static, built on the first call and destroyed at program exit.
    SocialNetworkManager* SocialNetworkManager::GetInstance()
    {
        static SocialNetworkManager s_instance;
        return &s_instance;
    }

    // The order of registration decides which provider FirstCapable and FindProvider reach first.
    void SocialNetworkManager::RegisterProvider(ISocialNetworkProvider* provider) { m_providers.push_back(provider); }

    // Linear search in registration order; a type with no registered provider answers null.
    ISocialNetworkProvider* SocialNetworkManager::FindProvider(SocialNetworkProviderType type)
    {
        for (ISocialNetworkProvider* provider : m_providers)
            if (provider->GetProviderType() == type)
                return provider;
        return nullptr;
    }

    // The type is stored even when no provider matches, so GetPreferredProvider can name a type
    // whose pointer is null.
    void SocialNetworkManager::SetPreferredProvider(SocialNetworkProviderType type)
    {
        m_preferredProviderType = type;
        m_preferredProvider = FindProvider(type);
    }

    void SocialNetworkManager::SetPreferredNewsProvider(SocialNetworkProviderType type)
    {
        m_preferredNewsProviderType = type;
        m_preferredNewsProvider = FindProvider(type);
    }

    void SocialNetworkManager::SetInventoryProvider(SocialNetworkProviderType type)
    {
        m_inventoryProviderType = type;
        m_inventoryProvider = FindProvider(type);
    }

    void SocialNetworkManager::LoadSettings(const char* settingsFile, const char* providerSaveFile, const char* product,
                                            const char* platform)
    {
        // The save file is optional: no name, a failed load or a missing root leaves savedRoot
        // null, and every provider then gets a null element.
        XmlDocument saved;
        TiXmlElement* savedRoot = nullptr;
        if (providerSaveFile && saved.LoadFile(providerSaveFile))
            savedRoot = saved.FirstChildElement("providerSavedSettings");
        for (ISocialNetworkProvider* provider : m_providers)
        {
            TiXmlElement* own = nullptr;
            const char* ownID = provider->GetProviderID();
            // The first providerSave whose providerID equals this provider's ID wins; a provider
            // with a null ID never matches.
            for (TiXmlElement* e = savedRoot ? savedRoot->FirstChildElement("providerSave") : nullptr; e && ownID;
                 e = e->NextSiblingElement("providerSave"))
            {
                const char* id = e->Attribute("providerID");
                if (id && std::strcmp(id, ownID) == 0)
                {
                    own = e;
                    break;
                }
            }
            // Called for every provider, matched or not, so each one reads the settings file even
            // without saved state.
            provider->LoadSettings(settingsFile, own, product, platform);
        }
        // The proxies are built only after every provider has loaded its settings.
        LoadAggregates(settingsFile, product, platform);
    }

    void SocialNetworkManager::LoadAggregates(const char* settingsFile, const char* product, const char* platform)
    {
        XmlDocument document;
        TiXmlElement* root = nullptr;
        if (settingsFile && document.LoadFile(settingsFile))
            root = document.FirstChildElement("socialNetworkProviderSettings");
        if (root)
        {
            // A null product becomes empty; a null platform falls back to the first registered
            // provider's platform, or to empty when none is registered or it answers null.
            const char* P = product ? product : "";
            const char* Q = platform ? platform : (m_providers.empty() ? "" : m_providers.front()->GetPlatform());
            const std::string ownPlatform = Q ? Q : "";
            // Adds the ids of complete items placed straight under the section, which apply
            // everywhere, then those of each group whose product and platform lists
            // SocialSettingsApply accepts.
            auto addIds = [&](TiXmlElement* section, const char* groupName, const char* itemName,
                              bool (*complete)(TiXmlElement*), auto insert) {
                // A section missing from the file adds nothing.
                if (!section)
                    return;
                for (TiXmlElement* e = section->FirstChildElement(itemName); e; e = e->NextSiblingElement(itemName))
                    if (complete(e))
                        insert(e->Attribute("id"));
                for (TiXmlElement* group = section->FirstChildElement(groupName); group;
                     group = group->NextSiblingElement(groupName))
                {
                    std::string productList, platformList;
                    GetProductAndPlatformFromSpecificNode(group, productList, platformList);
                    if (!SocialSettingsApply(productList, platformList, P, ownPlatform.c_str()))
                        continue;
                    for (TiXmlElement* e = group->FirstChildElement(itemName); e; e = e->NextSiblingElement(itemName))
                        if (complete(e))
                            insert(e->Attribute("id"));
                }
            };
            addIds(root->FirstChildElement("achievements"), "specificAchievements", "achievement",
                   &IsCompleteSocialAchievement, [this](const char* id) {
                       // An id already present keeps its proxy, so pointers handed out before a
                       // reload stay valid; std::map nodes do not move on insertion.
                       if (!m_achievementAggregates.count(id))
                           m_achievementAggregates.emplace(id, AchievementAggregateProxy(this, id));
                   });
            // Same rule as for achievements, applied to the leaderboards section and its groups.
            addIds(root->FirstChildElement("leaderboards"), "specificLeaderboards", "leaderboard",
                   &IsCompleteSocialLeaderboard, [this](const char* id) {
                       if (!m_leaderboardAggregates.count(id))
                           m_leaderboardAggregates.emplace(id, LeaderboardAggregateProxy(this, id));
                   });
        }
        // Replaced whether or not the file loaded (the constructor made the first ones).
        m_achievementAggregates[""] = AchievementAggregateProxy(this, "");
        // Both fallbacks are assigned into their existing map nodes, so pointers to them taken
        // earlier now refer to the fresh proxies.
        m_leaderboardAggregates[""] = LeaderboardAggregateProxy(this, "");
        // Points the rewards aggregate at this manager on every load, whether or not a file was
        // read.
        m_rewardsProviderAggregate.SetSocialNetworkManager(this);
    }

    void SocialNetworkManager::SaveSettings(const char* providerSaveFile)
    {
        XmlDocument document;
        // Rebuilt from scratch each time: one providerSave per provider, in registration order,
        // under a versioned root.
        TiXmlElement* root = new TiXmlElement("providerSavedSettings");
        document.LinkEndChild(root);
        root->SetAttribute("version", "1.0.0.0");
        for (ISocialNetworkProvider* provider : m_providers)
        {
            TiXmlElement* save = new TiXmlElement("providerSave");
            const char* id = provider->GetProviderID();
            // A null ID is written as an empty attribute, so every provider still gets an element.
            save->SetAttribute("providerID", id ? id : "");
            // The provider fills its element before it is linked; LinkEndChild then gives the root
            // ownership of the element.
            provider->SaveSettings(save);
            root->LinkEndChild(save);
        }
        // A failed save changes nothing that was read.
        if (providerSaveFile)
            document.SaveFile(providerSaveFile);
    }

    void SocialNetworkManager::InitializeProviders()
    {
        // Every registered provider, capable or not, in registration order.
        for (ISocialNetworkProvider* provider : m_providers)
            provider->Initialize();
    }

    void SocialNetworkManager::Update()
    {
        for (ISocialNetworkProvider* provider : m_providers)
            provider->Update();
    }

    void SocialNetworkManager::DestroyProviders()
    {
        // A provider's Release may reach the manager: walk a copy.
        const std::vector<ISocialNetworkProvider*> providers = m_providers;
        // Destroy runs before Release for each provider. Afterwards the vector is emptied, so
        // later lookups find nothing until providers are registered again.
        for (ISocialNetworkProvider* provider : providers)
        {
            provider->Destroy();
            provider->Release();
        }
        m_providers.clear();
        // The pointers would name released providers; the stored types stay as set.
        m_preferredProvider = nullptr;
        m_preferredNewsProvider = nullptr;
        m_inventoryProvider = nullptr;
        // Each proxy is rebound after the pointers are cleared, so the rebind sees no preferred
        // provider.
        for (auto& entry : m_achievementAggregates)
            entry.second.UpdateToCurrentProvider();
        for (auto& entry : m_leaderboardAggregates)
            entry.second.UpdateToCurrentProvider();
    }

    // Same as DestroyProviders; the manager itself stays alive as a static.
    void SocialNetworkManager::Destroy() { DestroyProviders(); }

    ILeaderboard* SocialNetworkManager::GetLeaderboard(const char* id)
    {
        // A null id is looked up as the empty id. An unknown id falls back to the empty-id entry,
        // which the constructor and LoadAggregates always insert and nothing here erases.
        std::map<std::string, LeaderboardAggregateProxy>::iterator it = m_leaderboardAggregates.find(id ? id : "");
        if (it == m_leaderboardAggregates.end())
            it = m_leaderboardAggregates.find("");
        // Done on each fetch, so a proxy follows a change of preferred provider once it is fetched
        // again.
        it->second.UpdateToCurrentProvider();
        return &it->second;
    }

    IAchievement* SocialNetworkManager::GetAchievement(const char* id)
    {
        // Same lookup rule as GetLeaderboard, applied to the achievement map.
        std::map<std::string, AchievementAggregateProxy>::iterator it = m_achievementAggregates.find(id ? id : "");
        if (it == m_achievementAggregates.end())
            it = m_achievementAggregates.find("");
        it->second.UpdateToCurrentProvider();
        return &it->second;
    }

    bool SocialNetworkManager::HoldsAggregate(const void* proxy) const
    {
        // Compares addresses with every proxy in both maps, linearly; the rewards aggregate is not
        // among them, so it answers false for that one.
        for (const auto& entry : m_achievementAggregates)
            if (&entry.second == proxy)
                return true;
        for (const auto& entry : m_leaderboardAggregates)
            if (&entry.second == proxy)
                return true;
        return false;
    }

    void SocialNetworkManager::PopulateAchievements()
    {
        // Unlike most requests, every achievement-capable provider populates, not just the first.
        for (ISocialNetworkProvider* provider : m_providers)
            if (provider->HasCapability(SOCIAL_NETWORK_PROVIDER_CAPABILITY_ACHIEVEMENTS))
                provider->PopulateAchievements();
    }

    ISocialNetworkProvider* SocialNetworkManager::FirstCapable(SocialNetworkProviderCapability capability)
    {
        for (ISocialNetworkProvider* provider : m_providers)
            if (provider->HasCapability(capability))
                return provider;
        return nullptr;
    }

    ISocialNetworkProvider* SocialNetworkManager::PreferredOrFirstCapable(SocialNetworkProviderCapability capability)
    {
        // The preferred provider wins even when a provider registered earlier is also capable;
        // with no preferred provider or an incapable one, registration order decides.
        if (m_preferredProvider && m_preferredProvider->HasCapability(capability))
            return m_preferredProvider;
        return FirstCapable(capability);
    }

    bool SocialNetworkManager::LaunchDashboardPage(SocialNetworkDashboardPage page, const char* id)
    {
        // The page value is cast straight to a capability, so each dashboard page must share its
        // number with the capability that allows it; with no capable provider the call answers
        // false.
        ISocialNetworkProvider* provider = PreferredOrFirstCapable(static_cast<SocialNetworkProviderCapability>(page));
        return provider && provider->LaunchDashboardPage(page, id);
    }

    bool SocialNetworkManager::LaunchDashboardWithMessageToUser(ISocialNetworkUser* user, const char* message)
    {
        // With a user, the first provider of that user's type is used even if another one is
        // preferred; with no user, the preferred provider is used. Either must allow sending
        // messages.
        ISocialNetworkProvider* provider = user ? FindProvider(user->GetProviderType()) : m_preferredProvider;
        if (!provider || !provider->HasCapability(SOCIAL_NETWORK_PROVIDER_CAPABILITY_SEND_IM))
            return false;
        return provider->LaunchDashboardWithMessageToUser(user, message);
    }

    void SocialNetworkManager::SendSocialNotificationToNetwork(SocialPostNetwork network, const char* message,
                                                               const char* url, const char* image,
                                                               const char* linkName, const char* caption)
    {
        // Each post network has its own capability at a fixed offset: network n needs
        // SOCIAL_NETWORK_PROVIDER_CAPABILITY_SOCIALPOST plus n, so the two enums must stay in
        // step.
        const SocialNetworkProviderCapability capability =
            static_cast<SocialNetworkProviderCapability>(SOCIAL_NETWORK_PROVIDER_CAPABILITY_SOCIALPOST + network);
        // With no capable provider the notification is dropped silently.
        if (ISocialNetworkProvider* provider = PreferredOrFirstCapable(capability))
            provider->SendSocialNotification(network, message, url, image, linkName, caption);
    }

    void SocialNetworkManager::SendSocialNotification(const char* message, const char* url, const char* image,
                                                      const char* linkName, const char* caption)
    {
        // Goes through the same routing, using the default post network.
        SendSocialNotificationToNetwork(SOCIAL_POST_NETWORK_PROVIDER_DEFAULT, message, url, image, linkName, caption);
    }

    bool SocialNetworkManager::LoadNews(u32 supportedNewsTypes)
    {
        ISocialNetworkProvider* provider = nullptr;
        // Tries the preferred news provider, then the preferred provider, then the first provider
        // with a news feed. It answers false when none has one or the chosen provider's LoadNews
        // fails.
        if (m_preferredNewsProvider && m_preferredNewsProvider->HasCapability(SOCIAL_NETWORK_PROVIDER_CAPABILITY_NEWSFEED))
            provider = m_preferredNewsProvider;
        else
            provider = PreferredOrFirstCapable(SOCIAL_NETWORK_PROVIDER_CAPABILITY_NEWSFEED);
        return provider && provider->LoadNews(supportedNewsTypes);
    }

    void SocialNetworkManager::AddKeyValuePair(const char* key, const char* value)
    {
        // Storing, sending, queuing and checking go only to the first key-value-capable provider;
        // with none capable, a call does nothing or answers false.
        if (ISocialNetworkProvider* provider = FirstCapable(SOCIAL_NETWORK_PROVIDER_CAPABILITY_KEYVALUEPAIR_STORE))
            provider->AddKeyValuePair(key, value);
    }

    void SocialNetworkManager::SendAllKeyValuePairs()
    {
        if (ISocialNetworkProvider* provider = FirstCapable(SOCIAL_NETWORK_PROVIDER_CAPABILITY_KEYVALUEPAIR_STORE))
            provider->SendAllKeyValuePairs();
    }

    bool SocialNetworkManager::HasKeyValuePair(const char* key)
    {
        ISocialNetworkProvider* provider = FirstCapable(SOCIAL_NETWORK_PROVIDER_CAPABILITY_KEYVALUEPAIR_STORE);
        return provider && provider->HasKeyValuePair(key);
    }

    const char* SocialNetworkManager::GetKeyValuePair(const char* key)
    {
        // Reading, unlike the other key-value calls, asks every capable provider in order and
        // answers the first non-null value, so a key held by a later provider is still found.
        for (ISocialNetworkProvider* provider : m_providers)
            if (provider->HasCapability(SOCIAL_NETWORK_PROVIDER_CAPABILITY_KEYVALUEPAIR_STORE))
                if (const char* value = provider->GetKeyValuePair(key))
                    return value;
        return nullptr;
    }

    void SocialNetworkManager::QueueKeyValuePairForSending(const char* key, const char* value)
    {
        if (ISocialNetworkProvider* provider = FirstCapable(SOCIAL_NETWORK_PROVIDER_CAPABILITY_KEYVALUEPAIR_STORE))
            provider->QueueKeyValuePairForSending(key, value);
    }

    void SocialNetworkManager::SendQueuedKeyValuePairs(const char* destination)
    {
        if (ISocialNetworkProvider* provider = FirstCapable(SOCIAL_NETWORK_PROVIDER_CAPABILITY_KEYVALUEPAIR_STORE))
            provider->SendQueuedKeyValuePairs(destination);
    }

    void SocialNetworkManager::SubmitAnalytic(SocialNetworkAnalytic& analytic)
    {
        // Only the first analytics-capable provider receives the record.
        if (ISocialNetworkProvider* provider = FirstCapable(SOCIAL_NETWORK_PROVIDER_CAPABILITY_ANALYTICS))
            provider->SubmitAnalytic(analytic);
    }

    void SocialNetworkManager::SubmitAnalytic(const char* event, SocialNetworkAnalyticType type)
    {
        // The record is destroyed when this returns, so the provider sees it only during
        // SubmitAnalytic.
        SocialNetworkAnalytic analytic(event, type);
        SubmitAnalytic(analytic);
    }

    void SocialNetworkManager::SubmitAnalytic(const char* event, const char* param1, const char* value1,
                                              const char* param2, const char* value2)
    {
        SocialNetworkAnalytic analytic(event, SOCIAL_NETWORK_ANALYTIC_EVENT);
        // A pair is added only when both name and value are given; two pairs with the same name
        // leave only the second value.
        if (param1 && value1)
            analytic.AddParameter(param1, value1);
        if (param2 && value2)
            analytic.AddParameter(param2, value2);
        SubmitAnalytic(analytic);
    }

    void SocialNetworkManager::QueryFriendInventoryOwnership(const std::vector<ISocialNetworkUser*>& users,
                                                             const std::vector<std::string>& items,
                                                             QueryFriendInventoryOwnershipCallback callback)
    {
        // Every capable provider is asked, each with the same callback; when none is capable, the
        // callback is never called from here.
        for (ISocialNetworkProvider* provider : m_providers)
            if (provider->HasCapability(SOCIAL_NETWORK_PROVIDER_CAPABILITY_QUERYFRIENDINVENTORY))
                provider->QueryFriendInventoryOwnership(users, items, callback);
    }

    bool SocialNetworkManager::HasCapability(SocialNetworkProviderCapability capability)
    {
        // True when any registered provider has the capability, preferred or not.
        return FirstCapable(capability) != nullptr;
    }

    bool SocialNetworkManager::PreferredHasCapability(SocialNetworkProviderCapability capability)
    {
        // False with no preferred provider, even when other providers are capable.
        return m_preferredProvider && m_preferredProvider->HasCapability(capability);
    }

    bool SocialNetworkManager::PreferredHasCapability(SocialNetworkDashboardPage page)
    {
        return PreferredHasCapability(static_cast<SocialNetworkProviderCapability>(page));
    }

    bool SocialNetworkManager::IsOnline(SocialNetworkProviderType type)
    {
        // An unregistered type answers false; the status queries below follow the same rule.
        ISocialNetworkProvider* provider = FindProvider(type);
        return provider && provider->IsOnline();
    }

    bool SocialNetworkManager::IsPreferredOnline() { return m_preferredProvider && m_preferredProvider->IsOnline(); }

    bool SocialNetworkManager::IsAnyProviderOnline()
    {
        // Asks every provider and stops at the first one that is online.
        for (ISocialNetworkProvider* provider : m_providers)
            if (provider->IsOnline())
                return true;
        return false;
    }

    bool SocialNetworkManager::IsProviderSupported(SocialNetworkProviderType type)
    {
        ISocialNetworkProvider* provider = FindProvider(type);
        return provider && provider->IsSupported();
    }

    bool SocialNetworkManager::IsProviderConnecting(SocialNetworkProviderType type)
    {
        ISocialNetworkProvider* provider = FindProvider(type);
        return provider && provider->IsConnecting();
    }

    bool SocialNetworkManager::AreFriendsLoaded(SocialNetworkProviderType type)
    {
        ISocialNetworkProvider* provider = FindProvider(type);
        return provider && provider->AreFriendsLoaded();
    }

    bool SocialNetworkManager::IsProviderEnabled(SocialNetworkProviderType type)
    {
        ISocialNetworkProvider* provider = FindProvider(type);
        return provider && provider->IsEnabled();
    }

    bool SocialNetworkManager::IsPreferredConnecting() { return IsProviderConnecting(GetPreferredProvider()); }

    void SocialNetworkManager::ConnectProvider(SocialNetworkProviderType type)
    {
        // An unregistered type is ignored.
        if (ISocialNetworkProvider* provider = FindProvider(type))
            provider->Connect();
    }

    void SocialNetworkManager::SetProviderEnabled(SocialNetworkProviderType type, bool enabled)
    {
        if (ISocialNetworkProvider* provider = FindProvider(type))
            provider->SetEnabled(enabled);
    }

    void SocialNetworkManager::SetAllEnabled(bool enabled)
    {
        // Every registered provider, whatever its type or capabilities.
        for (ISocialNetworkProvider* provider : m_providers)
            provider->SetEnabled(enabled);
    }

    void SocialNetworkManager::SynchronizeProvider(SocialNetworkProviderType type, SynchronizedCallback callback)
    {
        if (ISocialNetworkProvider* provider = FindProvider(type))
            provider->Synchronize(callback);
        else
            callback(SOCIAL_NETWORK_ERROR_NOT_SUPPORTED, 0);
    }

    void SocialNetworkManager::SupplyProviderCredentials(SocialNetworkProviderType type, const char* userName,
                                                         const char* password)
    {
        for (ISocialNetworkProvider* provider : m_providers)
            if (provider->GetProviderType() == type)
                provider->LoginUser(userName, password);
    }

    void SocialNetworkManager::CreateProviderUser(SocialNetworkProviderType type, const char* userName,
                                                  const char* emailAddress, const char* password)
    {
        // As with SupplyProviderCredentials, every provider of the type gets the call, in
        // registration order.
        for (ISocialNetworkProvider* provider : m_providers)
            if (provider->GetProviderType() == type)
                provider->CreateUser(userName, emailAddress, password);
    }

    ISocialNetworkUser* SocialNetworkManager::GetPreferredSignedInUser()
    {
        // Null when no preferred provider is resolved, including after DestroyProviders.
        return m_preferredProvider ? m_preferredProvider->GetSignedInUser() : nullptr;
    }

    bool SocialNetworkManager::GetProfilePicture(ISocialNetworkUser* user)
    {
        // A null user answers false. The stored profile picture callback is passed on, so it must
        // be set beforehand to receive the result.
        ISocialNetworkProvider* provider = user ? GetSpecificProvider(user->GetProviderType()) : nullptr;
        return provider && provider->LoadProfilePicture(user, m_profilePictureCallback);
    }

    SocialNetworkProviderType SocialNetworkManager::IsModalDialogDisplayed()
    {
        // Starts from NONE and ORs in the type of each provider showing a dialog, so two at once
        // give a value that may not be a single named type.
        int types = SOCIAL_NETWORK_PROVIDER_NONE;
        for (ISocialNetworkProvider* provider : m_providers)
            if (provider->IsModalDialogDisplayed())
                types |= provider->GetProviderType();
        return static_cast<SocialNetworkProviderType>(types);
    }

    // Stores the network time together with the local time it was taken, so later reads can add
    // the local seconds elapsed since then.
    void SocialNetworkManager::SetNetworkSecondsSinceEpoch(s64 networkTime)
    {
        m_networkSecondsSinceEpoch = networkTime;
        m_timeNetworkTimeQueried = static_cast<s64>(std::time(nullptr));
    }

    s64 SocialNetworkManager::GetNetworkSecondsSinceEpoch() const
    {
        // Network time plus the local seconds since the last set: set 1000 when the local clock
        // reads 5000, and a read at local 5030 answers 1030.
        return m_networkSecondsSinceEpoch + (static_cast<s64>(std::time(nullptr)) - m_timeNetworkTimeQueried);
    }

    void SocialNetworkManager::SetSignInStatusChangedCallback(SignInStatusChangedCallback callback)
    {
        m_signInStatusChangedCallback.Clear();
        m_signInStatusChangedCallback.Register(callback);
    }

    void SocialNetworkManager::RegisterSignInStatusChangedCallback(SignInStatusChangedCallback callback)
    {
        m_signInStatusChangedCallback.Register(callback);
    }
}
