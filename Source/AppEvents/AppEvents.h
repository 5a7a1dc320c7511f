#pragma once
// The hub of application-wide events. The game subscribes to several; this platform raises
// only EnteringBackground (the window hidden) and EnteringForeground then BecameActive (back
// from hidden), from its window-state events, which also reach the game through pauseOnSleep.

#include "Source/Startup/OmbrelGame.h"
#include "Source/Types/Delegates.h"

namespace Ombrel
{
    class AppEvents
    {
    public:
        static AppEvents& GetInstance();

        Event0 EnteringBackground;
        Event0 EnteringForeground;
        Event0 ResignActive;
        Event0 BecameActive;
        Event0 WillTerminate;
        // Handlers answer through the flag whether the new orientation is allowed.
        Event2<Orientation, bool&> AllowOrientationChange;
        Event3<Orientation, Orientation, float> OrientationWillChange;
        Event2<Orientation, Orientation> OrientationDidChange;
        bool preUpdateShouldStopGameUpdate;
        Event1<float> PreUpdate;
        Event1<float> PostUpdate;
        bool preDrawShouldStopGameDraw;
        Event0 PreDraw;
        Event0 PostDraw;
        Event1<int> MemoryWarning;
        bool launchFromUrlHasFailed;
        Event2<const char*, const char*> LaunchedFromUrl;

    private:
        AppEvents() : preUpdateShouldStopGameUpdate(false), preDrawShouldStopGameDraw(false), launchFromUrlHasFailed(false) {}
        AppEvents(const AppEvents&) = delete;
        AppEvents& operator=(const AppEvents&) = delete;
    };
}
