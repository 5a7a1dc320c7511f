#pragma once
// The friends tab of the results statistics menu: an invitation to connect
// while the preferred network is offline, a turning download icon for the 2 s
// start delay and the download, the best-distance list once two rows or more
// arrived, an invitation to find friends when there are none, and an error
// message when the answer failed or did not come within 30 s online. One button
// changes caption and action with the state.

#include "Game/Screens/LeaderboardList.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
class GameButton;
namespace Ombrel
{
    class BakedStringBox;
}

// Always false: this system has no Game Center provider.
bool IsPreferredGameCenter();

class FriendsLeaderboard
{
public:
    enum
    {
        FRIENDS_PANEL_OFFLINE = 0,
        FRIENDS_PANEL_LOADING = 1,
        FRIENDS_PANEL_LIST = 2,
        FRIENDS_PANEL_NO_FRIENDS = 3,
        FRIENDS_PANEL_FAILED = 4,
    };
    static constexpr float START_DELAY = 2.0f;
    static constexpr float TIMEOUT = 30.0f;

    explicit FriendsLeaderboard(bool weekly);
    ~FriendsLeaderboard();

    void SetPosition(_Vector2<float> position) { m_position = position; }
    void Enter();
    void Exit();
    void Update();
    void Draw(Game& game);
    bool IsInputDown() const { return m_leaderboard.IsInputDown(); }

    static bool ConnectPressed();
    void ConnectionPressed();
    static bool FindFriends();

    void UpdateLeaderboard();
    void DrawLeaderboard(Game& game);
    void DrawDownloadIcon();
    // The download icon's rotation: 360 down to 45 in eight steps of 45 per
    // second.
    static float SpinAngle(float spinTimer);

    u8 GetState() const { return m_state; }
    bool IsButtonShown() const { return m_showButton; }
    GameButton* GetButton() const { return m_button; }
    float GetStartDelay() const { return m_startDelay; }
    float GetTimeout() const { return m_timeout; }
    LeaderboardList& GetList() { return m_leaderboard; }
    Ombrel::BakedStringBox* GetMessageText() const { return m_messageText; }
    Ombrel::BakedStringBox* GetTitleText() const { return m_titleText; }

private:
    FriendsLeaderboard(const FriendsLeaderboard&);
    FriendsLeaderboard& operator=(const FriendsLeaderboard&);

    // Caption and action of the one button, set again on every update in its
    // states.
    void SetButton(u32 caption, bool (*callback)());
    void DrawMessage(u32 text);
    void DrawCaption(u32 text);

    bool m_showButton;
    _Vector2<float> m_position;
    u8 m_state;
    GameButton* m_button;
    float m_timeout;
    float m_spinTimer;
    float m_startDelay;
    LeaderboardList m_leaderboard;
    Ombrel::SmartPtr<Ombrel::Texture2D> m_loadingTexture;
    Ombrel::BakedStringBox* m_messageText;
    Ombrel::BakedStringBox* m_titleText;
};
