/*
 * Runs one shop tab: its item list and sort order, the settings read from the tab's XML file, its
 * dividers and perk displays, and its saved state. The constructor picks the sort mode and
 * predicate from the tab index and loads the textures shared by all tabs while they are still
 * null. LoadSettings then applies each XML item element to the existing items whose unique id or
 * identifier matches. AddItem re-sorts after each insertion, and UpdateInformation re-sorts and
 * refreshes every item. SaveState and LoadState handle a count, then, for each item, a unique
 * number followed by that item's own record.
 */
#include "Game/ShopScreens/ShopTab.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/ParseColour.h"
#include "Game/ShopScreens/AchievementItem.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopDivider.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/Upscale/Downscaler.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/InAppStore/StringUtils.h"
#include "Source/TinyXML/XmlDocument.h"

// LoadSettings indexes this by m_tabIdx, so the tab index must be below 8.
const char* const ShopTab::xmlFilenames[8] = {
    "xml/shop/Fashion.xml", "xml/shop/Vorizuvs.xml", "xml/shop/Upgrades.xml",     "xml/shop/Other.xml",
    "xml/shop/Perks.xml",   "xml/shop/MyStuff.xml",  "xml/shop/Achievements.xml", "xml/shop/Premium.xml"};

// Shared by every tab: the constructor loads each one only while it is null, and the destructor
// resets all of them.
Ombrel::Texture2DPtr ShopTab::pButtonTexture;
Ombrel::Texture2DPtr ShopTab::pFade;
Ombrel::Texture2DPtr ShopTab::pPerkHelpTexture;
Ombrel::Texture2DPtr ShopTab::pBlankIcon;
Ombrel::Texture2DPtr ShopTab::pScrollGroove;
Ombrel::Texture2DPtr ShopTab::pScrollBar;

