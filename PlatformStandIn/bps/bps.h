#pragma once
// Desktop stand-in for the tablet's platform services event queue. Shaped after the
// calls the engine makes; events are produced from SDL and from the stand-in's script.

#define BPS_SUCCESS 0
#define BPS_FAILURE (-1)

struct bps_event_t;

// Starts the services for the process; safe to call more than once.
int bps_initialize(void);
void bps_shutdown(void);

// Takes the next event, or sets *event to null when none is waiting. Only a timeout of
// 0 (never wait) is supported. The event stays valid until the next call.
int bps_get_event(bps_event_t** event, int timeout_ms);

int bps_event_get_domain(bps_event_t* event);
unsigned int bps_event_get_code(bps_event_t* event);

// Frees the texts the services hand out (locale names).
void bps_free(void* ptr);
