// The Scoreloop client library's event hook. Without the service nothing belongs to it.

#include "PlatformStandIn/scoreloop/ScoreloopCore.h"

int SC_HandleBPSEvent(SC_InitData_t*, bps_event_t*)
{
    return SC_EVENT_NOT_HANDLED;
}
