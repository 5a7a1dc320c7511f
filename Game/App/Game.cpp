/*
 * Holds the game's single instance, created on the engine's first request, and the free handlers
 * that its constructor subscribes to the application events. The constructor resets the game-state
 * record (game_work) to null pointers, zero counters and cleared flags before any load stage runs.
 * The handlers save and wait for the writes when the game goes to the background, and reschedule
 * the friends download when it comes back. PreUpdate and PostUpdate bracket each update inside the
 * display manager's critical section. The remaining members answer the engine's device questions,
 * read and change the coin currency through the inventory manager, and rebuild the best-distance
 * text boxes.
 */
#include "Game/App/Game.h"

#include <cstring>
#include <string>

#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/FriendsList.h"
#include "Source/AppEvents/AppEvents.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/InventoryManager/InventoryManager.h"

static Game* theGame = nullptr;

s32 Game::pause_exit = 0;

const char* const COIN_CURRENCY_ID = "net.skarvel.game.coins";

// This is the engine's hook for the game object. The first call creates it and every later call
// returns the same one, so the engine and Game::GetInstance share a single instance.
Ombrel::OmbrelGame* ReturnsAnInstanceOfThisOmbrelGame()
{
    if (!theGame)
        theGame = new Game();
    return theGame;
}

Game* Game::GetInstance()
{
    // The cast holds because the hook only ever creates a Game.
    return static_cast<Game*>(ReturnsAnInstanceOfThisOmbrelGame());
}

void EnteringBackground()
{
    // This is set before the save, so AllowOrientationChange refuses any rotation for as long as
    // the game is in the background.
    game_work.inBackground = true;
    GameSaveSystem::GetInstance()->SaveGame();
    // The platform may end a game in the background without a word: the save and the online
    // documents queued before it are on disk before this returns (no frame is shown meanwhile).
    GameSaveSystem::WaitForWrites();
    // Both timers restart at one second. Update counts them down by the frame time while their
    // service is online, and uploads achievements when a timer reaches zero.
    game_work.openFeintUploadTimer = 1.0f;
    game_work.gameCenterUploadTimer = 1.0f;
    // A pending countdown is cut short and its setting is written now, because no further update
    // may come to finish it.
    if (game_work.frameBufferCountdown > 0)
    {
        game_work.frameBufferCountdown = 0;
        if (game_work.pGame)
            game_work.pGame->SetFrameBufferSetting();
    }
}

void BecameActive()
{
    // The download is rescheduled only on a return from the background, not on the first
    // activation.
    if (game_work.inBackground && game_work.pFriends)
        game_work.pFriends->ScheduleDownload();
    game_work.inBackground = false;
}

void PreUpdate(float)
{
    // This pairs with PostUpdate, so the engine's update runs inside the display manager's
    // critical section.
    Ombrel::DisplayManager::GetInstance().EnterCriticalSection();
}

void PostUpdate(float)
{
    Ombrel::DisplayManager::GetInstance().LeaveCriticalSection();
}

