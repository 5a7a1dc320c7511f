/*
 * Animates, draws and saves the medal of one mission level on the results board. Each medal loads
 * its own plate, star and title assets from its metal and colour, while the backing and rays
 * textures are shared statics that LoadContent fills. The board calls a starter such as Spawn,
 * SlideDown or FinishMedal, which sets m_state and usually zeroes m_timer. Each Update then
 * advances that state's timed animation until it settles in MEDAL_STATE_NONE, or DEAD after Kill.
 * Draw renders from the resulting slide offset, ray scale and locked-star mask. SaveState and
 * LoadState move this state through a fixed little-endian record, and the older, shorter layout
 * can still be read.
 */
#include "Game/Missions/MissionMedal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Missions/Interpolation.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Math/EngineMath.h"
#include "Source/Types/Vector3.h"

// Shared by every medal and filled by LoadContent. Until then the backing and rays quads are
// skipped, because their texture is empty.
Ombrel::Texture2DPtr MissionMedal::pBackingLargeLight;
Ombrel::Texture2DPtr MissionMedal::m_rays;

namespace
{
    // Animation lengths in the units of game_work.frameTime, compared against m_timer as Update
    // adds frameTime. At 60 frames a second the lock time of 1/15 lasts about four frames.
    const float MEDAL_SPAWN_TIME = 0.25f;
    const float MEDAL_LOCK_TIME = 1.0f / 15.0f;
    const float MEDAL_SLIDE_TIME = 0.125f;
    const float MEDAL_RAYS_TIME = 0.125f;
    const float MEDAL_KILL_TIME = 0.25f;
    const float MEDAL_RAYS_SCALE = 2.25f;
    const float MEDAL_STAR_SPACING = 35.0f;
    // Id of the looping rays effect. The handle is kept so that the destructor and Update can
    // release it with this same id.
    const int MEDAL_RAYS_SOUND = 133;

    // Two per metal, dust then sparks; only bronze, silver and gold have a pair.
    const char* const medalPfxNames[6] = {"metal_dust_bronze", "metal_sparks_bronze", "metal_dust_silver",
                                          "metal_sparks_silver", "metal_dust_gold",   "metal_sparks_gold"};

    // The flag given to the loader is true only on devices that are neither iPad resolution nor
    // retina, and 2 is passed with it for every medal texture.
    Ombrel::Texture2DPtr MedalLoadTexture(const char* path)
    {
        return DownScaleTextureLoader::LoadImage(Ombrel::AsciiString(path), !IsiPadResolution() &&
                                                                               !IsDeviceRetinaDisplay(),
                                                 2);
    }

    // Returns null when there is no sound system, so SpawnRays may store a null rays handle.
    Ombrel::OmbrelSound* MedalPlaySound(int effect)
    {
        return game_work.pSound ? game_work.pSound->PlayEffect(effect) : nullptr;
    }

    // The emitter is looked up by the hash of its name. If AddEmitter yields none, nothing
    // happens; otherwise the emitter is set to run while paused and placed at the given position.
    void MedalStartParticles(const char* name, const _Vector2<float>& position)
    {
        if (PSPParticleEmitter* emitter = PSPParticleManager::GetInstance()->AddEmitter(StringHash(name), nullptr,
                                                                                         nullptr))
        {
            emitter->m_runWhilePaused = 1;
            emitter->m_position = position;
        }
    }

    // Skips the quad when the texture is not loaded or there is no batch, so every draw path
    // tolerates missing assets. sx and sy are the quad's size, and u0 to u1 is its horizontal
    // texture range.
    void MedalQuad(int layer, Ombrel::Texture2DPtr& texture, const _Vector2<float>& centre, Colour colour, float sx,
                   float sy, float u0, float u1, float rotation = 0.0f)
    {
        if (texture && game_work.pBatch)
            game_work.pBatch->Add(layer, texture, centre, colour, sx, sy, u0, u1, 0.0f, 1.0f, rotation);
    }

    // Returns zero for an empty texture, which lets DrawPlate and the backing skip drawing and
    // makes star quads zero-sized.
    float MedalTexWidth(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    }

    float MedalTexHeight(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    }

    // Little-endian fields of the saved records.
    void MedalPut32(u8* at, u32 value)
    {
        // Byte i holds bits 8i to 8i+7, so 0x01020304 is stored as 04 03 02 01 whatever the host
        // byte order.
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<u8>(value >> (8 * i));
    }

    // Inverse of MedalPut32, rebuilding the value lowest byte first. A currentStar of -1 comes
    // back as 0xFFFFFFFF and is cast back to -1.
    u32 MedalGet32(const u8* at)
    {
        return static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16 |
               static_cast<u32>(at[3]) << 24;
    }

