#include "Game/App/OnlineSync.h"

#include <cstdio>
#include <vector>

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/Network/Reachability/Reachability.h"

namespace
{
    void OnlineSyncAnswered(Ombrel::SocialNetworkErrorType type, int code)
    {
        std::fprintf(stderr, "CorvixNet: synchronisation answered %d (%d)\n", static_cast<int>(type), code);
    }

    // Unknown until the first frame looks, so a start with the network on asks for nothing.
    int s_networkWasUp = -1;
    // The reasons asked for since the last frame began, each a text that lives for ever.
    std::vector<const char*> s_asked;

    void Synchronise(const char* reason)
    {
        Ombrel::SNP_CorvixNet* client = Ombrel::SNP_CorvixNet::GetInstance();
        if (!client || !client->IsInitialised() || Ombrel::SNP_CorvixNet::GetSyncUrl().empty())
            return;
        std::fprintf(stderr, "CorvixNet: synchronising after %s\n", reason);
        client->Synchronize(Ombrel::SynchronizedCallback(&OnlineSyncAnswered));
    }
}

void SynchroniseOnlineService(const char* reason)
{
    s_asked.push_back(reason);
}

void WatchNetworkForOnlineService()
{
    const int up = Ombrel::Reachability::ReachabilityForInternetConnection() != Ombrel::NotReachable ? 1 : 0;
    if (s_networkWasUp == 0 && up == 1)
        s_asked.push_back("the network came back");
    s_networkWasUp = up;
    std::vector<const char*> asked;
    asked.swap(s_asked);
    for (const char* reason : asked)
        Synchronise(reason);
}
