// The first run's set-up during loading, the run's teardown, and the game's end: saving,
// freeing what the game-state record and the game object own, unloading every actor
// class's shared content and shutting the engine services down.

#include "Game/App/Game.h"

#include <cstdio>
#include <string>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/BoostRing.h"
#include "Game/Actors/BoostRingGenerator.h"
#include "Game/Actors/FlyingPig.h"
#include "Game/Actors/Lazer.h"
#include "Game/Actors/Missile.h"
#include "Game/Actors/SlotToken.h"
#include "Game/Actors/VehiclePickup.h"
#include "Game/App/GameHelpers.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/PlayerCharacter/Tinsel.h"
#include "Game/App/Batch.h"
#include "Game/App/ConfigurationManager.h"
#include "Game/App/LauncherLayer.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/Settings.h"
#include "Game/App/SplashScreens.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/ButtonManager.h"
#include "Game/HUD/GamePopup.h"
#include "Game/HUD/HUD.h"
#include "Game/HUD/HUDConsumables.h"
#include "Game/HUD/HUDElement_Coin.h"
#include "Game/HUD/HUDElement_Distance.h"
#include "Game/HUD/HUDElement_HUD.h"
#include "Game/HUD/HUDElement_Pause.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Scientists/TumbleWeed.h"
#include "Game/Screens/FriendsList.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/Slots/SlotMachine.h"
#include "Game/Sprites/EffectActors.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/VehicleDragon.h"
#include "Game/Vehicles/HogCart.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Startup/SystemManager.h"
#include "Source/UserInterface/UserInterfaceManager.h"

