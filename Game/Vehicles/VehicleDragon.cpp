/*
 * Drives the dragon ride. Each Update shifts a history of recent heights, then takes one of two
 * paths. While fire is held, the dragon dives and opens its jaw; on release, it stops falling,
 * climbs back under the ceiling and hovers on a sine wave. It then breathes fire while the jaw is
 * fully open, is clamped to floor and ceiling, drifts sideways, and rebuilds its trailing body
 * from the history. The tuning values are statics that LoadContent overwrites from an XML file.
 * Update has to keep its order, because each step reads what the one before wrote. Explode hands
 * Update over to UpdateWreck, which sets off bursts along the body and then spawns the wreck.
 * SaveState and LoadState handle the base, a fixed-offset record and the burst sprites in the same
 * order.
 */
#include "Game/Vehicles/VehicleDragon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/DragonFrags.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Upscaler.h"
#include "Game/Vehicles/DragonBreathTemplate.h"
#include "Source/Collision/ColAABB.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlText.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector3.h"

// These are defaults only. When LoadContent finds the tuning file, every key in dragonKeys is
// overwritten, and a key absent from the file takes the table's missing value, not the default
// written here.
float VehicleDragon::MAX_Y_VELOCITY = 8.0f;
float VehicleDragon::DIVE_ADDITIVE = 0.3f;
float VehicleDragon::PULL_UP_ADDITIVE = 0.1f;
float VehicleDragon::RETURN_ROOF_VELOCITY = 2.0f;
float VehicleDragon::RETURN_ROOF_ADDITIVE = 0.1f;
float VehicleDragon::X_VELOCITY = 2.0f;
float VehicleDragon::X_RETURN_SPEED = 1.0f;
float VehicleDragon::MAX_X_POS = 0.0f;
float VehicleDragon::SINE_SPEED = 5.7f;
float VehicleDragon::AMPLITUDE = 13.0f;
float VehicleDragon::TEXTURE_SCALE = 1.0f;
float VehicleDragon::ROOF_HEIGHT = 123.0f;
float VehicleDragon::LEFT_RESTING_POINT = 90.0f;
float VehicleDragon::BREATH_LIFE = 2.0f;
float VehicleDragon::BREATH_FRICTION = 1.0f;
float VehicleDragon::BREATH_FRICTION_DELAY = 0.0f;
float VehicleDragon::BREATH_MIN_VELOCITY = 5.0f;
float VehicleDragon::BREATH_MAX_VELOCITY = 8.0f;
// Seconds between flame spawns; 0.033333335 is two steps of 1/60. The file gives whole frames,
// which are multiplied by DRAGON_STEP, so "3" becomes 0.05 s.
float VehicleDragon::BREATH_RATE_OF_FIRE = 0.033333335f;
float VehicleDragon::BREATH_ANGLE_RANDOMNESS = 0.0f;
float VehicleDragon::MINIMUM_FIRE_TIME = 0.0f;
float VehicleDragon::SMOKE_LIFE = 2.0f;

namespace
{
    // The single-precision 1/60 the rides have always used.
    const float DRAGON_STEP = 0.016666668f;
    // The jaw angle in degrees counts as fully open only at exactly this value, which the clamp in
    // both input paths lands on. At 450 degrees a second, opening from shut takes 60/450 ≈ 0.133
    // s, about 8 updates at 60 per second.
    const float DRAGON_JAW_OPEN = 60.0f;
    const float DRAGON_JAW_SPEED = 450.0f;
    // Time between the wreck's bursts. Explode also uses it to size the freeze: (pieces + 1) ×
    // 0.05 × 8.
    const float DRAGON_BURST_INTERVAL = 0.050000004f;
    // Compared with other->Type() in SetupPlayerRectangle to pick the wide pickup box.
    const long DRAGON_COIN = 6, DRAGON_SLOT_TOKEN = 14;
    // Each loop id is passed with its own handle to StartLoop, StopLoop and LoopRuns, and the
    // manager checks the pair together, so a handle must always go with the id it was started
    // with.
    const int DRAGON_FLIGHT_LOOP = 92, DRAGON_GROUND_LOOP = 94, DRAGON_WING_LOOP = 169, DRAGON_FIRE_LOOP = 170;
    const int DRAGON_ROAR = 171, DRAGON_FIRE_START = 177, DRAGON_FIRE_STOP = 178;

    // Indexed [golden][part]. The part order must match the texture pointer array in the
    // constructor: body, head, jaw, nose, horn, saddle.
    const char* const dragonTextures[2][6] = {
        {"textures/Characters/Vehicles/dragon/dragonBody.tex", "textures/Characters/Vehicles/dragon/dragonHead.tex",
         "textures/Characters/Vehicles/dragon/dragonJaw.tex", "textures/Characters/Vehicles/dragon/dragonNose.tex",
         "textures/Characters/Vehicles/dragon/dragonHorn.tex",
         "textures/Characters/Vehicles/dragon/dragonBodySattle.tex"},
        {"textures/Characters/Vehicles/dragonGold/dragonBody.tex",
         "textures/Characters/Vehicles/dragonGold/dragonHead.tex",
         "textures/Characters/Vehicles/dragonGold/dragonJaw.tex",
         "textures/Characters/Vehicles/dragonGold/dragonNose.tex",
         "textures/Characters/Vehicles/dragonGold/dragonHorn.tex",
         "textures/Characters/Vehicles/dragonGold/dragonBodySattle.tex"}};

