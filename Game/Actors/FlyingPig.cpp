// The flying pig's tuning file, its placement by the four bands, its flight, wing beats and
// flap coins, the smash with its coin shower and wreck, its drawing and its 16 + 72-byte
// record.

#include "Game/Actors/FlyingPig.h"

#include <cmath>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/Coin.h"
#include "Game/Actors/Missile.h"
#include "Game/Actors/Pickup.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"
#include "Source/Types/Colour.h"

namespace
{
    // Actor type codes: the pig's own type, the coin and wreck actors it creates, and the three
    // smashers CollisionResponse handles (laser, missile and shot).
    const long FLYING_PIG_TYPE = 32, FLYING_PIG_COIN = 6, FLYING_PIG_WRECK = 13;
    const long FLYING_PIG_BY_LASER = 4, FLYING_PIG_BY_MISSILE = 5, FLYING_PIG_BY_SHOT = 2;
    const int FLYING_PIG_PLAY_TASK = 2;
    const float FLYING_PIG_TWO_PI = 6.2831855f;
    // The loop's floor and ceiling, and its step per update.
    const float FLYING_PIG_LOOP_LOW = 0.75f, FLYING_PIG_LOOP_HIGH = 1.0f, FLYING_PIG_LOOP_STEP = 0.005f;

    // No height, bob or speed of a saved pig comes near this.
    const float FLYING_PIG_RECORD_LIMIT = 1.0e6f;

    // Byte 17 and bytes 48..51 carry nothing and are written as 0.
    struct FLYING_PIG_SAVE_INFO
    {
        float x, y;
        float anchorX, anchorY;
        u8 smashed;
        u8 filler;
        u16 animCounter;
        float collectSizeX, collectSizeY;
        float tilt;
        float bobPhase;
        float bobSpeed;
        float bobAmplitude;
        float loopVolume;
        float reserved;
        float spawnX, spawnY;
        s32 smasherType;
        float velocityX, velocityY;
    };
    // The pig's record has to match RECORD_SIZE, since SaveState and LoadState move it as one raw
    // block right after the sprite's record.
    static_assert(sizeof(FLYING_PIG_SAVE_INFO) == FlyingPig::RECORD_SIZE, "the pig's record is 72 bytes");

    // Without a level, the scroll is taken as zero, so screen and level x coincide.
    _Vector2<float> FlyingPigScroll()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    float FlyingPigLevelSpeed()
    {
        // The base level velocity plus the level's current modifiers; without a level, only the
        // base.
        return Settings::CURRENT_LEVEL_VELOCITY + (game_work.pLevel ? game_work.pLevel->LevelSpeedModifiers() : 0.0f);
    }

    float FlyingPigRandom()
    {
        // genrand_real1 draws on the closed range [0, 1], so 1.0 itself can come back.
        return static_cast<float>(MathHelper::mt.genrand_real1());
    }

    bool FlyingPigLoopPlays(Ombrel::OmbrelSound* voice)
    {
        // A voice counts as playing the loop only when the sound system still holds it as valid
        // for SFX_LOOP; a null voice or a missing sound system gives false.
        return voice && game_work.pSound && game_work.pSound->IsValid(voice, FlyingPig::SFX_LOOP);
    }

    float FlyingPigClamp(float v, float lo, float hi)
    {
        return v < lo ? lo : (v > hi ? hi : v);
    }

    // The first frames of a smashed coin's spin are drawn at random.
    void FlyingPigLaunchCoin(Coin* coin, _Vector2<float> velocity)
    {
        coin->SetVelocity(velocity);
        coin->SetFalling(true);
        coin->SetNoCollectTime(0.3f);
        // With the closed random range, the start frame runs from 0 to 18 inclusive.
        coin->SetStartFrame(static_cast<int>(18.0 * MathHelper::mt.genrand_real1()));
    }

    // A coin from the manager, set up and placed; none when the manager has no room.
    Coin* FlyingPigNewCoin(_Vector2<float> at)
    {
        // Create can return null when the manager has no free actor; callers then skip the coin.
        Coin* coin = static_cast<Coin*>(ActorManager::Instance()->Create(FLYING_PIG_COIN));
        if (!coin)
            return nullptr;
        coin->Init(nullptr);
        // Coins appear 5 units to the right of the given point.
        coin->SetPosition(_Vector2<float>(at.x + 5.0f, at.y));
        return coin;
    }
}

