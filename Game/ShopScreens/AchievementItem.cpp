/*
 * Achievement rows for the shop list: each row wraps one achievement and reports its name,
 * description and progress to the list. Rows sort by progress, and each draws its backing bands, a
 * progress bar, an icon plate, the name and a points label. Three textures are shared by all rows;
 * the first LoadContent loads them, and any row's UnloadContent clears them for every row.
 * LoadContent builds the texts and the plate size that Draw uses. Update must run each frame
 * before Draw, since it sets the position and the visibility that Draw checks.
 */
#include "Game/ShopScreens/AchievementItem.h"

#include <cstdio>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Progress/GameAchievement.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/Types/Vector3.h"

// Shared across every row: the bar's fill, the bar's backing, and the question-mark plate shown
// for locked achievements.
Ombrel::Texture2DPtr AchievementItem::pFillTexture;
Ombrel::Texture2DPtr AchievementItem::pBackingTexture;
Ombrel::Texture2DPtr AchievementItem::pSecretTexture;

namespace
{
    // The game font's points glyph, U+E008, in UTF-8.
    const char* const ACHIEVEMENT_POINTS_GLYPH = "\xEE\x80\x88";
    // The string table entry a locked secret achievement shows in place of its real description.
    const int ACHIEVEMENT_SECRET_TEXT = 74;
    // Half of the 445-unit row width; row-relative x positions are measured from the row's centre
    // with it.
    const float ACHIEVEMENT_ROW_HALF_WIDTH = 222.5f;
    // The tallest plate that keeps 4 units clear of a closed row's 56-unit band.
    const float ACHIEVEMENT_ICON_HEIGHT = 48.0f;

    // A missing texture gives a zero size, so sizes derived from it collapse to nothing instead of
    // dereferencing null.
    _Vector2<float> AchievementTexels(const Ombrel::Texture2DPtr& texture)
    {
        if (!texture)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    }

    void AchievementDraw(Ombrel::Texture2DPtr texture, _Vector2<float> centre, _Vector2<float> size, float u0, float u1,
                         float v0, float v1)
    {
        if (texture)
            Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, 0.0f, u0, u1, v0, v1, Colour::White);
    }

    // The bar's backing shape, also used for the tab's glow on an unlocked row: the two halves
    // of the image a quarter of its height tall, 4 units apart, and a 4-unit strip between.
    void AchievementBarShape(const Ombrel::Texture2DPtr& texture, float x, float y)
    {
        // For a texture h texels tall, each half is drawn h/4 tall, with centres (h/4 + 4)/2 above
        // and below y. With h = 64, the halves cover y+2 to y+18 and y-18 to y-2, and the centre
        // strip fills y-2 to y+2: 36 units in all.
        const _Vector2<float> t = AchievementTexels(texture);
        const _Vector2<float> half(t.x / 2.0f, t.y / 4.0f);
        AchievementDraw(texture, _Vector2<float>(x, y + (t.y / 4.0f + 4.0f) / 2.0f), half, 0.0f, 1.0f, 0.0f, 0.5f);
        AchievementDraw(texture, _Vector2<float>(x, y - (t.y / 4.0f + 4.0f) / 2.0f), half, 0.0f, 1.0f, 0.5f, 1.0f);
        AchievementDraw(texture, _Vector2<float>(x, y), _Vector2<float>(t.x / 2.0f, 4.0f), 0.0f, 1.0f, 0.45f, 0.55f);
    }

    // A band of the row backing b tall centred at yc, with caps of width wc whose u reaches c
    // in from each edge.
    void AchievementBand(const Ombrel::Texture2DPtr& texture, float x, float yc, float b, float wc, float c, float v0,
                         float v1)
    {
        // The middle piece stretches the texture's second quarter across whatever the two caps
        // leave of the 445 units. Each cap's outer edge sits exactly at the row's edge.
        AchievementDraw(texture, _Vector2<float>(x, yc), _Vector2<float>(445.0f - 2.0f * wc, b), 0.25f, 0.5f, v0, v1);
        AchievementDraw(texture, _Vector2<float>(x + wc / 2.0f - ACHIEVEMENT_ROW_HALF_WIDTH, yc),
                        _Vector2<float>(wc, b), 0.0f, c, v0, v1);
        AchievementDraw(texture, _Vector2<float>(x - wc / 2.0f + ACHIEVEMENT_ROW_HALF_WIDTH, yc),
                        _Vector2<float>(wc, b), 1.0f - c, 1.0f, v0, v1);
    }
}

