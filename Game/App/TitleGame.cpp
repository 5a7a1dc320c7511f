/*
 * Task 1's handlers. Enter always asks for a new level snapshot, and only when the task just left
 * was the shop (7) does it rebuild the run's player and level, reset input, particles and HUD, and
 * restore the title music and texture. Update enables social networking and drives the title menu
 * and the level. Draw is the plain level backdrop. Exit closes the menu when a save is being
 * loaded and frees the title texture when heading to the shop.
 */
#include "Game/App/GameHelpers.h"
#include "Game/App/TitleGame.h"

#include <cstdio>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskDrawing.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/HUD.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "Game/App/OnlineSync.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Sound/SoundManager.h"

namespace
{
    // Keeps the online synchronisation to the first entry into the title for the life of the
    // process.
    bool s_firstVisit = true;
}

void TitleGame::Enter(Game& game)
{
    std::printf("task 1 (title) entered (update %d)\n", game.UpdateCount());
    std::fflush(stdout);
    if (s_firstVisit)
    {
        s_firstVisit = false;
        SynchroniseOnlineService("entering the title");
    }
    // Set on every entry, so the next refresh redraws the level into the backdrop snapshot.
    game_work.snapshotRefresh = true;
    if (!game_work.pTaskManager || game_work.pTaskManager->GetLastTask() != 7)
        return;

    ClearRunActorsAndLevel();
    // The heart count is reset from NUM_HEARTS through an int, so any fractional part is dropped.
    Settings::HEART_COUNT = static_cast<float>(static_cast<int>(Settings::NUM_HEARTS));
    LoadLevelWithNewPlayer(game);
    // Input and touches are cleared so a tap from the shop does not reach the title; Touch::Clear
    // keeps its history, so a finger still down reads as down, not as a new press.
    if (game_work.pInput)
        game_work.pInput->Clear();
    for (Touch& t : game_work.touch)
        t.Clear();
    PSPParticleManager::GetInstance()->ClearEmitters();
    if (game_work.pHud)
        game_work.pHud->Reset();
    Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
    // The song is started only if it is not already playing, so the title music carries on without
    // a restart.
    if (sounds->GetCurrentSong() != StringHash("menu_amb_lp"))
        sounds->SongPlay("menu_amb_lp");
    if (game_work.pTitleMenu)
        game_work.pTitleMenu->LoadTitleTexture();
    // When the player went into the shop with the dog but the dog perk is no longer in use, an
    // actor of type 35 is created and sent running off screen.
    if (!PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_ROBOT_DOG) && game_work.shopEnteredWithDog)
    {
        Actor* dog = ActorManager::Instance()->Create(35);
        if (dog)
        {
            dog->Init(nullptr);
            static_cast<RobotDog*>(dog)->RunOffScreen();
        }
    }
}

void TitleGame::Update(Game& game)
{
    // Enabled again on every frame while the title is current.
    Ombrel::SocialNetworkManager::GetInstance()->SetAllEnabled(true);
    if (game_work.pTitleMenu)
        game_work.pTitleMenu->Update(game);
    if (game_work.pLevel)
        game_work.pLevel->Update(game);
}

void TitleGame::Draw(Game& game)
{
    // With no texture given, the backdrop is the level drawn through the queue.
    DrawBackdrop(game, game_work.pBatch);
}

void TitleGame::Exit(Game&)
{
    if (game_work.loadingSave && game_work.pTitleMenu)
        game_work.pTitleMenu->Close();
    // During Exit, GetTask already reports the next task, so 7 here means the title is being left
    // for the shop; Enter reloads the texture on the way back.
    if (game_work.pTaskManager && game_work.pTaskManager->GetTask() == 7 && game_work.pTitleMenu)
        game_work.pTitleMenu->UnloadTitleTexture();
}
