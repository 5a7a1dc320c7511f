/*
 * Draws and animates one prestige badge. The constructor loads the edge, fill and icon textures at
 * a reduced size for small badges and slow hardware. Update turns the rays and advances the
 * slide-out after Kill or the eased move started by SetDrawOrder. Draw sends the badge either to
 * the large award layout or to the small grid entry. Text boxes are built on first draw and kept
 * until the badge is destroyed. The highlight, dim and normal setters only switch among those
 * three states, so they never cut short a dying, dead or moving badge.
 */
#include "Game/Missions/MissionBadge.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Missions/Interpolation.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Math/EngineMath.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Vector3.h"

namespace
{
    // Seconds the slide-out started by Kill takes, counted down by Update.
    const float BADGE_DEATH_TIME = 0.25f;
    // Move length used until SetDrawOrder picks a random one.
    const float BADGE_FIRST_MOVE_TIME = 0.15f;
    const float BADGE_RAYS_SCALE = 1.5f;
    // A stacked copy four deep is wholly this colour.
    const Colour BADGE_STACK_COLOUR(33, 42, 68, 255);
    // The grey used in place of white while the badge is dimmed.
    const Colour BADGE_DIMMED_COLOUR(100, 100, 100, 255);

    // For kind "Edge" and name "x" the path is "textures/menus/prestige/badgeEdge_x.tex"; any
    // factor other than 1 asks the loader to scale down by that factor.
    Ombrel::Texture2DPtr BadgeArtwork(const char* kind, const std::string& name, int factor)
    {
        const std::string path = std::string("textures/menus/prestige/badge") + kind + "_" + name + ".tex";
        return DownScaleTextureLoader::LoadImage(Ombrel::AsciiString(path.c_str()), factor != 1, factor);
    }

    // In the game's font, white with a black stroke of 1, built at once.
    Ombrel::BakedStringBox* BadgeTextBox(float pointSize, int width, int height, int lines, int spacing,
                                         const char* text)
    {
        // The caller owns the box; the badge deletes its boxes in the destructor.
        Ombrel::BakedStringBox* box =
            new Ombrel::BakedStringBox(game_work.pFont, pointSize, width, height, Ombrel::ALIGN_CENTRE, lines, spacing);
        box->SetStroke(1.0f, Colour::Black);
        box->SetColour(Colour::White, false);
        box->SetText(text);
        box->Update();
        return box;
    }

    // Queued at scale 1 with no rotation; the callers subtract half the box width from x so the
    // text is centred.
    void BadgeQueueText(int layer, Ombrel::BakedStringBox* box, float x, float y)
    {
        game_work.pBatch->Add(layer, box, _Vector3<float>(x, y, 0.0f), 1.0f, 0.0f);
    }

    float BadgeClamp01(float value)
    {
        return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    }
}

// Scale starts at 0.5 drawn units per texel and m_count stays 0 unless the badge is small and has
// a definition.
MissionBadge::MissionBadge(BADGE_INFO* info, bool small)
    : m_timer(0.0f), m_state(BADGE_STATE_NORMAL), m_small(small), m_earnedOrder(true), m_depth(0), m_count(0),
      m_info(info), m_position(0.0f, 8.0f), m_ascendingPosition(0.0f, 8.0f), m_earnedPosition(0.0f, 8.0f),
      m_slideOffset(0.0f, 0.0f), m_scale(0.5f, 0.5f), m_titleText(nullptr), m_idText(nullptr), m_nameText(nullptr),
      m_raysAngle(0.0f), m_raysAngleReverse(0.0f), m_moveDuration(BADGE_FIRST_MOVE_TIME),
      m_raysScale(BADGE_RAYS_SCALE)
{
    // Small badges draw at 0.25 per texel.
    if (small)
        m_scale /= 2.0f;
    // Without a definition no texture is loaded, and Draw returns at once.
    if (info == nullptr)
        return;
    MissionBadgeManager* badges = MissionBadgeManager::GetInstance();
    // Counts every entry of the collected list with this id, so repeats after all badges are
    // collected raise the count.
    if (small)
        for (u32 id : badges->GetCollected())
        {
            const BADGE_INFO* entry = badges->GetBadgeInfo(id);
            if (entry && entry->id == info->id)
                ++m_count;
        }
    // Example: a small badge on slow hardware gets factor 4, a large one on fast hardware 1; the
    // textures are loaded already shrunk to about the size they are drawn at.
    int factor = 1;
    if (small)
        factor *= 2;
    if (!game_work.fastHardware)
        factor *= 2;
    m_colourTexture = BadgeArtwork("Colour", info->fill, factor);
    m_edgeTexture = BadgeArtwork("Edge", info->border, factor);
    m_iconTexture = BadgeArtwork("Icon", info->icon, factor);
}