Ombrel::Texture2DPtr FlyingPig::pCollectTexture;
SpriteFile FlyingPig::masterSprFile;
// The four band weights stay 0 until ParseAttribs_ElementFile reads them from XML.
s32 FlyingPig::TopWeight = 0;
s32 FlyingPig::BottomWeight = 0;
s32 FlyingPig::TopHalfWeight = 0;
s32 FlyingPig::BottomHalfWeight = 0;
float FlyingPig::MAX_Y_MOVE_SPEED = 2.0f;

FlyingPig::FlyingPig()
    : Actor(FLYING_PIG_TYPE), animCounter(0), smashed(false), wasSmashed(false), collectSize(0.0f, 0.0f), tilt(0.0f),
      bobPhase(0.0f), bobSpeed(0.0f), bobAmplitude(0.0f), loopVolume(0.0f), spawnPosition(0.0f, 0.0f),
      anchor(0.0f, 0.0f), flightVelocity(0.0f, 0.0f), smasherType(0), flapCooldown(0.0f), targetTilt(0.0f),
      effectEmitter(nullptr), loopSound(nullptr)
{
    // A new pig starts off screen.
    m_onScreen = false;
}

FlyingPig::~FlyingPig()
{
    // Destroy nulls the emitter and voice it frees, so calling it again after an explicit Destroy
    // does no double release.
    Destroy();
}

void FlyingPig::LoadContent()
{
    pCollectTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/CoinCollect.tex");
    masterSprFile.Init("textures/powerups/FlyingPig/flyingPig.xml", DRAW_LAYER);
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument("xml/FlyingPigs.xml");
    // If the tuning file fails to load, the statics keep their defaults.
    if (document->LoadFile(TIXML_DEFAULT_ENCODING))
        LoadXML(document);
    delete document;
}

void FlyingPig::UnloadContent()
{
    pCollectTexture = nullptr;
    masterSprFile.Destroy();
}

void FlyingPig::LoadXML(TiXmlNode* node)
{
    Ombrel::ForEachElementNamed(node, "flying_pig_file",
                                [](TiXmlElement* element) { ParseAttribs_ElementFile(element); });
}

void FlyingPig::ParseAttribs_ElementFile(TiXmlElement* element)
{
    if (!element)
        return;
    // The values are bound by position: probability, upper and lower half weights, top and bottom
    // weights, then the vertical speed.
    Pickup::ReadValues(element, {&Settings::FLYING_PIG_PROBABILITY, &TopHalfWeight, &BottomHalfWeight,
                                 &TopWeight, &BottomWeight, &MAX_Y_MOVE_SPEED});
    static const char* const s_names[5] = {"FLYING_PIG_MAX_DIST_WITHOUT_PIG", "FLYING_PIG_FIRST_PIG_MIN",
                                           "FLYING_PIG_FIRST_PIG_MAX", "FLYING_PIG_MAX_PIGS_PER_KILOMETER",
                                           "FLYING_PIG_LENGTH_OF_KILOMETER"};
    float* const targets[5] = {&Settings::FLYING_PIG_MAX_DIST_WITHOUT_PIG, &Settings::FLYING_PIG_FIRST_PIG_MIN,
                               &Settings::FLYING_PIG_FIRST_PIG_MAX, &Settings::FLYING_PIG_MAX_PIGS_PER_KILOMETER,
                               &Settings::FLYING_PIG_LENGTH_OF_KILOMETER};
    // Names and targets are paired by index, so both arrays must keep the same order and length.
    Pickup::ReadGuarantees(element, s_names, targets);
}

void FlyingPig::StartSparkleEmitter()
{
    // The hash is computed once, on the first call.
    static const u32 s_sparkle = StringHash("Slot_Token_Sparkle");
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // The sparkle runs only on fast hardware and only when the effect exists; the manager is given
    // the address of effectEmitter itself.
    if (game_work.fastHardware && particles->EmitterExists(s_sparkle))
        effectEmitter = particles->AddEmitter(s_sparkle, &effectEmitter, nullptr);
}

