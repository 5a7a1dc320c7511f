// The boost ring generator's tuning file, its five phases, the shots with their zapper
// shutdown, its trail highlight, its looping sound, its drawing and its 64 + 16-byte record.

#include "Game/Actors/BoostRingGenerator.h"

#include <cmath>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Obstacle.h"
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
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlText.h"
#include "Source/TinyXML/XmlWalk.h"
#include "Source/Types/Colour.h"

namespace
{
    // The generator's own actor type, the ring type that FireRing creates, and the zapper type
    // that ShutDownZappers searches at each shot.
    const long BOOST_GEN_TYPE = 33, BOOST_GEN_RING = 34, BOOST_GEN_ZAPPER = 3;
    // The task number during which the looping sound plays; UpdateLoopingSFX releases the voice
    // under any other task.
    const int BOOST_GEN_PLAY_TASK = 2;
    // π/2 in single precision: sin(t · π/2) rises from 0 to 1 as t goes from 0 to 1, which eases
    // the fly-in and fades the sound estimate.
    const float BOOST_GEN_HALF_PI = 1.5707964f;

    // Bytes 9..11 carry nothing and are written as 0.
    struct BOOST_RING_GENERATOR_SAVE_INFO
    {
        // Token screen position. The layout is 8 + 1 + 3 + 4 + 12 × 4 = 64 bytes, and the filler
        // keeps ringsLeft at offset 12.
        float x, y;
        u8 phase;
        u8 filler[3];
        s32 ringsLeft;
        float phaseTimer;
        float baseY;
        float activationY;
        float shootTimer;
        float curveAmplitude;
        float curveFrequency;
        float curveTime;
        // The previous frame's level-space position, which the fly-in rotation compares against.
        float prevLevelX, prevLevelY;
        float driftX;
        float turnOutFactor;
        float anchorX;
    };
    // The record is written and read as raw bytes, so any change in its size or field order
    // changes the saved format.
    static_assert(sizeof(BOOST_RING_GENERATOR_SAVE_INFO) == BoostRingGenerator::RECORD_SIZE,
                  "the generator's record is 64 bytes");

    // A NaN v fails both tests and is returned unchanged.
    float BoostGenClamp(float v, float lo, float hi)
    {
        return v < lo ? lo : (v > hi ? hi : v);
    }

    // With no level the scroll is zero, so screen and level positions coincide; elsewhere a level
    // position is the screen position minus this offset.
    _Vector2<float> BoostGenScroll()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    float BoostGenSpeedModifiers()
    {
        // Without a level there is no extra speed, so the token does not drift left.
        return game_work.pLevel ? game_work.pLevel->LevelSpeedModifiers() : 0.0f;
    }

    bool BoostGenLoopPlays(Ombrel::OmbrelSound* voice)
    {
        // True only while the voice exists, the sound system exists and it still reports the voice
        // as the loop effect, so a voice that has ended is never released.
        return voice && game_work.pSound && game_work.pSound->IsValid(voice, BoostRingGenerator::SFX_LOOP);
    }

    bool BoostGenInRun()
    {
        return game_work.pTaskManager && game_work.pTaskManager->GetTask() == BOOST_GEN_PLAY_TASK;
    }

    float BoostGenRandom(float lo, float hi)
    {
        // The library's double result is narrowed to float.
        return static_cast<float>(MathHelper::RandomDoubleInRange(lo, hi));
    }

    const Ombrel::AsciiString& BoostGenAnim(int which)
    {
        // Built once, on the first call; which must be one of the five indices of the enum below,
        // since it is not range-checked.
        static const Ombrel::AsciiString s_names[] = {Ombrel::AsciiString("fly"), Ombrel::AsciiString("turnIn"),
                                                      Ombrel::AsciiString("shoot"), Ombrel::AsciiString("cool"),
                                                      Ombrel::AsciiString("turnOut")};
        return s_names[which];
    }

    // Animation indices into s_names. They are separate from the class's phase enum, even though
    // both start at 0.
    enum
    {
        BOOST_GEN_FLY,
        BOOST_GEN_TURN_IN,
        BOOST_GEN_SHOOT,
        BOOST_GEN_COOL,
        BOOST_GEN_TURN_OUT
    };
}

// Shared by every generator; LoadContent fills both and UnloadContent frees them.
SpriteFile BoostRingGenerator::s_sprite;
SpriteFile BoostRingGenerator::s_effectSprite;

