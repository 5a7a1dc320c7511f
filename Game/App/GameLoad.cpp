// The 58 load stages that run behind the loading screen, a few per frame, and the stages
// that are more than one call: fonts, the glyph pre-build and the pause title, the UI
// start, the render targets, the shared textures and the texture pre-cache.

#include "Game/App/Game.h"

#include <cstdio>
#include <map>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/BoostRing.h"
#include "Game/Actors/BoostRingGenerator.h"
#include "Game/Actors/FlyingPig.h"
#include "Game/Actors/Lazer.h"
#include "Game/Actors/Missile.h"
#include "Game/Actors/SlotToken.h"
#include "Game/Actors/VehiclePickup.h"
#include "Game/App/Batch.h"
#include "Game/App/ConfigurationManager.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/ButtonManager.h"
#include "Game/HUD/HUD.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/PlayerCharacter/Tinsel.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/InventoryBackupSystem.h"
#include "Game/Progress/Save.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Scientists/TumbleWeed.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/Slots/SlotMachine.h"
#include "Game/Sprites/EffectActors.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Sprites/SpriteFile.h"
#include "Game/Upscale/Downscaler.h"
#include "Game/Upscale/Upscaler.h"
#include "Game/Vehicles/VehicleDragon.h"
#include "Game/Vehicles/HogCart.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Startup/SystemManager.h"
#include "Source/Texture/TextureAtlas.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace
{
    // Entry count of the stage table. LoadGameContent publishes it as m_loadStageCount and treats
    // any index from here on as loading done.
    const int LOAD_STAGE_COUNT = 58;

    // One style the glyph pre-build bakes: point size, outline width and soft-shadow width.
    struct GLYPH_INFO
    {
        GLYPH_INFO(float point, float stroke, float shadow) : pointSize(point), strokeSize(stroke), softShadowSize(shadow) {}
        float pointSize;
        float strokeSize;
        float softShadowSize;
    };

    // Six styles, so PreBuildGlyphs bakes the character list six times; only the 9-point style
    // carries a soft shadow.
    const GLYPH_INFO fontCaches[6] = {GLYPH_INFO(26, 2, 0), GLYPH_INFO(20, 2, 0), GLYPH_INFO(17, 2, 0),
                                      GLYPH_INFO(12, 1, 0), GLYPH_INFO(11, 1, 0), GLYPH_INFO(9, 2, 2)};

    // ISO-8859-1 bytes, one byte a character: the accented capitals are not UTF-8 here.
    const char glyphCharacters[] = "!%()+,-.0123456789:<>?ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                   "\xA1\xBF\xC0\xC1\xC4\xC7\xC8\xC9\xCA\xCD\xCE\xD1\xD3\xD6\xD9\xDA\xDC\xDF"
                                   "?";

    // Walked in full by PreCacheTextures, on scaled displays only; the array is sized to hold its
    // 23 paths.
    const char* const preCacheTextures[23] = {
        "textures/entities/teleportarrow.tex",
        "textures/Entities/teleportreticle.tex",
        "textures/effects/electricbolt.tex",
        "textures/Characters/Vehicles/Components/Mech/Icon.tex",
        "textures/Characters/Vehicles/Components/Hog/Icon.tex",
        "textures/Characters/Vehicles/Components/GravitySuit/Icon.tex",
        "textures/Characters/Vehicles/Components/Teleporter/Icon.tex",
        "textures/Characters/Vehicles/Components/ProfitBird/Icon.tex",
        "textures/Characters/Vehicles/vehicleBirdBeak.tex",
        "textures/Characters/Vehicles/vehicleBirdBeakGold.tex",
        "textures/Characters/Vehicles/dragonGold/dragonBody.tex",
        "textures/Characters/Vehicles/dragonGold/dragonHead.tex",
        "textures/Characters/Vehicles/dragonGold/dragonJaw.tex",
        "textures/Characters/Vehicles/dragonGold/dragonNose.tex",
        "textures/Characters/Vehicles/dragonGold/dragonHorn.tex",
        "textures/Characters/Vehicles/dragonGold/dragonBodySattle.tex",
        "textures/Characters/Vehicles/dragon/dragonBody.tex",
        "textures/Characters/Vehicles/dragon/dragonHead.tex",
        "textures/Characters/Vehicles/dragon/dragonJaw.tex",
        "textures/Characters/Vehicles/dragon/dragonNose.tex",
        "textures/Characters/Vehicles/dragon/dragonHorn.tex",
        "textures/Characters/Vehicles/dragon/dragonBodySattle.tex",
        "textures/Characters/Vehicles/Components/dragon/icon.tex",
    };

    // Chooses doubled fonts, full-size pause textures and the texture pre-cache. With
    // IsiPadResolution fixed to true in GameHelpers, this is always true.
    bool ScaledDisplay()
    {
        return IsiPadResolution() || IsDeviceRetinaDisplay();
    }
}