    // Stores the float's raw bit pattern. memcpy moves the bits without reading the float through
    // a u32 pointer.
    void MedalPutFloat(u8* at, float value)
    {
        u32 bits;
        std::memcpy(&bits, &value, 4);
        MedalPut32(at, bits);
    }

    float MedalGetFloat(const u8* at)
    {
        const u32 bits = MedalGet32(at);
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }

    // The members' offsets in the 64-byte record and in the older 48-byte one (-1: absent).
    struct MedalRecordLayout
    {
        // Each field is a byte offset into the record. finished, state and drawBacking are single
        // bytes, slideOffset and position each cover two floats in a row, and the rest are
        // four-byte u32 or float values.
        int missionLevel, titleLevel, starCount, finished, state, timer, startDelay, slideOffset, raysScale,
            lockDelay, lockedStars, currentStar, slideDistance, drawBacking, position;
    };
    // In the 64-byte layout, bytes 14 and 15 and bytes 53 to 55 are unused, and position fills
    // bytes 56 to 63.
    const MedalRecordLayout MEDAL_LAYOUT = {0, 4, 8, 12, 13, 16, 20, 24, 32, 36, 40, 44, 48, 52, 56};
    // The 48-byte layout has no title level, backing flag or position. Every field after
    // missionLevel therefore sits 4 bytes earlier, and slideDistance ends the record at byte 48.
    const MedalRecordLayout MEDAL_LAYOUT_126 = {0, -1, 4, 8, 9, 12, 16, 20, 28, 32, 36, 40, 44, -1, -1};
}

MissionMedal::MissionMedal(int level)
    : m_title(nullptr), m_missionLevel(level), m_titleLevel(0), m_starCount(0), m_finished(0),
      m_state(MEDAL_STATE_NONE), m_startDelay(0.0f), m_lockDelay(0.0f), m_timer(0.0f), m_raysSound(nullptr),
      m_raysAngle(0.0f), m_raysAngleReverse(0.0f), m_slideOffset(0.0f, 0.0f), m_raysScale(0.0f), m_lockedStars(0),
      m_currentStar(-1), m_position(0.0f, 0.0f), m_drawBacking(1), m_slideDistance(0.0f), m_drawOffset(0.0f, 0.0f)
{
    // The title number counts levels across prestige badges: with 15 levels, 2 collected badges
    // and current level 3 it is 3 + 15*2 = 33. It comes from the manager's current level, not from
    // the level argument.
    const MissionManager* missions = MissionManager::GetInstance();
    m_titleLevel = missions->GetMissionLevel() +
                   missions->NumMissionLevels() * MissionBadgeManager::GetInstance()->GetNumCollectedBadges();
    // More slots than the mask has bits cannot be locked.
    m_starCount = std::min(std::max(missions->GetMissionCompleteStarRequirement(level), 0), MAX_STARS);
    // Medals with more than five slots slide 63 instead of 59. Spawn starts from this distance,
    // and SlideUp replaces it.
    m_slideDistance = m_starCount > 5 ? 63.0f : 59.0f;
    // Must run after m_missionLevel and m_titleLevel are set, since the texture paths and title
    // text come from them.
    LoadAssets();
}

MissionMedal::~MissionMedal()
{
    // Releasing the rays sound here covers a medal destroyed while its rays are still up, before
    // Update could release it.
    UnloadAssets();
    if (m_raysSound && game_work.pSound)
        game_work.pSound->Release(m_raysSound, MEDAL_RAYS_SOUND);
    m_raysSound = nullptr;
}

const char* MissionMedal::GetMetalName() const
{
    // Any metal index other than 0 or 1 reads as Gold, so levels past the gold range reuse the
    // gold textures.
    const int metal = GetMetalIndex();
    return metal == 0 ? "Bronze" : metal == 1 ? "Silver" : "Gold";
}

