/*
 * Saves and restores the mission results board's progress through a file, and can finish the board
 * at once. SaveState writes a fixed 64-byte head of the board's counters, positions and timers.
 * After it, for each of the two medals and the star, it writes a presence byte and then that
 * object's own record. LoadState reads the same order and checks the saved states. It builds the
 * medals and star anew before changing any member, then finds the objective again by its id among
 * the three slots and clamps the reward and the star count. VersionAutoComplete, with
 * AutoCompleteLock, grants at once the level-ups, coin payments and completion counts the board's
 * animation would have granted.
 */
#include "Game/Missions/MissionResultsTask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionMedal.h"
#include "Game/Missions/MissionObjective.h"
#include "Game/Missions/MissionStar.h"
#include "Game/Progress/StatisticsManager.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringBox.h"

namespace
{
    // The fixed head of the board's record, before the medal and star records.
    constexpr u32 BOARD_SAVE_HEAD_SIZE = 64;

    // Copies the value's bytes to the cursor and moves the cursor on. memcpy lets this work at the
    // head's unaligned offsets, such as the s32 of stars sent, which starts at byte 23 after three
    // single bytes.
    template <typename T>
    void BoardSavePut(u8*& at, T value)
    {
        std::memcpy(at, &value, sizeof value);
        at += sizeof value;
    }

    // Reads the way BoardSavePut wrote, so each read must match the type and order of its write,
    // or every later field shifts.
    template <typename T>
    T BoardSaveGet(const u8*& at)
    {
        T value;
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
        return value;
    }

    // Without a Game instance nothing is paid.
    void BoardSavePay(int amount)
    {
        if (Game* game = Game::GetInstance())
            game->ModifyCurrency(amount);
    }

    bool BoardSaveWriteByte(Ombrel::File* file, u8 value)
    {
        return file->Write(&value, 1);
    }

    // Ticks already shown for the current objective: its completion was counted then.
    bool BoardSaveTickCounted(u8 savedState)
    {
        // Any state from CURRENT_MISSIONS onward counts too, so this depends on the order of the
        // state values.
        return savedState == MissionResultsTask::MISSION_RESULTS_STATE_TICK ||
               savedState == MissionResultsTask::MISSION_RESULTS_STATE_SLIDE_OUT ||
               savedState == MissionResultsTask::MISSION_RESULTS_STATE_MISSION_COMPLETE ||
               savedState >= MissionResultsTask::MISSION_RESULTS_STATE_CURRENT_MISSIONS;
    }
}

bool MissionResultsTask::SaveState(Ombrel::File* file)
{
    if (!file)
        return false;
    // The fields fill the 64 bytes exactly: 8 for the id and slot, 12 for three floats, 3 single
    // bytes, 4, 16 for four floats, 8, 1, 8 and 4.
    u8 head[BOARD_SAVE_HEAD_SIZE];
    u8* at = head;
    // The objective is stored by its unique id, 0 when there is none, so LoadState can find it in
    // whichever slot it then sits.
    BoardSavePut<s32>(at, m_objective ? m_objective->GetUniqueID() : 0);
    BoardSavePut<s32>(at, m_objectiveIdx);
    BoardSavePut<float>(at, m_startPercent);
    BoardSavePut<float>(at, m_stateTime);
    BoardSavePut<float>(at, m_tickProgress);
    BoardSavePut<u8>(at, state);
    BoardSavePut<u8>(at, nextState);
    BoardSavePut<u8>(at, m_darkenAlpha);
    BoardSavePut<s32>(at, m_starsSent);
    BoardSavePut<float>(at, m_boardY);
    BoardSavePut<float>(at, m_lvlUpY);
    BoardSavePut<float>(at, m_rewardY);
    BoardSavePut<float>(at, m_holdTime);
    BoardSavePut<s32>(at, m_rewardCoins);
    BoardSavePut<s32>(at, m_rewardShown);
    BoardSavePut<u8>(at, m_tickSoundPlayed);
    BoardSavePut<float>(at, m_buttonDelay);
    BoardSavePut<float>(at, m_preDelay);
    BoardSavePut<s32>(at, m_rewardTextWidth);
    if (!file->Write(head, BOARD_SAVE_HEAD_SIZE))
        return false;
    // Each medal and then the star is written as a presence byte, 1 or 0, followed by that
    // object's own record only when the byte is 1. LoadState reads them in this same order.
    if (!BoardSaveWriteByte(file, m_medal ? 1 : 0) || (m_medal && !m_medal->SaveState(file)))
        return false;
    if (!BoardSaveWriteByte(file, m_nextMedal ? 1 : 0) || (m_nextMedal && !m_nextMedal->SaveState(file)))
        return false;
    return BoardSaveWriteByte(file, m_star ? 1 : 0) && (!m_star || m_star->SaveState(file));
}

