/*
 * Builds the statistics rows of a shop tab and draws them. AddStatItems adds a profile row first,
 * then one ShopStatCollection per category: it fills each collection with its titled statistics
 * through AppendStat and labels the matching tab divider, and it switches off the dividers it does
 * not use. A collection keeps its titles as one newline-joined string and its keys in the same
 * order, so after UpdateDescriptionText the titles box and the values box line up line for line,
 * and the row height follows the titles' line count. The column boxes are created on first need
 * and freed by UnloadContent or the destructor.
 */
#include "Game/ShopScreens/ShopStatItem.h"

#include <algorithm>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/ShopScreens/ShopDivider.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Types/Vector3.h"

namespace
{
    // Half a row's width: left-side text starts at x minus this, and right-side text ends at x
    // plus this.
    const float STAT_ROW_HALF_WIDTH = 222.5f;
    // Each laid-out line of a category's columns, and the margin around them.
    const float STAT_LINE_HEIGHT = 21.0f;
    const float STAT_MARGIN = 16.0f;
    // Width of each column's text box; the values box is placed this far left of the right margin,
    // so its right-aligned lines end at that margin.
    const int STAT_COLUMN_WIDTH = 300;

    // Size of the texture in texels, or zero for a null pointer, so callers can size and offset
    // sprites without checking first.
    _Vector2<float> StatTexels(const Ombrel::Texture2DPtr& texture)
    {
        if (!texture)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    }

    // Draws the texture centred at the point with the given size; a null texture draws nothing.
    void StatDrawWhole(Ombrel::Texture2DPtr texture, _Vector2<float> centre, _Vector2<float> size)
    {
        if (texture)
            Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, Colour::White);
    }

    // Returns a new column text box in the game font with a black shadow and a one-colour
    // gradient; the caller owns it and must delete it.
    Ombrel::BakedStringBox* StatColumn(Ombrel::ALIGNMENT_TYPE alignment, Colour colour)
    {
        Ombrel::BakedStringBox* box =
            new Ombrel::BakedStringBox(game_work.pFont, 9.0f, STAT_COLUMN_WIDTH, 9000000, alignment, 9000, 12);
        box->SetShadow(2.0f, Colour::Black, _Vector3<float>(1.0f, -1.0f, 0.0f), 0);
        box->SetGradient(colour, colour, false);
        return box;
    }

    // Moves the box to the point and draws it; a null box is skipped, for example one that
    // UpdateDescriptionText has not created yet.
    void StatDrawBox(Ombrel::BakedStringBox* box, float x, float y)
    {
        if (!box)
            return;
        box->SetTranslation(_Vector3<float>(x, y, 0.0f), false);
        box->Draw(1.0f, 0.0f, true);
    }
}

// The category index is narrowed to u8, so values above 255 wrap; the current height and the
// target height start equal.
ShopStatItem::ShopStatItem(Shop* shop, int statKey, int categoryIndex) : ShopItem()
{
    m_shop = shop;
    m_statKey = static_cast<u32>(statKey);
    m_categoryIdx = static_cast<u8>(categoryIndex);
    m_height = m_targetHeight = 40.0f;
}

// Collects every category the StatisticsManager holds, in its order, and passes the list to the
// other overload.
void ShopStatItem::AddStatItems(Shop* shop, ShopTab* tab)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    std::vector<const StatisticsManager::STAT_CATEGORY*> categories;
    for (int i = 0; i < stats->GetCategorySize(); ++i)
        categories.push_back(stats->GetCategory(i));
    AddStatItems(shop, tab, categories.data(), static_cast<int>(categories.size()));
}