namespace
{
    // Passes the downscale flag on devices that are neither iPad resolution nor a retina display,
    // with factor 2.
    Ombrel::Texture2DPtr ShopTabLoad(const char* path)
    {
        return DownScaleTextureLoader::LoadImage(path, !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    }

    // Text of the first child element with the name, or null when there is no such child or it has
    // no text.
    const char* ShopTabChildText(TiXmlElement* parent, const char* name)
    {
        TiXmlElement* child = parent->FirstChildElement(name);
        return child ? child->GetText() : nullptr;
    }

    // The unique identifier as the save record stores it; 0 for one that is not a number.
    u32 ShopTabUniqueNumber(ShopItem* item)
    {
        const char* text = item->GetUniqueItemID()->c_str();
        if (!text || !text[0])
            return 0;
        // Any characters after the digits, as in "12a", make the result 0.
        char* end = nullptr;
        const unsigned long value = std::strtoul(text, &end, 10);
        return end && *end == '\0' ? static_cast<u32>(value) : 0;
    }

    // Document order: the node's first child, else the next sibling of it or of an ancestor.
    TiXmlNode* ShopTabNextNode(TiXmlNode* node)
    {
        if (node->FirstChild())
            return node->FirstChild();
        // Climbs through the ancestors until one has a next sibling; the walk ends when it passes
        // the root, whose parent is null.
        for (; node; node = node->Parent())
            if (node->NextSibling())
                return node->NextSibling();
        return nullptr;
    }

    // Writes the four bytes low first whatever the host byte order; ShopTabReadWord reassembles
    // them the same way.
    bool ShopTabWriteWord(Ombrel::File* file, u32 value)
    {
        const u8 bytes[4] = {static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
                             static_cast<u8>(value >> 24)};
        return file->Write(bytes, 4);
    }

    bool ShopTabReadWord(Ombrel::File* file, u32& value)
    {
        u8 bytes[4];
        if (!file->Read(bytes, 4))
            return false;
        value = static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16 |
                static_cast<u32>(bytes[3]) << 24;
        return true;
    }

    // False if either string is null, so two null strings do not match.
    bool ShopTabSameText(const char* a, const char* b)
    {
        return a && b && std::strcmp(a, b) == 0;
    }
}

ShopTab::ShopTab(Shop* shop, int index)
    : m_dragging(false), m_stillFrames(0), m_tabIdx(index), m_autoScrolling(false), m_velocity(0.0f),
      m_lastTouch(-1.0f, -1.0f), m_totalHeight(0.0f), m_shop(shop), m_selectingPerk(nullptr), m_purchasedPerks(0),
      m_helpText(nullptr), m_sortMode(1), m_thumbHeight(0.0f), m_thumbPos(0.0f), m_shadeAlpha(0),
      m_showsScrollBar(false)
{
    m_headerGlowName[0] = '\0';
    m_itemGlowName[0] = '\0';
    // The perks tab starts scrolled to -6, the same value UpdateInformation returns it to.
    m_scrollOffset = index == TAB_PERKS ? -6.0f : 0.0f;
    m_scrollTarget = m_scrollOffset;
    // Vorizuvs uses mode 4, which puts purchased items first and then sorts by cost; Other, Perks
    // and Premium switch to mode 0 below; every other tab keeps mode 1.
    m_sortMode = index == TAB_VORIZUVS ? 4 : 1;
    m_sortPredicate = Ombrel::Delegate2<bool, ShopItem*, ShopItem*>(this, &ShopTab::SortItems);
    m_items.clear();
    // Achievements replace the member predicate, so m_sortMode has no effect on that tab.
    if (index == TAB_ACHIEVEMENTS)
        m_sortPredicate = &AchievementItem::SortAchievements;
    if (index == TAB_OTHER || index == TAB_PERKS || index == TAB_PREMIUM)
        m_sortMode = 0;

    struct
    {
        Ombrel::Texture2DPtr* texture;
        const char* path;
    } const shared[] = {{&pButtonTexture, "textures/menus/buttonBacking.tex"},
                        {&pFade, "textures/menus/shop/scrollShade.tex"},
                        {&pPerkHelpTexture, "textures/menus/shop/perkHelp.tex"},
                        {&pBlankIcon, "textures/menus/shop/ItemIcons/blank.tex"},
                        {&pScrollGroove, "textures/menus/results/statsScrollGroove.tex"},
                        {&pScrollBar, "textures/menus/results/statsScrollBar.tex"}};
    // Each shared texture loads only while it is still null, so a later tab reuses the textures an
    // earlier tab loaded.
    for (const auto& s : shared)
        if (!*s.texture)
            *s.texture = ShopTabLoad(s.path);

    if (index == TAB_PERKS)
    {
        // Only the perks tab gets the help text and the two perk displays, the displays at x 36
        // and 96 and 26 above the screen's vertical middle.
        m_helpText = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 152, 24, Ombrel::ALIGN_LEFT_CENTRE, 2, 6);
        m_helpText->SetStroke(1.0f, Colour::Black);
        m_helpText->SetGradient(Colour::White, Colour::White, false);
        m_helpText->SetText(GETSTRING(&game_work.stringTable, 713));
    }
    for (int i = 0; i < 2; ++i)
    {
        m_perkDisplays[i] = nullptr;
        if (index == TAB_PERKS)
        {
            m_perkDisplays[i] = new ShopPerkDisplay(i);
            m_perkDisplays[i]->m_pos = _Vector2<float>(36.0f + 60.0f * i, game_work.screenSize.y / 2.0f - 26.0f);
        }
    }
    for (int j = 0; j < MAX_DIVIDERS; ++j)
    {
        m_dividers[j] = nullptr;
        // Only Perks and My Stuff create dividers; every other tab keeps null entries, which
        // GetTabDivider returns as they are.
        if (index == TAB_PERKS || index == TAB_MY_STUFF)
        {
            m_dividers[j] = new ShopDivider(j);
            m_dividers[j]->SetDownArrowsVisible(index == TAB_PERKS);
        }
    }
}

// The tab deletes its items, dividers, perk displays and help text.
ShopTab::~ShopTab()
{
    for (ShopItem* item : m_items)
        delete item;
    m_items.clear();
    for (ShopDivider*& divider : m_dividers)
    {
        delete divider;
        divider = nullptr;
    }
    for (ShopPerkDisplay*& display : m_perkDisplays)
    {
        delete display;
        display = nullptr;
    }
    delete m_helpText;
    // Resets the shared textures together with this tab's own glow textures.
    for (Ombrel::Texture2DPtr* texture : {&pButtonTexture, &pFade, &pPerkHelpTexture, &pBlankIcon, &pScrollGroove,
                                          &pScrollBar, &m_buttonGlow, &m_headerGlow, &m_itemGlow})
        *texture = Ombrel::Texture2DPtr();
}

