#pragma once
// The My Stuff tab's statistics page: a profile block (the worn costume pieces, the mission
// medal and the collected badges, which two toggle buttons order as earned or by number),
// then one block per statistics category, a two-column list of titles and values under the
// category's heading. The blocks are rows that can be neither bought nor equipped.

#include <string>
#include <vector>

#include "Game/Progress/StatisticsManager.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class MissionBadge;
class MissionMedal;
class ToggleButton;
struct ClothingInfo;

class ShopStatItem : public ShopItem
{
public:
    ShopStatItem(Shop* shop, int statKey, int categoryIndex);
    ~ShopStatItem() override {}

    // The profile block, then a block per category with its heading; at most the tab's 12
    // headings' worth of categories, and statistics without a title are left out.
    static void AddStatItems(Shop* shop, ShopTab* tab);
    // The same from a given list of categories.
    static void AddStatItems(Shop* shop, ShopTab* tab, const StatisticsManager::STAT_CATEGORY* const* categories,
                             int count);

    void UpdateInformation(ShopTab* tab, int sortIdx) override;
    void UpdateNameDescription() override;
    const char* GetDeliverableIdentifier() override { return nullptr; }
    bool IsPurchased() override { return true; }
    bool IsConsumable() override { return false; }
    bool CanEquip() override { return false; }
    bool CanUnequip() override { return false; }
    void SetHighlighted(bool, bool) override {}
    void UpdateDescriptionText() override;
    void DrawUnHighlighted(ShopTab* tab, int index, bool arrows) override;

    u32 GetStatKey() const { return m_statKey; }

protected:
    u32 m_statKey;
};

class ShopStatCollection : public ShopStatItem
{
public:
    ShopStatCollection(Shop* shop, int categoryIndex, Colour valuesColour, Colour titlesColour);
    ~ShopStatCollection() override;

    // The category index is not used.
    void AppendStat(const char* title, u32 key, int categoryIndex);

    void LoadContent() override {}
    void UnloadContent() override;
    void Update(Game& game, ShopTab* tab, int sortIdx, _Vector2<float>* position) override;
    void Draw(Game& game, ShopTab* tab, int index) override;
    void UpdateInformation(ShopTab* tab, int sortIdx) override;
    void UpdateNameDescription() override;
    const char* GetTitle() override { return nullptr; }
    void UpdateDescriptionText() override;
    void DrawHighlighted(ShopTab* tab, int index, bool arrows) override;
    void DrawUnHighlighted(ShopTab* tab, int index, bool arrows) override;

    const std::string& GetTitlesText() const { return m_titlesText; }
    const std::vector<u32>& GetStatKeys() const { return m_statKeys; }
    Colour GetValuesColour() const { return m_valuesColour; }
    Colour GetTitlesColour() const { return m_titlesColour; }
    Ombrel::BakedStringBox* GetTitlesBox() const { return m_titlesBox; }
    Ombrel::BakedStringBox* GetValuesBox() const { return m_valuesBox; }

protected:
    std::string m_titlesText;
    std::vector<u32> m_statKeys;
    Colour m_valuesColour;
    Colour m_titlesColour;
    Ombrel::BakedStringBox* m_valuesBox;
    Ombrel::BakedStringBox* m_titlesBox;
};

class ShopProfileItem : public ShopStatCollection
{
public:
    explicit ShopProfileItem(Shop* shop);
    ~ShopProfileItem() override;

    void LoadContent() override;
    void UnloadContent() override;
    void Update(Game& game, ShopTab* tab, int sortIdx, _Vector2<float>* position) override;
    void UpdateNameDescription() override;
    bool InputUpdate(Game& game, _Vector2<float> point) override;
    const char* GetTitle() override { return "Tovlo Pannikel"; }
    void DrawUnHighlighted(ShopTab* tab, int index, bool arrows) override;

    static bool AscendingOrderCalled();
    static bool EarnedOrderCalled();
    void AscendingOrder();
    void EarnedOrder();
    // The badge under the point that is not highlighted yet, highlighted with the others
    // dimmed; without one every badge is normal again. Null without one.
    MissionBadge* SelectBadgeAtPosition(_Vector2<float> point);
    void CreateMedal();
    // The height of the badge rows.
    float CreateBadges();
    void DrawMedal();

    // One collected badge's places: in the order earned, in the order of badge numbers, and
    // its draw-layer offset there (copies of a badge stack under the first).
    struct BadgePlace
    {
        _Vector2<float> earned;
        _Vector2<float> ascending;
        s32 depth;
    };
    // The places of the collected badge ids (in collection order), with the vertical offset
    // y0 of the grid; returns the height of the badge rows: 84 a row of five, 0 for none.
    static float LayoutBadges(const std::vector<u32>& ids, float y0, std::vector<BadgePlace>& places);

    bool IsEarnedOrder() const { return m_earnedOrder; }
    float GetEarnedHeight() const { return m_earnedHeight; }
    float GetAscendingHeight() const { return m_ascendingHeight; }
    _Vector2<float> GetMedalOffset() const { return m_medalOffset; }
    MissionMedal* GetMedal() const { return m_medal; }
    const std::vector<MissionBadge*>& GetBadges() const { return m_badges; }
    const std::vector<ClothingInfo*>& GetClothes() const { return m_clothes; }
    ToggleButton* GetAscendingButton() const { return m_ascendingButton; }
    ToggleButton* GetEarnedButton() const { return m_earnedButton; }

    static ShopProfileItem* curProfile;

private:
    bool HighLevelMedal() const;
    // Switches the badges to the order and the block to its height; both ease there.
    void SetOrder(bool earned);
    // Where the two order buttons go: either side of the block, above the badge grid.
    void PlaceButtons();

    std::vector<ClothingInfo*> m_clothes;
    MissionMedal* m_medal;
    _Vector2<float> m_medalOffset;
    ToggleButton* m_ascendingButton;
    ToggleButton* m_earnedButton;
    bool m_earnedOrder;
    float m_earnedHeight;
    float m_ascendingHeight;
    std::vector<MissionBadge*> m_badges;
    // The places of m_badges, in the same order.
    std::vector<BadgePlace> m_places;
};

// Worn pieces are drawn in ascending priority.
bool SortClothes(ClothingInfo* a, ClothingInfo* b);
