/*
 * A run's coin actor. Each Update moves it by its velocity, bounces it between floor and ceiling
 * while falling, steps its spin frame, removes it once it is far enough past the left edge or its
 * collect burst ends, and tests it against the player and the robot dog, collecting it or handing
 * it to the magnet. Collect and Kill both turn the coin into a burst through StartBurst; only
 * Collect pays coins and plays sounds. Draw only appends one quad to one of four static vertex
 * arrays, and DrawAllCoins queues and empties them, so it must follow every coin's Draw in a
 * frame.
 */
#include "Game/Actors/Coin.h"

#include <cmath>

#include "Game/Actors/ActorRecord.h"
#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Sound/SoundManager.h"

// These are shared by every coin: the spin and burst textures, one vertex array per texture and
// its vertex count. Draw appends to the arrays and DrawAllCoins empties them.
Ombrel::Texture2DPtr Coin::pTexture;
Ombrel::Texture2DPtr Coin::pAltTexture;
Ombrel::Texture2DPtr Coin::pCollectTexture;
Ombrel::Texture2DPtr Coin::pCollectAltTexture;
Ombrel::QUADCUSTOMVERTEX Coin::coinVerts[Coin::MAX_VERTS];
Ombrel::QUADCUSTOMVERTEX Coin::coinAltVerts[Coin::MAX_VERTS];
Ombrel::QUADCUSTOMVERTEX Coin::coinFXVerts[Coin::MAX_VERTS];
Ombrel::QUADCUSTOMVERTEX Coin::coinAltFXVerts[Coin::MAX_VERTS];
s32 Coin::coinVT = 0;
s32 Coin::coinAltVT = 0;
s32 Coin::coinFXVT = 0;
s32 Coin::coinAltFXVT = 0;
u8 Coin::collisionFrame = 0;

namespace
{
    // Field offsets of the 52-byte record; the fillers at 13, 37..39 and 46..47 stay zero.
    struct COIN_SAVE_INFO
    {
        float x;
        float y;
        float magnetCount;
        u8 collected;
        u8 filler0;
        u16 frame;
        float sizeX;
        float sizeY;
        float rotation;
        float velocityX;
        float velocityY;
        s8 behindCountdown;
        u8 filler1[3];
        s32 groupID;
        u8 isGem;
        u8 falling;
        u8 filler2[2];
        s32 frameStep;
    };
    // Any change to the fields or their order changes the layout; the assert then fails until
    // RECORD_SIZE is changed with it.
    static_assert(sizeof(COIN_SAVE_INFO) == Coin::RECORD_SIZE, "the coin's record is 52 bytes");

    float CoinRandomReal()
    {
        // genrand_real1 draws from the closed range 0..1, so SetFalling's rotation of 325 + 90 * r
        // lies between 325 and 415 degrees.
        return static_cast<float>(MathHelper::mt.genrand_real1());
    }

    float CoinScreenOffsetX()
    {
        // Screen x is level x plus the level's scroll; with no level the two are the same.
        return game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    }

    // A result above the cycle loses one cycle, a negative one gains one.
    u16 CoinWrapFrame(int frame, int cycle)
    {
        // Example: a resting coin at frame 70 with step 4 gives 74, which wraps to 2 in the
        // 72-tick cycle.
        if (frame >= cycle)
            frame -= cycle;
        else if (frame < 0)
            frame += cycle;
        return static_cast<u16>(frame);
    }
}

Coin::Coin()
    : Actor(6), m_frame(0), m_magnetCount(0.0f), m_collected(false), m_behindCountdown(-1), m_size(16.0f, 16.0f),
      m_rotation(0.0f), m_velocity(0.0f, 0.0f), m_collisionSlot(0), m_groupID(-1), m_frameStep(1), m_isGem(false),
      m_falling(false), m_noCollectTime(0.0f)
{
    // The counter goes straight back to 0, so every coin takes slot 0 (tests on even frames).
    m_collisionSlot = collisionFrame++;
    if (collisionFrame != 0)
        collisionFrame = 0;
}

