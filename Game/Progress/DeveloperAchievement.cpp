/*
 * One kind serves three keyword subtypes, chosen by comparing m_subtype with each keyword's hash.
 * FLOOR_STREAK keeps a streak of runs that end in death without leaving the floor. SHOP_IDLE times
 * an unbroken stay on the shop with no category open. MENU_CLOSE counts the title menu going from
 * out to in. Their fields are independent, and all of them are saved together.
 */
#include <cstring>

#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/AchievementKinds.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/ShopScreens/Shop.h"
#include "Source/File/StringHash.h"

const char* const DeveloperAchievement::FLOOR_KEYWORD = "FLOOR_STREAK";
const char* const DeveloperAchievement::SHOP_KEYWORD = "SHOP_IDLE";
const char* const DeveloperAchievement::MENU_KEYWORD = "MENU_CLOSE";

namespace
{
    u32 developerFloorHash = 0;
    u32 developerShopHash = 0;
    u32 developerMenuHash = 0;
    // The player's state while the intro runs.
    const s32 DEVELOPER_PLAYER_INTRO = 1;
}

DeveloperAchievement::DeveloperAchievement(TiXmlElement* element, int type)
    : GameAchievement(element, type), m_menuWasOut(false), m_count(0), m_leftFloor(false), m_deathCounted(false),
      m_shopSeconds(0.0f)
{
}

void DeveloperAchievement::Update()
{
    if (m_unlocked)
        return;
    // All three hashes are set together on first use, so the floor hash alone guards them.
    if (!developerFloorHash)
    {
        developerFloorHash = StringHash(FLOOR_KEYWORD);
        developerShopHash = StringHash(SHOP_KEYWORD);
        developerMenuHash = StringHash(MENU_KEYWORD);
    }
    const long task = AchievementState::Task();
    if (m_subtype == developerFloorHash)
    {
        // While alive, any moment outside the intro state without running marks the run as having
        // left the floor. Both flags reset at results.
        Player* player = game_work.pPlayer;
        if (task == AchievementState::TASK_PLAY && player)
        {
            if (player->IsDead())
            {
                // m_deathCounted allows one decision per run: a run that never left the floor
                // extends the streak, and one that did resets it to 0.
                if (!m_deathCounted)
                {
                    m_deathCounted = true;
                    if (!m_leftFloor)
                    {
                        ++m_count;
                        if (m_count >= m_total)
                            UnlockAchievement();
                    }
                    else
                        m_count = 0;
                }
            }
            else if (player->State() != DEVELOPER_PLAYER_INTRO && !player->IsRunning())
                m_leftFloor = true;
        }
        else if (task == AchievementState::TASK_RESULTS)
        {
            m_leftFloor = false;
            m_deathCounted = false;
        }
    }
    else if (m_subtype == developerShopHash)
    {
        if (task == AchievementState::TASK_SHOP && game_work.pShop && game_work.pShop->GetCurrentCategory() == -1)
        {
            // Time accumulates only while the condition holds, and any other frame resets it, so
            // with a total of 30 the shop must sit idle for 30 seconds at a stretch.
            m_shopSeconds += game_work.frameTime;
            if (static_cast<s32>(m_shopSeconds) >= m_total)
                UnlockAchievement();
        }
        else
            m_shopSeconds = 0.0f;
    }
    else if (m_subtype == developerMenuHash)
    {
        const bool out = game_work.pTitleMenu && game_work.pTitleMenu->IsMenuOut();
        // Only the closing edge counts, though progress refreshes on either edge.
        if (out != m_menuWasOut)
        {
            if (!out)
                ++m_count;
            SetProgress(m_count);
            if (m_count >= m_total)
                UnlockAchievement();
        }
        m_menuWasOut = out;
    }
}

const char* DeveloperAchievement::GetDescription()
{
    return DescriptionWithProgress(static_cast<int>(m_count), static_cast<int>(m_total));
}

void DeveloperAchievement::PackOwn(u8* own) const
{
    // Own layout: the menu flag at byte 0, the count at 4, the floor and death flags at 8 and 9,
    // and the shop seconds at 12, so the own buffer needs 16 bytes.
    own[0] = m_menuWasOut ? 1 : 0;
    std::memcpy(own + 4, &m_count, 4);
    own[8] = m_leftFloor ? 1 : 0;
    own[9] = m_deathCounted ? 1 : 0;
    std::memcpy(own + 12, &m_shopSeconds, 4);
}

void DeveloperAchievement::UnpackOwn(const u8* own)
{
    m_menuWasOut = own[0] != 0;
    std::memcpy(&m_count, own + 4, 4);
    m_leftFloor = own[8] != 0;
    m_deathCounted = own[9] != 0;
    std::memcpy(&m_shopSeconds, own + 12, 4);
}
