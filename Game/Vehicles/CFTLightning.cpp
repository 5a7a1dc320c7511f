/*
 * Animates a lightning bolt from a corner near the player to a random end point, or for the (1,
 * -1) direction to the robot dog's visor. Each Update counts down to a new random path, scrolls
 * the end with the level, lays nodes every 32 units along the line with a sine wobble, and
 * measures each segment; Draw batches the segments and a spark at the end. Kill starts a frozen
 * retraction that Retract steps one tick at a time until SpawnNewNodes picks the next path, which
 * then regrows one node per tick.
 */
#include "Game/Vehicles/CFTLightning.h"

#include <cmath>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/OffsetXMLData.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Math/EngineMath.h"
#include "Source/Types/Colour.h"

namespace
{
    // The retraction's and the regrowth's tick, as the single-precision 1/60.
    const float LIGHTNING_TICK = 0.016666668f;
    const float LIGHTNING_SPACING = 32.0f;

    _Vector2<float> LightningLevelOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    RobotDog* LightningDog()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetPetDog() : nullptr;
    }

    float LightningSin(float degrees)
    {
        return std::sin(MathHelper::DegreesToRads<float>(degrees));
    }
}

// NaN is the only value that is unequal to itself.
bool _mtIsNan(float value)
{
    return value != value;
}

CFTLightning::CFTLightning(Vehicle* owner, _Vector2<float> direction)
    : m_respawnTimer(0.0f), m_killTimer(0.0f), m_direction(direction), m_endPos(0.0f, 0.0f), m_owner(owner),
      m_drawRoot(false), m_complete(false), m_growTimer(0.0f), m_growCount(0)
{
    m_texture = Ombrel::Simple2DSystem::LoadImage("textures/effects/electricbolt.tex");
    SpawnNewNodes();
}

CFTLightning::~CFTLightning()
{
    Destroy();
}

void CFTLightning::Destroy()
{
    m_texture = nullptr;
}

void CFTLightning::Kill()
{
    // A nonzero kill timer sends Update into Retract and makes the next SpawnNewNodes regrow the
    // path from zero nodes.
    m_killTimer = LIGHTNING_TICK;
    m_growCount = 0;
}

bool CFTLightning::IsDogBolt() const
{
    // Only the bolt pointing (1, -1) goes to the dog, and only while the player has one.
    return m_direction.x == 1.0f && m_direction.y == -1.0f && LightningDog();
}

_Vector2<float> CFTLightning::Corner() const
{
    const _Vector2<float> player = game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    const _Vector2<float> render = m_owner ? m_owner->GetRenderOffset() : _Vector2<float>(0.0f, 0.0f);
    // The root sits 18 along x and 25 along y from the player, with signs taken from the
    // direction, shifted by the owner's render offset.
    return player + render + _Vector2<float>(18.0f * m_direction.x, 25.0f * m_direction.y);
}

void CFTLightning::SpawnNewNodes()
{
    // After a kill, the path regrows tick by tick and the spark waits; otherwise the path is
    // complete at once.
    m_growTimer = m_killTimer != 0.0f ? LIGHTNING_TICK : 0.0f;
    m_drawRoot = true;
    if (m_growTimer == 0.0f)
        m_complete = true;
    m_killTimer = 0.0f;
    // The factor is the single-precision 0.9 taken into the double product.
    m_respawnTimer = static_cast<float>(mt.genrand_real1() * static_cast<double>(0.9f)) + 0.1f;
    const _Vector2<float> corner = Corner();

    float yBase = 128.0f;
    const s32 ground = game_work.pLevel ? game_work.pLevel->GetGroundType(1) : 0;
    // These ground types lower the band by 32; which type counts depends on the hardware flag.
    if ((game_work.fastHardware && ground == 6) || (!game_work.fastHardware && ground == 2))
        yBase = 128.0f - 32.0f;
    const double r1 = mt.genrand_real1();
    const double r2 = mt.genrand_real1();
    // For example, r1 = 0.5 and r2 = 0.5 give x 104 and y yBase + 12; a leftward bolt halves x to
    // 52 before the corner's x is added, while y only takes the direction's sign.
    m_endPos = _Vector2<float>(static_cast<float>(r1 * 176.0) + 16.0f, static_cast<float>(r2 * 24.0) + yBase);
    if (m_direction.x < 0.0f)
        m_endPos.x *= 0.5f;
    m_endPos.y *= m_direction.y;
    m_endPos.x += corner.x;

    if (IsDogBolt())
        m_endPos = LightningDog()->GetPosition() + LightningLevelOffset();

    for (LightningStruct& node : m_nodes)
    {
        // Random wobble phases in whole degrees from 0 to 359.
        node.wobbleAngleX = static_cast<float>(mt.genrand_int31() % 360);
        node.wobbleAngleY = static_cast<float>(mt.genrand_int31() % 360);
    }
}

