/*
 * Draws a scientist and decides what happens when the player or another actor touches it. Draw has
 * two modes. In the frag state it draws only the flying cloth pieces that Frag_Enter scatters and
 * UpdateCloth moves. In every other state it draws the shadow, head, body or nude body, and the
 * ice overlay. CollidingWithPlayer and IsColliding rebuild the shared m_rect before each test.
 * OnContactWithPlayer and CollisionResponse only write state, so the matching Enter handler runs
 * on the worker's next Update.
 */
#include "Game/Scientists/Worker.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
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
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Source/File/StringHash.h"

namespace
{
    // Objectives that make touching a scientist a high five, and the vehicle that always
    // bursts their clothes.
    const int WORKER_OBJECTIVE_HIGH_FIVE = 29;
    const int WORKER_OBJECTIVE_HIGH_FIVE_TOTAL = 30;
    const u32 WORKER_RED_VEHICLE = StringHash("Roz Ari Red");

    // Returns -1, 0 or 1. A zero input gives 0, and Draw uses the result as both the horizontal
    // scale and the sign of the rotation.
    float WorkerDrawSign(float v)
    {
        return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
    }

    // Scroll offset of the level, or zero when no level exists, so callers need no null check.
    _Vector2<float> WorkerLevelOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    // True when the mission manager reports either of the two high-five objective types.
    bool WorkerHighFiveObjective()
    {
        MissionManager* missions = MissionManager::GetInstance();
        return missions->IsObjectiveType(WORKER_OBJECTIVE_HIGH_FIVE) ||
               missions->IsObjectiveType(WORKER_OBJECTIVE_HIGH_FIVE_TOTAL);
    }

    // Forwards the effect range to PlayEffect, and does nothing when there is no sound system.
    void WorkerPlay(int first, int last)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(first, last);
    }

    // An offset that turns with the body; (0, 0) stays.
    _Vector2<float> WorkerTurned(_Vector2<float> o, float angle)
    {
        if (o.x == 0.0f && o.y == 0.0f)
            return o;
        return MathHelper::GetPivotedPoint(o, -angle);
    }
}

// Head and body always switch together so their frames stay in step; IsAnimating and the nude body
// in Draw rely on that.
void Worker::PlayAnim(const char* name)
{
    headSprite.PlayAnim(Ombrel::AsciiString(name), 0);
    bodySprite.PlayAnim(Ombrel::AsciiString(name), 0);
}

void Worker::UpdateAnimation()
{
    headSprite.Update(0.0f);
    bodySprite.Update(0.0f);
}

// Stays true while either sprite still plays. Trip_Update waits for this to turn false.
bool Worker::IsAnimating()
{
    return headSprite.IsAnimating() || bodySprite.IsAnimating();
}