void MissionMedal::LoadAssets()
{
    // Unloading first lets this run again: LoadState calls it after changing the level, and the
    // previous title box is deleted before a new one is made.
    UnloadAssets();
    const char* metal = GetMetalName();
    char path[128];
    // Example: level 7 gives metal index 1 and colour 2, so it loads metalSilverEdge.tex and
    // metalSilverColour2.tex.
    std::snprintf(path, sizeof path, "textures/menus/missions/metal%sEdge.tex", metal);
    m_edgeTexture = MedalLoadTexture(path);
    std::snprintf(path, sizeof path, "textures/menus/missions/metal%sColour%i.tex", metal, GetColourIndex());
    m_colourTexture = MedalLoadTexture(path);
    std::snprintf(path, sizeof path, "textures/menus/missions/metal%sStar.tex", metal);
    m_starTexture = MedalLoadTexture(path);
    std::snprintf(path, sizeof path, "textures/menus/missions/metal%sStarGlow.tex", metal);
    m_starGlowTexture = MedalLoadTexture(path);
    std::snprintf(path, sizeof path, "textures/menus/missions/metal%sStarSolid.tex", metal);
    m_starSolidTexture = MedalLoadTexture(path);

    char key[32];
    // The string key wraps every 15 titles. Title level 33 gives (32 % 15) + 1 = 3, so the key is
    // MISSION_LEVEL_3, shown as "33: " followed by that string.
    std::snprintf(key, sizeof key, "MISSION_LEVEL_%i", (m_titleLevel - 1) % 15 + 1);
    char title[256];
    std::snprintf(title, sizeof title, "%i: %s", m_titleLevel, GETSTRING(&game_work.stringTable, key));
    // The medal owns this box and UnloadAssets deletes it. The x shift of 80 in DrawMedal is half
    // the 160 passed here.
    m_title = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 160, 18, Ombrel::ALIGN_CENTRE, 1, 6);
    m_title->SetStroke(1.0f, Colour(0, 0, 0, 255));
    m_title->SetColour(Colour(255, 255, 255, 255), false);
    m_title->SetText(title);
    // Restarts the animation timer. This also happens when LoadState calls in after reading a
    // saved timer.
    m_timer = 0.0f;
}

void MissionMedal::UnloadAssets()
{
    // Also called from the destructor and from LoadAssets, and it leaves m_title null for the next
    // load.
    m_edgeTexture.Clear();
    m_colourTexture.Clear();
    m_starTexture.Clear();
    m_starGlowTexture.Clear();
    m_starSolidTexture.Clear();
    delete m_title;
    m_title = nullptr;
}

void MissionMedal::LoadContent()
{
    // Static and shared by all medals, so it is called once before any medal draws.
    pBackingLargeLight = MedalLoadTexture("textures/menus/missions/backingLargeLight.tex");
    m_rays = MedalLoadTexture("textures/Effects/mission/missionRays.tex");
}

void MissionMedal::UnloadContent()
{
    pBackingLargeLight.Clear();
    m_rays.Clear();
}

void MissionMedal::Spawn()
{
    // The medal starts one screen width to the right and already raised by m_slideDistance. Update
    // moves x to 0 over MEDAL_SPAWN_TIME, and Draw skips the backing until the spawn ends.
    m_state = MEDAL_STATE_SPAWN;
    m_timer = 0.0f;
    m_startDelay = 0.0f;
    m_slideOffset = _Vector2<float>(game_work.screenSize.x, m_slideDistance);
    MedalPlaySound(129);
}

void MissionMedal::FinishMedal()
{
    // Enters star locking. Update waits out m_lockDelay, runs the timer to MEDAL_LOCK_TIME, then
    // locks m_currentStar and picks another clear slot, until every slot is locked and m_finished
    // is set.
    m_state = MEDAL_STATE_FINISH_MEDAL;
    m_timer = 0.0f;
    m_lockedStars = 0;
    // Nothing to lock: finished at once rather than drawing a slot modulo 0.
    if (m_starCount <= 0)
    {
        m_finished = 1;
        m_state = MEDAL_STATE_NONE;
        m_currentStar = -1;
        return;
    }
    // The first slot is random among all slots, since none are locked yet.
    m_currentStar = static_cast<s32>(mt.genrand_int31() % m_starCount);
}

void MissionMedal::LockStar()
{
    m_state = MEDAL_STATE_LOCK_STAR;
    m_timer = 0.0f;
}

void MissionMedal::FinishLockStar()
{
    // Ends the lock animation at once, without touching the timer or the mask.
    m_state = MEDAL_STATE_NONE;
}

void MissionMedal::SlideUp(float distance)
{
    // The new distance is used by this slide and by later slide-downs. The slide starts from y = 0
    // whatever the current offset is.
    m_state = MEDAL_STATE_SLIDE_UP;
    m_timer = 0.0f;
    m_slideDistance = distance;
    MedalPlaySound(109);
}

void MissionMedal::SlideDown()
{
    // Slides from m_slideDistance back to 0, and then Update calls Landing for the impact sound,
    // shake and particles.
    m_state = MEDAL_STATE_SLIDE_DOWN;
    m_timer = 0.0f;
    MedalPlaySound(111);
}

