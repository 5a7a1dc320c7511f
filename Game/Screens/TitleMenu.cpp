/*
 * Runs the title room that sits at the start of the level. Content is loaded once in the
 * constructor. Enter resets the room, then Update animates the logo bloom, the lamp flicker, the
 * props and the perk monitors, and waits for a touch while the room has focus. The touch starts
 * the launch: the logo accelerates off, the player is placed and starts its intro, and the wall is
 * broken open. After that the room only tracks the alarm mission objective until it scrolls out of
 * view. Retry skips the wait and launches at once. SaveState and LoadState move one fixed table of
 * fields, in one order.
 */
#include "Game/Screens/TitleMenu.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/App/FadeManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/HUD.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/Missions/MissionInformation.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/Save.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/ButtonFrame.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Game/Upscale/Downscaler.h"
#include "Game/Upscale/Upscaler.h"
#include "Game/Vehicles/VehicleTeleporter.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Startup/SystemManager.h"

// Indexed by the monitor sprite's frame minus one, so only frames 1 to 4 have an entry (see
// ApplyMonitorBrightness).
const u8 TitleMenu::monitorIconBrightness[4] = {35, 45, 60, 45};

namespace
{
    const char* const TITLE_LOGO = "textures/levels/Title/Objects/title.tex";
    const char* const TITLE_GLOW = "textures/levels/Title/Objects/titleGlow.tex";
    const char* const MONITOR_SPRITE = "textures/levels/Title/Objects/assistScreen.xml";
    const char* const MENU_SONG = "menu_amb_lp";
    const int PROP_LAYER = 7;
    const int MONITOR_LAYER = 5;
    const int TITLE_TASK = 1;
    const int ACTOR_SCIENTIST = 12;
    const int ACTOR_WALL_DEBRIS = 19;
    const int ACTOR_MARKER = 22;
    const int ALARM_SOUND = 122;
    // UpdateLaunch clamps the logo's y between the rest value and the gone value, and Retry starts
    // the logo at the gone value.
    const float TITLE_LOGO_REST = 16.0f;
    const float TITLE_LOGO_GONE = 272.0f;
    // Seconds after the launch ends before LevelGeneration::PlayCurrentSong is called.
    const float MUSIC_DELAY = 1.8f;
    // Update holds its launch and focus logic for this many seconds when a fade was visible on
    // entry, then calls FadeToNormal.
    const float FADE_DELAY = 0.25f;
    // UpdateLaunch finishes once its timer reaches 1.0, so a retry launch takes 0.25 s instead of
    // a full second.
    const float RETRY_LAUNCH_TIME = 0.75f;
    // These offsets are relative to m_position, the room's origin; the stand and the sign also add
    // the level's offsets.
    const _Vector2<float> PLAYER_START(-256.0f, -120.0f);
    const _Vector2<float> DUST_AT(-256.0f, -106.0f);
    const _Vector2<float> DEBRIS_AT(-224.0f, -89.0f);
    const _Vector2<float> ALARM_EFFECT_AT(160.0f, 64.0f);
    const _Vector2<float> STAND_AT(-160.0f, -128.0f);
    const _Vector2<float> SIGN_AT(-208.0f, -120.0f);

    // Angles advance per frame and wrap into 0..360.
    float WrapAngle(float degrees)
    {
        // Makes a single correction, which is enough for the per-frame steps of 3 and 6 degrees;
        // for example 357 + 6 = 363 becomes 3.
        if (degrees > 359.0f)
            degrees -= 360.0f;
        else if (degrees < 0.0f)
            degrees += 360.0f;
        return degrees;
    }

    float Clamp01(float t)
    {
        return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    }

    // Returns zero when no level exists, so the room's positions can still be worked out.
    _Vector2<float> LevelOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    _Vector2<float> AllOffsets()
    {
        return game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
    }

    bool MissionHas(int objectiveType)
    {
        return MissionManager::GetInstance()->IsObjectiveType(objectiveType);
    }

    bool UsingNoScientists()
    {
        return PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS);
    }

    void PlayMenuSong()
    {
        Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
        // Starts the song only when a different one is current, so re-entering the menu does not
        // restart it.
        if (sounds->GetCurrentSong() != StringHash(MENU_SONG))
            sounds->SongPlay(MENU_SONG);
    }

    bool PlayerInTeleporter(Player* player)
    {
        // The vehicle type is asked for only when a vehicle exists, and is matched by its name.
        const VehicleInfo* info = player->GetVehicle() ? player->GetVehicleType() : nullptr;
        return info && std::strcmp(info->vehicleName, "Teleporter") == 0;
    }
}

