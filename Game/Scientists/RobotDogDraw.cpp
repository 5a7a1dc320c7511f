// The dog on the draw queue: its shadow, body, bark bubble, the accessories of its rides
// and the separate head of the animations drawn without one.
#include "Game/Scientists/RobotDog.h"

#include <cmath>

#include "Game/App/Batch.h"
#include "Source/Types/Colour.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/LevelGeneration/Level.h"

namespace
{
    float DrawSign(float v)
    {
        return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    }

    const Colour dogDrawOpaque(255, 255, 255, 255);
    const _Vector2<float> dogDrawUnit(1.0f, 1.0f);
}

// Linear in height: 24.5 with the dog 14 units above its floor, and about 0.096 smaller for each
// unit higher. 114 units higher gives about 13.5.
float RobotDog::ShadowScale(float drawnY, float groundY)
{
    return 24.5f - 0.09607843f * (drawnY - (groundY - 14.0f));
}

// Frame 5 is column 1, row 1: u 0.25 to 0.5, v 0.5 to 1.
void RobotDog::FinCell(int renderFrame, float uv[4])
{
    uv[0] = static_cast<float>(renderFrame % 4) * 0.25f;
    uv[1] = uv[0] + 0.25f;
    uv[2] = static_cast<float>(renderFrame / 4) * 0.5f;
    uv[3] = uv[2] + 0.5f;
}

void RobotDog::Draw(Game&)
{
    if (!m_onScreen)
        return;
    Batch* batch = game_work.pBatch;
    // Everything is placed at P, the position moved by all of the level's offsets.
    const _Vector2<float> P =
        m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));

    const float s = ShadowScale(P.y, m_groundY);
    // The shadow is drawn before the visibility check, so a hidden dog on screen still leaves one.
    if (batch && pShadow)
        batch->Add(8, pShadow, P, Colour(255, 255, 255, 104), s, s, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);

    _Vector2<float> S = m_scale;
    // Once the falling-asleep animation has ended, the dog breathes: its scale swells between 1.0
    // and 1.05 times.
    if (m_sprite.IsPlayingAnim(Ombrel::AsciiString("fallAsleep")) && !m_sprite.IsAnimating())
        S = S * (1.025f + 0.025f * std::sin(2.5f * m_sleepTime));
    // Keeps the feet on the floor while the body is stretched or squashed.
    const float dy = DrawSign(S.y) * (std::fabs(S.y) - 1.0f) * m_sprite.GetHeight() / 2.0f;

    if (!m_visible)
        return;

    _Vector2<float> B(0.0f, 0.0f);
    // Riding the bird, the body is shifted by (-1, 13), turned with the dog.
    if (m_birdSprite)
        B = MathHelper::GetPivotedPoint(_Vector2<float>(-1.0f, 13.0f), m_rotation);
    const _Vector2<float> feet(P.x, P.y + dy);
    m_sprite.Draw(feet + B, m_rotation, Colour::White, S, false);

    if (m_barkSprite.IsAnimating())
    {
        // The bubble sits 16 units toward the facing side, is mirrored with it, and keeps unit
        // size whatever the body's scale.
        const float f = DrawSign(m_scale.x);
        const _Vector2<float> o = MathHelper::GetPivotedPoint(_Vector2<float>(16.0f * f, 1.0f + dy), m_rotation);
        m_barkSprite.Draw(P + o, m_rotation, Colour::White, _Vector2<float>(f, 1.0f), false);
    }

    if (m_birdSprite)
        m_birdSprite->Draw(P, m_rotation, dogDrawOpaque, dogDrawUnit, false);

    // Each accessory is placed by the body's current frame, so a frame without an entry draws
    // none.
    const int frame = static_cast<int>(m_sprite.GetSpriteFrame());
    if (m_hasHelmet)
    {
        OffsetXMLData::OFFSET_XML_INFO* e = sVisorXmlData.GetOffsetInformation(frame, m_rotation);
        if (e && m_helmetSprite)
            m_helmetSprite->Draw(P + e->current.offset, m_rotation - e->current.rotation, dogDrawOpaque, dogDrawUnit,
                                 false);
    }

    if (m_hasRocket)
    {
        OffsetXMLData::OFFSET_XML_INFO* e = sMechRocketXmlData.GetOffsetInformation(frame, m_rotation);
        if (e && m_rocketSprite)
        {
            const float angle = m_rotation - e->current.rotation;
            if (m_RocketBoosterflame.IsAnimating())
            {
                // Before turning, the flame sits left of the rocket, overlapping it by 4 units.
                const float x = (m_rocketSprite->GetWidth() + m_RocketBoosterflame.GetWidth()) / -2.0f + 4.0f;
                const _Vector2<float> q = MathHelper::GetPivotedPoint(_Vector2<float>(x, 0.0f), angle);
                m_RocketBoosterflame.Draw(P + e->current.offset + q, angle, dogDrawOpaque, dogDrawUnit, false);
            }
            m_rocketSprite->Draw(P + e->current.offset, angle, dogDrawOpaque, dogDrawUnit, false);
        }
    }

    if (m_hasFin && m_finTexture && batch)
    {
        // Mirroring either axis flips the angle the fin table is looked up by. The drawn size is
        // one cell, a quarter of the width and half the height, scaled with the body, and the
        // cell's own priority is raised by 12.
        const float a = m_rotation * DrawSign(m_scale.y) * DrawSign(m_scale.x);
        OffsetXMLData::OFFSET_XML_INFO* e = sFinXmlData.GetOffsetInformation(frame, a);
        if (e)
        {
            float uv[4];
            FinCell(e->current.renderFrame, uv);
            const _Vector2<float> at =
                feet + _Vector2<float>(e->current.offset.x * m_scale.x, e->current.offset.y * m_scale.y);
            batch->Add(e->current.priority + 12, m_finTexture, at, Colour::White,
                       static_cast<float>(m_finTexture->GetWidth()) * m_scale.x * 0.25f,
                       static_cast<float>(m_finTexture->GetHeight()) * m_scale.y * 0.5f, uv[0], uv[1], uv[2], uv[3],
                       m_rotation - e->current.rotation, nullptr);
        }
    }

    if (m_sprite.IsPlayingAnim(Ombrel::AsciiString("noHead")))
    {
        // The head is drawn on its own only in the noHead animation. It is pivoted 7 units forward
        // and turned by a quarter of the body's rotation.
        const _Vector2<float> A = P + MathHelper::GetPivotedPoint(_Vector2<float>(7.0f, 0.5f), m_rotation);
        const _Vector2<float> k(-5.0f, -6.0f);
        // Subtracting k, turning, then adding k back turns the anchor about the point k.
        const _Vector2<float> R = GetRenderPosition(A, k, MathHelper::DegreesToRads(-m_rotation));
        m_headSprite.Draw(R + k, m_rotation / 4.0f, dogDrawOpaque, dogDrawUnit, false);
    }
}
