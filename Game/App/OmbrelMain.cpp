// The engine's main function: start-up, the frame loop and shutdown.

#include <cstdio>

#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Network/HttpClient/HttpClient.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Startup/OmbrelGame.h"
#include "Source/Startup/SystemManager.h"

int OmbrelMain(int argc, const char** argv)
{
    Ombrel::OmbrelGame* game = ReturnsAnInstanceOfThisOmbrelGame();
    // The version is set only when SelfVersion returns nonzero.
    if (game->SelfVersion())
        game->SetVersion(game->SelfVersion());
    game->CreateFileSystems("app/native/assets/", "data", nullptr);
    game->Init(argc, argv);
    Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
    // A display that did not start takes the same shutdown steps as a normal exit but returns 1.
    if (!Ombrel::DisplayManager_BlackBerry::GetInstance().IsStarted())
    {
        std::fprintf(stderr, "The display could not be started (no EGL surface or no platform events): stopping\n");
        game->End();
        delete game;
        Ombrel::HttpClient::DestroyHttp();
        return 1;
    }
    Ombrel::SoundManager::GetInstance()->SetMusicVolume(0.0f);

    float dt = 0.0f;
    // Update writes the frame time into dt and returns false to end the loop; each frame handles
    // events, updates, draws between BeginFrame and EndFrame, then swaps.
    while (SystemManager::GetInstance().Update(&dt))
    {
        display.handle_events();
        game->Update(dt);
        display.BeginFrame();
        game->Draw(dt);
        display.EndFrame();
        display.SwapBuffers();
        // A quit the player asked for (the title's quit button) ends the loop after its frame.
        if (SystemManager::GetInstance().GetRequestQuitState() == QuitConfirmed)
            SystemManager::GetInstance().QuitGame();
    }
    game->End();
    delete game;
    Ombrel::HttpClient::DestroyHttp();
    // The process exit code is whatever status SystemManager holds after shutdown.
    return SystemManager::GetInstance().GetExitStatus();
}
