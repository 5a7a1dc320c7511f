// The least of the game's frame that the game object needs until the frame update and
// draw land: the frame-time rule, input, the camera, the touch slots and fades around the
// task machine, whose task change takes effect at the end of the draw.

#include "Game/App/Game.h"

#include "Game/App/DemoScene.h"
#include "Game/App/FrameTime.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/TaskManager.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Input/InputManager.h"
#include "Source/Sound/SoundManager.h"

void Game::Update(float dt)
{
    ++m_updates;
    game_work.frameTime = dt;
    game_work.totalTime += dt;
    game_work.fps.Update();
    game_work.frameTime = ApplyFrameTimeRule(dt, game_work.frameTime, game_work.halfFrameRate != 0);
    game_work.framePhase = game_work.framePhase >= 1 ? 0 : 1;
    if (game_work.socialCooldown > 0.0f)
        game_work.socialCooldown -= game_work.frameTime;
    Ombrel::InputManager::GetInstance().Update(dt);
    ++game_work.randomSeedCounter;
    if (game_work.pInput)
        game_work.pInput->Update(*this);
    Ombrel::SoundManager::GetInstance()->Update(dt);
    game_work.camera.UpdateCamera(game_work.frameTime);
    for (Touch& t : game_work.touch)
        t.Update();
    DemoScene::LogTouches(m_updates);
    game_work.fades.Update(game_work.frameTime * 1000.0f);
    if (game_work.pTaskManager)
        game_work.pTaskManager->Update(*this);
    game_work.backRequested = false;
}

void Game::Draw(float)
{
    Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
    display.SetDepthBuffer(true);
    game_work.camera.SetupOrtho();
    Ombrel::Simple2DSystem::StartFrame();
    MatrixManager& mm = MatrixManager::GetInstance();
    Ombrel::Simple2DSystem::SetGlobalTransform(
        0, mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW) * mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION));
    Ombrel::Simple2DSystem::SetCurrGlobalTransform(0);
    if (game_work.pTaskManager)
        game_work.pTaskManager->Draw(*this);
    game_work.fades.Draw(*this);
    Ombrel::Simple2DSystem::EndFrame(true);
    if (game_work.pTaskManager)
        game_work.pTaskManager->SwitchUpdate(*this);
    display.SetDepthBuffer(false);
}
