#pragma once
// Stand-in until the Scoreloop provider is built here: type 8, id "ScoreLoop", no
// capability, no achievement or leaderboard objects, and the client library's init data
// that the platform event pump hands to the library.

#include "PlatformStandIn/scoreloop/ScoreloopCore.h"
#include "Source/Network/SocialNetworking/SocialNetworkProvider.h"

namespace Ombrel
{
    class SocialNetworkProvider_Scoreloop : public SocialNetworkProvider
    {
    public:
        // The one provider, made on first use: the event pump may ask before registration.
        static SocialNetworkProvider_Scoreloop* GetInstance()
        {
            if (!Instance())
                Instance() = new SocialNetworkProvider_Scoreloop();
            return Instance();
        }
        // Whether RegisterScoreloop has handed the instance to the manager.
        static bool& IsRegistered()
        {
            static bool s_registered = false;
            return s_registered;
        }
        // The manager releases the provider when it destroys its providers; the next use
        // makes a new one.
        ~SocialNetworkProvider_Scoreloop() override
        {
            if (Instance() == this)
            {
                Instance() = nullptr;
                IsRegistered() = false;
            }
        }

        void Initialize() override {}
        SocialNetworkProviderType GetProviderType() const override { return SOCIAL_NETWORK_PROVIDER_SCORELOOP; }
        const char* GetProviderID() const override { return "ScoreLoop"; }
        void Connect() override {}
        bool LaunchDashboardPage(SocialNetworkDashboardPage, const char*) override { return false; }

        SC_InitData_t* GetInitData() { return &m_initData; }

    protected:
        Achievement* CreateAchievement(const char*) override { return nullptr; }
        Leaderboard* CreateLeaderboard(const char*) override { return nullptr; }

    private:
        static SocialNetworkProvider_Scoreloop*& Instance()
        {
            static SocialNetworkProvider_Scoreloop* s_provider = nullptr;
            return s_provider;
        }

        SC_InitData_t m_initData = {};
    };
}