// Runs the stage numbered by index and returns false, so the caller keeps calling with higher
// indices. It returns true only for an index outside 0 to 57: index 57 runs LoadFinished and
// returns false, and index 58 returns true. Once a stage has set m_loadFailed, every call returns
// false without running anything.
bool Game::LoadGameContent(int index)
{
    // A pointer to a Game member that takes and returns nothing; each stage is called through one
    // of these.
    typedef void (Game::*LoadStage)();
    // Built once, and later stages rely on its order. The string table (0) and fonts (1) come
    // before PreBuildFonts (8), and LoadGameRTT (5) before LoadScreenShot (6). The task manager
    // (4) precedes its state load (22), and the level (40) and pacing (41) precede the pig (50)
    // and PreCacheTextures (52). The sound object (44) precedes PreLoadSFX (53).
    static const LoadStage loadstates[LOAD_STAGE_COUNT] = {
        &Game::LoadStringTable,   &Game::LoadFonts,
        &Game::LoadFrameBufferSetting, &Game::LoadParticles,
        &Game::LoadTaskManager,   &Game::LoadGameRTT,
        &Game::LoadScreenShot,    &Game::LoadStatistics,
        &Game::PreBuildFonts,     &Game::StartUserinterface,
        &Game::LoadButtonManager, &Game::LoadBatch,
        &Game::LoadHUD,           &Game::LoadTitleMenu,
        &Game::LoadResults,       &Game::LoadSlotMachine,
        &Game::AllocateHeaps,     &Game::LoadWeaponClothes,
        &Game::LoadSetupNetwork,  &Game::LoadAchievements,
        &Game::LoadShop,          &Game::LoadConfigs,
        &Game::LoadTaskManagerStateLoad, &Game::LoadContent1,
        &Game::LoadContent2,      &Game::LoadContent3,
        &Game::LoadContent4,      &Game::LoadContent5,
        &Game::LoadContent6,      &Game::LoadContent7,
        &Game::LoadContent8,      &Game::LoadContent9,
        &Game::LoadContent10,     &Game::LoadContent11,
        &Game::LoadContent12,     &Game::LoadContent13,
        &Game::LoadContent14,     &Game::LoadContent15,
        &Game::LoadContent16,     &Game::LoadContent17,
        &Game::LoadContent18,     &Game::LoadContent185,
        &Game::LoadContent19,     &Game::LoadContent20,
        &Game::LoadContent21,     &Game::LoadContent22,
        &Game::LoadContent23,     &Game::LoadContent24,
        &Game::LoadContent25,     &Game::LoadContent26,
        &Game::LoadContent27,     &Game::LoadContent28,
        &Game::PreCacheTextures,  &Game::PreLoadSFX,
        &Game::LoadSave,          &Game::SetupNetwork,
        &Game::LoadPrepareInventoryBackup, &Game::LoadFinished,
    };
    // Written before the failure check, so the count is set even on a call that runs nothing.
    m_loadStageCount = LOAD_STAGE_COUNT;
    // After a failed stage the loading screen stays until the main loop stops.
    if (m_loadFailed)
        return false;
    // A negative index also counts as done.
    if (index < 0 || index >= LOAD_STAGE_COUNT)
        return true;
    std::printf("load stage %d (update %d)\n", index, m_updates);
    const LoadStage stage = loadstates[index];
    (this->*stage)();
    return false;
}

void Game::LoadStringTable()
{
    // Loads the "translations" tables for game_work.language. The success flag is dropped, and
    // GETSTRING later answers STRING_NOT_FOUND for anything absent.
    StringTableUtilLoadStringsTable(&game_work.stringTable, "translations");
}

