#pragma once
// The least of the Scoreloop provider that the platform event pump needs, until the
// social-network layer lands: the singleton and the client library's init data.

#include "PlatformStandIn/scoreloop/ScoreloopCore.h"
#include "Source/Network/SocialNetworking/SocialNetworkProvider.h"

namespace Ombrel
{
    class SocialNetworkProvider_Scoreloop : public SocialNetworkProvider
    {
    public:
        static SocialNetworkProvider_Scoreloop* GetInstance()
        {
            static SocialNetworkProvider_Scoreloop s_instance;
            return &s_instance;
        }

        SC_InitData_t* GetInitData() { return &m_initData; }

    private:
        SC_InitData_t m_initData = {};
    };
}