void ShopStatItem::AddStatItems(Shop* shop, ShopTab* tab, const StatisticsManager::STAT_CATEGORY* const* categories,
                                int count)
{
    // Without a tab nothing is added, not even the profile row.
    if (!tab)
        return;
    tab->AddItem(new ShopProfileItem(shop));
    StatisticsManager* stats = StatisticsManager::GetInstance();
    // Each block sits under its own heading, and the tab has no more headings than these.
    const int shown = std::min(std::max(count, 0), static_cast<int>(ShopTab::MAX_DIVIDERS));
    for (int i = 0; i < shown; ++i)
    {
        const StatisticsManager::STAT_CATEGORY* category = categories[i];
        // The block's category index is its position in this list, which is also the divider index
        // used just below.
        ShopStatCollection* block =
            new ShopStatCollection(shop, i, category->m_statValuesColour, category->m_statTitlesColour);
        tab->AddItem(block);
        if (ShopDivider* divider = tab->GetTabDivider(i))
            divider->SetText(GETSTRING(&game_work.stringTable, category->m_title.c_str()),
                             category->m_titleColourBase, category->m_titleColourMid, category->m_titleColourStroke);
        for (u32 key : category->m_statKeys)
        {
            // A statistic without a title has no line to show.
            const char* title = stats->GetTitle(key);
            if (title)
                block->AppendStat(title, key, i);
        }
    }
    // Dividers after the shown categories are switched off; a count of 0 or less turns every one
    // of them off.
    for (int j = shown; j < ShopTab::MAX_DIVIDERS; ++j)
        if (ShopDivider* divider = tab->GetTabDivider(j))
            divider->SetActive(false);
}

void ShopStatItem::UpdateInformation(ShopTab*, int)
{
    UpdateNameDescription();
}

// The description is refreshed first, then the name from the stat's title; a missing title shows
// as empty text, and nothing happens to the name while m_nameText is null.
void ShopStatItem::UpdateNameDescription()
{
    UpdateDescriptionText();
    if (m_nameText)
    {
        const char* title = StatisticsManager::GetInstance()->GetTitle(m_statKey);
        m_nameText->SetText(title ? title : "");
    }
}

void ShopStatItem::UpdateDescriptionText()
{
    // The description box is created once, 420 wide when long descriptions are on and 335
    // otherwise.
    if (!m_description)
        m_description = NewDescriptionBox(m_useLongDescription ? 420 : 335);
    m_description->SetText(StatisticsManager::GetInstance()->GetDescription(m_statKey));
    m_description->Update();
}

// Draws only the name, 10 in from the row's left edge and at half the row's height.
void ShopStatItem::DrawUnHighlighted(ShopTab*, int, bool)
{
    if (!m_nameText)
        return;
    m_nameText->SetTranslation(
        _Vector3<float>(m_position.x - STAT_ROW_HALF_WIDTH + 10.0f, m_position.y + m_height / 2.0f, 0.0f), false);
    m_nameText->Draw(1.0f, 0.0f, true);
}

// Passes stat key 0 because a collection holds many keys; it stays hidden and has no icon until
// Update makes it visible.
ShopStatCollection::ShopStatCollection(Shop* shop, int categoryIndex, Colour valuesColour, Colour titlesColour)
    : ShopStatItem(shop, 0, categoryIndex), m_valuesColour(valuesColour), m_titlesColour(titlesColour),
      m_valuesBox(nullptr), m_titlesBox(nullptr)
{
    m_highlighted = false;
    m_visible = false;
    m_icon = Ombrel::Texture2DPtr();
    m_height = m_targetHeight = 56.0f;
}

// Frees every text box this row holds, m_nameText included.
ShopStatCollection::~ShopStatCollection()
{
    delete m_nameText;
    m_nameText = nullptr;
    delete m_valuesBox;
    m_valuesBox = nullptr;
    delete m_titlesBox;
    m_titlesBox = nullptr;
}

// Titles are joined with newlines, so line i of the titles box matches m_statKeys[i]; for example,
// two calls give "A\nB" and two keys.
void ShopStatCollection::AppendStat(const char* title, u32 key, int)
{
    if (!m_titlesText.empty())
        m_titlesText += "\n";
    m_titlesText += title;
    m_statKeys.push_back(key);
}

// Drops the column boxes and the icon but keeps the titles and keys, so the next
// UpdateDescriptionText rebuilds the boxes.
void ShopStatCollection::UnloadContent()
{
    delete m_valuesBox;
    m_valuesBox = nullptr;
    delete m_titlesBox;
    m_titlesBox = nullptr;
    m_icon = Ombrel::Texture2DPtr();
}

void ShopStatCollection::UpdateInformation(ShopTab*, int)
{
    UpdateNameDescription();
}

// A collection has no single name, so any name text is deleted and only the columns are refreshed.
void ShopStatCollection::UpdateNameDescription()
{
    delete m_nameText;
    m_nameText = nullptr;
    UpdateDescriptionText();
}

