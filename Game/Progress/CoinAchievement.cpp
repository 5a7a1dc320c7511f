/*
 * Serves three type indices: COINS (3), SPEND_COINS (12) and MISS_FREE_TOKEN (24). Update branches
 * on m_type, and type 3 also branches on whether its subtype hashes as DEAD. m_lastAmount holds
 * the previous frame's coin reading, so each branch works on per-frame changes. The kind's own
 * record is 12 bytes: the count, the last amount and the token flag.
 */
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/SlotToken.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/AchievementKinds.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    enum
    {
        COIN_EARNED_OR_DEAD = 3,
        COIN_SPENT = 12,
        COIN_MISSED_FREE_TOKEN = 24,
    };
    const long COIN_SLOT_TOKEN_ACTOR_TYPE = 14;

    // Hashed on the first Update and then compared with m_subtype.
    u32 DEAD_STATE = 0;

    // The run's coin count as a signed amount.
    s32 CoinAchievementRunCoins()
    {
        return static_cast<s32>(game_work.GetCoinCount());
    }
}

CoinAchievement::CoinAchievement(TiXmlElement* element, int type)
    : GameAchievement(element, type), m_count(0), m_lastAmount(0), m_tokenMissed(false)
{
}

void CoinAchievement::Update()
{
    if (m_unlocked)
        return;
    if (!DEAD_STATE)
        DEAD_STATE = StringHash("DEAD");
    const long task = AchievementState::Task();
    switch (m_type)
    {
    case COIN_SPENT:
    {
        const s32 amount = AchievementState::CoinAmount();
        if (task == AchievementState::TASK_SHOP)
        {
            // Only drops in the balance while in the shop add to the count: 500 last frame and 350
            // now adds 150. Rises are ignored.
            const s32 d = amount - m_lastAmount;
            if (d < 0)
                m_count -= d;
            SetProgress(m_count);
            if (m_count >= m_total)
                UnlockAchievement();
        }
        // Refreshed in every task, so coins gained outside the shop never count as spending later.
        m_lastAmount = amount;
        break;
    }
    case COIN_MISSED_FREE_TOKEN:
        // Results clears the flag, so each run can count again. Outside play nothing is checked,
        // and during play nothing is checked without the bonus slot perk.
        if (task == AchievementState::TASK_RESULTS)
            m_tokenMissed = false;
        else if (task == AchievementState::TASK_PLAY && !m_tokenMissed &&
                 PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_BONUS_SLOT))
            UpdateMissedToken();
        break;
    case COIN_EARNED_OR_DEAD:
        if (m_subtype == DEAD_STATE)
        {
            Player* player = game_work.pPlayer;
            if (task == AchievementState::TASK_PLAY && player && player->IsDead())
            {
                // Coins gained after the player dies, while still in play, add up: 40 at death and
                // 55 on the next frame adds 15.
                const s32 d = CoinAchievementRunCoins() - m_lastAmount;
                if (d > 0)
                    m_count += d;
            }
            m_lastAmount = CoinAchievementRunCoins();
            SetProgress(m_count);
            if (m_count >= m_total)
                UnlockAchievement();
        }
        else
        {
            const s32 amount = AchievementState::CoinAmount();
            if (task == AchievementState::TASK_RESULTS)
            {
                // One frame's balance change at results must equal m_total exactly, or twice
                // m_total when PREMIUM_MACHINE is owned. With a total of 100, a change of 200
                // passes, and so does 201, since d / 2 truncates.
                const s32 d = amount - m_lastAmount;
                if (d == m_total ||
                    (Ombrel::InventoryManager::GetInstance()->GetItemQty("PREMIUM_MACHINE") > 0 && d / 2 == m_total))
                    UnlockAchievement();
            }
            m_lastAmount = amount;
        }
        break;
    default:
        break;
    }
}

// A free token that passes behind the player counts the run once.
void CoinAchievement::UpdateMissedToken()
{
    Player* player = game_work.pPlayer;
    if (!player)
        return;
    List<Actor*>::Iterator it;
    for (long n = 0; Actor* actor = ActorManager::Instance()->GetActor(COIN_SLOT_TOKEN_ACTOR_TYPE, n, &it); ++n)
    {
        SlotToken* token = static_cast<SlotToken*>(actor);
        if (token->IsCollected() || !token->IsFreeToken())
            continue;
        GameRect rect;
        player->SetupPlayerRectangle(&rect, nullptr, false);
        // The token's x is shifted by the level offset plus 16 before it is compared with the
        // player rectangle's left edge; at or left of that edge, it counts.
        const float x = token->GetPosition().x + (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f) + 16.0f;
        if (x <= static_cast<float>(rect.GetLeft()))
        {
            // The flag stops later frames from scanning, but within this scan each qualifying
            // token still adds one.
            m_tokenMissed = true;
            ++m_count;
            if (m_count >= m_total)
            {
                UnlockAchievement();
                return;
            }
        }
    }
}

const char* CoinAchievement::GetDescription()
{
    char count[24];
    char total[24];
    return DescriptionWithProgress(AchievementGroupedText(m_count, count, sizeof count),
                                   AchievementGroupedText(m_total, total, sizeof total));
}

bool CoinAchievement::LoadState(Ombrel::File* file, unsigned long size)
{
    // The older form: the two counts without the token flag.
    if (size == BASE_SAVE_SIZE + 8)
    {
        // With 8 own bytes only the count and last amount are read. PackOwn first fills the buffer
        // with the current values, and the token flag is then forced clear.
        u8 own[12];
        PackOwn(own);
        if (!LoadRecord(file, size, own, 8))
            return false;
        own[8] = 0;
        UnpackOwn(own);
        return true;
    }
    return GameAchievement::LoadState(file, size);
}

void CoinAchievement::PackOwn(u8* own) const
{
    std::memset(own, 0, 12);
    std::memcpy(own, &m_count, 4);
    std::memcpy(own + 4, &m_lastAmount, 4);
    own[8] = m_tokenMissed ? 1 : 0;
}

void CoinAchievement::UnpackOwn(const u8* own)
{
    std::memcpy(&m_count, own, 4);
    std::memcpy(&m_lastAmount, own + 4, 4);
    m_tokenMissed = own[8] != 0;
}
