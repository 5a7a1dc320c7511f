/*
 * Builds and runs the tabbed stats panel of the results screen. A StatsMenu owns two ToggleButton
 * tabs, a FriendsLeaderboard and a PerksList; it draws, updates and asks for input from whichever
 * panel m_mode selects. Tab presses arrive through static callbacks that reach the live menu
 * through the file-scope pStats, which the constructor sets and the destructor clears. The chosen
 * tab is also written to game_work.statsMenuPage, which Enter reads back on the next visit. The
 * two tabs share the strip's width in proportion to their measured label widths.
 */
#include "Game/Screens/ResultsStatsMenu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/ToggleButton.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Screens/FriendsLeaderboardPanel.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/ShopScreens/Shop.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/BakedStringTTF.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace
{
    // The menu the static tab callbacks forward to: the most recently constructed one, until its
    // destructor clears it.
    StatsMenu* pStats = nullptr;

    const u32 MENU_STRING_NO_GADGETS = 744;
    const u32 MENU_STRING_PERKS_TAB = 745;
    const u32 MENU_STRING_FRIENDS_TAB = 751;
    const int MENU_SOUND_TAB = 74;
    const float MENU_HALF_WIDTH = StatsMenu::WIDTH / 2.0f;
    // Half of HEIGHT (118), used by IsInputInsideMenu.
    const float MENU_HALF_HEIGHT = 59.0f;
    const float MENU_TAB_HEIGHT = 24.0f;
    const float MENU_TAB_Y = 48.0f;
    const float MENU_PANEL_DROP = 12.0f;

    const Colour MENU_PANEL_COLOUR(29, 35, 50, 255);
    const Colour MENU_BAR_COLOUR(45, 52, 70, 255);
    const Colour MENU_COMBO_TOP(130, 240, 250, 255);
    const Colour MENU_COMBO_BOTTOM(180, 255, 255, 255);
    const Colour MENU_NONE_COLOUR(100, 100, 100, 255);

    const char* MenuText(u32 id)
    {
        return GETSTRING(&game_work.stringTable, id);
    }

    // A tab label's width at 12 points, spacing 1, with room for the whole label.
    float TabLabelWidth(const char* label)
    {
        std::string text = label ? label : "";
        std::string rest;
        float width = 0.0f;
        bool broke = false;
        // Without a font the width stays 0, which the constructor treats as an unmeasurable label.
        if (game_work.pFont)
            Ombrel::BakedStringTTF::FitStringToWidth(game_work.pFont, text, rest, 12.0f, 1,
                                                     static_cast<int>(game_work.screenSize.x * 4.0f), &width, &broke);
        return width;
    }
}

// Each title is appended at the buffer's current end with a size limit of the space left, so a
// long text is cut rather than overrunning. A combination name takes the MENU_COMBO gradient,
// joined titles are white, and the fallback text is grey.
void PerksList::ComposeCaption(const char* comboName, const char* const titles[2], Caption& caption)
{
    // Starting empty makes the first strlen return 0, so the first title is written at the start.
    caption.text[0] = '\0';
    if (comboName)
    {
        std::snprintf(caption.text, sizeof(caption.text), "%s", comboName);
        caption.top = MENU_COMBO_TOP;
        caption.bottom = MENU_COMBO_BOTTOM;
        return;
    }
    bool found = false;
    for (int i = 0; i < 2; ++i)
    {
        if (!titles[i])
            continue;
        const size_t used = std::strlen(caption.text);
        std::snprintf(caption.text + used, sizeof(caption.text) - used, "%s%s", found ? " + " : "", titles[i]);
        found = true;
    }
    if (found)
    {
        caption.top = Colour::White;
        caption.bottom = Colour::White;
        return;
    }
    std::snprintf(caption.text, sizeof(caption.text), "%s", MenuText(MENU_STRING_NO_GADGETS));
    caption.top = MENU_NONE_COLOUR;
    caption.bottom = MENU_NONE_COLOUR;
}

PerksList::PerksList() : m_position(0.0f, 0.0f), m_perkDisplays(), m_comboText(nullptr)
{
    // Both slot displays and the caption box belong to the list and are deleted in its destructor.
    m_perkDisplays[0] = new ShopPerkDisplay(0);
    m_perkDisplays[1] = new ShopPerkDisplay(1);
    m_comboText = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 220, 24, Ombrel::ALIGN_CENTRE, 1, 6);
    m_comboText->SetStroke(1.0f, Colour::Black);
    m_comboText->SetGradient(Colour::White, Colour::White, false);
    m_comboText->SetText("");
}

PerksList::~PerksList()
{
    for (ShopPerkDisplay*& display : m_perkDisplays)
    {
        delete display;
        display = nullptr;
    }
    delete m_comboText;
    m_comboText = nullptr;
}