    // These lookups fall back to zero when the player, level or sound manager is absent, so the
    // ride's maths keeps running without them.
    _Vector2<float> DragonPlayerPosition()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    }

    _Vector2<float> DragonLevelOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    _Vector2<float> DragonShake()
    {
        return game_work.pLevel ? game_work.pLevel->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    s32 DragonDistanceRan()
    {
        return game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    }

    // Fire-and-forget: the returned handle is dropped, so these sounds can't be stopped or have
    // their volume changed later.
    void DragonSound(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    // lo is tested first, so if lo > hi the result is lo.
    float DragonClamp(float v, float lo, float hi)
    {
        return v < lo ? lo : v > hi ? hi : v;
    }

    // Zero stays zero, so easing code that multiplies by the sign makes no move when the gap is
    // exactly zero.
    float DragonSign(float v)
    {
        return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
    }

    // Wraps only once, treating the range as hi - lo + 1 wide. With 0..359, 365 gives 5 and -5
    // gives 355. With -180..180, 190 gives -171. A value more than one width outside stays out of
    // range.
    float DragonWrap(float v, float lo, float hi)
    {
        if (v > hi)
            return v - (hi + 1.0f) + lo;
        if (v < lo)
            return (hi + 1.0f) - (lo - v);
        return v;
    }

    // A null texture has zero size. DrawTail's off-screen test then keeps any piece whose x is
    // left of the edge by no more than nothing.
    float DragonWidth(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    }

    float DragonHeight(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    }

    // A whole texture in opaque white on the draw queue, at its own size times the scale.
    void DragonQueue(bool head, int layer, Ombrel::Texture2DPtr& texture, _Vector2<float> at, float rotation,
                     float scale = 1.0f)
    {
        // The full texture (UVs 0 to 1) is tinted white. The head flag picks AddHead over Add,
        // which DrawTail relies on for its back-to-front order.
        if (!texture || !game_work.pBatch)
            return;
        const float w = DragonWidth(texture) * scale, h = DragonHeight(texture) * scale;
        if (head)
            game_work.pBatch->AddHead(layer, texture, at, Colour::White, w, h, 0.0f, 1.0f, 0.0f, 1.0f, rotation, nullptr,
                                      false, 0);
        else
            game_work.pBatch->Add(layer, texture, at, Colour::White, w, h, 0.0f, 1.0f, 0.0f, 1.0f, rotation, nullptr,
                                  false, 0);
    }

    // Opaque white at scale 1. Every sprite the dragon draws goes through here.
    void DragonDrawSprite(SpriteFile& sprite, _Vector2<float> at, float rotation)
    {
        sprite.Draw(at, rotation, Colour(255, 255, 255, 255), _Vector2<float>(1.0f, 1.0f), false);
    }

    // The tuning file's keys in reading order, each with its static; HEAD_SCALE is read and
    // dropped, BREATH_RATE_OF_FIRE is whole frames.
    struct DragonKey
    {
        // The element name looked up under the parsed element.
        const char* key;
        // The static to fill. Null means the key's text is read but not stored.
        float* value;
        // Used when the key is absent. ROOF_HEIGHT and LEFT_RESTING_POINT fall back to 1, every
        // other key to 0.
        float missing;
    };

    const DragonKey dragonKeys[] = {
        {"MAX_Y_VELOCITY", &VehicleDragon::MAX_Y_VELOCITY, 0.0f},
        {"DIVE_ADDITIVE", &VehicleDragon::DIVE_ADDITIVE, 0.0f},
        {"PULL_UP_ADDITIVE", &VehicleDragon::PULL_UP_ADDITIVE, 0.0f},
        {"RETURN_ROOF_VELOCITY", &VehicleDragon::RETURN_ROOF_VELOCITY, 0.0f},
        {"RETURN_ROOF_ADDITIVE", &VehicleDragon::RETURN_ROOF_ADDITIVE, 0.0f},
        {"X_VELOCITY", &VehicleDragon::X_VELOCITY, 0.0f},
        {"X_RETURN_SPEED", &VehicleDragon::X_RETURN_SPEED, 0.0f},
        {"MAX_X_POS", &VehicleDragon::MAX_X_POS, 0.0f},
        {"SINE_SPEED", &VehicleDragon::SINE_SPEED, 0.0f},
        {"AMPLITUDE", &VehicleDragon::AMPLITUDE, 0.0f},
        {"HEAD_SCALE", nullptr, 0.0f},
        {"ROOF_HEIGHT", &VehicleDragon::ROOF_HEIGHT, 1.0f},
        {"LEFT_RESTING_POINT", &VehicleDragon::LEFT_RESTING_POINT, 1.0f},
        {"BREATH_LIFE", &VehicleDragon::BREATH_LIFE, 0.0f},
        {"BREATH_FRICTION", &VehicleDragon::BREATH_FRICTION, 0.0f},
        {"BREATH_FRICTION_DELAY", &VehicleDragon::BREATH_FRICTION_DELAY, 0.0f},
        {"BREATH_MIN_VEL", &VehicleDragon::BREATH_MIN_VELOCITY, 0.0f},
        {"BREATH_MAX_VEL", &VehicleDragon::BREATH_MAX_VELOCITY, 0.0f},
        {"BREATH_RATE_OF_FIRE", &VehicleDragon::BREATH_RATE_OF_FIRE, 0.0f},
        {"BREATH_ANGLE_RANDOMNESS", &VehicleDragon::BREATH_ANGLE_RANDOMNESS, 0.0f},
        {"MINIMUM_FIRE_TIME", &VehicleDragon::MINIMUM_FIRE_TIME, 0.0f},
        {"SMOKE_LIFE", &VehicleDragon::SMOKE_LIFE, 0.0f},
    };
}

// m_flightVelocity starts at (1, 0), so the first dive's x push starts from 1. m_roarPending
// starts true, so the roar and first fire come on the first Update with no pickup in progress. A
// count of 1 means only the rider's piece exists.
VehicleDragon::VehicleDragon(VehicleInfo* info)
    : Vehicle(info), m_sinePhase(0.0f), m_sineCentre(0.0f), m_bodyAngle(0.0f), m_returnSpeed(0.0f), m_jawAngle(0.0f),
      m_breathTimer(0.0f), m_fireTimer(0.0f), m_flightVolume(0.0f), m_flightVelocity(1.0f, 0.0f), m_fireFlag(false),
      m_inputHeld(false), m_roarPending(true), m_exploding(false), m_anchor(0.0f, 0.0f), m_previousAnchor(0.0f, 0.0f),
      m_flightLoop(nullptr), m_groundLoop(nullptr), m_fireLoop(nullptr), m_wingLoop(nullptr), m_fireVolume(0.0f),
      m_goldSparkles(), m_history(), m_pieces(), m_pieceCount(1), m_riderPosition(0.0f, 0.0f), m_riderRotation(0.0f),
      m_explosionTimer(0.0f), m_explosionsStarted(0)
{
    m_sprite.PlayAnim(Ombrel::AsciiString("idle"), 0);
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_active = true;
    // m_slowing is set only when the vehicle info gives a start velocity.
    m_slowing = info->startVelocity != NO_VELOCITY;
    m_speedRampAngle = 0.0f;
    m_speed = Settings::CURRENT_LEVEL_VELOCITY;
    m_playerColOffset = _Vector2<float>(0.0f, 0.0f);
    // A duration of 0 disables the countdown in Update, so such a ride lasts until it explodes.
    m_rideTimeLeft = info->duration;

    const bool golden = IsGolden();
    Ombrel::Texture2DPtr* textures[6] = {&m_bodyTexture, &m_headTexture, &m_jawTexture,
                                         &m_noseTexture, &m_hornTexture, &m_saddleTexture};
    for (int i = 0; i < 6; ++i)
        *textures[i] = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString(dragonTextures[golden ? 1 : 0][i]));
    if (golden)
    {
        // The hash is worked out once for all dragons. Each sparkle slot gets its own emitter, and
        // the slot's own address is handed over along with it. Slots stay null when the emitter
        // type doesn't exist.
        static const u32 goldHash = StringHash("GoldSparkle_DragonBody");
        PSPParticleManager* particles = PSPParticleManager::GetInstance();
        if (particles->EmitterExists(goldHash))
            for (PSPParticleEmitter*& sparkle : m_goldSparkles)
                sparkle = particles->AddEmitter(goldHash, &sparkle, nullptr);
    }

    StatisticsManager* statistics = StatisticsManager::GetInstance();
    // Restoring a save counts nothing. A repeat free ride skips only the lifetime total, not the
    // per-game count.
    if (!game_work.loadingSave)
    {
        if (!game_work.repeatFreeRide)
            statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_DRAGON, 1);
        statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_DRAGON, 1);
    }

    // The history holds a hover wave that has been running, entry 0 one step back.
    const _Vector2<float> p = DragonPlayerPosition();
    // Entry k gets phase -(k + 1) × SINE_SPEED, wrapped. With 5.7 and amplitude 13, entry 0 is at
    // phase 354.3 and sits 13 × sin(354.3°) ≈ -1.29 below the centre.
    m_sinePhase = 0.0f;
    m_sineCentre = p.y;
    float a = 0.0f;
    for (DRAGON_INFO& entry : m_history)
    {
        a = Wrap360(a - SINE_SPEED);
        entry.position.y = m_sineCentre + std::sin(MathHelper::DegreesToRads(a)) * AMPLITUDE;
    }
    // Both anchors start equal, so the first anchor delta is zero.
    m_anchor = m_previousAnchor = Relative(p);
    UpdateRenderPositions();

    Level* level = game_work.pLevel;
    const float speed = level ? level->LevelSpeedModifiers() : 0.0f;
    const float modifier = level ? level->VelocityModifier() : 1.0f;
    // One step of level travel: the level's speed plus the base level velocity, times the
    // modifier, over 1/60 s. Without a level, this is the base velocity alone times 1.
    const float dx = (speed + Settings::CURRENT_LEVEL_VELOCITY) * modifier * DRAGON_STEP;
    const float dy = p.y - m_history[1].position.y;
    // The slope from history entry 1 up to the rider, halved as it is in flight with fire
    // released.
    m_bodyAngle = Wrap180(Wrap360(MathHelper::RadsToDegrees(std::atan2(dy, dx)))) / 2.0f;

    // Burst 0 loads the animation file, and the others are set up from burst 0.
    m_explosions[0].Init("textures/Entities/missileExplosion.xml", 13);
    for (int i = 1; i < EXPLOSIONS; ++i)
        m_explosions[i].Init(&m_explosions[0]);
}

