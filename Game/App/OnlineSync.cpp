#include "Game/App/OnlineSync.h"

#include <cstdio>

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
}

void SynchroniseOnlineService(const char* reason)
{
    Ombrel::SNP_CorvixNet* client = Ombrel::SNP_CorvixNet::GetInstance();
    if (!client || !client->IsInitialised() || Ombrel::SNP_CorvixNet::GetSyncUrl().empty())
        return;
    std::fprintf(stderr, "CorvixNet: synchronising after %s\n", reason);
    client->Synchronize(Ombrel::SynchronizedCallback(&OnlineSyncAnswered));
}

void WatchNetworkForOnlineService()
{
    const int up = Ombrel::Reachability::ReachabilityForInternetConnection() != Ombrel::NotReachable ? 1 : 0;
    if (s_networkWasUp == 0 && up == 1)
        SynchroniseOnlineService("the network came back");
    s_networkWasUp = up;
}
