// The player actor's record, shared content, life cycle, the per-frame update around the
// state table, the stepping animation, the shadow and the queries others ask.

#include "Game/PlayerCharacter/Player.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/File/StringHash.h"
#include "Source/Math/EngineMath.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Sound/SoundManager.h"

// Textures shared by every player, set in LoadContent and cleared in UnloadContent.
Ombrel::Texture2DPtr Player::pMuzzleFlashTexture;
Ombrel::Texture2DPtr Player::pShellTexture;
Ombrel::Texture2DPtr Player::pShadow;
Ombrel::Texture2DPtr Player::pHitEffect;
Ombrel::Texture2DPtr Player::pScreenEffect;
Ombrel::Texture2DPtr Player::pBoostEffect;
Ombrel::Texture2DPtr Player::pBoostTrail;
Ombrel::Texture2DPtr Player::pBoostEffect1500;
Ombrel::Texture2DPtr Player::pBoostTrail1500;
Ombrel::Texture2DPtr Player::pRewindEffect;
Ombrel::Texture2DPtr Player::pRewindTrail;
Ombrel::Texture2DPtr Player::pRubberBonesEffect;
Ombrel::Texture2DPtr Player::pRubberBall;
Ombrel::Texture2DPtr Player::pRubberBallShine;
SpriteFile Player::m_flash;
SpriteFile Player::m_fastFallEffect;
SpriteFile Player::m_whistleEffect;

// Cleared at the top of every Update before the state's update runs, so it reads true at the
// vorizuv effect's update only if set during this frame.
bool _fireHeld = false;
bool fireHasBeenPressedDuringBoost = false;
// Computed once at static initialisation.
const u32 sHogHash = StringHash("Roz Ari Red");
const u32 sDragonHash = StringHash("Dragon");
const u32 sMechHash = StringHash("Mech");
const u32 sBirdHash = StringHash("Bird");
const u32 sTeleporterHash = StringHash("Teleporter");
const u32 sGravHash = StringHash("Gravity Suit");

Player::Player() : Actor(1)
{
    // Every number 0, every pointer null, every flag false; the few exceptions follow.
    m_state = m_prevState = 0;
    m_game = nullptr;
    m_stateTime = m_stateCountdown = 0.0f;
    m_velocity = m_fastFallVelocity = _Vector2<float>(0.0f, 0.0f);
    m_rotation = m_spinSpeed = 0.0f;
    m_touchingRoof = m_touchingGround = false;
    m_shakeTimer = 0.0f;
    m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
    m_bobPhase = 0.0f;
    m_anim = m_animFrame = m_animLoopFrame = 0;
    m_animLoops = m_animating = false;
    m_animTimer = m_animFrameTime = 0.0f;
    m_shadowVisible = false;
    m_shadowPos = _Vector2<float>(0.0f, 0.0f);
    m_shadowSize = m_shadowRotation = 0.0f;
    m_hurtTimer = 0.0f;
    m_hurtFrame = 0;
    m_flashRotation = 0.0f;
    m_immunityTime = 0.0f;
    m_hearts = m_heartsMax = 0;
    m_closeCallsLaser = m_closeCallsMissile = m_closeCallsZapper = 0;
    m_deathStartDistance = m_slideStartDistance = 0;
    m_levelVelocityAtTimeOfDeath = 0.0f;
    m_runStartDistance = 0;
    m_extraSlotTokens = 0;
    m_deathTaskRequested = false;
    m_deathBounceTimer = 0.0f;
    m_deathBounceCount = 0;
    m_deathBounceLanding = false;
    m_deathCount = 0;
    m_rubberBounceCount = 0;
    m_hasDeathBounced = m_iceCubeUsed = false;
    m_rubberBallTime = m_rubberBallSpin = 0.0f;
    std::memset(m_rubberBallVerts, 0, sizeof m_rubberBallVerts);
    std::memset(m_rubberBallShineVerts, 0, sizeof m_rubberBallShineVerts);
    m_reattachFrag = nullptr;
    m_rewindAngle = m_rewindSparkTimer = 0.0f;
    m_introTimer = m_boostTargetX = m_boostSpeed = m_boostDistance = m_boostTime = 0.0f;
    m_boostWave = m_boostScale = _Vector2<float>(0.0f, 0.0f);
    m_boostScaleStep = 0.0f;
    m_powerupFlags = m_powerupValue = 0;
    m_vehicle = nullptr;
    // -1 is the index GetVehicleTypeIdx reports while no vehicle is held.
    m_vehicleIdx = -1;
    m_vehicleManager = 0;
    m_vehicleStartDistance = 0;
    m_petDog = nullptr;
    m_iceCube = nullptr;
    m_clothing[0] = m_clothing[1] = m_clothing[2] = nullptr;
    m_vorizuvEffect = nullptr;
    m_groundBoostTime = m_shotTimer = m_muzzleFlashTime = 0.0f;
    m_firedWeapon = m_firing = false;
    m_shotsFired = 0;
    // -1 marks no weapon sound of that kind.
    m_weaponStartSound = m_weaponLoopSound = m_weaponEndSound = -1;
    m_weaponSoundStarted = false;
    m_weaponLoopVoice = m_weaponEndVoice = nullptr;
    for (SHELL_INFO& shell : m_shells)
        shell = SHELL_INFO();
    m_magnetEmitter = m_effectEmitter = m_fastFallEmitter = nullptr;
    m_fastFallAlpha = 0;
    m_fastFallVolume = 0.0f;
    m_fallSound = m_boostSound = nullptr;
    m_timeSinceCoinMagnetise = 0.0f;
    m_boostTrail.Init(true);
    m_flash.StopAnimation();
    m_fastFallEffect.StopAnimation();
}