void FlyingPig::Init(ActorTemplate*)
{
    pigSprite.Init(&masterSprFile);
    // Bob amplitude drawn between 36 and 70 units.
    bobAmplitude = 36.0f + 34.0f * FlyingPigRandom();
    bobSpeed = 4.0f;
    // The room the bob leaves in the corridor: 84 to 152.
    const int range = static_cast<int>(bobAmplitude * -2.0f + 224.0f);
    m_position.x = 0.0f;
    // Random height centred on zero: with range 100, genrand_int31() % 100 gives 0..99, minus 50
    // gives -50..49. This stands only when the band draw below hits the default case.
    m_position.y = range ? static_cast<float>(static_cast<int>(MathHelper::mt.genrand_int31() % range) - range / 2) : 0.0f;
    loopVolume = 0.75f;
    flapCooldown = 0.0f;

    // The band choice overrides the random height above for each of the four known bands.
    const int band = Pickup::Band(MathHelper::RandomProbability(), TopWeight, BottomWeight, TopHalfWeight,
                                  BottomHalfWeight);
    const int half = range / 2;
    switch (band)
    {
    case Pickup::BAND_TOP:
        // Top and bottom pin the pig at the edge of the room left by the bob, e.g. +76 or -76 for
        // range 152.
        m_position.y = static_cast<float>(range) / 2.0f;
        break;
    case Pickup::BAND_BOTTOM:
        m_position.y = -static_cast<float>(range) / 2.0f;
        break;
    case Pickup::BAND_UPPER_HALF:
        // Upper half: 0 up to half-1; the lower half mirrors it below zero. A zero half gives 0,
        // which keeps the modulo from dividing by zero.
        m_position.y = half ? static_cast<float>(MathHelper::mt.genrand_int31() % half) : 0.0f;
        break;
    case Pickup::BAND_LOWER_HALF:
        m_position.y = half ? -static_cast<float>(MathHelper::mt.genrand_int31() % half) : 0.0f;
        break;
    default:
        break;
    }

    animCounter = 0;
    smashed = false;
    wasSmashed = false;
    collectSize = _Vector2<float>(32.0f, 32.0f);
    tilt = 0.0f;
    // The anchor is taken after placement, so the bob swings round the chosen height.
    anchor = m_position;
    // Random starting phase of 0 to 360 degrees, so pigs do not bob in step.
    bobPhase = static_cast<float>(360.0 * MathHelper::mt.genrand_real1());
    targetTilt = 0.0f;
    // A low draw replaces the default 4 degrees per 1/60 s with -1, so the bob runs backwards and
    // slower.
    if (MathHelper::RandomProbability() <= 49)
        bobSpeed = -1.0f;
    StartSparkleEmitter();
    pigSprite.PlayFirstAnim();
}

void FlyingPig::UpdatePosition(const _Vector2<float>& offset)
{
    m_position += offset;
    anchor = m_position;
    spawnPosition = m_position;
}

float FlyingPig::Forward() const
{
    // Level speed less 120, floored at 120: a speed of 300 gives 180, anything at or under 240
    // gives 120.
    const float s = FlyingPigLevelSpeed() - 120.0f;
    return s > 120.0f ? s : 120.0f;
}

void FlyingPig::StopEmitter()
{
    // Nulling afterwards makes StopEmitter safe to repeat; SmashPig relies on this before adding
    // its splash.
    if (effectEmitter)
        PSPParticleManager::GetInstance()->ClearEmitter(effectEmitter, true);
    effectEmitter = nullptr;
}

void FlyingPig::ReleaseLoop()
{
    if (FlyingPigLoopPlays(loopSound))
        game_work.pSound->Release(loopSound, SFX_LOOP);
    loopSound = nullptr;
}

void FlyingPig::KillLoopingSFX()
{
    ReleaseLoop();
}

void FlyingPig::Destroy()
{
    StopEmitter();
    ReleaseLoop();
    pigSprite.Destroy();
}