// m_vorizuvItem starts at the default name, so LoadVorizuv has a stand to pick before the
// inventory reports one.
TitleMenu::TitleMenu()
    : m_bestText(nullptr), m_startPrompt(nullptr), m_buttonFrame(nullptr), m_glowAlpha(0), m_titleAlpha(0),
      m_bloomState(0), m_flickerAlpha(255), m_musicDelay(0.0f), m_promptAngle(0.0f), m_launchTimer(0.0f),
      m_titleSpeed(0.0f), m_titleY(TITLE_LOGO_REST), m_idleAngle(0.0f), m_fadeDelay(0.0f), m_bloomTimer(0.0f),
      m_position(0.0f, 0.0f), m_launching(false), m_wallBroken(false), m_alarmRinging(false), m_onScreen(false),
      m_focus(false), m_active(false), m_vorizuvCollected(false), m_touchAllowed(false), m_alarmTouched(false),
      m_flickerOn(false), m_flickerTimer(0.0f), m_levelScrollDelay(0.0f), m_playerStartOffset(0.0f, 0.0f),
      m_vorizuvItem("VORIZUV_DEFAULT")
{
    m_buttonFrame = new ButtonFrame();
    LoadContent();
}

TitleMenu::~TitleMenu()
{
    // UnloadContent does not touch the lost poster, so it is released here.
    UnloadContent();
    delete m_buttonFrame;
    m_buttonFrame = nullptr;
    m_lostPoster = Ombrel::Texture2DPtr();
}

// The Vorizuv stand is not loaded here; LoadVorizuv loads it from Update.
void TitleMenu::LoadContent()
{
    typedef Ombrel::Simple2DSystem S2D;
    m_foreground1 = S2D::LoadImage("textures/levels/Title/titleFG_1.tex");
    m_foreground2 = S2D::LoadImage("textures/levels/Title/titleFG_2.tex");
    m_wallHole = S2D::LoadImage("textures/levels/Title/titleWallHole.tex");
    LoadTitleTexture();
    m_light = S2D::LoadImage("textures/levels/Title/Objects/light.tex");
    m_lightEffect2 = S2D::LoadImage("textures/levels/Title/Objects/lightEffect2.tex");
    m_lightEffect = S2D::LoadImage("textures/levels/Title/Objects/lightEffect.tex");
    m_touchSign = UpScaleTextureLoader::LoadImage("textures/levels/Title/Objects/doNotTouchSign.tex");
    m_alarmLight = S2D::LoadImage("textures/levels/Title/Objects/alarmLight.tex");
    m_table = UpScaleTextureLoader::LoadImage("textures/Levels/Title/Objects/table.tex");

    // The table lets the four prop sprites share one load loop and one animation-start loop.
    struct Prop
    {
        SpriteFile* sprite;
        const char* file;
    };
    const Prop props[] = {
        {&m_gramophone, "textures/Levels/Title/Objects/gramophone.xml"},
        {&m_coffeeCup, "textures/Levels/Title/Objects/coffeeCup.xml"},
        {&m_alarmGlow, "textures/levels/Title/Objects/alarmGlow.xml"},
        {&m_bestScreen, "textures/Levels/Title/Objects/bestScreen.xml"},
    };
    // The IsLoaded check means a second call does not initialise a sprite again.
    for (const Prop& prop : props)
        if (!prop.sprite->IsLoaded())
            prop.sprite->Init(prop.file, PROP_LAYER);
    for (PERK_MONITORS& monitor : m_perkMonitors)
    {
        if (!monitor.sprite.IsLoaded())
        {
            monitor.sprite.Init(MONITOR_SPRITE, MONITOR_LAYER);
            monitor.sprite.PlayAnim(Ombrel::AsciiString("on"), 0);
        }
        // Each monitor starts at a random brightness from 0 to 126, which ApplyMonitorBrightness
        // replaces once the sprite reaches frames 1 to 4.
        monitor.brightness = static_cast<u8>(MathHelper::mt.genrand_int31() % 127);
    }
    // Every prop restarts its first animation, even a prop that was already loaded.
    for (const Prop& prop : props)
        prop.sprite->PlayFirstAnim();

    const Colour white(255, 255, 255, 255);
    const Colour black(0, 0, 0, 255);
    // The prompt is owned here and deleted in UnloadContent.
    m_startPrompt = new Ombrel::FancyBakedString(game_work.pFont, GETSTRING(&game_work.stringTable, 968), 16.0f,
                                                 white, 0, 0.0f, 2.0f, black, 0.0f, white, 0.0f, white, 0, 0.0f,
                                                 0.0f, 0.0f, 0.0f, white, white);
}