void MissionMedal::SpawnRays()
{
    m_state = MEDAL_STATE_SPAWN_RAYS;
    m_timer = 0.0f;
    MedalPlaySound(134);
    // Keeps the handle of the looping sound. Update releases it once the rays are back at scale 0
    // outside this state.
    m_raysSound = MedalPlaySound(MEDAL_RAYS_SOUND);
}

void MissionMedal::KillRays()
{
    m_state = MEDAL_STATE_KILL_RAYS;
    m_timer = 0.0f;
}

void MissionMedal::Kill()
{
    // Slides the medal off to the left by one screen width; IsDead turns true when the slide ends.
    m_state = MEDAL_STATE_KILL;
    m_timer = 0.0f;
}

float MissionMedal::GetStarPulse() const
{
    // Reads m_timer, so the value means something only in FINISH_MEDAL and LOCK_STAR. The index
    // sweeps from 0 to 135*182 = 24570 over the lock, and dividing by 0.70710677 brings the final
    // value to 1. While a lock delay runs the timer stays at 0, so the pulse is 0.
    const float fraction = m_timer / MEDAL_LOCK_TIME;
    return Math::SinIdx(static_cast<u16>(static_cast<int>(fraction * 135.0f * 182.0f))) / 0.70710677f;
}

void MissionMedal::Update()
{
    const float dt = game_work.frameTime;
    // A start delay freezes everything, including the ray spin, and Draw hides the medal
    // meanwhile.
    if (m_startDelay > 0.0f)
    {
        m_startDelay -= dt;
        return;
    }
    // The rays turn by a fixed step each Update, not by elapsed time: 1 forward and 0.5 back
    // within 0 to 360, so the spin speed follows the frame rate.
    m_raysAngle += 1.0f;
    if (m_raysAngle >= 360.0f)
        m_raysAngle = 0.0f;
    m_raysAngleReverse -= 0.5f;
    if (m_raysAngleReverse <= 0.0f)
        m_raysAngleReverse = 360.0f;
    // Releases the rays sound once KillRays has brought the scale to 0. Excluding SPAWN_RAYS keeps
    // a freshly started sound alive while the scale is still 0 on its first frame.
    if (m_raysScale <= 0.0f && m_raysSound && m_state != MEDAL_STATE_SPAWN_RAYS)
    {
        if (game_work.pSound)
            game_work.pSound->Release(m_raysSound, MEDAL_RAYS_SOUND);
        m_raysSound = nullptr;
    }

    const float W = game_work.screenSize.x;
    // Advances the timer towards T; the rising fraction, capped at 1.
    auto rising = [this, dt](float T) {
        m_timer = std::min(m_timer + dt, T);
        return std::min(m_timer / T, 1.0f);
    };
    // 0 once the timer reaches T.
    auto falling = [this, dt](float T) {
        m_timer = std::min(m_timer + dt, T);
        return m_timer >= T ? 0.0f : 1.0f - m_timer / T;
    };

    switch (m_state)
    {
    case MEDAL_STATE_SPAWN:
    {
        const float e = rising(MEDAL_SPAWN_TIME);
        // x runs linearly from W to 0. With W at 480, x is 240 halfway through, at a timer of
        // 0.125.
        m_slideOffset.x = W - W * e;
        if (m_timer >= MEDAL_SPAWN_TIME)
            m_state = MEDAL_STATE_NONE;
        break;
    }
    case MEDAL_STATE_FINISH_MEDAL:
        // The timer does not advance while the delay runs, so the next slot waits before its lock
        // animation starts.
        if (m_lockDelay > 0.0f)
        {
            m_lockDelay -= dt;
            break;
        }
        // LockCurrentStar resets the timer and sets a new delay, so the state stays here until
        // every slot is locked.
        m_timer = std::min(m_timer + dt, MEDAL_LOCK_TIME);
        if (m_timer >= MEDAL_LOCK_TIME)
            LockCurrentStar();
        break;
    case MEDAL_STATE_LOCK_STAR:
        // Only advances the timer that drives GetStarPulse for the newest completed slot.
        rising(MEDAL_LOCK_TIME);
        if (m_timer >= MEDAL_LOCK_TIME)
            m_state = MEDAL_STATE_NONE;
        break;
    case MEDAL_STATE_SLIDE_UP:
    {
        const float e = rising(MEDAL_SLIDE_TIME);
        m_slideOffset.y = m_slideDistance * e;
        if (e >= 1.0f)
        {
            // Snaps exactly to the target so that rounding in e leaves no gap.
            m_slideOffset.y = m_slideDistance;
            m_state = MEDAL_STATE_NONE;
        }
        break;
    }
    case MEDAL_STATE_SLIDE_DOWN:
    {
        // falling returns exactly 0 once the timer reaches the slide time, which ends the slide.
        const float e = falling(MEDAL_SLIDE_TIME);
        m_slideOffset.y = m_slideDistance * e;
        if (e <= 0.0f)
        {
            m_slideOffset.y = 0.0f;
            m_state = MEDAL_STATE_NONE;
            Landing();
        }
        break;
    }
    case MEDAL_STATE_SPAWN_RAYS:
    {
        const float e = rising(MEDAL_RAYS_TIME);
        m_raysScale = MEDAL_RAYS_SCALE * e;
        if (e >= 1.0f)
        {
            m_raysScale = MEDAL_RAYS_SCALE;
            m_state = MEDAL_STATE_NONE;
        }
        break;
    }
    case MEDAL_STATE_KILL_RAYS:
    {
        const float e = falling(MEDAL_RAYS_TIME);
        m_raysScale = MEDAL_RAYS_SCALE * e;
        if (e <= 0.0f)
        {
            m_raysScale = 0.0f;
            m_state = MEDAL_STATE_NONE;
        }
        break;
    }
    case MEDAL_STATE_KILL:
    {
        const float e = rising(MEDAL_KILL_TIME);
        // x runs from 0 to -W, moving the medal off to the left.
        m_slideOffset.x = -W * e;
        if (m_timer >= MEDAL_KILL_TIME)
            m_state = MEDAL_STATE_DEAD;
        break;
    }
    // NONE and DEAD hold still; only the ray spin above keeps running.
    default:
        break;
    }
}