void ShopTab::AddItem(ShopItem* item)
{
    // Null items and items already in the list are ignored.
    if (!item || std::find(m_items.begin(), m_items.end(), item) != m_items.end())
        return;
    // The original sort index is the insertion position, and sort modes 0 to 2 fall back on it.
    item->SetOriginalSortIdx(static_cast<int>(m_items.size()));
    m_items.push_back(item);
    Sort();
}

// Only takes the pointer out of the list; the item is not deleted, and the destructor no longer
// reaches it.
void ShopTab::RemoveItem(ShopItem* item)
{
    std::vector<ShopItem*>::iterator found = std::find(m_items.begin(), m_items.end(), item);
    if (found != m_items.end())
        m_items.erase(found);
}

void ShopTab::Sort()
{
    // stable_sort keeps equal items in their current order; the lambda calls through
    // m_sortPredicate, which is either SortItems or the achievements' function.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](ShopItem* a, ShopItem* b) { return m_sortPredicate(a, b); });
}

// Mode 0 keeps the original order; mode 1 puts purchased items first and mode 2 unpurchased first,
// each then by original order; mode 3 sorts by category; mode 4 puts purchased items first, then
// cheapest first; any other mode returns false, so the stable sort leaves the order unchanged.
bool ShopTab::SortItems(ShopItem* a, ShopItem* b)
{
    switch (m_sortMode)
    {
    case 0:
        return a->GetOriginalSortIdx() < b->GetOriginalSortIdx();
    case 1:
    case 2:
    {
        const bool pa = a->IsPurchased();
        const bool pb = b->IsPurchased();
        if (pa != pb)
            return m_sortMode == 1 ? pa : pb;
        return a->GetOriginalSortIdx() < b->GetOriginalSortIdx();
    }
    case 3:
        return MyDataSortPredicate(a, b);
    case 4:
    {
        const bool pa = a->IsPurchased();
        const bool pb = b->IsPurchased();
        if (pa != pb)
            return pa;
        return a->GetCost() < b->GetCost();
    }
    default:
        return false;
    }
}

bool ShopTab::MyDataSortPredicate(ShopItem* a, ShopItem* b)
{
    if (a->GetCategoryIdx() == b->GetCategoryIdx())
        return a->GetCategorySortIdx() < b->GetCategorySortIdx();
    return a->GetCategoryIdx() < b->GetCategoryIdx();
}

void ShopTab::LoadSettings()
{
    // The document is heap-allocated and deleted after the walk, whether or not it loaded.
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument(xmlFilenames[m_tabIdx]);
    if (document->LoadFile(TIXML_DEFAULT_ENCODING))
    {
        // Visits every node in document order and acts only on shopItems_file elements.
        for (TiXmlNode* node = document; node; node = ShopTabNextNode(node))
        {
            TiXmlElement* file = node->ToElement();
            if (!file || std::strcmp(file->Value(), "shopItems_file") != 0)
                continue;
            file->FirstChildElement("CategoryIcon");
            const char* glow = ShopTabChildText(file, "CategoryGlow");
            if (glow && glow[0])
            {
                char path[128];
                std::snprintf(path, sizeof path, "textures/menus/shop/%s.tex", glow);
                // On iPad-resolution retina devices the button glow is upscaled 2x; every other
                // device uses the usual loader.
                m_buttonGlow = IsiPadResolution() && IsDeviceRetinaDisplay()
                                   ? UpScaleTextureLoader::LoadImage(path, UPSCALE_2X)
                                   : ShopTabLoad(path);
            }
            m_headerGlowName[0] = '\0';
            // Each glow name is cleared before the copy and limited to 31 characters; LoadContent
            // builds texture paths from these names.
            strncpy_safe(m_headerGlowName, ShopTabChildText(file, "HeaderGlow"), 31);
            m_itemGlowName[0] = '\0';
            strncpy_safe(m_itemGlowName, ShopTabChildText(file, "ItemGlow"), 31);
            if (m_tabIdx == TAB_PERKS)
                LoadPerkGroups(file);
            else
                LoadItems(file);
            // The fashion tab re-sorts because LoadItems has just changed its original sort
            // indices.
            if (m_tabIdx == TAB_FASHION)
                Sort();
        }
    }
    delete document;
    // Achievement rows come from the AchievementManager, not from the XML.
    if (m_tabIdx == TAB_ACHIEVEMENTS)
        LoadAchievements();
}