void TitleMenu::UnloadContent()
{
    // Pointers are nulled after deletion, so a second unload and the destructor's call are
    // harmless.
    delete m_startPrompt;
    m_startPrompt = nullptr;
    delete m_bestText;
    m_bestText = nullptr;
    m_foreground1 = Ombrel::Texture2DPtr();
    m_foreground2 = Ombrel::Texture2DPtr();
    m_touchSign = Ombrel::Texture2DPtr();
    m_wallHole = Ombrel::Texture2DPtr();
    UnloadTitleTexture();
    m_vorizuvStand = Ombrel::Texture2DPtr();
    m_light = Ombrel::Texture2DPtr();
    m_lightEffect2 = Ombrel::Texture2DPtr();
    m_lightEffect = Ombrel::Texture2DPtr();
    m_alarmLight = Ombrel::Texture2DPtr();
    m_gramophone.Destroy();
    m_bestScreen.Destroy();
    m_table = Ombrel::Texture2DPtr();
    m_coffeeCup.Destroy();
    m_alarmGlow.Destroy();
    for (PERK_MONITORS& monitor : m_perkMonitors)
        monitor.sprite.Destroy();
}

void TitleMenu::LoadTitleTexture()
{
    // A retina iPad gets the upscaled logo and any other device gets the downscaled one; the glow
    // is loaded only on fast hardware and is left empty otherwise.
    const bool fast = game_work.fastHardware != 0;
    if (IsiPadResolution() && IsDeviceRetinaDisplay())
        m_title = UpScaleTextureLoader::LoadImage(TITLE_LOGO, UPSCALE_TYPE(0));
    else
        m_title = DownScaleTextureLoader::LoadImage(TITLE_LOGO, !fast, 2);
    if (fast)
        m_titleGlow = Ombrel::Simple2DSystem::LoadImage(TITLE_GLOW);
    else
        m_titleGlow = Ombrel::Texture2DPtr();
}

void TitleMenu::UnloadTitleTexture()
{
    m_title = Ombrel::Texture2DPtr();
    m_titleGlow = Ombrel::Texture2DPtr();
}

// Counter 2 gives the new poster, 3 or 4 the old one; any other value gives a name with no
// characters, which LoadLostPoster treats as no poster.
const char* TitleMenu::LostPosterFile(int counter)
{
    if (counter == 2)
        return "textures/levels/Title/Objects/LostPosterNew.tex";
    if (counter == 3 || counter == 4)
        return "textures/levels/Title/Objects/LostPosterOld.tex";
    return "";
}

void TitleMenu::LoadLostPoster()
{
    // Whenever the player has a pet dog, no poster is shown, whatever the counter says.
    const char* file = game_work.pPlayer && game_work.pPlayer->GetPetDog() ? "" : LostPosterFile(game_work.lostDogCounter);
    m_lostPoster = file[0] ? Ombrel::Simple2DSystem::LoadImage(file) : Ombrel::Texture2DPtr();
}

ShopItem* TitleMenu::GetPerkItem(int slot)
{
    // Only slots 0 and 1 exist. An empty slot or a missing shop also gives null, which makes that
    // monitor idle.
    if (slot != 0 && slot != 1)
        return nullptr;
    std::string identifier;
    PerkItem::GetPerkInSlot(static_cast<u32>(slot), identifier);
    if (identifier.empty() || !game_work.pShop)
        return nullptr;
    return game_work.pShop->GetItem(identifier.c_str());
}