// The pointer is nulled after the delete, so later null checks (pLevel, pHud and the like) see the
// object as gone. A null pointer is deleted as a no-op.
template <class T>
static void DeleteAndClear(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

// This dereferences pHud without a check, so the HUD must already exist. The bomb, revive and
// consumable elements are kept in the record as well as being added to the HUD.
void Game::LoadGame()
{
    Settings::HEART_COUNT = Settings::NUM_HEARTS;
    HUD& hud = *game_work.pHud;
    game_work.pBombHud = new HUDElement_Bomb(hud);
    game_work.pReviveHud = new HUDElement_Revive(hud);
    game_work.pConsumableHud = new HUDElement_HUD(hud);
    hud.Add(new HUDElement_Distance(hud));
    hud.Add(new HUDElement_Coin(hud));
    hud.Add(new HUDElement_HeadStart(hud));
    hud.Add(new HUDElement_HeadStartLong(hud));
    hud.Add(new HUDElement_Pause(hud));
    hud.Add(game_work.pBombHud);
    hud.Add(game_work.pReviveHud);
    hud.Add(game_work.pConsumableHud);
    hud.Enable(true);
    hud.Visible(true);

    // The level and its new player are built after the HUD. Particles, input and touches are then
    // cleared, so nothing pressed or emitted before carries into the run.
    LoadLevelWithNewPlayer(*this);

    PSPParticleManager::GetInstance()->ClearEmitters();
    game_work.pInput->Clear();
    for (Touch& t : game_work.touch)
        t.Clear();
    // A fade still covering the screen is brought back to normal, so the run starts visible.
    if (game_work.fades.IsFadeVisible())
        game_work.fades.FadeToNormal(84.0f);

    // While the title menu is active, the menu ambience is restarted only if another song is
    // playing, so it never jumps back to its beginning. Otherwise the level's current song plays
    // from 0.0.
    if (game_work.pTitleMenu && game_work.pTitleMenu->IsActive())
    {
        Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
        if (sounds->GetCurrentSong() != StringHash("menu_amb_lp"))
            sounds->SongPlay("menu_amb_lp");
    }
    else
        LevelGeneration::PlayCurrentSong(0.0f);
}

// Every step is guarded or works on a manager, so this can run whether or not a run was loaded.
// The player pointer is nulled once the actors are cleared.
void Game::UnloadGame()
{
    if (game_work.pHud)
    {
        game_work.pHud->Clear();
        game_work.pHud->Enable(false);
        game_work.pHud->Visible(false);
    }
    ActorManager::Instance()->Clear();
    game_work.pPlayer = nullptr;
    PSPParticleManager::GetInstance()->ClearEmitters();
    if (game_work.pLevel)
        game_work.pLevel->Unload();
}

void Game::End()
{
    // This static flag makes End run at most once; a second call returns at once.
    static bool ended = false;
    if (ended)
        return;
    ended = true;

    // Every orderly end saves, whether the player quit or the window was closed; before the
    // saved progress was loaded the saver refuses, so an early close loses nothing.
    bool quitByPlayer = SystemManager::GetInstance().GetRequestQuitState() == QuitConfirmed;
    // The save count taken before the save is compared after the wait, to tell whether this save
    // reached disk.
    GameSaveSystem* saver = GameSaveSystem::GetInstance();
    int savesBefore = saver->GetSaves();
    saver->SaveGame();
    // The end waits for this save and those still being written: its line tells the last one.
    GameSaveSystem::WaitForWrites();
    const std::string& unsaved = saver->GetUnsavedFile();
    const std::string& uncopied = saver->GetUncopiedFile();
    // The line names quit or exit, says whether the save count grew, and names the file that
    // failed. When everything was written but a backup was not copied, it names the backup file
    // instead. The temporary strings behind c_str live until the statement ends. For example, a
    // grown count, an empty unsaved name and a non-empty uncopied name print "saved, but not its
    // backups (…)".
    std::printf("game: end after %d updates (%s), progress %s%s%s%s\n", m_updates, quitByPlayer ? "quit" : "exit",
                saver->GetSaves() > savesBefore ? "saved" : "not saved", unsaved.empty() ? "" : " (",
                unsaved.empty() ? "" : (unsaved + " could not be written)").c_str(),
                unsaved.empty() && !uncopied.empty()
                    ? (", but not its backups (" + uncopied + " could not be written in the save cache)").c_str()
                    : "");
    std::fflush(stdout);

    // The pause screen is released first, then the background snapshot and the action-shot render
    // targets.
    PauseDeinit();
    game_work.backgroundSnapshot = RenderTargetPtr();
    for (ACTION_SHOTS& shot : game_work.actionShots)
        shot.renderTarget = RenderTargetPtr();

    // The list holds 15 of the 16 slots; TEXTURE_GADGET_TITLE_BAR is cleared later by the
    // destructor's loop over every slot.
    const int released[] = {TEXTURE_BLACK,       TEXTURE_WHITE,          TEXTURE_BUTTON_BACKING,
                            TEXTURE_DEV_MENU_BUTTON, TEXTURE_MUSIC_BUTTON, TEXTURE_SOUND_BUTTON,
                            TEXTURE_PAUSE_TITLE_BAR, TEXTURE_QUIT_GLOW,   TEXTURE_RETRY_GLOW,
                            TEXTURE_RESUME_GLOW, TEXTURE_SOUND_GLOW,     TEXTURE_MARKER_GLOW,
                            TEXTURE_MUSIC_GLOW,  TEXTURE_PAUSE_TITLE_GLOW, TEXTURE_TOGGLE_LIGHT};
    for (int texture : released)
        m_textures[texture] = Ombrel::Texture2DPtr();

    // The task manager's exit runs before UnloadGame and the deletions, while the objects its
    // tasks use still exist.
    if (game_work.pTaskManager)
        game_work.pTaskManager->CallExit(*this);
    UnloadGame();
    game_work.stringTable.Clear();

    // Closing the window while loading leaves the loading screen, whose texts need the font.
    DeleteAndClear(game_work.pLoadingScreen);
    // Every object holding text in the game font is deleted before pFont is deleted.
    DeleteAndClear(game_work.pTitleMenu);
    DeleteAndClear(game_work.pResults);
    DeleteAndClear(game_work.pShop);
    DeleteAndClear(game_work.pTaskManager);
    // pFpsFont is only nulled here, not deleted.
    game_work.pFpsFont = nullptr;
    DeleteAndClear(game_work.pInput);
    DeleteAndClear(game_work.pConfiguration);
    DeleteAndClear(game_work.pButtonManager);
    DeleteAndClear(game_work.pBatch);
    DeleteAndClear(game_work.pHud);
    DeleteAndClear(game_work.pSlotMachine);
    DeleteAndClear(game_work.pVehiclePickup);
    DeleteAndClear(game_work.pFriends);
    DeleteAndClear(m_bestLabel);
    DeleteAndClear(m_bestValue);
    // The level's content is unloaded before the level object is deleted.
    if (game_work.pLevel)
    {
        game_work.pLevel->UnloadContent();
        DeleteAndClear(game_work.pLevel);
    }
    DeleteAndClear(game_work.pSound);
    DeleteAndClear(m_pauseTitle);
    // The launcher's test scene holds a text in the game font.
    if (LauncherLayer::Get().ending)
        LauncherLayer::Get().ending();
    // The pop-ups' text boxes use the game font.
    AchievementManager::GetInstance()->UnLoadAchievementInfo();
    DeleteAndClear(m_saveFailedPopup);
    DeleteAndClear(game_work.pFont);

    // Emitters are cleared before the particle manager is destroyed, and both happen before the
    // actor classes drop their shared content.
    PSPParticleManager::GetInstance()->ClearEmitters();
    PSPParticleManager::GetInstance()->Destroy();

    // Each actor class's shared content is unloaded only after every object above that could use
    // it has been deleted or cleared.
    Player::UnloadContent();
    RobotDog::UnloadContent();
    Weapon::UnloadContent();
    Clothing::UnloadContent();
    Projectile::UnloadContent();
    Obstacle::UnloadContent();
    Lazer::UnloadContent();
    Missile::UnloadContent();
    Coin::UnloadContent();
    VehiclePickup::UnloadContent();
    Worker::UnloadContent();
    VehicleFrags::UnloadContent();
    HogCart::UnloadContent();
    SlotToken::UnloadContent();
    EMPEffect::UnloadContent();
    WallFrags::UnloadContent();
    Explosive::UnloadContent();
    ClothingFrag::UnloadContent();
    TouchedEffect::UnloadContent();
    VehicleDragon::UnloadContent();
    DragonBreath::UnloadContent();
    MissionResultsTask::UnloadContent();
    SpriteFileEffect::UnloadContent();
    VehiclePickupSequence::UnloadContent();
    FriendMarker::UnloadContent();
    Tinsel::UnloadContent();
    Ribbon::UnloadContent();
    TumbleWeed::UnloadContent();
    BoostRingPolyTrail::UnloadContent();
    BoostRing::UnloadContent();
    BoostRingGenerator::UnloadContent();
    SmallEMP::UnloadContent();

    // The heaps are destroyed only after the actors and their content are gone. The engine
    // services follow, and GameDestroy comes last.
    LevelChunk::HeapDestroy();
    LevelBG::HeapDestroy();
    Actor::HeapDestroy();
    game_work.fades.Deinit();
    ActorManager::Instance()->Deinit();
    Ombrel::SocialNetworkManager::GetInstance()->Destroy();
    Ombrel::UserInterfaceManager::GetInstance()->Destroy();
    Ombrel::FontInterface::GetInstance()->Shutdown();
    GameDestroy();
}