void FlyingPig::UpdateFlap()
{
    const float dt = game_work.frameTime;
    const float vy0 = flightVelocity.y;
    if (flapCooldown > 0.0f)
        flapCooldown -= dt;
    // The height the bob wants now: the anchor's y plus cos(phase) times the amplitude.
    const float targetY = anchor.y + std::cos(MathHelper::DegreesToRads(bobPhase)) * bobAmplitude;
    // Flaps only while the pig is below that height and the 0.12 s cooldown has run out.
    if (!(m_position.y < targetY && flapCooldown <= 0.0f))
        return;
    // A falling or level pig gains 4 (-2 becomes 2); a rising one is sped up by 15% (2 becomes
    // 2.3).
    flightVelocity.y = flightVelocity.y <= 0.0f ? flightVelocity.y + 4.0f : flightVelocity.y * 1.15f;
    flapCooldown = 0.12f;
    // The wing animation restarts only once past frame 5, so a beat is not cut short; the sound
    // and flap coin follow only on a restart.
    if (pigSprite.GetFrameIdx() <= 5)
        return;
    pigSprite.PlayAnim(Ombrel::AsciiString("anim"), 0);
    if (m_onScreen && game_work.pSound)
        if (Ombrel::OmbrelSound* voice = game_work.pSound->PlayEffect(SFX_FLAP_FIRST, SFX_FLAP_LAST))
        {
            voice->SetVolume(0.85f);
            voice->SetPitch(0.6f + 0.1f * FlyingPigRandom());
        }
    // Only the +4 branch gives a rise over 3.5, unless the pig is already rising faster than about
    // 23.3, so coins mostly come from flaps that pull it out of a fall.
    if (flightVelocity.y - vy0 > 3.5f && MathHelper::RandomProbability() <= 25)
        SpawnFlapCoin(m_position);
}

void FlyingPig::UpdateLoop(float screenX)
{
    // The loop logic counts only while the task manager reports task 2.
    const bool play = game_work.pTaskManager && game_work.pTaskManager->GetTask() == FLYING_PIG_PLAY_TASK;
    const float playerX = game_work.pPlayer ? game_work.pPlayer->GetPosition().x : 0.0f;
    // Outside that task, a playing loop is released at once.
    if (!play && FlyingPigLoopPlays(loopSound))
    {
        game_work.pSound->Release(loopSound, SFX_LOOP);
        loopSound = nullptr;
    }
    else if (play && !loopSound)
        loopVolume = 0.0f;
    else if (loopSound && loopVolume < FLYING_PIG_LOOP_HIGH && screenX > playerX)
    {
        loopVolume = FlyingPigClamp(loopVolume + FLYING_PIG_LOOP_STEP, FLYING_PIG_LOOP_LOW, FLYING_PIG_LOOP_HIGH);
        loopSound->SetVolume(loopVolume);
    }
    else if (loopSound && loopVolume > FLYING_PIG_LOOP_LOW && screenX <= playerX - 64.0f)
    {
        loopVolume = FlyingPigClamp(loopVolume - FLYING_PIG_LOOP_STEP, FLYING_PIG_LOOP_LOW, FLYING_PIG_LOOP_HIGH);
        loopSound->SetVolume(loopVolume);
    }
}