bool MissionResultsTask::LoadState(Ombrel::File* file)
{
    if (!file)
        return false;
    // Every value goes into a local first, so a short read or a bad state returns false before any
    // member changes, though the file position has already moved.
    u8 head[BOARD_SAVE_HEAD_SIZE];
    if (!file->Read(head, BOARD_SAVE_HEAD_SIZE))
        return false;
    const u8* at = head;
    const s32 savedId = BoardSaveGet<s32>(at);
    at += 4; // the slot is found again by the id
    const float startPercent = BoardSaveGet<float>(at);
    const float stateTime = BoardSaveGet<float>(at);
    const float tickProgress = BoardSaveGet<float>(at);
    const u8 savedState = BoardSaveGet<u8>(at);
    const u8 savedNextState = BoardSaveGet<u8>(at);
    const u8 darkenAlpha = BoardSaveGet<u8>(at);
    const s32 starsSent = BoardSaveGet<s32>(at);
    const float boardY = BoardSaveGet<float>(at);
    const float lvlUpY = BoardSaveGet<float>(at);
    const float rewardY = BoardSaveGet<float>(at);
    const float holdTime = BoardSaveGet<float>(at);
    const s32 rewardCoins = BoardSaveGet<s32>(at);
    const s32 rewardShown = BoardSaveGet<s32>(at);
    const u8 tickSoundPlayed = BoardSaveGet<u8>(at);
    const float buttonDelay = BoardSaveGet<float>(at);
    const float preDelay = BoardSaveGet<float>(at);
    const s32 rewardTextWidth = BoardSaveGet<s32>(at);
    // Both saved states must lie within the enum, up to EXIT.
    if (savedState > MISSION_RESULTS_STATE_EXIT || savedNextState > MISSION_RESULTS_STATE_EXIT)
        return false;

    // Medals and star are read into new objects and kept only when the whole record read.
    MissionManager* missions = MissionManager::GetInstance();
    std::unique_ptr<MissionMedal> medals[2];
    u8 present = 0;
    for (std::unique_ptr<MissionMedal>& medal : medals)
    {
        if (!file->Read(&present, 1))
            return false;
        if (present != 0)
        {
            // Built for the current mission level and then overwritten by the saved record. If
            // that read fails, the unique_ptr frees it and the board keeps its own medal.
            medal = std::make_unique<MissionMedal>(missions->GetMissionLevel());
            if (!medal->LoadState(file))
                return false;
        }
    }
    if (!file->Read(&present, 1))
        return false;
    std::unique_ptr<MissionStar> star;
    if (present != 0)
    {
        // The zero vectors are only a placeholder, since LoadState replaces every saved field.
        // This new star's trail pointer is null.
        star = std::make_unique<MissionStar>(_Vector2<float>(0.0f, 0.0f), 0, _Vector2<float>(0.0f, 0.0f));
        if (!star->LoadState(file))
            return false;
    }

    m_startPercent = startPercent;
    m_stateTime = stateTime;
    m_tickProgress = tickProgress;
    state = savedState;
    nextState = savedNextState;
    m_darkenAlpha = darkenAlpha;
    m_boardY = boardY;
    m_lvlUpY = lvlUpY;
    m_rewardY = rewardY;
    m_holdTime = holdTime;
    // A reward above the level's own would pay any sum.
    m_rewardCoins = std::clamp(rewardCoins, 0, std::max(0, missions->GetMissionReward()));
    m_rewardShown = rewardShown;
    m_tickSoundPlayed = tickSoundPlayed;
    m_buttonDelay = buttonDelay;
    m_preDelay = preDelay;
    m_rewardTextWidth = rewardTextWidth;
    SetCoinText(m_rewardShown, true);
    // A record without a medal or star leaves the object the board already holds in place. A
    // record with one replaces the old object and frees it.
    if (medals[0])
    {
        delete m_medal;
        m_medal = medals[0].release();
    }
    if (medals[1])
    {
        delete m_nextMedal;
        m_nextMedal = medals[1].release();
    }
    if (star)
    {
        delete m_star;
        m_star = star.release();
    }

    // Text 591 is set for the current-missions states and 592 for the others. NONE and
    // WAIT_MISSION_OBJS get no continue text.
    if (state == MISSION_RESULTS_STATE_CURRENT_MISSIONS || state == MISSION_RESULTS_STATE_CURRENT_MISSIONS_WAIT)
        SetContinueText(GETSTRING(&game_work.stringTable, 591));
    else if (state != MISSION_RESULTS_STATE_NONE && state != MISSION_RESULTS_STATE_WAIT_MISSION_OBJS)
        SetContinueText(GETSTRING(&game_work.stringTable, 592));
    // Relies on the all-complete states being numbered in a row from IN to OUT.
    if (state >= MISSION_RESULTS_STATE_ALL_COMPLETE_IN && state <= MISSION_RESULTS_STATE_ALL_COMPLETE_OUT)
        CreateCashInPrompt();

    m_objective = nullptr;
    m_objectiveIdx = 0;
    // Slots 0 to 2 are searched for the saved id. With no match the objective stays null at index
    // 0, and the star count below becomes 0.
    for (int slot = 0; slot <= 2; ++slot)
    {
        MissionObjective* objective = missions->GetObjective(slot);
        if (objective && objective->GetUniqueID() == savedId)
        {
            m_objective = objective;
            m_objectiveIdx = slot;
            break;
        }
    }
    // More stars than the mission has would loop the auto-completion for ever.
    const int starCount = m_objective && m_objective->GetMissionInfo() ? m_objective->GetMissionInfo()->difficulty : 0;
    // For example, a difficulty of 3 turns a saved 7 into 3 and a saved -2 into 0.
    m_starsSent = std::clamp(starsSent, 0, std::max(0, starCount));
    return true;
}