BoostRingGenerator::BoostRingGenerator()
    : Actor(BOOST_GEN_TYPE), m_phase(BOOST_GEN_WARNING), m_ringsLeft(0), m_phaseTimer(0.0f), m_baseY(0.0f),
      m_activationY(0.0f), m_shootTimer(0.0f), m_easedHomeX(0.0f), m_curveAmplitude(0.0f), m_curveFrequency(0.0f),
      m_curveTime(0.0f), m_prevLevelPos(0.0f, 0.0f), m_driftX(0.0f), m_rotation(90.0f), m_sparkleEmitter(nullptr),
      m_loopSound(nullptr), m_highlightHandled(false), m_turnOutFactor(1.0f), m_anchorX(0.0f)
{
    // Must run before HomeX below, which reads the token sprite's width.
    m_tokenSprite.Init(&s_sprite);
    m_tokenSprite.PlayAnim(BoostGenAnim(BOOST_GEN_FLY), 0);
    m_warningSprite.Init(&s_effectSprite);
    m_easedHomeX = m_anchorX = HomeX();
}

BoostRingGenerator::~BoostRingGenerator()
{
    // Destroy nulls the emitter and the sound voice, so a Destroy before destruction does not
    // clear or release them a second time.
    Destroy();
}

void BoostRingGenerator::LoadContent()
{
    // A file that fails to load leaves every tuning value in Settings as it was.
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument("xml/boostRings.xml");
    if (document->LoadFile(TIXML_DEFAULT_ENCODING))
        LoadXML(document);
    delete document;
    s_sprite.Init("textures/powerups/Boost/boostToken.xml", TOKEN_LAYER);
    s_effectSprite.Init("textures/powerups/Boost/boostWarning.xml", WARNING_LAYER);
}

void BoostRingGenerator::UnloadContent()
{
    // Frees the shared sprites that all generators use, so it belongs after the last generator is
    // gone.
    s_sprite.Destroy();
    s_effectSprite.Destroy();
}

void BoostRingGenerator::LoadXML(TiXmlNode* node)
{
    // Each matching element is parsed in turn, so a later file element overrides values set by an
    // earlier one.
    Ombrel::ForEachElementNamed(node, "boost_ring_file",
                                [](TiXmlElement* element) { ParseAttribs_ElementFile(element); });
}

void BoostRingGenerator::ParseAttribs_ElementFile(TiXmlElement* element)
{
    // A null element is ignored.
    if (!element)
        return;
    // Every "probability" from the first on sets the value: the last one wins; one without
    // "value" sets 0.
    for (TiXmlElement* e = element->FirstChildElement("probability"); e; e = e->NextSiblingElement())
        if (std::strcmp(e->Value(), "probability") == 0)
            Settings::BOOST_RING_PROB = Ombrel::TextToFloat(e->Attribute("value"));
    // A missing or malformed attribute keeps its value.
    if (TiXmlElement* generator = element->FirstChildElement("generator"))
    {
        generator->QueryFloatAttribute("CURVE_MIN_AMPLITUDE", &Settings::BOOST_RING_CURVE_MIN_AMP);
        generator->QueryFloatAttribute("CURVE_MAX_AMPLITUDE", &Settings::BOOST_RING_CURVE_MAX_AMP);
        generator->QueryFloatAttribute("CURVE_MIN_FREQ", &Settings::BOOST_RING_CURVE_MIN_FREQ);
        generator->QueryFloatAttribute("CURVE_MAX_FREQ", &Settings::BOOST_RING_CURVE_MAX_FREQ);
        generator->QueryFloatAttribute("TIME_BETWEEN_SPAWNING", &Settings::BOOST_RING_TIME_BETWEEN_SPAWNING);
        generator->QueryFloatAttribute("SPAWN_ANTICIPATION", &Settings::BOOST_RING_SPAWN_ANTICIPATION);
        generator->QueryFloatAttribute("SPAWN_COOLDOWN", &Settings::BOOST_RING_SPAWN_COOLDOWN);
        // Read into a local copy so the setting changes only when the query returns TIXML_SUCCESS.
        int rings = Settings::BOOST_RING_NUM_RINGS_TO_SPAWN;
        if (generator->QueryIntAttribute("NUMBER_OF_RINGS_TO_SPAWN", &rings) == TIXML_SUCCESS)
            Settings::BOOST_RING_NUM_RINGS_TO_SPAWN = rings;
        generator->QueryFloatAttribute("MIN_SPAWN_DIST", &Settings::BOOST_RING_MIN_SPAWN_DIST);
        generator->QueryFloatAttribute("MAX_SPAWN_DIST", &Settings::BOOST_RING_MAX_SPAWN_DIST);
    }
    if (TiXmlElement* boost = element->FirstChildElement("boost"))
    {
        boost->QueryFloatAttribute("BOOST_DURATION", &Settings::BOOST_RING_BOOST_TIME);
        boost->QueryFloatAttribute("BOOST_SPEED", &Settings::BOOST_RING_BOOST_SPEED);
        boost->QueryFloatAttribute("BOOST_IMMUNE_TIME", &Settings::BOOST_RING_BOOST_IMMUNE_TIME);
    }
}