void FlyingPig::Update(Game& game)
{
    UpdateFlap();
    const float dt = game_work.frameTime;
    const float screenX = m_position.x + FlyingPigScroll().x;
    // Counts 0..31 and wraps: at 31 the next value would be 32, so 31 - 31 gives 0.
    animCounter = static_cast<u16>(animCounter + 1 <= 31 ? animCounter + 1 : animCounter - 31);
    wasSmashed = smashed;
    // A smashed pig that has left the screen is removed before anything else runs.
    if (smashed && !m_onScreen)
    {
        m_killed = true;
        return;
    }
    // Half the screen width, truncated, plus 64: a 480-wide screen gives 304, so the pig counts as
    // on screen from -304 to 304.
    const float margin = static_cast<float>(static_cast<int>(game_work.screenSize.x / 2.0f) + 64);
    m_onScreen = -margin <= screenX && screenX <= margin;
    // Only the left side kills; a pig far to the right just waits off screen.
    if (screenX < -margin)
        m_killed = true;

    if (!smashed)
    {
        // bobSpeed is in degrees per 1/60 s, hence the factor of 60 with dt.
        bobPhase += bobSpeed * 60.0f * dt;
        // The anchor carries the forward motion; x is then reset to it each update, so only the
        // vertical part of flightVelocity moves the pig for good.
        anchor.x += Forward() * (game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f) * dt;
        m_position.x = anchor.x;
        m_position += flightVelocity * (60.0f * dt);
        // Only the vertical speed is damped and pulled down by gravity; the horizontal part is
        // left as it is.
        flightVelocity.y *= GetFrictionValue(0.98f, dt);
        flightVelocity.y += dt * GRAVITY;
    }
    if (effectEmitter)
        effectEmitter->m_position = m_position;

    // A touch from the player smashes the pig with level drift and the player's vertical speed.
    // The early return skips this update's sprite and tilt work.
    if (m_onScreen && !smashed)
    {
        if (CollidingWithPlayer(game))
        {
            smasherType = 1;
            const Player* player = game_work.pPlayer;
            SmashPig(_Vector2<float>(FlyingPigLevelSpeed() / 60.0f, player ? player->GetVel().y : 0.0f));
            return;
        }
        UpdateLoop(screenX);
    }

    pigSprite.Update(dt);

    float& vy = flightVelocity.y;
    // Rising tilts the nose up to 15 degrees, reached at a speed of 4. Hitting the ceiling stops
    // the rise and levels it.
    if (vy > 0.0f)
    {
        if (m_position.y > CEILING)
        {
            m_position.y = CEILING;
            vy = 0.0f;
            targetTilt = 0.0f;
        }
        else
            targetTilt = 15.0f * (vy / 4.0f < 1.0f ? vy / 4.0f : 1.0f);
    }
    else
        targetTilt = -15.0f * FlyingPigClamp((-vy - 2.0f) / 4.0f, 0.0f, 1.0f);

    float d = targetTilt - tilt;
    // Big gaps are eased: 75% per update when rising with the nose already up, otherwise 12.5%. A
    // gap of 1 degree or less snaps at once.
    if (std::fabs(d) > 1.0f)
        d *= vy > 0.0f && tilt > 0.0f ? 0.75f : 0.125f;
    tilt += d;
}

bool FlyingPig::CollidingWithPlayer(Game&)
{
    if (!m_onScreen)
        return false;
    // Passes the scrolled screen x, so the player check compares screen positions.
    return Pickup::TouchesPlayer(this, _Vector2<float>(m_position.x + FlyingPigScroll().x, m_position.y), m_rect);
}

bool FlyingPig::IsColliding(Game&, GameRect* rect)
{
    if (smashed || !rect)
        return false;
    const float screenX = m_position.x + FlyingPigScroll().x;
    // A 32 by 32 square round the pig, shifted from centred to screen-corner coordinates by half
    // the screen. On a 480 by 272 screen, a pig at 0,0 gives left 224 and upper 152.
    const long left = static_cast<long>(screenX - 16.0f + game_work.screenSize.x / 2.0f);
    const long upper = static_cast<long>(m_position.y + 16.0f + game_work.screenSize.y / 2.0f);
    m_rect.Set(upper - 32, left, upper, left + 32);
    return rect->Intersect(m_rect);
}

void FlyingPig::CollisionResponse(Game&, Actor* other)
{
    if (smashed || !other)
        return;
    // Any other actor type returns before smasherType is written, so the pig stays whole.
    switch (other->Type())
    {
    case FLYING_PIG_BY_LASER:
        // A laser knocks the wreck along at level drift, with -3 vertical.
        SmashPig(_Vector2<float>(FlyingPigLevelSpeed() / 60.0f, -3.0f));
        break;
    case FLYING_PIG_BY_MISSILE:
        SmashPig(_Vector2<float>(static_cast<Missile*>(other)->GetMissileSpeed(), 0.0f));
        break;
    case FLYING_PIG_BY_SHOT:
    {
        // A shot keeps only its direction: the unit vector times 3, plus the level drift on x.
        _Vector2<float> v = static_cast<Projectile*>(other)->GetVelocity();
        v.Normalise();
        v *= 3.0f;
        v.x += FlyingPigLevelSpeed() / 60.0f;
        SmashPig(v);
        break;
    }
    default:
        return;
    }
    smasherType = static_cast<s32>(other->Type());
}

void FlyingPig::SetupSparkle()
{
    Pickup::CollectFlash(pCollectTexture, collectSize, tilt);
}

