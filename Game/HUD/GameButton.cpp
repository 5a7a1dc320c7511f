/*
 * Draws a button as a nine-slice frame of one texture, plus a three-slice variant, with optional
 * vertical clipping. InitialiseFrame turns the texture's 13-texel border into UV insets and piece
 * sizes once. Draw then goes through DrawButton and DrawFrame, which place the nine pieces around
 * the position at the draw scale. Each piece passes through DrawSprite, which cuts it to the clip
 * rectangle with UpdateTextureData and then draws it at once or queues it in the batch. The clip
 * rectangle stored by SetClipRect applies to every later sprite of the button.
 */
#include "Game/HUD/GameButton.h"

#include <cmath>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Source/Display/Simple2DSystem.h"

namespace
{
    // Texels of the frame's border on each side of the texture.
    const float FRAME_BORDER_TEXELS = 13.0f;
    // Pressed frames are drawn at 90% size and in grey.
    const float FRAME_PRESSED_SCALE = 0.9f;
    const Colour FRAME_PRESSED_GREY(128, 128, 128, 255);

    // Sign of a value, 0 for 0: it lets a clipped height keep the flip of a negative size.
    float FrameSign(float v)
    {
        return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    }
}

GameButton::GameButton(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), _Vector2<float> size,
                       float scale)
{
    Initialise(texture, x, y, callback, scale, size);
}

void GameButton::Initialise(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), float scale,
                            _Vector2<float> size)
{
    InitialiseFrame(texture, x, y, callback, scale, size);
}

void GameButton::InitialiseFrame(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), float scale,
                                 _Vector2<float> size)
{
    // Full UVs come first: when the base marks the button disabled, the early return below leaves
    // it with zero piece sizes and no clip.
    Button::Initialise(texture, x, y, callback, scale, 0.0f, 1.0f, 0.0f, 1.0f);
    m_clipRect = Ombrel::OmbrelRectangleT<float>(0.0f, 0.0f, 0.0f, 0.0f);
    m_middleSize = m_topBottomSize = m_leftRightSize = m_cornerSize = _Vector2<float>(0.0f, 0.0f);
    if (m_disabled)
        return;
    const float tw = static_cast<float>(texture->GetWidth());
    const float th = static_cast<float>(texture->GetHeight());
    // The insets are fractions of the texture: on a 64-texel-wide texture u0 = 13/64, about 0.2,
    // and u1 about 0.8.
    m_u0 = (1.0f / tw) * FRAME_BORDER_TEXELS;
    m_u1 = 1.0f - m_u0;
    m_v0 = (1.0f / th) * FRAME_BORDER_TEXELS;
    m_v1 = 1.0f - m_v0;
    m_size = size;
    ComputeRect(x, y, m_size.x, m_size.y);
    // The middle is only 10 x scale smaller than the button, so the frame reaches past it.
    const float inner = 10.0f * scale;
    // Example: a 108 x 34 button at scale 0.5 gets a 103 x 29 middle and 6.5 x 6.5 corners (13
    // texels x 0.5). The top edge's centre then sits 14.5 + 3.25 above the centre and its outer
    // side at 21, beyond the button's half height of 17.
    m_middleSize = _Vector2<float>(m_size.x - inner, m_size.y - inner);
    m_topBottomSize = _Vector2<float>(m_size.x - inner, th * m_v0 * scale);
    m_leftRightSize = _Vector2<float>(tw * m_u0 * scale, m_size.y - inner);
    m_cornerSize = _Vector2<float>(tw * m_u0 * scale, th * m_v0 * scale);
}

void GameButton::SetPos(float x, float y)
{
    // An unchanged position skips recomputing the rectangle.
    if (x == m_pos.x && y == m_pos.y)
        return;
    m_pos = _Vector2<float>(x, y);
    ComputeRect(x, y, m_size.x, m_size.y);
}

void GameButton::SetClipRect(Ombrel::OmbrelRectangleT<float>* clip)
{
    if (!clip)
        return;
    // The stored rectangle applies to every later DrawSprite. The text box gets it as left, top,
    // width and height in whole units, using absolute differences because top lies above bottom.
    m_clipRect = *clip;
    if (m_text)
        m_text->SetWorldspaceClipping(static_cast<int>(clip->left), static_cast<int>(clip->top),
                                      static_cast<int>(std::fabs(clip->right - clip->left)),
                                      static_cast<int>(std::fabs(clip->bottom - clip->top)));
}