// Any box may still be null if it was never drawn; deleting null does nothing.
MissionBadge::~MissionBadge()
{
    delete m_titleText;
    delete m_idText;
    delete m_nameText;
}

// The rays turn per frame, not per second: forward by 1 degree, backward by 0.5 degree.
void MissionBadge::Update()
{
    m_raysAngle += 1.0f;
    if (m_raysAngle >= 360.0f)
        m_raysAngle = 0.0f;
    m_raysAngleReverse -= 0.5f;
    if (m_raysAngleReverse <= 0.0f)
        m_raysAngleReverse = 360.0f;
    // Dying: the timer falls from 0.25 to 0, so the ratio passed to LerpF falls from 1 to 0 and
    // the offset moves from its second argument toward the first, off the left of the screen.
    if (m_state == BADGE_STATE_DYING)
    {
        m_timer -= game_work.frameTime;
        if (m_timer < 0.0f)
            m_timer = 0.0f;
        m_slideOffset.x = LerpF<float>(-game_work.screenSize.x, 0.0f, m_timer / BADGE_DEATH_TIME);
        // Only here does a badge become dead; IsDead is the owner's cue to delete it.
        if (m_timer <= 0.0f)
            m_state = BADGE_STATE_DEAD;
    }
    else if (m_state == BADGE_STATE_MOVING)
    {
        m_timer -= game_work.frameTime;
        if (m_timer < 0.0f)
            m_timer = 0.0f;
        // Fraction of the move still to go: 1 at the start, 0 at the end, clamped in case the
        // timer overshoots.
        const float q = BadgeClamp01(m_timer / m_moveDuration);
        // Just under half a turn in the engine's angle units at the start of the move.
        const u16 angle = static_cast<u16>(static_cast<int>(q * 180.0f * 182.0f));
        // With the cosine of the angle from q, e is about 1 at the start and 0 at the end, easing
        // in and out, so the badge leaves the other order's place and settles on the target.
        const float e = BadgeClamp01(1.0f - (Math::CosIdx(angle) + 1.0f) / 2.0f);
        if (m_earnedOrder)
            m_position = m_earnedPosition + (m_ascendingPosition - m_earnedPosition) * e;
        else
            m_position = m_ascendingPosition + (m_earnedPosition - m_ascendingPosition) * e;
        if (m_timer <= 0.0f)
        {
            // Snaps exactly onto the target so no rounding from the easing remains.
            m_position = m_earnedOrder ? m_earnedPosition : m_ascendingPosition;
            m_state = BADGE_STATE_NORMAL;
        }
    }
}

// When both places are equal only the flag changes and no move starts.
void MissionBadge::SetDrawOrder(bool earned)
{
    m_earnedOrder = earned;
    if (m_ascendingPosition != m_earnedPosition)
    {
        // The move takes 0.15 to 0.40 s, chosen at random for each badge so a grid of badges does
        // not move in lockstep.
        m_moveDuration = static_cast<float>(0.25 * mt.genrand_real1() + 0.15);
        m_timer = m_moveDuration;
        m_state = BADGE_STATE_MOVING;
    }
}