Coin::~Coin()
{
    Destroy();
}

void Coin::LoadContent()
{
    // Fast hardware loads the strips that Draw samples in eighths; the slow textures are drawn
    // whole, with u running from 0 to 1.
    if (game_work.fastHardware)
    {
        pTexture = UpScaleTextureLoader::LoadImage("textures/Entities/Coin.tex");
        pAltTexture = UpScaleTextureLoader::LoadImage("textures/Entities/CoinAlt.tex");
    }
    else
    {
        pTexture = UpScaleTextureLoader::LoadImage("textures/Entities/CoinSlow.tex");
        pAltTexture = UpScaleTextureLoader::LoadImage("textures/Entities/CoinAltSlow.tex");
    }
    // StartBurst sizes the burst quad from this texture: a quarter of its width, matching the
    // 0.25-wide cells Draw samples.
    pCollectTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/CoinCollect.tex");
    pCollectAltTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/CoinCollectAlt.tex");
}

void Coin::UnloadContent()
{
    pTexture = nullptr;
    pAltTexture = nullptr;
    pCollectTexture = nullptr;
    pCollectAltTexture = nullptr;
}

// Init resets the per-use state. With the coin-multiplier perk in use, the coin becomes a gem when
// the drawn probability is no more than the perk's value.
void Coin::Init(ActorTemplate*)
{
    m_frame = 0;
    m_magnetCount = 0.0f;
    m_collected = false;
    m_size = _Vector2<float>(16.0f, 16.0f);
    m_rotation = 0.0f;
    m_behindCountdown = -1;
    m_groupID = -1;
    m_frameStep = 1;
    m_falling = false;
    m_noCollectTime = 0.0f;
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    if (perks->IsUsingPerk(PerkSystemManager::PERK_COIN_MULTIPLIER))
        m_isGem = static_cast<float>(MathHelper::RandomProbability()) <=
                  perks->GetPerkValue(PerkSystemManager::PERK_COIN_MULTIPLIER);
}

void Coin::Destroy()
{
    // Collect deregisters and sets m_groupID to -1 itself, so a coin collected earlier is not
    // deregistered a second time here.
    if (m_groupID != -1)
        CoinGroupManager::GetInstance()->DeregisterCoinToCurrentGroup(this, m_collected);
    m_groupID = -1;
}

void Coin::SetFalling(bool falling)
{
    m_falling = falling;
    // Each throw picks a tilt between 325 and 415 degrees and a spin step of 1 to 4, since
    // genrand_int31 % 4 is 0..3.
    m_rotation = 325.0f + 90.0f * CoinRandomReal();
    m_frameStep = 1 + static_cast<s32>(MathHelper::mt.genrand_int31() % 4);
}

bool Coin::CollidingWithGround(_Vector2<float> pos, float* correction)
{
    if (!m_falling)
        return false;
    if (correction)
        *correction = 0.0f;
    // Example: y = 140 is past the ceiling and gives a correction of -8, and y = -140 gives +8. A
    // coin exactly on 132 or -132 also counts as touching.
    if (132.0f - pos.y <= 0.0f)
    {
        if (correction)
            *correction = 132.0f - pos.y;
        return true;
    }
    if (-132.0f - pos.y >= 0.0f)
    {
        if (correction)
            *correction = -132.0f - pos.y;
        return true;
    }
    return false;
}

