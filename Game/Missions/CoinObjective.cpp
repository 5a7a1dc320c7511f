/*
 * Tracks the coin missions by polling, on each Update, one of three sources chosen by the
 * objective type: the run's coin count, the currency balance, or the coin-group manager. Progress
 * is counted as rises between updates. m_lastRunCoins holds the run count seen last, and for
 * spending m_count holds the balance seen last, so a drop in the balance while in the shop adds to
 * m_spent. Reaching the target calls CompleteObjective, after which Update returns early.
 * LevelRestarted resets the single-run kinds, and SaveState and LoadState handle four 4-byte
 * fields after the common record, in the same order.
 */
#include "Game/Missions/CoinObjective.h"

#include <cstdlib>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Source/File/File.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    // Task ids compared with the task manager's GetTask: run coins are counted in the run and
    // slots tasks, per-run group counts reset on the results board, and spending is measured only
    // in the shop.
    const long COIN_TASK_RUN = 2;
    const long COIN_TASK_SLOTS = 3;
    const long COIN_TASK_RESULTS_BOARD = 4;
    const long COIN_TASK_SHOP = 7;

    // Gives -1 when there is no task manager, which matches none of the task ids above, so nothing
    // is counted.
    long CoinCurrentTask()
    {
        return game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    }

    s32 CoinBalance()
    {
        return Ombrel::InventoryManager::GetInstance()->GetCurrencyQty(COIN_CURRENCY_ID);
    }

    // Writes the value's 4 bytes as they lie in memory; LoadState reads them back with 4-byte
    // reads in the same order.
    bool CoinWrite(Ombrel::File* file, s32 value)
    {
        return file->Write(static_cast<const void*>(&value), 4);
    }
}

CoinObjective::CoinObjective() : MissionObjective(nullptr), m_target(0), m_count(0), m_spent(0), m_lastRunCoins(0) {}

// param1 holds the target as text; atoi gives 0 for text that holds no number.
CoinObjective::CoinObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_target(info ? std::atoi(info->param1) : 0), m_count(0), m_spent(0), m_lastRunCoins(0)
{
    m_displayValue1 = m_target;
    m_displayValue2 = 0;
    // m_remaining starts as what is still to do: the full target for the collecting kinds, 0 for
    // the no-coin distance kind, and target minus spent (the full target, as m_spent starts at 0)
    // for spending.
    switch (ObjectiveType())
    {
    case OBJECTIVE_COINS_COLLECT_GAME:
    case OBJECTIVE_COINS_COLLECT_TOTAL:
    case OBJECTIVE_COIN_GROUPS_RUN:
        m_remaining = m_target;
        break;
    case OBJECTIVE_COINS_NOT_COLLECT:
        m_remaining = 0;
        break;
    case OBJECTIVE_SPEND_COINS:
        // The starting balance is the base from which later drops are measured as spending.
        m_count = CoinBalance();
        m_remaining = m_target - m_spent;
        break;
    default:
        break;
    }
    MissionObjective::UpdateDisplayString(false);
    BuildFonts();
}

// Adds only rises of the run's count since the last call: with m_lastRunCoins 10 and a count of
// 14, 4 is added; a fall, such as a new run starting at 0, adds nothing and only moves the base.
void CoinObjective::CountRunCoins()
{
    const s32 runCoins = static_cast<s32>(game_work.GetCoinCount());
    const s32 d = runCoins - m_lastRunCoins;
    if (d > 0)
        m_count += d;
    m_remaining = m_target - m_count;
    m_lastRunCoins = runCoins;
    if (m_count >= m_target)
        CompleteObjective();
}

