#pragma once
// Whether the device can reach the internet, from the platform's network-status service.

#include <string>

#include "Source/Types/Types.h"

namespace Ombrel
{

enum NetworkStatus : s32
{
    NotReachable = 0,
    ReachableViaWiFi = 1,
    ReachableViaWWAN = 2,
};

class Reachability
{
public:
    // The kind of link is not asked: any available network answers ReachableViaWiFi, and
    // a failed query NotReachable.
    static NetworkStatus ReachabilityForInternetConnection();

    // Not available on this platform: always NotReachable.
    static NetworkStatus ReachabilityWithHostName(std::string hostName);
    static NetworkStatus ReachabilityWithAddress(s32 ip);
    static NetworkStatus ReachabilityForLocalWiFi();

private:
    Reachability();
};

} // namespace Ombrel
