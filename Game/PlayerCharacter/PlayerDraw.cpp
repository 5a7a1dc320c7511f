// The player's drawing: the worn costume pieces, the shadow, the hurt flash and tint, the
// muzzle flash, the head-start boost, the dead character, the riding character, the
// ejected shells and the exhaust.

#include "Game/PlayerCharacter/Player.h"

#include <cmath>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/TransitionInfo.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Vehicles/Vehicle.h"
#include "Game/Vehicles/VehicleGravitySuit.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/Math/EngineMath.h"

namespace
{
    float DrawTextureWidth(Ombrel::Texture2DPtr& t)
    {
        // A missing texture measures 0, so every size derived from it collapses to nothing.
        return t ? static_cast<float>(t->GetWidth()) : 0.0f;
    }

    float DrawTextureHeight(Ombrel::Texture2DPtr& t)
    {
        return t ? static_cast<float>(t->GetHeight()) : 0.0f;
    }

    // sin(160 t degrees) / sin(160 degrees), in the engine's angle units.
    float DrawBoostEase(float t)
    {
        // 182 engine units make one degree, and 29120 is 160 degrees. At t = 1 the ease is 1. At t
        // = 0.5 it is sin 80° / sin 160°, about 2.88, so it overshoots mid-way.
        return Math::SinIdx(static_cast<u16>(static_cast<s32>(t * 160.0f * 182.0f))) / Math::SinIdx(29120);
    }

    bool DrawUsing(u32 perk)
    {
        return PerkSystemManager::GetInstance()->IsUsingPerk(perk);
    }
}

void Player::Draw(Game& game)
{
    // An invisible player draws nothing at all, including shells and the ice cube.
    if (!m_visible)
        return;
    Level* level = game_work.pLevel;
    _Vector2<float> shake = level ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    const float scrollY = level ? level->GetOffset().y : 0.0f;
    // The body moves with the shake and the vertical scroll only. Its x is already on screen.
    const _Vector2<float> pos = m_position + _Vector2<float>(shake.x, shake.y + scrollY);
    _Vector2<float> shadowPos = m_shadowPos + _Vector2<float>(shake.x, shake.y + scrollY);
    const Colour white(255, 255, 255, 255);

    if (m_flash.IsAnimating())
        m_flash.Draw(pos, m_flashRotation, white, _Vector2<float>(1.0f, 1.0f), false);
    if (m_whistleEffect.IsAnimating())
        m_whistleEffect.Draw(pos + _Vector2<float>(20.0f, 10.0f), 0.0f, white, _Vector2<float>(1.0f, 1.0f), false);

    // Exactly one of vehicle, living or dead drawing runs. The ice cube, shells, Vorizuv effect
    // and boost trail follow in every case.
    if (IsUsingVehicle())
        DrawVehicle(pos, shadowPos);
    else if (!IsDead())
    {
        DrawHurt(pos);
        // Only the living character on foot has its shadow nudged by (-3, -1). The width is 1.25
        // times its height and the alpha is 104.
        shadowPos = shadowPos + _Vector2<float>(-3.0f, -1.0f);
        if (m_shadowVisible && game_work.pBatch && pShadow)
            game_work.pBatch->Add(9, pShadow, shadowPos, Colour(255, 255, 255, 104), m_shadowSize * 1.25f,
                                  m_shadowSize, 0.0f, 1.0f, 0.0f, 1.0f, m_shadowRotation);
        DrawTovlo(pos);
        DrawMuzzleFlash(pos);
        DrawBoost(pos);
    }
    else
        DrawTovloDead(pos, shadowPos);

    if (m_iceCube)
        m_iceCube->Draw(pos + m_shakeOffset);
    DrawShells(game);
    if (m_vorizuvEffect)
        m_vorizuvEffect->Draw(this);
    if (DrawUsing(PerkSystemManager::PERK_BOOST_MACHINE))
        m_boostTrail.Draw();
}

