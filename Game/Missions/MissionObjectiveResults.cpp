// How an objective shows itself outside its banner: the results rows of the results board
// and the pause screen, the missions panel entries, and the completed panel from which the
// results board takes the stars one by one.

#include "Game/Missions/MissionObjective.h"

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Math/EngineMath.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector3.h"

namespace
{
    // Layer numbers handed to the batch. The results rows and the completed panel share 16 and 17.
    const int RESULT_ROW_BACKING_LAYER = 16;
    const int RESULT_ROW_TEXT_LAYER = 17;
    const int RESULT_ROW_STAR_LAYER = 18;
    const int RESULT_LIST_TEXT_LAYER = 12;
    const int RESULT_LIST_STAR_LAYER = 13;
    const int RESULT_PANEL_BACKING_LAYER = 16;
    const int RESULT_PANEL_LAYER = 17;
    // 20 degrees in the engine's 16-bit angle units (182 a degree).
    const u16 RESULT_NEW_LABEL_ANGLE = 20 * 182;
    // The rotation the "new" label's box is drawn at, the same 20 degrees as the angle above.
    const float RESULT_NEW_LABEL_ROTATION = 20.0f;
    // The completed panel's centre above its position.
    const _Vector2<float> RESULT_PANEL_CENTRE(0.0f, 48.0f);
    // The completed panel's icon sits 148 left of its position at the panel's centre height.
    // GetStartBase hangs the star row from it.
    const _Vector2<float> RESULT_PANEL_ICON(-148.0f, 48.0f);

    // Half the texture's pixel size, as the sprite calls take it. The texture must be loaded.
    _Vector2<float> ResultHalfSize(const Ombrel::Texture2DPtr& texture)
    {
        return _Vector2<float>(static_cast<float>(texture->GetWidth()) / 2.0f,
                               static_cast<float>(texture->GetHeight()) / 2.0f);
    }

    // The icon term of a star row's base point: lower by a fifth of the icon's pixel height.
    float ResultIconDrop(const Ombrel::Texture2DPtr& icon)
    {
        // For example, a 40-pixel icon moves the base 8 in y; without an icon there is no move.
        return icon ? 0.2f * static_cast<float>(icon->GetHeight()) : 0.0f;
    }

    // A box without an icon is centred on pos.x instead of starting right of the icon.
    float ResultTextX(const Ombrel::Texture2DPtr& icon, Ombrel::BakedStringBox* box, float pos, float withIcon)
    {
        // For example, a 195-wide box at pos 100 starts at 3, since the integer halving gives 97.
        return icon ? withIcon : pos - static_cast<float>(box->GetWidth() / 2);
    }
}

// Draws at once when immediate is set. Otherwise the sprite is queued on the layer when a batch
// exists, and nothing is drawn when none does.
void MissionObjective::DrawResultSprite(bool immediate, int layer, Ombrel::Texture2DPtr& texture,
                                        _Vector2<float> centre, _Vector2<float> size, float u0, float u1, float v0,
                                        float v1)
{
    if (!texture)
        return;
    if (immediate)
        Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, u0, u1, v0, v1, Colour::White);
    else if (game_work.pBatch)
        game_work.pBatch->Add(layer, texture, centre, Colour::White, size.x, size.y, u0, u1, v0, v1, 0.0f);
}

// Drawn at once, the box is moved to the corner first. Queued, the batch receives the position and
// the rotation.
void MissionObjective::DrawResultText(bool immediate, int layer, Ombrel::BakedStringBox* box, _Vector2<float> corner,
                                      float rotation)
{
    if (!box)
        return;
    const _Vector3<float> at(corner.x, corner.y, 0.0f);
    if (immediate)
    {
        box->SetTranslation(at, false);
        box->Draw(1.0f, rotation, true);
    }
    else if (game_work.pBatch)
        game_work.pBatch->Add(layer, box, at, 1.0f, rotation);
}

// c is the u-width of 24 texels. For example, a 96-texel backing gives c 0.25, so the ends take u
// 0 to 0.25 and 0.75 to 1. The ends are centred 178 either side, meeting the middle's edges at
// 172. A width of 0 is skipped, which keeps the division safe.
void MissionObjective::DrawThreePartBacking(bool immediate, int layer, Ombrel::Texture2DPtr& backing,
                                            _Vector2<float> centre)
{
    if (!backing || backing->GetWidth() == 0)
        return;
    const float c = 24.0f / static_cast<float>(backing->GetWidth());
    const float h = static_cast<float>(backing->GetHeight()) / 2.0f;
    DrawResultSprite(immediate, layer, backing, centre + _Vector2<float>(-178.0f, 0.0f), _Vector2<float>(12.0f, h),
                     0.0f, c, 0.0f, 1.0f);
    DrawResultSprite(immediate, layer, backing, centre + _Vector2<float>(178.0f, 0.0f), _Vector2<float>(12.0f, h),
                     1.0f - c, 1.0f, 0.0f, 1.0f);
    DrawResultSprite(immediate, layer, backing, centre, _Vector2<float>(344.0f, h), c, 1.0f - c, 0.0f, 1.0f);
}

void MissionObjective::DrawResultIcon(bool immediate, int layer, _Vector2<float> i)
{
    if (!m_icon)
        return;
    DrawResultSprite(immediate, layer, m_icon, i, ResultHalfSize(m_icon));
    if (!IsNew() || !s_newString)
        return;
    // Puts the label 50 units back along the 20-degree direction from a point 10 left of the icon
    // and 14 along y.
    const _Vector2<float> at(i.x - 10.0f - 50.0f * Math::CosIdx(RESULT_NEW_LABEL_ANGLE),
                             i.y + 14.0f - 50.0f * Math::SinIdx(RESULT_NEW_LABEL_ANGLE));
    DrawResultText(immediate, layer, s_newString, at, RESULT_NEW_LABEL_ROTATION);
}