void Coin::Update(Game& game)
{
    const float dt = game_work.frameTime;
    const float w = game_work.screenSize.x;
    // Velocity is in units per 1/60 second. Scaling by 60 * dt moves a coin with velocity 2 by 4
    // units at 30 frames a second (dt 1/30).
    m_position = m_position + m_velocity * (60.0f * dt);
    // sx is taken after the move; it feeds the on-screen test and the magnet.
    const float sx = m_position.x + CoinScreenOffsetX();
    if (m_noCollectTime > 0.0f)
        m_noCollectTime -= dt;

    if (m_falling)
    {
        // Gravity lowers the vertical velocity by 10 per second before friction is applied. The
        // new velocity moves the coin on the next Update.
        m_velocity.y -= 10.0f * dt;
        const float friction = GetFrictionValue(0.99f, dt);
        m_velocity = m_velocity * friction;
        float c = 0.0f;
        if (CollidingWithGround(m_position, &c))
        {
            m_position.y += c;
            // The bounce keeps 0.75 to 0.85 of the vertical speed (genrand_real1 * 0.1 - 0.05 +
            // 0.8) and reverses it.
            const float e = static_cast<float>(MathHelper::mt.genrand_real1() * 0.1 - 0.05) + 0.8f;
            m_velocity.y = -m_velocity.y * GetFrictionValue(e, dt);
            m_velocity.x *= GetFrictionValue(0.95f, dt);
            if (m_onScreen)
            {
                // Volume is |vy| / 4 clamped to 0..1. The sound plays only above 0.25, that is for
                // a vertical speed over 1, and its pitch moves by up to 0.1 either way.
                float v = std::fabs(m_velocity.y) / 4.0f;
                v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
                if (v > 0.25f && game_work.pSound)
                {
                    if (Ombrel::OmbrelSound* voice = game_work.pSound->PlayEffect(227, 229))
                    {
                        voice->SetVolume(v);
                        voice->SetPitch(static_cast<float>(MathHelper::mt.genrand_real1() * 0.2) - 0.1f);
                    }
                }
            }
            // A slow bounce in the lower half (y below 0) lays the coin flat: rotation 270 and
            // frame 8, with a step of 1 or 2. m_falling stays set, so later Updates still run the
            // gravity and ground test.
            if (std::fabs(m_velocity.y) < 1.0f && m_position.y < 0.0f)
            {
                m_velocity.y = 0.0f;
                m_rotation = 270.0f;
                m_frame = 8;
                m_frameStep = 1 + static_cast<s32>(MathHelper::mt.genrand_int31() % 2);
            }
            else
            {
                m_rotation = 325.0f + 90.0f * CoinRandomReal();
                m_frameStep = 1 + static_cast<s32>(MathHelper::mt.genrand_int31() % 4);
            }
        }
    }

    // Falling coins spin on a 32-tick cycle, resting and collected ones on 72. A collected coin
    // restarted at frame 0 by StartBurst reaches 16 after 16 Updates at step 1, or 8 at step 2,
    // and is then removed. Draw shows its frames 0..15 as four burst cells.
    m_frame = CoinWrapFrame(static_cast<int>(m_frame) + m_frameStep, m_falling ? 32 : 72);
    if (m_collected && m_frame > 15)
    {
        m_killed = true;
        return;
    }
    // The countdown is set to 4 once the player has passed the coin. It then runs down to 0 and
    // stays there.
    if (m_behindCountdown > 0)
        --m_behindCountdown;

    // Example: a 480-wide screen gives an edge of 248. The coin is removed as left behind only
    // below -304 (240 + 64), and never while it is being pulled, is collected, or the game is
    // rewinding.
    const float edge = static_cast<float>(static_cast<int>(w / 2.0f) + 8);
    m_onScreen = -edge <= sx && sx <= edge;
    if (!m_onScreen && sx < -(w / 2.0f + 64.0f) && m_magnetCount == 0.0f && !m_collected && !game_work.rewinding)
    {
        m_killed = true;
        ++game_work.runStats.coinsLeftBehind;
        return;
    }

    // Only coins that are on screen or being pulled, not yet collected and past their no-collect
    // time are tested. A coin that misses is handed to the magnet instead.
    if ((m_onScreen || m_magnetCount != 0.0f) && !m_collected && m_noCollectTime <= 0.0f)
    {
        bool byPet = false;
        bool hit = CollidingWithPlayer(game, byPet);
        // Above a level speed increase of 750, a coin already being pulled is collected at once
        // without touching.
        if (!hit)
            hit = game_work.pLevel && game_work.pLevel->GetSpeedIncreaseValue() > 750.0f && m_magnetCount != 0.0f;
        if (hit)
            Collect(game, byPet);
        else
            ApplyMagnet(sx);
    }
}

