// The slot token's tuning file, its placement on the bob, its drift, trail, hum and
// collection, its drawing and its 16 + 72-byte record.

#include "Game/Actors/SlotToken.h"

#include <cmath>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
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
#include "Source/Types/Vector3.h"

namespace
{
    // Degrees to radians.
    const float SLOT_TOKEN_DEG = 0.017453292f;
    // Actor types: the token itself, the ribbon made for a gift token, and the collect splash.
    const long SLOT_TOKEN_TYPE = 14, SLOT_TOKEN_RIBBON = 30, SLOT_TOKEN_SPLASH = 23;
    // The task during which the hum plays; outside it the hum is released.
    const int SLOT_TOKEN_PLAY_TASK = 2;
    // The hum's floor and ceiling, and its step per update.
    const float SLOT_TOKEN_HUM_LOW = 0.75f, SLOT_TOKEN_HUM_HIGH = 1.0f, SLOT_TOKEN_HUM_STEP = 0.005f;
    // No height, bob or drift of a saved token comes near this.
    const float SLOT_TOKEN_RECORD_LIMIT = 1.0e6f;

    // Bytes 19, 22..23 and 52..55 carry nothing and are written as 0.
    struct SLOT_TOKEN_SAVE_INFO
    {
        float x, y;
        float baseX, baseY;
        u8 collected;
        u8 freeToken;
        u8 magnetActive;
        u8 filler0;
        u16 collectFrame;
        u8 filler1[2];
        float collectSizeX, collectSizeY;
        float collectRotation;
        float bobPhase;
        float bobSpeed;
        float bobAmplitude;
        float loopVolume;
        float reserved;
        float anchorX, anchorY;
        float driftX, driftY;
    };
    static_assert(sizeof(SLOT_TOKEN_SAVE_INFO) == SlotToken::RECORD_SIZE, "the token's record is 72 bytes");

    bool SlotTokenPerk(u32 perk)
    {
        return PerkSystemManager::GetInstance()->IsUsingPerk(perk);
    }

    _Vector2<float> SlotTokenScroll()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    // The hum counts as playing only while the sound system still reports this voice valid for the
    // hum effect, not merely while the pointer is set.
    bool SlotTokenHumPlays(Ombrel::OmbrelSound* voice)
    {
        return voice && game_work.pSound && game_work.pSound->IsValid(voice, SlotToken::SFX_HUM);
    }

    float SlotTokenClamp(float v, float lo, float hi)
    {
        return v < lo ? lo : (v > hi ? hi : v);
    }
}

// Shared by every token: LoadContent fills them and UnloadContent releases them.
SpriteFile SlotToken::sprFile;
SpriteFile SlotToken::giftSprFile;
Ombrel::Texture2DPtr SlotToken::pCollectTexture;
Ombrel::Texture2DPtr SlotToken::pGiftTexture;
// Set from the tuning file. Until it is read every band weight is 0, so Band finds no band and
// each token keeps its random height.
s32 SlotToken::TopWeight = 0;
s32 SlotToken::BottomWeight = 0;
s32 SlotToken::TopHalfWeight = 0;
s32 SlotToken::BottomHalfWeight = 0;
float SlotToken::MAX_Y_MOVE_SPEED = 2.0f;

SlotToken::SlotToken()
    : Actor(SLOT_TOKEN_TYPE), collectFrame(0), collected(false), freeToken(false), magnetActive(false),
      collectSize(32.0f, 32.0f), collectRotation(0.0f), bobPhase(0.0f), bobSpeed(4.0f), bobAmplitude(0.0f),
      loopVolume(SLOT_TOKEN_HUM_LOW), trailAnchor(0.0f, 0.0f), basePosition(0.0f, 0.0f), drift(0.0f, 0.0f),
      sparkle(nullptr), loopSound(nullptr), trailTimer(0.0f)
{
}

SlotToken::~SlotToken()
{
    Destroy();
}