VehicleDragon::~VehicleDragon()
{
    // The qualified call avoids virtual dispatch during destruction. Destroy nulls the sparkle
    // slots and loop handles, so an earlier explicit call makes this one skip them.
    VehicleDragon::Destroy();
}

// If the file fails to load, the statics keep whatever values they already had.
void VehicleDragon::LoadContent()
{
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument("xml/Vehicles/dragonInfo.xml");
    if (document->LoadFile(TIXML_DEFAULT_ENCODING))
        LoadXML(document);
    delete document;
}

// Walks the whole tree depth first. Every element named snuggles_file is parsed, so a later one
// overwrites values from an earlier one.
void VehicleDragon::LoadXML(TiXmlNode* node)
{
    if (!node)
        return;
    if (node->Type() == TiXmlNode::TINYXML_ELEMENT && std::strcmp(node->Value(), "snuggles_file") == 0)
        ParseAttribs_ElementFile(node->ToElement());
    for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        LoadXML(child);
}

void VehicleDragon::ParseAttribs_ElementFile(TiXmlElement* element)
{
    // All the texts are gathered before any static is written.
    const char* texts[sizeof dragonKeys / sizeof dragonKeys[0]];
    for (size_t i = 0; i < sizeof dragonKeys / sizeof dragonKeys[0]; ++i)
        texts[i] = Ombrel::XmlChildText(element, dragonKeys[i].key);
    for (size_t i = 0; i < sizeof dragonKeys / sizeof dragonKeys[0]; ++i)
    {
        const DragonKey& k = dragonKeys[i];
        if (!k.value)
            continue;
        // Whole frames become seconds: "2" gives 0.0333 s. A missing key gives 0 rather than the
        // table's missing value.
        if (k.value == &BREATH_RATE_OF_FIRE)
            *k.value = texts[i] ? static_cast<float>(Ombrel::TextToInt(texts[i])) * DRAGON_STEP : 0.0f;
        else
            *k.value = texts[i] ? Ombrel::TextToFloat(texts[i]) : k.missing;
    }
    // Always reset to 1, whatever the file holds.
    TEXTURE_SCALE = 1.0f;
}

void VehicleDragon::Destroy()
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    for (PSPParticleEmitter*& sparkle : m_goldSparkles)
        if (sparkle)
        {
            // Each emitter is cleared and its slot nulled, so UpdateRenderPositions no longer
            // moves it.
            particles->ClearEmitter(sparkle, true);
            sparkle = nullptr;
        }
    m_saddleTexture = nullptr;
    m_bodyTexture = nullptr;
    m_headTexture = nullptr;
    m_jawTexture = nullptr;
    m_noseTexture = nullptr;
    m_hornTexture = nullptr;
    for (SpriteFile& explosion : m_explosions)
        explosion.Destroy();
    // The looping sounds are stopped only after the base class has been destroyed.
    Vehicle::Destroy();
    StopLoop(m_groundLoop, DRAGON_GROUND_LOOP);
    StopLoop(m_flightLoop, DRAGON_FLIGHT_LOOP);
    StopLoop(m_fireLoop, DRAGON_FIRE_LOOP);
    StopLoop(m_wingLoop, DRAGON_WING_LOOP);
}

void VehicleDragon::Exit()
{
    // Calls the level's freeze with both arguments zero, unlike the timed freeze in Explode.
    if (game_work.pLevel)
        game_work.pLevel->FreezeGame(0.0f, 0.0f);
}

bool VehicleDragon::LoopRuns(Ombrel::OmbrelSound* handle, int effect) const
{
    // True only with a handle, a sound manager, and the manager still accepting that handle for
    // this effect id.
    return handle && game_work.pSound && game_work.pSound->IsValid(handle, effect);
}

void VehicleDragon::StartLoop(Ombrel::OmbrelSound*& handle, int effect)
{
    // Plays only when the loop isn't already running, so calling this every update keeps one
    // instance rather than restarting it. Without a sound manager the handle becomes null.
    if (!LoopRuns(handle, effect))
        handle = game_work.pSound ? game_work.pSound->PlayEffect(effect) : nullptr;
}

void VehicleDragon::StopLoop(Ombrel::OmbrelSound*& handle, int effect)
{
    // The handle is cleared even when the loop had already ended, so a stale handle never lingers.
    if (LoopRuns(handle, effect))
        game_work.pSound->Release(handle, effect);
    handle = nullptr;
}

_Vector2<float> VehicleDragon::Relative(_Vector2<float> p)
{
    // Level-relative coordinates. The history and anchors are kept this way so that scrolling
    // doesn't show up as motion.
    return p - DragonLevelOffset();
}

float VehicleDragon::Wrap360(float v)
{
    return DragonWrap(v, 0.0f, 359.0f);
}

float VehicleDragon::Wrap180(float v)
{
    return DragonWrap(v, -180.0f, 180.0f);
}

// Rotates the offset by the angle in radians and subtracts it from the base. At angle 0 the result
// is base - offset. At 90°, offset (1, 0) turns to (0, 1), giving base - (0, 1).
_Vector2<float> VehicleDragon::GetRenderPosition(_Vector2<float> base, _Vector2<float> offset, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return _Vector2<float>(base.x - (c * offset.x - s * offset.y), base.y - (s * offset.x + c * offset.y));
}