// Stops the three emitters and the trail, deletes the ice cube, then lets Destroy release
// clothing, the vorizuv effect, the vehicle and the sounds.
Player::~Player()
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    PSPParticleEmitter** emitters[3] = {&m_effectEmitter, &m_magnetEmitter, &m_fastFallEmitter};
    for (PSPParticleEmitter** e : emitters)
    {
        if (*e)
            particles->ClearEmitter(*e, true);
        *e = nullptr;
    }
    m_boostTrail.Destroy();
    delete m_iceCube;
    m_iceCube = nullptr;
    Destroy();
}

void Player::LoadContent()
{
    pMuzzleFlashTexture = Ombrel::Simple2DSystem::LoadImage("textures/Effects/Vorizuv/bulletFlash.tex");
    pShellTexture = Ombrel::Simple2DSystem::LoadImage("textures/effect_rocketmgshell.tex");
    pShadow = Ombrel::Simple2DSystem::LoadImage("textures/effect_shadow.tex");
    pHitEffect = Ombrel::Simple2DSystem::LoadImage("textures/effect_playerhurt.tex");
    // Reduced only on devices with neither the tablet resolution nor a high-density display.
    pScreenEffect = DownScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/effect_screenhurt.tex"),
                                                      !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    m_flash.Init("textures/Effects/flash.xml", 12);
    m_fastFallEffect.Init("textures/powerups/fastFall/fastFallEffect.xml", 12);
    m_whistleEffect.Init("textures/characters/robotdog/whistle.xml", 12);
    pBoostEffect = Ombrel::Simple2DSystem::LoadImage("textures/powerups/speedUpWind1.tex");
    pBoostTrail = Ombrel::Simple2DSystem::LoadImage("textures/powerups/speedUpPower1.tex");
    pBoostEffect1500 = Ombrel::Simple2DSystem::LoadImage("textures/powerups/speedUpWind2.tex");
    pBoostTrail1500 = Ombrel::Simple2DSystem::LoadImage("textures/powerups/speedUpPower2.tex");
    pRewindEffect = Ombrel::Simple2DSystem::LoadImage("textures/powerups/speedUpWind3.tex");
    pRewindTrail = Ombrel::Simple2DSystem::LoadImage("textures/powerups/speedUpPower3.tex");
    pRubberBonesEffect = Ombrel::Simple2DSystem::LoadImage("textures/Effects/bounce.tex");
    pRubberBall = Ombrel::Simple2DSystem::LoadImage("textures/powerups/rubberBones/rubberBall.tex");
    // Cleared first, so reloading on slow hardware leaves no shine from an earlier load.
    pRubberBallShine.Clear();
    if (game_work.fastHardware)
        pRubberBallShine = Ombrel::Simple2DSystem::LoadImage("textures/powerups/rubberBones/rubberBallShine.tex");
    IceCube::LoadContent();
    AirTovlos::LoadContent();
    XRayGlasses::LoadContent();
}