void MissionMedal::LockCurrentStar()
{
    // Skipped when no valid slot is current. The splash is placed at the slot in the medal's own
    // frame, without position or draw offset.
    if (m_currentStar >= 0 && m_currentStar < m_starCount)
    {
        MedalStartParticles("Star_Splash", GetStarDestination(m_currentStar));
        MedalPlaySound(135);
        m_lockedStars |= 1u << m_currentStar;
    }
    // Counts the clear slots among the first m_starCount bits; any higher bits are ignored.
    int clear = 0;
    for (int j = 0; j < m_starCount; ++j)
        if (!(m_lockedStars & (1u << j)))
            ++clear;
    if (clear == 0)
    {
        m_finished = 1;
        m_state = MEDAL_STATE_NONE;
        m_currentStar = -1;
        return;
    }
    // Picks the r-th clear slot with equal chance. With 5 slots and slots 0, 1 and 3 locked, clear
    // is 2, and r = 1 skips slot 2 (r-- compares 1, then becomes 0) and takes slot 4. r drops only
    // on clear slots, because && stops on locked ones.
    int r = static_cast<int>(mt.genrand_int31() % clear);
    for (int j = 0; j < m_starCount; ++j)
        if (!(m_lockedStars & (1u << j)) && r-- == 0)
        {
            m_currentStar = j;
            break;
        }
    const int locked = m_starCount - clear;
    // The wait before the next lock is interpolated between 0.25 and 0.05 from the locked count,
    // taken as progress over the range 1 to 13.
    m_lockDelay = LerpF(0.25f, 0.05f, GetProgressBetween(static_cast<float>(locked), 1.0f, 13.0f, true));
    // Zeroing the timer restarts the lock animation for the new slot.
    m_timer = 0.0f;
}

void MissionMedal::Landing()
{
    MedalPlaySound(130);
    // Shakes the results board by (0, -4) as the medal lands.
    Singleton<MissionResultsTask>::GetInstance()->ShakeBoard(_Vector2<float>(0.0f, -4.0f), true);
    // Chosen as the metal's name is: medals past the gold levels land with the gold pair.
    const int metal = GetMetalIndex() == 0 ? 0 : GetMetalIndex() == 1 ? 1 : 2;
    // Particles start at the slide offset raised by 35, which is the body centre without position
    // or draw offset.
    const _Vector2<float> at(m_slideOffset.x, m_slideOffset.y - 35.0f);
    // Even table entries are dust and odd ones sparks, so each landing starts one of each.
    MedalStartParticles(medalPfxNames[metal * 2], at);
    MedalStartParticles(medalPfxNames[metal * 2 + 1], at);
}

_Vector2<float> MissionMedal::BodyCentre() const
{
    return m_position + m_drawOffset + _Vector2<float>(m_slideOffset.x, m_slideOffset.y - 35.0f);
}

