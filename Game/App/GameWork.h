#pragma once
// The one global record through which all game code reaches the shared state of the
// running game: the frame time, the game object, the task manager and the screens and
// managers the load stages create, the camera, the fades, the four touch slots, the string
// table, the logical screen size, the run's counters and flags that pass decisions between
// subsystems. A plain structure without virtual operations, defined once as game_work.
//
// Static initialisation order: the eight task objects are built first, then game_work
// (both in GameWork.cpp, in that order), so a task constructor sees a record that is still
// zero-filled and must not read it. The generator mt is constant-initialised.

#include "Game/App/Camera.h"
#include "Game/App/FadeManager.h"
#include "Game/App/Fps.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Touch.h"
#include "Source/StringTable/StringTable.h"
#include "Source/Startup/OmbrelGame.h"
#include "Source/Texture/Texture.h"
#include "Source/Texture/Texture2DRenderTarget.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

typedef Ombrel::SmartPtr<Ombrel::Texture2DRenderTarget> RenderTargetPtr;

namespace Ombrel
{
    class FontCacheObjectTTF;
    class Font;
}

class Game;
class Player;
class TaskManager;
class HUD;
class Input;
class Level;
class ButtonManager;
class Batch;
class GameSound;
class SplashScreens;
class TitleMenu;
class Shop;
class ResultsScreen;
class SlotMachine;
class VehiclePickupSequence;
class ConfigurationManager;
class Button;
class FriendsList;
class HUDElement;
class HUDElement_Bomb;
class HUDElement_Revive;

// The run's figures shown on the results screen; the level writes the seven words raw, in
// this order, into its mid-run state.
struct GAME_STATS
{
    s32 scientistsKnockedOver;
    s32 scientistsTouched;
    s32 ceilingLightsTouched;
    s32 missilesPassed;
    s32 distanceFlown;
    s32 coinsLeftBehind;
    s32 zappersPassed;

    void clear()
    {
        scientistsKnockedOver = 0;
        scientistsTouched = 0;
        ceilingLightsTouched = 0;
        missilesPassed = 0;
        distanceFlown = 0;
        coinsLeftBehind = 0;
        zappersPassed = 0;
    }
};

// One action-shot slot: the picture of the run taken by the play task.
struct ACTION_SHOTS
{
    ACTION_SHOTS() : taken(false), position(0.0f, 0.0f), score(-1) {}
    ~ACTION_SHOTS() {}

    RenderTargetPtr renderTarget;
    u8 taken;
    _Vector2<float> position;
    s32 score;
};

struct GameWork
{
    GameWork();
    ~GameWork();

    u32 GetCoinCount() const { return coinCount; }
    void SetCoinCount(unsigned long count) { coinCount = static_cast<u32>(count); }

    Game* pGame;
    float frameTime;
    Player* pPlayer;
    TaskManager* pTaskManager;
    Ombrel::FontCacheObjectTTF* pFont;
    Ombrel::Font* pFpsFont;
    HUD* pHud;
    Input* pInput;
    Level* pLevel;
    ButtonManager* pButtonManager;
    Batch* pBatch;
    GameSound* pSound;
    SplashScreens* pLoadingScreen;
    TitleMenu* pTitleMenu;
    Shop* pShop;
    ResultsScreen* pResults;
    SlotMachine* pSlotMachine;
    VehiclePickupSequence* pVehiclePickup;
    float totalTime;
    Camera camera;
    Fps fps;
    FadeManager fades;
    Touch touch[4];
    u8 pauseRequested;
    u8 loadingSave;
    u8 repeatFreeRide;
    u8 introHandOverPending;
    u8 vehicleStartPending;
    u8 coinTint;
    u8 coinTintPending;
    u8 fastHardware;
    u8 halfFrameRate;
    u8 inBackground;
    u8 dualCore;
    u8 rewinding;
    s32 posterIndex;
    u32 bestDistance;
    u32 totalDistanceCopy;
    u32 totalDistance;
    u32 additionalSpareA;
    s32 levelLoads;
    s32 dogCoins;
    s32 slotTokens;
    s32 tokensCollected;
    u32 lastNewsItem;
    GAME_STATS runStats;
    u8 ratingAnswered;
    u8 achievementShowing;
    u8 startAtTitle;
    u8 paused;
    s32 completedLoads;
    u32 randomSeedCounter;
    u8 networkFlagA;
    u8 networkFlagB;
    u8 networkFlagC;
    u8 language;
    float socialCooldown;
    u32 mainSaveSpare;
    Ombrel::Orientation orientation;
    float upsideDownTimer;
    u8 framePhase;
    RenderTargetPtr backgroundSnapshot;
    u8 snapshotRefresh;
    ACTION_SHOTS actionShots[1];
    u8 shotCaptureRequest;
    u32 screenshotCounter;
    u32 launchUrlValue;
    u8 shopSynced;
    u8 vehiclePickupSeen;
    u8 forceDudMissile;
    u8 statsMenuPage;
    s8 frameBufferCountdown;
    u8 backRequested;
    ConfigurationManager* pConfiguration;
    // Not owning: the HUD's pause element sets and clears it.
    Button* pPauseButton;
    Ombrel::StringTable stringTable;
    u8 cleanRunBroken;
    u8 cleanRunAchievementPending;
    u8 showFriendMarkers;
    u8 presentFrameBufferOptimisation;
    _Vector2<float> screenSize;
    _Vector2<float> windowSize;
    float openFeintUploadTimer;
    float gameCenterUploadTimer;
    FriendsList* pFriends;
    s32 startVehicleType;
    s32 lastFreeRideType;
    HUDElement_Bomb* pBombHud;
    HUDElement_Revive* pReviveHud;
    HUDElement* pConsumableHud;
    u8 shopEnteredWithDog;
    u8 launchedFromUrl;
    // Set when a run starts from the title screen, cleared for a direct retry.
    u8 cameFromTitle;
    // Metres run on the floor in this run.
    s32 runDistanceOnFoot;
    // Runs in a row without the pet dog, 0 to 5; 0 while the player owns it.
    u8 lostDogCounter;
    // Alarm lights the player touched in this run; the alarm objectives read it.
    s32 alarmsTouched;
    // Metres of the run the results screen booked last.
    u32 lastRunDistance;

private:
    u32 coinCount;
};

extern GameWork game_work;

// True when the eight task objects already existed when game_work was constructed.
bool GameWorkBuiltAfterTasks();
