/*
 * Turns a catalogue entry into an offer to complete one active mission. Construction reads the
 * slot and difficulty from the deliverable identifier and the category. UpdateInformation matches
 * them against the live objective, sets the icon and sort place, and decides whether the row is
 * skipped; ItemPurchased then completes that objective. The description and purchased state come
 * from the objective only after UpdateInformation has run. Any inventory quantity the store grants
 * is removed after each update and each purchase.
 */
#include "Game/ShopScreens/ShopMissionItem.h"

#include <cstdlib>
#include <cstring>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionInformation.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionObjective.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/ShopScreens/Shop.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/InAppStore/AppStoreItem.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    // The prefixes are skipped by their length, not compared.
    const size_t MISSION_ITEM_SLOT_PREFIX = 15;       // "UNLOCK_MISSION_"
    const size_t MISSION_ITEM_DIFFICULTY_PREFIX = 24; // "MissionUnlockDifficulty_"

    // Parses the number that follows a fixed-length prefix. Null text or text shorter than the
    // prefix gives 0, and so does text with no leading digits under atoi.
    int MissionItemNumberAfter(const char* text, size_t prefix)
    {
        if (!text || std::strlen(text) < prefix)
            return 0;
        return std::atoi(text + prefix);
    }
}

ShopMissionItem::ShopMissionItem(Shop* shop, long storeIndex) : ShopItem(shop, storeIndex)
{
    ReadNumbers();
}

ShopMissionItem::ShopMissionItem(Shop* shop, const Json::Value& sku, const Json::Value& deliverable)
    : ShopItem(shop, sku, deliverable)
{
    ReadNumbers();
}

// Both constructors end here. For example, "UNLOCK_MISSION_2" gives slot 1 and
// "MissionUnlockDifficulty_3" gives difficulty 3. A missing number gives slot -1, which Objective
// rejects. The item starts skipped and uninformed until UpdateInformation runs.
void ShopMissionItem::ReadNumbers()
{
    m_difficulty = MissionItemNumberAfter(GetCategory(), MISSION_ITEM_DIFFICULTY_PREFIX);
    m_missionSlot = MissionItemNumberAfter(GetDeliverableIdentifier(), MISSION_ITEM_SLOT_PREFIX) - 1;
    m_descriptionText.clear();
    m_skip = true;
    m_informed = false;
}

MissionObjective* ShopMissionItem::Objective() const
{
    // Only slots 0 to 2 map to an objective.
    if (m_missionSlot < 0 || m_missionSlot > 2)
        return nullptr;
    return MissionManager::GetInstance()->GetObjective(m_missionSlot);
}

void ShopMissionItem::DropQuantity()
{
    // A purchase grants under the store item's unique identifier, so that quantity is the one
    // to drop; any kept under the deliverable identifier goes too.
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    const Ombrel::AsciiString* unique = GetUniqueItemID();
    // Null or empty identifiers are skipped, and the owned amount is subtracted so each count
    // returns to zero.
    for (const char* identifier : {GetDeliverableIdentifier(), unique ? unique->c_str() : nullptr})
    {
        if (!identifier || !identifier[0])
            continue;
        const int owned = inventory->GetItemQty(identifier);
        if (owned != 0)
            inventory->ModifyItemQty(identifier, -owned);
    }
}

void ShopMissionItem::UpdateInformation(ShopTab* tab, int sortIdx)
{
    m_iconSize = _Vector2<float>(44.0f, 44.0f);
    // Sorts offers by slot, then by difficulty, and is set before the base update runs: slot 0
    // with difficulty 2 gives 102, and slot 2 with difficulty 1 gives 121.
    m_originalSortIdx = 10 * m_missionSlot + 100 + m_difficulty;
    ShopItem::UpdateInformation(tab, sortIdx);
    MissionObjective* objective = Objective();
    const bool match = objective && objective->GetMissionInfo() &&
                       objective->GetMissionInfo()->difficulty == m_difficulty;
    if (match)
        m_icon = objective->GetIcon();
    DropQuantity();
    m_informed = true;
    // Only the offer whose difficulty matches the objective in its slot stays listed; a slot
    // without mission info hides every offer for it.
    m_skip = !match;
}

