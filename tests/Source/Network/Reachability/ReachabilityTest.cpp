// Reachability follows the platform's network status, as the stand-in's controls and a
// script's network lines switch it.

#include "Source/Network/Reachability/Reachability.h"

#include <gtest/gtest.h>

#include <string>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/bps/bps.h"

using Ombrel::Reachability;

namespace
{

class ReachabilityTest : public ::testing::Test
{
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
};

TEST_F(ReachabilityTest, AnyAvailableNetworkCountsAsWiFi)
{
    EXPECT_EQ(Reachability::ReachabilityForInternetConnection(), Ombrel::ReachableViaWiFi);
    StandIn::SetNetworkAvailable(false);
    EXPECT_EQ(Reachability::ReachabilityForInternetConnection(), Ombrel::NotReachable);
    StandIn::SetNetworkAvailable(true);
    EXPECT_EQ(Reachability::ReachabilityForInternetConnection(), Ombrel::ReachableViaWiFi);
}

TEST_F(ReachabilityTest, FollowsTheScriptsNetworkLines)
{
    std::string error;
    // The script switches the network off at its first step.
    ASSERT_TRUE(StandIn::LoadScriptText("1 network off\n", &error)) << error;
    bps_event_t* event = nullptr;
    // One event is pulled with a zero timeout before the status is read. Only after that pull is
    // the script's network line expected to show as NotReachable.
    ASSERT_EQ(bps_get_event(&event, 0), BPS_SUCCESS);
    EXPECT_EQ(Reachability::ReachabilityForInternetConnection(), Ombrel::NotReachable);
}

TEST_F(ReachabilityTest, AFailedQueryCountsAsNotReachable)
{
    // When the platform query itself fails, the result must read as NotReachable rather than as an
    // error or a stale status.
    StandIn::SetNetworkQueryFails(true);
    EXPECT_EQ(Reachability::ReachabilityForInternetConnection(), Ombrel::NotReachable);
}

TEST_F(ReachabilityTest, HostAddressAndLocalQueriesAreNotAvailable)
{
    EXPECT_EQ(Reachability::ReachabilityWithHostName("example.org"), Ombrel::NotReachable);
    EXPECT_EQ(Reachability::ReachabilityWithAddress(0x7F000001), Ombrel::NotReachable);
    EXPECT_EQ(Reachability::ReachabilityForLocalWiFi(), Ombrel::NotReachable);
}

} // namespace