// Clears every texture LoadContent set, then unloads the sprite files and the attachments'
// content.
void Player::UnloadContent()
{
    Ombrel::Texture2DPtr* textures[] = {&pMuzzleFlashTexture, &pShellTexture,      &pShadow,         &pHitEffect,
                                        &pScreenEffect,       &pBoostEffect,       &pBoostTrail,     &pBoostEffect1500,
                                        &pBoostTrail1500,     &pRewindEffect,      &pRewindTrail,    &pRubberBonesEffect,
                                        &pRubberBall,         &pRubberBallShine};
    for (Ombrel::Texture2DPtr* t : textures)
        t->Clear();
    m_flash.Destroy();
    m_fastFallEffect.Destroy();
    m_whistleEffect.Destroy();
    IceCube::UnloadContent();
    AirTovlos::UnloadContent();
    XRayGlasses::UnloadContent();
}

void Player::Init(ActorTemplate*)
{
    PlayAnim(0, true, 100.0f, 0);
    // Setting both states equal means the next Update runs no entry or exit, only the menu update.
    m_state = m_prevState = STATE_MENU;
    m_vehicle = nullptr;
    // A cube left from an earlier run is owned here: deleted, not dropped.
    delete m_iceCube;
    m_iceCube = nullptr;
    // Starts 390 units left of the screen's middle at the height Update counts as touching the
    // ground.
    m_position = _Vector2<float>(game_work.screenSize.x / 2.0f - 390.0f, -120.0f);
    m_boostWave = m_boostScale = _Vector2<float>(0.0f, 0.0f);
    m_hasDeathBounced = m_iceCubeUsed = false;
    m_deathCount = 0;
    m_immunityTime = 0.0f;
    m_hearts = m_heartsMax = static_cast<s32>(Settings::HEART_COUNT);
    m_firedWeapon = m_firing = false;
    m_muzzleFlashTime = 0.0f;
    m_rotation = 0.0f;
    // The shot timer starts negative.
    m_shotTimer = -1.0f;
    m_shadowRotation = 0.0f;
    m_hurtFrame = 0;
    m_hurtTimer = 0.0f;
    m_shotsFired = 0;
    m_spinSpeed = 0.0f;
    m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
    m_extraSlotTokens = 0;
    m_deathTaskRequested = false;
    // 1.0 s is past the 0.1 s window Update uses, so the magnet emitter starts frozen.
    m_timeSinceCoinMagnetise = 1.0f;
    RemovePowerup(-1);
    m_rubberBallTime = m_rubberBallSpin = 0.0f;
    m_whistleEffect.StopAnimation();
    m_fastFallVelocity = _Vector2<float>(0.0f, 0.0f);
    m_groundBoostTime = 0.0f;
    for (SHELL_INFO& shell : m_shells)
    {
        shell.active = shell.visible = false;
        shell.spin = 20.0f;
    }
    SetupClothingAndWeapons();
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    if (perks->IsUsingPerk(PerkSystemManager::PERK_LEAD_BOOTS))
        m_fastFallEffect.PlayFirstAnim();
    else
        m_fastFallEffect.StopAnimation();
    if (perks->IsUsingPerk(PerkSystemManager::PERK_ROBOT_DOG))
    {
        // Actor type 35 is created only with the robot dog perk; a failed create leaves m_petDog
        // null.
        m_petDog = static_cast<RobotDog*>(ActorManager::Instance()->Create(35));
        if (m_petDog)
            m_petDog->Init(nullptr);
    }
}

