/*
 * Runs the shop task. Enter opens the shop and records the task to return to and whether the
 * robot-dog perk is in use. Update switches back to that task once the shop is no longer active.
 * Exit rebuilds the player's clothing and weapons.
 */
#include "Game/App/ShopTask.h"

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Sound/SoundManager.h"

void ShopTask::Enter(Game&)
{
    if (game_work.pShop)
        game_work.pShop->Enter();
    // Without a task manager the return task is 1.
    m_returnTask = game_work.pTaskManager ? static_cast<s32>(game_work.pTaskManager->GetLastTask()) : 1;
    Ombrel::SoundManager::GetInstance()->SongPlay("Music_Shop");
    game_work.shopEnteredWithDog = PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_ROBOT_DOG);
}

void ShopTask::Update(Game& game)
{
    if (game_work.pShop)
        game_work.pShop->Update(game);
    PSPParticleManager::GetInstance()->Update(game, false);
    if ((!game_work.pShop || !game_work.pShop->IsActive()) && game_work.pTaskManager)
        game_work.pTaskManager->SetTask(m_returnTask);
}

void ShopTask::Draw(Game& game)
{
    if (game_work.pShop)
        game_work.pShop->Draw(game);
    if (game_work.pBatch)
    {
        game_work.pBatch->Begin();
        PSPParticleManager::GetInstance()->Draw(false);
        game_work.pBatch->Draw();
        game_work.pBatch->End();
    }
}

void ShopTask::Exit(Game&)
{
    if (game_work.pPlayer)
        game_work.pPlayer->SetupClothingAndWeapons();
    // With the no-scientists perk active, entities of type 12 are cleared when the shop closes.
    if (PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS))
        ActorManager::Instance()->ClearEntityType(12);
}