void Coin::Collect(Game&, bool byPet)
{
    m_collected = true;
    m_falling = false;
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_frameStep = game_work.fastHardware ? 1 : 2;
    if (m_groupID != -1)
    {
        CoinGroupManager::GetInstance()->DeregisterCoinToCurrentGroup(this, true);
        m_groupID = -1;
    }
    // A gem is worth 5 and a coin 1. The coin tint doubles either, so a tinted gem adds 10.
    u32 value = 1;
    if (m_isGem)
    {
        value = 5;
        if (game_work.pSound)
            game_work.pSound->PlayEffect(202);
        StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_GEMS, 1);
    }
    else if (game_work.pSound)
        game_work.pSound->PlayEffect(14, 16);
    if (game_work.coinTint)
        value *= 2;
    game_work.SetCoinCount(game_work.GetCoinCount() + value);
    if (byPet)
        game_work.dogCoins += static_cast<s32>(value);
    // While the player is dead, plain coins (not gems) add 1 to the death-coins statistic, or 2
    // when tinted.
    if (game_work.pPlayer && game_work.pPlayer->IsDead() && !m_isGem)
        StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_DEATH_COINS_COLLECTED,
                                                         game_work.coinTint ? 2 : 1);
    StartBurst();
}

void Coin::StartBurst()
{
    m_frame = 0;
    // Without a collect texture the burst quad falls back to 16 by 16 (64 * 0.25 by 16).
    const float width = pCollectTexture ? static_cast<float>(pCollectTexture->GetWidth()) : 64.0f;
    const float height = pCollectTexture ? static_cast<float>(pCollectTexture->GetHeight()) : 16.0f;
    m_size = _Vector2<float>(width * 0.25f, height);
    // Each comparison draws afresh.
    if (MathHelper::RandomProbability() >= 0 && MathHelper::RandomProbability() <= 50)
        m_size.x = -m_size.x;
    if (MathHelper::RandomProbability() >= 25 && MathHelper::RandomProbability() <= 75)
        m_size.y = -m_size.y;
    // One draw picks the burst's turn: up to 33 gives -90 degrees, 34 to 66 gives 0, and anything
    // else 90.
    const long d = MathHelper::RandomProbability();
    if (d >= 0 && d <= 33)
        m_rotation = -90.0f;
    else if (d >= 34 && d <= 66)
        m_rotation = 0.0f;
    else
        m_rotation = 90.0f;
}

void Coin::ApplyMagnet(float sx)
{
    Player* player = game_work.pPlayer;
    if (!player)
        return;
    // An unmagnetised coin is still pulled from within 6 units; a magnetised one from within the
    // player's magnet range. Distances are compared squared.
    const float range = player->GetMagnetRange();
    const bool magnetised = player->IsMagnetised();
    const float reach = magnetised ? range : 6.0f;
    // d runs from the coin's screen position to the player's coin collision centre, so d.x below 0
    // means the coin is ahead of the player. Such a coin, within 1.5 times the range while the
    // player is magnetised and not yet pulled, resets the player's time since a coin was
    // magnetised.
    _Vector2<float> d = player->GetCoinCollisionCenter() - _Vector2<float>(sx, m_position.y);
    const float q = d.MagnitudeSqr();
    // Once m_magnetCount is non-zero, the coin is pulled on every Update whatever the distance,
    // one unit of speed faster each time. At 60 frames a second with a modifier of 1, it moves 1,
    // 2, 3 units on successive Updates.
    if (m_magnetCount != 0.0f || q <= reach * reach)
    {
        m_magnetCount += 1.0f;
        const float modifier = game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f;
        _Vector2<float> towards = d;
        towards.Normalise();
        m_position = m_position + towards * (m_magnetCount * 60.0f * (game_work.frameTime * modifier));
    }
    else if (d.x < 0.0f && magnetised && q <= (1.5f * range) * (1.5f * range) && m_magnetCount <= 0.0f)
        player->SetTimeSinceCoinMagnetise(0.0f);
}