float BoostRingGenerator::GenerateDesiredDY()
{
    // genrand_int31() % 100 is 0..99, so the result is a whole number from -50 to 49; for example
    // 137 gives 37 - 50 = -13.
    return static_cast<float>(static_cast<int>(MathHelper::mt.genrand_int31() % 100) - 50);
}

float BoostRingGenerator::GetDT()
{
    // The same value as game_work.frameTime.
    return game_work.frameTime;
}

float BoostRingGenerator::HomeX() const
{
    // Screen x is centred on 0. With W = 480 and a 64-wide token this gives 416 / 2 - 64 = 144,
    // right of centre.
    return (game_work.screenSize.x - m_tokenSprite.GetWidth()) / 2.0f - 64.0f;
}

float BoostRingGenerator::WaveY() const
{
    // For example, base -13, amplitude 20 and a sine of 0.5 give -3.
    return m_baseY + std::sin(m_curveTime * m_curveFrequency) * m_curveAmplitude;
}

void BoostRingGenerator::Init(ActorTemplate*)
{
    const float W = game_work.screenSize.x;
    // Half a token beyond the left edge: with W = 480 and width 64, x = -272 against the edge at
    // -240.
    m_position = _Vector2<float>((W + m_tokenSprite.GetWidth()) / -2.0f, 0.0f);
    m_phase = BOOST_GEN_WARNING;
    m_ringsLeft = Settings::BOOST_RING_NUM_RINGS_TO_SPAWN;
    m_phaseTimer = 0.0f;
    m_shootTimer = 0.0f;
    // Recomputed here because the screen size may differ from the one seen at construction.
    m_anchorX = HomeX();
    m_warningSprite.PlayAnim(Ombrel::AsciiString("warning"), 0);
    m_trail.Init(false);
    // Seeds the previous level position so the first fly-in frame has a movement to turn towards.
    m_prevLevelPos = m_position - BoostGenScroll();
    m_baseY = GenerateDesiredDY();
    m_position.y = m_baseY;
    m_highlightHandled = false;
    m_curveAmplitude = BoostGenRandom(Settings::BOOST_RING_CURVE_MIN_AMP, Settings::BOOST_RING_CURVE_MAX_AMP);
    m_curveFrequency = BoostGenRandom(Settings::BOOST_RING_CURVE_MIN_FREQ, Settings::BOOST_RING_CURVE_MAX_FREQ);
    // A random starting point along the wave, so different generators are out of step.
    m_curveTime = BoostGenRandom(0.0f, 360.0f);
}

void BoostRingGenerator::ReleaseLoop()
{
    // The pointer is cleared whether or not the voice was still playing.
    if (BoostGenLoopPlays(m_loopSound))
        game_work.pSound->Release(m_loopSound, SFX_LOOP);
    m_loopSound = nullptr;
}

void BoostRingGenerator::Destroy()
{
    m_tokenSprite.Destroy();
    m_warningSprite.Destroy();
    m_trail.Destroy();
    ReleaseLoop();
    if (m_sparkleEmitter)
        PSPParticleManager::GetInstance()->ClearEmitter(m_sparkleEmitter, true);
    m_sparkleEmitter = nullptr;
}