void MissionMedal::Draw(int layer, const _Vector2<float>& position, const _Vector2<float>& offset)
{
    // Nothing at all is drawn during a start delay.
    if (m_startDelay > 0.0f)
        return;
    // position places only the backing, which also ignores the slide. The medal body, stars and
    // rays use m_position plus offset.
    if (m_state != MEDAL_STATE_SPAWN && m_drawBacking)
    {
        const _Vector2<float> B = position + offset + m_position;
        const float w = MedalTexWidth(pBackingLargeLight);
        const float h = MedalTexHeight(pBackingLargeLight);
        const Colour white(255, 255, 255, 255);
        if (w > 0.0f)
        {
            // inset is 24 texels as a fraction of u. The caps take the first and last 24 texels,
            // and the 344-wide middle stretches the rest. With centred quads, the 12-wide caps at
            // ±178 meet the middle at ±172, which is 344/2.
            const float inset = 24.0f / w;
            MedalQuad(layer - 1, pBackingLargeLight, B + _Vector2<float>(-178.0f, -35.0f), white, 12.0f, h / 2.0f, 0.0f,
                      inset);
            MedalQuad(layer - 1, pBackingLargeLight, B + _Vector2<float>(178.0f, -35.0f), white, 12.0f, h / 2.0f,
                      1.0f - inset, 1.0f);
            MedalQuad(layer - 1, pBackingLargeLight, B + _Vector2<float>(0.0f, -35.0f), white, 344.0f, h / 2.0f, inset,
                      1.0f - inset);
        }
    }
    // Stored for BodyCentre and DrawStars during this draw and cleared at the end, so direct calls
    // from the board see no offset.
    m_drawOffset = offset;
    DrawMedal(layer);
    DrawStars(layer);
    if (m_raysScale > 0.0f)
    {
        // Rays go at layer - 2, under the backing at layer - 1 and the medal at layer. The outer
        // copy is 1.2 times larger and turns the other way. The rays follow the slide's y but not
        // its x.
        const float s = m_raysScale;
        const float w = MedalTexWidth(m_rays);
        const float h = MedalTexHeight(m_rays);
        const _Vector2<float> at = m_position + offset + _Vector2<float>(0.0f, m_slideOffset.y - 35.0f);
        const Colour gold(255, 217, 21, 255);
        MedalQuad(layer - 2, m_rays, at, gold, w * s * 1.2f, h * s * 1.2f, 0.0f, 1.0f, m_raysAngleReverse);
        MedalQuad(layer - 2, m_rays, at, gold, w * s, h * s, 0.0f, 1.0f, m_raysAngle);
    }
    m_drawOffset = _Vector2<float>(0.0f, 0.0f);
}

void MissionMedal::DrawPlate(int layer, Ombrel::Texture2DPtr& texture, Colour colour, float gap, float inset,
                             float dy)
{
    // Splits the texture into halves, each drawn a quarter of the texture wide with its centre w/8
    // beyond the gap's edge. A gap-wide middle stretches between them. With w 256, gap 130 and
    // inset 4, side is 65 + 32 = 97, each half spans 65 to 129, and the middle samples u 0.516
    // down to 0.484, eight texels stretched to 130.
    const float w = MedalTexWidth(texture);
    const float h = MedalTexHeight(texture);
    if (w <= 0.0f)
        return;
    const _Vector2<float> C = BodyCentre() + _Vector2<float>(0.0f, dy);
    const float side = gap / 2.0f + w / 8.0f;
    MedalQuad(layer, texture, C + _Vector2<float>(-side, 0.0f), colour, w / 4.0f, h / 2.0f, 0.0f, 0.5f);
    MedalQuad(layer, texture, C + _Vector2<float>(side, 0.0f), colour, w / 4.0f, h / 2.0f, 0.5f, 1.0f);
    // The middle stretches a strip around the centre, its u running backwards.
    MedalQuad(layer, texture, C, colour, gap, h / 2.0f, 0.5f + inset / w, 0.5f - inset / w);
}

void MissionMedal::DrawEdge(int layer, Ombrel::SmartPtr<Ombrel::Texture2D> texture, float alpha)
{
    // alpha in 0 to 1 maps to 0 to 255 and is clamped. The gold edge uses a wider middle, 180
    // instead of 130.
    const int a = std::min(std::max(static_cast<int>(alpha * 255.0f), 0), 255);
    DrawPlate(layer, texture, Colour(255, 255, 255, static_cast<u8>(a)), GetMetalIndex() == 2 ? 180.0f : 130.0f,
              4.0f, 0.0f);
}