const char* TitleMenu::VorizuvStandFile(const std::string& item)
{
    static const struct
    {
        const char* item;
        const char* file;
    } stands[] = {
        {"VORIZUV_BUBBLE", "textures/levels/Title/Objects/VorizuvStandBubbles.tex"},
        {"VORIZUV_STEAM", "textures/levels/Title/Objects/VorizuvStandSteam.tex"},
        {"VORIZUV_TRADITIONAL", "textures/levels/Title/Objects/VorizuvStandStandard.tex"},
        {"VORIZUV_SHARK", "textures/levels/Title/Objects/VorizuvStandShark.tex"},
        {"VORIZUV_LASER", "textures/levels/Title/Objects/VorizuvStandLaser.tex"},
        {"VORIZUV_RAINBOW", "textures/levels/Title/Objects/VorizuvStandRainbow.tex"},
        {"VORIZUV_FRUIT", "textures/levels/Title/Objects/VorizuvStandFruit.tex"},
        {"VORIZUV_AFTERBURNER", "textures/levels/Title/Objects/VorizuvStandJetEngine.tex"},
        {"VORIZUV_MONEY", "textures/levels/Title/Objects/VorizuvStandPig.tex"},
        {"VORIZUV_CHRISTMAS_TREE", "textures/levels/Title/Objects/VorizuvStandTree.tex"},
        {"VORIZUV_SNOW", "textures/levels/Title/Objects/VorizuvStandSnowball.tex"},
    };
    // Needs an exact match. Any other item, the default name included, falls back to the plain
    // stand.
    for (const auto& stand : stands)
        if (item == stand.item)
            return stand.file;
    return "textures/levels/Title/Objects/VorizuvStand.tex";
}

// Runs every Update but reloads only when the inventory reports a different item, or when no stand
// is loaded yet. If the lookup fails, the current item is kept.
void TitleMenu::LoadVorizuv()
{
    std::string name;
    const bool found = Ombrel::InventoryManager::GetInstance()->GetItem("CLOTHING_VORIZUV", name);
    const bool changed = found && name != m_vorizuvItem;
    if (!changed && m_vorizuvStand)
        return;
    if (changed)
        m_vorizuvItem = name;
    m_vorizuvStand = UpScaleTextureLoader::LoadImage(VorizuvStandFile(m_vorizuvItem));
    // The player's clothing is refreshed after each reload so it matches the new stand.
    if (game_work.pPlayer)
        game_work.pPlayer->SetupClothingAndWeapons();
}

void TitleMenu::UpdateBestString()
{
    delete m_bestText;
    m_bestText = nullptr;
    // With no best distance no box is made, and Update then calls this again on each frame until a
    // distance exists.
    if (game_work.bestDistance == 0)
        return;
    m_bestText = new Ombrel::BakedStringBox(game_work.pFont, 10.0f, 44, 500, Ombrel::ALIGN_TOP_CENTRE, 2, 4);
    char digits[64];
    itoa_commas(game_work.bestDistance, digits, sizeof digits);
    char text[96];
    std::snprintf(text, sizeof text, "BEST\n%s%s", digits, "\xEE\x80\x85");
    m_bestText->SetGradient(Colour(112, 149, 186, 160), Colour(133, 162, 191, 160), Colour(112, 149, 186, 160),
                            false);
    m_bestText->SetText(text);
}

bool TitleMenu::CollidingWithPlayer()
{
    Player* player = game_work.pPlayer;
    // A missing or dead player never touches the alarm.
    if (!player || player->IsDead())
        return false;
    GameRect playerRect;
    player->SetupPlayerRectangle(&playerRect, nullptr, false);
    return GetAlarmRect().Intersect(playerRect);
}

GameRect TitleMenu::GetAlarmRect() const
{
    // Builds a 32 by 32 box around the room point (160, 64). Only x adds the level offset.
    // Example: position (0, 0) and offset x 100 give cx 260 and cy 64, so left is 244 and bottom
    // is 80, and the box spans x 244 to 276 and y 48 to 80.
    const float cx = m_position.x + LevelOffset().x + 160.0f;
    const float cy = m_position.y + 64.0f;
    const long left = static_cast<long>(cx - 16.0f);
    const long bottom = static_cast<long>(cy + 16.0f);
    GameRect alarm;
    alarm.Set(bottom - 32, left, bottom, left + 32);
    return alarm;
}

void TitleMenu::PlaceRoom()
{
    // Only while the room is still at the origin does it snap x to the negated level offset, so
    // the first placement sticks.
    if (m_position.x == 0.0f && m_position.y == 0.0f)
        m_position.x = -LevelOffset().x;
}

