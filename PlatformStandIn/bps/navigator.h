#pragma once
// Desktop stand-in for the navigator service: exit and window-state events.

#include "PlatformStandIn/bps/bps.h"

enum
{
    NAVIGATOR_EXIT = 2,
    NAVIGATOR_WINDOW_STATE = 3,
};

typedef enum
{
    NAVIGATOR_WINDOW_FULLSCREEN = 0,
    NAVIGATOR_WINDOW_THUMBNAIL = 1,
    NAVIGATOR_WINDOW_INVISIBLE = 2,
} navigator_window_state_t;

int navigator_request_events(int flags);
int navigator_get_domain(void);
// BPS_FAILURE for navigator events that carry no window state (such as exit).
int navigator_event_get_window_state(bps_event_t* event);
