/*
 * Counts zapper passes toward the target parsed from param1 and completes the objective when the
 * count reaches it. Each update the hint picks the next zapper. Once that zapper's closest orb
 * falls behind the player, the pass is judged, the zapper is marked passed and the hint lets it
 * go. Fly-over counts only passes above the orb, while the slalom needs the side to alternate, and
 * only the slalom draws the hint.
 */
#include "Game/Missions/ZapperObjective.h"

#include <cstdlib>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Obstacle.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Source/File/File.h"
#include "Source/Types/Colour.h"

namespace
{
    const long ZAPPER_TASK_RESULTS_BOARD = 4;
    const long ZAPPER_TASK_RESULTS = 5;
    const int ZAPPER_PASS_SOUND = 131;

    bool ZapperWrite(Ombrel::File* file, const void* value, u32 size)
    {
        return file->Write(value, size);
    }
}

ZapperObjective::ZapperObjective() : MissionObjective(nullptr), m_count(0), m_lastAlarmTouches(0), m_nextOver(false) {}

ZapperObjective::ZapperObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_count(0), m_lastAlarmTouches(0), m_nextOver(false)
{
    // A missing or non-numeric param1 gives a target of 0, which completes on the first update.
    const s32 value = info ? std::atoi(info->param1) : 0;
    m_displayValue1 = m_displayValue2 = m_remaining = value;
    m_hint.Init();
    MissionObjective::UpdateDisplayString(false);
    BuildFonts();
}

ZapperObjective::~ZapperObjective()
{
    Destroy();
}

void ZapperObjective::Destroy()
{
    m_hint.Destroy();
    MissionObjective::Destroy();
}

void ZapperObjective::LaunchMarker(_Vector2<float> orb, bool rising)
{
    // If no effect actor is created, neither the marker nor the sound appears.
    TouchedEffect* marker = static_cast<TouchedEffect*>(ActorManager::Instance()->Create(22));
    if (!marker)
        return;
    marker->Init(nullptr);
    // Only x is taken back by the level offset; y is used as given.
    if (game_work.pLevel)
        orb.x -= game_work.pLevel->GetOffset().x;
    marker->SetPosition(orb);
    marker->SetTotalScale(2.0f);
    marker->SetColour(Colour(255, 228, 81, 128));
    marker->SetVelocity(_Vector2<float>(0.0f, rising ? 2.0f : -2.0f));
    if (game_work.pSound)
        game_work.pSound->PlayEffect(ZAPPER_PASS_SOUND);
}

void ZapperObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    const unsigned type = ObjectiveType();
    // The hint receives the count as its pass count, so slalom arrows appear only after the first
    // counted pass. It is fed before this frame's judgement.
    m_hint.SetUpDown(m_nextOver, m_count);
    m_hint.Update();
    const long task = game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    // On the results screens the fly-over count restarts, so the target must be reached within one
    // run.
    if ((task == ZAPPER_TASK_RESULTS_BOARD || task == ZAPPER_TASK_RESULTS) && type == OBJECTIVE_FLY_OVER_ZAPPER)
        m_count = 0;

    Player* player = game_work.pPlayer;
    Obstacle* zapper = m_hint.GetZaper();
    if (player && !player->IsDead() && zapper)
    {
        const _Vector2<float> orb = zapper->GetClosestEmitter();
        const _Vector2<float> at = player->GetPosition();
        // Until the orb is behind the player nothing is judged.
        if (orb.x < at.x)
        {
            zapper->SetHasPassed();
            m_hint.SetZaper(nullptr);
            const bool over = orb.y < at.y;
            if (type == OBJECTIVE_SLALOM_ZAPPERS)
            {
                // The first slalom pass counts on either side, and later ones count only on the
                // side opposite the last counted one. A wrong-side zapper is spent without
                // resetting the count, so over, over, under, over gives 1, 1, 2, 3. The marker
                // rises after a pass over.
                if (m_count == 0 || over == m_nextOver)
                {
                    m_nextOver = !over;
                    ++m_count;
                    LaunchMarker(orb, !m_nextOver);
                }
            }
            else if (over)
            {
                ++m_count;
                LaunchMarker(orb, true);
            }
        }
    }

    m_remaining = m_displayValue1 - m_count;
    if (m_count >= m_displayValue1)
    {
        CompleteObjective();
        m_remaining = 0;
    }
    m_lastAlarmTouches = game_work.alarmsTouched;
    UpdateDisplayString(false);
}

void ZapperObjective::LevelRestarted()
{
    // Only the fly-over count restarts with the level; the other kinds keep their totals.
    if (ObjectiveType() == OBJECTIVE_FLY_OVER_ZAPPER)
        m_count = 0;
    m_lastAlarmTouches = 0;
    m_hint.SetZaper(nullptr);
}

void ZapperObjective::DrawLevelRelative()
{
    if (m_missionInfo && !IsComplete() && ObjectiveType() == OBJECTIVE_SLALOM_ZAPPERS)
        m_hint.Draw();
}

bool ZapperObjective::SaveState(Ombrel::File* file)
{
    if (!MissionObjective::SaveState(file))
        return false;
    const u8 nextOver = m_nextOver ? 1 : 0;
    // Writes 4 + 4 + 1 bytes, matching SAVE_RECORD_SIZE, and stops at the first failure; LoadState
    // reads them in the same order.
    return ZapperWrite(file, &m_lastAlarmTouches, 4) && ZapperWrite(file, &m_count, 4) &&
           ZapperWrite(file, &nextOver, 1);
}

bool ZapperObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    u8 nextOver = 0;
    if (!file->Read(&m_lastAlarmTouches, 4) || !file->Read(&m_count, 4) || !file->Read(&nextOver, 1))
        return false;
    m_nextOver = nextOver != 0;
    UpdateDisplayString(true);
    return true;
}