void FlyingPig::SmashPig(_Vector2<float> velocity)
{
    // The loop is released first so it cannot outlive the pig; SmashPig is reached only while the
    // pig is whole.
    ReleaseLoop();
    if (game_work.pSound)
        game_work.pSound->PlayEffect(SFX_SMASH);
    smashed = true;
    StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_PIGS, 1);
    SpawnCoinShower(m_position, velocity);
    // atan2 of x over y measures the angle from the y axis, in radians; it becomes the wreck's
    // angle in degrees.
    const float angle = std::atan2(velocity.x, velocity.y);
    animCounter = 0;
    // The sparkle emitter is stopped before the splash reuses effectEmitter.
    StopEmitter();
    static const u32 s_splash = StringHash("Star_Splash");
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (particles->EmitterExists(s_splash))
        effectEmitter = particles->AddEmitter(s_splash, &effectEmitter, nullptr);
    SetupSparkle();

    VehicleFragTemplate wreck;
    wreck.name = "FlyingPig";
    wreck.quiet = 1;
    wreck.angle = MathHelper::RadsToDegrees(angle);
    wreck.spread = 90;
    wreck.velocityScale = _Vector2<float>(3.0f, 1.0f);
    if (Actor* frags = ActorManager::Instance()->Create(FLYING_PIG_WRECK))
    {
        frags->Init(&wreck);
        frags->SetPosition(m_position);
    }
}

void FlyingPig::SpawnCoinShower(_Vector2<float> position, _Vector2<float> velocity)
{
    // The shower's direction and speed are derived from the smash velocity.
    const float direction = std::atan2(velocity.y, velocity.x);
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    const float minSpeed = speed * 1.2f, maxSpeed = speed * 2.0f;
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    // The coin count is the flying-pig perk's value. A coin the manager cannot create still uses
    // its index, so fewer coins appear but the split into the first five and the rest holds.
    for (int i = 0; i < static_cast<int>(perks->GetPerkValue(PerkSystemManager::PERK_FLYING_PIG)); ++i)
    {
        Coin* coin = FlyingPigNewCoin(position);
        if (!coin)
            continue;
        float a, s;
        _Vector2<float> v;
        // The first five coins (i 0..4) burst in all directions at 2 to 8 units, plus level drift.
        if (i <= 4)
        {
            a = FLYING_PIG_TWO_PI * FlyingPigRandom();
            s = 2.0f + 6.0f * FlyingPigRandom();
            v = _Vector2<float>(std::cos(a) * s + FlyingPigLevelSpeed() / 60.0f, std::sin(a) * s);
        }
        else
        {
            // The others fan within ±0.45 rad of the smash direction at 1.2 to 2 times its speed.
            // A smash speed of 5 gives 6 to 10.
            a = direction - 0.45f + 0.9f * FlyingPigRandom();
            s = minSpeed + (maxSpeed - minSpeed) * FlyingPigRandom();
            v = _Vector2<float>(std::cos(a) * s, std::sin(a) * s);
        }
        FlyingPigLaunchCoin(coin, v);
    }
}

void FlyingPig::SpawnFlapCoin(_Vector2<float> position)
{
    // The coin rises at 1.7 to 2.2 times the pig's current vertical speed.
    const float lo = flightVelocity.y * 1.7f, hi = flightVelocity.y * 2.2f;
    Coin* coin = FlyingPigNewCoin(position);
    if (!coin)
        return;
    const float modifier = game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f;
    // The horizontal speed is this frame's forward distance at 90%, so the coin lags just behind
    // the pig.
    const float vx = Forward() * modifier * game_work.frameTime * 0.9f;
    const float vy = lo + (hi - lo) * FlyingPigRandom();
    coin->SetVelocity(_Vector2<float>(vx, vy));
    coin->SetFalling(true);
    coin->SetRotation(FLYING_PIG_TWO_PI * FlyingPigRandom());
    coin->SetNoCollectTime(0.3f);
    coin->SetStartFrame(static_cast<int>(18.0 * MathHelper::mt.genrand_real1()));
}

void FlyingPig::Kill()
{
    // A pig that is already smashed is left as it is.
    if (smashed)
        return;
    flightVelocity.x = 8.0f;
    smashed = true;
    animCounter = 0;
    SetupSparkle();
    StopEmitter();
}