bool Coin::CollidingWithPlayer(Game&, bool& byPet)
{
    byPet = false;
    // Each coin is tested only on Updates whose framePhase matches its collision slot.
    if (!m_onScreen || m_collisionSlot != game_work.framePhase)
        return false;
    Player* player = game_work.pPlayer;
    if (!player)
        return false;
    GameRect playerRect;
    player->SetupPlayerRectangle(&playerRect, this, false);
    const float sx = m_position.x + CoinScreenOffsetX();
    // The coin's box is 16 by 16 around its screen position. Example: sx 100 and y 20 give left
    // 92, right 108 and a vertical span of 12 to 28, each cast to long.
    const long left = static_cast<long>(sx - 8.0f);
    const long bottom = static_cast<long>(m_position.y + 8.0f);
    m_rect.Set(bottom - 16, left, bottom, left + 16);
    // A player whose left edge is past the coin's right edge has overtaken it. The countdown
    // starts only the first time, and not for a coin being pulled.
    if (playerRect.GetLeft() > m_rect.GetRight() && m_magnetCount == 0.0f && m_behindCountdown == -1)
        m_behindCountdown = 4;
    // The player is tested before the dog, so byPet is set only when the dog alone touches the
    // coin.
    if (m_rect.Intersect(playerRect))
        return true;
    if (RobotDog* dog = player->GetPetDog())
    {
        GameRect dogRect;
        dog->SetupPlayerRectangle(&dogRect);
        if (m_rect.Intersect(dogRect))
        {
            byPet = true;
            return true;
        }
    }
    return false;
}

void Coin::Kill()
{
    // An already collected coin keeps its running burst. Kill gives no coins and does not leave
    // the group; Destroy does that.
    if (m_collected)
        return;
    m_collected = true;
    m_falling = false;
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_frameStep = game_work.fastHardware ? 1 : 2;
    StartBurst();
}

void Coin::Draw(Game&)
{
    if (!m_onScreen)
        return;
    // The level's full offset moves the level-space position onto the screen.
    const _Vector2<float> p =
        m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    // Each cell lasts four ticks.
    unsigned cell = m_frame / 4u;
    Ombrel::QUADCUSTOMVERTEX* verts;
    s32* count;
    float u0;
    float u1;
    Colour colour = Colour::White;
    if (m_collected)
    {
        u0 = static_cast<float>(cell) * 0.25f;
        u1 = u0 + 0.25f;
        // Frames 16 and later are past the four burst cells and draw nothing.
        if (u0 >= 1.0f)
            return;
        verts = m_isGem ? coinAltFXVerts : coinFXVerts;
        count = m_isGem ? &coinAltFXVT : &coinFXVT;
        if (game_work.coinTint)
            colour = Colour(255, 237, 237, 255);
    }
    else
    {
        // A resting coin shows cell 0 for 44 of its 72 ticks, then spins through 1..7.
        if (!m_falling)
            cell = cell > 9 ? cell - 10 : 0;
        if (game_work.fastHardware)
        {
            // Falling coins use cells 0..7 of their 32-tick cycle directly (frame / 4).
            u0 = static_cast<float>(cell) * 0.125f;
            u1 = u0 + 0.125f;
        }
        else
        {
            u0 = 0.0f;
            u1 = 1.0f;
        }
        verts = m_isGem ? coinAltVerts : coinVerts;
        count = m_isGem ? &coinAltVT : &coinVT;
        if (game_work.coinTint)
            colour = Colour(255, 217, 217, 255);
    }
    // At most 299 quads a frame: from a count of 1794 on nothing is written.
    if (*count > 1793)
        return;
    // Each quad takes six vertices, forming two triangles.
    AddVerts(verts + *count, p, u0, u1, colour);
    *count += 6;
}