void MissionMedal::DrawMedal(int layer)
{
    DrawEdge(layer, m_edgeTexture, 1.0f);
    // The colour plate sits 8 higher than the edge, with a gap of 220 for gold and 202 otherwise.
    DrawPlate(layer, m_colourTexture, Colour(255, 255, 255, 255), GetMetalIndex() == 2 ? 220.0f : 202.0f, 2.0f,
              -8.0f);
    if (m_title && game_work.pBatch)
    {
        // The title sits 22 below the body centre, and 12 further for silver and gold.
        _Vector2<float> T = BodyCentre() + _Vector2<float>(0.0f, 22.0f);
        if (GetMetalIndex() != 0)
            T.y += 12.0f;
        game_work.pBatch->Add(layer, m_title, _Vector3<float>(T.x - 80.0f, T.y + 9.0f, 0.0f), 1.0f, 0.0f);
    }
}

_Vector2<float> MissionMedal::StarCentre(int slot, const _Vector2<float>& origin) const
{
    const float count = static_cast<float>(m_starCount);
    // Bronze lays its slots out in one row centred on the slide x: 3 slots give x of -35, 0 and
    // 35, at y equal to the slide's y minus 43.
    if (GetMetalIndex() == 0)
        return _Vector2<float>(m_slideOffset.x + (count - 1.0f) / 2.0f * -MEDAL_STAR_SPACING +
                                   static_cast<float>(slot) * MEDAL_STAR_SPACING,
                               m_slideOffset.y - 43.0f) +
               origin;
    // Silver and gold use two rows: count/2 slots, rounded down, at y - 29, and the rest in a row
    // 30 further in -y. In the walk, the step after the first row's last slot jumps to the second
    // row's start. With 5 slots, c is 2: slots 0 and 1 sit at x -17.5 and 17.5, and slots 2 to 4
    // at -35, 0 and 35.
    const int c = static_cast<int>(count / 2.0f);
    _Vector2<float> at(m_slideOffset.x + (static_cast<float>(c) - 1.0f) / 2.0f * -MEDAL_STAR_SPACING,
                       m_slideOffset.y - 29.0f);
    // The walk never takes more than m_starCount steps.
    const int steps = std::min(slot, m_starCount);
    for (int j = 0; j < steps; ++j)
    {
        if (j + 1 == c)
        {
            at.x = m_slideOffset.x + (count - static_cast<float>(c) - 1.0f) / 2.0f * -MEDAL_STAR_SPACING;
            at.y -= 30.0f;
        }
        else
            at.x += MEDAL_STAR_SPACING;
    }
    return at + origin;
}

_Vector2<float> MissionMedal::GetStarDestination(int slot) const
{
    return StarCentre(slot, _Vector2<float>(0.0f, 0.0f));
}

_Vector2<float> MissionMedal::GetStarDestination() const
{
    // The completed-star count is the index of the next free slot, so this is where the next
    // earned star lands.
    return GetStarDestination(MissionManager::GetInstance()->GetCompletedStars(m_missionLevel));
}

void MissionMedal::DrawStars(int layer)
{
    const int completed = MissionManager::GetInstance()->GetCompletedStars(m_missionLevel);
    const _Vector2<float> origin = m_position + m_drawOffset;
    const float p = GetStarPulse();
    // While finishing, the locked-star mask decides what shows; otherwise slots below the
    // completed count glow.
    const bool finishing = m_state == MEDAL_STATE_FINISH_MEDAL || m_finished;
    const Colour white(255, 255, 255, 255);
    // Slot textures are drawn at half their size, times the swell where it applies.
    auto star = [&](Ombrel::Texture2DPtr& texture, const _Vector2<float>& at, float scale) {
        MedalQuad(layer, texture, at, white, MedalTexWidth(texture) / 2.0f * scale,
                  MedalTexHeight(texture) / 2.0f * scale, 0.0f, 1.0f);
    };
    // Every slot draws the empty star first, and the glow and solid layers stack on top of it.
    for (int j = 0; j < m_starCount; ++j)
    {
        const _Vector2<float> at = StarCentre(j, origin);
        star(m_starTexture, at, 1.0f);
        const bool current = j == m_currentStar;
        const bool locked = (m_lockedStars & (1u << j)) != 0;
        // The current slot shows both the glow and a solid star that swells with the pulse, and
        // the pulse is 0 while the lock delay waits. Locked slots keep only the solid star, and
        // clear ones only the glow.
        if (finishing)
        {
            if (current || !locked)
                star(m_starGlowTexture, at, 1.0f);
            if (current || locked)
                star(m_starSolidTexture, at, current ? p : 1.0f);
        }
        else if (j < completed)
            star(m_starGlowTexture, at, j == completed - 1 && m_state == MEDAL_STATE_LOCK_STAR ? p : 1.0f);
    }
}