// Works from any state, a move included, and restarts the timer at the full slide time.
void MissionBadge::Kill()
{
    m_state = BADGE_STATE_DYING;
    m_timer = BADGE_DEATH_TIME;
}

void MissionBadge::SetHighlighted()
{
    if (m_state == BADGE_STATE_NORMAL || m_state == BADGE_STATE_DIMMED)
        m_state = BADGE_STATE_HIGHLIGHTED;
}

void MissionBadge::SetDimmed()
{
    if (m_state == BADGE_STATE_NORMAL || m_state == BADGE_STATE_HIGHLIGHTED)
        m_state = BADGE_STATE_DIMMED;
}

void MissionBadge::SetNormal()
{
    if (m_state == BADGE_STATE_DIMMED || m_state == BADGE_STATE_HIGHLIGHTED)
        m_state = BADGE_STATE_NORMAL;
}

// A moving badge is never treated as stacked, so a copy is drawn in full and touchable while it
// travels.
bool MissionBadge::IsStacked() const
{
    return m_depth != 0 && !m_earnedOrder && m_state != BADGE_STATE_MOVING;
}

// Used as the radius of the badge for touches and as the offset of the label below it.
float MissionBadge::HalfEdgeHeight() const
{
    return m_edgeTexture ? static_cast<float>(m_edgeTexture->GetHeight()) * m_scale.y * 0.5f : 0.0f;
}

// Compares squared distances, so no square root is needed; the centre includes the slide offset so
// a dying badge is tested where it is drawn.
bool MissionBadge::IsPointInside(const _Vector2<float>& point, const _Vector2<float>& origin) const
{
    if (IsStacked())
        return false;
    const _Vector2<float> centre = m_position + origin + m_slideOffset;
    const float r = HalfEdgeHeight();
    return (centre - point).MagnitudeSqr() < r * r;
}

Colour MissionBadge::GetColour() const
{
    // The stacked colour is mixed with the base colour by |depth| / 4: a depth of -1 gives 0.25,
    // -4 gives 1.0.
    Colour colour = m_state == BADGE_STATE_DIMMED ? BADGE_DIMMED_COLOUR : Colour::White;
    if (IsStacked())
        colour = Colour::Lerp(BADGE_STACK_COLOUR, colour, static_cast<float>(std::abs(m_depth)) / 4.0f);
    return colour;
}

void MissionBadge::DrawArtwork(int layer, const _Vector2<float>& centre, Colour colour)
{
    // Edge, then fill, then icon into the same layer, so batch order decides which lies on top;
    // each is drawn at its texture size times the scale.
    for (Ombrel::Texture2DPtr* texture : {&m_edgeTexture, &m_colourTexture, &m_iconTexture})
        if (*texture)
            game_work.pBatch->Add(layer, *texture, centre, colour, static_cast<float>((*texture)->GetWidth()) * m_scale.x,
                                  static_cast<float>((*texture)->GetHeight()) * m_scale.y, 0.0f, 1.0f, 0.0f, 1.0f,
                                  0.0f);
}

void MissionBadge::Draw(int layer, const _Vector2<float>& origin)
{
    if (m_info == nullptr)
        return;
    const _Vector2<float> centre = m_position + origin + m_slideOffset;
    // Copies behind the front badge have negative depths and so land in lower layers.
    const int drawLayer = layer + m_depth;
    if (m_small)
        DrawSmall(drawLayer, centre, origin);
    else
        DrawLarge(drawLayer, centre);
}