void CoinObjective::CountCoinGroups(unsigned type)
{
    const long task = CoinCurrentTask();
    // A per-run count that no restart cleared starts again after the run.
    if (type == OBJECTIVE_COIN_GROUPS_RUN && task == COIN_TASK_RESULTS_BOARD)
    {
        m_count = 0;
        m_remaining = m_target;
        return;
    }
    if (task != COIN_TASK_RUN)
        return;
    const int n = CoinGroupManager::GetInstance()->GetCompletedCount();
    // Nothing is counted or shown while no group is completed.
    if (n <= 0)
        return;
    // A marker at the player's position, shifted by the level offset, and a sound show the rise;
    // if Create fails, only the marker and sound are skipped and the count still rises.
    if (TouchedEffect* marker = static_cast<TouchedEffect*>(ActorManager::Instance()->Create(22)))
    {
        marker->Init(nullptr);
        _Vector2<float> at = game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
        if (game_work.pLevel)
            at.x -= game_work.pLevel->GetOffset().x;
        marker->SetPosition(at);
        marker->DisablePop();
        marker->SetExclamationType();
        marker->SetColour(Colour(255, 255, 0, 128));
        if (game_work.pSound)
            game_work.pSound->PlayEffect(161);
    }
    m_count += n;
    m_remaining = m_target - m_count;
    if (m_count >= m_target)
        CompleteObjective();
}

void CoinObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    const long task = CoinCurrentTask();
    const bool counting = task == COIN_TASK_RUN || task == COIN_TASK_SLOTS;
    const unsigned type = ObjectiveType();
    switch (type)
    {
    // Outside the counting tasks the single-run kind starts over, so only one run's coins count.
    case OBJECTIVE_COINS_COLLECT_GAME:
        if (counting)
            CountRunCoins();
        else
        {
            m_remaining = m_target;
            m_count = 0;
            m_lastRunCoins = 0;
        }
        break;
    case OBJECTIVE_COINS_COLLECT_TOTAL:
        if (counting)
            CountRunCoins();
        else
            m_lastRunCoins = static_cast<s32>(game_work.GetCoinCount());
        break;
    case OBJECTIVE_COINS_NOT_COLLECT:
        // Completes once the distance reaches the target while the run's coin count is still 0.
        if (task == COIN_TASK_RUN && game_work.pLevel && game_work.pLevel->GetDistanceRan() >= m_target &&
            game_work.GetCoinCount() == 0)
            CompleteObjective();
        break;
    case OBJECTIVE_SPEND_COINS:
    {
        // Only a drop in the balance while in the shop counts: balance 500 then 350 adds 150.
        // Outside the shop the base just follows the balance, so coins gained or lost elsewhere
        // never count.
        m_remaining = m_target - m_spent;
        const s32 balance = CoinBalance();
        if (task == COIN_TASK_SHOP)
        {
            const s32 d = m_count - balance;
            if (d > 0)
            {
                m_spent += d;
                if (m_spent > m_target)
                    CompleteObjective();
            }
        }
        m_count = balance;
        break;
    }
    case OBJECTIVE_COIN_GROUPS_RUN:
    case OBJECTIVE_COIN_GROUPS_ALL_RUNS:
        CountCoinGroups(type);
        break;
    default:
        break;
    }
    UpdateDisplayString(false);
}

void CoinObjective::LevelRestarted()
{
    // Only the single-run kinds start over on a restart; the all-runs kinds keep their counts.
    const unsigned type = ObjectiveType();
    if (type != OBJECTIVE_COIN_GROUPS_RUN && type != OBJECTIVE_COINS_COLLECT_GAME)
        return;
    m_count = 0;
    m_remaining = m_target;
    m_lastRunCoins = 0;
}

bool CoinObjective::SaveState(Ombrel::File* file)
{
    if (!MissionObjective::SaveState(file))
        return false;
    return CoinWrite(file, m_target) && CoinWrite(file, m_count) && CoinWrite(file, m_spent) &&
           CoinWrite(file, m_lastRunCoins);
}

bool CoinObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    // Fields read before a failed read keep their new values; after a full read the display string
    // is rebuilt with force.
    if (!file->Read(&m_target, 4) || !file->Read(&m_count, 4) || !file->Read(&m_spent, 4) ||
        !file->Read(&m_lastRunCoins, 4))
        return false;
    UpdateDisplayString(true);
    return true;
}
