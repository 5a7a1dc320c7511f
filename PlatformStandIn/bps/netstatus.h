#pragma once
// Desktop stand-in for the network-status service. The network counts as available
// until the stand-in's controls or a script's "network on|off" line switch it.

#include "PlatformStandIn/bps/bps.h"

enum
{
    NETSTATUS_INFO = 1,
};

int netstatus_request_events(int flags);
int netstatus_get_domain(void);
bool netstatus_event_get_availability(bps_event_t* event);
// Asks the current availability: BPS_SUCCESS with *is_available set, or BPS_FAILURE
// (null pointer, or the query made to fail by the stand-in's controls).
int netstatus_get_availability(bool* is_available);
