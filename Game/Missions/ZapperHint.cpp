/*
 * Each update picks the first zapper that is on and not yet passed, and stores its two ends
 * shifted by the level offset. Draw then lays columns of scrolling arrows along that zapper on the
 * side to pass it. Update must run before Draw, because Draw uses the ends, phase and scale that
 * Update leaves. Nothing is drawn while the pass count from SetUpDown is zero. Column sizes
 * persist between draws and are reset whenever the watched zapper changes.
 */
#include "Game/Missions/ZapperHint.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Obstacle.h"
#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Math/EngineMath.h"
#include "Source/Types/Colour.h"

namespace
{
    const int ZAPPER_HINT_LAYER = 8;
    const float ZAPPER_HINT_SPACING = 24.0f;
    const float ZAPPER_HINT_ARROW_STEP = 48.0f;
    // No room beside a zapper whose end lies beyond this height on the side to pass.
    const float ZAPPER_HINT_END_LIMIT = 104.0f;
    const float ZAPPER_HINT_SCREEN_LIMIT = 106.0f;

    float ZapperHintWrap(float phase)
    {
        return phase > 1.0f ? phase - 1.0f : phase;
    }

    float ZapperHintClamp01(float v)
    {
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }

    _Vector2<float> ZapperHintLevelOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }
}

ZapperHint::ZapperHint()
    : m_zapper(nullptr), m_lastZapper(nullptr), m_end1(game_work.screenSize), m_end2(game_work.screenSize),
      m_phase(0.0f), m_scale(1.0f), m_pointUp(false), m_rotating(false), m_passCount(0), m_upright(false)
{
    for (int i = 0; i < NUM_COLUMNS; ++i)
        m_leftSize[i] = m_rightSize[i] = 0.0f;
}

ZapperHint::~ZapperHint()
{
    Destroy();
}

void ZapperHint::Init()
{
    m_zapper = m_lastZapper = nullptr;
    m_arrowTexture = Ombrel::Simple2DSystem::LoadImage("textures/Effects/mission/arrow.tex");
    m_passCount = 0;
}

void ZapperHint::Destroy()
{
    m_arrowTexture = nullptr;
}

void ZapperHint::SetUpDown(bool up, int count)
{
    m_pointUp = up;
    m_passCount = count;
}

// Any different zapper, including nullptr after a real one, pops the arrows to triple size and
// empties every column so they grow in afresh.
void ZapperHint::SetZaper(Obstacle* zapper)
{
    if (zapper != m_lastZapper)
    {
        m_scale = 3.0f;
        for (int i = 0; i < NUM_COLUMNS; ++i)
            m_leftSize[i] = m_rightSize[i] = 0.0f;
    }
    m_zapper = zapper;
    m_lastZapper = zapper;
}

void ZapperHint::UpdateZapper()
{
    // Comparing against the previous frame's pick makes the pop happen only on a change. After a
    // frame with no pick, the next find counts as a change.
    m_lastZapper = m_zapper;
    m_zapper = nullptr;
    List<Actor*>::Iterator it;
    for (long n = 0; Actor* actor = ActorManager::Instance()->GetActor(3, n, &it); ++n)
    {
        Obstacle* zapper = static_cast<Obstacle*>(actor);
        if (!zapper->HasPassed() && zapper->IsOn())
        {
            SetZaper(zapper);
            break;
        }
    }
    if (!m_zapper)
        return;
    m_zapper->GetEndPoints(&m_end1, &m_end2);
    m_rotating = m_zapper->IsRotating();
    const _Vector2<float> offset = ZapperHintLevelOffset();
    m_end1 += offset;
    m_end2 += offset;
}

void ZapperHint::Update()
{
    UpdateZapper();
    if (game_work.paused)
        return;
    m_phase += game_work.frameTime;
    if (m_phase > 1.0f)
        m_phase -= 1.0f;
    // Closes 30% of the gap to 1 on each update: 3 becomes 2.4, then 1.98, 1.686 and 1.48. The
    // full-size snap in DrawColumns, which needs a scale above 1.5, therefore lasts three updates.
    m_scale += (1.0f - m_scale) * 0.3f;
}

void ZapperHint::Draw()
{
    if (m_passCount <= 0 || !m_zapper)
        return;
    // Passing over needs both ends at or below 104; passing under needs both at or above -104.
    if (m_pointUp && (m_end1.y > ZAPPER_HINT_END_LIMIT || m_end2.y > ZAPPER_HINT_END_LIMIT))
        return;
    if (!m_pointUp && (m_end1.y < -ZAPPER_HINT_END_LIMIT || m_end2.y < -ZAPPER_HINT_END_LIMIT))
        return;
    DrawColumns();
}