void CFTLightning::Update()
{
    // While the bolt retracts, nothing else moves or is laid out.
    if (m_killTimer > 0.0f)
    {
        Retract();
        return;
    }

    const float dt = game_work.frameTime;
    m_respawnTimer -= dt;
    if (m_respawnTimer <= 0.0f)
        SpawnNewNodes();

    float speed = Settings::CURRENT_LEVEL_VELOCITY;
    if (game_work.pLevel)
        speed = (game_work.pLevel->LevelSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) *
                game_work.pLevel->VelocityModifier();
    // Scroll speed is capped at 480 per unit of frame time.
    if (speed >= 480.0f)
        speed = 480.0f;
    const float scroll = speed * dt;

    const bool dogBolt = IsDogBolt();
    const bool title = game_work.pTitleMenu && game_work.pTitleMenu->IsActive();
    // The end scrolls left with the level, except while the title menu is active and for the dog's
    // bolt, which follows the dog instead.
    if (!title && !dogBolt)
        m_endPos.x -= scroll;
    if (dogBolt)
    {
        RobotDog* dog = LightningDog();
        const OffsetXMLData::OFFSET_XML_INFO* e = dog->GetVisorOffsetInformation();
        const _Vector2<float> offset =
            e ? MathHelper::GetPivotedPoint(e->current.offset + _Vector2<float>(0.0f, 10.0f),
                                            dog->GetRotation() - e->current.rotation)
              : _Vector2<float>(0.0f, 0.0f);
        // The visor offset, moved 10 along y, is pivoted by the dog's rotation less the entry's
        // own rotation; the end then moves 4 along y and one frame's scroll along x.
        m_endPos = dog->GetPosition() + offset + LightningLevelOffset();
        m_endPos.y += 4.0f;
        m_endPos.x += scroll;
    }

    Layout();

    // During regrowth, each tick shows one node more: nodes from m_growCount on are hidden again
    // after Layout has activated them.
    if (m_growTimer > 0.0f)
    {
        m_growTimer -= dt;
        if (m_growTimer <= 0.0f)
        {
            m_growTimer = LIGHTNING_TICK;
            ++m_growCount;
            m_drawRoot = true;
            for (int k = m_growCount; k < NODE_COUNT; ++k)
                m_nodes[k].isActive = false;
        }
    }

    const _Vector2<float> corner = Corner();
    // Each length gets 16 extra, so every drawn segment runs 16 past its node.
    m_nodes[0].segmentLength = (m_nodes[0].drawPos - corner).Magnitude() + 16.0f;
    for (int k = 0; k < NODE_COUNT - 1; ++k)
    {
        // NaN positions are zeroed before any length is measured from them.
        for (LightningStruct* node : {&m_nodes[k], &m_nodes[k + 1]})
        {
            if (_mtIsNan(node->drawPos.x))
                node->drawPos.x = 0.0f;
            if (_mtIsNan(node->drawPos.y))
                node->drawPos.y = 0.0f;
        }
        m_nodes[k + 1].segmentLength = (m_nodes[k + 1].drawPos - m_nodes[k].drawPos).Magnitude() + 16.0f;
    }
}