// Releases what the player owns and nulls each pointer, so a second call deletes nothing twice.
void Player::Destroy()
{
    for (ClothingInfo*& piece : m_clothing)
    {
        Clothing::ReleaseClothingInfoPtr(piece);
        piece = nullptr;
    }
    delete m_vorizuvEffect;
    m_vorizuvEffect = nullptr;
    delete m_vehicle;
    m_vehicle = nullptr;
    if (game_work.pSound)
    {
        // Each sound is released under the same id it is checked against, 159 for boost and 92 for
        // falling.
        if (m_boostSound && game_work.pSound->IsValid(m_boostSound, 159))
            game_work.pSound->Release(m_boostSound, 159);
        if (m_fallSound && game_work.pSound->IsValid(m_fallSound, 92))
            game_work.pSound->Release(m_fallSound, 92);
    }
    m_boostSound = nullptr;
    m_fallSound = nullptr;
    m_fastFallVolume = 0.0f;
}

namespace
{
    // Any of the three handlers may be null; null ones are skipped.
    struct PlayerStateRow
    {
        void (Player::*entry)(Game&);
        void (Player::*update)(Game&);
        void (Player::*exit)(Game&);
        const char* name;
    };
}

void Player::Update(Game& game)
{
    // Indexed by the state constant, so the rows must stay in the order of the STATE_ values.
    static const PlayerStateRow states[STATE_COUNT] = {
        {nullptr, &Player::Menu_Update, nullptr, "Menu"},
        {&Player::Intro_Entry, &Player::Intro_Update, &Player::Intro_Exit, "Intro"},
        {&Player::Vorizuv_Entry, &Player::Vorizuv_Update, &Player::Vorizuv_Exit, "Vorizuv"},
        {&Player::BoostCharge_Entry, &Player::BoostCharge_Update, nullptr, "BoostCharge"},
        {&Player::Boost_Entry, &Player::Boost_Update, &Player::Boost_Exit, "Boost"},
        {&Player::DeathBounce_Entry, &Player::DeathBounce_Update, &Player::DeathBounce_Exit, "DeathBounce"},
        {&Player::Dead_Entry, &Player::Dead_Update, nullptr, "Dead"},
        {&Player::Vehicle_Entry, &Player::Vehicle_Update, &Player::Vehicle_Exit, "Vehicle"},
        {&Player::Revive_Entry, &Player::Revive_Update, &Player::Revive_Exit, "Revive"},
        {&Player::RewindCharge_Entry, &Player::RewindCharge_Update, nullptr, "RewindCharge"},
        {&Player::Rewind_Entry, &Player::Rewind_Update, &Player::Rewind_Exit, "Rewind"},
    };
    auto row = [](s32 state) -> const PlayerStateRow* {
        // A state outside the table runs no handler and logs as "?".
        return state >= 0 && state < STATE_COUNT ? &states[state] : nullptr;
    };

    m_game = &game;
    const float dt = game_work.frameTime;
    Level* level = game_work.pLevel;
    PerkSystemManager* perks = PerkSystemManager::GetInstance();

    // During the rewind states the emitter's time scale is left as it is; otherwise it runs only
    // within 0.1 s of a coin being magnetised and while not riding.
    if (m_magnetEmitter && m_state != STATE_REWIND_CHARGE && m_state != STATE_REWIND)
        m_magnetEmitter->m_timeScale = m_timeSinceCoinMagnetise < 0.1f && !IsUsingVehicle() ? 1.0f : 0.0f;

    _fireHeld = false;

    if (m_spinSpeed != 0.0f && !IsDead())
    {
        const float r = m_rotation;
        const float s = m_spinSpeed;
        const float m = level ? level->VelocityModifier() : 1.0f;
        m_rotation = WrapSpinAngle(r + s * m);
        // The spin ends on crossing zero: with s = 10 and r = 355 the new angle folds to 5, and
        // 355 > 340 with 5 < 20 stops it at 0.
        const float twice = 2.0f * (s < 0.0f ? -s : s);
        if ((s > 0.0f && r > 360.0f - twice && m_rotation < twice) ||
            (s < 0.0f && r > 0.0f && r < twice && m_rotation > 360.0f - twice))
            m_rotation = m_spinSpeed = 0.0f;
    }

    m_boostTime = m_boostTime - dt > 0.0f ? m_boostTime - dt : 0.0f;
    // With this perk the trail follows the player every frame, but only grows while the level
    // boosts from a boost ring.
    if (perks->IsUsingPerk(PerkSystemManager::PERK_BOOST_MACHINE))
    {
        m_boostTrail.SetFollowPoint(m_position);
        if (level && level->IsPlayerBoosting() && level->boostRingBoost)
        {
            UpdatePolyTrailHighlight();
            m_boostTrail.Update();
        }
    }

    if (m_state != m_prevState)
    {
        const s32 from = m_prevState;
        // The old state's exit runs before the new state's entry.
        if (const PlayerStateRow* r = row(m_prevState))
            if (r->exit)
                (this->*r->exit)(game);
        if (const PlayerStateRow* r = row(m_state))
            if (r->entry)
                (this->*r->entry)(game);
        // m_prevState takes m_state as it stands after the entry, so a change made inside an entry
        // is adopted without that state's own entry.
        m_prevState = m_state;
        const PlayerStateRow* r = row(m_state);
        std::printf("player: state %d (%s) from %d (update %d)\n", static_cast<int>(m_state), r ? r->name : "?",
                    static_cast<int>(from), game.UpdateCount());
        std::fflush(stdout);
    }
    // The state's update also runs on the frame of a transition, right after the entry.
    if (const PlayerStateRow* r = row(m_state))
        if (r->update)
            (this->*r->update)(game);

    // Fixed lines at +120 and -120 count as roof and floor.
    m_touchingRoof = m_position.y >= 120.0f;
    m_touchingGround = m_position.y <= -120.0f;

    if (m_flash.IsAnimating())
        m_flashRotation -= 6.0f;
    m_flash.Update(0.0f);
    m_fastFallEffect.Update(0.0f);
    m_whistleEffect.Update(0.0f);

    // The rewind's charge counts its own updates in this time.
    if (m_state != STATE_REWIND_CHARGE)
        m_stateTime += dt;
    if (m_immunityTime > 0.0f)
        m_immunityTime -= 1000.0f * dt;

    UpdateGravityBeltFallSound();

    m_xRayGlasses.Update();
    UpdateShot();
    UpdateShadow(game);
    if (m_iceCube)
    {
        m_iceCube->Update();
        if (!m_iceCube->IsOnScreen())
        {
            // The cube is deleted as soon as its trail leaves the screen.
            delete m_iceCube;
            m_iceCube = nullptr;
        }
    }

    if (m_anim == 0)
    {
        const float v = level ? level->Velocity() : 0.0f;
        // At dt = 1/60, k = (6 - 2) × 250 / 60 ≈ 16.7; a velocity of 500 gives 2 steps and a 66.7
        // ms frame, and 1000 or more caps at 4 steps and 33.3 ms.
        const float k = dt > 0.0f ? (100.0f / (1000.0f * dt) - 2.0f) * 250.0f * dt : 0.0f;
        const float steps = v / 250.0f < 4.0f ? v / 250.0f : 4.0f;
        m_animFrameTime = 100.0f - steps * k;
    }

    if (m_hurtTimer > 0.0f)
    {
        m_hurtTimer -= dt;
        // Counts frames 0 to 3 up over the last 0.2 s: 0.12 s left gives 3 - 2 = 1, under 0.05 s
        // gives 3.
        m_hurtFrame = 3 - static_cast<s32>(m_hurtTimer / 0.05f);
    }

    if (m_vorizuvEffect)
        m_vorizuvEffect->Update(this, _fireHeld && ShouldDrawVorizuvMuzzleFlash());

    m_timeSinceCoinMagnetise += dt;
}