void Coin::AddVerts(Ombrel::QUADCUSTOMVERTEX* v, _Vector2<float> p, float u0, float u1, Colour c)
{
    // a is half the width along rotation + 90 degrees and b half the height along rotation. At
    // rotation 0, a = (w/2, 0) and b = (0, h/2), so v[0] is the +x +y corner with u1 and v 0. A
    // negative size from StartBurst reverses a or b, which mirrors the texture.
    const float r = MathHelper::DegreesToRads<float>(m_rotation);
    const float r90 = MathHelper::DegreesToRads<float>(m_rotation + 90.0f);
    const _Vector2<float> a = _Vector2<float>(std::sin(r90), std::cos(r90)) * (m_size.x / 2.0f);
    const _Vector2<float> b = _Vector2<float>(std::sin(r), std::cos(r)) * (m_size.y / 2.0f);
    const u32 colour = c.PlatformColour();
    auto put = [colour](Ombrel::QUADCUSTOMVERTEX& vertex, _Vector2<float> at, float u, float tv) {
        vertex.x = at.x;
        vertex.y = at.y;
        vertex.z = 0.0f;
        vertex.color = colour;
        vertex.u = u;
        vertex.v = tv;
    };
    put(v[0], p + a + b, u1, 0.0f);
    put(v[1], p + b - a, u0, 0.0f);
    put(v[2], p + a - b, u1, 1.0f);
    // Vertices 3 and 4 repeat 2 and 1, so the two triangles are (0, 1, 2) and (2, 1, 5).
    v[3] = v[2];
    v[4] = v[1];
    put(v[5], p - a - b, u0, 1.0f);
}

void Coin::DrawAllCoins()
{
    if (Batch* batch = game_work.pBatch)
    {
        const _Vector2<float> none(0.0f, 0.0f);
        // The arrays are queued in this order: plain, gem, burst, gem burst. All go on layer 8
        // with the same remaining arguments.
        batch->AddVerts(8, pTexture, coinVerts, coinVT, false, none, 1.0f, 0.0f, 1);
        batch->AddVerts(8, pAltTexture, coinAltVerts, coinAltVT, false, none, 1.0f, 0.0f, 1);
        batch->AddVerts(8, pCollectTexture, coinFXVerts, coinFXVT, false, none, 1.0f, 0.0f, 1);
        batch->AddVerts(8, pCollectAltTexture, coinAltFXVerts, coinAltFXVT, false, none, 1.0f, 0.0f, 1);
    }
    // The counts are emptied even without a batch, so the arrays restart each frame either way.
    coinVT = 0;
    coinAltVT = 0;
    coinFXVT = 0;
    coinAltFXVT = 0;
}

bool Coin::SaveState(Ombrel::File* file)
{
    // The record is zero-initialised so the fillers are written as zero. m_noCollectTime,
    // m_collisionSlot and m_onScreen are not part of the record.
    COIN_SAVE_INFO info = {};
    info.x = m_position.x;
    info.y = m_position.y;
    info.magnetCount = m_magnetCount;
    info.collected = m_collected ? 1 : 0;
    info.frame = m_frame;
    info.sizeX = m_size.x;
    info.sizeY = m_size.y;
    info.rotation = m_rotation;
    info.velocityX = m_velocity.x;
    info.velocityY = m_velocity.y;
    info.behindCountdown = m_behindCountdown;
    info.groupID = m_groupID;
    info.isGem = m_isGem ? 1 : 0;
    info.falling = m_falling ? 1 : 0;
    info.frameStep = m_frameStep;
    return ActorWrite(file, info);
}

bool Coin::LoadState(Ombrel::File* file)
{
    COIN_SAVE_INFO info;
    // On a failed read no member is changed.
    if (!ActorRead(file, info))
        return false;
    m_position = _Vector2<float>(info.x, info.y);
    m_magnetCount = info.magnetCount;
    m_collected = info.collected != 0;
    m_frame = info.frame;
    m_size = _Vector2<float>(info.sizeX, info.sizeY);
    m_rotation = info.rotation;
    m_velocity = _Vector2<float>(info.velocityX, info.velocityY);
    m_behindCountdown = info.behindCountdown;
    m_groupID = info.groupID;
    m_isGem = info.isGem != 0;
    m_falling = info.falling != 0;
    m_frameStep = info.frameStep;
    return true;
}