void Game::LoadFonts()
{
    float scale = ScaledDisplay() ? 2.0f : 1.0f;
    Ombrel::OmbrelRectangleT<long> window = Ombrel::DisplayManager::GetInstance().GetWindowSize();
    float width = static_cast<float>(window.Width());
    float height = static_cast<float>(window.Height());
    // The scalar is the display factor times the larger of the two window-to-screenSize ratios,
    // clamped to 1..2. A 1024x768 window over a 480x320 screenSize gives ratios 2.13 and 2.4;
    // times 2 that is 4.8, clamped to 2. A window smaller than screenSize with factor 1 is raised
    // to 1.
    float ratio = width / game_work.screenSize.x > height / game_work.screenSize.y ? width / game_work.screenSize.x
                                                                                 : height / game_work.screenSize.y;
    float globalScalar = scale * ratio;
    if (globalScalar <= 1.0f)
        globalScalar = 1.0f;
    if (globalScalar >= 2.0f)
        globalScalar = 2.0f;
    Ombrel::FontInterface* fonts = Ombrel::FontInterface::GetInstance();
    // Fonts are initialised with the clamped scalar and an 8-bit alpha atlas before any font
    // object is created.
    fonts->Initialize(globalScalar, 1.0f, Ombrel::ATLAS_TEXTURE_MODE_A8, false);
    fonts->SetDefaultHorizontalLineSpacing(-1);
    fonts->m_centreByPointSize = true;
    // Kept in game_work.pFont, which PreBuildGlyphs and the pause title read in a later stage.
    game_work.pFont = new Ombrel::FontCacheObjectTTF("fonts/rurezorirovev.ttf", fonts, 256, 256);
    game_work.pFont->m_upperCaseOnly = true;
}

void Game::LoadParticles()
{
    PSPParticleManager::GetInstance()->LoadFile("particles", "particles/particles.xml", nullptr);
}

void Game::LoadTaskManager()
{
    // The task manager starts on task 0; LoadContent23 later switches it to task 1.
    game_work.pTaskManager = new TaskManager();
    game_work.pTaskManager->SetTask(0);
}

void Game::LoadGameRTT()
{
    // A failed creation leaves this null, which LoadScreenShot checks.
    game_work.backgroundSnapshot = Ombrel::Texture2DRenderTarget::CreateRenderTarget(0.5f, 0.25f);
}

void Game::LoadScreenShot()
{
    // Every action-shot slot is reset. A target that fails to be created stays null and skips
    // ForceNoAlpha, but its slot is still reset.
    for (ACTION_SHOTS& shot : game_work.actionShots)
    {
        shot.renderTarget = Ombrel::Texture2DRenderTarget::CreateRenderTarget(1.0f, 1.0f);
        if (shot.renderTarget)
            shot.renderTarget->ForceNoAlpha();
        shot.taken = false;
        shot.position = _Vector2<float>(0.0f, 0.0f);
        shot.score = -1;
    }
    // The snapshot target from LoadGameRTT, one stage earlier, has its alpha turned off here as
    // well.
    if (game_work.backgroundSnapshot)
        game_work.backgroundSnapshot->ForceNoAlpha();
}

void Game::LoadStatistics()
{
    StatisticsManager::GetInstance()->LoadStatSettings("xml/statisticsInfo.xml");
}

// Each text is deleted at once, so it is built only for the work its construction does on
// game_work.pFont; nothing keeps it.
void Game::PreBuildGlyphs()
{
    const Colour white(255, 255, 255, 255);
    for (const GLYPH_INFO& info : fontCaches)
    {
        Ombrel::FancyBakedString* text = new Ombrel::FancyBakedString(
            game_work.pFont, glyphCharacters, info.pointSize, Colour::White, -1, 0.0f, info.strokeSize, Colour::Black,
            info.softShadowSize, Colour::Black, 0.0f, white, 0, 0.0f, 0.0f, 0.0f, 0.0f, white, white);
        delete text;
    }
}

