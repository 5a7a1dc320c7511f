// The game's frame: the update and the draw that the engine's main loop calls once per
// frame, in their fixed order. The measured frame time becomes the game's frame time by
// the frame-time rule; a task change requested during the frame takes effect at the end
// of its draw.

#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Game/App/Batch.h"
#include "Game/App/FrameTime.h"
#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/LauncherLayer.h"
#include "Game/App/OnlineSync.h"
#include "Game/App/SplashScreens.h"
#include "Game/App/TaskDrawing.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/GamePopup.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Screens/FriendsList.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Input/InputManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Sound/SoundManager.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace
{
// What the player is told when progress could not be written, and for how long.
const char* const SAVE_FAILED_TEXT = "Progress not saved! The game's data folder is full or cannot be written: "
                                     "free some disk space or check the folder's permissions.";
const float SAVE_FAILED_SHOW_TIME = 5.0f;

// The task numbers during which the pause button works: play and vehicle pickup.
const long TASK_PLAY = 2;
const long TASK_VEHICLE_PICKUP = 6;

// The upload timers run on the previous frame's time and only while their service is on.
void UpdateUploadTimer(bool online, float& timer)
{
    if (!online || timer <= 0.0f)
        return;
    timer -= game_work.frameTime;
    if (timer <= 0.0f)
        AchievementManager::GetInstance()->Upload();
}
}

void Game::Update(float dt)
{
    ++m_updates;
    Ombrel::SocialNetworkManager::GetInstance()->Update();
    WatchNetworkForOnlineService();
    UpdateUploadTimer(IsGameCenterOnline(), game_work.gameCenterUploadTimer);
    UpdateUploadTimer(IsOpenFeintOnline(), game_work.openFeintUploadTimer);

    game_work.frameTime = dt;
    game_work.totalTime += dt;

    if (game_work.pLoadingScreen)
    {
        if (!game_work.pLoadingScreen->Update(*this))
            return;
        delete game_work.pLoadingScreen;
        game_work.pLoadingScreen = nullptr;
    }

    game_work.fps.Update();
    if (game_work.frameBufferCountdown > 0)
    {
        --game_work.frameBufferCountdown;
        if (game_work.frameBufferCountdown <= 0)
            SetFrameBufferSetting();
    }
    game_work.frameTime = ApplyFrameTimeRule(dt, game_work.frameTime, game_work.halfFrameRate != 0);
    ++game_work.framePhase;
    if (game_work.framePhase > 1)
        game_work.framePhase = 0;
    if (game_work.socialCooldown > 0.0f)
        game_work.socialCooldown -= game_work.frameTime;

    Ombrel::InputManager::GetInstance().Update(dt);
    Ombrel::UserInterfaceManager::GetInstance()->Update(UI_FRAME_STEP);
    ++game_work.randomSeedCounter;
    // The load stages create the input, the sound player and the task manager; a frame
    // without them skips their steps.
    if (game_work.pInput)
        game_work.pInput->Update(*this);
    Ombrel::SoundManager::GetInstance()->Update(dt);
    if (game_work.pSound)
        game_work.pSound->Update();
    UpdateUpsideDown();
    if (game_work.pFriends)
        game_work.pFriends->Update();
    game_work.camera.UpdateCamera(game_work.frameTime);
    for (Touch& touch : game_work.touch)
        touch.Update();
    const LauncherLayer& launcher = LauncherLayer::Get();
    if (launcher.touchesUpdated)
        launcher.touchesUpdated(*this);
    game_work.fades.Update(game_work.frameTime * 1000.0f);

    const bool pausePressed = (game_work.pInput && game_work.pInput->PausedPressed()) || game_work.pauseRequested;
    const long task = game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    if (pausePressed && (task == TASK_PLAY || task == TASK_VEHICLE_PICKUP) && !game_work.fades.IsFading())
    {
        game_work.pauseRequested = false;
        game_work.paused = !game_work.paused;
        if (game_work.paused)
            PauseInit();
        else
            PauseDeinit();
        if (game_work.pInput)
            game_work.pInput->Clear();
        for (Touch& touch : game_work.touch)
            touch.Clear();
    }

    if (game_work.paused)
        PausedUpdate();
    else if (game_work.pTaskManager)
    {
        game_work.pTaskManager->Update(*this);
        if (launcher.updated)
            launcher.updated(*this);
    }

    // Once for each run of failed saves (of the progress or of the online documents); the
    // game goes on under the notice, paused or not. A progress save is told once it is
    // written, some frames after it was made.
    GameSaveSystem::GetInstance()->Update();
    const bool progressNotice = game_work.pFont && GameSaveSystem::GetInstance()->TakeFailureNotice();
    const bool documentNotice = game_work.pFont && Ombrel::SyncValue::TakeWriteFailureNotice();
    if (progressNotice || documentNotice)
    {
        delete m_saveFailedPopup;
        m_saveFailedPopup = new GamePopup(SAVE_FAILED_TEXT, SAVE_FAILED_SHOW_TIME);
    }
    if (m_saveFailedPopup && m_saveFailedPopup->Update())
    {
        delete m_saveFailedPopup;
        m_saveFailedPopup = nullptr;
    }

    MissionManager::GetInstance()->Update();
    AchievementManager::GetInstance()->Update(*this);
    CoinGroupManager::GetInstance()->ClearCompleted();
    game_work.backRequested = false;
}

void Game::Draw(float)
{
    if (game_work.pLoadingScreen)
    {
        game_work.pLoadingScreen->Draw(*this);
        return;
    }
    if (game_work.pBatch)
        game_work.pBatch->Begin();
    Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
    display.SetDepthBuffer(true);
    OpenScreenFrame();
    if (game_work.pTaskManager)
        game_work.pTaskManager->Draw(*this);
    if (LauncherLayer::Get().drawn)
        LauncherLayer::Get().drawn(*this);
    if (game_work.paused)
        PausedDraw();
    game_work.fades.Draw(*this);
    MissionManager::GetInstance()->Draw();
    AchievementManager::GetInstance()->Draw(*this);
    if (m_saveFailedPopup)
        m_saveFailedPopup->Draw();
    Ombrel::Simple2DSystem::EndFrame(true);
    PSPParticleManager::GetInstance()->End();
    if (game_work.pResults)
        game_work.pResults->ProcessScreenShot();
    if (game_work.pTaskManager)
        game_work.pTaskManager->SwitchUpdate(*this);
    display.SetDepthBuffer(false);
    Ombrel::UserInterfaceManager::GetInstance()->Draw(0);
    Ombrel::UserInterfaceManager::GetInstance()->Draw(1337);
}
