#pragma once
// The game object: the one instance of the game's class that the engine's main loop drives
// through the game base class. Every part of the game reaches it through GetInstance() or
// the game-state record (game_work.pGame).

#include <string>

#include "Source/Startup/OmbrelGame.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class BakedStringBox;
    class FancyBakedString;
}

class ShopPerkDisplay;
class GameButton;

// The coin currency of the inventory, the same text everywhere coins are named.
extern const char* const COIN_CURRENCY_ID;

class Game : public Ombrel::OmbrelGame
{
public:
    Game();
    ~Game() override;

    static Game* GetInstance();

    // The answers to the engine's device questions, in the base class's slot order.
    bool IsFastHardware() override { return true; }
    // Clears the record's half-frame-rate flag.
    bool RenderAtHalfFrames(const char* hardware, const char* system) override;
    float GetHighResolutionScale() override { return 2.0f; }
    bool UsePresentFrameBufferOptimisation() override;
    // 40 for "iPhone 3G", else 60; the hardware text must be valid.
    double GetHurtzRate(const char* system, const char* hardware) override;
    void CreateFileSystems(const char* assetRoot, const char* saveRoot, const char* cacheRoot) override;
    void Update(float dt) override;
    void Draw(float dt) override;
    void Init(int argc, const char** argv) override;
    void End() override;
    void pauseOnSleep() override;
    void Paused() override;
    void UnPaused() override;
    // 1.3.5 becomes the total version 13050 (a one-digit minor or patch counts tenfold).
    const char* SelfVersion() override { return "1.3.5"; }

    bool IsGameInitialised() const { return m_gameInitialised != 0; }
    s32 GetPreviousVersionTotal() const { return m_previousVersionTotal; }
    void SetPreviousVersionTotal(long total) { m_previousVersionTotal = static_cast<s32>(total); }
    bool IsDualCore() const { return true; }
    // 2 on a logical screen at least 480 wide, else 0.
    int GetDevicePerformanceLevel() const;
    // Rebuilds the two best-distance boxes when the best distance has grown.
    void UpdateBestString();
    bool ModifyCurrency(int amount);
    bool SetCurrency(int amount);
    bool IsUsingDJHeadphones();
    Ombrel::Texture2DPtr& GetWhiteTexture() { return m_textures[TEXTURE_WHITE]; }
    // The pause screen draws the two boxes; null until the first UpdateBestString.
    Ombrel::BakedStringBox* GetBestLabelBox() const { return m_bestLabel; }
    Ombrel::BakedStringBox* GetBestValueBox() const { return m_bestValue; }

    using Ombrel::OmbrelGame::AllowOrientationChange;
    using Ombrel::OmbrelGame::OrientationDidChange;
    // Landscape only, and never while in the background.
    void AllowOrientationChange(Ombrel::Orientation orientation, bool& allow);
    void OrientationDidChange(Ombrel::Orientation orientation, Ombrel::Orientation previous);
    void AppLaunchedFromUrl(const char* url, const char* source);

    void AddProfileLog(unsigned long long, const std::string&) {}
    void ClearProfileLog() {}
    void LogProfileLog() {}

    int UpdateCount() const { return m_updates; }
    int PauseCalls() const { return m_pauseCalls; }

    // The pause screen's pending action.
    static s32 pause_exit;

    enum
    {
        TEXTURE_BLACK = 0,
        TEXTURE_WHITE,
        TEXTURE_BUTTON_BACKING,
        TEXTURE_DEV_MENU_BUTTON,
        TEXTURE_MUSIC_BUTTON,
        TEXTURE_SOUND_BUTTON,
        TEXTURE_PAUSE_TITLE_BAR,
        TEXTURE_GADGET_TITLE_BAR,
        TEXTURE_QUIT_GLOW,
        TEXTURE_RETRY_GLOW,
        TEXTURE_RESUME_GLOW,
        TEXTURE_TOGGLE_LIGHT,
        TEXTURE_SOUND_GLOW,
        TEXTURE_MUSIC_GLOW,
        TEXTURE_MARKER_GLOW,
        TEXTURE_PAUSE_TITLE_GLOW,
        TEXTURE_COUNT
    };

private:
    Ombrel::Texture2DPtr m_textures[TEXTURE_COUNT];
    Ombrel::BakedStringBox* m_bestLabel;
    Ombrel::BakedStringBox* m_bestValue;
    ShopPerkDisplay* m_perkDisplays[2];
    // Resume, retry, quit, sound, music, marker; the button manager owns them.
    GameButton* m_pauseButtons[6];
    s32 m_previousVersionTotal;
    Ombrel::FancyBakedString* m_pauseTitle;
    u8 m_gameInitialised;
    s32 m_loadStageCount;
    int m_updates;
    int m_pauseCalls;
};

// Engine start-up and shutdown in the game's order.
void GameInitialise(void*);
void GameDestroy();

// The game's application-event handlers, subscribed by its constructor.
void EnteringBackground();
void BecameActive();
void PreUpdate(float dt);
void PostUpdate(float dt);