void TitleMenu::StartFlicker()
{
    // The timer lands between 1/30 s and about 0.233 s. Flicker runs only with the no-scientists
    // perk and when RandomProbability() is at most 20.
    m_flickerTimer = 0.2f * static_cast<float>(MathHelper::mt.genrand_real1()) + 1.0f / 30.0f;
    m_flickerOn = UsingNoScientists() && MathHelper::RandomProbability() <= 20;
    m_flickerAlpha = 255;
}

void TitleMenu::StartBloom()
{
    // Starting at -0.5 keeps phase 0 at zero alpha for half a second, because Clamp01 turns the
    // negative ratio into 0.
    m_bloomTimer = -0.5f;
    m_bloomState = 0;
    m_titleAlpha = 0;
    m_glowAlpha = 0;
}

void TitleMenu::Close()
{
    // The room stays drawn and updated but loses focus and activity.
    m_onScreen = true;
    m_focus = false;
    m_active = false;
}

// A full reset for arriving from elsewhere. The menu song plays only when the task manager's
// previous task is nonzero.
void TitleMenu::Enter(Game&)
{
    m_musicDelay = 0.0f;
    m_position = _Vector2<float>(0.0f, 0.0f);
    m_onScreen = m_focus = m_active = true;
    m_wallBroken = m_alarmRinging = m_vorizuvCollected = m_launching = m_alarmTouched = false;
    m_launchTimer = 0.0f;
    m_titleSpeed = 0.0f;
    m_titleY = TITLE_LOGO_REST;
    StartFlicker();
    LoadTitleTexture();
    StartBloom();
    if (m_buttonFrame)
        m_buttonFrame->Reset();
    if (game_work.fades.IsFadeVisible())
        m_fadeDelay = FADE_DELAY;
    if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(TITLE_TASK);
    LoadLostPoster();
    UpdateBestString();
    if (game_work.pTaskManager && game_work.pTaskManager->GetLastTask() != 0)
        PlayMenuSong();
    game_work.cameFromTitle = 1;
}

// Skips the touch wait: the launch begins at once with the logo already at its gone position. The
// title texture is not reloaded and the bloom is not restarted.
void TitleMenu::Retry(Game&)
{
    LevelGeneration::PlayCurrentSong(0.3f);
    if (game_work.fades.IsFadeVisible())
        m_fadeDelay = FADE_DELAY;
    StartFlicker();
    m_position = _Vector2<float>(0.0f, 0.0f);
    m_onScreen = m_focus = m_active = true;
    m_alarmTouched = m_wallBroken = m_alarmRinging = m_vorizuvCollected = false;
    m_launching = true;
    m_launchTimer = RETRY_LAUNCH_TIME;
    m_titleSpeed = 0.0f;
    if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(TITLE_TASK);
    m_titleY = TITLE_LOGO_GONE;
    LoadLostPoster();
    UpdateBestString();
    game_work.cameFromTitle = 0;
}

void TitleMenu::ApplyMonitorBrightness(PERK_MONITORS& monitor, u32 frame)
{
    // Frames outside 1 to 4 keep whatever brightness was last set.
    if (frame >= 1 && frame <= 4)
        monitor.brightness = monitorIconBrightness[frame - 1];
}

