// The platform event pump: drains the platform event queue once per frame without
// waiting and turns its events into touches, network availability, quitting and pause.

#include <cstdio>
#include <cstdlib>

#include "PlatformStandIn/bbutil/bbutil.h"
#include "PlatformStandIn/bps/navigator.h"
#include "PlatformStandIn/bps/netstatus.h"
#include "PlatformStandIn/scoreloop/ScoreloopCore.h"
#include "SocialNetworks/Scoreloop/SocialNetworkProvider_Scoreloop.h"
#include "Source/AppEvents/AppEvents.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Input/Touch.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Startup/OmbrelGame.h"
#include "Source/Startup/SystemManager.h"

namespace Ombrel
{
    // Searched linearly by id. Only contacts 0 to 3 are ever added, so it holds at most four
    // entries.
    std::vector<TouchPoint> points;

    namespace
    {
        // Between a hidden window and its return: the game hears each once.
        bool s_inBackground = false;
    }

    void DisplayManager_BlackBerry::handle_events()
    {
        for (;;)
        {
            bps_event_t* event = nullptr;
            // A timeout of 0 makes bps_get_event return at once, with a null event when the queue
            // is empty, so the loop ends once the queue is drained.
            int rc = bps_get_event(&event, 0);
            // Any failure of the event queue is fatal and aborts the process.
            if (rc != BPS_SUCCESS)
            {
                std::fprintf(stderr, "rc == BPS_SUCCESS\n");
                std::abort();
            }
            if (!event)
                return;

            // Without the provider (before registration, after shutdown) the library has no
            // start-up record and nobody takes the online state.
            SocialNetworkProvider_Scoreloop* scoreloop = SocialNetworkProvider_Scoreloop::GetInstance();
            // Events the social library handles are not passed on to the screen or navigator
            // handlers.
            if (scoreloop && SC_HandleBPSEvent(scoreloop->GetInitData(), event) == SC_EVENT_HANDLED)
                continue;

            int domain = bps_event_get_domain(event);
            // Network status reaches the provider and then falls through to the domain checks,
            // which match neither screen nor navigator.
            if (scoreloop && domain == netstatus_get_domain() && bps_event_get_code(event) == NETSTATUS_INFO)
                scoreloop->SetOnline(netstatus_event_get_availability(event));

            if (domain == screen_get_domain())
                handle_screen_event(event);
            else if (domain == navigator_get_domain())
                handle_navigator_event(event);
        }
    }

    void DisplayManager_BlackBerry::handle_screen_event(bps_event_t* event)
    {
        screen_event_t screenEvent = screen_event_get_event(event);
        int type = SCREEN_EVENT_NONE;
        screen_get_event_property_iv(screenEvent, SCREEN_PROPERTY_TYPE, &type);

        // Zeroed, so a failed read yields a touch at 0,0 from contact 0. The event is still
        // processed after the error is printed.
        mtouch_event_t touch = {};
        if (screen_get_mtouch_event(screenEvent, &touch, 0) != 0)
            std::fprintf(stderr, "Error: failed to get mtouch event\n");

        // Device screen (1024 x 600) to the logical screen (480 x 320).
        float x = static_cast<float>(touch.x * 480.0 / 1024.0);
        // For example, a device touch at (512, 300) maps to the logical point (240, 160).
        float y = static_cast<float>(touch.y * 320.0 / 600.0);

        // Contact 0 becomes id 1, and both points and the Touch layer use this id.
        u32 id = static_cast<u32>(touch.contact_id) + 1;
        TouchPoint* found = nullptr;
        for (TouchPoint& p : points)
            if (p.id == id)
            {
                found = &p;
                break;
            }

        switch (type)
        {
        case SCREEN_EVENT_MTOUCH_TOUCH:
            if (!found)
            {
                // Only contacts 0 to 3 start a tracked point. A higher contact is ignored for
                // every touch, move and release.
                if (touch.contact_id >= 0 && touch.contact_id <= 3)
                {
                    points.push_back(TouchPoint{id, true});
                    Touch::GetInstance().__UpdateInternal(id, true, x, y, 0.0f);
                }
            }
            else
            {
                // A known contact that touches again reuses its entry.
                found->isDown = true;
                Touch::GetInstance().__UpdateInternal(id, true, x, y, 0.0f);
            }
            break;
        case SCREEN_EVENT_MTOUCH_MOVE:
            // Moves and releases are dropped for contacts that are untracked or already lifted.
            if (found && found->isDown)
                Touch::GetInstance().__UpdateInternal(id, true, x, y, 0.0f);
            break;
        case SCREEN_EVENT_MTOUCH_RELEASE:
            if (found && found->isDown)
            {
                Touch::GetInstance().__UpdateInternal(id, false, x, y, 0.0f);
                found->isDown = false;
            }
            break;
        default:
            break;
        }
    }

    void DisplayManager_BlackBerry::handle_navigator_event(bps_event_t* event)
    {
        // After quitting, the helper and the screen context are torn down, and the window-state
        // switch below still runs for this same event.
        if (bps_event_get_code(event) == NAVIGATOR_EXIT)
        {
            SystemManager::GetInstance().QuitGame();
            bbutil_terminate();
            DestroyScreenContext();
        }
        switch (navigator_event_get_window_state(event))
        {
        case NAVIGATOR_WINDOW_FULLSCREEN:
            SoundManager::GetInstance()->SongResume();
            ReturnsAnInstanceOfThisOmbrelGame()->pauseOnSleep();
            // Foreground and active events are sent only after an invisible state has set the
            // flag. A return from thumbnail alone sends neither.
            if (s_inBackground)
            {
                s_inBackground = false;
                AppEvents::GetInstance().EnteringForeground();
                AppEvents::GetInstance().BecameActive();
            }
            break;
        case NAVIGATOR_WINDOW_THUMBNAIL:
        case NAVIGATOR_WINDOW_INVISIBLE:
            ReturnsAnInstanceOfThisOmbrelGame()->pauseOnSleep();
            SoundManager::GetInstance()->SongPause();
            // A hidden window may be the last the player sees of the game: it saves then.
            if (navigator_event_get_window_state(event) == NAVIGATOR_WINDOW_INVISIBLE && !s_inBackground)
            {
                // A thumbnail does not set the flag, so a later invisible state still sends
                // EnteringBackground once.
                s_inBackground = true;
                AppEvents::GetInstance().EnteringBackground();
            }
            break;
        default:
            break;
        }
    }
}