void BoostRingGenerator::Update(Game& game)
{
    const float dt = game_work.frameTime;
    // The phase timer always advances, but the wave's time stands still during the warning, so the
    // warning keeps one fixed height.
    m_phaseTimer += dt;
    if (m_phase != BOOST_GEN_WARNING)
        m_curveTime += dt;
    m_tokenSprite.Update(dt);
    m_warningSprite.Update(dt);

    Player* player = game_work.pPlayer;
    // After a death with forward speed, the difference from the current level speed drifts x: 300
    // at death, 100 now and dt 0.02 add 4 per frame. The sign flips in the plain fly-out.
    if (player && player->IsDead() && player->GetLevelVelocityAtTimeOfDeath() > 0.0f)
    {
        const float g = (player->GetLevelVelocityAtTimeOfDeath() - Settings::CURRENT_LEVEL_VELOCITY) * dt;
        m_driftX += m_phase == BOOST_GEN_TRANS_OUT ? -g : g;
    }
    // The volume is set from the phase and timer as they stand before this frame's handler runs.
    UpdateLoopingSFX();

    // A phase above TRANS_OUT_DEAD reaches no handler, which is why LoadState rejects one.
    switch (m_phase)
    {
    case BOOST_GEN_WARNING:
        Update_Warning(game);
        break;
    case BOOST_GEN_TRANS_IN:
        Update_TransIn(game);
        break;
    case BOOST_GEN_ACTIVE:
        Update_Active(game);
        break;
    case BOOST_GEN_TRANS_OUT:
    case BOOST_GEN_TRANS_OUT_DEAD:
        Update_TransOut(game);
        break;
    default:
        break;
    }

    const _Vector2<float> scroll = BoostGenScroll();
    // The emitter is placed in level space, from the position the handler just set.
    if (m_sparkleEmitter)
        m_sparkleEmitter->m_position = m_position - scroll;
    m_trail.SetFollowPoint(m_position);
    m_trail.Update();
    // Computed before m_prevLevelPos is overwritten, so the fly-in rotation sees this frame's
    // movement.
    m_rotation = GetDesiredRotation();
    m_prevLevelPos = m_position - scroll;

    // The hash is computed once. The emitter is added only on fast hardware, and only when the
    // manager knows that emitter.
    static const u32 s_sparkle = StringHash("Boost_Token_Sparkle");
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (!m_sparkleEmitter && game_work.fastHardware && particles->EmitterExists(s_sparkle))
        m_sparkleEmitter = particles->AddEmitter(s_sparkle, &m_sparkleEmitter, nullptr);
}

void BoostRingGenerator::Update_Warning(Game&)
{
    const float W = game_work.screenSize.x;
    // Parked one token width beyond the left edge (plus any death drift), at the frozen wave
    // height.
    m_position = _Vector2<float>(-W / 2.0f - m_tokenSprite.GetWidth() + m_driftX, WaveY());
    const Player* player = game_work.pPlayer;
    // Gone without ever showing up.
    if (player && (player->IsUsingVehicle() || player->IsDead()))
        m_killed = true;
    else if (m_phaseTimer > 2.0f)
    {
        // The fly-in starts its own three-second clock from zero.
        m_phaseTimer = 0.0f;
        m_phase = BOOST_GEN_TRANS_IN;
    }
}

void BoostRingGenerator::Update_TransIn(Game&)
{
    const float W = game_work.screenSize.x, dt = GetDT();
    // Clamped to 0..1000, so a negative modifier never pushes the token right.
    const float m = BoostGenClamp(BoostGenSpeedModifiers(), 0.0f, 1000.0f);
    // Extra level speed pushes the target left; each frame pulls it back home.
    m_easedHomeX -= dt * m;
    // Closes 35% of the gap each frame: anchor 144 and target 140 give 141.4.
    m_easedHomeX += (m_anchorX - m_easedHomeX) * 0.35f;
    // A quarter sine over three seconds: at 1.5 s, s = sin(0.5 · π/2) ≈ 0.707.
    const float s = std::sin(BoostGenClamp(m_phaseTimer / 3.0f, 0.0f, 1.0f) * BOOST_GEN_HALF_PI);
    const float x = MathHelper::Lerp((W + m_tokenSprite.GetWidth()) / -2.0f, m_easedHomeX, s);
    // Arrival alone is not enough. The shoot timer, which starts at 0 from Init, must have run out
    // and the turn-in animation must have finished.
    if (m_phaseTimer >= 3.0f)
    {
        m_shootTimer -= dt;
        if (m_shootTimer <= 0.0f && !m_tokenSprite.IsAnimating())
        {
            m_phaseTimer = 0.0f;
            m_phase = BOOST_GEN_ACTIVE;
            m_shootTimer = 0.0f;
            // m_activationY is only recorded; nothing shown reads it back except the save record.
            m_activationY = m_position.y;
        }
    }
    // The turn-in starts at 2 s, one second before arrival, and is not restarted while it plays.
    if (m_phaseTimer > 2.0f && !m_tokenSprite.IsPlayingAnim(BoostGenAnim(BOOST_GEN_TURN_IN)))
        m_tokenSprite.PlayAnim(BoostGenAnim(BOOST_GEN_TURN_IN), 0);
    const Player* player = game_work.pPlayer;
    // During a headstart boost, a token still left of the screen edge is removed without ever
    // shooting.
    if (player && player->IsBoostedUsingHeadstart() && x < -W / 2.0f)
        m_killed = true;
    m_position = _Vector2<float>(m_driftX + x, WaveY());
}