void MissionBadge::DrawLarge(int layer, const _Vector2<float>& centre)
{
    DrawArtwork(layer, centre, GetColour());
    // Retried on every draw until the rays texture loads.
    if (!m_raysTexture)
        m_raysTexture = Ombrel::Simple2DSystem::LoadImage("textures/Effects/mission/missionRays.tex");
    if (m_raysTexture && m_raysScale > 0.0f)
    {
        const float w = static_cast<float>(m_raysTexture->GetWidth());
        const float h = static_cast<float>(m_raysTexture->GetHeight());
        // Two ray copies two layers below the badge: a larger one turning backward under a
        // normal-sized one turning forward.
        game_work.pBatch->Add(layer - 2, m_raysTexture, centre, Colour::White, w * m_raysScale * 1.2f,
                              h * m_raysScale * 1.2f, 0.0f, 1.0f, 0.0f, 1.0f, m_raysAngleReverse);
        game_work.pBatch->Add(layer - 2, m_raysTexture, centre, Colour::White, w * m_raysScale, h * m_raysScale, 0.0f,
                              1.0f, 0.0f, 1.0f, m_raysAngle);
    }
    // Each text box is built once, on the first large draw.
    if (m_titleText == nullptr)
        m_titleText = BadgeTextBox(32.0f, 332, 48, 1, 0, GETSTRING(&game_work.stringTable, "MISSION_BADGE_RECIEVED"));
    if (m_idText == nullptr)
    {
        char text[256];
        std::snprintf(text, sizeof text, "ID #%03i: %s", static_cast<int>(m_info->id), m_info->GetString());
        m_idText = BadgeTextBox(12.0f, 332, 18, 1, 6, text);
    }
    if (m_nameText == nullptr)
        m_nameText =
            BadgeTextBox(12.0f, 249, 30, 2, 6, GETSTRING(&game_work.stringTable, "MISSION_BADGE_RECIEVED_PROMPT"));
    // The heading and the identification line above the badge, the prompt below it.
    const float h = (game_work.screenSize.y / 2.0f + 63.0f) / 2.0f + 24.0f;
    // 166 and 124.5 are half of the 332 and 249 box widths.
    BadgeQueueText(layer, m_titleText, centre.x - 166.0f, centre.y + h);
    BadgeQueueText(layer, m_idText, centre.x - 166.0f, centre.y + h - 48.0f);
    BadgeQueueText(layer, m_nameText, centre.x - 124.5f, centre.y + 48.0f - h + 24.0f);
}

void MissionBadge::DrawSmall(int layer, const _Vector2<float>& centre, const _Vector2<float>& origin)
{
    const float ws = game_work.screenSize.x;
    const float hs = game_work.screenSize.y;
    // Badges far off screen are skipped whole.
    if (centre.x < -0.6f * ws || centre.x > 0.6f * ws || centre.y < -0.7f * hs || centre.y > 0.7f * hs)
        return;
    DrawArtwork(layer, centre, GetColour());
    // Stacked copies show only their darkened artwork, with no label.
    if (IsStacked())
        return;
    // m_idText also holds the large heading's id line, but a badge is only ever one size, so the
    // two formats never share a box.
    if (m_idText == nullptr)
    {
        char text[32];
        std::snprintf(text, sizeof text, "#%i", static_cast<int>(m_info->id));
        m_idText = BadgeTextBox(12.0f, 332, 18, 1, 6, text);
    }
    // Labels hang from the bottom of the edge artwork.
    const float below = centre.y - HalfEdgeHeight();
    // A dimmed badge draws no label; a highlighted one shows its full name instead of its number.
    if (m_state == BADGE_STATE_NORMAL)
        BadgeQueueText(layer, m_idText, centre.x - 166.0f, below);
    else if (m_state == BADGE_STATE_HIGHLIGHTED)
    {
        if (m_nameText == nullptr)
        {
            char text[256];
            // With two or more copies collected the name adds "(x<count>)"; the count is fixed
            // when the badge is built.
            if (m_count >= 2)
                std::snprintf(text, sizeof text, "ID #%03i: %s (x%i)", static_cast<int>(m_info->id),
                              m_info->GetString(), static_cast<int>(m_count));
            else
                std::snprintf(text, sizeof text, "ID #%03i: %s", static_cast<int>(m_info->id), m_info->GetString());
            m_nameText = BadgeTextBox(12.0f, 332, 18, 1, 6, text);
        }
        // Centred on the grid, not the badge, so a long name stays on screen.
        BadgeQueueText(layer, m_nameText, origin.x - 166.0f, below);
    }
}
