/*
 * Runs the vehicle pickup sequence that the shared game state holds, as a task. Each frame it
 * advances the HUD and the sequence, and it draws the backdrop, the HUD unless paused, and the
 * sequence. Exit deletes the sequence.
 */
#include "Game/App/VehiclePickupTask.h"

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskDrawing.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/HUD.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Vehicles/VehiclePickupSequence.h"

void VehiclePickupTask::Enter(Game&) {}

void VehiclePickupTask::Update(Game& game)
{
    VehiclePickupSequence* sequence = game_work.pVehiclePickup;
    if (sequence && sequence->IsActive())
    {
        if (game_work.pHud)
            game_work.pHud->Update(game);
        sequence->Update();
        // The check comes after the sequence's Update, so its last frame still runs before the
        // switch to task 2.
        if (!sequence->IsActive() && game_work.pTaskManager)
            game_work.pTaskManager->SetTask(2);
    }
    else if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(2);
}

void VehiclePickupTask::Draw(Game& game)
{
    DrawBackdrop(game, game_work.pBatch);
    if (!game_work.paused && game_work.pHud)
        game_work.pHud->Draw(game);
    if (game_work.pVehiclePickup)
        game_work.pVehiclePickup->Draw();
}

void VehiclePickupTask::Exit(Game&)
{
    // The sequence is deleted here and the pointer cleared, so a later Update finds none and
    // switches straight back.
    delete game_work.pVehiclePickup;
    game_work.pVehiclePickup = nullptr;
}