void BoostRingGenerator::Update_Active(Game&)
{
    // dt and dt2 hold the same value.
    const float W = game_work.screenSize.x, dt = game_work.frameTime, dt2 = GetDT();
    const float m = BoostGenClamp(BoostGenSpeedModifiers(), 0.0f, 1000.0f);
    m_position.x -= dt * m;
    const float x = m_position.x;
    // Eases 35% of the way back to the hovering x each frame: x = 130 and home 144 give 134.9.
    const float ex = x + ((W - m_tokenSprite.GetWidth()) / 2.0f - 64.0f - x) * 0.35f;
    const float anticipation = Settings::BOOST_RING_SPAWN_ANTICIPATION;
    // During the cooldown the highlight goes from the original colours (h clamped to 1) to white
    // as the timer nears 0.
    if (m_phaseTimer < 0.0f)
        UpdatePolyTrailHighlight(-m_phaseTimer / anticipation);

    // The first shot needs no wait. Later shots wait out the cooldown plus TIME_BETWEEN_SPAWNING,
    // then the anticipation: for example 1 + 0.5 + 0.5 = 2 s between rings.
    if (m_ringsLeft == Settings::BOOST_RING_NUM_RINGS_TO_SPAWN || m_phaseTimer > Settings::BOOST_RING_TIME_BETWEEN_SPAWNING)
    {
        // This frame's scroll ahead, so the ring leaves from under the token.
        const float modifier = game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f;
        // Speed 0 + 300, modifier 1 and dt 0.02 put the ring 6 units ahead.
        const float v = (BoostGenSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) * modifier * dt2;
        // The spawn point is in level space, matching the ring's level position.
        const _Vector2<float> spawn(x - BoostGenScroll().x + v, m_position.y);
        m_shootTimer += dt2;
        // The shoot timer was advanced above, so starting the shoot animation here restarts the
        // anticipation from 0.
        if (!m_tokenSprite.IsPlayingAnim(BoostGenAnim(BOOST_GEN_SHOOT)))
        {
            m_tokenSprite.PlayAnim(BoostGenAnim(BOOST_GEN_SHOOT), 0);
            m_shootTimer = 0.0f;
        }
        // Over the anticipation, h climbs from white (0) back to the original colours (1).
        UpdatePolyTrailHighlight(BoostGenClamp(m_shootTimer / anticipation, 0.0f, 1.0f));
        // No abort while the anticipation runs: only at the moment of the shot.
        if (m_tokenSprite.IsPlayingAnim(BoostGenAnim(BOOST_GEN_SHOOT)) && m_shootTimer > anticipation)
        {
            if (WillDoEarlyAbort())
                m_tokenSprite.PlayAnim(BoostGenAnim(BOOST_GEN_COOL), 0);
            else
                FireRing(spawn);
        }
    }
    else
        WillDoEarlyAbort();
    // The drift is added after the easing, so it does not feed back into the next frame's ease.
    m_position = _Vector2<float>(m_driftX + ex, WaveY());
}

void BoostRingGenerator::FireRing(_Vector2<float> spawn)
{
    // A failed Create still counts as a shot: the sound, the zapper shutdown and the countdown all
    // follow.
    if (Actor* ring = ActorManager::Instance()->Create(BOOST_GEN_RING))
    {
        ring->Init(nullptr);
        // The ring is placed 8 units right of the spawn point.
        ring->SetPosition(_Vector2<float>(spawn.x + 8.0f, spawn.y));
    }
    if (game_work.pSound)
        game_work.pSound->PlayEffect(SFX_FIRE);
    ShutDownZappers();
    m_tokenSprite.PlayAnim(BoostGenAnim(BOOST_GEN_COOL), 0);
    // The negative timer runs the cooldown, and the next wait starts when it passes zero.
    m_phaseTimer = -Settings::BOOST_RING_SPAWN_COOLDOWN;
    m_ringsLeft -= 1;
    // A count of 1, 0 or below fires one ring: the first shot needs no rings left.
    if (m_ringsLeft > 0)
        return;
    // The last shot leaves m_phaseTimer negative. The fly-out therefore holds at the anchor (t
    // clamps to 0) and lets the cooldown drive the highlight until the timer passes 0.
    m_phase = BOOST_GEN_TRANS_OUT;
    m_turnOutFactor = TurnOutFactor();
    m_anchorX = m_position.x;
}