void Player::PlayAnim(int anim, bool loop, float frameTimeMs, int startFrame)
{
    // Times are in milliseconds; the start frame is also where a looping animation returns.
    m_animTimer = m_animFrameTime = frameTimeMs;
    m_animFrame = m_animLoopFrame = startFrame;
    m_anim = anim;
    m_animLoops = loop;
    m_animating = true;
}

void Player::UpdateAnimation(Game& game)
{
    if (!m_animating)
        return;
    // At most one frame advance per call, however long the frame.
    m_animTimer -= 1000.0f * game_work.frameTime;
    if (m_animTimer >= 0.0f)
        return;
    m_animTimer = m_animFrameTime;
    ++m_animFrame;
    PlayFootstepSFX(game);
    // Frames run 0 to 3; a one-shot animation stops holding frame 3.
    if (m_animFrame > 3)
    {
        if (m_animLoops)
            m_animFrame = m_animLoopFrame;
        else
        {
            m_animating = false;
            m_animFrame = 3;
        }
    }
}

void Player::PlayFootstepSFX(Game&)
{
    // Steps sound only for the walking animation on foot, on frames 1 and 3.
    if (IsUsingVehicle() || m_anim != 0 || !game_work.pSound)
        return;
    const bool shoes = PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_GROUND_BOOST);
    Ombrel::OmbrelSound* voice = nullptr;
    if (m_animFrame == 1)
        voice = shoes ? game_work.pSound->PlayEffect(213, 215) : game_work.pSound->PlayEffect(3, 6);
    else if (m_animFrame == 3)
        voice = shoes ? game_work.pSound->PlayEffect(216, 218) : game_work.pSound->PlayEffect(7, 10);
    if (voice && shoes)
        voice->SetPitch(static_cast<float>(mt.genrand_real1()) * 0.2f - 0.1f);
}