AchievementItem::AchievementItem(GameAchievement* achievement) : m_achievement(achievement)
{
    // A row made without an achievement keeps an empty points label.
    if (m_achievement)
        m_pointsText = std::string(ACHIEVEMENT_POINTS_GLYPH) + " " + std::to_string(m_achievement->GetScore());
}

const char* AchievementItem::GetTitle()
{
    return m_achievement ? m_achievement->GetName() : "";
}

const char* AchievementItem::GetDescription()
{
    if (!m_achievement)
        return "";
    // A secret achievement keeps its real description hidden until it is unlocked.
    if (m_achievement->IsSecret() && !m_achievement->IsUnlocked())
        return GETSTRING(&game_work.stringTable, ACHIEVEMENT_SECRET_TEXT);
    return m_achievement->GetDescription();
}

bool AchievementItem::IsPurchased()
{
    return m_achievement && m_achievement->IsUnlocked();
}

float AchievementItem::GetProgress()
{
    // An unlocked row counts as complete whatever percentage it reports. A row with no achievement
    // counts as 0.
    if (IsPurchased())
        return 1.0f;
    return m_achievement ? m_achievement->GetProgressPercent() / 100.0f : 0.0f;
}

bool AchievementItem::SortAchievements(ShopItem* a, ShopItem* b)
{
    // Rows of another kind count as done when owned.
    AchievementItem* rowA = dynamic_cast<AchievementItem*>(a);
    AchievementItem* rowB = dynamic_cast<AchievementItem*>(b);
    // Higher progress sorts first; equal progress falls back to the original order. A half-done
    // achievement therefore sorts after any owned row of another kind.
    const float pa = rowA ? rowA->GetProgress() : a->IsPurchased() ? 1.0f : 0.0f;
    const float pb = rowB ? rowB->GetProgress() : b->IsPurchased() ? 1.0f : 0.0f;
    if (pa != pb)
        return pa > pb;
    return a->GetOriginalSortIdx() < b->GetOriginalSortIdx();
}

void AchievementItem::LoadContent()
{
    // Each shared texture is loaded only when absent. The question plate goes through the
    // downscaler unless the device is an iPad or has a retina display.
    if (!pFillTexture)
        pFillTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/shop/achievementBar.tex");
    if (!pBackingTexture)
        pBackingTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/shop/achievementBacking.tex");
    if (!pSecretTexture)
        pSecretTexture = DownScaleTextureLoader::LoadImage("textures/menus/shop/AchievementIcons/question.tex",
                                                           !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    // Both texts are rebuilt on every call from the points string and title current at that time.
    delete m_costText;
    m_costText = new Ombrel::FancyBakedString(game_work.pFont, m_pointsText.c_str(), 12.0f, Colour::White, -1, 0.0f,
                                              1.0f, Colour::Black, 0.0f, Colour::Black, 0.0f, Colour::White, 0, 0.0f,
                                              0.0f, 0.0f, 0.0f, Colour::White, Colour::White);
    delete m_nameText;
    m_nameText = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 260, 24, Ombrel::ALIGN_LEFT_CENTRE, 1, 6);
    m_nameText->SetStroke(1.0f, Colour::Black);
    m_nameText->SetGradient(Colour::White, Colour::White, false);
    m_nameText->SetText(GetTitle());
    // Locked rows take their size from the question plate. The centre offset is taken before the
    // height clamp, so a 128 x 128-texel plate gives a 64 x 64 size and offset 32. Clamped to 48 x
    // 48, it keeps that offset of 32.
    m_icon = m_achievement && m_achievement->IsUnlocked() ? m_achievement->GetTexture() : Ombrel::Texture2DPtr();
    m_iconSize = AchievementTexels(m_icon ? m_icon : pSecretTexture) * 0.5f;
    m_iconCentreOffset = m_iconSize.x / 2.0f;
    // The plates are painted larger than a row: drawn at half size they would reach over the
    // rows above and below. Smaller, a plate keeps its centre, and the name its place.
    if (m_iconSize.y > ACHIEVEMENT_ICON_HEIGHT)
        m_iconSize = m_iconSize * (ACHIEVEMENT_ICON_HEIGHT / m_iconSize.y);
}