void TitleMenu::Update(Game&)
{
    const float dt = game_work.frameTime;
    // The quit check, audio kickoff, best text, music delay and flicker all run even when the room
    // is off screen; everything after the m_onScreen test does not.
    if (SystemManager::GetInstance().GetRequestQuitState() == QuitConfirmed)
        SystemManager::GetInstance().QuitGame();

    // Once per program run, when the older save machine has finished.
    static bool needsAudioKickoff = true;
    // Being function-static, it is shared by every TitleMenu and fires at most once per run.
    if (needsAudioKickoff && Save::Instance()->IsComplete())
    {
        needsAudioKickoff = false;
        PlayMenuSong();
    }
    if (!m_bestText)
        UpdateBestString();
    if (m_musicDelay > 0.0f)
    {
        m_musicDelay -= dt;
        if (m_musicDelay <= 0.0f)
            LevelGeneration::PlayCurrentSong(0.0f);
    }
    if (m_flickerOn)
    {
        m_flickerTimer -= dt;
        if (m_flickerTimer <= 0.0f)
        {
            // Toggles between full alpha and a dim value from 127 to 152, with a fresh random
            // interval after each toggle.
            if (m_flickerAlpha == 255)
                m_flickerAlpha = static_cast<u8>(127 + MathHelper::mt.genrand_int31() % 26);
            else
                m_flickerAlpha = 255;
            m_flickerTimer = 0.2f * static_cast<float>(MathHelper::mt.genrand_real1()) + 1.0f / 30.0f;
        }
    }
    if (!m_onScreen)
        return;
    // This step is per frame and is not scaled by dt.
    m_idleAngle = WrapAngle(m_idleAngle + 3.0f);

    m_bloomTimer += dt;
    // Phase 0 ramps the title from 0 to 255 and the glow from 0 to 155 over 0.5 s. Phase 1 dims
    // the glow to 77 over 0.5 s. After that the glow follows a cosine between 25 and 77 with a 2 s
    // period, starting at 77 so it joins phase 1 without a jump.
    switch (m_bloomState)
    {
    case 0:
    {
        const float t = Clamp01(m_bloomTimer / 0.5f);
        m_titleAlpha = static_cast<u8>(t * 255.0f);
        m_glowAlpha = static_cast<u8>(t * 155.0f);
        if (t >= 1.0f)
        {
            m_bloomState = 1;
            m_bloomTimer = 0.0f;
        }
        break;
    }
    case 1:
    {
        const float t = Clamp01(m_bloomTimer / 0.5f);
        m_glowAlpha = static_cast<u8>(155.0f - 78.0f * t);
        if (t >= 1.0f)
        {
            m_bloomState = 2;
            m_bloomTimer = 0.0f;
        }
        break;
    }
    default:
    {
        float u = m_bloomTimer / 2.0f;
        u -= std::floor(u);
        // Example: at u = 0.5 the cosine is -1, giving 51 - 26 = 25.
        m_glowAlpha = static_cast<u8>(51.0f + 26.0f * std::cos(u * 2.0f * 3.14159265f));
        if (m_bloomTimer >= 2.0f)
            m_bloomTimer -= 2.0f;
        break;
    }
    }

    if (game_work.pPlayer)
    {
        const s32 state = game_work.pPlayer->State();
        // Once the player leaves its menu and intro states, m_levelScrollDelay counts down, and
        // the room becomes inactive when it drops below zero.
        if (state != Player::STATE_MENU && state != Player::STATE_INTRO)
        {
            m_levelScrollDelay -= dt;
            if (m_levelScrollDelay < 0.0f)
                m_active = false;
        }
    }
    m_promptAngle = WrapAngle(m_promptAngle + 6.0f);

    // Once the wall is broken only the alarm glow animates, and the cup and gramophone freeze.
    // Before that the glow animates only while the alarm rings.
    if (m_wallBroken)
        m_alarmGlow.Update(0.0f);
    else
    {
        if (m_alarmRinging)
            m_alarmGlow.Update(0.0f);
        m_coffeeCup.Update(0.0f);
        m_gramophone.Update(0.0f);
    }
    for (int i = 0; i < 2; ++i)
    {
        PERK_MONITORS& monitor = m_perkMonitors[i];
        // A monitor without a gadget to show idles.
        const Ombrel::AsciiString shows(GetPerkItem(i) ? "on" : "idle");
        if (!monitor.sprite.IsPlayingAnim(shows))
            monitor.sprite.PlayAnim(shows, 0);
        monitor.sprite.Update(0.0f);
        ApplyMonitorBrightness(monitor, monitor.sprite.GetSpriteFrame());
    }
    m_bestScreen.Update(0.0f);

    // While the delay runs, Update returns early and skips the launch, the focus logic and
    // LoadVorizuv.
    if (m_fadeDelay > 0.0f)
    {
        m_fadeDelay -= dt;
        if (m_fadeDelay > 0.0f)
            return;
        game_work.fades.FadeToNormal(84.0f);
    }
    if (m_launching)
        UpdateLaunch();
    if (m_focus)
        UpdateFocused();
    else
        UpdateUnfocused();
    LoadVorizuv();
}

