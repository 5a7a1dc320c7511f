// The profile block at the top of the statistics page.

#include <algorithm>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/ToggleButton.h"
#include "Game/Missions/MissionBadge.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionMedal.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/ShopScreens/ShopStatItem.h"
#include "Source/Display/Simple2DSystem.h"

// The single instance the static button callbacks act on. Each constructor sets it, and only that
// same instance's destructor clears it.
ShopProfileItem* ShopProfileItem::curProfile = nullptr;

namespace
{
    const char* const PROFILE_BUTTON_TEXTURE = "textures/menus/results2/barLeaderBoard.tex";
    // The badge grid: five to a row, 84 apart.
    const int BADGES_PER_ROW = 5;
    const float BADGE_SPACING = 84.0f;
    const float BADGE_FULL_ROW_WIDTH = 336.0f;
    const float BADGE_GRID_TOP = -104.0f;
    // Badge numbers the ascending order walks.
    const u32 BADGE_HIGHEST_NUMBER = 125;
    const float PROFILE_BLOCK_MARGIN = 56.0f;
    const int MEDAL_LAYER = 3;
    const int BADGE_LAYER = 7;

    ToggleButton* ProfileButton(const char* text, bool (*callback)())
    {
        // Buttons are made at the origin; PlaceButtons moves them before each update and draw.
        ToggleButton* button = new ToggleButton(Ombrel::Simple2DSystem::LoadImage(PROFILE_BUTTON_TEXTURE), 0.0f, 0.0f,
                                                callback, _Vector2<float>(222.0f, 18.0f), 0.5f);
        button->SetupText(text, 10.0f, Colour::White, _Vector2<float>(0.0f, 0.0f), 1, 0, 1.0f, Colour::Black);
        return button;
    }
}

// Lower priority comes first. With stable_sort, pieces of equal priority keep their kind order.
bool SortClothes(ClothingInfo* a, ClothingInfo* b)
{
    return a->priority < b->priority;
}

ShopProfileItem::ShopProfileItem(Shop* shop)
    : ShopStatCollection(shop, -1, Colour::White, Colour::White), m_medal(nullptr), m_medalOffset(0.0f, 0.0f),
      m_ascendingButton(nullptr), m_earnedButton(nullptr), m_earnedOrder(true), m_earnedHeight(0.0f),
      m_ascendingHeight(0.0f)
{
    m_highlighted = false;
    curProfile = this;
    // Both buttons reach this object only through the static callbacks and curProfile.
    m_ascendingButton = ProfileButton("ASCENDING ORDER", &ShopProfileItem::AscendingOrderCalled);
    m_earnedButton = ProfileButton("ORDER EARNED", &ShopProfileItem::EarnedOrderCalled);
}

ShopProfileItem::~ShopProfileItem()
{
    // The static is cleared only when it still points here, so a newer profile stays reachable.
    if (curProfile == this)
        curProfile = nullptr;
    delete m_ascendingButton;
    m_ascendingButton = nullptr;
    delete m_earnedButton;
    m_earnedButton = nullptr;
    delete m_nameText;
    m_nameText = nullptr;
    // This also releases the clothing, medal, badges and places.
    ShopProfileItem::UnloadContent();
}

bool ShopProfileItem::AscendingOrderCalled()
{
    if (curProfile)
        curProfile->AscendingOrder();
    // Both callbacks return false whatever they did.
    return false;
}

bool ShopProfileItem::EarnedOrderCalled()
{
    if (curProfile)
        curProfile->EarnedOrder();
    return false;
}

void ShopProfileItem::AscendingOrder()
{
    SetOrder(false);
}

void ShopProfileItem::EarnedOrder()
{
    SetOrder(true);
}

void ShopProfileItem::SetOrder(bool earned)
{
    m_earnedOrder = earned;
    // Only the target height changes here. Each badge is told which of its two positions to use.
    m_targetHeight = earned ? m_earnedHeight : m_ascendingHeight;
    for (MissionBadge* badge : m_badges)
        badge->SetDrawOrder(m_earnedOrder);
}

