/*
 * Runs the results task. Enter either resets the results screen (when returning from task 7) or
 * enters it fresh, and in the fresh case also asks for an online sync. It then chooses how the
 * menu music starts. Update and Draw pass through to the results screen, which is drawn over the
 * level snapshot.
 */
#include "Game/App/ResultsTask.h"

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/OnlineSync.h"
#include "Game/App/TaskDrawing.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Sound/SoundManager.h"

void ResultsTask::Enter(Game& game)
{
    long previous = game_work.pTaskManager ? game_work.pTaskManager->GetLastTask() : -1;
    if (game_work.pResults)
    {
        if (previous == 7)
            game_work.pResults->Reset();
        else
            game_work.pResults->Enter(game);
    }
    // The booked run reaches the online service.
    if (previous != 7)
        SynchroniseOnlineService("a run");
    const char* song = game.IsUsingDJHeadphones() ? "Music_Dubstep_Menu" : "Music_Menu";
    Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
    bool differs = sounds->GetCurrentSong() != StringHash(song);
    // The song changes only when the current one differs. Coming from task 7 it starts at once,
    // coming from task 4 it is left as is, and coming from any other task it cross-fades over 0.3
    // s.
    if (previous == 7)
    {
        if (differs)
            sounds->SongPlay(song);
    }
    else if (previous != 4 && differs)
        sounds->SongSwitchCrossFade(song, 0.3f);
}

void ResultsTask::Update(Game& game)
{
    Ombrel::SocialNetworkManager::GetInstance()->SetAllEnabled(true);
    if (game_work.pResults)
        game_work.pResults->Update(game);
}

void ResultsTask::Draw(Game& game)
{
    Batch* batch = game_work.pBatch;
    RenderTargetPtr& snapshot = game_work.backgroundSnapshot;
    // A missing or dirty snapshot gives an empty backdrop texture.
    DrawBackdrop(game, batch,
                 snapshot && !snapshot->IsDirty() ? snapshot.Cast<Ombrel::Texture2D>() : Ombrel::Texture2DPtr(), true);
    if (game_work.pResults)
        game_work.pResults->Draw(game);
}

void ResultsTask::Exit(Game&) {}