void ShopTab::LoadItems(TiXmlElement* file)
{
    // n counts every item element, matched or not, so sort positions follow the order in the file.
    int n = 0;
    for (TiXmlElement* element = file->FirstChildElement("item"); element;
         element = element->NextSiblingElement("item"), ++n)
    {
        const char* id = ShopTabChildText(element, "uniqueID");
        char unique[16];
        // The id is normalised through strtoul before comparing, so "007" matches "7" and a
        // missing id becomes "0".
        std::snprintf(unique, sizeof unique, "%u",
                      static_cast<unsigned>(id ? std::strtoul(id, nullptr, 10) : 0));
        // Every item with that id takes the element's data, not just the first one.
        for (ShopItem* item : m_items)
        {
            if (std::strcmp(item->GetUniqueItemID()->c_str(), unique) != 0)
                continue;
            item->LoadXMLData(element);
            // Only Fashion and Other take their item order from the XML.
            if (m_tabIdx == TAB_FASHION || m_tabIdx == TAB_OTHER)
            {
                item->SetCategorySortIdx(n);
                item->SetOriginalSortIdx(n);
            }
        }
    }
}

void ShopTab::LoadPerkGroups(TiXmlElement* file)
{
    // Every divider is switched off first; then each group that has a divider labels it and
    // switches it back on.
    for (ShopDivider* divider : m_dividers)
        if (divider)
            divider->SetActive(false);
    int g = 0;
    int n = 0;
    for (TiXmlElement* group = file->FirstChildElement("itemGroup"); group;
         group = group->NextSiblingElement("itemGroup"), ++g)
    {
        const char* unlockText = group->Attribute("unlockCount");
        // A missing unlockCount reads as 0, which makes that group unlocked from the start.
        const int unlockCount = unlockText ? static_cast<int>(std::strtol(unlockText, nullptr, 10)) : 0;
        Colour base = Colour::White;
        Colour stroke = Colour::Black;
        const char* baseText = group->Attribute("titleColourBase");
        ParseColour(base, baseText);
        // Mid starts as the base colour when a base attribute was given, otherwise as white,
        // before its own attribute is parsed.
        Colour mid = baseText ? base : Colour::White;
        ParseColour(mid, group->Attribute("titleColourMid"));
        ParseColour(stroke, group->Attribute("titleColourStroke"));
        // One unlock count per group, including groups beyond the dividers, indexed by group
        // number for IsPerkGroupUnlocked.
        m_groupUnlockCounts.push_back(unlockCount);
        ShopDivider* divider = g < MAX_DIVIDERS ? m_dividers[g] : nullptr;
        if (divider)
        {
            char text[256];
            std::snprintf(text, sizeof text, GETSTRING(&game_work.stringTable, 682), unlockCount);
            divider->SetText(text, base, mid, stroke);
            divider->SetActive(true);
        }
        for (TiXmlElement* element = group->FirstChildElement("item"); element;
             element = element->NextSiblingElement("item"), ++n)
        {
            TiXmlElement* hashElement = element->FirstChildElement("itemHash");
            if (!hashElement)
                continue;
            const char* hash = hashElement->GetText() ? hashElement->GetText() : "";
            const char* qtyText = ShopTabChildText(element, "QTY");
            const int qty = qtyText ? static_cast<int>(std::strtol(qtyText, nullptr, 10)) : 0;
            for (ShopItem* item : m_items)
            {
                if (!ShopTabSameText(item->GetDeliverableIdentifier(), hash))
                    continue;
                // A QTY of 0 or a missing QTY matches any quantity; any other value must equal the
                // item's deliverable quantity.
                if (qty != 0 && item->GetDeliverableQty() != qty)
                    continue;
                item->LoadXMLData(element);
                // Only PerkItems are told their group number.
                PerkItem* gadget = dynamic_cast<PerkItem*>(item);
                if (gadget)
                    gadget->SetGroupID(g);
                item->SetCategorySortIdx(n);
                item->SetOriginalSortIdx(n);
            }
        }
    }
}

void ShopTab::LoadAchievements()
{
    AchievementManager* achievements = AchievementManager::GetInstance();
    if (!achievements)
        return;
    // Takes achievements by index until the first null.
    for (int i = 0;; ++i)
    {
        GameAchievement* achievement = achievements->GetAchievement(i);
        if (!achievement)
            break;
        AddItem(new AchievementItem(achievement));
    }
}