// The constructor registers this object's methods as callees and resets every record field the
// game reads before loading fills it. The fields that are set twice end with the same values both
// times.
Game::Game()
    : m_bestLabel(nullptr), m_bestValue(nullptr), m_perkDisplays{nullptr, nullptr},
      m_pauseButtons{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, m_previousVersionTotal(0),
      m_pauseTitle(nullptr), m_gameInitialised(0), m_loadStageCount(0), m_loadFailed(false), m_updates(0), m_pauseCalls(0)
{
    game_work.pResults = nullptr;
    game_work.launchedFromUrl = false;
    game_work.inBackground = false;

    Ombrel::AppEvents& events = Ombrel::AppEvents::GetInstance();
    events.EnteringBackground += Ombrel::Delegate0<void>(&EnteringBackground);
    events.BecameActive += Ombrel::Delegate0<void>(&BecameActive);
    events.PreUpdate += Ombrel::Delegate1<void, float>(&PreUpdate);
    events.PostUpdate += Ombrel::Delegate1<void, float>(&PostUpdate);
    events.LaunchedFromUrl.RegisterCallee(this, &Game::AppLaunchedFromUrl);

    m_previousVersionTotal = 0;
    // SetVersion is given "1.3.5". m_previousVersionTotal stays 0 until SetPreviousVersionTotal
    // changes it.
    SetVersion(SelfVersion());
    m_gameInitialised = false;

    game_work.pResults = nullptr;
    game_work.pShop = nullptr;
    game_work.pSound = nullptr;
    game_work.pLoadingScreen = nullptr;
    game_work.pTaskManager = nullptr;
    game_work.pFpsFont = nullptr;
    game_work.pPauseButton = nullptr;
    game_work.pVehiclePickup = nullptr;
    game_work.pPlayer = nullptr;
    game_work.pButtonManager = nullptr;
    game_work.pBatch = nullptr;
    game_work.pHud = nullptr;
    game_work.frameTime = 0.0f;
    game_work.totalTime = 0.0f;
    game_work.SetCoinCount(0);
    game_work.dogCoins = 0;
    game_work.bestDistance = 0;
    game_work.totalDistance = 0;
    game_work.totalDistanceCopy = 0;
    game_work.completedLoads = 0;
    game_work.levelLoads = 0;
    game_work.additionalSpareA = 0;
    game_work.launchUrlValue = 0;
    game_work.launchedFromUrl = false;
    game_work.inBackground = false;
    game_work.shopSynced = false;
    game_work.backRequested = false;
    game_work.paused = false;
    game_work.pauseRequested = false;
    game_work.loadingSave = false;
    game_work.achievementShowing = false;
    game_work.ratingAnswered = false;
    game_work.vehiclePickupSeen = false;
    game_work.shopEnteredWithDog = false;
    game_work.networkFlagA = false;
    game_work.networkFlagB = false;
    game_work.networkFlagC = false;
    game_work.backgroundSnapshot = RenderTargetPtr();
    Settings::AUDIO_ENABLED = true;
    Settings::MUSIC_ENABLED = true;
    Settings::CLOUD_ENABLED = true;
    // The loop starts at TEXTURE_BUTTON_BACKING, so the black and white slots (0 and 1) are left
    // as constructed.
    for (int i = TEXTURE_BUTTON_BACKING; i < TEXTURE_COUNT; ++i)
        m_textures[i] = Ombrel::Texture2DPtr();
    m_bestLabel = nullptr;
    m_bestValue = nullptr;

    events.OrientationDidChange.RegisterCallee(this, &Game::OrientationDidChange);
    events.AllowOrientationChange.RegisterCallee(this, &Game::AllowOrientationChange);
}

// The destructor releases every texture slot, in reverse index order.
Game::~Game()
{
    // The boxes were deleted by End, before the font system went down.
    for (int i = TEXTURE_COUNT - 1; i >= 0; --i)
        m_textures[i] = Ombrel::Texture2DPtr();
}

bool Game::RenderAtHalfFrames(const char*, const char*)
{
    // Whatever the device, the flag is cleared and the answer is false, so drawing runs on every
    // frame.
    game_work.halfFrameRate = false;
    return false;
}

bool Game::UsePresentFrameBufferOptimisation()
{
    return game_work.presentFrameBufferOptimisation != 0;
}

double Game::GetHurtzRate(const char*, const char* hardware)
{
    // A null hardware text, or any text other than the one compared, gets 60.
    return hardware && std::strcmp(hardware, "iPhone 3G") == 0 ? 40.0 : 60.0;
}

int Game::GetDevicePerformanceLevel() const
{
    // For example, a screen 480 wide gives 2 and one 320 wide gives 0.
    return game_work.screenSize.x >= 480.0f ? 2 : 0;
}

void Game::UpdateBestString()
{
    // Without a level, the distance ran counts as zero, so only the stored best is shown.
    s32 ran = game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    // Compared as signed: the best distance of the record is far below 2^31.
    long best = static_cast<long>(game_work.bestDistance);
    if (ran > best)
        best = ran;
    // This static keeps the largest value already built and is shared by every call. It starts at
    // -1, so the first call builds the boxes even when the best is 0. For example, after a best of
    // 1200 has been built, runs of 900 or 1200 return at once, while a run of 1250 rebuilds both
    // boxes.
    static long s_shownMaximum = -1;
    if (best <= s_shownMaximum)
        return;
    s_shownMaximum = best;

    char value[64];
    itoa_commas(static_cast<u32>(best), value, sizeof value);
    // U+E005, the game font's distance unit.
    std::strncat(value, "\xEE\x80\x85", sizeof value - std::strlen(value) - 1);

    // The old boxes are deleted before the new ones are made. On the first call both pointers are
    // null and the deletes do nothing.
    delete m_bestLabel;
    delete m_bestValue;
    m_bestLabel = new Ombrel::BakedStringBox(game_work.pFont, 10, 500, 500, Ombrel::ALIGN_TOP_LEFT, 2, 4);
    m_bestLabel->SetGradient(Colour::White, Colour::White, false);
    m_bestLabel->SetStroke(1.0f, Colour::Black);
    m_bestLabel->SetText("BEST:");
    m_bestValue = new Ombrel::BakedStringBox(game_work.pFont, 13, 500, 500, Ombrel::ALIGN_TOP_LEFT, 2, 4);
    m_bestValue->SetHorizontalLineSpacing(1);
    m_bestValue->SetGradient(Colour::White, Colour::White, false);
    m_bestValue->SetStroke(1.0f, Colour::Black);
    m_bestValue->SetText(value);
}

bool Game::ModifyCurrency(int amount)
{
    // The result is the inventory manager's answer for the coin currency.
    return Ombrel::InventoryManager::GetInstance()->ModifyCurrency(COIN_CURRENCY_ID, amount);
}

bool Game::SetCurrency(int amount)
{
    return Ombrel::InventoryManager::GetInstance()->SetCurrency(COIN_CURRENCY_ID, amount);
}

bool Game::IsUsingDJHeadphones()
{
    std::string item;
    Ombrel::InventoryManager::GetInstance()->GetItem("CLOTHING_HEAD", item);
    // Only the item "DJ_HEAD" in the head slot counts. An empty item answers false.
    return !item.empty() && item == "DJ_HEAD";
}

void Game::AllowOrientationChange(Ombrel::Orientation orientation, bool& allow)
{
    // The result is ANDed into allow, so a refusal from an earlier handler stands. Only the two
    // landscape orientations pass, and none of them passes while the game is in the background.
    allow = allow &&
            (orientation == Ombrel::OrientationLandscapeLeft || orientation == Ombrel::OrientationLandscapeRight) &&
            !game_work.inBackground;
}

void Game::OrientationDidChange(Ombrel::Orientation orientation, Ombrel::Orientation)
{
    // The previous orientation is not used.
    game_work.orientation = orientation;
}
