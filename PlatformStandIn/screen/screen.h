#pragma once
// Desktop stand-in for the screen library: the application context, and the touch
// events of the 1024 x 600 device screen in device pixels.

#include "PlatformStandIn/bps/bps.h"

struct _screen_context;
typedef _screen_context* screen_context_t;
struct _screen_event;
typedef _screen_event* screen_event_t;

enum
{
    SCREEN_APPLICATION_CONTEXT = 0,
};

enum
{
    SCREEN_PROPERTY_TYPE = 47,
};

enum
{
    SCREEN_EVENT_NONE = 0,
    SCREEN_EVENT_MTOUCH_TOUCH = 100,
    SCREEN_EVENT_MTOUCH_MOVE = 101,
    SCREEN_EVENT_MTOUCH_RELEASE = 102,
};

struct mtouch_event_t
{
    int event_type;
    int contact_id;
    int x;
    int y;
};

enum
{
    SCREEN_DEVICE_WIDTH = 1024,
    SCREEN_DEVICE_HEIGHT = 600,
};

int screen_create_context(screen_context_t* context, int flags);
int screen_destroy_context(screen_context_t context);
int screen_request_events(screen_context_t context);
int screen_get_domain(void);
screen_event_t screen_event_get_event(bps_event_t* event);
int screen_get_event_property_iv(screen_event_t event, int property, int* value);
// 0 and the touch for a touch event; -1 for any other screen event.
int screen_get_mtouch_event(screen_event_t event, mtouch_event_t* touch, int flags);