void Player::DrawPiece(ClothingInfo* piece, _Vector2<float> pos, float rotation, float spriteRotation,
                       bool immediate, int layer, _Vector2<float>* drawnAt)
{
    Ombrel::Texture2DPtr& texture = piece->pTexture;
    // Sheets have four columns; Vorizuv sheets have four rows and others eight. Column =
    // m_animFrame and row = m_anim. For example, animation 2, frame 1 gives u 0.25 to 0.5 and v
    // 0.25 to 0.375.
    const float h = piece->kind == CLOTHING_KIND_VORIZUV ? 0.25f : 0.125f;
    float u0 = static_cast<float>(m_animFrame) * 0.25f, u1 = u0 + 0.25f;
    const float v0 = static_cast<float>(m_anim) * h, v1 = v0 + h;
    _Vector2<float> offset = TurnOffset(piece->offset, rotation);
    // Walking left during the intro swaps the u range to mirror the picture. The offset is flipped
    // to match.
    if (m_state == STATE_INTRO && m_velocity.x < 0.0f)
    {
        const float u = u0;
        u0 = u1;
        u1 = u;
        offset.x = -offset.x;
    }
    const _Vector2<float> at = pos + offset + m_shakeOffset;
    const _Vector2<float> size(DrawTextureWidth(texture) * 0.25f, DrawTextureHeight(texture) * h);
    // An immediate draw goes straight to the screen. Otherwise it is batched on the given layer
    // and skipped without a batch.
    if (immediate)
        Ombrel::Simple2DSystem::DrawSprite(texture, at, size, spriteRotation, u0, u1, v0, v1);
    else if (game_work.pBatch)
        game_work.pBatch->Add(layer, texture, at, Colour(255, 255, 255, 255), size.x, size.y, u0, u1, v0, v1,
                              spriteRotation);
    if (drawnAt)
        *drawnAt = at;
}

void Player::DrawTovlo(_Vector2<float> pos)
{
    const float r = m_rotation;
    // Normally the head cancels the body's tilt. Under any boost it tilts back by a fraction:
    // -25r/30 with a boost ring, else -25r/68. With r = 30 that is -25 or about -11 degrees.
    float head = -r;
    Level* level = game_work.pLevel;
    if (IsBoosted() || (level && level->GetSpeedIncreaseValue() > 0.0f) || m_stateCountdown != 0.0f)
        head = level && level->boostRingBoost ? -25.0f * r / 30.0f : -25.0f * r / 68.0f;
    DrawTovlo(pos, r, head, false, false);
}

void Player::DrawTovlo(_Vector2<float> pos, float rotation, float headRotation, bool immediate, bool drawVorizuv)
{
    // The overlay frame is a flat index of four per row. For example, animation 2, frame 1 is
    // frame 9.
    const int frame = m_animFrame + 4 * m_anim;
    for (ClothingInfo* piece : m_clothing)
    {
        if (!piece || !piece->pTexture)
            continue;
        // The Vorizuv piece is hidden on a vehicle, in the intro and when dead, unless the caller
        // asks for it.
        if (piece->kind == CLOTHING_KIND_VORIZUV && !drawVorizuv &&
            (m_state == STATE_VEHICLE || m_state == STATE_INTRO || IsDead()))
            continue;
        const float spriteRotation = piece->kind == CLOTHING_KIND_HEAD ? headRotation : -rotation;
        _Vector2<float> at;
        DrawPiece(piece, pos, rotation, spriteRotation, immediate, 10, &at);
        if (piece->kind == CLOTHING_KIND_BODY)
            m_airTovlos.Draw(at, frame, immediate, spriteRotation);
        else if (piece->kind == CLOTHING_KIND_HEAD)
            m_xRayGlasses.Draw(at, frame, immediate, 10, spriteRotation);
    }
    if (DrawUsing(PerkSystemManager::PERK_LEAD_BOOTS) && (m_fastFallVelocity.y < 0.0f || m_fastFallAlpha != 0))
    {
        // While fire is held, the live fall speed drives the effect; otherwise the stored
        // fast-fall speed does. Upward speed counts as 0.
        const float v = _fireHeld ? m_velocity.y : m_fastFallVelocity.y;
        DrawFastFallEffect(v < 0.0f ? v : 0.0f, pos + m_shakeOffset);
    }
}

