#pragma once
// Stand-in registration until the Scoreloop provider is built here: the one provider is
// handed to the manager once, which owns it from then on.

#include "SocialNetworks/Scoreloop/SocialNetworkProvider_Scoreloop.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace Ombrel
{
    inline void RegisterScoreloop()
    {
        if (SocialNetworkProvider_Scoreloop::IsRegistered())
            return;
        SocialNetworkManager::GetInstance()->RegisterProvider(SocialNetworkProvider_Scoreloop::GetInstance());
        SocialNetworkProvider_Scoreloop::IsRegistered() = true;
    }
}