// Frozen: a tick first hides the spark, then one node at a time (from the tip, or for the
// dog's bolt from the root), last the root segment; it ticks on until the next path.
void CFTLightning::Retract()
{
    m_killTimer -= game_work.frameTime;
    if (m_killTimer > 0.0f)
        return;
    m_killTimer = LIGHTNING_TICK;
    // m_complete is true only on the first tick after a complete path, so that tick hides just the
    // spark.
    if (!m_complete)
    {
        int hide = -1;
        if (IsDogBolt())
        {
            for (int i = 0; i < NODE_COUNT && hide < 0; ++i)
                if (m_nodes[i].isActive)
                    hide = i;
        }
        else
            for (int i = NODE_COUNT - 1; i >= 0 && hide < 0; --i)
                if (m_nodes[i].isActive)
                    hide = i;
        if (hide >= 0)
            m_nodes[hide].isActive = false;
        else
            m_drawRoot = false;
    }
    m_complete = false;
}

void CFTLightning::Layout()
{
    const _Vector2<float> corner = Corner();
    _Vector2<float> d = m_endPos - corner;
    const float length = d.Magnitude();
    d.Normalise();
    // The dog's bolt wobbles at 0.7 times the rate, as single-precision products.
    const float stepX = IsDogBolt() ? 108.0f * 0.7f : 108.0f;
    const float stepY = IsDogBolt() ? 72.0f * 0.7f : 72.0f;
    _Vector2<float> p = corner;
    float along = 0.0f;
    for (int j = 0; j < NODE_COUNT; ++j)
    {
        LightningStruct& node = m_nodes[j];
        p += d * LIGHTNING_SPACING;
        along += LIGHTNING_SPACING;
        node.linePos = p;
        // A node is active while it lies more than one spacing short of the end: with length 200,
        // the nodes at 32 through 160 are active and the one at 192 is not.
        node.isActive = length - LIGHTNING_SPACING > along;
        if (node.isActive)
        {
            node.drawPos = node.linePos +
                           _Vector2<float>(10.0f * LightningSin(node.wobbleAngleX), 10.0f * LightningSin(node.wobbleAngleY));
            node.wobbleAngleX += stepX;
            node.wobbleAngleY += stepY;
        }
        // The first inactive node snaps to the end point, so the last drawn segment ends exactly
        // there.
        if (!node.isActive && (j == 0 || m_nodes[j - 1].isActive))
            node.linePos = node.drawPos = m_endPos;
    }
}

void CFTLightning::DrawSegment(_Vector2<float> from, _Vector2<float> to, float length, float thickness)
{
    _Vector2<float> v = to - from;
    v.Normalise();
    v = v * length;
    const float rotation = static_cast<float>(Math::Atan2Idx(v.x, -v.y)) / 182.0f - 90.0f;
    // The quad is centred halfway along v, so it spans from the start to length beyond it.
    game_work.pBatch->Add(8, m_texture, from + v / 2.0f, Colour::White, length, thickness, 0.0f, 0.5f, 0.0f, 1.0f,
                          rotation, nullptr, false, 0);
}

void CFTLightning::Draw()
{
    if (!game_work.pBatch || !m_texture)
        return;
    const bool dogBolt = IsDogBolt();
    const float thickness = static_cast<float>(m_texture->GetHeight()) * (dogBolt ? 1.4f : 1.0f);
    // Segment k runs from node k-1 to node k and is drawn only while node k-1 is active, so the
    // segment into the snapped end node is drawn too.
    for (int k = NODE_COUNT - 1; k >= 1; --k)
        if (m_nodes[k - 1].isActive)
            DrawSegment(m_nodes[k - 1].drawPos, m_nodes[k].drawPos, m_nodes[k].segmentLength, thickness);
    if (m_drawRoot)
        DrawSegment(Corner(), m_nodes[0].drawPos, m_nodes[0].segmentLength, thickness);
    // The spark marks the end only on a complete path, and never for the dog's bolt.
    if (m_complete && !dogBolt)
        game_work.pBatch->Add(9, m_texture, m_endPos, Colour::White, 8.0f, 8.0f, 0.5f, 0.75f, 0.0f, 1.0f, 0.0f, nullptr,
                              false, 0);
}