void AchievementItem::UnloadContent()
{
    pFillTexture = Ombrel::Texture2DPtr();
    pBackingTexture = Ombrel::Texture2DPtr();
    pSecretTexture = Ombrel::Texture2DPtr();
    ShopItem::UnloadContent();
}

void AchievementItem::Update(Game&, ShopTab* tab, int sortIdx, _Vector2<float>* position)
{
    // The row is marked inactive and hidden while its tab, index and eased height are updated.
    // Visibility is then settled by the on-screen test at the new position.
    m_visible = false;
    m_active = false;
    if (tab)
        m_categoryIdx = static_cast<u8>(tab->GetTabIdx());
    m_categorySortIdx = sortIdx;
    m_myTab = tab;
    EaseHeight();
    m_active = true;
    if (position)
        m_position = *position;
    m_visible = OnScreen();
}

void AchievementItem::Draw(Game&, ShopTab* tab, int index)
{
    if (!m_visible)
        return;
    const float x = m_position.x;
    const float y = m_position.y;
    DrawBacking(tab, index);
    DrawProgressBar(tab, m_position, 0.0f);

    // The plate's centre sits an eighth of the backing's texel width in from the row's left edge,
    // plus the centre offset. The row's parity picks the light or dark backing.
    const float W = AchievementTexels((index & 1) ? pBackingLight : pBackingDark).x;
    const float h = m_iconCentreOffset;
    const _Vector2<float> icon(x + W / 8.0f - ACHIEVEMENT_ROW_HALF_WIDTH + h, y);
    if (IsPurchased())
    {
        // An achievement unlocked after LoadContent gets its texture here, but keeps the size
        // measured from the question plate.
        if (!m_icon && m_achievement)
            m_icon = m_achievement->GetTexture();
        AchievementDraw(m_icon, icon, m_iconSize, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    else
        AchievementDraw(pSecretTexture, icon, m_iconSize, 0.0f, 1.0f, 0.0f, 1.0f);
    if (m_nameText)
    {
        // The name starts the centre offset to the right of the plate's centre and 12 units above
        // it.
        m_nameText->SetTranslation(_Vector3<float>(icon.x + h, icon.y + 12.0f, 0.0f), false);
        m_nameText->Draw(1.0f, 0.0f, true);
    }
    if (m_costText)
        m_costText->Draw(_Vector3<float>(x + 174.5f - 4.0f, y, 0.0f), 1.0f, 0.0f, Ombrel::ALIGN_RIGHT_CENTRE);
}

int AchievementItem::FillPieces(float f, float x, float y, float fillWidth, FillPiece (&pieces)[3])
{
    if (f <= 0.0f)
        return 0;
    // F is the filled height in half-units: a full bar is 89, drawn 44.5 units tall from y-22.25
    // to y+22.25. Up to F = 8, a single sliver grows up from the bottom edge. Past that come a
    // 2-unit bottom cap, a stretched middle M/2 tall and a 2-unit top cap resting on the middle.
    // At f = 1, M is 81, so the middle covers y-20.25 to y+20.25 and the caps fill the last 2
    // units at each end. A fraction of 0 or below draws nothing.
    const float F = 89.0f * f;
    const float w = fillWidth / 2.0f;
    if (F <= 8.0f)
    {
        pieces[0] = {_Vector2<float>(x, y - 22.25f + F / 4.0f), _Vector2<float>(w, F / 2.0f), 0.0f, 1.0f};
        return 1;
    }
    const float M = F - 8.0f;
    pieces[0] = {_Vector2<float>(x, y - 21.25f), _Vector2<float>(w, 2.0f), 0.5f, 1.0f};
    pieces[1] = {_Vector2<float>(x, y - 20.25f + M / 4.0f), _Vector2<float>(w, M / 2.0f), 0.25f, 0.75f};
    pieces[2] = {_Vector2<float>(x, y - 19.25f + M / 2.0f), _Vector2<float>(w, 2.0f), 0.0f, 0.5f};
    return 3;
}

void AchievementItem::DrawProgressBar(ShopTab* tab, _Vector2<float> position, float offset)
{
    // The bar's centre sits 9.8 units in from the row's left edge.
    const float X = position.x + 9.8f - ACHIEVEMENT_ROW_HALF_WIDTH;
    const float y = position.y + offset;
    AchievementBarShape(pBackingTexture, X, y);
    if (IsPurchased())
    {
        // An unlocked row gets the tab's glow over its bar instead of a fill. The row's own tab is
        // used before the one passed in.
        ShopTab* glowTab = m_myTab ? m_myTab : tab;
        if (glowTab && glowTab->GetItemGlowTexture())
            AchievementBarShape(glowTab->GetItemGlowTexture(), X, y);
        return;
    }
    if (!m_achievement)
        return;
    FillPiece pieces[3];
    const int n = FillPieces(m_achievement->GetProgressPercent() / 100.0f, X, y, AchievementTexels(pFillTexture).x,
                             pieces);
    for (int i = 0; i < n; ++i)
        AchievementDraw(pFillTexture, pieces[i].centre, pieces[i].size, 0.0f, 1.0f, pieces[i].v0, pieces[i].v1);
}

void AchievementItem::DrawUnHighlighted(ShopTab*, int index, bool glow)
{
    const Ombrel::Texture2DPtr& backing = (index & 1) ? pBackingLight : pBackingDark;
    const _Vector2<float> half = AchievementTexels(backing) * 0.5f;
    // A glowing row's caps each take half the backing; an ordinary row's take a sixteenth.
    const float c = glow ? 0.5f : 0.0625f;
    const float wc = half.x * c;
    const float x = m_position.x;
    const float y = m_position.y;
    // A row exactly 56 tall counts as closed and draws one band; any other height is split into
    // three.
    if (m_height == 56.0f)
        AchievementBand(backing, x, y, half.y, wc, c, 0.0f, 1.0f);
    else
    {
        // An opening row is drawn in three bands: the top of the texture, a thin slice stretched
        // to fill the extra height, and an 8-unit bottom edge. For half.y = 56 and height 104,
        // they cover y-20 to y+28, y-76 to y-20 and y-84 to y-76.
        const float T = m_height + 16.0f;
        const float b1 = half.y - 8.0f;
        const float yc1 = y + 4.0f;
        const float b2 = T - b1 - 16.0f;
        const float yc2 = yc1 - (T / 2.0f - 8.0f);
        const float yc3 = yc2 - (b2 / 2.0f + 4.0f);
        AchievementBand(backing, x, yc1, b1, wc, c, 0.0f, 0.875f);
        AchievementBand(backing, x, yc2, b2, wc, c, 0.875f, 0.9f);
        AchievementBand(backing, x, yc3, 8.0f, wc, c, 0.875f, 1.0f);
    }
    if (pBackingArrowGlowRight && glow)
        AchievementDraw(pBackingArrowGlowRight, _Vector2<float>(x - half.x / 4.0f + ACHIEVEMENT_ROW_HALF_WIDTH - 4.0f, y),
                        AchievementTexels(pBackingArrowGlowRight) * 0.5f, 0.0f, 1.0f, 0.0f, 1.0f);
}

void AchievementItem::DrawHighlighted(ShopTab*, int, bool)
{
    DrawItemBackingHighlighted();
    const float x = m_position.x;
    const float y = m_position.y;
    const float ws = AchievementTexels(pBackingSelected).x / 2.0f;
    AchievementDraw(pBackingArrowGlowDown, _Vector2<float>(x - ws / 4.0f + ACHIEVEMENT_ROW_HALF_WIDTH - 4.0f, y),
                    AchievementTexels(pBackingArrowGlowDown) * 0.5f, 0.0f, 1.0f, 0.0f, 1.0f);
    // The long description is drawn only once the row has opened to at least 104 units.
    if (m_height >= 104.0f && m_longDescription)
    {
        m_longDescription->SetTranslation(_Vector3<float>(x - 206.5f, y - 34.0f, 0.0f), false);
        m_longDescription->Draw(1.0f, 0.0f, true);
    }
}

void AchievementItem::UpdateDescriptionText()
{
    // The row is flagged to use the long description even when the text box has not been made yet.
    m_useLongDescription = true;
    if (m_longDescription)
    {
        m_longDescription->SetText(GetDescription());
        m_longDescription->Update();
    }
}