void Player::DrawVehicle(_Vector2<float> pos, _Vector2<float> shadowPos)
{
    // Shadow, costume and head need both a visible shadow and a vehicle. The hurt effect below is
    // drawn regardless.
    if (m_shadowVisible && m_vehicle)
    {
        // The shadow is stretched to the vehicle. Size 24.5 with a vehicle shadow width of 50
        // gives 50.
        const float width = m_shadowSize / 24.5f * m_vehicle->GetShadowWidth();
        if (game_work.pBatch && pShadow)
            game_work.pBatch->Add(9, pShadow, shadowPos, Colour(255, 255, 255, 104), width, m_shadowSize, 0.0f, 1.0f,
                                  0.0f, 1.0f, m_shadowRotation);
        VehiclePickupSequence* sequence = game_work.pVehiclePickup;
        if (sequence && sequence->IsDrawingComponents())
        {
            const int flags = sequence->GetTovloRenderFlags();
            for (ClothingInfo* piece : m_clothing)
            {
                // The sequence's flags choose which pieces show, one bit per piece kind.
                if (!piece || !piece->pTexture || !(flags & (1 << piece->kind)))
                    continue;
                // When the flags are exactly 2, the head follows the vehicle's head data instead
                // of the character's own frame.
                if (piece->kind == CLOTHING_KIND_HEAD && flags == 2)
                {
                    HEAD_DATA* headData = m_vehicle->GetHeadData();
                    if (!headData)
                        continue;
                    const _Vector2<float> at = pos + TurnOffset(piece->offset, m_rotation) + m_shakeOffset;
                    // A head frame of 9 gives column 1 (u 0.25) and row 2 (v 0.25).
                    const float c = static_cast<float>(headData->headFrame % 4) * 0.25f;
                    const float r = static_cast<float>(headData->headFrame / 4) * 0.125f;
                    if (game_work.pBatch)
                        game_work.pBatch->Add(10 + headData->priority, piece->pTexture, at, Colour(255, 255, 255, 255),
                                              DrawTextureWidth(piece->pTexture) * 0.25f,
                                              DrawTextureHeight(piece->pTexture) * 0.125f, c, c + 0.25f, r,
                                              r + 0.125f, -headData->rotation);
                    m_xRayGlasses.Draw(at, headData->headFrame, false, 10 + headData->priority, -headData->rotation);
                    continue;
                }
                _Vector2<float> at;
                DrawPiece(piece, pos, m_rotation, -m_rotation, false, 10, &at);
                const int frame = m_animFrame + 4 * m_anim;
                if (piece->kind == CLOTHING_KIND_BODY)
                    m_airTovlos.Draw(at, frame, false, -m_rotation);
                else if (piece->kind == CLOTHING_KIND_HEAD)
                    m_xRayGlasses.Draw(at, frame, false, 10, -m_rotation);
            }
        }
        else
        {
            m_vehicle->Draw();
            HEAD_DATA* headData = m_vehicle->GetHeadData();
            for (ClothingInfo* piece : m_clothing)
            {
                if (!piece || piece->kind != CLOTHING_KIND_HEAD || !piece->pTexture || !headData)
                    continue;
                // Here the vehicle draws itself, and only the head piece is added at the head
                // data's offset.
                _Vector2<float> offset = headData->offset + piece->offset;
                float spriteRotation = -headData->rotation;
                // The suit on the ceiling is its floor picture mirrored about its centre; the head
                // data place the head on the upright picture, so the head is mirrored with it.
                auto* suit = dynamic_cast<VehicleGravitySuit*>(m_vehicle);
                const bool mirrored = suit && suit->DrawScaleY() < 0.0f;
                if (mirrored)
                {
                    offset.y = -offset.y;
                    spriteRotation = -spriteRotation;
                }
                const float vehicleRotation = m_vehicle->GetRotation();
                // The head offset turns with the vehicle, and the head sprite turns the opposite
                // way with it.
                if (vehicleRotation != 0.0f)
                {
                    offset = TurnOffset(offset, vehicleRotation);
                    spriteRotation -= vehicleRotation;
                }
                const _Vector2<float> at = pos + m_vehicle->GetRenderOffset() + offset;
                const float c = static_cast<float>(headData->headFrame % 4) * 0.25f;
                const float r = static_cast<float>(headData->headFrame / 4) * 0.125f;
                if (game_work.pBatch)
                    game_work.pBatch->Add(10 + headData->priority, piece->pTexture, at, Colour(255, 255, 255, 255),
                                          DrawTextureWidth(piece->pTexture) * 0.25f,
                                          DrawTextureHeight(piece->pTexture) * 0.125f, c, c + 0.25f,
                                          mirrored ? r + 0.125f : r, mirrored ? r : r + 0.125f, spriteRotation);
                m_xRayGlasses.Draw(at, headData->headFrame, false, 10 + headData->priority, spriteRotation, mirrored);
            }
        }
    }
    // The hurt effect is drawn in every vehicle case, even without a shadow or vehicle.
    DrawHurt(pos);
}