void ZapperHint::DrawColumns()
{
    const _Vector2<float> d = m_end1 - m_end2;
    int a = Math::Atan2Idx(d.y, d.x) / 182;
    if (a > 359)
        a -= 360;
    else if (a < 0)
        a += 360;
    const float length = d.Magnitude() + 32.0f;
    // Only a still zapper within 2 degrees of vertical gets the two-column layout.
    m_upright = !m_rotating && ((a >= 88 && a <= 92) || (a >= 268 && a <= 272));
    _Vector2<float> middle = m_end2 + d / 2.0f;
    if (game_work.pLevel)
        middle += game_work.pLevel->ShakeOffset();

    if (m_upright)
    {
        const float h = m_pointUp ? length / 2.0f : -length / 2.0f;
        DrawColumn(_Vector2<float>(middle.x - 10.0f, middle.y + h), m_phase, 1.0f);
        DrawColumn(_Vector2<float>(middle.x + 10.0f, middle.y + h), ZapperHintWrap(m_phase + 0.5f), 1.0f);
        return;
    }

    const float r = static_cast<float>(a) * Math::Pi / 180.0f;
    // Column bases climb by step for every 24 across, following the zapper's line, and reach is
    // half its horizontal extent. For example, a level zapper 100 long gives length 132 and reach
    // 66, so columns at 0, 24 and 48 show and the one at 72 does not.
    const float step = ZAPPER_HINT_SPACING * std::tan(r);
    const float reach = std::fabs(std::cos(r) * length) / 2.0f;
    // Each column grows from nothing while it lies within the reach and shrinks away outside.
    auto column = [this, reach](float& size, int k) {
        const float offset = ZAPPER_HINT_SPACING * static_cast<float>(k);
        if (offset > reach && size == 0.0f)
            return false;
        // Right after a change, columns within reach appear at full size at once. Otherwise they
        // change by 0.1 per draw, taking ten draws from empty to full.
        if (m_scale > 1.5f)
            size = 1.0f;
        else if (offset > reach)
            size = size - 0.1f < 0.0f ? 0.0f : size - 0.1f;
        else
            size = size + 0.1f > 1.0f ? 1.0f : size + 0.1f;
        return true;
    };
    // Neighbouring columns are half a phase apart, and the left side continues the alternation
    // across the middle column.
    float phase = m_phase;
    for (int j = 0; j < NUM_COLUMNS; ++j)
    {
        if (!column(m_rightSize[j], j))
            break;
        DrawColumn(middle + _Vector2<float>(ZAPPER_HINT_SPACING * j, j * step), phase, m_rightSize[j]);
        phase = ZapperHintWrap(phase + 0.5f);
    }
    phase = ZapperHintWrap(m_phase + 0.5f);
    for (int k = 1; k < NUM_COLUMNS; ++k)
    {
        if (!column(m_leftSize[k], k))
            break;
        DrawColumn(middle - _Vector2<float>(ZAPPER_HINT_SPACING * k, k * step), phase, m_leftSize[k]);
        phase = ZapperHintWrap(phase + 0.5f);
    }
}

void ZapperHint::DrawColumn(_Vector2<float> start, float phase, float size)
{
    if (!m_arrowTexture || !game_work.pBatch)
        return;
    const int n = m_upright ? 8 : 6;
    // The picture points down; the rising columns draw it mirrored top to bottom.
    const float v0 = m_pointUp ? 1.0f : 0.0f;
    const float v1 = m_pointUp ? 0.0f : 1.0f;
    if (!m_pointUp)
        start.y += ZAPPER_HINT_ARROW_STEP;
    // Every column shares horizontal lines 48 apart, which scroll with the phase.
    int g = static_cast<int>(start.y) % 48;
    if (start.y < 0.0f)
        g += 48;
    const float y0 = start.y - static_cast<float>(g);
    // With lead, d becomes each arrow's distance past the column start in the passing direction.
    // Arrows at or before the start get alpha 0 and are skipped, and the rest fade in over the
    // next 15.
    const float lead = m_pointUp ? static_cast<float>(g) : static_cast<float>(48 - g);
    const float fadeStart = m_upright ? 50.0f : 25.0f;
    const float width = static_cast<float>(m_arrowTexture->GetWidth()) * m_scale * size;
    const float height = static_cast<float>(m_arrowTexture->GetHeight()) * m_scale * size;
    for (int i = 0; i < n; ++i)
    {
        // Over one phase cycle each arrow moves one step onto the next arrow's place, so the
        // pattern repeats every cycle.
        const float o = ZAPPER_HINT_ARROW_STEP * static_cast<float>(i) + ZAPPER_HINT_ARROW_STEP * phase;
        const float d = o - lead;
        float alpha = ZapperHintClamp01(d / 15.0f);
        const int green = m_rotating ? 156 : 170;
        float gain = m_rotating ? 14.0f : 52.0f;
        // Past fadeStart the arrow fades out over span. Span is cut to the distance from y0 to the
        // ±106 limit when 195 would pass it, but never below 25.
        if (d > fadeStart)
        {
            float span = 195.0f;
            if (m_pointUp && y0 + 195.0f > ZAPPER_HINT_SCREEN_LIMIT)
                span = std::fmax(ZAPPER_HINT_SCREEN_LIMIT - y0, 25.0f);
            else if (!m_pointUp && y0 - 195.0f < -ZAPPER_HINT_SCREEN_LIMIT)
                span = std::fmax(y0 + ZAPPER_HINT_SCREEN_LIMIT, 25.0f);
            alpha = 1.0f - ZapperHintClamp01((d - fadeStart) / span);
            // The extra green fades with alpha, so a still zapper's arrow at alpha 0.5 gets green
            // 196.
            gain *= alpha;
        }
        const int opacity = static_cast<int>(alpha * 192.0f);
        if (opacity == 0)
            continue;
        const Colour colour(255, static_cast<u8>(green + static_cast<int>(gain)), 0, static_cast<u8>(opacity));
        const _Vector2<float> at(start.x, m_pointUp ? y0 + o : y0 - o);
        game_work.pBatch->Add(ZAPPER_HINT_LAYER, m_arrowTexture, at, colour, width, height, 0.0f, 1.0f, v0, v1,
                              0.0f);
    }
}
