#pragma once
// Desktop stand-in for the Scoreloop client library's hook into the event queue. There
// is no Scoreloop service here: the hook consumes no event unless told to (StandIn.h).

#include "PlatformStandIn/bps/bps.h"

struct SC_InitData_t
{
    int runLoopType;
};

enum
{
    SC_EVENT_HANDLED = 0,
    SC_EVENT_NOT_HANDLED = 1,
};

// SC_EVENT_HANDLED for events of the library's own domain, which it processes.
int SC_HandleBPSEvent(SC_InitData_t* initData, bps_event_t* event);
