/*
 * Runs the slot-machine task. Enter starts the machine, and Update moves to task 4 once the
 * machine is no longer active. Draw refreshes the level snapshot before drawing it under the
 * machine. Exit lets the level carry out its exit.
 */
#include "Game/App/SlotsTask.h"

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskDrawing.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/HUD.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Slots/SlotMachine.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

void SlotsTask::Enter(Game&)
{
    if (game_work.pSlotMachine)
        game_work.pSlotMachine->Start();
}

void SlotsTask::Update(Game& game)
{
    // Social networks are enabled again on every frame here, after play switched them off.
    Ombrel::SocialNetworkManager::GetInstance()->SetAllEnabled(true);
    if (game_work.pHud)
        game_work.pHud->Update(game);
    if (game_work.pSlotMachine)
        game_work.pSlotMachine->Update();
    TaskManager* tasks = game_work.pTaskManager;
    // A revive prize of the machine asks for task 2 in the same update; that request stands.
    if ((!game_work.pSlotMachine || !game_work.pSlotMachine->IsActive()) && tasks &&
        tasks->GetNextTask() == tasks->GetTask())
        tasks->SetTask(4);
}

void SlotsTask::Draw(Game& game)
{
    RenderTargetPtr& snapshot = game_work.backgroundSnapshot;
    Batch* batch = game_work.pBatch;
    // The snapshot is refreshed first so that this frame's backdrop shows the current level.
    RefreshLevelSnapshot(game, batch, true);
    DrawBackdrop(game, batch, snapshot.Cast<Ombrel::Texture2D>(), true);
    if (game_work.pSlotMachine)
        game_work.pSlotMachine->Draw();
}

void SlotsTask::Exit(Game& game)
{
    if (game_work.pLevel)
        game_work.pLevel->SetExit(game);
}