void Game::PreBuildFonts()
{
    PreBuildGlyphs();
    const Colour white(255, 255, 255, 255);
    // Deleting the previous title first lets the stage run again without leaking; on a first run
    // the pointer deleted is the null one.
    delete m_pauseTitle;
    // The title text is string table entry 650, so this must run after LoadStringTable.
    m_pauseTitle = new Ombrel::FancyBakedString(game_work.pFont, GETSTRING(&game_work.stringTable, 650), 28.0f,
                                                Colour::White, 1, 0.0f, 2.0f, Colour::Black, 0.0f, white, 0.0f, white,
                                                0, 0.0f, 0.0f, 0.0f, 0.0f, white, white);
}

std::vector<std::string>& Game::ExtraStartScreens()
{
    // A function-local static created on first use. Names added before StartUserinterface runs are
    // displayed there, in insertion order, after the three built-in screens.
    static std::vector<std::string> s_screens;
    return s_screens;
}

void Game::StartUserinterface()
{
    Ombrel::UserInterfaceManager* ui = Ombrel::UserInterfaceManager::GetInstance();
    std::map<Ombrel::AsciiString, Ombrel::AsciiString> defaultSkuLayout;
    defaultSkuLayout[Ombrel::AsciiString("~PC")] = Ombrel::AsciiString("~default");
    ui->Init("xml", "TRVK", "~PC", "~PC", defaultSkuLayout, true);
    // The interface language is fixed to english_us here, independent of game_work.language.
    ui->SetDefaultLanguageSuffix("english_us");
    ui->SetLanguageSuffix("english_us");
    ui->OverrideComponentDefaultProperty("ComponentText", "fontName", "fonts/rurezorirovev.ttf");
    ui->DisplayScreen("CXsupport", 0, nullptr);
    // The online service's dashboard: its layouts wait disabled until the player opens it.
    ui->DisplayScreen("CXBack", 0, nullptr);
    ui->DisplayScreen("CXlogin", 0, nullptr);
    for (const std::string& name : ExtraStartScreens())
        ui->DisplayScreen(name.c_str(), 0, nullptr);
    // The interface is sized to the real window after the screens are displayed, and input is left
    // unscaled.
    Ombrel::OmbrelRectangleT<long> window = Ombrel::DisplayManager::GetInstance().GetWindowSize();
    ui->ChangeWindowSize(static_cast<float>(window.Width()), static_cast<float>(window.Height()));
    ui->SetInputScale(1.0f, 1.0f);
}

void Game::LoadButtonManager()
{
    game_work.pButtonManager = new ButtonManager();
}

void Game::LoadBatch()
{
    game_work.pBatch = new Batch();
}

void Game::LoadHUD()
{
    game_work.pHud = new HUD();
}

void Game::LoadTitleMenu()
{
    game_work.pTitleMenu = new TitleMenu();
}

void Game::LoadResults()
{
    game_work.pResults = new ResultsScreen();
}

void Game::LoadSlotMachine()
{
    game_work.pSlotMachine = new SlotMachine();
}

void Game::AllocateHeaps()
{
    LevelChunk::HeapCreate();
    LevelBG::HeapCreate();
    Actor::HeapCreate(0x40000);
}

// A failure here sets m_loadFailed, so LoadGameContent runs no further stage, and it asks the
// system to quit with status 1.
void Game::LoadWeaponClothes()
{
    // Every run hands out a vorizuv, VORIZUV_DEFAULT first: without it the game cannot go on.
    if (!Weapon::LoadContent())
    {
        std::fprintf(stderr, "game: cannot load the vorizuv definitions: xml/weapons.xml is missing, unreadable "
                             "or defines no VORIZUV_DEFAULT; stopping\n");
        m_loadFailed = true;
        SystemManager::GetInstance().QuitWithStatus(1);
        return;
    }
    // Without the catalogue the character is drawn without costume pieces; the game goes on.
    if (!Clothing::LoadContent())
        std::printf("game: cannot load the costume catalogue xml/Clothing.xml; no costume pieces\n");
    // These counts are logged even when the costume catalogue failed to load.
    std::printf("game: %d vorizuv definitions, costume pieces: %d vorizuv, %d head, %d body\n", Weapon::Count(),
                Clothing::Count(CLOTHING_KIND_VORIZUV), Clothing::Count(CLOTHING_KIND_HEAD),
                Clothing::Count(CLOTHING_KIND_BODY));
}

