#pragma once
// The end-of-run screen. Enter books the finished run once (coins, doubled by the premium
// machine, lifetime statistics, total and best distance, the player's entry in the friends
// cache, both distance boards, the save); the screen then slides in over the frozen level
// behind a dark overlay with the distance, the coins row, the wallet, the missions panel,
// the action shot and the home, play-again and shop buttons. A trip to the shop keeps the
// visit open (Reset instead of Enter). Home and play again fade to black, then Exit rebuilds
// the level, player, input and HUD for the title or the next run.

#include "Game/App/GameWork.h"
#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
class Button;
class MissionList;
class ScreenShot;
namespace Ombrel
{
    class FancyBakedString;
    class BakedStringBox;
}

class StatsMenu;

class ResultsScreen
{
public:
    enum
    {
        RESULTS_IDLE = 0,
        RESULTS_SLIDE_IN = 1,
        RESULTS_WAIT_FADE = 2,
        RESULTS_FADE_TO_TITLE = 3,
        RESULTS_FADE_TO_RETRY = 4,
        RESULTS_EXIT = 7,
    };
    static constexpr u8 OVERLAY_ALPHA = 192;
    static constexpr u8 OVERLAY_STEP = 13;

    ResultsScreen();
    ~ResultsScreen();

    void Enter(Game& game);
    void Reset();
    void Update(Game& game);
    void Draw(Game& game);
    void Exit(Game& game);
    void SetState(unsigned char state) { m_state = state; }
    void SetAlpha(unsigned char alpha) { m_alpha = alpha; }
    bool IsActive() const { return m_active; }
    // No social post is ever in progress on this platform.
    static bool IsSocialPosting() { return false; }
    bool IsInputInsideStatsMenu(_Vector2<float> point) const;
    void ProcessScreenShot();
    bool SavedActionShot() const;
    void PostCallback(bool) {}

    static bool MainMenuCallback();
    static bool PlayAgainCallback();
    static bool ShopCallback();
    static void UserRateNow(int);
    static void UserRateNoThanks(int);

    // The wallet text: "999", "1,000", "1,000,000".
    static void FormatWallet(u32 quantity, char* buffer, size_t size);

    unsigned char GetState() const { return m_state; }
    unsigned char GetAlpha() const { return m_alpha; }
    _Vector2<float> GetOffset() const { return m_offset; }
    float GetTimeOnScreen() const { return m_timeOnScreen; }
    bool AreCoinsDoubled() const { return m_coinsDoubled; }
    u32 GetBankedCoins() const { return m_bankedCoins; }
    MissionList* GetMissions() const { return m_missionList; }
    ScreenShot* GetActionShot() const { return m_actionShot; }
    StatsMenu* GetStatsMenu() const { return m_statsMenu; }
    Button* GetHomeButton() const { return m_homeButton; }
    Button* GetPlayAgainButton() const { return m_playAgainButton; }
    Button* GetShopButton() const { return m_shopButton; }
    Ombrel::FancyBakedString* GetDistanceText() const { return m_distanceText; }
    Ombrel::FancyBakedString* GetCoinsText() const { return m_coinsText; }
    Ombrel::FancyBakedString* GetBonusCoinsText() const { return m_bonusCoinsText; }
    Ombrel::FancyBakedString* GetBankedCoinsText() const { return m_bankedCoinsText; }
    Ombrel::BakedStringBox* GetMessageBox() const { return m_messageBox; }

    // The coins row's layout for one frame: each item's scale and its place along the tilted
    // line, measured from the row start, and the row's length.
    struct CoinsRow
    {
        float labelScale, bonusScale, multiplierScale, coinsScale, iconScale;
        float labelAt, bonusAt, multiplierAt, coinsAt, iconAt;
        float length;
    };
    CoinsRow LayOutCoinsRow() const;

private:
    ResultsScreen(const ResultsScreen&);
    ResultsScreen& operator=(const ResultsScreen&);

    void PlaceSubObjects();
    void ShowRatePrompt();
    void BookRun(Game& game);
    void BuildVisitTexts(s32 coins);
    void CreateButtons();
    // Replaces a text object with one in the screen's common style: stroke 2 black, spacing -1.
    static void Rebuild(Ombrel::FancyBakedString*& text, const char* value, float pointSize, Colour colour,
                        int spacing = -1);
    void RefreshWallet();
    void DrawDistance();
    void DrawCoinsRow();
    void DrawWallet();
    void DrawGlows();

    Ombrel::SmartPtr<Ombrel::Texture2D> m_blankTexture;
    Ombrel::SmartPtr<Ombrel::Texture2D> m_buttonBacking;
    Ombrel::SmartPtr<Ombrel::Texture2D> m_homeGlow;
    Ombrel::SmartPtr<Ombrel::Texture2D> m_playAgainGlow;
    Ombrel::SmartPtr<Ombrel::Texture2D> m_myStashGlow;
    Ombrel::SmartPtr<Ombrel::Texture2D> m_coinTexture;
    Button* m_homeButton;
    Button* m_playAgainButton;
    Button* m_shopButton;
    StatsMenu* m_statsMenu;
    MissionList* m_missionList;
    ScreenShot* m_actionShot;
    Ombrel::FancyBakedString* m_distanceLabel;
    Ombrel::FancyBakedString* m_distanceText;
    Ombrel::FancyBakedString* m_newBestBadge;
    Ombrel::FancyBakedString* m_coinsLabel;
    Ombrel::FancyBakedString* m_coinsText;
    Ombrel::FancyBakedString* m_multiplierText;
    Ombrel::FancyBakedString* m_bonusCoinsText;
    Ombrel::FancyBakedString* m_bankedCoinsText;
    Ombrel::BakedStringBox* m_messageBox;
    u32 m_bankedCoins;
    u8 m_state;
    u8 m_alpha;
    bool m_active;
    bool m_coinsDoubled;
    _Vector2<float> m_offset;
    float m_timeOnScreen;
};

// The social layer's notification of a finished post, passed to the live results screen.
void SocialPost(bool succeeded, Ombrel::SocialPostNetwork network);