void BoostRingGenerator::ShutDownZappers()
{
    const _Vector2<float> p = m_position - BoostGenScroll();
    const long px = static_cast<long>(p.x), py = static_cast<long>(p.y);
    // The rectangle is in level space, with arguments top, left, bottom, right: 96 wide (from 32
    // left to 64 right of the token) and 128 tall. It is also kept as the collision rectangle.
    m_rect.Set(py - 64, px - 32, py + 64, px + 64);
    List<Actor*>::Iterator it;
    // Walks zapper actors by index until GetActor returns null. Each one is treated as an
    // Obstacle.
    for (long n = 0; Actor* actor = ActorManager::Instance()->GetActor(BOOST_GEN_ZAPPER, n, &it); ++n)
    {
        Obstacle* zapper = static_cast<Obstacle*>(actor);
        _Vector2<float> a(0.0f, 0.0f), b(0.0f, 0.0f);
        zapper->GetEndPoints(&a, &b);
        // The test uses the beam's bounding box, so a diagonal beam counts when its box overlaps.
        const GameRect beam(static_cast<long>(a.y < b.y ? a.y : b.y), static_cast<long>(a.x < b.x ? a.x : b.x),
                            static_cast<long>(a.y < b.y ? b.y : a.y), static_cast<long>(a.x < b.x ? b.x : a.x));
        if (beam.Intersect(m_rect))
            zapper->Kill();
    }
}

float BoostRingGenerator::TurnOutFactor()
{
    // Uses the larger of the current and start velocities. END 600 over 300 gives (2 - 1) · 0.4 +
    // 1 = 1.4, so the fly-out lasts 5.6 s.
    const float v = Settings::CURRENT_LEVEL_VELOCITY > Settings::START_VELOCITY ? Settings::CURRENT_LEVEL_VELOCITY
                                                                                 : Settings::START_VELOCITY;
    // A velocity of 0 (both at 0) would divide by it.
    const float divisor = v == 0.0f ? 1.0f : v;
    return (Settings::END_VELOCITY / divisor - 1.0f) * 0.4f + 1.0f;
}

void BoostRingGenerator::StartTransOut(u8 phase)
{
    // Unlike the last-shot path in FireRing, the timer restarts at 0, so the fly-out begins at
    // once.
    m_phaseTimer = 0.0f;
    m_phase = phase;
    m_turnOutFactor = TurnOutFactor();
    m_anchorX = m_position.x;
}

bool BoostRingGenerator::WillDoEarlyAbort()
{
    const Player* player = game_work.pPlayer;
    const Level* level = game_work.pLevel;
    // Checked in order: a vehicle, then a death, then a boost not flagged as a ring's. Only a
    // death sends the token right.
    if (player && player->IsUsingVehicle())
        StartTransOut(BOOST_GEN_TRANS_OUT);
    else if (player && player->IsDead())
        StartTransOut(BOOST_GEN_TRANS_OUT_DEAD);
    else if (level && !level->boostRingBoost && level->IsPlayerBoosting())
        StartTransOut(BOOST_GEN_TRANS_OUT);
    else
        return false;
    return true;
}

void BoostRingGenerator::Update_TransOut(Game&)
{
    const float W = game_work.screenSize.x, dt = game_work.frameTime;
    // The target is two screens away: to the right after a death, to the left otherwise.
    const float T = m_phase == BOOST_GEN_TRANS_OUT_DEAD ? W * 2.0f : W * -2.0f;
    if (m_phaseTimer < 0.0f)
    {
        UpdatePolyTrailHighlight(-m_phaseTimer / Settings::BOOST_RING_SPAWN_ANTICIPATION);
        // Once the cooldown has driven the highlight, the rest of the fly-out leaves the colours
        // as they are.
        m_highlightHandled = true;
    }
    if (m_phaseTimer > 0.0f)
    {
        if (!m_tokenSprite.IsAnimating() && !m_tokenSprite.IsPlayingAnim(BoostGenAnim(BOOST_GEN_TURN_OUT)))
            m_tokenSprite.PlayAnim(BoostGenAnim(BOOST_GEN_TURN_OUT), 0);
        // A speed increase shortens the way out to the left and lengthens it to the right.
        const float way = m_anchorX - T;
        if (way != 0.0f)
            m_phaseTimer += (game_work.pLevel ? game_work.pLevel->GetSpeedIncreaseValue() : 0.0f) * dt / way;
    }
    const float D = m_turnOutFactor * 4.0f;
    const float t = BoostGenClamp(m_phaseTimer / D, 0.0f, 1.0f);
    // Eases in: t = 0.25 gives e = 0.125.
    const float e = std::pow(t, 1.5f);
    if (!m_highlightHandled)
        UpdatePolyTrailHighlight(1.0f - e);
    const float x = MathHelper::Lerp(m_anchorX, T, e);
    // The wave dies out on the way.
    const float y = m_baseY + std::sin(m_curveTime * m_curveFrequency) * m_curveAmplitude * (1.0f - t);
    // Removed once the fly-out's full length, 4 × the factor, has elapsed.
    if (m_phaseTimer >= D)
        m_killed = true;
    m_position = _Vector2<float>(m_driftX + x, y);
}