void Worker::Draw(Game&)
{
    // m_onScreen is set by Update each frame, so off-screen workers cost no draw calls.
    if (!m_onScreen || !game_work.pBatch)
        return;
    Batch* batch = game_work.pBatch;
    // P is the world position shifted by every level offset, and all sprite placement below starts
    // from it.
    const _Vector2<float> P = m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));

    // A fragged worker has no body left, only cloth. Once clothActive clears, nothing is drawn.
    if (state == STATE_FRAG)
    {
        if (!clothActive)
            return;
        // Alpha is clothTimer times 1020. Frag_Enter sets the timer to 0.25, which gives 255, and
        // it fades to 0 as UpdateCloth counts the timer down after every piece has landed.
        const Colour colour(255, 255, 255, static_cast<unsigned char>(static_cast<unsigned int>(clothTimer * 1020.0f)));
        const float offsetX = WorkerLevelOffset().x;
        for (int i = 0; i < NUM_CLOTH; ++i)
        {
            // Piece 0 uses the head's texture set. The other pieces use the body set, with the
            // index clamped to at most 1.
            std::vector<Ombrel::Texture2DPtr>& set = pFragTextures[i == 0 ? headIdx : (bodyIdx < 1 ? bodyIdx : 1)];
            // clothTexture holds the piece index, so a set with fewer textures than NUM_CLOTH
            // simply drops the extra pieces.
            if (clothTexture[i] < 0 || static_cast<size_t>(clothTexture[i]) >= set.size())
                continue;
            Ombrel::Texture2DPtr& texture = set[clothTexture[i]];
            if (!texture)
                continue;
            // clothPos is in level space, so only the horizontal scroll is added.
            const _Vector2<float> at(clothPos[i].x + offsetX, clothPos[i].y);
            batch->Add(12, texture, at, colour, static_cast<float>(texture->GetWidth()),
                       static_cast<float>(texture->GetHeight()), 0.0f, 1.0f, 0.0f, 1.0f, -clothRotation[i]);
        }
        return;
    }

    // Facing follows the sign of the intended speed, not the current velocity. Mirroring the
    // rotation keeps a spin looking the same for either facing.
    const float facing = WorkerDrawSign(targetSpeed);
    const float angle = rotation * facing;

    const float shadowY = groundY - 12.0f;
    // The shadow shrinks as the worker rises above it. At 51 units of height it is 24.5 - 4.9 =
    // 19.6, and it reaches 0 at 255 units.
    float size = 24.5f - 0.09607843f * (P.y - shadowY);
    _Vector2<float> shadowAt(P.x, shadowY);
    // A frozen worker sits in a block of ice, so its shadow is lower and 1.5 times larger.
    if (state == STATE_FROZEN)
    {
        shadowAt.y = groundY - 16.0f;
        size *= 1.5f;
    }
    if (pShadow)
        batch->Add(8, pShadow, shadowAt, Colour(255, 255, 255, 104), size, size, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);

    const _Vector2<float> scale(facing, 1.0f);
    // The head is placed relative to the body by subtracting the body's vertical offset, then
    // turned with the body.
    const _Vector2<float> headOffset =
        WorkerTurned(pHeadInfo[headIdx].offset - _Vector2<float>(0.0f, pBodyInfo[bodyIdx].offset.y), angle);
    headSprite.Draw(P + headOffset, -angle, Colour::White, scale, false);

    const _Vector2<float> bodyOffset = WorkerTurned(_Vector2<float>(pBodyInfo[bodyIdx].offset.x, 0.0f), angle);
    if (isNude)
    {
        // The nude sprite copies the body's animation, frame and priority on every draw, so
        // swapping sprites never shows a jump.
        pNude.sprite.PlayAnim(static_cast<int>(bodySprite.GetAnimationIdx()), bodySprite.GetFrameIdx());
        pNude.sprite.SetDrawPriority(bodySprite.GetDrawPriority());
        pNude.sprite.Draw(P + bodyOffset, -angle, Colour::White, scale, false);
    }
    else
        bodySprite.Draw(P + bodyOffset, -angle, Colour::White, scale, false);

    // The ice is drawn at the body's priority, centred on P and unrotated.
    if (state == STATE_FROZEN && pIce)
        batch->Add(bodySprite.GetDrawPriority(), pIce, P, Colour::White, static_cast<float>(pIce->GetWidth()),
                   static_cast<float>(pIce->GetHeight()), 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

// Each piece is thrown at a random angle from -90 to 89 degrees off vertical, with sin giving x
// and cos giving y. Speed is 500 to 700 per second, divided by 60 to get a per-frame step; at 30
// degrees and 600 the step is (5, 8.66). A piece heading right spins the other way.
void Worker::Frag_Enter()
{
    clothTimer = 0.25f;
    clothActive = true;
    WorkerPlay(62, 64);
    for (int i = 0; i < NUM_CLOTH; ++i)
    {
        clothAngle[i] = static_cast<float>(mt.genrand_int31() % 180 - 90);
        clothPos[i] = m_position;
        clothPos[i].y += 8.0f;
        const float speed = static_cast<float>(mt.genrand_real1()) * 200.0f + 500.0f;
        clothRotation[i] = static_cast<float>(mt.genrand_int31() % 360);
        clothSpin[i] = Settings::MIN_ROTATION_SPEED +
                       static_cast<float>(mt.genrand_real1()) * (Settings::MAX_ROTATION_SPEED - Settings::MIN_ROTATION_SPEED);
        if (clothAngle[i] > 0.0f)
            clothSpin[i] = -clothSpin[i];
        const float a = MathHelper::DegreesToRads(clothAngle[i]);
        clothVelocity[i] = _Vector2<float>(std::sin(a) * speed / 60.0f, std::cos(a) * speed / 60.0f);
        clothTexture[i] = i;
    }
}

// When the last piece settles and fades, the worker is flagged for removal.
void Worker::Frag_Update()
{
    UpdateCloth();
    if (!clothActive)
        m_killed = true;
}

// The worker's own horizontal velocity decays and is added to every piece, so the cloth drifts
// with the worker's leftover motion. Pieces add clothVelocity once per call, while gravity and
// friction are scaled by dt.
void Worker::UpdateCloth()
{
    if (!clothActive)
        return;
    const float dt = game_work.frameTime;
    velocity.x *= GetFrictionValue(0.8f, dt);
    bool inAir = false;
    for (int i = 0; i < NUM_CLOTH; ++i)
    {
        clothRotation[i] += clothSpin[i];
        clothSpin[i] *= GetFrictionValue(0.9f, dt);
        clothPos[i] = clothPos[i] + clothVelocity[i];
        clothVelocity[i].y += -15.0f * dt;
        clothVelocity[i] = clothVelocity[i] * GetFrictionValue(0.8f, dt);
        clothPos[i].x += velocity.x * 60.0f * dt;
        if (clothPos[i].y <= groundY)
            clothPos[i].y = groundY;
        else
            inAir = true;
    }
    // The fade timer runs only while every piece rests on the ground. A single piece still in the
    // air holds the fade at full alpha.
    if (!inAir)
    {
        clothTimer -= dt;
        if (clothTimer < 0.0f)
        {
            clothTimer = 0.0f;
            clothActive = false;
        }
    }
}

bool Worker::CollidingWithPlayer(Game&)
{
    // Contact counts only while the task manager reports task 2 and a player exists.
    if (!game_work.pTaskManager || game_work.pTaskManager->GetTask() != 2 || !game_work.pPlayer)
        return false;
    Player* player = game_work.pPlayer;
    const bool alive = !player->IsDead();
    // A dead player can still touch workers while icy sliding. Otherwise the player must be alive
    // and in a vehicle, on a high-five objective, or have a clean-run achievement that is pending
    // and not yet broken.
    const bool touchable = (alive && player->IsUsingVehicle()) || (alive && WorkerHighFiveObjective()) ||
                           (alive && game_work.cleanRunAchievementPending && !game_work.cleanRunBroken) ||
                           player->IsIcySliding();
    if (!touchable || state == STATE_DEATH_BOUNCE || state == STATE_FRAG || state == STATE_KNOCK_DEATH)
        return false;
    GameRect playerRect;
    player->SetupPlayerRectangle(&playerRect, this, false);
    const float sx = m_position.x + WorkerLevelOffset().x;
    const long left = static_cast<long>(sx - 16.0f);
    const long bottom = static_cast<long>(m_position.y + 16.0f);
    // The box is 32 by 32 around the worker's scrolled x, with its bottom 16 below the position.
    // Coordinates are truncated to long.
    m_rect.Set(bottom - 32, left, bottom, left + 32);
    return m_rect.Intersect(playerRect);
}

void Worker::OnContactWithPlayer(Game&)
{
    Player* player = game_work.pPlayer;
    // Any contact breaks the clean run, including a harmless high five.
    game_work.cleanRunBroken = 1;
    // Icy sliding is checked first, so it freezes the worker even in a vehicle. Update skips
    // contact for frozen workers, so this happens once.
    if (player->IsIcySliding())
    {
        state = STATE_FROZEN;
        return;
    }
    if (WorkerHighFiveObjective() && !player->IsUsingVehicle() && !player->IsBoosted())
    {
        // highFived makes the count, marker and sound happen once per worker, however long the
        // contact lasts.
        if (!highFived)
        {
            game_work.runStats.scientistsTouched += 1;
            if (TouchedEffect* marker = static_cast<TouchedEffect*>(ActorManager::Instance()->Create(22)))
            {
                marker->Init(nullptr);
                _Vector2<float> at = m_position + _Vector2<float>(0.0f, 16.0f);
                marker->SetPosition(at);
                marker->SetTotalScale(1.85f);
            }
            if (game_work.pSound)
                game_work.pSound->PlayEffect(121);
        }
        highFived = true;
        return;
    }
    if (!player->IsUsingVehicle())
        return;
    const VehicleInfo* vehicle = player->GetVehicleType();
    // Falling, a cowering worker or the red vehicle bursts the clothes. Any other vehicle hit
    // sends the worker bouncing.
    if (player->IsFalling() || state == STATE_FETAL || (vehicle && vehicle->nameHash == WORKER_RED_VEHICLE))
        state = STATE_FRAG;
    else
    {
        // Clears a burn animation that would otherwise play through the bounce.
        if (state == STATE_SHOCK_BURNING || (!isBurning && headSprite.IsPlayingAnim("burn")))
            PlayAnim("run");
        state = STATE_DEATH_BOUNCE;
    }
    // A burning worker was already counted when it was set alight in CollisionResponse, so it is
    // not counted twice.
    if (!isBurning)
        KilledWorker();
}

// This 4 by 16 box is shifted by half the screen size, unlike the player box, and it overwrites
// the same m_rect.
bool Worker::IsColliding(Game&, GameRect* other)
{
    if (state == STATE_FRAG || !other)
        return false;
    const float sx = m_position.x + WorkerLevelOffset().x;
    const long left = static_cast<long>(sx - 2.0f + game_work.screenSize.x / 2.0f);
    const long bottom = static_cast<long>(m_position.y + 8.0f + game_work.screenSize.y / 2.0f);
    m_rect.Set(bottom - 16, left, bottom, left + 4);
    return other->Intersect(m_rect);
}

void Worker::CollisionResponse(Game&, Actor* other)
{
    // Workers already down, frozen or killed ignore further hits, so each hit counts at most once.
    if (state == STATE_FRAG || state == STATE_KNOCK_DEATH || state == STATE_FROZEN || isKilled || !other)
        return;
    switch (other->Type())
    {
    case 2:
    case 13:
    case 16:
    case 19:
        // A worker already bouncing from the player keeps bouncing instead of switching to the
        // knock trajectory.
        if (state != STATE_DEATH_BOUNCE)
        {
            state = STATE_KNOCK_DEATH;
            if (!isBurning)
                KilledWorker();
        }
        break;
    case 3:
        // A zapper only stuns: it does not count as harm.
        state = STATE_KNOCK_DEATH;
        PlayAnim("elec_shock");
        WorkerPlay(68, 70);
        break;
    case 4:
        state = STATE_KNOCK_DEATH;
        KilledWorker();
        PlayAnim("burn");
        WorkerPlay(68, 70);
        break;
    case 5:
        state = STATE_KNOCK_DEATH;
        KilledWorker();
        PlayAnim("burn");
        break;
    case 24:
    case 25:
        // Ignition only takes a standing worker that is not yet burning. Shock_Update ends
        // STATE_SHOCK_BURNING after 0.25 seconds and clears isBurning again.
        if (!isBurning && IsOnFeet())
        {
            KilledWorker();
            PlayAnim("burn");
            isBurning = true;
            state = STATE_SHOCK_BURNING;
            if (game_work.pSound)
                game_work.pSound->PlayEffect(162);
        }
        break;
    // Knocks the worker down without calling KilledWorker, so it is not counted.
    case 35:
        if (state != STATE_DEATH_BOUNCE)
            state = STATE_KNOCK_DEATH;
        break;
    default:
        break;
    }
}

void Worker::Kill()
{
    // Repeated calls do nothing. DeathBounce_Enter sees isKilled and launches the worker away from
    // the player again, and Update removes it once it is off screen.
    if (isKilled)
        return;
    isKilled = true;
    state = STATE_DEATH_BOUNCE;
    FlyAwayFromCharacter();
}

void Worker::GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect)
{
    // The rectangle is 24 wide and 40 tall, centred 3 units above the scrolled position.
    _Vector2<float> q = m_position + WorkerLevelOffset();
    q.y += 3.0f;
    rect.Set(q.x - 12.0f, q.y + 20.0f, q.x + 12.0f, q.y - 20.0f);
}

void Worker::SetIsNude(bool nude)
{
    // wasNude never resets, so the statistic counts each worker once, however often it loses and
    // regains its clothes.
    if (nude && nude != isNude && !wasNude)
        StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_NAKED, 1);
    isNude = nude;
    wasNude = wasNude || isNude;
}