void Game::LoadAchievements()
{
    AchievementManager::GetInstance()->LoadAchievementInfo(this);
}

void Game::LoadShop()
{
    game_work.pShop = new Shop();
}

void Game::LoadConfigs()
{
    game_work.pConfiguration = new ConfigurationManager();
    BindSettings(*game_work.pConfiguration);
    LoadSettings();
}

void Game::LoadTaskManagerStateLoad()
{
    // Uses the task manager made at stage 4, which was left on task 0.
    game_work.pTaskManager->StateLoad(*this, false);
}

void Game::LoadContent1()
{
    Player::LoadContent();
    RobotDog::LoadContent();
    BoostRingPolyTrail::LoadContent();
}

void Game::LoadContent2()
{
    Projectile::LoadContent();
    Tinsel::LoadContent();
    Ribbon::LoadContent();
}

void Game::LoadContent3()
{
    Obstacle::LoadContent();
}

void Game::LoadContent4()
{
    Lazer::LoadContent();
}

void Game::LoadContent5()
{
    Missile::LoadContent();
}

void Game::LoadContent6()
{
    Coin::LoadContent();
}

void Game::LoadContent7()
{
    VehiclePickup::LoadContent();
}

void Game::LoadContent8()
{
    Worker::LoadContent();
}

void Game::LoadContent9()
{
    VehicleFrags::LoadContent();
    HogCart::LoadContent();
}

void Game::LoadContent10()
{
    SlotToken::LoadContent();
}

void Game::LoadContent11()
{
    EMPEffect::LoadContent();
    SmallEMP::LoadContent();
}

void Game::LoadContent12()
{
    WallFrags::LoadContent();
}

void Game::LoadContent13()
{
    Explosive::LoadContent();
    TumbleWeed::LoadContent();
}

void Game::LoadContent14()
{
    TouchedEffect::LoadContent();
}

void Game::LoadContent15()
{
    ClothingFrag::LoadContent();
}

void Game::LoadContent16()
{
    SpriteFileEffect::LoadContent();
    FriendMarker::LoadContent();
}

void Game::LoadContent17()
{
    VehiclePickupSequence::LoadContent();
    VehicleDragon::LoadContent();
    DragonBreath::LoadContent();
}

void Game::LoadContent18()
{
    // The level object is created before its content loads, so game_work.pLevel is set even when
    // the generation check below fails.
    game_work.pLevel = new Level();
    game_work.pLevel->LoadContent();
    // Without a room there is no level to lay: the game cannot go on.
    if (!LevelGeneration::IsLoaded())
    {
        std::fprintf(stderr, "game: cannot lay the level: the level generation file is missing or names no room; "
                             "stopping\n");
        // Same failure path as the weapon stage; no return is needed because nothing follows in
        // this stage.
        m_loadFailed = true;
        SystemManager::GetInstance().QuitWithStatus(1);
    }
}

void Game::LoadContent185()
{
    // Every spawn decision reads the Default set: without it the game cannot go on.
    if (!LevelPacingSystem::GetInstance()->LoadContent())
    {
        std::fprintf(stderr, "game: cannot pace the level: the pacing file or a table it names is missing, or it has "
                             "no Default set; stopping\n");
        m_loadFailed = true;
        SystemManager::GetInstance().QuitWithStatus(1);
        return;
    }
    // Read only after the pacing content loaded, because a failed load returns above.
    game_work.startVehicleType = static_cast<s32>(LevelPacingSystem::GetInstance()->GetVehicleType(0, false));
}

void Game::LoadContent19()
{
    // Made here, after the string table and the fonts, at the latest.
    MissionManager::GetInstance();
    MissionResultsTask::LoadContent();
}

void Game::LoadContent20()
{
    game_work.pInput = new Input();
}

void Game::LoadContent21()
{
    game_work.pSound = new GameSound();
}

void Game::LoadContent22()
{
    LoadGame();
}

void Game::LoadContent23()
{
    // Runs one stage after LoadGame at stage 45.
    game_work.pTaskManager->SetTask(1);
    game_work.pTaskManager->StateLoad(*this, false);
}