float BoostRingGenerator::GetDesiredRotation()
{
    switch (m_phase)
    {
    case BOOST_GEN_TRANS_IN:
    {
        const _Vector2<float> d = (m_position - BoostGenScroll()) - m_prevLevelPos;
        // The heading of this frame's level-space movement, in degrees, with straight up as 0.
        const float a = MathHelper::RadsToDegrees(std::atan2(d.x, -d.y));
        // w is 1 up to 2 s and falls linearly to 0 at 3 s.
        const float w = m_phaseTimer <= 2.0f ? 1.0f : (m_phaseTimer >= 3.0f ? 0.0f : 1.0f - (m_phaseTimer - 2.0f));
        // This reduces to w · a: at 2.5 s with a heading of 100 the result is 50.
        return w * 90.0f + (a - 90.0f) * w;
    }
    case BOOST_GEN_TRANS_OUT:
    case BOOST_GEN_TRANS_OUT_DEAD:
        // Turns from 0 to 90 degrees over the fly-out's first second.
        return MathHelper::Lerp(0.0f, 90.0f, BoostGenClamp(m_phaseTimer, 0.0f, 1.0f));
    default:
        return 0.0f;
    }
}

void BoostRingGenerator::UpdatePolyTrailHighlight(float h)
{
    h = BoostGenClamp(h, 0.0f, 1.0f);
    // h = 0 gives a white start and a pale blue, half-transparent middle; h = 1 gives the trail's
    // original colours. The end colour is the original at every h.
    const Colour white(255, 255, 255, 255), head(123, 200, 254, 128);
    Colour start = Colour::Lerp(white, BoostRingPolyTrail::GetOriginalStartColour(), h);
    Colour mid = Colour::Lerp(head, BoostRingPolyTrail::GetOriginalMidColour(), h);
    Colour end = BoostRingPolyTrail::GetOriginalEndColour();
    m_trail.UpdateColourValues(start, mid, end);
}

void BoostRingGenerator::UpdateLoopingSFX()
{
    const bool inRun = BoostGenInRun();
    if (!inRun && BoostGenLoopPlays(m_loopSound))
    {
        game_work.pSound->Release(m_loopSound, SFX_LOOP);
        m_loopSound = nullptr;
    }
    else if (inRun && !m_loopSound && game_work.pSound)
    {
        // The loop starts silent, and the volume below sets it in the same frame.
        m_loopSound = game_work.pSound->PlayEffect(SFX_LOOP);
        if (m_loopSound)
            m_loopSound->SetVolume(0.0f);
    }
    float v = 1.0f;
    if (m_phase == BOOST_GEN_WARNING)
        v = BoostGenClamp(m_phaseTimer / 2.0f, 0.0f, 1.0f);
    else if (m_phase == BOOST_GEN_TRANS_OUT || m_phase == BOOST_GEN_TRANS_OUT_DEAD)
    {
        const float W = game_work.screenSize.x;
        const float T = m_phase == BOOST_GEN_TRANS_OUT_DEAD ? W * 2.0f : W * -2.0f;
        // The factor here uses the current velocity alone and falls back to 0.6 when that velocity
        // is not positive. The easing is 1 - cos(t · π/2) rather than the fly-out's t^1.5.
        const float f = Settings::CURRENT_LEVEL_VELOCITY > 0.0f
                            ? (Settings::END_VELOCITY / Settings::CURRENT_LEVEL_VELOCITY - 1.0f) * 0.4f + 1.0f
                            : 0.6f;
        const float t = BoostGenClamp(m_phaseTimer / (4.0f * f), 0.0f, 1.0f);
        const float e = 1.0f - std::sin(t * BOOST_GEN_HALF_PI + BOOST_GEN_HALF_PI);
        const float xs = MathHelper::Lerp(m_anchorX, T, e);
        // Full while this estimate of x is on screen, silent half a screen beyond the edge.
        const float r = (std::fabs(xs) - W / 2.0f) / (W / 2.0f);
        // With W = 480 and xs = -360, r = (360 - 240) / 240 = 0.5, giving half volume.
        v = r <= 0.0f ? 1.0f : (r >= 1.0f ? 0.0f : 1.0f - r);
    }
    if (m_loopSound)
        m_loopSound->SetVolume(v);
}