void GameButton::Draw(bool immediate, _Vector2<float> scale)
{
    // A texture that has gone missing sets the disabled flag, so nothing of the button, text
    // included, is drawn.
    if (!m_texture)
        m_disabled = true;
    if (m_disabled)
        return;
    DrawButton(immediate, scale);
    // The text keeps its colours while pressed.
    DrawText(immediate, scale, IsSelected());
}

void GameButton::DrawButton(bool immediate, _Vector2<float> scale)
{
    const bool pressed = IsSelected();
    DrawFrame(immediate, scale, pressed ? FRAME_PRESSED_GREY : Colour::White, pressed ? FRAME_PRESSED_SCALE : 1.0f,
              m_priority);
}

void GameButton::DrawFrame(bool immediate, _Vector2<float> scale, Colour colour, float shrink, int layer)
{
    // Each piece size is scaled by the draw scale and the pressed shrink, and the offsets below
    // come from these scaled sizes, so the pieces stay edge to edge around m_pos at any scale.
    const _Vector2<float> M(m_middleSize.x * scale.x * shrink, m_middleSize.y * scale.y * shrink);
    const _Vector2<float> E(m_topBottomSize.x * scale.x * shrink, m_topBottomSize.y * scale.y * shrink);
    const _Vector2<float> V(m_leftRightSize.x * scale.x * shrink, m_leftRightSize.y * scale.y * shrink);
    const _Vector2<float> K(m_cornerSize.x * scale.x * shrink, m_cornerSize.y * scale.y * shrink);
    const float x = m_pos.x;
    const float y = m_pos.y;
    // Edge and corner centres sit half the middle plus half their own size away from the centre.
    const float edgeY = M.y / 2 + E.y / 2;
    const float edgeX = M.x / 2 + V.x / 2;
    const float cornerX = M.x / 2 + K.x / 2;
    const float cornerY = M.y / 2 + K.y / 2;
    // The order is middle, top, bottom, left, right, then the four corners. The top piece (larger
    // y) samples v from 0 to v0, so v runs from 0 at the texture's top.
    struct Piece
    {
        float x, y;
        _Vector2<float> size;
        float u0, u1, v0, v1;
    } const pieces[] = {
        {x, y, M, m_u0, m_u1, m_v0, m_v1},
        {x, y + edgeY, E, m_u0, m_u1, 0.0f, m_v0},
        {x, y - edgeY, E, m_u0, m_u1, m_v1, 1.0f},
        {x - edgeX, y, V, 0.0f, m_u0, m_v0, m_v1},
        {x + edgeX, y, V, m_u1, 1.0f, m_v0, m_v1},
        {x - cornerX, y + cornerY, K, 0.0f, m_u0, 0.0f, m_v0},
        {x + cornerX, y + cornerY, K, m_u1, 1.0f, 0.0f, m_v0},
        {x - cornerX, y - cornerY, K, 0.0f, m_u0, m_v1, 1.0f},
        {x + cornerX, y - cornerY, K, m_u1, 1.0f, m_v1, 1.0f},
    };
    for (const Piece& p : pieces)
        DrawSprite(immediate, m_texture, _Vector2<float>(p.x, p.y), colour, p.size, p.u0, p.u1, p.v0, p.v1, layer);
}

void GameButton::DrawSprite(bool immediate, Ombrel::Texture2DPtr& texture, _Vector2<float> centre, Colour colour,
                            _Vector2<float> size, float uLeft, float uRight, float vTop, float vBottom)
{
    // The layer is the button's own priority.
    DrawSprite(immediate, texture, centre, colour, size, uLeft, uRight, vTop, vBottom, m_priority);
}

void GameButton::DrawSprite(bool immediate, Ombrel::Texture2DPtr& texture, _Vector2<float> centre, Colour colour,
                            _Vector2<float> size, float uLeft, float uRight, float vTop, float vBottom, int layer)
{
    // A zero clip height means no clipping; a piece lying wholly outside the clip is dropped.
    if (m_clipRect.bottom - m_clipRect.top != 0.0f &&
        !UpdateTextureData(&centre, &size, &vTop, &vBottom, &m_clipRect))
        return;
    // Immediate draws go straight to Simple2DSystem, while queued ones go into the batch on the
    // given layer. Nothing is drawn when there is no batch.
    if (immediate)
        Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, uLeft, uRight, vTop, vBottom, colour);
    else if (game_work.pBatch)
        game_work.pBatch->Add(layer, texture, centre, colour, size.x, size.y, uLeft, uRight, vTop, vBottom, 0.0f,
                              nullptr, false, 0);
}