bool VehicleDragon::IsOnGround(_Vector2<float> p)
{
    // The cast truncates toward zero, and the test holds exactly when p.y - 10 <= -136, that is
    // p.y <= -126. For example, -125.5 gives -135 (false) and -126.5 gives -136 (true).
    return static_cast<int>(p.y - 10.0f) <= -136;
}

_Vector2<float> VehicleDragon::GetHeadPosition() const
{
    return GetRenderPosition(DragonPlayerPosition(), _Vector2<float>(-10.0f, 1.0f),
                             MathHelper::DegreesToRads(GetHeadRotation()));
}

int VehicleDragon::PieceIndex(int n) const
{
    // Valid indices run 0 to count - 2; the last laid piece only steers and has no rotation.
    // Anything outside goes to count - 2, or to 0. With a count of 5, index 7 reads piece 3; with
    // a count of 1 or 2, every index reads piece 0.
    return n >= 0 && n < m_pieceCount - 1 ? n : (m_pieceCount - 2 > 0 ? m_pieceCount - 2 : 0);
}

float VehicleDragon::GetBodyPieceRotation(int n) const
{
    return m_pieces[PieceIndex(n)].rotation;
}

_Vector2<float> VehicleDragon::GetBodyPiecePosition(int n) const
{
    return m_pieces[PieceIndex(n)].position;
}

_Vector2<float> VehicleDragon::GetPetPosition()
{
    return GetRenderPosition(DragonPlayerPosition(), _Vector2<float>(-22.0f, -30.0f),
                             MathHelper::DegreesToRads(GetPetRotation()));
}

float VehicleDragon::GetShadowWidth()
{
    // The shadow is three quarters of the animated sprite's width.
    return 0.75f * m_sprite.GetWidth();
}

bool VehicleDragon::IsTouchingRoofOrGround()
{
    const float y = DragonPlayerPosition().y;
    // Both bounds are inclusive: sitting on the floor or pressed at ROOF_HEIGHT counts.
    return y <= FLOOR_Y || y >= ROOF_HEIGHT;
}

// The wave centre moves by the whole shift, while the history heights and both anchors move by
// half. A shift of 4 raises the centre by 4 and the stored body path by 2.
void VehicleDragon::OffsetEverything(float s)
{
    m_sineCentre += s;
    for (DRAGON_INFO& entry : m_history)
        entry.position.y += s / 2.0f;
    m_anchor.y += s / 2.0f;
    m_previousAnchor.y += s / 2.0f;
}

bool VehicleDragon::Update(Game& game)
{
    // A wrecking dragon does nothing but the bursts, and reports done once UpdateWreck clears
    // m_active.
    if (m_exploding)
    {
        UpdateWreck();
        return !m_active;
    }
    const float dt = game_work.frameTime;
    // Held back while a vehicle pickup is in progress. After the roar, the fire flag and
    // fire-start sound make the ride open with a breath.
    if (m_roarPending && !game_work.pVehiclePickup)
    {
        m_roarPending = false;
        DragonSound(DRAGON_ROAR);
        m_fireFlag = true;
        DragonSound(DRAGON_FIRE_START);
    }
    if (!game_work.pVehiclePickup)
        StartLoop(m_wingLoop, DRAGON_WING_LOOP);

    // The body sprite is updated with zero time here.
    m_sprite.Update(0.0f);
    UpdateParticle();
    if (game_work.pPlayer)
        game_work.pPlayer->UpdateAnimation(game);
    UpdateLevelSpeed(dt);

    _Vector2<float> p = DragonPlayerPosition();
    // The shift comes before input, so entry 0 is this update's starting position and entry 1 the
    // one before, which the dive and angle code compare.
    for (int k = HISTORY_SIZE - 1; k > 0; --k)
        m_history[k] = m_history[k - 1];
    m_history[0].position = Relative(p);

    Input* input = game_work.pInput;
    if (input && input->IsFireHeld(game))
        p = UpdateInputDown(p);
    else
        p = UpdateInputUp(p);
    // Runs after the input path has set the jaw and fire timer, and before the final clamp, so
    // flames start from the unclamped position.
    BreathFire(p);
    p = UpdateFinalPosition(p);
    if (game_work.pPlayer)
        game_work.pPlayer->SetPosition(p);
    // The old anchor is kept so that UpdateRenderPositions can measure this update's horizontal
    // motion.
    m_previousAnchor = m_anchor;
    m_anchor = Relative(p);
    UpdateRenderPositions();

    if (m_info && m_info->duration != 0.0f)
    {
        m_rideTimeLeft -= dt;
        if (m_rideTimeLeft <= 0.0f)
            m_active = false;
    }
    // Returns true when the ride is over.
    return !m_active;
}

_Vector2<float> VehicleDragon::UpdateInputDown(_Vector2<float> p)
{
    const float dt = game_work.frameTime;
    float& vx = m_flightVelocity.x;
    float& vy = m_flightVelocity.y;
    // Only on the first held update. m_fireTimer keeps the breath going for MINIMUM_FIRE_TIME
    // after an early release.
    if (!m_inputHeld)
    {
        // The dive carries on the motion the dragon had.
        vy = m_history[0].position.y - m_history[1].position.y;
        m_fireTimer = MINIMUM_FIRE_TIME;
        m_fireFlag = true;
        DragonSound(DRAGON_FIRE_START);
    }
    m_jawAngle = DragonClamp(m_jawAngle + DRAGON_JAW_SPEED * dt, 0.0f, DRAGON_JAW_OPEN);

    // Forward towards MAX_X_POS, easing off within 64 pushes of it; per update, not per time.
    if (std::fabs(MAX_X_POS - p.x) / 64.0f > X_VELOCITY)
        vx = vx + X_VELOCITY / 64.0f < X_VELOCITY ? vx + X_VELOCITY / 64.0f : X_VELOCITY;
    else
        vx = vx - X_VELOCITY / 64.0f > 0.0f ? vx - X_VELOCITY / 64.0f : 0.0f;
    p.x += vx;

    // Adds DIVE_ADDITIVE more downward speed each update, floored at -MAX_Y_VELOCITY. With 0.3 and
    // 8, vy = -7.9 becomes -8 rather than -8.2.
    const float t = vy - DIVE_ADDITIVE;
    vy = t <= -MAX_Y_VELOCITY ? -MAX_Y_VELOCITY : (vy < t ? vy : t);
    p.y += vy * 60.0f * dt;
    // The wave centre falls with the dragon, so a release picks up the hover from the dive's
    // depth.
    m_sineCentre += vy * 60.0f * dt;

    if (p.y <= FLOOR_Y)
    {
        // Only a landing faster than 1 per update shakes the screen and breaks things. The wide
        // rectangle is moved by half the screen in each axis before the destructible test.
        if (vy < -1.0f)
        {
            if (game_work.pLevel)
                game_work.pLevel->StartShake(266.66669f, 8.0f, 0.09817477f);
            DragonSound(37);
            GameRect r;
            SetupPlayerRectangle(&r, nullptr, true);
            r.Move(static_cast<long>(static_cast<int>(game_work.screenSize.x / 2.0f)),
                   static_cast<long>(static_cast<int>(game_work.screenSize.y / 2.0f)));
            CollideWithDestructibleLevelObjects(*Game::GetInstance(), &r);
        }
        vy = 0.0f;
        // Phase 270 continues the wave from where the dragon is.
        m_sineCentre = p.y + AMPLITUDE;
        // At phase 270 the sine is -1, so centre - AMPLITUDE equals p.y. For example, landing at
        // -130 with amplitude 13 sets the centre to -117.
        m_sinePhase = 270.0f;
        m_bodyAngle = 0.0f;
    }
    m_inputHeld = true;
    return p;
}

