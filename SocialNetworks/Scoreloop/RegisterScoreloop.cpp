/*
 * Registers the Scoreloop provider once: a provider already in the static slot ends the call, and
 * otherwise a new one is stored there and passed to the manager.
 */
#include "SocialNetworks/Scoreloop/RegisterScoreloop.h"

#include "SocialNetworks/Scoreloop/ScoreloopTrace.h"
#include "SocialNetworks/Scoreloop/SocialNetworkProvider_Scoreloop.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace Ombrel
{
    void RegisterScoreloop()
    {
        ScoreloopTrace("[Scoreloop Sample] Checking before registering Scoreloop");
        if (SocialNetworkProvider_Scoreloop::s_provider)
            return;
        ScoreloopTrace("[Scoreloop Sample] Registering Scoreloop");
        // Stored before registering, so any repeated call returns at the check above.
        SocialNetworkProvider_Scoreloop::s_provider = new SocialNetworkProvider_Scoreloop();
        SocialNetworkManager::GetInstance()->RegisterProvider(SocialNetworkProvider_Scoreloop::s_provider);
    }
}