// Places the two displays 64 units apart, 32 left and right of the list's position and 8 down,
// updates them, then gathers their titles for the caption. The stroke and gradient are set again
// before the text on every call.
void PerksList::Update()
{
    const char* titles[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
    {
        ShopPerkDisplay* display = m_perkDisplays[i];
        if (!display)
            continue;
        display->m_pos = m_position + _Vector2<float>(-32.0f + 64.0f * static_cast<float>(i), -8.0f);
        display->Update(nullptr);
        titles[i] = display->GetTitle();
    }
    Caption caption;
    ComposeCaption(PerkSystemManager::GetInstance()->GetComboName(), titles, caption);
    m_comboText->SetStroke(1.0f, Colour::Black);
    m_comboText->SetGradient(caption.top, caption.bottom, false);
    m_comboText->SetText(caption.text);
}

void PerksList::Draw(Game& game)
{
    // A 224 by 28 bar is drawn 55 below the list's position. The caption box's left edge is placed
    // 110 left of centre, half of its 220 width.
    Ombrel::Simple2DSystem::DrawSprite(game.GetWhiteTexture(), m_position + _Vector2<float>(0.0f, -55.0f),
                                       _Vector2<float>(224.0f, 28.0f), MENU_BAR_COLOUR);
    for (ShopPerkDisplay* display : m_perkDisplays)
        if (display)
            display->Draw(nullptr);
    m_comboText->SetTranslation(_Vector3<float>(m_position.x - 110.0f, m_position.y - 42.0f, 0.0f), false);
    m_comboText->Draw(1.0f, 0.0f, true);
}

// Splits the 228-wide strip with the friends tab on the left. For example, perks and friends
// labels measuring 60 and 40 give tabs 136.8 and 91.2 wide. The tabs are placed from m_position,
// which is still (0, 0) here; SetPosition moves them later.
StatsMenu::StatsMenu()
    : m_position(0.0f, 0.0f), m_mode(STATS_TAB_FRIENDS), m_perksList(nullptr), m_friendsLeaderboard(nullptr),
      m_perksButton(nullptr), m_allButton(nullptr)
{
    m_barTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/results2/barLeaderBoard.tex");
    // Makes this the menu that PerksCallback and AllCallback reach.
    pStats = this;

    const char* perksLabel = MenuText(MENU_STRING_PERKS_TAB);
    const char* friendsLabel = MenuText(MENU_STRING_FRIENDS_TAB);
    const float wPerks = TabLabelWidth(perksLabel);
    const float wFriends = TabLabelWidth(friendsLabel);
    const float total = wPerks + wFriends;
    // Without measurable labels (no font) the tabs share the strip equally.
    const float perksWidth = total > 0.0f ? WIDTH * wPerks / total : MENU_HALF_WIDTH;
    const float friendsWidth = total > 0.0f ? WIDTH * wFriends / total : MENU_HALF_WIDTH;

    const float x = m_position.x;
    const float y = m_position.y;
    // The perks tab's centre lies past the whole friends tab: the strip's left edge plus
    // friendsWidth plus half of perksWidth.
    m_perksButton =
        new ToggleButton(m_barTexture, x - MENU_HALF_WIDTH + friendsWidth + perksWidth / 2.0f, y + MENU_TAB_Y,
                         &PerksCallback, _Vector2<float>(perksWidth, MENU_TAB_HEIGHT), 0.5f);
    m_perksButton->SetupText(perksLabel, 12.0f, Colour::White, _Vector2<float>(0.0f, 0.0f), 1, 0, 0.0f);
    m_allButton = new ToggleButton(m_barTexture, x - MENU_HALF_WIDTH + friendsWidth / 2.0f, y + MENU_TAB_Y,
                                   &AllCallback, _Vector2<float>(friendsWidth, MENU_TAB_HEIGHT), 0.5f);
    m_allButton->SetupText(friendsLabel, 12.0f, Colour::White, _Vector2<float>(0.0f, 0.0f), 1, 0, 0.0f);

    // Offline, the perks tab is the starting choice. Enter later replaces m_mode with the
    // remembered tab.
    if (!Ombrel::SocialNetworkManager::GetInstance()->IsPreferredOnline())
        m_mode = STATS_TAB_PERKS;
    m_perksButton->SetSelected(m_mode == STATS_TAB_PERKS);
    m_allButton->SetSelected(m_mode == STATS_TAB_FRIENDS);

    m_friendsLeaderboard = new FriendsLeaderboard(false);
    m_perksList = new PerksList();
}

StatsMenu::~StatsMenu()
{
    m_barTexture = Ombrel::Texture2DPtr();
    if (pStats == this)
        pStats = nullptr;
    delete m_perksButton;
    m_perksButton = nullptr;
    delete m_perksList;
    m_perksList = nullptr;
    delete m_allButton;
    m_allButton = nullptr;
    delete m_friendsLeaderboard;
    m_friendsLeaderboard = nullptr;
}

// Each tab's width is read back from its button's scale, the size passed at construction, so the
// proportional split is kept. Both panels are offset by MENU_PANEL_DROP in y from the menu's
// position.
void StatsMenu::SetPosition(_Vector2<float> p)
{
    m_position = p;
    const float fw = m_allButton->GetScale().x;
    const float pw = m_perksButton->GetScale().x;
    m_allButton->SetPos(p.x - MENU_HALF_WIDTH + fw / 2.0f, p.y + MENU_TAB_Y);
    m_perksButton->SetPos(p.x - MENU_HALF_WIDTH + fw + pw / 2.0f, p.y + MENU_TAB_Y);
    m_friendsLeaderboard->SetPosition(p + _Vector2<float>(0.0f, MENU_PANEL_DROP));
    m_perksList->SetPosition(p + _Vector2<float>(0.0f, MENU_PANEL_DROP));
}

void StatsMenu::Enter()
{
    // On the first visit the tab is chosen from the network state and stored. Later visits reuse
    // the stored choice unchanged.
    if (game_work.statsMenuPage == STATS_TAB_UNCHOSEN)
        game_work.statsMenuPage =
            Ombrel::SocialNetworkManager::GetInstance()->IsPreferredOnline() ? STATS_TAB_FRIENDS : STATS_TAB_PERKS;
    m_mode = game_work.statsMenuPage;
    m_friendsLeaderboard->Enter();
    m_perksList->Enter();
}

void StatsMenu::Exit()
{
    m_friendsLeaderboard->Exit();
    m_perksList->Exit();
}

void StatsMenu::Update()
{
    // Only the current tab's panel is updated. The tabs update after it, and their callbacks may
    // switch m_mode.
    if (m_mode == STATS_TAB_PERKS)
        m_perksList->Update();
    else if (m_mode == STATS_TAB_FRIENDS)
        m_friendsLeaderboard->Update();
    m_perksButton->Update();
    m_allButton->Update();
    // A tab pressed just now shows from here; its panel is first updated in the
    // next frame.
    if (m_mode == STATS_TAB_FRIENDS || m_mode == STATS_TAB_PERKS)
    {
        m_perksButton->SetSelected(m_mode == STATS_TAB_PERKS);
        m_allButton->SetSelected(m_mode == STATS_TAB_FRIENDS);
    }
}

void StatsMenu::Draw(Game& game)
{
    // The background fills the full WIDTH by HEIGHT at m_position. The current panel is drawn over
    // it, then the tabs on top.
    Ombrel::Simple2DSystem::DrawSprite(game.GetWhiteTexture(), m_position, _Vector2<float>(WIDTH, HEIGHT),
                                       MENU_PANEL_COLOUR);
    if (m_mode == STATS_TAB_PERKS)
        m_perksList->Draw(game);
    else if (m_mode == STATS_TAB_FRIENDS)
        m_friendsLeaderboard->Draw(game);
    m_perksButton->Draw(true, _Vector2<float>(1.0f, 1.0f));
    m_allButton->Draw(true, _Vector2<float>(1.0f, 1.0f));
}

bool StatsMenu::IsInputInsideMenu(_Vector2<float> point) const
{
    return point.x >= m_position.x - MENU_HALF_WIDTH && point.x <= m_position.x + MENU_HALF_WIDTH &&
           point.y >= m_position.y - MENU_HALF_HEIGHT && point.y <= m_position.y + MENU_HALF_HEIGHT;
}

// PerksList never reports input down, so only the friends tab can report it.
bool StatsMenu::IsInputDown() const
{
    if (m_mode == STATS_TAB_PERKS)
        return m_perksList->IsInputDown();
    if (m_mode == STATS_TAB_FRIENDS)
        return m_friendsLeaderboard->IsInputDown();
    return false;
}

bool StatsMenu::PerksCallback()
{
    // Does nothing when no menu is live.
    if (pStats)
        pStats->PerksCalled();
    return false;
}

bool StatsMenu::AllCallback()
{
    if (pStats)
        pStats->AllCalled();
    return false;
}

void StatsMenu::PerksCalled()
{
    m_mode = STATS_TAB_PERKS;
    // Stored in game_work as well, so the next Enter reopens this tab.
    game_work.statsMenuPage = STATS_TAB_PERKS;
    PlayScreenSound(MENU_SOUND_TAB);
}

void StatsMenu::AllCalled()
{
    m_mode = STATS_TAB_FRIENDS;
    game_work.statsMenuPage = STATS_TAB_FRIENDS;
    PlayScreenSound(MENU_SOUND_TAB);
}