void ShopStatCollection::UpdateDescriptionText()
{
    if (!m_titlesBox)
        m_titlesBox = StatColumn(Ombrel::ALIGN_TOP_LEFT, m_titlesColour);
    if (!m_valuesBox)
        m_valuesBox = StatColumn(Ombrel::ALIGN_TOP_RIGHT, m_valuesColour);
    m_titlesBox->SetText(m_titlesText.c_str());
    m_titlesBox->Update();
    // An empty list keeps the constructed height of 56; otherwise, for example, 3 lines give 3 *
    // 21 + 16 = 79, set as both the current and the target height.
    if (!m_titlesText.empty())
    {
        m_targetHeight = static_cast<float>(m_titlesBox->GetNumberOfLines()) * STAT_LINE_HEIGHT + STAT_MARGIN;
        m_height = m_targetHeight;
    }
    // The play time shown is the time up to now.
    if (Game* game = Game::GetInstance())
        game->UpdateTotalTime();
    StatisticsManager* stats = StatisticsManager::GetInstance();
    std::string values;
    // One formatted value per key, newline-joined in key order so that each value sits on its
    // title's line.
    for (size_t i = 0; i < m_statKeys.size(); ++i)
    {
        if (i > 0)
            values += "\n";
        char buffer[64];
        buffer[0] = '\0';
        values += stats->GetFormatedValueString(m_statKeys[i], buffer, 64);
    }
    m_valuesBox->SetText(values.c_str());
    m_valuesBox->Update();
}

void ShopStatCollection::Update(Game& game, ShopTab* tab, int sortIdx, _Vector2<float>* position)
{
    ShopItem::Update(game, tab, sortIdx, position);
    // Always drawn, never open.
    m_visible = true;
    m_highlighted = false;
}

// Draws the base row, then the glow, icon and tick when there is an icon, then the name if there
// is one, and last the two columns.
void ShopStatCollection::Draw(Game&, ShopTab* tab, int index)
{
    if (!m_visible)
        return;
    const float x = m_position.x;
    const float y = m_position.y;
    ShopItem::DrawUnHighlighted(tab, 0, false);
    // Odd rows measure the light backing and even rows the dark one; an eighth of that width moves
    // the icon's x.
    const float W = StatTexels((index & 1) ? pBackingLight : pBackingDark).x;
    _Vector2<float> icon(x + W / 8.0f - STAT_ROW_HALF_WIDTH + m_iconCentreOffset, y);
    if (m_icon)
    {
        // The row's own tab supplies the glow texture if it has one; otherwise the tab being drawn
        // does.
        ShopTab* glowTab = m_myTab ? m_myTab : tab;
        if (glowTab)
        {
            const Ombrel::Texture2DPtr& glow = glowTab->GetItemGlowTexture();
            StatDrawWhole(glow, _Vector2<float>(x - 212.5f, y), StatTexels(glow) * 0.5f);
        }
        StatDrawWhole(m_icon, icon, m_iconSize);
        if (ShowsTick(tab))
            StatDrawWhole(pEquippedTick, icon + _Vector2<float>(16.0f, -16.0f), StatTexels(pEquippedTick) * 0.5f);
    }
    if (m_nameText)
    {
        // With an icon, the name moves a further icon offset along x and 12 along y.
        if (m_icon)
            icon = icon + _Vector2<float>(m_iconCentreOffset, 12.0f);
        m_nameText->SetTranslation(_Vector3<float>(icon.x, icon.y, 0.0f), false);
        m_nameText->Draw(1.0f, 0.0f, true);
    }
    DrawUnHighlighted(tab, index, true);
}

void ShopStatCollection::DrawUnHighlighted(ShopTab*, int, bool)
{
    const float x = m_position.x;
    // Both columns start 20 past the row's y position.
    const float y = m_position.y + 20.0f;
    // The values end where the titles' margin starts on the other side.
    StatDrawBox(m_titlesBox, x - STAT_ROW_HALF_WIDTH + STAT_MARGIN, y);
    StatDrawBox(m_valuesBox, x + STAT_ROW_HALF_WIDTH - STAT_MARGIN - STAT_COLUMN_WIDTH, y);
}

// A highlighted collection draws exactly as an unhighlighted one.
void ShopStatCollection::DrawHighlighted(ShopTab* tab, int, bool)
{
    DrawUnHighlighted(tab, 0, false);
}