void Player::UpdateShadow(Game&)
{
    m_shadowVisible = true;
    m_shadowPos = _Vector2<float>(m_position.x, -136.0f);
    // Full size at the floor line y = -136, shrinking linearly to nothing one screen height above
    // it.
    m_shadowSize = 24.5f - 24.5f * Settings::SafeDivide(m_position.y + 136.0f, game_work.screenSize.y);
}

bool Player::IsPlayerOnGround() const
{
    // The feet are 16 units below the position, truncated to whole units; a dead body counts 4
    // units lower, so y = -124 dead gives -140 + 4 = -136, on the ground.
    s32 feet = static_cast<s32>(m_position.y - 16.0f);
    if (IsDead())
        feet += 4;
    return feet <= -136;
}

void Player::SetupClothingAndWeapons()
{
    static const struct
    {
        const char* item;
        int type;
    } vorizuvs[] = {{"VORIZUV_BUBBLE", 1},  {"VORIZUV_MONEY", 10},      {"VORIZUV_CHRISTMAS_TREE", 11},
                    {"VORIZUV_SNOW", 12},   {"VORIZUV_SHARK", 2},       {"VORIZUV_TRADITIONAL", 3},
                    {"VORIZUV_AFTERBURNER", 9}, {"VORIZUV_LASER", 4},   {"VORIZUV_SHOTGUN", 5},
                    {"VORIZUV_STEAM", 6},   {"VORIZUV_RAINBOW", 7},     {"VORIZUV_FRUIT", 8}};
    std::string item;
    Ombrel::InventoryManager::GetInstance()->GetItem("CLOTHING_VORIZUV", item);
    // An item not in the table leaves type 0.
    int type = 0;
    for (const auto& v : vorizuvs)
        if (item == v.item)
            type = v.type;
    GiveWeaponInitial(type);

    FetchClothing(true);
    PerkSystemManager::GetInstance()->UpdatePerks();
}

