#pragma once
// The dark panel beside the run's figures on the results screen, with two tabs
// along its top edge: the friends tab (the friends leaderboard panel) on the
// left and the gadgets tab (the two equipped gadgets and the name of their
// combination) on the right. The chosen tab is remembered in the game record,
// and the progress files keep it; on the first visit after a fresh start it is
// the friends tab when the preferred network is online.

#include <cstddef>

#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class FriendsLeaderboard;
class Game;
class ShopPerkDisplay;
class ToggleButton;
namespace Ombrel
{
    class BakedStringBox;
}

class PerksList
{
public:
    static const size_t CAPTION_BYTES = 512;

    // The caption for a combination name (or null) and the two slots' gadget
    // titles (null for an empty slot): the combination, else the titles joined by
    // " + ", else text 744. The text is cut to fit the buffer.
    struct Caption
    {
        char text[CAPTION_BYTES];
        Colour top;
        Colour bottom;
    };
    static void ComposeCaption(const char* comboName, const char* const titles[2], Caption& caption);

    PerksList();
    ~PerksList();

    void Enter() {}
    void Exit() {}
    void SetPosition(_Vector2<float> position) { m_position = position; }
    void Update();
    void Draw(Game& game);
    bool IsInputDown() const { return false; }

    ShopPerkDisplay* GetDisplay(int slot) const { return slot >= 0 && slot < 2 ? m_perkDisplays[slot] : nullptr; }
    Ombrel::BakedStringBox* GetCaption() const { return m_comboText; }

private:
    PerksList(const PerksList&);
    PerksList& operator=(const PerksList&);

    _Vector2<float> m_position;
    ShopPerkDisplay* m_perkDisplays[2];
    Ombrel::BakedStringBox* m_comboText;
};

class StatsMenu
{
public:
    enum
    {
        STATS_TAB_FRIENDS = 0,
        STATS_TAB_PERKS = 1,
        // The remembered tab before the first visit chose one.
        STATS_TAB_UNCHOSEN = 255,
    };
    static constexpr float WIDTH = 228.0f;
    static constexpr float HEIGHT = 118.0f;

    StatsMenu();
    ~StatsMenu();

    void SetPosition(_Vector2<float> position);
    void Enter();
    void Exit();
    void Update();
    void Draw(Game& game);
    // The panel's rectangle, edges included.
    bool IsInputInsideMenu(_Vector2<float> point) const;
    bool IsInputDown() const;

    static bool PerksCallback();
    static bool AllCallback();
    void PerksCalled();
    void AllCalled();

    u8 GetMode() const { return m_mode; }
    _Vector2<float> GetPosition() const { return m_position; }
    PerksList* GetPerksList() const { return m_perksList; }
    FriendsLeaderboard* GetFriendsLeaderboard() const { return m_friendsLeaderboard; }
    ToggleButton* GetPerksButton() const { return m_perksButton; }
    ToggleButton* GetAllButton() const { return m_allButton; }

private:
    StatsMenu(const StatsMenu&);
    StatsMenu& operator=(const StatsMenu&);

    _Vector2<float> m_position;
    u8 m_mode;
    PerksList* m_perksList;
    FriendsLeaderboard* m_friendsLeaderboard;
    Ombrel::SmartPtr<Ombrel::Texture2D> m_barTexture;
    ToggleButton* m_perksButton;
    ToggleButton* m_allButton;
};
