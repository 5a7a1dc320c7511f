#pragma once
// The offer to complete one of the three active missions for coins. The catalogue has one
// per mission slot ("UNLOCK_MISSION_<slot 1-3>") and difficulty ("MissionUnlockDifficulty_
// <n>"); only the offer whose slot holds a mission of its difficulty is listed. It is drawn
// as a row with the mission's difficulty in stars and never keeps an inventory quantity.

#include <string>

#include "Game/ShopScreens/ShopItem.h"
#include "Source/Types/Types.h"

class MissionObjective;

class ShopMissionItem : public ShopItem
{
public:
    ShopMissionItem(Shop* shop, long storeIndex);
    ShopMissionItem(Shop* shop, const Json::Value& sku, const Json::Value& deliverable);

    void Draw(Game& game, ShopTab* tab, int index) override;
    void UpdateInformation(ShopTab* tab, int sortIdx) override;
    const char* GetDescription() override;
    bool ShouldSkip() override { return m_skip; }
    bool IsPurchased() override;
    bool IsEquiped() override { return IsPurchased(); }
    void ItemPurchased() override;

    s32 GetDifficulty() const { return m_difficulty; }
    s32 GetMissionSlot() const { return m_missionSlot; }

    // The centres of a row of n difficulty stars from the start point s, stars starWidth
    // pixels wide: one or two a little apart, three or more closer and alternating 4 units
    // down and back. Fills at most max centres; returns how many it filled.
    static int StarPositions(int n, _Vector2<float> s, float starWidth, _Vector2<float>* centres, int max);

private:
    void ReadNumbers();
    MissionObjective* Objective() const;
    // Removes every owned unit: an offer can always be bought again.
    void DropQuantity();

    s32 m_difficulty;
    s32 m_missionSlot;
    bool m_skip;
    bool m_informed;
    std::string m_descriptionText;
};