void Game::LoadContent24()
{
    // Fades are set up at stage 47, after the game data and the task state have loaded.
    game_work.fades.Init(*this);
}

void Game::LoadContent25()
{
    // Each shared texture takes its own m_textures slot; the pause set fills more slots in the
    // next stage.
    m_textures[TEXTURE_BLACK] = Ombrel::Simple2DSystem::LoadImage("textures/black.tex");
    m_textures[TEXTURE_BUTTON_BACKING] = Ombrel::Simple2DSystem::LoadImage("textures/menus/buttonBacking.tex");
    m_textures[TEXTURE_MUSIC_BUTTON] = Ombrel::Simple2DSystem::LoadImage("textures/btnmusic.tex");
    m_textures[TEXTURE_SOUND_BUTTON] = Ombrel::Simple2DSystem::LoadImage("textures/btnsfx.tex");
    m_textures[TEXTURE_DEV_MENU_BUTTON] = Ombrel::Simple2DSystem::LoadImage("textures/btnDevMenu.tex");
}

void Game::LoadContent26()
{
    // reduce is true only on an unscaled display. Each pause texture goes through the same
    // downscaling loader with the same arguments.
    bool reduce = !ScaledDisplay();
    struct
    {
        int texture;
        const char* path;
    } const pauseTextures[] = {
        {TEXTURE_PAUSE_TITLE_BAR, "textures/menus/paused/titleBar.tex"},
        {TEXTURE_GADGET_TITLE_BAR, "textures/menus/shop/perksTitleBar.tex"},
        {TEXTURE_QUIT_GLOW, "textures/menus/paused/buttonGlowQuit.tex"},
        {TEXTURE_RETRY_GLOW, "textures/menus/paused/buttonGlowRetry.tex"},
        {TEXTURE_RESUME_GLOW, "textures/menus/paused/buttonGlowResume.tex"},
        {TEXTURE_SOUND_GLOW, "textures/menus/paused/buttonGlowSound.tex"},
        {TEXTURE_MARKER_GLOW, "textures/menus/paused/buttonGlowMarker.tex"},
        {TEXTURE_MUSIC_GLOW, "textures/menus/paused/buttonGlowMusic.tex"},
        {TEXTURE_PAUSE_TITLE_GLOW, "textures/menus/paused/pausedGlow.tex"},
        {TEXTURE_TOGGLE_LIGHT, "textures/menus/paused/buttonLightMusic.tex"},
    };
    for (const auto& entry : pauseTextures)
        m_textures[entry.texture] = DownScaleTextureLoader::LoadImage(Ombrel::AsciiString(entry.path), reduce, 2);
}

void Game::LoadContent27()
{
    // FlyingPig content is loaded before the pig is placed in the level made at stage 40.
    FlyingPig::LoadContent();
    // The first level was laid two stages ago, with the built-in pig tuning.
    if (game_work.pLevel)
        game_work.pLevel->PlaceFirstFlyingPig();
}

void Game::LoadContent28()
{
    BoostRingGenerator::LoadContent();
    BoostRing::LoadContent();
}

void Game::PreCacheTextures()
{
    if (!ScaledDisplay())
        return;
    for (const char* path : preCacheTextures)
        UpScaleTextureLoader::PreCache(Ombrel::AsciiString(path));
    // Walks vehicle entries 0, 1, 2 and so on until the pacing system returns null, pre-caching
    // the plain and gold sprite of each. It needs the pacing content from stage 41.
    for (int n = 0;; ++n)
    {
        VehicleInfo* info = LevelPacingSystem::GetInstance()->GetVehicleInfoPtr(0, n);
        if (!info)
            break;
        SpriteFile::PreCache(info->spritePath);
        SpriteFile::PreCache(info->goldSpritePath);
    }
}

void Game::PreLoadSFX()
{
    // pSound was created at stage 44, before this stage at 53.
    game_work.pSound->CacheSfx();
}

void Game::LoadSave()
{
    GameSave_Init(*this);
    GameSaveSystem::GetInstance()->LoadGame();
}

void Game::LoadPrepareInventoryBackup()
{
    // The backup is loaded only when the inventory manager reports no items.
    if (Ombrel::InventoryManager::GetInstance()->IsEmpty())
        InventoryBackupSystem::GetInstance()->Load();
}