void FlyingPig::Draw(Game&)
{
    if (!m_onScreen)
        return;
    // Drawn with all of the level's offsets, not just the scroll used for the on-screen and
    // collision tests.
    const _Vector2<float> p =
        m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    if (!smashed)
    {
        pigSprite.Draw(p, tilt, Colour(255, 255, 255, 255), _Vector2<float>(1.0f, 1.0f), false);
        return;
    }
    // Cells 0..3 for four updates each, then nothing until the counter wraps.
    const float u0 = 0.25f * static_cast<float>(animCounter / 4);
    if (u0 < 1.0f && game_work.pBatch)
        game_work.pBatch->Add(SPARKLE_LAYER, pCollectTexture, p, Colour::White, collectSize.x, collectSize.y, u0,
                              u0 + 0.25f, 0.0f, 1.0f, tilt);
}

void FlyingPig::GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect)
{
    // Half the sprite size padded by 3 units on each side, round a centre raised by 3.
    const _Vector2<float> half =
        _Vector2<float>(pigSprite.GetWidth() / 2.0f, pigSprite.GetHeight() / 2.0f) + _Vector2<float>(3.0f, 3.0f);
    _Vector2<float> c = m_position + FlyingPigScroll();
    c.y += 3.0f;
    rect.Set(c.x - half.x, c.y + half.y, c.x + half.x, c.y - half.y);
}

bool FlyingPig::SaveState(Ombrel::File* file)
{
    // The sprite's record comes first, then the pig's; LoadState reads them in the same order.
    if (!pigSprite.SaveState(file))
        return false;
    FLYING_PIG_SAVE_INFO info;
    // Zeroing first writes the filler and reserved bytes as 0.
    std::memset(&info, 0, sizeof info);
    info.x = m_position.x;
    info.y = m_position.y;
    info.anchorX = anchor.x;
    info.anchorY = anchor.y;
    info.smashed = smashed ? 1 : 0;
    info.animCounter = animCounter;
    info.collectSizeX = collectSize.x;
    info.collectSizeY = collectSize.y;
    info.tilt = tilt;
    info.bobPhase = bobPhase;
    info.bobSpeed = bobSpeed;
    info.bobAmplitude = bobAmplitude;
    info.loopVolume = loopVolume;
    info.spawnX = spawnPosition.x;
    info.spawnY = spawnPosition.y;
    info.smasherType = smasherType;
    info.velocityX = flightVelocity.x;
    info.velocityY = flightVelocity.y;
    return file->Write(&info, sizeof info);
}

bool FlyingPig::LoadState(Ombrel::File* file)
{
    // The sprite is bound to the master file before its state is read back.
    pigSprite.Init(&masterSprFile);
    FLYING_PIG_SAVE_INFO info;
    if (!pigSprite.LoadState(file) || !file->Read(&info, sizeof info))
        return false;
    // A position that is not a number would keep the pig in the run for ever; heights and
    // speeds beyond any run would overflow its collision square.
    const float anywhere[] = {info.x, info.anchorX, info.spawnX, info.bobPhase};
    const float bounded[] = {info.y, info.anchorY, info.spawnY, info.bobSpeed, info.bobAmplitude, info.velocityX,
                             info.velocityY};
    // NaN fails both tests, because every comparison with it is false. Fields are assigned only
    // after all checks pass, so a rejected record leaves them untouched.
    for (float v : anywhere)
        if (!std::isfinite(v))
            return false;
    for (float v : bounded)
        if (!(std::fabs(v) <= FLYING_PIG_RECORD_LIMIT))
            return false;
    m_position = _Vector2<float>(info.x, info.y);
    anchor = _Vector2<float>(info.anchorX, info.anchorY);
    smashed = info.smashed != 0;
    animCounter = info.animCounter;
    collectSize = _Vector2<float>(info.collectSizeX, info.collectSizeY);
    tilt = info.tilt;
    bobPhase = info.bobPhase;
    bobSpeed = info.bobSpeed;
    bobAmplitude = info.bobAmplitude;
    loopVolume = info.loopVolume;
    spawnPosition = _Vector2<float>(info.spawnX, info.spawnY);
    smasherType = info.smasherType;
    flightVelocity = _Vector2<float>(info.velocityX, info.velocityY);
    // A loaded pig restarts its sparkle, under the same hardware and effect checks as Init.
    StartSparkleEmitter();
    return true;
}