_Vector2<float> VehicleDragon::UpdateInputUp(_Vector2<float> p)
{
    const float dt = game_work.frameTime;
    float& vx = m_flightVelocity.x;
    float& vy = m_flightVelocity.y;
    // Idle is restarted only when it isn't playing and no other animation is running.
    if (!m_sprite.IsPlayingAnim(Ombrel::AsciiString("idle")) && !m_sprite.IsAnimating())
        m_sprite.PlayAnim(Ombrel::AsciiString("idle"), 0);

    // While the roar plays, or within the first 20 of distance, the jaw keeps opening and fire
    // stays on. Otherwise the jaw stays open only while fire time remains and it is fully open.
    if ((game_work.pSound && game_work.pSound->IsPlaying(DRAGON_ROAR)) || DragonDistanceRan() <= 20)
    {
        m_jawAngle = DragonClamp(m_jawAngle + DRAGON_JAW_SPEED * dt, 0.0f, DRAGON_JAW_OPEN);
        m_fireFlag = true;
    }
    else if (m_fireTimer <= 0.0f || m_jawAngle != DRAGON_JAW_OPEN)
    {
        if (m_fireFlag)
        {
            DragonSound(DRAGON_FIRE_STOP);
            m_fireFlag = false;
        }
        m_jawAngle = DragonClamp(m_jawAngle - DRAGON_JAW_SPEED * dt, 0.0f, DRAGON_JAW_OPEN);
    }
    // Zeroing the breath timer makes the next breath spawn a flame on its first firing update.
    m_breathTimer = 0.0f;
    m_inputHeld = false;

    // Still falling: each update removes PULL_UP_ADDITIVE of downward speed until less than that
    // remains, then restarts the wave at the current height. vx is divided by 8 each update (2,
    // then 0.25, then 0.03125). The early return skips the hover wave.
    if (vy < 0.0f)
    {
        if (p.y <= FLOOR_Y)
        {
            vy = 0.0f;
            m_sineCentre = p.y + AMPLITUDE;
            m_sinePhase = 270.0f;
        }
        else if (std::fabs(vy) > PULL_UP_ADDITIVE)
            vy -= DragonSign(vy) * PULL_UP_ADDITIVE;
        else
        {
            vy = 0.0f;
            m_sineCentre = p.y + AMPLITUDE;
            m_sinePhase = 270.0f;
        }
        vx /= 8.0f;
        p.x += vx * 60.0f * dt;
        p.y += vy * 60.0f * dt;
        return p;
    }

    vx = 0.0f;
    // How far the wave's centre is below its place just under the ceiling.
    const float gap = (ROOF_HEIGHT - AMPLITUDE) - m_sineCentre;
    // With ROOF_HEIGHT 123 and amplitude 13, the centre aims for 110. A centre at 50 leaves a gap
    // of 60, more than 8 × RETURN_ROOF_VELOCITY (16), so it climbs at up to that speed. A centre
    // at 106 moves a gap of 4 by 0.5 per 1/60 s.
    if (RETURN_ROOF_VELOCITY * 8.0f < gap)
    {
        const float t = vy + RETURN_ROOF_ADDITIVE;
        if (t > vy)
            vy = t >= RETURN_ROOF_VELOCITY ? RETURN_ROOF_VELOCITY : t;
        OffsetEverything(vy * 60.0f * dt);
    }
    else
    {
        OffsetEverything(gap / 8.0f * 60.0f * dt);
        vy = 0.0f;
    }
    // The phase advances by SINE_SPEED per update, not per second. At 5.7, one cycle takes about
    // 63 updates.
    m_sinePhase = Wrap360(m_sinePhase + SINE_SPEED);
    p.y = m_sineCentre + std::sin(MathHelper::DegreesToRads(m_sinePhase)) * AMPLITUDE;
    return p;
}

_Vector2<float> VehicleDragon::UpdateFinalPosition(_Vector2<float> p)
{
    const float dt = game_work.frameTime;
    // The floor and flight loops swap here each update. StartLoop and StopLoop make repeated calls
    // harmless.
    if (p.y <= FLOOR_Y)
    {
        p.y = FLOOR_Y;
        StartLoop(m_groundLoop, DRAGON_GROUND_LOOP);
        StopLoop(m_flightLoop, DRAGON_FLIGHT_LOOP);
    }
    else
    {
        if (p.y > ROOF_HEIGHT)
            p.y = ROOF_HEIGHT;
        StopLoop(m_groundLoop, DRAGON_GROUND_LOOP);
        StartLoop(m_flightLoop, DRAGON_FLIGHT_LOOP);
        if (m_flightLoop)
        {
            // The target is |vy|/6 + 0.5, capped at 1: 0.5 when level, full from a speed of 3. The
            // volume steps 0.005 per update, so going from 0.5 to 1 takes 100 updates.
            float target = std::fabs(m_flightVelocity.y) / 3.0f / 2.0f + 0.5f;
            target = target > 1.0f ? 1.0f : target;
            const float diff = target - m_flightVolume;
            m_flightVolume = std::fabs(diff) > 0.005f ? m_flightVolume + DragonSign(diff) * 0.005f : target;
            m_flightLoop->SetVolume(m_flightVolume);
        }
    }
    p += m_velocity * (60.0f * dt);

    // Each update takes back 1/64 of the overshoot past MAX_X_POS, except while the title menu is
    // active.
    if (p.x > MAX_X_POS && !(game_work.pTitleMenu && game_work.pTitleMenu->IsActive()))
        p.x += (p.x - MAX_X_POS) / -64.0f;

    if (!m_inputHeld)
    {
        // Released: the rider drifts toward the screen's left edge plus LEFT_RESTING_POINT.
        // Further than 64 × X_RETURN_SPEED away, a return speed builds by X_RETURN_SPEED/64 per
        // update, up to X_RETURN_SPEED. Closer, 1/64 of the gap is covered each update and the
        // speed is reset.
        const float rest = -game_work.screenSize.x / 2.0f + LEFT_RESTING_POINT;
        const float e = (rest - p.x) / 64.0f;
        if (std::fabs(e) > X_RETURN_SPEED)
        {
            m_returnSpeed = m_returnSpeed + X_RETURN_SPEED / 64.0f < X_RETURN_SPEED ? m_returnSpeed + X_RETURN_SPEED / 64.0f
                                                                                    : X_RETURN_SPEED;
            p.x += DragonSign(e) * m_returnSpeed * 60.0f * dt;
        }
        else
        {
            m_returnSpeed = 0.0f;
            p.x += e;
        }
    }
    else
        m_returnSpeed = 0.0f;
    return p;
}

