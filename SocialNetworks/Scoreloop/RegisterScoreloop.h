#pragma once
// The least of the Scoreloop registration that the game's start-up needs until the social
// networks land: the provider, an offline stand-in, is registered once.

#include "SocialNetworks/Scoreloop/SocialNetworkProvider_Scoreloop.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace Ombrel
{
    inline void RegisterScoreloop()
    {
        SocialNetworkManager::GetInstance()->RegisterProvider(SocialNetworkProvider_Scoreloop::GetInstance(),
                                                              SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    }
}
