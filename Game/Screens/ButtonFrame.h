#pragma once
// The title's column of menu buttons. At rest it stands beyond the right edge of the screen
// with only the tab of its backing showing in the top right-hand corner; tapping the tab
// scrolls the level (and with it the title scene and the column) left until the column is
// in view, and a press left of the open column scrolls it back. The column follows the level
// from an anchor taken at the first update after Reset. Its missions, credits and news
// buttons slide the three right-hand side panels that the frame owns.
//
// Positions are centred logical units, y up.

#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Button;
class CreditsView;
class MissionList;
class NewsFeedView;

class ButtonFrame
{
public:
    // Tab states.
    enum
    {
        TAB_CLOSED = 0,
        TAB_OPENING = 1,
        TAB_OPEN = 2,
        TAB_CLOSING = 3
    };
    // Where the side panels stand, relative to the column's centre.
    static constexpr float PANEL_OFFSET = -171.0f;
    // The level scrolls this much further left than its anchor while the column is open.
    static constexpr float OPEN_SCROLL = 110.0f;
    // How long after closing the column still claims the touches.
    static constexpr float CLOSE_DELAY = 0.5f;
    // Half the side of the tab's touch square (closed) and of its release square (open).
    static constexpr float TAB_REACH_CLOSED = 48.0f;
    static constexpr float TAB_REACH_OPEN = 24.0f;

    ButtonFrame();
    ~ButtonFrame();

    // Closed, at home, without an anchor; hides every panel.
    void Reset();
    // One frame; true when the column claims this frame's touches.
    bool Update();
    bool UpdateTabState();
    // Moves the button to (x, y) and updates it; whether it is highlighted. False without one.
    bool UpdateButton(Button* button, float x, float y);
    void Draw();
    void DrawButton(Button* button, Ombrel::Texture2DPtr icon, _Vector2<float> offset, float scale);

    // Opening or open.
    bool IsMenuOut() const { return m_tabState == TAB_OPENING || m_tabState == TAB_OPEN; }
    // Any side panel out or moving.
    static bool IsFrameOut();
    bool IsCollidingWithFrame(_Vector2<float> point) const;
    // How far the title art moves aside for the panel slid out farthest.
    _Vector2<float> GetTitleOffset() const;

    static bool ShopCallback();
    static bool MissionCallback();
    static bool CreditsCallback();
    static bool NewsGamesCallback();
    static bool QuitCallback();
    static bool GCOFSwitchCallback();
    static bool SFXCallback();
    static bool MusicCallback();
    // Opens the online service's dashboard.
    static bool DashboardCallback();

    // Null while no column exists.
    static CreditsView* GetCredits() { return m_credits; }
    static MissionList* GetMissions() { return m_missions; }
    static NewsFeedView* GetNews() { return m_news; }

    // The level's displacement since the anchor, (0, 0) without a level.
    _Vector2<float> GetDisplacement() const;
    // The column's current centre: home plus displacement.
    _Vector2<float> GetCentre() const { return m_homePosition + GetDisplacement(); }
    _Vector2<float> GetHomePosition() const { return m_homePosition; }
    // The tab point and the left boundary of the column for the current displacement.
    _Vector2<float> GetTabPoint() const;
    float GetLeftBoundary() const { return GetTabPoint().x + 24.0f; }
    int GetTabState() const { return m_tabState; }
    bool IsTabHeld() const { return m_tabHeld; }
    float GetCloseDelay() const { return m_closeDelay; }
    float GetGlowPhase() const { return m_glowPhase; }

    Button* GetShopButton() const { return m_shopButton; }
    Button* GetMissionsButton() const { return m_missionsButton; }
    Button* GetCreditsButton() const { return m_creditsButton; }
    Button* GetNewsButton() const { return m_newsButton; }
    Button* GetQuitButton() const { return m_quitButton; }
    Button* GetSfxButton() const { return m_sfxButton; }
    Button* GetMusicButton() const { return m_musicButton; }
    Button* GetDashboardButton() const { return m_dashboardButton; }

private:
    ButtonFrame(const ButtonFrame&);
    ButtonFrame& operator=(const ButtonFrame&);

    // Where the button table puts each button for the current displacement.
    enum ButtonSlot
    {
        SLOT_SHOP,
        SLOT_MISSIONS,
        SLOT_CREDITS,
        SLOT_NEWS,
        SLOT_QUIT,
        SLOT_NETWORK,
        SLOT_SFX,
        SLOT_MUSIC,
        // Beside the sound toggles, where the network toggle stands when there is one.
        SLOT_DASHBOARD
    };
    _Vector2<float> ButtonCentre(ButtonSlot slot) const;
    bool NearTab(_Vector2<float> point, float reach) const;
    // A slot's position in centred coordinates.
    static _Vector2<float> TouchPoint(int slot);
    // Slides every existing panel in.
    static void SlideAllIn();

    static MissionList* m_missions;
    static CreditsView* m_credits;
    static NewsFeedView* m_news;

    Ombrel::Texture2DPtr m_backing;
    Ombrel::Texture2DPtr m_creditsIcon;
    Ombrel::Texture2DPtr m_shopIcon;
    Ombrel::Texture2DPtr m_newsIcon;
    Ombrel::Texture2DPtr m_quitIcon;
    Ombrel::Texture2DPtr m_missionsIcon;
    Ombrel::Texture2DPtr m_soundGlow;
    Ombrel::Texture2DPtr m_musicGlow;
    Ombrel::Texture2DPtr m_gameCentreGlow;
    Ombrel::Texture2DPtr m_openFeintGlow;
    Ombrel::Texture2DPtr m_gameCentreLogo;
    Ombrel::Texture2DPtr m_openFeintLogo;
    Ombrel::Texture2DPtr m_tabArrow;
    Ombrel::Texture2DPtr m_tabArrowGlow;
    Ombrel::Texture2DPtr m_newsBadge;
    Ombrel::Texture2DPtr m_toggleLight;
    Button* m_quitButton;
    Button* m_missionsButton;
    Button* m_creditsButton;
    Button* m_newsButton;
    Button* m_networkButton;
    Button* m_sfxButton;
    Button* m_musicButton;
    Button* m_shopButton;
    Button* m_dashboardButton;
    _Vector2<float> m_homePosition;
    bool m_anchored;
    bool m_tabHeld;
    s8 m_tabTouch;
    float m_closeDelay;
    _Vector2<float> m_levelAnchor;
    u8 m_tabState;
    float m_glowPhase;
};

// The system has no such provider.
inline bool IsPreferredOpenFeint()
{
    return false;
}