bool GameButton::UpdateTextureData(_Vector2<float>* centre, _Vector2<float>* size, float* vTop, float* vBottom,
                                   const Ombrel::OmbrelRectangleT<float>* clip)
{
    // A null clip leaves the piece as it is.
    if (!clip)
        return true;
    // y up: the rectangle's top is its larger y.
    const float left = centre->x - std::fabs(size->x) / 2;
    const float right = left + std::fabs(size->x);
    float top = centre->y + std::fabs(size->y) / 2;
    float bottom = top - std::fabs(size->y);
    // Any overlap keeps the piece. The comparisons assume y up, so a piece above clip->top or
    // below clip->bottom is outside.
    if (right < clip->left || left > clip->right || top < clip->bottom || bottom > clip->top)
        return false;
    // Example: centre y 0, height 20, v 0 to 1, clip top 5. The top goes from 10 to 5 and kept =
    // 15/20 = 0.75, so vTop becomes 1 - 0.75 = 0.25, the centre -2.5 and the height 15; the cut
    // part's texels are dropped rather than squeezed.
    if (top > clip->top)
    {
        const float dv = *vBottom - *vTop;
        top = clip->top;
        const float kept = std::fabs(bottom - top) / std::fabs(size->y);
        // A negative height draws the texture flipped, so the other v end belongs to the cut side.
        if (size->y < 0.0f)
            *vBottom = *vTop + dv * kept;
        else
            *vTop = *vBottom - dv * kept;
        centre->y = (top + bottom) / 2;
        size->y = FrameSign(size->y) * std::fabs(bottom - top);
    }
    // The bottom is cut the same way, starting from the already cut top, so a piece crossing both
    // clip edges loses both ends.
    if (bottom < clip->bottom)
    {
        const float dv = *vBottom - *vTop;
        bottom = clip->bottom;
        const float kept = std::fabs(bottom - top) / std::fabs(size->y);
        if (size->y < 0.0f)
            *vTop = *vBottom - dv * kept;
        else
            *vBottom = *vTop + dv * kept;
        centre->y = (top + bottom) / 2;
        size->y = FrameSign(size->y) * std::fabs(bottom - top);
    }
    return true;
}

ShareButton::ShareButton(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), _Vector2<float> size,
                         float scale)
{
    // Sets up the same frame data as GameButton; ShareButton's drawing reads only the position,
    // size and texture.
    InitialiseFrame(texture, x, y, callback, scale, size);
}

void ShareButton::Draw(bool immediate, _Vector2<float>)
{
    // Works like GameButton::Draw except that the scale argument is ignored: the caps and the text
    // are drawn at scale 1.
    if (!m_texture)
        m_disabled = true;
    if (m_disabled)
        return;
    DrawButton(immediate);
    DrawText(immediate, _Vector2<float>(1.0f, 1.0f), IsSelected());
}

void ShareButton::DrawButton(bool immediate)
{
    // Scaled by the texture's height: nothing to draw without one.
    if (!ButtonTextureUsable(m_texture))
        return;
    const float tw = static_cast<float>(m_texture->GetWidth());
    const float th = static_cast<float>(m_texture->GetHeight());
    // The pieces are scaled so the texture's height fills the button's height. Example: a 64 x 32
    // texture in a 200 x 40 button gives k = 1.25, caps 40 wide and 40 high, and a middle 120
    // wide.
    const float k = m_size.y / th;
    const float cap = tw * k / 2;
    const float height = th * k;
    const float middle = m_size.x - 2 * cap;
    const Colour colour = IsSelected() ? FRAME_PRESSED_GREY : Colour::White;
    const float x = m_pos.x;
    const float y = m_pos.y;
    // The left cap's centre sits half the middle plus half a cap left of the centre and samples u
    // 0 to 0.5; the right cap samples u 0.54 to 1.
    DrawSprite(immediate, m_texture, _Vector2<float>(x - middle / 2 - cap / 2, y), colour,
               _Vector2<float>(cap, height), 0.0f, 0.5f, 0.0f, 1.0f);
    DrawSprite(immediate, m_texture, _Vector2<float>(x + middle / 2 + cap / 2, y), colour,
               _Vector2<float>(cap, height), 0.54f, 1.0f, 0.0f, 1.0f);
    // The middle stretches the single texel column at u 0.54 across its width.
    DrawSprite(immediate, m_texture, _Vector2<float>(x, y), colour, _Vector2<float>(middle, height), 0.54f, 0.54f,
               0.0f, 1.0f);
}