void SlotToken::LoadContent()
{
    // Slower hardware gets a separate sprite definition.
    sprFile.Init(game_work.fastHardware ? "textures/Entities/slotToken.xml" : "textures/Entities/slotTokenOpt.xml",
                 DRAW_LAYER);
    giftSprFile.Init("textures/Entities/slotTokenGift.xml", DRAW_LAYER);
    pCollectTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/CoinCollect.tex");
    pGiftTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/slotTokenGift.tex");
    // The tuning file is parsed only if it loads; otherwise the defaults above stay.
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument("xml/slotTokens.xml");
    if (document->LoadFile(TIXML_DEFAULT_ENCODING))
        LoadXML(document);
    delete document;
}

void SlotToken::UnloadContent()
{
    sprFile.Destroy();
    giftSprFile.Destroy();
    pCollectTexture = nullptr;
    pGiftTexture = nullptr;
}

void SlotToken::LoadXML(TiXmlNode* node)
{
    // Each element named slot_token_file is read with the same rules.
    Ombrel::ForEachElementNamed(node, "slot_token_file",
                                [](TiXmlElement* element) { ParseAttribs_ElementFile(element); });
}

void SlotToken::ParseAttribs_ElementFile(TiXmlElement* element)
{
    if (!element)
        return;
    // Listed in the order of Values: probability, top-half, bottom-half, top and bottom weights,
    // then the move speed.
    Pickup::ReadValues(element, {&Settings::SLOT_TOKEN_PROBABILITY, &TopHalfWeight, &BottomHalfWeight,
                                 &TopWeight, &BottomWeight, &MAX_Y_MOVE_SPEED});
    static const char* const s_names[5] = {"SLOT_MAX_DIST_WITHOUT_SLOT", "SLOT_FIRST_SLOT_MIN", "SLOT_FIRST_SLOT_MAX",
                                           "SLOT_MAX_SLOTS_PER_KILOMETER", "SLOT_LENGTH_OF_KILOMETER"};
    float* const targets[5] = {&Settings::SLOT_MAX_DIST_WITHOUT_SLOT, &Settings::SLOT_FIRST_SLOT_MIN,
                               &Settings::SLOT_FIRST_SLOT_MAX, &Settings::SLOT_MAX_SLOTS_PER_KILOMETER,
                               &Settings::SLOT_LENGTH_OF_KILOMETER};
    Pickup::ReadGuarantees(element, s_names, targets);
}

void SlotToken::Init(ActorTemplate*)
{
    // An amplitude of 53 to 80 units.
    bobAmplitude = 53.0f + 27.0f * static_cast<float>(MathHelper::mt.genrand_real1());
    bobSpeed = 4.0f;
    m_position.x = 0.0f;
    // The room the bob leaves in the corridor: 64 to 118.
    const int c = static_cast<int>(224.0f - 2.0f * bobAmplitude);
    // A random height centred on 0: with c = 100 it runs from -50 to 49.
    m_position.y = static_cast<float>(static_cast<int>(MathHelper::mt.genrand_int31() % c) - c / 2);

    loopVolume = SLOT_TOKEN_HUM_LOW;
    StartSprites();

    trail.Reset();
    trail.m_width = 20.0f;
    trailTimer = 0.0f;

    // A band, when one is taken, replaces that height. Top and bottom pin it to +c/2 or -c/2, and
    // the halves pick from 0 to c/2 - 1 above or below the middle.
    const int band = Pickup::Band(MathHelper::RandomProbability(), TopWeight, BottomWeight, TopHalfWeight,
                                  BottomHalfWeight);
    switch (band)
    {
    case Pickup::BAND_TOP:
        m_position.y = static_cast<float>(c / 2);
        break;
    case Pickup::BAND_BOTTOM:
        m_position.y = static_cast<float>(-c / 2);
        break;
    case Pickup::BAND_UPPER_HALF:
        m_position.y = static_cast<float>(MathHelper::mt.genrand_int31() % (c / 2));
        break;
    case Pickup::BAND_LOWER_HALF:
        m_position.y = -static_cast<float>(MathHelper::mt.genrand_int31() % (c / 2));
        break;
    default:
        break;
    }

    collectFrame = 0;
    collected = false;
    magnetActive = SlotTokenPerk(PerkSystemManager::PERK_TOKEN_MAGNET);
    freeToken = false;
    collectSize = _Vector2<float>(32.0f, 32.0f);
    collectRotation = 0.0f;
    // The bob is applied around this base from now on.
    basePosition = m_position;
    bobPhase = static_cast<float>(MathHelper::mt.genrand_real1()) * 360.0f;
    // About half the tokens bob the other way at a quarter of the default rate.
    if (MathHelper::RandomProbability() <= 49)
        bobSpeed = -1.0f;

    static const u32 s_sparkle = StringHash("Slot_Token_Sparkle");
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // The sparkle effect is added on fast hardware only.
    if (game_work.fastHardware && particles->EmitterExists(s_sparkle))
        sparkle = particles->AddEmitter(s_sparkle, &sparkle, nullptr);
}

