#pragma once
// A user of the Scoreloop service: named by its login only, without friends or requests.

#include "Source/Network/SocialNetworking/SocialNetworkUser.h"

namespace Ombrel
{
    class SocialNetworkUser_Scoreloop : public SocialNetworkUser
    {
    public:
        SocialNetworkUser_Scoreloop() : m_gamerScore(0) {}
        ~SocialNetworkUser_Scoreloop() override {}

        void LoadFriends() override {}
        void LoadFriendRequests() override {}
        void Unfriend(ISocialNetworkUser*) override {}
        SocialNetworkProviderType GetProviderType() const override { return SOCIAL_NETWORK_PROVIDER_SCORELOOP; }

        s32 GetGamerScore() const { return m_gamerScore; }
        void SetGamerScore(s32 gamerScore) { m_gamerScore = gamerScore; }

    private:
        s32 m_gamerScore;
    };
}
