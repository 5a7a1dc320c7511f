// The engine's main function: start-up, the frame loop and shutdown.

#include "Source/Display/DisplayManager.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Startup/OmbrelGame.h"
#include "Source/Startup/SystemManager.h"

int OmbrelMain(int argc, const char** argv)
{
    Ombrel::OmbrelGame* game = ReturnsAnInstanceOfThisOmbrelGame();
    if (game->SelfVersion())
        game->SetVersion(game->SelfVersion());
    game->CreateFileSystems("app/native/assets/", "data", nullptr);
    game->Init(argc, argv);
    Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
    Ombrel::SoundManager::GetInstance()->SetMusicVolume(0.0f);

    float dt = 0.0f;
    while (SystemManager::GetInstance().Update(&dt))
    {
        display.handle_events();
        game->Update(dt);
        display.BeginFrame();
        game->Draw(dt);
        display.EndFrame();
        display.SwapBuffers();
    }
    game->End();
    delete game;
    return SystemManager::GetInstance().GetExitStatus();
}