void SlotToken::StartSprites()
{
    sprite.Init(&sprFile);
    sprite.PlayFirstAnim();
    // The gift sprite file is shared, so each new token restarts its animation for all of them.
    giftSprFile.PlayFirstAnim();
    // Without the magnet the token shows a still frame.
    if (!SlotTokenPerk(PerkSystemManager::PERK_TOKEN_MAGNET))
        sprite.StopAnimation();
}

void SlotToken::UpdatePosition(const _Vector2<float>& offset)
{
    m_position += offset;
    // The base and the trail anchor follow the shift, so the bob does not pull the token back to
    // its old place.
    basePosition = m_position;
    trailAnchor = m_position;
}

void SlotToken::StopSparkle()
{
    if (sparkle)
        PSPParticleManager::GetInstance()->ClearEmitter(sparkle, true);
    // Cleared even when there was no emitter.
    sparkle = nullptr;
}

void SlotToken::ReleaseHum()
{
    if (SlotTokenHumPlays(loopSound))
        game_work.pSound->Release(loopSound, SFX_HUM);
    loopSound = nullptr;
}

void SlotToken::KillLoopingSFX()
{
    ReleaseHum();
}

void SlotToken::Destroy()
{
    sprite.Destroy();
    StopSparkle();
    ReleaseHum();
}

void SlotToken::SetupCollectFlash()
{
    Pickup::CollectFlash(pCollectTexture, collectSize, collectRotation);
}

void SlotToken::Kill()
{
    // An already collected token ignores it.
    if (collected)
        return;
    // Slides forward until it leaves the screen; the hum ends with the token.
    drift.x = 8.0f;
    // Marking it collected stops bobbing and collision in Update, which removes it once it is off
    // screen.
    collected = true;
    collectFrame = 0;
    SetupCollectFlash();
    StopSparkle();
}

bool SlotToken::CollidingWithPlayer(Game&)
{
    if (!m_onScreen)
        return false;
    // Only x gets the scroll; y is used as it is.
    return Pickup::TouchesPlayer(this, _Vector2<float>(m_position.x + SlotTokenScroll().x, m_position.y), m_rect);
}

void SlotToken::Collect()
{
    // The hum ends before the collect sound plays.
    ReleaseHum();
    if (game_work.pSound)
        game_work.pSound->PlayEffect(SFX_COLLECT);
    collected = true;
    // Both run counters rise by one per token.
    ++game_work.slotTokens;
    ++game_work.tokensCollected;
    StatisticsManager* stats = StatisticsManager::GetInstance();
    // Gift tokens add to the gadget statistic and leave a ribbon where they were taken.
    if (freeToken)
    {
        stats->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_TOKENS, 1);
        if (Actor* ribbon = ActorManager::Instance()->Create(SLOT_TOKEN_RIBBON))
        {
            ribbon->SetPosition(m_position);
            ribbon->Init(nullptr);
        }
    }
    if (Actor* splash = ActorManager::Instance()->Create(SLOT_TOKEN_SPLASH))
    {
        // The splash tells a pickup by the robot dog from the token.
        ActorTemplate tmpl;
        tmpl.sourceActor = this;
        splash->Init(&tmpl);
    }
    collectFrame = 0;
    // Tokens picked up after the player has died are also counted separately.
    if (game_work.pPlayer && game_work.pPlayer->IsDead())
        stats->IncrementValue(StatisticsManager::STATISTICS_TYPE_DEATH_TOKENS_COLLECTED, 1);
    StopSparkle();
    // The flash's size and turn are rolled once per collection.
    SetupCollectFlash();
}

