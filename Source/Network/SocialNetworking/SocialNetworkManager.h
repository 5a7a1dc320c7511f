#pragma once
// The least of the social-network manager that the game's frame and its provider queries
// need, until the social-network layer lands: no provider is registered, so none is
// supported and the per-frame update has nothing to update.

namespace Ombrel
{
    enum SocialNetworkProviderType
    {
        SOCIAL_NETWORK_PROVIDER_OPENFEINT = 1,
        SOCIAL_NETWORK_PROVIDER_GAMECENTER = 2,
        SOCIAL_NETWORK_PROVIDER_SCORELOOP = 8,
        SOCIAL_NETWORK_PROVIDER_CORVIXNET = 4096
    };

    class SocialNetworkManager
    {
    public:
        static SocialNetworkManager* GetInstance()
        {
            static SocialNetworkManager s_instance;
            return &s_instance;
        }

        void Update() { ++m_updates; }
        bool IsProviderSupported(SocialNetworkProviderType) const { return false; }

        unsigned UpdateCount() const { return m_updates; }

    private:
        unsigned m_updates = 0;
    };
}