void Player::FetchClothing(bool loadAttachments)
{
    // The new pieces are fetched before the previous ones are released.
    ClothingInfo* worn[3] = {m_clothing[0], m_clothing[1], m_clothing[2]};
    for (int kind = 0; kind < 3; ++kind)
        m_clothing[kind] = Clothing::GetClothingInfoPtr(kind, false);
    // Indexed by kind until the sort below.
    if (loadAttachments)
    {
        // The attachments load while the array is still indexed by kind.
        m_airTovlos.Load(m_clothing[CLOTHING_KIND_BODY]);
        m_xRayGlasses.Load(m_clothing[CLOTHING_KIND_HEAD]);
    }
    for (ClothingInfo* piece : worn)
        Clothing::ReleaseClothingInfoPtr(piece);
    // Selection sort by ascending priority; a null slot stays where it is and is not swapped.
    for (int i = 0; i < 3; ++i)
    {
        if (!m_clothing[i])
            continue;
        int lowest = i;
        for (int j = i + 1; j < 3; ++j)
            if (m_clothing[j] && m_clothing[j]->priority < m_clothing[lowest]->priority)
                lowest = j;
        if (lowest != i)
            SWAP(m_clothing[i], m_clothing[lowest]);
    }
}

VehicleInfo* Player::GetVehicleType() const
{
    return m_vehicle ? m_vehicle->GetInfo() : nullptr;
}

int Player::GetVehicleTypeIdx() const
{
    return m_vehicle ? m_vehicle->TypeIdx() : m_vehicleIdx;
}

float Player::GetVehicleSpeed() const
{
    return m_vehicle ? m_vehicle->GetSpeed() : 0.0f;
}

bool Player::IsDead() const
{
    // A revive still counts as dead while its countdown is 0.5 or more.
    return m_state == STATE_DEATH_BOUNCE || m_state == STATE_DEAD ||
           (m_state == STATE_REVIVE && m_stateCountdown >= 0.5f);
}

bool Player::ShouldShowConsumableHUD() const
{
    if (m_state == STATE_DEATH_BOUNCE)
        return !(game_work.pLevel && game_work.pLevel->IsReversing()) && !game_work.rewinding;
    // In the dead state m_prevState differs only between m_state changing and the next Update's
    // transition; after that the HUD shows while the hurt timer is 0.25 s or more.
    if (m_state == STATE_DEAD)
        return m_prevState != STATE_DEAD || m_hurtTimer >= 0.25f;
    return false;
}

bool Player::IsFalling() const
{
    if (m_vehicle)
        return m_vehicle->IsFalling();
    return !IsPlayerOnGround() && m_velocity.y < 0.0f;
}

bool Player::IsTouchingRoofOrGround() const
{
    if (m_state == STATE_VEHICLE)
        return m_vehicle && m_vehicle->IsTouchingRoofOrGround();
    return m_touchingRoof || m_touchingGround;
}

_Vector2<float> Player::GetCoinCollisionCenter() const
{
    return m_vehicle ? m_position + m_vehicle->CoinCollisionOffset() : m_position;
}

_Vector2<float> Player::GetCurrentHeadOffset() const
{
    // Searched by kind, since the array is sorted by priority rather than kind.
    for (ClothingInfo* piece : m_clothing)
        if (piece && piece->kind == CLOTHING_KIND_HEAD)
            return piece->offset;
    return _Vector2<float>(0.0f, 0.0f);
}

bool Player::IsMagnetised() const
{
    if (m_vehicle && m_vehicle->IsMagnetised())
        return true;
    // Bit 2 of the power-up flags magnetises as well.
    if (m_powerupFlags & 2u)
        return true;
    // The magnet perk counts only on foot.
    return !m_vehicle && PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_MAGNET);
}

float Player::GetMagnetRange() const
{
    // Riding or boosting uses the fixed radius; on foot the perk's value is the range.
    if (m_vehicle || m_state == STATE_BOOST)
        return Settings::MAGNET_RADIUS;
    return PerkSystemManager::GetInstance()->GetPerkValue(PerkSystemManager::PERK_MAGNET);
}

_Vector2<float> Player::TurnOffset(_Vector2<float> offset, float rotation)
{
    return GetOffset(offset, rotation);
}

void Player::AddToRunDistanceOnFoot()
{
    // A start of 0 marks no run on foot, so a second call adds nothing.
    if (m_runStartDistance == 0)
        return;
    if (game_work.pLevel)
        game_work.runDistanceOnFoot += game_work.pLevel->GetDistanceRan() - m_runStartDistance;
    // Reset even without a level, so the run is dropped rather than counted later.
    m_runStartDistance = 0;
}