void ShopTab::UpdateInformation()
{
    Sort();
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->UpdateInformation(this, static_cast<int>(i));
    // The scroll returns to its start; if an auto-scroll is running it is ended and the offset
    // jumps to its target instead.
    m_scrollOffset = m_tabIdx == TAB_PERKS ? -6.0f : 0.0f;
    if (m_autoScrolling)
    {
        m_autoScrolling = false;
        m_scrollOffset = m_scrollTarget;
    }
}

void ShopTab::LoadContent()
{
    char path[128];
    // Paths are built from the glow names read by LoadSettings.
    std::snprintf(path, sizeof path, "textures/menus/shop/%s.tex", m_headerGlowName);
    m_headerGlow = ShopTabLoad(path);
    std::snprintf(path, sizeof path, "textures/menus/shop/%s.tex", m_itemGlowName);
    m_itemGlow = ShopTabLoad(path);
    for (ShopItem* item : m_items)
        item->LoadContent();
    // The clothing display is refreshed after every item has loaded its content.
    UpdateClothingDisplay();
}

void ShopTab::UnloadContent()
{
    // Perk displays are deselected before the content is released.
    for (ShopPerkDisplay* display : m_perkDisplays)
        if (display)
            display->SetSelected(false);
    m_headerGlow = Ombrel::Texture2DPtr();
    m_itemGlow = Ombrel::Texture2DPtr();
    for (ShopItem* item : m_items)
        item->UnloadContent();
}

ShopItem* ShopTab::GetItem(const char* identifier)
{
    for (ShopItem* item : m_items)
        if (ShopTabSameText(item->GetDeliverableIdentifier(), identifier))
            return item;
    return nullptr;
}

// The non-skipped item with the highest badge priority; the first one wins a tie, and if no
// priority is above 0 the result is null.
ShopItem* ShopTab::GetShopItemWithBadge()
{
    ShopItem* best = nullptr;
    int bestPriority = 0;
    for (ShopItem* item : m_items)
    {
        if (item->ShouldSkip())
            continue;
        const int priority = item->GetBadgePriority();
        if (priority > bestPriority)
        {
            best = item;
            bestPriority = priority;
        }
    }
    return best;
}

// Counts the items that are both active and not skipped.
int ShopTab::GetItemsSize()
{
    int n = 0;
    for (ShopItem* item : m_items)
        n += item->IsActive() && !item->ShouldSkip() ? 1 : 0;
    return n;
}

int ShopTab::GetItemsPurchasedSize()
{
    int n = 0;
    for (ShopItem* item : m_items)
        n += item->IsPurchased() ? 1 : 0;
    return n;
}

ShopDivider* ShopTab::GetTabDivider(int j) const
{
    // Null for an index out of range and on tabs that have no dividers.
    return j >= 0 && j < MAX_DIVIDERS ? m_dividers[j] : nullptr;
}

ShopPerkDisplay* ShopTab::GetPerkDisplayItem(int i) const
{
    return i >= 0 && i < 2 ? m_perkDisplays[i] : nullptr;
}

bool ShopTab::IsPerkGroupUnlocked(int group) const
{
    if (group < 0 || group >= static_cast<int>(m_groupUnlockCounts.size()))
        return false;
    // A group unlocks once the purchased perk count reaches its unlock count; unknown groups count
    // as locked.
    return m_groupUnlockCounts[group] <= m_purchasedPerks;
}

void ShopTab::UpdatePerkGroupTexts()
{
    for (int g = 0; g < static_cast<int>(m_groupUnlockCounts.size()) && g < MAX_DIVIDERS; ++g)
        UpdatePerkGroupText(g);
}

void ShopTab::UpdatePerkGroupText(int g)
{
    if (g < 0 || g >= static_cast<int>(m_groupUnlockCounts.size()) || g >= MAX_DIVIDERS)
        return;
    ShopDivider* divider = m_dividers[g];
    if (!divider || !divider->IsActive())
        return;
    // The difference is taken in long long so it cannot overflow, and anything below 1 becomes 0;
    // for example, a count of 5 with 3 purchased leaves 2 and uses the plural string, while
    // exactly 1 uses string 683.
    const long long left = static_cast<long long>(m_groupUnlockCounts[g]) - m_purchasedPerks;
    const int remaining = left < 1 ? 0 : static_cast<int>(left);
    char text[256];
    if (remaining == 1)
        std::snprintf(text, sizeof text, "%s", GETSTRING(&game_work.stringTable, 683));
    else
        std::snprintf(text, sizeof text, GETSTRING(&game_work.stringTable, 682), remaining);
    // Once the group is unlocked the text becomes the tier name, found under key
    // PERK_TIER_<g+1>_NAME, and the down arrows are hidden.
    if (remaining == 0)
    {
        char name[32];
        std::snprintf(name, sizeof name, "PERK_TIER_%d_NAME", g + 1);
        std::snprintf(text, sizeof text, "%s", GETSTRING(&game_work.stringTable, name));
        divider->SetDownArrowsVisible(false);
    }
    divider->UpdateText(text);
}