void BoostRingGenerator::Draw(Game&)
{
    if (m_phase == BOOST_GEN_WARNING)
    {
        const float W = game_work.screenSize.x;
        Colour colour(255, 255, 255, 255);
        // Fades in over 0.4 s: at 0.2 s alpha is 127.
        colour.a = static_cast<u8>(BoostGenClamp(m_phaseTimer / 0.4f, 0.0f, 1.0f) * 255.0f);
        // The warning sits at the left edge at the token's fixed height, and during the warning
        // only the warning sprite is drawn.
        m_warningSprite.Draw(_Vector2<float>(-W / 2.0f + m_warningSprite.GetWidth() / 2.0f, m_position.y), 0.0f,
                             colour, _Vector2<float>(1.0f, 1.0f), false);
        return;
    }
    // The trail is drawn first so the token appears on top of it.
    m_trail.Draw();
    m_tokenSprite.Draw(m_position, m_rotation, Colour(255, 255, 255, 255), _Vector2<float>(1.0f, 1.0f), false);
}

bool BoostRingGenerator::SaveState(Ombrel::File* file)
{
    BOOST_RING_GENERATOR_SAVE_INFO info;
    // Zeroing first keeps the filler bytes at 0 in the file.
    std::memset(&info, 0, sizeof info);
    info.x = m_position.x;
    info.y = m_position.y;
    info.phase = m_phase;
    info.ringsLeft = m_ringsLeft;
    info.phaseTimer = m_phaseTimer;
    info.baseY = m_baseY;
    info.activationY = m_activationY;
    info.shootTimer = m_shootTimer;
    info.curveAmplitude = m_curveAmplitude;
    info.curveFrequency = m_curveFrequency;
    info.curveTime = m_curveTime;
    info.prevLevelX = m_prevLevelPos.x;
    info.prevLevelY = m_prevLevelPos.y;
    info.driftX = m_driftX;
    info.turnOutFactor = m_turnOutFactor;
    info.anchorX = m_anchorX;
    if (!file->Write(&info, sizeof info))
        return false;
    // The token sprite's state follows the 64 bytes. The warning sprite, trail, sparkle, sound,
    // eased home x and rotation are not saved.
    return m_tokenSprite.SaveState(file);
}

bool BoostRingGenerator::LoadState(Ombrel::File* file)
{
    BOOST_RING_GENERATOR_SAVE_INFO info;
    if (!file->Read(&info, sizeof info))
        return false;
    // A phase without a handler, or timers and a wave that are no numbers, would keep the
    // generator (and with it the block on pickups and lasers) for the rest of the run.
    if (info.phase > BOOST_GEN_TRANS_OUT_DEAD)
        return false;
    // The activation y and the previous level position are not part of this finiteness check.
    const float values[] = {info.x, info.y, info.phaseTimer, info.baseY, info.shootTimer, info.curveAmplitude,
                            info.curveFrequency, info.curveTime, info.driftX, info.turnOutFactor, info.anchorX};
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    // Assignment starts only after every check, so a rejected record leaves the fields untouched.
    // The token-sprite read below can still fail after they are set.
    m_position = _Vector2<float>(info.x, info.y);
    m_phase = info.phase;
    m_ringsLeft = info.ringsLeft;
    m_phaseTimer = info.phaseTimer;
    m_baseY = info.baseY;
    m_activationY = info.activationY;
    m_shootTimer = info.shootTimer;
    m_curveAmplitude = info.curveAmplitude;
    m_curveFrequency = info.curveFrequency;
    m_curveTime = info.curveTime;
    m_prevLevelPos = _Vector2<float>(info.prevLevelX, info.prevLevelY);
    m_driftX = info.driftX;
    m_turnOutFactor = info.turnOutFactor;
    m_anchorX = info.anchorX;
    // The trail restarts empty rather than being restored.
    m_trail.Init(false);
    return m_tokenSprite.LoadState(file);
}
