// The Scoreloop client library's event hook. Without the service nothing belongs to it,
// unless the stand-in's control makes it claim every event.

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/StandInState.h"
#include "PlatformStandIn/scoreloop/ScoreloopCore.h"

int SC_HandleBPSEvent(SC_InitData_t*, bps_event_t*)
{
    StandIn::State& s = StandIn::GetState();
    if (!s.scoreloopClaimsAll)
        return SC_EVENT_NOT_HANDLED;
    ++s.scoreloopClaimed;
    return SC_EVENT_HANDLED;
}

namespace StandIn
{
    void SetScoreloopClaimsAllEvents(bool claims) { GetState().scoreloopClaimsAll = claims; }

    int ScoreloopEventsClaimed() { return GetState().scoreloopClaimed; }
}