void ShopTab::UpdateNameDescription(const char* identifier)
{
    for (ShopItem* item : m_items)
        if (ShopTabSameText(item->GetDeliverableIdentifier(), identifier))
            item->UpdateNameDescription();
}

void ShopTab::UnEquipItem(unsigned long itemHash)
{
    for (ShopItem* item : m_items)
        if (item->GetItemHash() == itemHash)
            item->UnEquipItem();
}

// Shared by the three GiveItem overloads; returns the item it gave, or null for a null item.
ShopItem* ShopTab::GiveChosen(ShopItem* item)
{
    if (!item)
        return nullptr;
    // Coins for the price first, so the silent purchase costs the player nothing.
    const int amount = item->GetPurchaseAmount();
    if (amount > 0)
        Game::GetInstance()->ModifyCurrency(amount);
    item->BuyItem(false);
    return item;
}

ShopItem* ShopTab::GiveItem(const char* identifier)
{
    // Gives the first unpurchased item with this identifier; purchased matches are passed over.
    for (ShopItem* item : m_items)
        if (ShopTabSameText(item->GetDeliverableIdentifier(), identifier) && !item->IsPurchased())
            return GiveChosen(item);
    return nullptr;
}

ShopItem* ShopTab::GiveItem(unsigned long itemHash)
{
    for (ShopItem* item : m_items)
        if (item->GetItemHash() == itemHash && !item->IsPurchased())
            return GiveChosen(item);
    return nullptr;
}

// Gives the n-th unpurchased item in the current sort order, counting from 0; for example, n = 1
// skips the first unpurchased item.
ShopItem* ShopTab::GiveItem(int n)
{
    if (n < 0)
        return nullptr;
    for (ShopItem* item : m_items)
        if (!item->IsPurchased() && n-- == 0)
            return GiveChosen(item);
    return nullptr;
}

// Number of unpurchased items, which is the range GiveItem(int) can pick from.
int ShopTab::GetQuickPickQTY()
{
    int n = 0;
    for (ShopItem* item : m_items)
        n += item->IsPurchased() ? 0 : 1;
    return n;
}

void ShopTab::DeselectAllPerkDisplayItems()
{
    for (ShopPerkDisplay* display : m_perkDisplays)
        if (display)
            display->SetSelected(false);
}

bool ShopTab::SaveState(Ombrel::File* file)
{
    // Writes the item count, then for each item its unique number and its own record; it stops at
    // the first failed write.
    if (!file || !ShopTabWriteWord(file, static_cast<u32>(m_items.size())))
        return false;
    for (ShopItem* item : m_items)
        if (!ShopTabWriteWord(file, ShopTabUniqueNumber(item)) || !item->SaveState(file))
            return false;
    return true;
}

bool ShopTab::LoadState(Ombrel::File* file)
{
    u32 count = 0;
    if (!file || !ShopTabReadWord(file, count))
        return false;
    // Records are matched to items by unique number, not by position, so items that were re-sorted
    // between saves still get their own records.
    for (u32 entry = 0; entry < count; ++entry)
    {
        u32 number = 0;
        if (!ShopTabReadWord(file, number))
            return false;
        char unique[16];
        std::snprintf(unique, sizeof unique, "%u", number);
        ShopItem* match = nullptr;
        for (ShopItem* item : m_items)
            if (std::strcmp(item->GetUniqueItemID()->c_str(), unique) == 0)
            {
                match = item;
                break;
            }
        // An entry of a row that is gone (or never had a number) is passed over whole, so
        // the rows after it, and the tabs after this one, still read their records.
        u32 state = 0;
        if (match ? !match->LoadState(file) : !ShopTabReadWord(file, state))
            return false;
    }
    // Re-sorts and refreshes the items once every record has been read.
    UpdateInformation();
    return true;
}