void Player::DrawHurt(_Vector2<float> pos)
{
    if (m_hurtTimer <= 0.0f || !game_work.pBatch)
        return;
    const Colour white(255, 255, 255, 255);
    // The hit effect is a strip of four frames drawn 64 by 64 at the body.
    const float u = static_cast<float>(m_hurtFrame) * 0.25f;
    if (pHitEffect)
        game_work.pBatch->Add(10, pHitEffect, pos, white, 64.0f, 64.0f, u, u + 0.25f, 0.0f, 1.0f, 0.0f);
    const float ratio = m_hurtTimer / 0.15f;
    // The red tint holds at alpha 192 until the last 0.15 s, then fades linearly. A timer of 0.075
    // gives 96.
    const u8 alpha = ratio >= 1.0f ? 192 : static_cast<u8>(192.0f * ratio);
    const Colour tint(239, 49, 8, alpha);
    const float w = game_work.screenSize.x, h = game_work.screenSize.y;
    if (pScreenEffect)
    {
        // Two half-screen bands are drawn. The second has negative width and height, which mirrors
        // the first.
        game_work.pBatch->Add(15, pScreenEffect, _Vector2<float>(0.0f, h / 4.0f), tint, w, h / 2.0f, 0.0f, 1.0f, 0.0f,
                              1.0f, 0.0f);
        game_work.pBatch->Add(15, pScreenEffect, _Vector2<float>(0.0f, -h / 4.0f), tint, -w, -h / 2.0f, 0.0f, 1.0f,
                              0.0f, 1.0f, 0.0f);
    }
}

void Player::DrawMuzzleFlash(_Vector2<float> pos)
{
    const float life = m_weaponInfo.effectDisplayLife;
    // The flash shows only in the Vorizuv state and only while its time is strictly between 0 and
    // the display life.
    if (m_state != STATE_VORIZUV || !ShouldDrawVorizuvMuzzleFlash() || m_muzzleFlashTime == 0.0f ||
        m_muzzleFlashTime >= life || !game_work.pBatch || !pMuzzleFlashTexture)
        return;
    const _Vector2<float> offset = TurnOffset(m_weaponInfo.spawnOffset, m_rotation);
    // The frame index follows progress times frameCount, while the column width comes from
    // effectFrameCount, guarded against 0. For example, life 0.1, time 0.05 and 4 frames give
    // frame 2 at u 0.5 to 0.75.
    const int n = static_cast<int>(m_muzzleFlashTime / life * static_cast<float>(m_weaponInfo.frameCount));
    const float c = 1.0f / static_cast<float>(m_weaponInfo.effectFrameCount > 0 ? m_weaponInfo.effectFrameCount : 1);
    const float u = static_cast<float>(n) * c;
    game_work.pBatch->Add(12, pMuzzleFlashTexture, pos + offset + m_shakeOffset, m_weaponInfo.projectileColour,
                          DrawTextureWidth(pMuzzleFlashTexture) * c, DrawTextureHeight(pMuzzleFlashTexture), u, u + c,
                          0.0f, 1.0f, -m_rotation);
}

