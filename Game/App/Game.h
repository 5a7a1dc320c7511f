#pragma once
// The game object: the one instance of the game's class that the engine's main loop drives
// through the game base class. Every part of the game reaches it through GetInstance() or
// the game-state record (game_work.pGame).

#include <string>
#include <vector>

#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Startup/OmbrelGame.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class BakedStringBox;
    class Component;
    class FancyBakedString;
}

class ShopPerkDisplay;
class TiXmlNode;
class GameButton;
class GamePopup;

// The coin currency of the inventory, the same text everywhere coins are named.
extern const char* const COIN_CURRENCY_ID;

class Game : public Ombrel::OmbrelGame
{
public:
    Game();
    ~Game() override;

    static Game* GetInstance();

    // Layout screens the UI start stage shows beside the support screen, before the window
    // size is set; the launcher's --ui-screen names them. Empty in a normal start.
    static std::vector<std::string>& ExtraStartScreens();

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
    const char* GetOpenFeintProductKey() override;
    const char* GetOpenFeintSecret() override;
    const char* GetOpenDisplayName() override;
    const char* GetPlayhavenToken() override;
    const char* GetAdToken();

    // Runs load stage index (0 .. 57) and answers false; any other index runs nothing and
    // answers true: loading is complete.
    bool LoadGameContent(int index);
    s32 GetLoadStagesCount() const { return m_loadStageCount; }
    void PreBuildGlyphs();
    // Writes "FrameBufferData.dat": one byte, the present-frame-buffer optimisation flag.
    void SetFrameBufferSetting();
    // Adds the seconds played since the last stamp to the time-played statistic.
    void UpdateTotalTime();

    // The pause screen.
    void PauseInit();
    void PauseDeinit();
    void PausedUpdate();
    void PausedDraw();
    void UnpauseGame();
    void DrawTitleBarWithoutGadgets();
    void DrawTitleBarWithGadgets();
    void DrawGadgets();
    static bool ResumeGame();
    static bool RetryGame();
    static bool QuitGame();
    static bool Music();
    static bool Sound();
    static bool MarkerToggle();
    static bool DevMenu();

    // The first run's set-up (load stage 45) and the run's teardown at the end.
    void LoadGame();
    void UnloadGame();

    // Network set-up and sign-in.
    void GameCenterConnect(bool dontConnect);
    static void GCInitializationCompleteHandler(bool first, bool complete);
    static void AskUserToChoosePreferredNetwork();
    static void UserChoseOpenFeint(int);
    static void UserChoseGameCenter(int);
    static void ChangePreferredNetworkProvider(long provider);
    void SignInStatus(Ombrel::SocialNetworkErrorType error, Ombrel::SocialNetworkProviderType providerType,
                      Ombrel::ISocialNetworkUser* user);
    static void GameSynchronizedCallback(Ombrel::SocialNetworkErrorType error, int value);
    // Handlers for the service's sign-in layout ("CXlogin" slides off, then "CXnext" slides
    // on); no layout of the game binds them. A missing component is passed over.
    void LoginButtonPressed(Ombrel::Component* component, const _Vector2<float>& position, bool& handled);
    void LoginOut(Ombrel::Component* component, const Ombrel::AsciiString& name, bool& handled);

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
    // data is unused; url is the whole launch address, scheme included.
    void AppLaunchedFromUrl(const char* data, const char* url);

    // Tuning values (LoadConfigs binds them): reads "xml/settings.xml" into the bound values.
    void LoadSettings();
    void ParseSettingsData(TiXmlNode* node);

    void AddProfileLog(unsigned long long, const std::string&) {}
    void ClearProfileLog() {}
    void LogProfileLog() {}

    int UpdateCount() const { return m_updates; }
    int PauseCalls() const { return m_pauseCalls; }
    // The notice that progress could not be saved, over every screen while it is up.
    const GamePopup* GetSaveFailedPopup() const { return m_saveFailedPopup; }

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

    // The load stages, in the order of their table.
    void LoadStringTable();
    void LoadFonts();
    void LoadFrameBufferSetting();
    void LoadParticles();
    void LoadTaskManager();
    void LoadGameRTT();
    void LoadScreenShot();
    void LoadStatistics();
    void PreBuildFonts();
    void StartUserinterface();
    void LoadButtonManager();
    void LoadBatch();
    void LoadHUD();
    void LoadTitleMenu();
    void LoadResults();
    void LoadSlotMachine();
    void AllocateHeaps();
    void LoadWeaponClothes();
    void LoadSetupNetwork();
    void LoadAchievements();
    void LoadShop();
    void LoadConfigs();
    void LoadTaskManagerStateLoad();
    void LoadContent1();
    void LoadContent2();
    void LoadContent3();
    void LoadContent4();
    void LoadContent5();
    void LoadContent6();
    void LoadContent7();
    void LoadContent8();
    void LoadContent9();
    void LoadContent10();
    void LoadContent11();
    void LoadContent12();
    void LoadContent13();
    void LoadContent14();
    void LoadContent15();
    void LoadContent16();
    void LoadContent17();
    void LoadContent18();
    void LoadContent185();
    void LoadContent19();
    void LoadContent20();
    void LoadContent21();
    void LoadContent22();
    void LoadContent23();
    void LoadContent24();
    void LoadContent25();
    void LoadContent26();
    void LoadContent27();
    void LoadContent28();
    void PreCacheTextures();
    void PreLoadSFX();
    void LoadSave();
    void SetupNetwork();
    void LoadPrepareInventoryBackup();
    void LoadFinished();

    Ombrel::Texture2DPtr& GetTexture(int index) { return m_textures[index]; }
    Ombrel::FancyBakedString* GetPauseTitle() const { return m_pauseTitle; }
    GameButton* GetPauseButton(int index) const { return index >= 0 && index < 6 ? m_pauseButtons[index] : nullptr; }
    ShopPerkDisplay* GetPerkDisplay(int index) const { return index >= 0 && index < 2 ? m_perkDisplays[index] : nullptr; }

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
    // A stage found the game cannot run; no later stage runs.
    bool m_loadFailed;
    int m_updates;
    int m_pauseCalls;
    GamePopup* m_saveFailedPopup = nullptr;
};

// Engine start-up and shutdown in the game's order.
void GameInitialise(void*);
void GameDestroy();

// The game's application-event handlers, subscribed by its constructor.
void EnteringBackground();
void BecameActive();
void PreUpdate(float dt);
void PostUpdate(float dt);

// Handler for the service's interstitial layout: disables "CXinterstitial"; nothing binds it.
void SkipAds(Ombrel::Component* component, bool& handled);