void ShopProfileItem::LoadContent()
{
    m_icon = Ombrel::Simple2DSystem::LoadImage("textures/menus/shop/itemicons/blank.tex");
    // Clothing is set up on the player before the pieces are read.
    if (game_work.pPlayer)
        game_work.pPlayer->SetupClothingAndWeapons();
    // Pieces from an earlier load are released first, so each fetched piece is released once, here
    // or in UnloadContent.
    for (ClothingInfo* piece : m_clothes)
        Clothing::ReleaseClothingInfoPtr(piece);
    m_clothes.clear();
    // Kinds from VORIZUV to BODY are tried in order; kinds without a piece are left out.
    for (int kind = CLOTHING_KIND_VORIZUV; kind <= CLOTHING_KIND_BODY; ++kind)
        if (ClothingInfo* piece = Clothing::GetClothingInfoPtr(kind, false))
            m_clothes.push_back(piece);
    std::stable_sort(m_clothes.begin(), m_clothes.end(), SortClothes);
    CreateMedal();
    // The margin goes onto all three heights. m_height is then set straight to the current order's
    // height, so the block opens at its final size.
    m_targetHeight += PROFILE_BLOCK_MARGIN;
    m_earnedHeight += PROFILE_BLOCK_MARGIN;
    m_ascendingHeight += PROFILE_BLOCK_MARGIN;
    m_targetHeight = m_height = m_earnedOrder ? m_earnedHeight : m_ascendingHeight;
    // No badge moves on entry.
    for (size_t i = 0; i < m_badges.size() && i < m_places.size(); ++i)
    {
        m_badges[i]->SetEarnedOrderFlag(m_earnedOrder);
        m_badges[i]->SetPosition(m_earnedOrder ? m_places[i].earned : m_places[i].ascending);
    }
}

bool ShopProfileItem::HighLevelMedal() const
{
    // Mission levels above 5 get the taller medal area.
    return m_medal && m_medal->GetMissionLevel() > 5;
}

void ShopProfileItem::CreateMedal()
{
    m_visible = false;
    if (!m_medal)
        m_medal = new MissionMedal(MissionManager::GetInstance()->GetMissionLevel());
    // The base height is 96, or 120 for a high-level medal. This gives a medal offset in y of -40
    // for 96 and -52 for 120.
    const float b0 = HighLevelMedal() ? 120.0f : 96.0f;
    m_height = m_targetHeight = b0;
    m_medalOffset = _Vector2<float>(0.0f, (b0 - 40.0f) * -0.5f - 12.0f);
    const float rows = CreateBadges();
    const float buttons = m_badges.size() > 2 ? 36.0f : 0.0f;
    // Example: 12 badges make 3 rows, or 252. Adding 36 for the order buttons to a 96 base gives
    // 384.
    m_targetHeight = m_height = b0 + rows + buttons;
    m_earnedHeight = m_targetHeight;
    // Ascending order caps the badge rows at 2100, which is 25 rows of 84; below that cap both
    // orders have the same height.
    m_ascendingHeight = std::min(b0 + 2100.0f + buttons, b0 + rows + buttons);
}