void Player::DrawBoost(_Vector2<float> pos)
{
    Level* level = game_work.pLevel;
    if (!level || (!IsBoostedUsingHeadstart() && !level->IsPlayerBoosting()) || level->IsReversing() ||
        !game_work.pBatch)
        return;
    Colour colour(255, 255, 255, 255);
    const bool boosted = IsBoosted();
    // Once the boost ends, the glow fades over 0.4 s of state time. At 0.2 s the alpha is 127.
    if (!boosted)
    {
        const float fade = m_stateTime / 0.4f;
        colour.a = fade < 1.0f ? static_cast<u8>(255.0f * (1.0f - fade)) : 0;
    }
    // One wrap step brings the frame into 0..3. For example, -1 becomes 3 and 5 becomes 1.
    int f = m_animFrame;
    if (f < 0)
        f += 4;
    else if (f > 3)
        f -= 4;
    const float u = static_cast<float>(f) * 0.25f;
    Ombrel::Texture2DPtr* effect = nullptr;
    // Only boost speeds of exactly 6000 and 3000 have an effect texture. Any other speed draws
    // nothing.
    if (m_boostSpeed == 6000.0f)
        effect = &pBoostEffect1500;
    else if (m_boostSpeed == 3000.0f)
        effect = &pBoostEffect;
    if (!effect)
        return;
    if (*effect)
    {
        const float w = DrawTextureWidth(*effect), h = DrawTextureHeight(*effect);
        // The glow's width and height ease through DrawBoostEase. The x shift keeps it centred on
        // the full quarter-width cell.
        const _Vector2<float> size(w * 0.25f * DrawBoostEase(m_boostScale.x), h * DrawBoostEase(m_boostScale.y));
        game_work.pBatch->Add(12, *effect, pos + _Vector2<float>(w * 0.25f / 2.0f - size.x / 2.0f, 0.0f), colour,
                              size.x, size.y, u, u + 0.25f, 0.0f, 1.0f, 0.0f);
    }
    // The trail behind the body is drawn only in the boost state.
    if (m_state != STATE_BOOST)
        return;
    Ombrel::Texture2DPtr& trail = m_boostSpeed == 6000.0f ? pBoostTrail1500 : pBoostTrail;
    if (!trail)
        return;
    const Colour white(255, 255, 255, 255);
    _Vector2<float> t = pos + _Vector2<float>(-12.0f, 0.0f);
    const _Vector2<float> size(DrawTextureWidth(trail) * 0.25f, DrawTextureHeight(trail) * 0.25f);
    const float w = boosted ? DrawBoostEase(m_boostWave.y) : 1.0f;
    // The head piece is row 0 while boosted and row 1 while fading. The stretch rows are 2 and 3
    // of the sheet.
    const float headV = boosted ? 0.0f : 0.25f;
    game_work.pBatch->Add(8, trail, t, white, size.x, size.y * w, u, u + 0.25f, headV, headV + 0.25f, 0.0f);
    t.x -= size.x / 2.0f;
    const float stretchV = boosted ? 0.5f : 0.75f;
    float k = m_boostWave.x;
    if (!boosted)
    {
        const float fading = 1.0f - m_stateTime / 0.4f;
        k = fading > 0.5f ? fading : 0.5f;
    }
    // A fading trail shrinks with state time, but never below half. On a 480-wide screen it is at
    // least (240 + 128) × 0.5 = 184 long.
    const float length = (game_work.screenSize.x / 2.0f + 128.0f) * k;
    // The stretched strip is moved left by half the head's width and half its own length, putting
    // it behind the head piece.
    t.x -= length / 2.0f;
    game_work.pBatch->Add(8, trail, t, white, length, size.y * w, u, u + 0.25f, stretchV, stretchV + 0.25f, 0.0f);
}