// One star's lock step: it levels the mission up and pays the reward when the level changed or the
// maximum is reached. The reward is read after LevelUpLevel, so it is the new level's reward.
void MissionResultsTask::AutoCompleteLock()
{
    MissionManager* missions = MissionManager::GetInstance();
    const int level = missions->GetMissionLevel();
    missions->LevelUpLevel();
    if (missions->ReachedMaxLevel() || missions->GetMissionLevel() != level)
        BoardSavePay(missions->GetMissionReward());
}

void MissionResultsTask::VersionAutoComplete()
{
    MissionManager* missions = MissionManager::GetInstance();
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    // Without a current objective nothing is finished here: the walk below starts at slot 0
    // and takes every completed objective, as the board itself would.
    if (m_objective)
    {
        // A star still in flight gets its LevelUp here, and the state moves on so that the lock
        // step below also runs for it.
        if (state == MISSION_RESULTS_STATE_STAR_TRAVEL)
        {
            missions->LevelUp(1);
            state = MISSION_RESULTS_STATE_STAR_LOCK;
        }
        if (state == MISSION_RESULTS_STATE_STAR_LOCK)
            AutoCompleteLock();
        if (m_rewardCoins > 0)
            BoardSavePay(m_rewardCoins);
        // Zeroed so the coins are paid only once.
        m_rewardCoins = 0;
        const int stars = m_objective->GetMissionInfo() ? m_objective->GetMissionInfo()->difficulty : 0;
        // Sends only the stars still owed. For example, with difficulty 3 and m_starsSent at 1,
        // the loop runs for 1 and 2, giving two more LevelUp and lock steps.
        for (; m_starsSent < stars; ++m_starsSent)
        {
            missions->LevelUp(1);
            AutoCompleteLock();
        }
        // A state that already showed the tick has counted the completion, so it is not counted
        // again here.
        if (!BoardSaveTickCounted(state))
            statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_TOTAL_MISSIONS_COMPLETED, 1);
        NextObjective();
    }
    else
    {
        m_objectiveIdx = -1;
        NextObjective();
    }
    // Each objective that NextObjective hands on gets all its stars from 0 and one completion
    // count, until NextObjective yields none.
    while (m_objective)
    {
        const int stars = m_objective->GetMissionInfo() ? m_objective->GetMissionInfo()->difficulty : 0;
        for (m_starsSent = 0; m_starsSent < stars; ++m_starsSent)
        {
            missions->LevelUp(1);
            AutoCompleteLock();
        }
        statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_TOTAL_MISSIONS_COMPLETED, 1);
        NextObjective();
    }
    // Completed objectives in the three slots are replaced, and each replacement is flagged new.
    for (int slot = 0; slot <= 2; ++slot)
    {
        MissionObjective* objective = missions->GetObjective(slot);
        if (!objective || !objective->IsComplete())
            continue;
        missions->ChangeOutObjective(slot, true);
        if (MissionObjective* replacement = missions->GetObjective(slot))
            replacement->SetNew(true);
    }
}
