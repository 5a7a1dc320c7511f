/*
 * Unlocks purchase achievements by reading inventory quantities, and only while the achievement
 * task is the shop. The subtype is matched against three hashes computed on the first Update. The
 * matching-set subtype needs both items of any row in paidList owned. The other two subtypes
 * compare the summed quantities of goldenList or jpList with m_total.
 */
#include "Game/Progress/AchievementKinds.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"

// Each row names two items; owning at least one of each item in any row counts as a matching set.
const char* const PurchaseAchievement::paidList[10][2] = {
    {"TOPHAT", "SUIT_UP"},           {"GREEN_MOHAWK", "PUNK_CLOTHS"}, {"NERD_GLASSES", "LAB_COAT"},
    {"TRAMBLET_HEAD", "TRAMBLET_BODY"}, {"ZOMBIE_HEAD", "ZOMBIE_BODY"}, {"SENSEI_HEAD", "SENSEI_BODY"},
    {"ROBOT_HEAD", "ROBOT_BODY"},    {"WORKER_HEAD", "WORKER_BODY"},  {"SUPER_HEAD", "SUPER_BODY"},
    {"KING_HEAD", "KING_BODY"},
};

const char* const PurchaseAchievement::goldenList[6] = {
    "VEHICLE_GOLD_BIRD", "VEHICLE_GOLD_GRAVITY",    "VEHICLE_GOLD_HOG",
    "VEHICLE_GOLD_MECH", "VEHICLE_GOLD_TELEPORTER", "VEHICLE_GOLD_DRAGON",
};

const char* const PurchaseAchievement::jpList[11] = {
    "VORIZUV_BUBBLE", "VORIZUV_STEAM",       "VORIZUV_TRADITIONAL", "VORIZUV_SHARK",
    "VORIZUV_LASER",  "VORIZUV_RAINBOW",     "VORIZUV_FRUIT",       "VORIZUV_AFTERBURNER",
    "VORIZUV_MONEY",  "VORIZUV_CHRISTMAS_TREE", "VORIZUV_SNOW",
};

namespace
{
    // Zero until the first Update fills all three; a zero MATCHING_SET is what triggers the
    // filling.
    u32 MATCHING_SET = 0;
    u32 GOLD_VEHICLE = 0;
    u32 VORIZUV = 0;

    int PurchaseAchievementSum(const char* const* items, int count)
    {
        Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
        int sum = 0;
        // Sums quantities, so several copies of one item count more than once: quantities 1, 0 and
        // 2 give 3.
        for (int i = 0; i < count; ++i)
            sum += inventory->GetItemQty(items[i]);
        return sum;
    }
}

void PurchaseAchievement::Update()
{
    if (m_unlocked)
        return;
    if (!MATCHING_SET)
    {
        MATCHING_SET = StringHash("MATCHING_SET");
        GOLD_VEHICLE = StringHash("GOLD_VEHICLE");
        VORIZUV = StringHash("VORIZUV");
    }
    // Outside the shop task nothing is checked, even after the hashes are set.
    if (AchievementState::Task() != AchievementState::TASK_SHOP)
        return;
    if (m_subtype == MATCHING_SET)
    {
        if (CheckMatchingPair())
            UnlockAchievement();
    }
    else if (m_subtype == GOLD_VEHICLE)
    {
        if (GetGoldenCount() >= m_total)
            UnlockAchievement();
    }
    else if (m_subtype == VORIZUV)
    {
        if (GetVorizuvCount() >= m_total)
            UnlockAchievement();
    }
}

bool PurchaseAchievement::CheckMatchingPair()
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    for (const auto& pair : paidList)
        if (inventory->GetItemQty(pair[0]) >= 1 && inventory->GetItemQty(pair[1]) >= 1)
            return true;
    return false;
}

int PurchaseAchievement::GetGoldenCount()
{
    // The counts passed here and below are the lengths of the lists.
    return PurchaseAchievementSum(goldenList, 6);
}

int PurchaseAchievement::GetVorizuvCount()
{
    return PurchaseAchievementSum(jpList, 11);
}