void TitleMenu::UpdateLaunch()
{
    const float dt = game_work.frameTime;
    // Speed grows by 30·dt each frame and is added to y without a dt factor, so the logo
    // accelerates downward until it is clamped at the gone value.
    m_titleSpeed += 30.0f * dt;
    m_titleY += m_titleSpeed;
    m_titleY = m_titleY < TITLE_LOGO_REST ? TITLE_LOGO_REST : m_titleY > TITLE_LOGO_GONE ? TITLE_LOGO_GONE : m_titleY;
    m_launchTimer += dt;
    // From a touch the launch lasts one second of accumulated frame time; from Retry it lasts 0.25
    // s.
    if (m_launchTimer < 1.0f)
        return;
    m_launchTimer = 1.0f;
    m_launching = false;
    m_focus = false;
    Player* player = game_work.pPlayer;
    if (player)
    {
        player->SetPosition(PLAYER_START + m_playerStartOffset);
        player->StartIntroSequence();
    }
    else if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(2);
    m_musicDelay = MUSIC_DELAY;
    m_alarmRinging = true;
    m_wallBroken = true;
    // A player arriving by teleporter starts the teleport-in and leaves the wall intact, so no
    // dust or debris is made.
    if (player && PlayerInTeleporter(player))
    {
        if (VehicleTeleporter* teleporter = dynamic_cast<VehicleTeleporter*>(player->GetVehicle()))
            teleporter->VehicleStartTeleportIn();
        m_wallBroken = false;
    }
    if (game_work.pHud)
        game_work.pHud->Enable(true);
    // The logo is freed once launched; Enter reloads it.
    UnloadTitleTexture();
    if (!m_wallBroken)
        return;
    // Dust and debris are placed relative to the room, not the level.
    if (PSPParticleEmitter* dust = PSPParticleManager::GetInstance()->AddEmitter(StringHash("Dust_cloud"), nullptr,
                                                                                  nullptr))
        dust->m_position = m_position + DUST_AT;
    if (Actor* debris = ActorManager::Instance()->Create(ACTOR_WALL_DEBRIS))
    {
        debris->SetPosition(m_position + DEBRIS_AT);
        debris->Init(nullptr);
    }
}

void TitleMenu::UpdateFocused()
{
    // When the mission forbids harming scientists, they are removed while the title has focus.
    if (MissionHas(OBJECTIVE_NO_HARM_SCIENTIST))
        ActorManager::Instance()->ClearEntityType(ACTOR_SCIENTIST);
    PlaceRoom();
    // A touch may launch only if there is no button frame, the menu is not interactive, or the
    // frame's Update returned false.
    m_touchAllowed = !m_buttonFrame || !IsMenuInteractive() || !m_buttonFrame->Update();
    bool pressed = false;
    // Any one pressed touch is enough, and the short-circuit keeps pressed true once it is set.
    for (const Touch& touch : game_work.touch)
        pressed = pressed || touch.IsPressed();
    if (pressed && m_touchAllowed)
        m_launching = true;
}

void TitleMenu::UpdateUnfocused()
{
    // The alarm counts once per room visit, because Enter and Retry clear m_alarmTouched. The
    // counter rises even if the marker actor cannot be made; the sound plays only when it is made.
    if (!m_alarmTouched && (MissionHas(OBJECTIVE_TOUCH_ALARM) || MissionHas(OBJECTIVE_TOUCH_ALARM_TOTAL)) &&
        CollidingWithPlayer())
    {
        ++game_work.alarmsTouched;
        m_alarmTouched = true;
        if (TouchedEffect* effect = static_cast<TouchedEffect*>(ActorManager::Instance()->Create(ACTOR_MARKER)))
        {
            effect->Init(nullptr);
            effect->SetColour(Colour(255, 128, 128, 128));
            effect->SetTotalScale(2.0f);
            effect->SetPosition(m_position + ALARM_EFFECT_AT);
            if (game_work.pSound)
                game_work.pSound->PlayEffect(ALARM_SOUND);
        }
    }
    // The room leaves the screen once it is more than 0.75 screen widths from the level offset,
    // which is 360 units on a 480-wide screen. The poster is released at that point.
    if (std::fabs(m_position.x - LevelOffset().x) > 0.75f * game_work.screenSize.x)
    {
        m_onScreen = false;
        m_lostPoster = Ombrel::Texture2DPtr();
    }
}

_Vector2<float> TitleMenu::GetVorizuvPos() const
{
    // Uses all of the level's offsets, unlike GetAlarmRect, which adds only the level offset's x.
    return m_position + AllOffsets() + STAND_AT;
}

_Vector2<float> TitleMenu::GetVorizuvScale() const
{
    const _Vector2<float> size = TextureSize(m_vorizuvStand);
    // Reports half the stand texture's width and its full height.
    return _Vector2<float>(size.x * 0.5f, size.y);
}

