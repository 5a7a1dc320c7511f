#pragma once
// The least of the online-service client that the game's start-up needs until it lands: the
// CorvixNet provider, an offline stand-in without a signed-in user, registered once.

#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace Ombrel
{
    class SNP_CorvixNet : public SocialNetworkProvider
    {
    public:
        static SNP_CorvixNet* GetInstance()
        {
            static SNP_CorvixNet s_instance;
            return &s_instance;
        }
    };

    inline void RegisterCorvixNet()
    {
        SocialNetworkManager::GetInstance()->RegisterProvider(SNP_CorvixNet::GetInstance(),
                                                              SOCIAL_NETWORK_PROVIDER_CORVIXNET);
    }
}