bool ShopMissionItem::IsPurchased()
{
    // Until UpdateInformation has run, the item reports not purchased.
    MissionObjective* objective = m_informed ? Objective() : nullptr;
    return objective && objective->IsComplete();
}

const char* ShopMissionItem::GetDescription()
{
    MissionObjective* objective = m_informed ? Objective() : nullptr;
    if (!objective)
        return "";
    const char* lead;
    if (objective->IsComplete())
    {
        objective->ClearProgress();
        lead = GETSTRING(&game_work.stringTable, "SHOP_MISSION_ALREADY_PURCHASED");
    }
    else
        lead = GETSTRING(&game_work.stringTable, "SHOP_MISSION_PURCHASE");
    // The objective's text is refreshed and appended after the lead string. The result is kept in
    // m_descriptionText, so the returned pointer stays valid until the next call.
    objective->UpdateDisplayString(false);
    const char* text = objective->GetDisplayText();
    m_descriptionText = std::string(lead ? lead : "") + " " + (text ? text : "");
    return m_descriptionText.c_str();
}

void ShopMissionItem::ItemPurchased()
{
    // The sound, popup and save run only while m_prompt is set. The flag is set at the end, so a
    // call made with it cleared completes the mission without them.
    if (m_prompt && game_work.pSound)
        game_work.pSound->PlayEffect(75);
    m_purchaseSuccessful = true;
    Ombrel::AppStoreItem* product = GetProduct();
    // Coins spent grow by the product's currency amount, or by 0 without a product.
    StatisticsManager::GetInstance()->IncrementValue(
        StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT,
        static_cast<u32>(product ? product->GetProductPurchaseCurrencyAmount() : 0));
    if (m_missionSlot >= 0 && m_missionSlot <= 2)
        MissionManager::GetInstance()->CompleteObjective(m_missionSlot);
    if (!m_hidden && m_shop && m_prompt)
        m_shop->SpawnPopup(0, static_cast<Ombrel::AppStoreItem::AppStoreItemFailedStatus>(0));
    // No save is written while a save is loading.
    if (!game_work.loadingSave && m_prompt)
        GameSaveSystem::GetInstance()->SaveGame();
    DropQuantity();
    m_prompt = true;
}

int ShopMissionItem::StarPositions(int n, _Vector2<float> s, float starWidth, _Vector2<float>* centres, int max)
{
    // Example with starWidth 20: for n = 3, d = 8, and the centres are (x-8, y), (x, y-4) and
    // (x+8, y). For n = 2, d = 9, and the centres are x-4.5 and x+4.5 on one line.
    const float d = (n >= 3 ? 0.8f : 0.9f) * starWidth / 2.0f;
    s.x -= static_cast<float>(n - 1) / 2.0f * d;
    float step = -4.0f;
    int count = 0;
    for (int i = 0; i < n && count < max; ++i)
    {
        centres[count++] = s;
        s.x += d;
        if (n >= 3)
        {
            s.y += step;
            step = -step;
        }
    }
    return count;
}

void ShopMissionItem::Draw(Game& game, ShopTab* tab, int index)
{
    ShopItem::Draw(game, tab, index);
    MissionObjective* objective = Objective();
    if (IsPurchased() || !m_visible || !objective || !objective->GetMissionInfo())
        return;
    Ombrel::Texture2DPtr star = MissionObjective::pStar;
    if (!star)
        return;
    const float Ws = pBackingSelected ? static_cast<float>(pBackingSelected->GetWidth()) : 0.0f;
    // The row's start comes from the selected backing's width and the icon offset; it is shifted
    // by the offset when the objective has an icon, then moved 8 in y.
    _Vector2<float> s(m_position.x + Ws / 8.0f - 222.5f + m_iconCentreOffset, m_position.y);
    if (objective->GetIcon())
        s.y -= 0.8f * m_iconCentreOffset;
    s.y += 8.0f;
    const _Vector2<float> size(star->GetWidth() * 0.5f, star->GetHeight() * 0.5f);
    _Vector2<float> centres[8];
    // The star count is the mission's difficulty, capped at the 8 centres the buffer holds.
    const int n = StarPositions(objective->GetMissionInfo()->difficulty, s, static_cast<float>(star->GetWidth()),
                                centres, 8);
    for (int i = 0; i < n; ++i)
        Ombrel::Simple2DSystem::DrawSprite(star, centres[i], size, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, Colour::White);
}