float ShopProfileItem::LayoutBadges(const std::vector<u32>& ids, float y0, std::vector<BadgePlace>& places)
{
    const int n = static_cast<int>(ids.size());
    // Every place starts zeroed, and with no ids the grid takes no height.
    places.assign(ids.size(), BadgePlace{_Vector2<float>(0.0f, 0.0f), _Vector2<float>(0.0f, 0.0f), 0});
    if (n == 0)
        return 0.0f;
    const int lastRow = (n - 1) / BADGES_PER_ROW;
    auto cell = [&](int g) {
        // A partial last row is centred on its own width. With n = 7, row 0 spans x from -168 to
        // 168 in steps of 84, and row 1 sits at -42 and 42. Rows step 84 from BADGE_GRID_TOP plus
        // y0.
        const bool partial = n % BADGES_PER_ROW != 0 && g / BADGES_PER_ROW == lastRow;
        const float rowWidth = partial ? static_cast<float>(n % BADGES_PER_ROW - 1) * BADGE_SPACING
                                       : BADGE_FULL_ROW_WIDTH;
        return _Vector2<float>(static_cast<float>(g % BADGES_PER_ROW) * BADGE_SPACING - rowWidth / 2.0f,
                               -static_cast<float>(g / BADGES_PER_ROW) * BADGE_SPACING + BADGE_GRID_TOP + y0);
    };
    // Earned order is collection order, with one cell per badge.
    for (int i = 0; i < n; ++i)
        places[i].earned = places[i].ascending = cell(i);
    // By number: copies of one badge share a cell, each further one up to the third a step
    // behind and lower left.
    int g = 0;
    // Each number present takes the next cell. Ids of 0 or above 125 never match, so they keep
    // their earned-order place. Because k is capped at 2, a fourth and later copy share the third
    // copy's offset and depth.
    for (u32 v = 1; v <= BADGE_HIGHEST_NUMBER; ++v)
    {
        int k = 0;
        for (int i = 0; i < n; ++i)
        {
            if (ids[i] != v)
                continue;
            places[i].ascending = cell(g) + _Vector2<float>(-4.0f, -3.0f) * static_cast<float>(k);
            places[i].depth = -k;
            k = std::min(k + 1, 2);
        }
        if (k > 0)
            ++g;
    }
    // The height is whole rows counted from n, with a partial last row counted as a full one.
    return static_cast<float>(lastRow + 1) * BADGE_SPACING;
}

float ShopProfileItem::CreateBadges()
{
    MissionBadgeManager* manager = MissionBadgeManager::GetInstance();
    // Only ids that have a definition count as that badge's number.
    std::vector<u32> ids;
    for (u32 id : manager->GetCollected())
        ids.push_back(manager->GetBadgeInfo(id) ? id : 0);
    float y0 = HighLevelMedal() ? -12.0f : 0.0f;
    // The grid shifts by -12 for the tall medal, and by -36 more to leave room for the order
    // buttons, which appear only with more than two badges.
    if (ids.size() > 2)
        y0 -= 36.0f;
    std::vector<BadgePlace>& places = m_places;
    const float rows = LayoutBadges(ids, y0, places);
    // Old badges are deleted before new ones are built from the current collection; each new badge
    // starts in its earned place.
    for (MissionBadge* badge : m_badges)
        delete badge;
    m_badges.clear();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        MissionBadge* badge = new MissionBadge(manager->GetBadgeInfo(manager->GetCollected()[i]), true);
        badge->SetPosition(places[i].earned);
        badge->SetEarnedPosition(places[i].earned);
        badge->SetAscendingPosition(places[i].ascending);
        badge->SetDepth(places[i].depth);
        m_badges.push_back(badge);
    }
    return rows;
}

void ShopProfileItem::PlaceButtons()
{
    // The buttons sit 111.5 left and right of centre, on a line relative to the medal that is 12
    // further negative for the tall medal.
    const float yb = HighLevelMedal() ? -102.5f : -90.5f;
    const float y = m_position.y + m_medalOffset.y + yb;
    if (m_ascendingButton)
        m_ascendingButton->SetPos(m_position.x - 111.5f, y);
    if (m_earnedButton)
        m_earnedButton->SetPos(m_position.x + 111.5f, y);
}

void ShopProfileItem::Update(Game& game, ShopTab* tab, int sortIdx, _Vector2<float>* position)
{
    for (MissionBadge* badge : m_badges)
        badge->Update();
    // Order buttons are active only with more than two badges, and their selection mirrors
    // m_earnedOrder.
    if (m_badges.size() > 2)
    {
        PlaceButtons();
        for (ToggleButton* button : {m_ascendingButton, m_earnedButton})
            if (button)
                button->Update();
        if (m_ascendingButton)
            m_ascendingButton->SetSelected(!m_earnedOrder);
        if (m_earnedButton)
            m_earnedButton->SetSelected(m_earnedOrder);
    }
    ShopStatCollection::Update(game, tab, sortIdx, position);
}