bool MissionMedal::SaveState(Ombrel::File* file)
{
    // Zero-initialised, so the unused bytes are written as 0.
    u8 record[MEDAL_SAVE_INFO_SIZE] = {};
    const MedalRecordLayout& l = MEDAL_LAYOUT;
    MedalPut32(record + l.missionLevel, static_cast<u32>(m_missionLevel));
    MedalPut32(record + l.titleLevel, static_cast<u32>(m_titleLevel));
    MedalPut32(record + l.starCount, static_cast<u32>(m_starCount));
    record[l.finished] = m_finished;
    record[l.state] = m_state;
    MedalPutFloat(record + l.timer, m_timer);
    MedalPutFloat(record + l.startDelay, m_startDelay);
    MedalPutFloat(record + l.slideOffset, m_slideOffset.x);
    MedalPutFloat(record + l.slideOffset + 4, m_slideOffset.y);
    MedalPutFloat(record + l.raysScale, m_raysScale);
    MedalPutFloat(record + l.lockDelay, m_lockDelay);
    MedalPut32(record + l.lockedStars, m_lockedStars);
    // -1 for no current slot is stored as 0xFFFFFFFF.
    MedalPut32(record + l.currentStar, static_cast<u32>(m_currentStar));
    MedalPutFloat(record + l.slideDistance, m_slideDistance);
    record[l.drawBacking] = m_drawBacking;
    MedalPutFloat(record + l.position, m_position.x);
    MedalPutFloat(record + l.position + 4, m_position.y);
    // A null file gives false after the record is built; otherwise the result is Write's.
    return file && file->Write(record, MEDAL_SAVE_INFO_SIZE);
}

bool MissionMedal::LoadState(Ombrel::File* file)
{
    return LoadState(file, GameSaveSystem::GetInstance()->GetLoadVersion());
}

bool MissionMedal::LoadState(Ombrel::File* file, long loadVersion)
{
    // Versions up to and including 12999 read the 48-byte layout.
    const bool old = loadVersion <= OLD_RECORD_VERSION;
    const MedalRecordLayout& l = old ? MEDAL_LAYOUT_126 : MEDAL_LAYOUT;
    const u32 size = old ? MEDAL_SAVE_INFO_126_SIZE : MEDAL_SAVE_INFO_SIZE;
    // The buffer is sized for the larger record; an old save fills only its first 48 bytes.
    u8 record[MEDAL_SAVE_INFO_SIZE];
    if (!file || !file->Read(record, size))
        return false;
    const s32 starCount = static_cast<s32>(MedalGet32(record + l.starCount));
    const u8 state = record[l.state];
    const s32 currentStar = static_cast<s32>(MedalGet32(record + l.currentStar));
    // With a star count of 0, only -1 passes the current-slot check.
    if (starCount < 0 || starCount > MAX_STARS || state > MEDAL_STATE_DEAD || currentStar < -1 ||
        currentStar >= starCount)
        return false;

    m_missionLevel = static_cast<s32>(MedalGet32(record + l.missionLevel));
    // When the old layout lacks them, the title level, backing flag and position keep their
    // current values.
    if (l.titleLevel >= 0)
        m_titleLevel = static_cast<s32>(MedalGet32(record + l.titleLevel));
    m_starCount = starCount;
    m_finished = record[l.finished];
    m_state = state;
    m_timer = MedalGetFloat(record + l.timer);
    m_startDelay = MedalGetFloat(record + l.startDelay);
    m_slideOffset = _Vector2<float>(MedalGetFloat(record + l.slideOffset), MedalGetFloat(record + l.slideOffset + 4));
    m_raysScale = MedalGetFloat(record + l.raysScale);
    m_lockDelay = MedalGetFloat(record + l.lockDelay);
    m_lockedStars = MedalGet32(record + l.lockedStars);
    m_currentStar = currentStar;
    m_slideDistance = MedalGetFloat(record + l.slideDistance);
    if (l.drawBacking >= 0)
        m_drawBacking = record[l.drawBacking];
    if (l.position >= 0)
        m_position = _Vector2<float>(MedalGetFloat(record + l.position), MedalGetFloat(record + l.position + 4));
    // Rebuilds textures and the title for the loaded level, since metal, colour and title all
    // derive from it. This also zeroes m_timer.
    LoadAssets();
    return true;
}