void VehicleDragon::UpdateRenderPositions()
{
    const float dt = game_work.frameTime;
    const _Vector2<float> offset = DragonLevelOffset();
    const _Vector2<float> P = DragonPlayerPosition();
    const _Vector2<float> rel = P - offset;

    // x is the anchor's horizontal motion. y compares the absolute height with history entry 1.
    _Vector2<float> d = rel - m_previousAnchor;
    d.y = P.y - m_history[1].position.y;
    float target = Wrap180(Wrap360(MathHelper::RadsToDegrees(std::atan2(d.y, d.x))));
    // Halving the target with fire released keeps the hover's tilt shallower than the dive's.
    if (!m_inputHeld)
        target /= 2.0f;
    // Closes a quarter of the gap to the target angle, scaled by the friction value for the frame:
    // 0.5 while held, 0.75 when released.
    m_bodyAngle += GetFrictionValue(m_inputHeld ? 0.5f : 0.75f, dt) * (target - m_bodyAngle) / 4.0f;

    // The samples run leftward 4 apart at the recorded heights; a piece lies 26 from the rider,
    // then 19 from the one before; pieces wholly off the left edge are dropped.
    m_pieceCount = 1;
    m_pieces[0].position = rel + offset;
    const float left = -game_work.screenSize.x / 2.0f;
    const float bodyWidth = DragonWidth(m_bodyTexture);
    _Vector2<float> last = rel, cursor = rel;
    for (int k = 0; k < HISTORY_SIZE; ++k)
    {
        const _Vector2<float> sample(cursor.x - 4.0f, m_history[k].position.y);
        _Vector2<float> v = sample - last;
        const float len = v.Normalise();
        const float spacing = m_pieceCount == 1 ? 26.0f : 19.0f;
        // Entry 0 always lays the first piece, exactly 26 along the direction to its sample,
        // however close the sample is.
        if (k == 0 || len >= spacing)
        {
            const _Vector2<float> next = last + v * spacing;
            _Vector2<float> a = next + offset;
            // A piece that is off the left edge is not stored, but last still advances, so the
            // spacing of later pieces is unchanged.
            if (a.x + bodyWidth >= left)
            {
                if (a.y < FLOOR_Y)
                    a.y = FLOOR_Y;
                m_pieces[m_pieceCount].position = a;
                // At MAX_PIECES the count stops growing, so later pieces keep overwriting the same
                // slot.
                m_pieceCount = m_pieceCount + 1 < MAX_PIECES ? m_pieceCount + 1 : MAX_PIECES;
            }
            last = next;
        }
        cursor = sample;
    }

    // Each piece turns towards the next one out; the last laid piece only steers.
    for (int i = 0; i < m_pieceCount - 1; ++i)
    {
        // The direction uses positions not yet shifted: piece i is moved only after its direction
        // is taken, and piece i + 1 later still.
        _Vector2<float> dir = m_pieces[i].position - m_pieces[i + 1].position;
        dir.Normalise();
        // π/2 - atan2(x, y) gives the same angle as atan2(y, x), in radians, measured from +x.
        const float a = 1.5707964f - std::atan2(dir.x, dir.y);
        const _Vector2<float> q = m_pieces[i].position;
        const float r = Wrap360(MathHelper::RadsToDegrees(a));
        if (i > 0)
        {
            m_pieces[i].position = GetRenderPosition(q, _Vector2<float>(7.0f, -1.0f), a);
            m_pieces[i].rotation = r;
            continue;
        }
        m_pieces[0].position = GetRenderPosition(q, _Vector2<float>(14.0f, -1.0f), a);
        m_pieces[0].rotation = r;
        const float b = MathHelper::DegreesToRads(r);
        const _Vector2<float> seat = GetRenderPosition(q, GetRenderOffset() + _Vector2<float>(7.0f, 0.0f), b);
        m_riderPosition = GetRenderPosition(seat, _Vector2<float>(0.0f, -8.0f), b);
        // The rider leans half the piece angle, with the opposite sign. r = 90 gives -45, and r =
        // 350 gives -355, which is the same as +5.
        m_riderRotation = r <= 180.0f ? -(r / 2.0f) : -((360.0f - r) / -2.0f + 360.0f);
    }

    const _Vector2<float> shake = DragonShake();
    for (int j = 0; j < GOLD_SPARKLES; ++j)
        if (m_goldSparkles[j])
            m_goldSparkles[j]->m_position = m_pieces[2 * j].position + shake - offset;
    if (m_goldEmitter)
        m_goldEmitter->m_position =
            GetRenderPosition(GetHeadPosition(), _Vector2<float>(-12.0f, 0.0f), MathHelper::DegreesToRads(m_bodyAngle)) -
            offset + m_goldParticleOffset;
}

_Vector2<float> VehicleDragon::MouthPosition() const
{
    return GetRenderPosition(GetHeadPosition(), _Vector2<float>(-12.0f, -4.0f),
                             MathHelper::DegreesToRads(GetHeadRotation()));
}

void VehicleDragon::SetupPlayerRectangle(GameRect* rect, Actor* other, bool wide)
{
    const _Vector2<float> m = MouthPosition();
    const long type = other ? other->Type() : 0;
    long left, right, bottom, top;
    if (wide || type == DRAGON_COIN || type == DRAGON_SLOT_TOKEN)
    {
        // The wide box, used for pickups or when asked for, is 64 by 48, spanning m.x - 55 to m.x
        // + 9 and centred on the mouth's height. The plain box is 18 by 20, centred on the mouth.
        // The casts truncate toward zero.
        left = static_cast<long>(static_cast<int>(m.x - 23.0f)) - 32;
        right = left + 64;
        bottom = static_cast<long>(static_cast<int>(m.y)) + 24;
        top = bottom - 48;
    }
    else
    {
        left = static_cast<long>(static_cast<int>(m.x)) - 9;
        right = left + 18;
        bottom = static_cast<long>(static_cast<int>(m.y)) + 10;
        top = bottom - 20;
    }
    if (rect)
        rect->Set(top, left, bottom, right);
}

void VehicleDragon::SetupPlayerColAABB(ColAABB* box, Actor*)
{
    const _Vector2<float> m = MouthPosition();
    // Half extents 4.5 by 5, so the box is 9 by 10 around the mouth.
    if (box)
        *box = ColAABB(_Vector3<float>(m.x, m.y, 0.0f), _Vector3<float>(9.0f, 10.0f, 0.0f) * 0.5f);
}

void VehicleDragon::Explode()
{
    m_exploding = true;
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    // Distance since the ride began is added to the total and replaces the best only if larger.
    const s32 ridden = DragonDistanceRan() - m_startDistance;
    statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_DRAGON,
                               static_cast<u32>(ridden));
    const u32 best = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_DRAGON);
    statistics->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_DRAGON,
                         best < static_cast<u32>(ridden) ? static_cast<u32>(ridden) : best);
    if (game_work.pLevel)
        game_work.pLevel->FreezeGame(static_cast<float>(m_pieceCount + 1) * DRAGON_BURST_INTERVAL * 8.0f, 0.0f);
    DestroyParticle();
}