bool ShopProfileItem::InputUpdate(Game&, _Vector2<float> point)
{
    SelectBadgeAtPosition(point);
    // Touches only change badge highlights and never report as handled.
    return false;
}

MissionBadge* ShopProfileItem::SelectBadgeAtPosition(_Vector2<float> point)
{
    const _Vector2<float> origin = m_position + m_medalOffset;
    MissionBadge* selected = nullptr;
    // The last badge under the point that is not already highlighted wins. Tapping the highlighted
    // badge on its own leaves no selection, so every badge returns to normal.
    for (MissionBadge* badge : m_badges)
        if (badge->IsPointInside(point, origin) && !badge->IsHighlighted())
            selected = badge;
    for (MissionBadge* badge : m_badges)
    {
        // With a selection, every other badge is dimmed.
        if (!selected)
            badge->SetNormal();
        else if (badge == selected)
            badge->SetHighlighted();
        else
            badge->SetDimmed();
    }
    return selected;
}

void ShopProfileItem::DrawUnHighlighted(ShopTab* tab, int, bool)
{
    ShopStatCollection::DrawUnHighlighted(tab, 0, false);
    const float wd = pBackingDark ? static_cast<float>(pBackingDark->GetWidth()) : 0.0f;
    // Pieces are drawn in priority order from one origin plus each piece's offset, so later pieces
    // cover earlier ones.
    const _Vector2<float> origin(m_position.x + wd / 8.0f - 222.5f + m_iconSize.x / 2.0f + 4.0f, m_position.y - 4.0f);
    for (ClothingInfo* piece : m_clothes)
    {
        if (!piece->pTexture)
            continue;
        // The first frame of the sheet: fourth column, first row.
        const float h = piece->kind == CLOTHING_KIND_VORIZUV ? 0.25f : 0.125f;
        const _Vector2<float> size(static_cast<float>(piece->pTexture->GetWidth()) / 4.0f,
                                   static_cast<float>(piece->pTexture->GetHeight()) * h);
        Ombrel::Simple2DSystem::DrawSprite(piece->pTexture, origin + piece->offset, size, 0.0f, 0.75f, 1.0f, 0.0f, h,
                                           Colour::White);
    }
    DrawMedal();
}

void ShopProfileItem::DrawMedal()
{
    Batch* batch = game_work.pBatch;
    // Without a batch, none of the medal, badges or buttons is drawn.
    if (!batch)
        return;
    batch->Begin();
    // The medal and badges share this origin, which is also the origin SelectBadgeAtPosition tests
    // against.
    const _Vector2<float> origin = m_position + m_medalOffset;
    if (m_medal)
    {
        m_medal->SetPos(origin);
        m_medal->SetDrawbacking(false);
        m_medal->Draw(MEDAL_LAYER, _Vector2<float>(0.0f, 0.0f), _Vector2<float>(0.0f, 0.0f));
    }
    for (MissionBadge* badge : m_badges)
        badge->Draw(BADGE_LAYER, origin);
    if (m_badges.size() > 2)
    {
        // Buttons are placed again so they follow any position change since Update.
        PlaceButtons();
        for (ToggleButton* button : {m_ascendingButton, m_earnedButton})
            if (button)
                button->Draw(false, _Vector2<float>(1.0f, 1.0f));
    }
    batch->Draw();
    batch->End();
}

void ShopProfileItem::UpdateNameDescription()
{
    ShopStatCollection::UpdateDescriptionText();
    // The name text follows the title only when both exist.
    if (m_nameText && GetTitle())
        m_nameText->SetText(GetTitle());
}

void ShopProfileItem::UnloadContent()
{
    ShopStatCollection::UnloadContent();
    for (ClothingInfo* piece : m_clothes)
        Clothing::ReleaseClothingInfoPtr(piece);
    m_clothes.clear();
    if (m_medal)
        m_medal->UnloadAssets();
    // Deleting the medal lets the next CreateMedal build a new one at the current mission level.
    delete m_medal;
    m_medal = nullptr;
    for (MissionBadge* badge : m_badges)
        delete badge;
    m_badges.clear();
    m_places.clear();
}
