#pragma once
// The achievements tab's row of one game achievement: its icon (a question mark while it is
// locked), its name, its points after the points glyph, a vertical progress bar at the left
// end and, opened, its description. It is never bought; the tab orders the rows unlocked
// first, then by progress, then in the order the tab received them.

#include <string>

#include "Game/ShopScreens/ShopItem.h"

class GameAchievement;

class AchievementItem : public ShopItem
{
public:
    explicit AchievementItem(GameAchievement* achievement);

    void LoadContent() override;
    void UnloadContent() override;
    void Update(Game& game, ShopTab* tab, int sortIdx, _Vector2<float>* position) override;
    void Draw(Game& game, ShopTab* tab, int index) override;
    void UpdateInformation(ShopTab*, int) override {}
    const char* GetTitle() override;
    const char* GetDescription() override;
    const char* GetCostString() override { return m_pointsText.c_str(); }
    const char* GetDeliverableIdentifier() override { return m_pointsText.c_str(); }
    bool ShouldSkip() override { return false; }
    bool IsPurchased() override;
    bool IsEquiped() override { return true; }
    void UpdateDescriptionText() override;
    void DrawHighlighted(ShopTab* tab, int index, bool glow) override;
    void DrawUnHighlighted(ShopTab* tab, int index, bool glow) override;
    void ItemPurchased() override {}
    using ShopItem::UpdateNameDescription;
    virtual void UpdateNameDescription(const char*) {}

    GameAchievement* GetAchievement() const { return m_achievement; }
    const std::string& GetPointsText() const { return m_pointsText; }
    // 1 once unlocked, else the achievement's progress as a fraction.
    float GetProgress();
    void DrawProgressBar(ShopTab* tab, _Vector2<float> position, float offset);
    static bool SortAchievements(ShopItem* a, ShopItem* b);

    // One sprite of the progress bar's fill: centre, size and the texture's v range.
    struct FillPiece
    {
        _Vector2<float> centre;
        _Vector2<float> size;
        float v0, v1;
    };
    // The fill of a fraction f for a bar centred at (x, y) with a fill texture fillWidth
    // pixels wide: none at 0 or below, one sprite up to 8 texture units high, else a bottom
    // cap, a stretched middle and a top cap. Returns the number of pieces.
    static int FillPieces(float f, float x, float y, float fillWidth, FillPiece (&pieces)[3]);

    static Ombrel::Texture2DPtr pFillTexture;
    static Ombrel::Texture2DPtr pBackingTexture;
    static Ombrel::Texture2DPtr pSecretTexture;

private:
    GameAchievement* m_achievement;
    std::string m_pointsText;
};
