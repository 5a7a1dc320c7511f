/*
 * Answers reachability by asking the platform's network-status service; only the general internet
 * query consults it, and the host, address and local Wi-Fi queries answer without asking anything.
 */
#include "Source/Network/Reachability/Reachability.h"

#include "PlatformStandIn/bps/bps.h"
#include "PlatformStandIn/bps/netstatus.h"

namespace Ombrel
{

NetworkStatus Reachability::ReachabilityForInternetConnection()
{
    // Starts false so the flag has a defined value before the service writes it.
    bool available = false;
    if (netstatus_get_availability(&available) != BPS_SUCCESS)
        return NotReachable;
    return available ? ReachableViaWiFi : NotReachable;
}

NetworkStatus Reachability::ReachabilityWithHostName(std::string hostName)
{
    return NotReachable;
}

NetworkStatus Reachability::ReachabilityWithAddress(s32 ip)
{
    return NotReachable;
}

NetworkStatus Reachability::ReachabilityForLocalWiFi()
{
    return NotReachable;
}

} // namespace Ombrel
