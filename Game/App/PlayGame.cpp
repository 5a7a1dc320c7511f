/*
 * Runs the play task. Each update advances the title menu, level and HUD, then decides whether an
 * action shot is due and records the chosen slot in game_work.shotCaptureRequest. The draw that
 * follows renders the level into that slot and clears the request. The shot state (next distance,
 * table index, vehicle distance, cooldown, delay and score) is reset when the task is entered from
 * task 1. SaveState and LoadState write and read it back in one fixed order.
 */
#include "Game/App/PlayGame.h"

#include <cstdio>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/TaskDrawing.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/HUD.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace
{
    // Base distances of successive shots. Once the index reaches 5 the last entry repeats, and
    // GetNextDistance moves each base by -100 to +99.
    const s32 SHOT_DISTANCES[PlayGame::SHOT_DISTANCE_COUNT] = {100, 500, 1000, 2000, 3000, 999999};
    // The value of shotCaptureRequest when no capture is pending. Slot 0 is the only slot the
    // selection loops in Update can pick.
    const int NO_CAPTURE = 1;

    // The low byte goes first, so 0x01020304 is written as 04 03 02 01. A null file gives false
    // and writes nothing.
    bool WriteWord(Ombrel::File* file, u32 value)
    {
        u8 bytes[4] = {static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
                       static_cast<u8>(value >> 24)};
        return file && file->Write(bytes, 4);
    }

    bool ReadWord(Ombrel::File* file, u32& value)
    {
        u8 bytes[4];
        // A null file or a short read reports failure and leaves value unchanged.
        if (!file || !file->Read(bytes, 4))
            return false;
        value = static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16 |
                static_cast<u32>(bytes[3]) << 24;
        return true;
    }

    // Copies the float's bit pattern, so SaveState stores the cooldown and delay exactly and
    // BitsFloat restores the same values.
    u32 FloatBits(float f)
    {
        u32 bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }

    float BitsFloat(u32 bits)
    {
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
}

void PlayGame::Enter(Game& game)
{
    std::printf("task 2 (play) entered (update %d)\n", game.UpdateCount());
    std::fflush(stdout);
    for (int i = 0; i < 3; ++i)
        if (MissionObjective* objective = MissionManager::GetInstance()->GetObjective(i))
            objective->SetNew(false);
    if (game_work.pSound)
        game_work.pSound->UnpauseGameSounds();
    if (game_work.pHud)
        game_work.pHud->Enable(true);
    game_work.snapshotRefresh = true;
    // Shot progress restarts only when play is entered from task 1. Entering from any other task
    // keeps the run's current shot state.
    if (game_work.pTaskManager && game_work.pTaskManager->GetLastTask() == 1)
    {
        m_shotIndex = 0;
        m_shotCooldown = 0.0f;
        m_shotDelay = 0.0f;
        m_shotScore = 0;
        m_nextShotDistance = GetNextDistance();
        game_work.shotCaptureRequest = NO_CAPTURE;
    }
}

void PlayGame::Exit(Game&)
{
    // While the task manager reports task 6, looping effects and game sounds keep running.
    if (game_work.pTaskManager && game_work.pTaskManager->GetTask() == 6)
        return;
    ActorManager::Instance()->KillLoopingSFX();
    if (game_work.pSound)
        game_work.pSound->PauseGameSounds();
}

s32 PlayGame::GetNextDistance()
{
    // Example: index 0 gives 100 + (0..199) - 100, that is 0..199, and index 5 gives
    // 999899..1000098. The vehicle distance becomes 100..199, and from the sixth call on the index
    // stays at 5.
    u32 index = static_cast<u32>(m_shotIndex) < SHOT_DISTANCE_COUNT ? static_cast<u32>(m_shotIndex) : 5u;
    s32 d = SHOT_DISTANCES[index] + static_cast<s32>(MathHelper::mt.genrand_int31() % 200) - 100;
    ++m_shotIndex;
    m_vehicleShotDistance = static_cast<s32>(MathHelper::mt.genrand_int31() % 100) + 100;
    if (static_cast<u32>(m_shotIndex) > 5u)
        m_shotIndex = 5;
    return d;
}

void PlayGame::Update(Game& game)
{
    // Social networks are switched off on every frame of play. The results and slots tasks switch
    // them back on.
    Ombrel::SocialNetworkManager::GetInstance()->SetAllEnabled(false);
    if (game_work.pTitleMenu)
        game_work.pTitleMenu->Update(game);
    if (game_work.pLevel)
        game_work.pLevel->Update(game);
    if (game_work.pHud)
        game_work.pHud->Update(game);
    if (m_shotDelay > 0.0f)
        m_shotDelay -= game_work.frameTime;
    if (m_shotCooldown > 0.0f)
        m_shotCooldown -= game_work.frameTime;
    // No new trigger is taken while the cooldown runs (10 s after a capture) or while a capture is
    // still waiting for Draw.
    if (m_shotCooldown > 0.0f || game_work.shotCaptureRequest != NO_CAPTURE)
        return;

    s32 ran = game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    Player* player = game_work.pPlayer;
    bool distanceTrigger = m_nextShotDistance <= ran;
    bool deathTrigger = player && player->IsDead();
    // A vehicle shot is armed by GetNextDistance and set to -1 when it fires, so it fires at most
    // once per drawn distance.
    bool vehicleTrigger = m_vehicleShotDistance != -1 && player && player->IsUsingVehicle() &&
                          ran - player->GetVehicleStartDistance() >= m_vehicleShotDistance;
    if (!distanceTrigger && !deathTrigger && !vehicleTrigger)
        return;

    // A death shot waits one second in Draw before the capture happens.
    m_shotDelay = deathTrigger ? 1.0f : 0.0f;
    ActorManager* actors = ActorManager::Instance();
    // The score is the sum of bonuses for the actor types present and for a vehicle ride. For
    // example, a vehicle plus actor type 27 gives 3 + 4 = 7.
    m_shotScore = 0;
    if (actors->GetActor(5, 0, nullptr))
        m_shotScore += 2;
    if (actors->GetActor(14, 0, nullptr))
        m_shotScore += 2;
    if (player && player->IsUsingVehicle())
        m_shotScore += 3;
    if (actors->GetActor(19, 0, nullptr))
        m_shotScore += 2;
    if (actors->GetActor(27, 0, nullptr))
        m_shotScore += 4;

    // A slot that is not yet taken and has a render target is used first. Otherwise a taken slot
    // (score below 999) is replaced only by a higher score. If neither applies, the request stays
    // NO_CAPTURE.
    int chosen = NO_CAPTURE;
    for (int i = 0; i < 1 && chosen == NO_CAPTURE; ++i)
        if (!game_work.actionShots[i].taken && game_work.actionShots[i].renderTarget)
            chosen = i;
    if (chosen == NO_CAPTURE)
    {
        for (int i = 0; i < 1; ++i)
        {
            const ACTION_SHOTS& shot = game_work.actionShots[i];
            if (shot.score < 999 && shot.renderTarget)
            {
                if (shot.score < m_shotScore)
                    chosen = i;
                break;
            }
        }
    }
    game_work.shotCaptureRequest = static_cast<u8>(chosen);
    if (vehicleTrigger)
        m_vehicleShotDistance = -1;
    // After a death the next distance is kept; distance and vehicle triggers draw a new one.
    if (!deathTrigger)
        m_nextShotDistance = GetNextDistance();
}

void PlayGame::RestoreScreenFrame(Game&)
{
    OpenScreenFrame();
    MatrixManager::GetInstance().Reset(MatrixManager::MATRIXSTACK_WORLD);
}

void PlayGame::Draw(Game& game)
{
    Batch* batch = game_work.pBatch;
    int captured = NO_CAPTURE;
    int request = game_work.shotCaptureRequest;
    // Only index 0 passes the range check, and a death delay must have run out first.
    if (request != NO_CAPTURE && request >= 0 && request < 1 && m_shotDelay <= 0.0f)
    {
        ACTION_SHOTS& slot = game_work.actionShots[request];
        // A failed BeginRender keeps the request: the capture is tried again next frame.
        if (slot.renderTarget && slot.renderTarget->BeginRender())
        {
            DrawLevelIntoTarget(game, batch, slot.renderTarget);
            slot.score = m_shotScore;
            slot.taken = true;
            if (game_work.pPlayer)
                slot.position = game_work.pPlayer->GetPosition();
            RestoreScreenFrame(game);
            captured = request;
            game_work.shotCaptureRequest = NO_CAPTURE;
            // This blocks new triggers in Update for ten seconds of frame time.
            m_shotCooldown = 10.0f;
            m_shotScore = 0;
            Ombrel::DisplayManager::GetInstance().SetDepthBuffer(true);
        }
    }

    // The backdrop gets the fresh shot only on the frame it was captured; on other frames it gets
    // an empty texture.
    DrawBackdrop(game, batch,
                 captured != NO_CAPTURE ? game_work.actionShots[captured].renderTarget.Cast<Ombrel::Texture2D>()
                                        : Ombrel::Texture2DPtr());
    if (!game_work.paused && game_work.pHud)
        game_work.pHud->Draw(game);
}

bool PlayGame::SaveState(Ombrel::File* file)
{
    // The order must match LoadState. The && stops at the first failed write, which can leave a
    // partly written file.
    return WriteWord(file, static_cast<u32>(m_shotIndex)) && WriteWord(file, static_cast<u32>(m_nextShotDistance)) &&
           WriteWord(file, static_cast<u32>(m_vehicleShotDistance)) && WriteWord(file, FloatBits(m_shotCooldown)) &&
           WriteWord(file, FloatBits(m_shotDelay)) && WriteWord(file, static_cast<u32>(m_shotScore));
}

bool PlayGame::LoadState(Ombrel::File* file)
{
    u32 value;
    // If any read fails, the method returns false, and the fields read before it have already been
    // changed.
    if (!ReadWord(file, value))
        return false;
    // The index picks an entry of the shot-distance table: a damaged file must not push it
    // outside the table.
    s32 index = static_cast<s32>(value);
    m_shotIndex = index < 0 ? 0 : index > 5 ? 5 : index;
    if (!ReadWord(file, value))
        return false;
    m_nextShotDistance = static_cast<s32>(value);
    if (!ReadWord(file, value))
        return false;
    m_vehicleShotDistance = static_cast<s32>(value);
    if (!ReadWord(file, value))
        return false;
    m_shotCooldown = BitsFloat(value);
    if (!ReadWord(file, value))
        return false;
    m_shotDelay = BitsFloat(value);
    if (!ReadWord(file, value))
        return false;
    m_shotScore = static_cast<s32>(value);
    return true;
}