_Vector2<float> TitleMenu::GetTouchSignPos() const
{
    // After the wall breaks, the sign is reported at minus the screen size, outside the view.
    if (m_wallBroken)
        return _Vector2<float>(-game_work.screenSize.x, -game_work.screenSize.y);
    return m_position + AllOffsets() + SIGN_AT;
}

_Vector2<float> TitleMenu::GetTouchSignScale() const
{
    return TextureSize(m_touchSign);
}

bool TitleMenu::IsCollidingWithFrame(_Vector2<float> point) const
{
    // False when no button frame exists.
    return m_buttonFrame && m_buttonFrame->IsCollidingWithFrame(point);
}

bool TitleMenu::IsMenuOut() const
{
    // False when no button frame exists.
    return m_buttonFrame && m_buttonFrame->IsMenuOut();
}

// The record's fields in table order; flags travel as one byte each.
namespace
{
    // Floats move as 4 raw bytes, and flags and bytes as 1 byte each.
    enum FieldKind
    {
        FIELD_FLOAT,
        FIELD_FLAG,
        FIELD_BYTE
    };
    struct RecordField
    {
        FieldKind kind;
        void* value;
    };
}

// SaveState and LoadState both expand this one table, so their order and sizes always agree.
// Adding, removing or reordering an entry changes the record layout, so records written before the
// change read wrongly. Floats are copied as raw bytes in the machine's own layout.
#define TITLE_RECORD_FIELDS(menu)                                                                                     \
    const RecordField fields[] = {                                                                                    \
        {FIELD_FLOAT, &(menu).m_position.x}, {FIELD_FLOAT, &(menu).m_position.y},                                     \
        {FIELD_FLAG, &(menu).m_onScreen},    {FIELD_FLAG, &(menu).m_focus},                                           \
        {FIELD_FLAG, &(menu).m_active},      {FIELD_FLOAT, &(menu).m_promptAngle},                                    \
        {FIELD_FLOAT, &(menu).m_idleAngle},  {FIELD_FLOAT, &(menu).m_launchTimer},                                    \
        {FIELD_FLAG, &(menu).m_wallBroken},  {FIELD_FLAG, &(menu).m_alarmRinging},                                    \
        {FIELD_FLAG, &(menu).m_vorizuvCollected}, {FIELD_FLAG, &(menu).m_launching},                                  \
        {FIELD_FLOAT, &(menu).m_titleSpeed}, {FIELD_FLOAT, &(menu).m_titleY},                                         \
        {FIELD_FLOAT, &(menu).m_musicDelay}, {FIELD_FLAG, &(menu).m_alarmTouched},                                    \
        {FIELD_FLAG, &(menu).m_flickerOn},   {FIELD_FLOAT, &(menu).m_flickerTimer},                                   \
        {FIELD_BYTE, &(menu).m_flickerAlpha},                                                                         \
    }

bool TitleMenu::SaveState(Ombrel::File* file)
{
    // A null file fails without writing.
    if (!file)
        return false;
    TITLE_RECORD_FIELDS(*this);
    for (const RecordField& field : fields)
    {
        bool written;
        if (field.kind == FIELD_FLAG)
        {
            const u8 byte = *static_cast<bool*>(field.value) ? 1 : 0;
            written = file->Write(&byte, 1);
        }
        else
            written = file->Write(field.value, field.kind == FIELD_FLOAT ? 4 : 1);
        // Stops at the first failed write and returns false, leaving only part of a record in the
        // file.
        if (!written)
            return false;
    }
    return true;
}

bool TitleMenu::LoadState(Ombrel::File* file, Game&)
{
    // A null file fails without changing any field.
    if (!file)
        return false;
    TITLE_RECORD_FIELDS(*this);
    for (const RecordField& field : fields)
    {
        // Read whole before stored, so a short read leaves the field as it was.
        u8 bytes[4] = {0, 0, 0, 0};
        const u32 size = field.kind == FIELD_FLOAT ? 4 : 1;
        // A failed read returns false, but the fields read before it have already been
        // overwritten.
        if (!file->Read(bytes, size))
            return false;
        if (field.kind == FIELD_FLAG)
            *static_cast<bool*>(field.value) = bytes[0] != 0; // a damaged byte must not make an invalid bool
        else
            std::memcpy(field.value, bytes, size);
    }
    return true;
}