void SlotToken::UpdateHum(float screenX)
{
    // The branches are tried in order: release outside play, start when absent, rise while the
    // token is ahead of the player, and fade once it is 64 or more units behind. A token 10 units
    // behind the player keeps its volume.
    const bool play = game_work.pTaskManager && game_work.pTaskManager->GetTask() == SLOT_TOKEN_PLAY_TASK;
    const float playerX = game_work.pPlayer ? game_work.pPlayer->GetPosition().x : 0.0f;
    if (!play && SlotTokenHumPlays(loopSound))
    {
        game_work.pSound->Release(loopSound, SFX_HUM);
        loopSound = nullptr;
    }
    else if (play && !loopSound)
    {
        // No volume is applied yet: the first adjustment jumps to the floor.
        loopSound = game_work.pSound ? game_work.pSound->PlayEffect(SFX_HUM) : nullptr;
        loopVolume = 0.0f;
    }
    else if (loopSound && loopVolume < SLOT_TOKEN_HUM_HIGH && screenX > playerX)
    {
        // Each update steps by 0.005, so going from 0.75 to 1.0 takes 50 updates.
        loopVolume = SlotTokenClamp(loopVolume + SLOT_TOKEN_HUM_STEP, SLOT_TOKEN_HUM_LOW, SLOT_TOKEN_HUM_HIGH);
        loopSound->SetVolume(loopVolume);
    }
    else if (loopSound && loopVolume > SLOT_TOKEN_HUM_LOW && screenX <= playerX - 64.0f)
    {
        loopVolume = SlotTokenClamp(loopVolume - SLOT_TOKEN_HUM_STEP, SLOT_TOKEN_HUM_LOW, SLOT_TOKEN_HUM_HIGH);
        loopSound->SetVolume(loopVolume);
    }
}