// Every star keeps its place in a row of n, so skipped stars leave gaps instead of the rest
// closing up. A negative skip draws them all.
void MissionObjective::DrawResultStars(bool immediate, int layer, _Vector2<float> base, int skip)
{
    if (!pStar)
        return;
    const int n = GetStarCount();
    const _Vector2<float> size = ResultHalfSize(pStar);
    for (int i = skip < 0 ? 0 : skip; i < n; ++i)
        DrawResultSprite(immediate, layer, pStar, StarRowPosition(base, n, i, size.x), size);
}

// BuildFonts runs first so the boxes hold the current text. An incomplete mission shows its stars;
// a complete one shows a tick, and only when it has an icon.
void MissionObjective::DrawResult(_Vector2<float> pos, int row, bool immediate)
{
    BuildFonts();
    DrawThreePartBacking(immediate, RESULT_ROW_BACKING_LAYER, row == 1 ? pBackingLight : pBackingDark, pos);
    if (m_resultText)
        DrawResultText(immediate, RESULT_ROW_TEXT_LAYER, m_resultText,
                       _Vector2<float>(ResultTextX(m_icon, m_resultText, pos.x, pos.x - 118.0f), pos.y + 15.0f));
    const _Vector2<float> icon(pos.x - 148.0f, pos.y);
    DrawResultIcon(immediate, RESULT_ROW_TEXT_LAYER, icon);
    if (!IsComplete())
        DrawResultStars(immediate, RESULT_ROW_STAR_LAYER, _Vector2<float>(icon.x, icon.y - ResultIconDrop(m_icon)), 0);
    else if (m_icon && pCompleteTick)
        DrawResultSprite(immediate, RESULT_ROW_STAR_LAYER, pCompleteTick, _Vector2<float>(pos.x - 138.0f, pos.y - 10.0f),
                         ResultHalfSize(pCompleteTick));
}

// The size is cached per width. It is recomputed only when the row's width changes, or after
// BuildFonts reset m_listSizeWidth to -1 for new text.
float MissionObjective::ListTextSize(const ListRow& row)
{
    BuildFonts();
    const int width = ListTextWidth(row, m_icon);
    if (width != m_listSizeWidth)
    {
        m_listSize = ListTextSizeFor(m_listText, width);
        m_listSizeWidth = width;
    }
    return m_listSize;
}

void MissionObjective::DrawResultList(bool immediate, _Vector2<float> pos, const ListRow& row, float size)
{
    BuildFonts();
    const int width = ListTextWidth(row, m_icon);
    // Refits only when the width or the size differs from the last fit, since reshaping rebuilds
    // the lines.
    if (width != m_listFitWidth || size != m_listFitSize)
    {
        FitListText(m_listText, width, size);
        m_listFitWidth = width;
        m_listFitSize = size;
    }
    if (m_listText)
        DrawResultText(immediate, RESULT_LIST_TEXT_LAYER, m_listText,
                       _Vector2<float>(pos.x + (m_icon ? row.text : row.left), pos.y + LIST_TEXT_TOP));
    const _Vector2<float> icon = pos + _Vector2<float>(row.icon, 0.0f);
    DrawResultIcon(immediate, RESULT_LIST_TEXT_LAYER, icon);
    if (!IsComplete())
        DrawResultStars(immediate, RESULT_LIST_STAR_LAYER, _Vector2<float>(icon.x, icon.y - ResultIconDrop(m_icon)), 0);
    else if (m_icon && pCompleteTick)
        DrawResultSprite(immediate, RESULT_LIST_STAR_LAYER, pCompleteTick, icon + _Vector2<float>(10.0f, -10.0f),
                         ResultHalfSize(pCompleteTick) * 0.75f);
}

// Always queued. Adding the slide offset moves every part together, and the first m_starsKilled
// stars are left out.
void MissionObjective::DrawCompletedResult(_Vector2<float> pos)
{
    BuildFonts();
    const _Vector2<float> o = pos + m_slideOffset;
    DrawThreePartBacking(false, RESULT_PANEL_BACKING_LAYER, pBackingLargeDark, o + RESULT_PANEL_CENTRE);
    DrawResultText(false, RESULT_PANEL_LAYER, m_completedText, _Vector2<float>(o.x - 118.0f, o.y + COMPLETED_TEXT_TOP));
    if (m_icon)
        DrawResultSprite(false, RESULT_PANEL_LAYER, m_icon, o + RESULT_PANEL_ICON, ResultHalfSize(m_icon));
    DrawResultStars(false, RESULT_PANEL_LAYER, o + GetStartBase(), m_starsKilled);
}

// Gives the same place DrawResultStars uses for star i on the completed panel, without the slide.
// Without a star texture the spacing is 0.
_Vector2<float> MissionObjective::GetStartPosition(int i) const
{
    const float s = pStar ? static_cast<float>(pStar->GetWidth()) / 2.0f : 0.0f;
    return StarRowPosition(GetStartBase(), GetStarCount(), i, s);
}

_Vector2<float> MissionObjective::GetStartBase() const
{
    return RESULT_PANEL_ICON - _Vector2<float>(0.0f, ResultIconDrop(m_icon));
}