void VehicleDragon::UpdateWreck()
{
    // One burst for the head and one per piece up to EXPLOSIONS. Fixed 1/60 steps are used
    // whatever the frame time.
    const s32 n = m_pieceCount + 1 < EXPLOSIONS ? m_pieceCount + 1 : EXPLOSIONS;
    for (s32 i = 0; i < n; ++i)
        m_explosions[i].Update(DRAGON_STEP);
    m_explosionTimer -= DRAGON_STEP;
    // The timer starts at 0, so the first burst fires on the first wreck update and the rest come
    // about 0.05 s apart. One more interval after the last one, the ride ends and the wreck
    // appears.
    if (m_explosionsStarted < n)
    {
        if (m_explosionTimer <= 0.0f)
        {
            m_explosions[m_explosionsStarted].PlayFirstAnim();
            ++m_explosionsStarted;
            m_explosionTimer = DRAGON_BURST_INTERVAL;
            DragonSound(179);
        }
    }
    else if (m_explosionTimer <= 0.0f)
    {
        m_active = false;
        SpawnExplosion();
    }
}

void VehicleDragon::SpawnExplosion()
{
    VehicleFragTemplate t;
    t.golden = IsGolden() ? 1 : 0;
    // The first six pieces start where the saddle and body were.
    const _Vector2<float> head = GetHeadPosition();
    // Fragment i is offset from the head to body piece i. Past the laid pieces, PieceIndex repeats
    // the last one.
    if (Actor* wreck = Wreck(26, t, head))
        for (int i = 0; i < DragonFrags::SEGMENTS; ++i)
            static_cast<DragonFrags*>(wreck)->OffsetFrag(i, GetBodyPiecePosition(i) - head);
}

namespace
{
    // The dragon's record in file order.
    struct DragonRecord
    {
        // The member order only serves the aggregate initialiser in SaveState; the file layout
        // comes from the offsets below.
        float sinePhase, sineCentre, bodyAngle, returnSpeed, jawAngle, breathTimer, fireTimer, flightVolume;
        _Vector2<float> velocity, flightVelocity;
        bool fireFlag, inputHeld, roarPending, exploding;
        _Vector2<float> anchor, previousAnchor;
        float fireVolume;
        VehicleDragon::DRAGON_INFO history[VehicleDragon::HISTORY_SIZE];
        VehicleDragon::DRAGON_RENDER_INFO pieces[VehicleDragon::PIECE_ENTRIES];
        s32 pieceCount;
        _Vector2<float> riderPosition;
        float riderRotation, explosionTimer;
        s32 explosionsStarted;
    };

    std::vector<ActorRecordField> DragonRecordFields(DragonRecord& r)
    {
        std::vector<ActorRecordField> f = {
            RecordField(0, r.sinePhase),     RecordField(4, r.sineCentre),     RecordField(8, r.bodyAngle),
            RecordField(12, r.returnSpeed),  RecordField(16, r.jawAngle),      RecordField(20, r.breathTimer),
            RecordField(24, r.fireTimer),    RecordField(28, r.flightVolume),  RecordField(32, r.velocity.x),
            RecordField(36, r.velocity.y),   RecordField(40, r.flightVelocity.x), RecordField(44, r.flightVelocity.y),
            RecordFlag(48, r.fireFlag),      RecordFlag(49, r.inputHeld),      RecordFlag(50, r.roarPending),
            RecordFlag(51, r.exploding),     RecordField(52, r.anchor.x),      RecordField(56, r.anchor.y),
            RecordField(60, r.previousAnchor.x), RecordField(64, r.previousAnchor.y), RecordField(68, r.fireVolume)};
        // The history begins at byte 72 in 8-byte steps and must end by 584, where the pieces
        // begin. The pieces use 12-byte steps and must end by 800. Changing HISTORY_SIZE or
        // PIECE_ENTRIES without moving these offsets would make the regions overlap.
        for (int k = 0; k < VehicleDragon::HISTORY_SIZE; ++k)
        {
            f.push_back(RecordField(72 + 8 * k, r.history[k].position.x));
            f.push_back(RecordField(76 + 8 * k, r.history[k].position.y));
        }
        for (int i = 0; i < VehicleDragon::PIECE_ENTRIES; ++i)
        {
            f.push_back(RecordField(584 + 12 * i, r.pieces[i].position.x));
            f.push_back(RecordField(588 + 12 * i, r.pieces[i].position.y));
            f.push_back(RecordField(592 + 12 * i, r.pieces[i].rotation));
        }
        f.push_back(RecordField(800, r.pieceCount));
        f.push_back(RecordField(804, r.riderPosition.x));
        f.push_back(RecordField(808, r.riderPosition.y));
        f.push_back(RecordField(812, r.riderRotation));
        f.push_back(RecordField(816, r.explosionTimer));
        f.push_back(RecordField(820, r.explosionsStarted));
        return f;
    }
}

bool VehicleDragon::SaveState(Ombrel::File* file)
{
    if (!Vehicle::SaveState(file))
        return false;
    DragonRecord r = {m_sinePhase,  m_sineCentre, m_bodyAngle,   m_returnSpeed, m_jawAngle,       m_breathTimer,
                      m_fireTimer,  m_flightVolume, m_velocity,  m_flightVelocity, m_fireFlag,    m_inputHeld,
                      m_roarPending, m_exploding, m_anchor,      m_previousAnchor, m_fireVolume,  {},
                      {},           m_pieceCount, m_riderPosition, m_riderRotation, m_explosionTimer,
                      m_explosionsStarted};
    std::copy(m_history, m_history + HISTORY_SIZE, r.history);
    std::copy(m_pieces, m_pieces + PIECE_ENTRIES, r.pieces);
    // The buffer is zero-filled first, so bytes no field covers are written as zero.
    unsigned char record[SAVE_RECORD_SIZE] = {};
    PackRecord(record, DragonRecordFields(r));
    if (!file->Write(record, SAVE_RECORD_SIZE))
        return false;
    // The bursts follow the record, in array order. LoadState reads them back in that order.
    for (SpriteFile& explosion : m_explosions)
        if (!explosion.SaveState(file))
            return false;
    return true;
}

bool VehicleDragon::LoadState(Ombrel::File* file)
{
    if (!Vehicle::LoadState(file))
        return false;
    unsigned char record[SAVE_RECORD_SIZE];
    if (!file->Read(record, SAVE_RECORD_SIZE))
        return false;
    DragonRecord r = {};
    // Everything is checked before any member is set. A rejected record leaves the dragon's own
    // fields untouched, though the base state has already been read.
    UnpackRecord(record, DragonRecordFields(r));
    // Both index fixed tables: the body pieces (and the one past the count) and the bursts.
    if (r.pieceCount < 1 || r.pieceCount > MAX_PIECES || r.explosionsStarted < 0 ||
        r.explosionsStarted > EXPLOSIONS)
        return false;
    m_sinePhase = r.sinePhase;
    m_sineCentre = r.sineCentre;
    m_bodyAngle = r.bodyAngle;
    m_returnSpeed = r.returnSpeed;
    m_jawAngle = r.jawAngle;
    m_breathTimer = r.breathTimer;
    m_fireTimer = r.fireTimer;
    m_flightVolume = r.flightVolume;
    m_velocity = r.velocity;
    m_flightVelocity = r.flightVelocity;
    m_fireFlag = r.fireFlag;
    m_inputHeld = r.inputHeld;
    m_roarPending = r.roarPending;
    m_exploding = r.exploding;
    m_anchor = r.anchor;
    m_previousAnchor = r.previousAnchor;
    m_fireVolume = r.fireVolume;
    std::copy(r.history, r.history + HISTORY_SIZE, m_history);
    std::copy(r.pieces, r.pieces + PIECE_ENTRIES, m_pieces);
    m_pieceCount = r.pieceCount;
    m_riderPosition = r.riderPosition;
    m_riderRotation = r.riderRotation;
    m_explosionTimer = r.explosionTimer;
    m_explosionsStarted = r.explosionsStarted;
    for (SpriteFile& explosion : m_explosions)
        if (!explosion.LoadState(file))
            return false;
    return true;
}

