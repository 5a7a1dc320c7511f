#pragma once
// The least of the social-network manager that the game's frame, its start-up and its
// sign-in need, until the social-network layer lands: a list of registered providers, the
// inventory provider, the preferred provider, the enabled switch, the sign-in callback,
// leaderboards that hold no score and achievements bound to no provider.

#include <vector>

#include "Source/Network/SocialNetworking/SocialNetworkProvider.h"
#include "Source/StringTable/StringTable.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    enum SocialNetworkProviderType
    {
        SOCIAL_NETWORK_PROVIDER_OPENFEINT = 1,
        SOCIAL_NETWORK_PROVIDER_GAMECENTER = 2,
        SOCIAL_NETWORK_PROVIDER_SCORELOOP = 8,
        SOCIAL_NETWORK_PROVIDER_CORVIXNET = 4096
    };

    enum SocialNetworkErrorType
    {
        SOCIAL_NETWORK_ERROR_NONE = 0,
        SOCIAL_NETWORK_ERROR_NOT_SUPPORTED = 1,
        SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE = 2,
        SOCIAL_NETWORK_ERROR_INVALID_CALL = 3,
        SOCIAL_NETWORK_ERROR_GENERAL_FAILURE = 4,
        SOCIAL_NETWORK_ERROR_CANELLED_BY_USER = 5
    };

    class ILeaderboard
    {
    public:
        s64 GetScore() const { return 0; }
    };

    // No provider has achievements yet, so every proxy is unbound.
    class AchievementAggregateProxy
    {
    public:
        void Unlock() {}
        void ForceUnlock() {}
        bool IsUnlocked() const { return false; }
    };

    class SocialNetworkManager
    {
    public:
        typedef Delegate3<void, SocialNetworkErrorType, SocialNetworkProviderType, ISocialNetworkUser*> SignInCallback;

        static SocialNetworkManager* GetInstance()
        {
            static SocialNetworkManager s_instance;
            return &s_instance;
        }

        void Update()
        {
            ++m_updates;
            for (SocialNetworkProvider* p : m_providers)
                p->Update();
        }
        // A provider registered twice keeps its first registration.
        void RegisterProvider(SocialNetworkProvider* provider, SocialNetworkProviderType type)
        {
            if (!provider || GetSpecificProvider(type))
                return;
            provider->SetType(type);
            m_providers.push_back(provider);
        }
        bool IsProviderSupported(SocialNetworkProviderType type) const
        {
            SocialNetworkProvider* p = GetSpecificProvider(type);
            return p && p->IsSupported();
        }
        SocialNetworkProvider* GetSpecificProvider(SocialNetworkProviderType type) const
        {
            for (SocialNetworkProvider* p : m_providers)
                if (p->GetType() == type)
                    return p;
            return nullptr;
        }
        void SetAllEnabled(bool enabled)
        {
            for (SocialNetworkProvider* p : m_providers)
                p->SetEnabled(enabled);
        }
        bool LoadSettings(const char*, const char*, const char*, const char*) { return true; }
        void InitializeIAPProviders(StringTable*) {}
        void InitializeProviders()
        {
            for (SocialNetworkProvider* p : m_providers)
                p->Initialize();
            m_initialised = true;
        }
        void SetInventoryProvider(SocialNetworkProviderType type) { m_inventoryType = type; }
        // Null until a registered provider is named the inventory provider.
        SocialNetworkProvider* GetInventoryProvider() const
        {
            return m_inventoryType ? GetSpecificProvider(m_inventoryType) : nullptr;
        }
        AchievementAggregateProxy* GetAchievement(const char*) { return &m_achievement; }
        void SetSignInStatusChangedCallback(const SignInCallback& callback) { m_signIn = callback; }
        const SignInCallback& GetSignInStatusChangedCallback() const { return m_signIn; }
        void SetPreferredProvider(SocialNetworkProviderType type) { m_preferred = type; }
        SocialNetworkProviderType GetPreferredProvider() const { return m_preferred; }
        // The stand-ins never connect.
        void ConnectProvider(SocialNetworkProviderType) {}
        ILeaderboard* GetLeaderboard(const char*) { return &m_leaderboard; }
        void LoadNews(unsigned long) {}
        void Destroy()
        {
            for (SocialNetworkProvider* p : m_providers)
                p->Destroy();
            m_providers.clear();
            m_inventoryType = static_cast<SocialNetworkProviderType>(0);
            m_initialised = false;
        }

        unsigned UpdateCount() const { return m_updates; }
        size_t ProviderCount() const { return m_providers.size(); }
        bool IsInitialised() const { return m_initialised; }

    private:
        unsigned m_updates = 0;
        bool m_initialised = false;
        std::vector<SocialNetworkProvider*> m_providers;
        SignInCallback m_signIn;
        SocialNetworkProviderType m_preferred = SOCIAL_NETWORK_PROVIDER_SCORELOOP;
        ILeaderboard m_leaderboard;
        AchievementAggregateProxy m_achievement;
        SocialNetworkProviderType m_inventoryType = static_cast<SocialNetworkProviderType>(0);
    };

    inline SocialNetworkProviderType PreferredProvider()
    {
        return SocialNetworkManager::GetInstance()->GetPreferredProvider();
    }
}