void Player::DrawTovloDead(_Vector2<float> pos, _Vector2<float> shadowPos)
{
    // The dead body's shadow is not nudged like the living one's.
    if (m_shadowVisible && game_work.pBatch && pShadow)
        game_work.pBatch->Add(9, pShadow, shadowPos, Colour(255, 255, 255, 104), m_shadowSize * 1.25f, m_shadowSize,
                              0.0f, 1.0f, 0.0f, 1.0f, m_shadowRotation);
    // In the tumbling animation 6, the ball is turned 90 degrees back from the body.
    const float ballAngle = m_anim == 6 ? m_rotation - 90.0f : m_rotation;
    for (ClothingInfo* piece : m_clothing)
    {
        if (!piece || !piece->pTexture)
            continue;
        const float h = piece->kind == CLOTHING_KIND_VORIZUV ? 0.25f : 0.125f;
        // Rows that would run past the sheet are skipped. Vorizuv in animation 6 gives 6 × 0.25 +
        // 0.25 = 1.75, so it is hidden. An eight-row piece in animation 7 ends at exactly 1.0 and
        // is drawn.
        if (static_cast<float>(m_anim) * h + h > 1.0f)
            continue;
        DrawPiece(piece, pos, m_rotation, -m_rotation, false, 10, nullptr);
    }
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    const bool rubber = perks->IsUsingPerk(PerkSystemManager::PERK_RUBBER_BONES);
    // The ball shows by the same test as HasRubberBouncesLeft, so it disappears after the burst.
    if (rubber && static_cast<float>(m_rubberBounceCount) < perks->GetPerkValue(PerkSystemManager::PERK_RUBBER_BONES) &&
        game_work.pBatch && pRubberBall)
    {
        UpdateBallVerts(m_rubberBallVerts, pos + m_shakeOffset,
                        _Vector2<float>(DrawTextureWidth(pRubberBall), DrawTextureHeight(pRubberBall)), ballAngle);
        game_work.pBatch->AddVerts(11, pRubberBall, m_rubberBallVerts, 6, false, _Vector2<float>(0.0f, 0.0f), 0.0f,
                                   0.0f, Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
        if (pRubberBallShine)
        {
            // The shine is drawn at angle 0, so its highlight stays put while the ball turns.
            UpdateBallVerts(m_rubberBallShineVerts, pos + m_shakeOffset,
                            _Vector2<float>(DrawTextureWidth(pRubberBallShine), DrawTextureHeight(pRubberBallShine)),
                            0.0f);
            game_work.pBatch->AddVerts(11, pRubberBallShine, m_rubberBallShineVerts, 6, false,
                                       _Vector2<float>(0.0f, 0.0f), 0.0f, 0.0f,
                                       Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
        }
    }
    // Dead, the fast-fall effect shows only while fast falling, and not while the ball is still
    // growing. With the ball it is offset by (5, -3).
    if (perks->IsUsingPerk(PerkSystemManager::PERK_LEAD_BOOTS) && (m_velocity.y < 0.0f || m_fastFallAlpha != 0))
    {
        float s = m_velocity.y < 0.0f ? m_velocity.y : 0.0f;
        if (!ShouldFastFallWhileDead())
            s = 0.0f;
        if (rubber && m_rubberBallTime < 0.40000004f)
            s = 0.0f;
        const _Vector2<float> offset = rubber ? _Vector2<float>(5.0f, -3.0f) : _Vector2<float>(0.0f, 0.0f);
        DrawFastFallEffect(s, pos + m_shakeOffset + offset);
    }
}

void Player::UpdateBallVerts(Ombrel::QUADCUSTOMVERTEX* verts, _Vector2<float> c, _Vector2<float> size, float a)
{
    auto sinDeg = [](float d) { return std::sin(d * 0.017453292f); };
    auto cosDeg = [](float d) { return std::cos(d * 0.017453292f); };
    // X and Y are the half-axes turned by a. At a = 0, X = (w/2, 0) and Y = (0, h/2).
    const _Vector2<float> X(sinDeg(a + 90.0f) * size.x / 2.0f, cosDeg(a + 90.0f) * size.x / 2.0f);
    const _Vector2<float> Y(sinDeg(a) * size.y / 2.0f, cosDeg(a) * size.y / 2.0f);
    // The squash follows the wobble. At a spin of 630, sin(630°) = -1 gives q = 0.75, so the ball
    // is wider by 1/0.75 and 0.75 as tall. At 0 it is round.
    const float q = 1.0f + sinDeg(m_rubberBallSpin) * m_rubberBallSpin / 630.0f * 0.25f;
    // The ball grows over the 0.2 s to 0.4 s of m_rubberBallTime. The eased value g scales the
    // whole quad.
    float grow = (m_rubberBallTime - 0.20000002f) / (0.40000004f - 0.20000002f);
    grow = grow < 0.0f ? 0.0f : (grow > 1.0f ? 1.0f : grow);
    const float g = SinTransition(grow, 140.0f);
    auto corner = [&](Ombrel::QUADCUSTOMVERTEX& v, _Vector2<float> d, float u, float vv) {
        v.x = c.x + d.x / q * g;
        v.y = c.y + d.y * q * g;
        v.z = 0.0f;
        v.color = Colour(255, 255, 255, 255).PlatformColour();
        v.u = u;
        v.v = vv;
    };
    // The six vertices make two triangles sharing the diagonal between vertices 1 and 2. Those two
    // are copied rather than recomputed.
    corner(verts[0], X + Y, 1.0f, 0.0f);
    corner(verts[1], Y - X, 0.0f, 0.0f);
    corner(verts[2], X - Y, 1.0f, 1.0f);
    verts[3] = verts[2];
    verts[4] = verts[1];
    corner(verts[5], _Vector2<float>(0.0f, 0.0f) - X - Y, 0.0f, 1.0f);
}

void Player::DrawFastFallEffect(float fallSpeed, _Vector2<float> pos)
{
    const float sv = Settings::START_VELOCITY;
    const float velocity = game_work.pLevel ? game_work.pLevel->Velocity() : sv;
    // S is the distance the level moves this frame relative to START_VELOCITY, scaled by the
    // weapon's velocity scalar. The effect's strength r is the fall speed in units of S.
    const float S =
        Settings::SafeDivide((velocity - sv) * m_weaponInfo.TOVLO_VELOCITY_SCALAR + sv, sv) * 60.0f * game_work.frameTime;
    // A frame of no length (the level frozen) has no fall to show: the strength is 0 then,
    // never a ratio that is not a number.
    float r = S != 0.0f ? std::fabs(fallSpeed) / S : 0.0f;
    if (!std::isfinite(r))
        r = 0.0f;
    const float p01 = GetProgressBetween(r, 0.0f, 1.0f, true);
    const float p15 = GetProgressBetween(r, 1.0f, 5.0f, true);
    _Vector2<float> scale(0.75f + 0.25f * p15, 0.5f + 0.5f * p15);
    // The alpha is 25 over r 0 to 1 and 230 more over r 1 to 5. For example, r = 3 gives 140, and
    // r of 5 or more gives 255. It is stored because a non-zero value keeps the effect drawn.
    m_fastFallAlpha = static_cast<u8>(25.0f * p01 + 230.0f * p15);
    // Below r = 1 the effect eases up to (0.75, 0.5). Above it, it grows toward (1, 1) at r = 5
    // and wobbles by up to 0.1 with m_bobPhase.
    if (r < 1.0f)
    {
        const float k = SinTransition(p01, 140.0f);
        scale = _Vector2<float>(0.75f * k, 0.5f * k);
    }
    else
    {
        const float wobble = Math::SinIdx(static_cast<u16>(static_cast<s32>(m_bobPhase * 360.0f * 182.0f))) * 0.1f;
        scale = scale + _Vector2<float>(wobble, wobble);
    }
    // The y shift is hh × (scale.y - 1). At full height it is 0; at 0.5 it moves the effect by
    // -hh/2, so one end holds still while it scales.
    const float hh = m_fastFallEffect.GetHeight() / 2.0f - 12.0f;
    m_fastFallEffect.Draw(pos + _Vector2<float>(-5.0f, -hh + scale.y * hh), 0.0f,
                          Colour(255, 255, 255, m_fastFallAlpha), scale, false);
}

void Player::DrawShells(Game&)
{
    if (!game_work.pBatch || !pShellTexture)
        return;
    Level* level = game_work.pLevel;
    const _Vector2<float> shake = level ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    const float scrollY = level ? level->GetOffset().y : 0.0f;
    // Only active, visible shells are drawn, each 4 by 8. They get the scroll and shake like the
    // body but no horizontal level offset.
    for (SHELL_INFO& s : m_shells)
        if (s.active && s.visible)
            game_work.pBatch->Add(12, pShellTexture, s.position + s.offset + _Vector2<float>(0.0f, scrollY) + shake,
                                  Colour(255, 255, 255, 255), 4.0f, 8.0f, 0.0f, 1.0f, 0.0f, 1.0f, s.rotation);
}