void VehicleDragon::BreathFire(_Vector2<float> p)
{
    const float dt = game_work.frameTime;
    // Fire runs while held, while fire time remains, or within the first 20 of distance, and only
    // with the jaw exactly open.
    const bool firing = m_inputHeld || m_fireTimer > 0.0f || DragonDistanceRan() <= 20;
    if (!firing || m_jawAngle != DRAGON_JAW_OPEN)
    {
        // Fades out over 120 updates, then lets the loop go.
        if (m_fireVolume <= 0.0f)
        {
            StopLoop(m_fireLoop, DRAGON_FIRE_LOOP);
            m_fireVolume = 0.0f;
            return;
        }
        // From full volume, this fade takes 120 updates; only then is the loop stopped.
        m_fireVolume = DragonClamp(m_fireVolume - 0.008333334f, 0.0f, 1.0f);
        if (m_fireLoop)
            m_fireLoop->SetVolume(m_fireVolume);
        return;
    }

    // Rises by 0.4 per update, so it reaches full in 3.
    m_fireVolume = DragonClamp(m_fireVolume + 0.40000004f, 0.0f, 1.0f);
    StartLoop(m_fireLoop, DRAGON_FIRE_LOOP);
    if (m_fireLoop)
        m_fireLoop->SetVolume(m_fireVolume);
    m_fireTimer -= dt;
    m_breathTimer -= dt;
    if (m_breathTimer > 0.0f)
        return;

    // The direction is drawn first, then the speed.
    const float R = BREATH_ANGLE_RANDOMNESS;
    const double r1 = MathHelper::mt.genrand_real1();
    // The angle is uniform within ±R of the body angle plus 90. At 90, sin and -cos give a
    // velocity of (speed, 0) before the flight velocity is added.
    const float angle = (m_bodyAngle + 90.0f) + static_cast<float>(r1 * static_cast<double>(R + R) - static_cast<double>(R));
    const double r2 = MathHelper::mt.genrand_real1();
    const float speed = static_cast<float>(static_cast<double>(BREATH_MIN_VELOCITY) +
                                           r2 * static_cast<double>(BREATH_MAX_VELOCITY - BREATH_MIN_VELOCITY));
    // The offset is subtracted, so the flame starts 28 ahead along the body angle.
    const _Vector2<float> origin =
        GetRenderPosition(p, _Vector2<float>(-28.0f, 0.0f), MathHelper::DegreesToRads(m_bodyAngle));
    const float a = MathHelper::DegreesToRads(angle);
    DragonBreathTemplate t;
    t.life = BREATH_LIFE;
    t.velocity = _Vector2<float>(std::sin(a) * speed, -std::cos(a) * speed) + m_flightVelocity;
    t.friction = BREATH_FRICTION;
    t.frictionDelay = BREATH_FRICTION_DELAY;
    t.isFlame = true;
    ActorManager* actors = ActorManager::Instance();
    if (Actor* flame = actors->Create(25))
    {
        flame->Init(&t);
        flame->SetPosition(origin);
    }
    // Smoke reuses the flame's template and velocity, changing only its life and the flame flag.
    if (game_work.fastHardware)
    {
        t.life = SMOKE_LIFE;
        t.isFlame = false;
        if (Actor* smoke = actors->Create(25))
        {
            smoke->Init(&t);
            smoke->SetPosition(origin);
        }
    }
    // At the default rate, this is one flame every other update at 60 per second.
    m_breathTimer = BREATH_RATE_OF_FIRE;
}

void VehicleDragon::Draw()
{
    const _Vector2<float> P = DragonPlayerPosition();
    // The tail goes on the queues before the head parts are added.
    DrawTail(P - DragonLevelOffset());
    const _Vector2<float> shake = DragonShake();
    const float h = GetHeadRotation();
    const float hr = MathHelper::DegreesToRads(h);
    const _Vector2<float> head = GetRenderPosition(P, _Vector2<float>(-10.0f, 1.0f), hr);
    // Burst 0 plays over the head; bursts 1 and up belong to the body pieces in DrawTail.
    if (m_explosions[0].IsAnimating())
        DragonDrawSprite(m_explosions[0], head + shake, 0.0f);
    // The horn goes to the front of layer 9. The head, jaw and nose are appended to layer 10, with
    // the head scaled by TEXTURE_SCALE and the jaw turned back by m_jawAngle.
    DragonQueue(true, 9, m_hornTexture, GetRenderPosition(head, _Vector2<float>(12.0f, -26.0f), hr) + shake, h);
    DragonQueue(false, 10, m_headTexture, head + shake, h, TEXTURE_SCALE);
    DragonQueue(false, 10, m_jawTexture, GetRenderPosition(head, _Vector2<float>(-12.0f, 0.0f), hr) + shake,
                h - m_jawAngle);
    DragonQueue(false, 10, m_noseTexture, GetRenderPosition(head, _Vector2<float>(-39.0f, -4.0f), hr) + shake, h);
    DragonDrawSprite(m_sprite, GetRenderPosition(head, _Vector2<float>(13.0f, -1.0f), hr) + shake, h);
}

void VehicleDragon::DrawTail(_Vector2<float>)
{
    const _Vector2<float> shake = DragonShake();
    // Queued at the head of the layer one after another, the farthest piece ends up drawn
    // first and each nearer piece covers the one behind it.
    for (int i = 0; i < m_pieceCount - 1; ++i)
    {
        const DRAGON_RENDER_INFO& piece = m_pieces[i];
        // Burst i + 1 belongs to piece i, so the bursts run from the head down the body.
        if (i + 1 < EXPLOSIONS && m_explosions[i + 1].IsAnimating())
            DragonDrawSprite(m_explosions[i + 1], piece.position + shake, 0.0f);
        if (i > 0)
        {
            DragonQueue(true, 10, m_bodyTexture, piece.position + shake, piece.rotation);
            continue;
        }
        // Piece 0 carries the saddle, and the rider is drawn straight after it at the seat worked
        // out in UpdateRenderPositions.
        DragonQueue(true, 10, m_saddleTexture, piece.position + shake, piece.rotation);
        if (game_work.pPlayer)
            game_work.pPlayer->DrawTovlo(m_riderPosition + shake, m_riderRotation, m_bodyAngle / 2.0f, false, false);
    }
}