void SlotToken::Update(Game& game)
{
    const float dt = game_work.frameTime;
    Level* level = game_work.pLevel;
    // Kill sets the drift to 8 units per update; it is applied whatever the token's state.
    m_position += drift;
    const float scrollX = SlotTokenScroll().x;
    const float screenX = m_position.x + scrollX;

    sprite.Update(dt);
    giftSprFile.Update(dt);

    if (!freeToken)
    {
        // A sprite without frames counts as one frame, so the width stays a number.
        const u8 count = sprite.GetFrameCount();
        const float n = count ? static_cast<float>(count) : 1.0f;
        const float f = static_cast<float>(sprite.GetFrameIdx());
        const float angle = (f + sprite.GetAnimationFramePercentage()) / n * 360.0f - 40.0f;
        // The trail's width follows the sprite's spin: the frame position is taken as an angle of
        // one turn, giving widths from 8.5 to 17 units.
        trail.m_width = 8.5f + 8.5f * std::fabs(std::sin((angle + 90.0f) * SLOT_TOKEN_DEG));
    }

    // The collect counter runs from 0 to 31 and wraps.
    collectFrame = static_cast<u16>(collectFrame >= 31 ? 0 : collectFrame + 1);

    // The visibility tested here is the one from the previous update; it is recomputed below.
    if (collected && !m_onScreen)
    {
        m_killed = true;
        return;
    }
    // Half of the screen width plus 64, truncated: a 480-wide screen gives 304.
    const float m = static_cast<float>(static_cast<int>(game_work.screenSize.x / 2.0f) + 64);
    m_onScreen = -m <= screenX && screenX <= m;
    // Removed once it is more than 64 units past the left edge.
    if (!m_onScreen && screenX < -m)
        m_killed = true;

    const _Vector2<float> previous = m_position;
    if (!collected)
    {
        // Degrees, scaled to 60 updates a second: a speed of 4 gives 240 degrees per second.
        bobPhase += bobSpeed * 60.0f * dt;
        const float modifier = level ? level->VelocityModifier() : 1.0f;
        const float scroll = Settings::CURRENT_LEVEL_VELOCITY - 125.0f + (level ? level->LevelSpeedModifiers() : 0.0f);
        // The base advances at least 125 units per second. With a level velocity of 300 and no
        // modifiers it advances 175.
        const float s = scroll > 125.0f ? scroll : 125.0f;
        basePosition.x += s * modifier * dt;

        float a = bobAmplitude;
        if (freeToken || magnetActive)
        {
            const Player* player = game_work.pPlayer;
            const _Vector2<float> at = player ? player->GetPosition() : _Vector2<float>(0.0f, 0.0f);
            // t is the token's lead over the player as a share of the screen width, clamped to
            // 0..1.
            float t = (basePosition.x + scrollX - at.x) / game_work.screenSize.x;
            t = t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : t);
            // Per update, not by time.
            basePosition.y += (1.0f - t) * (at.y - basePosition.y) * 0.025f;
            a = bobAmplitude * t;
        }
        m_position.x = basePosition.x;
        m_position.y = basePosition.y + std::cos(bobPhase * SLOT_TOKEN_DEG) * a;

        // d becomes the unit direction of this update's move, or stays zero when the token did not
        // move.
        _Vector3<float> d(m_position.x - previous.x, m_position.y - previous.y, 0.0f);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length > 0.0f)
            d = _Vector3<float>(d.x / length, d.y / length, 0.0f);
        trailTimer += dt;
        // Every 0.03 seconds the last move is laid down as trail points. Between those samples
        // only the newest point is stretched to the token.
        if (trailTimer >= 0.03f)
        {
            trailTimer = 0.0f;
            // Faster scrolling lays more points per resampling.
            int k = 1;
            // With a level velocity of 300, an increase of 150 gives 450 / 300, truncated to 1,
            // and an increase of 300 gives 2, splitting the move into two equal steps. Without a
            // positive level velocity one point is laid.
            if (Settings::CURRENT_LEVEL_VELOCITY > 0.0f)
                k = static_cast<int>(((level ? level->GetSpeedIncreaseValue() : 0.0f) + Settings::CURRENT_LEVEL_VELOCITY) /
                                     Settings::CURRENT_LEVEL_VELOCITY);
            const _Vector3<float> v(d.x * (length / static_cast<float>(k)), d.y * (length / static_cast<float>(k)), 0.0f);
            _Vector3<float> point(previous.x, previous.y, 0.0f);
            for (int i = 0; i < k; ++i)
            {
                point = _Vector3<float>(point.x + v.x, point.y + v.y, 0.0f);
                trail.AddPoint(point, v);
                trail.StretchPoint(point, v);
            }
            // Records where the last points were laid; it is saved with the token.
            trailAnchor = m_position;
        }
        else
            trail.StretchPoint(_Vector3<float>(m_position.x, m_position.y, 0.0f), d);
    }

    if (sparkle)
        sparkle->m_position = m_position;

    // Collision and the hum are checked only for visible, uncollected tokens. A token collected in
    // this update skips the hum adjustment.
    if (m_onScreen && !collected)
    {
        if (CollidingWithPlayer(game))
            Collect();
        else
            UpdateHum(screenX);
    }
}

void SlotToken::GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect)
{
    _Vector2<float> e;
    // Gift tokens use a third of the gift sprite's size as the half-extent and others use half
    // their sprite's size, each with 3 units of margin.
    if (freeToken && pGiftTexture)
        e = _Vector2<float>(giftSprFile.GetWidth() / 3.0f, giftSprFile.GetHeight() / 3.0f);
    else
        e = _Vector2<float>(sprite.GetWidth() / 2.0f, sprite.GetHeight() / 2.0f);
    e += _Vector2<float>(3.0f, 3.0f);
    const _Vector2<float> c = m_position + SlotTokenScroll();
    rect.Set(c.x - e.x, c.y + e.y, c.x + e.x, c.y - e.y);
}

void SlotToken::Draw(Game&)
{
    Level* level = game_work.pLevel;
    const _Vector2<float> scroll = SlotTokenScroll();
    // The trail is drawn before the visibility test, so it shows even while the token is off
    // screen.
    trail.Draw(DRAW_LAYER, level ? scroll + level->ShakeOffset() : scroll);
    if (!m_onScreen)
        return;
    const _Vector2<float> at = m_position + (level ? level->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    if (collected)
    {
        // Cells 0..3 for four updates each, then nothing until the counter wraps.
        const float u0 = static_cast<float>(collectFrame / 4) * 0.25f;
        // Nothing is drawn without a batch.
        if (u0 >= 1.0f || !game_work.pBatch)
            return;
        game_work.pBatch->Add(DRAW_LAYER, pCollectTexture, at, Colour::White, collectSize.x, collectSize.y, u0,
                              u0 + 0.25f, 0.0f, 1.0f, collectRotation);
        return;
    }
    const Colour white(255, 255, 255, 255);
    if (freeToken && pGiftTexture)
        giftSprFile.Draw(at, 0.0f, white, _Vector2<float>(1.0f, 1.0f), false);
    else
        sprite.Draw(at, 0.0f, white, _Vector2<float>(1.0f, 1.0f), false);
}

bool SlotToken::SaveState(Ombrel::File* file)
{
    // The sprite's playback record comes first and the 72 bytes follow; LoadState reads them in
    // that order.
    if (!sprite.SaveState(file))
        return false;
    SLOT_TOKEN_SAVE_INFO info;
    // The whole record is zeroed so the filler bytes are written as 0.
    std::memset(&info, 0, sizeof info);
    info.x = m_position.x;
    info.y = m_position.y;
    info.baseX = basePosition.x;
    info.baseY = basePosition.y;
    info.collected = collected ? 1 : 0;
    info.freeToken = freeToken ? 1 : 0;
    info.magnetActive = magnetActive ? 1 : 0;
    info.collectFrame = collectFrame;
    info.collectSizeX = collectSize.x;
    info.collectSizeY = collectSize.y;
    info.collectRotation = collectRotation;
    info.bobPhase = bobPhase;
    info.bobSpeed = bobSpeed;
    info.bobAmplitude = bobAmplitude;
    info.loopVolume = loopVolume;
    info.anchorX = trailAnchor.x;
    info.anchorY = trailAnchor.y;
    info.driftX = drift.x;
    info.driftY = drift.y;
    return file->Write(&info, sizeof info);
}

bool SlotToken::LoadState(Ombrel::File* file)
{
    SLOT_TOKEN_SAVE_INFO info;
    if (!sprite.LoadState(file) || !file->Read(&info, sizeof info))
        return false;
    // A position or bob that is not a number would keep the token off screen and never
    // removed; heights and steps beyond any run would overflow its collision box.
    const float anywhere[] = {info.x, info.baseX, info.bobPhase};
    const float bounded[] = {info.y, info.baseY, info.bobSpeed, info.bobAmplitude, info.driftX, info.driftY};
    // A non-finite x, base x or phase fails the load.
    for (float v : anywhere)
        if (!std::isfinite(v))
            return false;
    for (float v : bounded)
        if (!(std::fabs(v) <= SLOT_TOKEN_RECORD_LIMIT))
            return false;
    // The token's own fields are set only after every check has passed.
    m_position = _Vector2<float>(info.x, info.y);
    basePosition = _Vector2<float>(info.baseX, info.baseY);
    collected = info.collected != 0;
    freeToken = info.freeToken != 0;
    magnetActive = info.magnetActive != 0;
    collectFrame = info.collectFrame;
    collectSize = _Vector2<float>(info.collectSizeX, info.collectSizeY);
    collectRotation = info.collectRotation;
    bobPhase = info.bobPhase;
    bobSpeed = info.bobSpeed;
    bobAmplitude = info.bobAmplitude;
    loopVolume = info.loopVolume;
    trailAnchor = _Vector2<float>(info.anchorX, info.anchorY);
    drift = _Vector2<float>(info.driftX, info.driftY);
    // The sprites restart from their first animation and the trail starts empty at a fixed 15-unit
    // width. The sparkle and the hum are not restarted here.
    StartSprites();
    trail.Reset();
    trail.m_width = 15.0f;
    return true;
}
