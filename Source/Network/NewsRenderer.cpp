/*
 * Drives a news banner from start to finish. StartNewsRender places the panel one texture height
 * below its resting point and loads the text. Update slides the panel up over
 * TRANSITION_TIME_TOTAL and runs momentum and a spring on the text offset while idle. After
 * TransitionOut it slides the panel down, releases the render info and returns false. The touch
 * handlers switch between idle and dragging, press the link button and trigger the close. Draw
 * swaps in a fixed orthographic camera, draws the panel, scroll bar, clipped text and button, then
 * restores the camera. ProcessNewsString moves a link tag's link and name out of the text, leaving
 * line feeds for the button.
 */
#include "Source/Network/NewsRenderer.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Source/Display/MatrixManager.h"
#include "Source/File/StringFunctions.h"
#include "Source/Font/BakedStringTTF.h"
#include "Source/Font/BitmapFont.h"
#include "Source/Input/InputManager.h"
#include "Source/Mesh/Mesh.h"
#include "Source/Network/NetworkManager.h"
#include "Source/Network/WebPage/Web.h"

namespace Ombrel
{

// Link tags as the parser matches them, position by position in either case; no
// terminators.
static const char urlTag1[5] = {'[', 'U', 'R', 'L', '='};
static const char urlTag2[5] = {'[', 'u', 'r', 'l', '='};
// ParseUrl compares the end tags index by index as well, from index 1 on, once the opening bracket
// has been seen.
static const char urlEndTag1[6] = {'[', '/', 'U', 'R', 'L', ']'};
static const char urlEndTag2[6] = {'[', '/', 'u', 'r', 'l', ']'};

// Used for both the slide in and the slide out, in the units of Update's dt; the panel moves
// linearly over it.
static const dec32 TRANSITION_TIME_TOTAL = 0.25f;

// Edges included; in this y-up space a rectangle's top is its larger y.
template <typename T>
static bool InsideYUp(const OmbrelRectangleT<T>& rect, dec32 x, dec32 y)
{
    return rect.left <= x && x <= rect.right && rect.bottom <= y && y <= rect.top;
}
// The slot where Draw stores the projection and view matrices before replacing them, and from
// which it restores them at the end.
static const int MATRIX_SLOT = 4;

// Zero for a null texture, so the slide then starts and ends at the resting position.
static dec32 TexelHeight(const TexturePtr& texture)
{
    return texture ? static_cast<dec32>(texture->GetHeight()) : 0.0f;
}

static dec32 TexelWidth(const TexturePtr& texture)
{
    return texture ? static_cast<dec32>(texture->GetWidth()) : 0.0f;
}

// The unit quad sized and placed in the world, with the texture that is set.
static void DrawPlacedQuad(const Vector2& centre, const Vector2& size, Colour colour, dec32 u0, dec32 u1, dec32 v0,
                           dec32 v1)
{
    MatrixManager& matrices = MatrixManager::GetInstance();
    // Reset so each quad is placed from scratch and not on top of the previous quad's transform.
    matrices.Reset(MatrixManager::MATRIXSTACK_WORLD);
    matrices.Scale(Vector3(size.x, size.y, 0.0f), MatrixManager::MATRIXSTACK_WORLD);
    matrices.Translate(Vector3(centre.x, centre.y, 0.0f), MatrixManager::MATRIXSTACK_WORLD);
    matrices.UploadCurrentMatrices(true);
    Mesh::DrawQuad(colour, u0, u1, v0, v1, nullptr);
}

// Defaults: the text starts 160 left of and 43 above the panel's centre, the panel rests 55 below
// the screen centre, and lines wrap at 360.
OpenFeintNewsRenderInfo::OpenFeintNewsRenderInfo()
    : m_font(nullptr), m_capsOnly(false), m_textColour(62, 36, 9, 255), m_fontSize(16),
      m_textPosition(-160.0f, 43.0f, 0.0f), m_onScreenPosition(0.0f, -55.0f, 0.0f), m_textWidth(360),
      m_textureScale(1.0f)
{
}

// Draw tests the font and texture, and ModalTouchDown tests the texture, so after this both do
// nothing.
void OpenFeintNewsRenderInfo::Destroy()
{
    m_texture = nullptr;
    m_sideBarTexture = nullptr;
    m_newsButtonTexture = nullptr;
    m_font = nullptr;
}

OpenFeintNewsRenderer::OpenFeintNewsRenderer()
    : m_position(0.0f, 0.0f, 0.0f), m_targetPosition(0.0f, 0.0f, 0.0f), m_originalPosition(0.0f, 0.0f, 0.0f),
      m_touchPoint(0.0f, 0.0f), m_scrollStartPos(0.0f, 0.0f), m_textOffset(0.0f, 0.0f),
      m_state(NEWS_RENDERER_STATE_IN), m_transitionTimeCurrent(0.0f), m_heightOfText(-1.0f), m_scrollVel(0.0f),
      m_movementFrame(0), m_buttonHeight(-1.0f), m_buttonWidth(0.0f), m_buttonDown(false), m_sidebarAlpha(0),
      m_textMovement(0.0f)
{
    OpenFeintNewsRenderInfo& info = m_renderInfo;
    // StartNewsRender computes this again, in case the owner changes the texture scale meanwhile.
    m_urlFontSize = info.m_textureScale * 20.0f;
    // This default covers the whole logical screen. In idle, a touch-down anywhere then starts no
    // drag and a lift closes the banner, until the owner narrows the area.
    info.m_closeButtonArea = OmbrelRectangle(-240, 160, 240, -160);
    // A single point far off the screen, so it matches no ordinary touch until the owner sets it.
    info.m_closeArea = OmbrelRectangle(-9999, -9999, -9999, -9999);
    // With the defaults, left = -360/2 = -180 and top = -55 + 32 = -23, so the window spans x
    // -180..180 and y -108..-23.
    const dec32 left = info.m_onScreenPosition.x - static_cast<dec32>(info.m_textWidth) / 2.0f;
    const dec32 top = info.m_onScreenPosition.y + 32.0f;
    info.m_textArea = OmbrelRectangleDec(left, top, left + static_cast<dec32>(info.m_textWidth), top - 85.0f);
    // Cleared so Draw and the getters see empty strings before any news is set.
    m_newsString[0] = '\0';
    std::memset(m_urlLink, 0, sizeof m_urlLink);
    std::memset(m_urlName, 0, sizeof m_urlName);
}

dec32 OpenFeintNewsRenderer::FontSize() const
{
    // A size of 0 would make the line steps infinite.
    return m_renderInfo.m_fontSize ? static_cast<dec32>(m_renderInfo.m_fontSize) : 1.0f;
}

// m_textArea is given for the resting panel; shifting it by the panel's distance from that point
// keeps clipping and the button aligned while the panel slides.
OmbrelRectangleDec OpenFeintNewsRenderer::MovedTextArea() const
{
    OmbrelRectangleDec area = m_renderInfo.m_textArea;
    area.Translate(m_position.x - m_renderInfo.m_onScreenPosition.x, m_position.y - m_renderInfo.m_onScreenPosition.y);
    return area;
}

// The absolute value makes the result independent of which sign Height() gives for a y-up
// rectangle.
dec32 OpenFeintNewsRenderer::TextAreaHeight() const
{
    return std::fabs(m_renderInfo.m_textArea.Height());
}

// How far the text can scroll before its end reaches the window bottom. It is 0 when the text fits
// or is still unmeasured at -1. For example, 200-high text in the default 85 window gives 115.
dec32 OpenFeintNewsRenderer::MaxOffset() const
{
    const dec32 span = m_heightOfText - TextAreaHeight();
    return span > 0.0f ? span : 0.0f;
}

void OpenFeintNewsRenderer::StartNewsRender(const TexturePtr& texture, Font* font)
{
    m_urlFontSize = m_renderInfo.m_textureScale * 20.0f;
    // -1 makes the next Draw measure the new text.
    m_heightOfText = -1.0f;
    m_renderInfo.m_texture = texture;
    m_renderInfo.m_font = font;
    m_state = NEWS_RENDERER_STATE_IN;
    // The start point uses the unscaled texture height, and the panel slides up from there.
    m_originalPosition = m_renderInfo.m_onScreenPosition - Vector3(0.0f, TexelHeight(texture), 0.0f);
    m_position = m_originalPosition;
    m_targetPosition = m_renderInfo.m_onScreenPosition;
    m_transitionTimeCurrent = 0.0f;
    m_textOffset = Vector2(0.0f, 0.0f);
    m_buttonDown = false;
    m_scrollVel = 0.0f;
    m_sidebarAlpha = 0;
    // The text is loaded last, after the font is set, because ProcessNewsString measures text with
    // that font to place the button.
    GetNewsString();
}

void OpenFeintNewsRenderer::TransitionOut()
{
    m_state = NEWS_RENDERER_STATE_OUT;
    // The slide starts from wherever the panel is and ends at the same off-screen point
    // StartNewsRender started from.
    m_originalPosition = m_position;
    m_targetPosition = m_renderInfo.m_onScreenPosition - Vector3(0.0f, TexelHeight(m_renderInfo.m_texture), 0.0f);
    m_transitionTimeCurrent = 0.0f;
}

bool OpenFeintNewsRenderer::Update(dec32 dt)
{
    switch (m_state)
    {
    case NEWS_RENDERER_STATE_IN:
    case NEWS_RENDERER_STATE_OUT:
        m_transitionTimeCurrent += dt;
        // Snapping to the target and clamping the time keeps a large dt from carrying the panel
        // past it.
        if (m_transitionTimeCurrent >= TRANSITION_TIME_TOTAL)
        {
            m_position = m_targetPosition;
            m_transitionTimeCurrent = TRANSITION_TIME_TOTAL;
            if (m_state == NEWS_RENDERER_STATE_OUT)
            {
                // After the slide out the banner's resources are released and the input devices
                // reset. Later calls find the state still OUT and return false again.
                m_renderInfo.Destroy();
                InputManager::GetInstance().ResetDevices();
                return false;
            }
            m_state = NEWS_RENDERER_STATE_IDLE;
        }
        else
            m_position = m_originalPosition +
                         (m_targetPosition - m_originalPosition) * (m_transitionTimeCurrent / TRANSITION_TIME_TOTAL);
        return true;
    case NEWS_RENDERER_STATE_IDLE:
    {
        // Momentum and spring act once per call, whatever dt is.
        m_movementFrame = 0;
        // The lowest offset momentum may reach is one window height plus one line below zero: 85 +
        // 16 gives -101 by default.
        const dec32 lowest = -(TextAreaHeight() + static_cast<dec32>(m_renderInfo.m_fontSize));
        if (m_scrollVel != 0.0f)
        {
            m_textOffset.y += m_scrollVel;
            if (m_textOffset.y < lowest)
                m_textOffset.y = lowest;
            else if (m_textOffset.y > m_heightOfText)
                m_textOffset.y = m_heightOfText;
            // Velocity loses 20% per call; a flick of 10 drops to 8, then 6.4, and is zeroed after
            // 17 calls.
            m_scrollVel *= 0.8f;
            if (std::fabs(m_scrollVel) <= 0.25f)
                m_scrollVel = 0.0f;
        }
        // The spring waits until momentum is gone and the text has been measured, since MaxOffset
        // means nothing while the height is -1.
        if (m_scrollVel == 0.0f && m_heightOfText >= 0.0f)
        {
            const dec32 maxOffset = MaxOffset();
            if (m_textOffset.y < 0.0f)
            {
                // Above the top, 10% of the overshoot is recovered per call: -20 becomes -18, and
                // within 2 units it snaps to 0.
                const dec32 d = m_textOffset.y;
                if (d > -2.0f)
                    m_textOffset.y = 0.0f;
                else
                    m_textOffset.y += -0.1f * d;
            }
            else if (m_textOffset.y > maxOffset)
            {
                // d is negative here; 10 past the end moves back 1 on the first call.
                const dec32 d = maxOffset - m_textOffset.y;
                if (d > -2.0f)
                    m_textOffset.y = maxOffset;
                else
                    m_textOffset.y += 0.1f * d;
            }
        }
        return true;
    }
    // While dragging, only ModalTouchDown sets the offset.
    case NEWS_RENDERER_STATE_SCROLL:
        return true;
    }
    return true;
}

void OpenFeintNewsRenderer::GetButtonInfo(Vector2* trans, Vector2* scale)
{
    // Each look is half the texture's height; without a button texture a height of 32 is assumed.
    const dec32 half = m_renderInfo.m_newsButtonTexture ? TexelHeight(m_renderInfo.m_newsButtonTexture) / 2.0f : 32.0f;
    *scale = Vector2(m_buttonWidth, half * m_renderInfo.m_textureScale);
    // The button's centre is at the middle of the moved window, m_buttonHeight below the text
    // origin, and it moves with the scroll offset.
    const OmbrelRectangleDec window = MovedTextArea();
    *trans = Vector2((window.left + window.right) / 2.0f,
                     m_position.y + m_renderInfo.m_textPosition.y + m_textOffset.y - m_buttonHeight);
}

void OpenFeintNewsRenderer::ModalTouchDown(dec32 x, dec32 y)
{
    const OpenFeintNewsRenderInfo& info = m_renderInfo;
    // Stored on each report so ModalTouchEnded can judge the last position reported while the
    // finger was down.
    m_touchPoint = Vector2(x, y);
    // The press is judged again on every report, so sliding off the button or dragging past 16
    // units releases it.
    m_buttonDown = false;
    if (!info.m_texture)
        return;

    if (m_buttonHeight != -1.0f)
    {
        Vector2 trans, scale;
        GetButtonInfo(&trans, &scale);
        // The hit box adds 16 units on each side of the body width.
        const dec32 halfWidth = (m_buttonWidth + 32.0f) / 2.0f;
        const dec32 left = trans.x - halfWidth, right = trans.x + halfWidth;
        const dec32 top = trans.y + scale.y / 2.0f, bottom = trans.y - scale.y / 2.0f;
        const OmbrelRectangleDec& area = info.m_textArea;
        const bool touched = InsideYUp(OmbrelRectangleDec(left, top, right, bottom), x, y);
        // The button only has to overlap the unmoved text area, not lie inside it.
        const bool inWindow = right >= area.left && left <= area.right && top >= area.bottom && bottom <= area.top;
        // m_textMovement adds up this touch's drag distance; more than 16 counts as a drag, not a
        // press.
        if (m_textMovement <= 16.0f && touched && inWindow)
            m_buttonDown = true;
    }

    if (m_state == NEWS_RENDERER_STATE_IDLE)
    {
        if (InsideYUp(info.m_closeButtonArea, x, y) || InsideYUp(info.m_closeArea, x, y))
            return;
        if (InsideYUp(info.m_textArea, x, y))
        {
            m_state = NEWS_RENDERER_STATE_SCROLL;
            // Keeping the touch minus the offset lets each later report set the offset as the
            // finger's travel from here.
            m_scrollStartPos = Vector2(x, y) - m_textOffset;
        }
    }
    else if (m_state == NEWS_RENDERER_STATE_SCROLL)
    {
        const dec32 oldY = m_textOffset.y;
        m_textOffset.y = y - m_scrollStartPos.y;
        m_textMovement += std::fabs(oldY - m_textOffset.y);
        const dec32 dyMovement = m_textOffset.y - oldY;
        if (dyMovement != 0.0f)
        {
            const dec32 limit = TextAreaHeight() / 4.0f;
            // The velocity is this report's movement, capped at a quarter window (21.25 for the
            // default 85), so a flick carries on in Update after the lift.
            m_scrollVel = dyMovement < -limit ? -limit : (dyMovement > limit ? limit : dyMovement);
            m_movementFrame = 0;
        }
        else
            ++m_movementFrame;
        // A finger held still leaves no momentum.
        if (m_movementFrame > 8)
            m_scrollVel = 0.0f;
        // Past either end the text follows half of the finger's movement.
        if (m_textOffset.y < 0.0f || m_textOffset.y > MaxOffset())
        {
            // Half of this report's movement is taken back from both the offset and the start
            // point, so the resistance holds on later reports. From 0 to -10, the offset becomes
            // -5.
            const dec32 dy = oldY - m_textOffset.y;
            m_textOffset.y += dy / 2.0f;
            m_scrollStartPos.y -= dy / 2.0f;
        }
    }
}

void OpenFeintNewsRenderer::ModalTouchEnded(dec32 x, dec32 y)
{
    const OpenFeintNewsRenderInfo& info = m_renderInfo;
    if (m_buttonDown)
    {
        // A press still held at the lift opens the link, whatever the state.
        Web::OpenUrl(m_urlLink);
        m_buttonDown = false;
    }
    if (m_state == NEWS_RENDERER_STATE_IDLE)
    {
        // The decision uses the last touch-down report, not where the touch came up.
        const dec32 tx = m_touchPoint.x, ty = m_touchPoint.y;
        // These are the panel's scaled bounds around its centre; a touch outside them also closes
        // the banner.
        const dec32 w = TexelWidth(info.m_texture) * info.m_textureScale;
        const dec32 h = TexelHeight(info.m_texture) * info.m_textureScale;
        const bool outside = tx < m_position.x - w / 2.0f || tx > m_position.x + w / 2.0f ||
                             ty < m_position.y - h / 2.0f || ty > m_position.y + h / 2.0f;
        if (InsideYUp(info.m_closeButtonArea, tx, ty) || InsideYUp(info.m_closeArea, tx, ty) || outside)
            TransitionOut();
    }
    else if (m_state == NEWS_RENDERER_STATE_SCROLL)
        m_state = NEWS_RENDERER_STATE_IDLE;
    // Cleared so the next touch starts its drag distance from zero.
    m_touchPoint = Vector2(x, y);
    m_textMovement = 0.0f;
}

// Clips a quad vertically to rect and shrinks its v range in proportion. It returns false when the
// quad lies wholly outside, and true without clipping when rect is null.
bool OpenFeintNewsRenderer::UpdateCoords(Vector2* trans, Vector2* scale, dec32* v0, dec32* v1,
                                         OmbrelRectangleDec* rect)
{
    if (!rect)
        return true;
    dec32 top = trans->y + scale->y / 2.0f;
    dec32 bottom = trans->y - scale->y / 2.0f;
    const dec32 left = trans->x - scale->x / 2.0f;
    const dec32 right = trans->x + scale->x / 2.0f;
    if (right < rect->left || left > rect->right || top < rect->bottom || bottom > rect->top)
        return false;
    if (top > rect->top)
    {
        top = rect->top;
        // For a quad from y 0 to 20 with v 0..0.5 and a rect top of 15, p = 0.75 and v0 becomes
        // 0.125, so v0 is the top edge.
        const dec32 p = (top - bottom) / scale->y;
        *v0 = *v1 - (*v1 - *v0) * p;
        trans->y = (top + bottom) / 2.0f;
        scale->y = top - bottom;
    }
    if (bottom < rect->bottom)
    {
        bottom = rect->bottom;
        // This uses the top and height left by the first clamp, so a quad cut at both ends keeps
        // the right slice.
        const dec32 p = (top - bottom) / scale->y;
        *v1 = *v0 + (*v1 - *v0) * p;
        trans->y = (top + bottom) / 2.0f;
        scale->y = top - bottom;
    }
    return true;
}

void OpenFeintNewsRenderer::DrawLinkButton(OmbrelRectangleDec* rect)
{
    const OpenFeintNewsRenderInfo& info = m_renderInfo;
    if (m_buttonHeight == -1.0f || !info.m_newsButtonTexture)
        return;
    Vector2 trans, scale;
    GetButtonInfo(&trans, &scale);
    // The unclipped centre and height are kept for the label, since UpdateCoords changes trans and
    // scale.
    const dec32 cx = trans.x, cy = trans.y, bh = scale.y;
    dec32 v0 = m_buttonDown ? 0.5f : 0.0f;
    dec32 v1 = m_buttonDown ? 1.0f : 0.5f;
    if (UpdateCoords(&trans, &scale, &v0, &v1, rect))
    {
        info.m_newsButtonTexture->Set();
        // The body stretches the right half of the u range to the label width. The caps use the
        // left half, and the right cap is mirrored by swapping u0 and u1.
        DrawPlacedQuad(trans, scale, Colour::White, 0.5f, 1.0f, v0, v1);
        const Vector2 capSize(16.0f, scale.y);
        DrawPlacedQuad(Vector2(trans.x - m_buttonWidth / 2.0f, trans.y), capSize, Colour::White, 0.0f, 0.5f, v0, v1);
        DrawPlacedQuad(Vector2(trans.x + m_buttonWidth / 2.0f, trans.y), capSize, Colour::White, 0.5f, 0.0f, v0, v1);
        info.m_newsButtonTexture->UnSet(true);
    }
    if (!info.m_font)
        return;
    // A white shadow one unit below the black label.
    const dec32 x = cx - static_cast<dec32>(info.m_textWidth) / 2.0f;
    const dec32 wrap = static_cast<dec32>(info.m_textWidth);
    // The label is laid out in a box of the text width centred on the button, a third of the
    // button height above its centre, and is clipped like the text.
    info.m_font->DrawString(Utf8StringIterator(m_urlName), x, cy + bh / 3.0f - 1.0f, 0.0f, Colour::White, m_urlFontSize,
                            wrap, 0.0f, ALIGN_HCENTRE, rect, 0.0f);
    info.m_font->DrawString(Utf8StringIterator(m_urlName), x, cy + bh / 3.0f, 0.0f, Colour::Black, m_urlFontSize, wrap,
                            0.0f, ALIGN_HCENTRE, rect, 0.0f);
}

void OpenFeintNewsRenderer::Draw()
{
    OpenFeintNewsRenderInfo& info = m_renderInfo;
    // Nothing to draw with once the banner's textures and font are released.
    if (!info.m_font || !info.m_texture)
        return;
    const dec32 fontSize = static_cast<dec32>(info.m_fontSize);
    const dec32 wrap = static_cast<dec32>(info.m_textWidth);
    if (m_heightOfText == -1.0f)
        m_heightOfText = info.m_font->GetStringHeight(Utf8StringIterator(m_newsString), fontSize, wrap);

    OmbrelRectangleDec clip = MovedTextArea();
    const dec32 maxOffset = MaxOffset();
    // The bar is wanted while a drag has moved past 4 units, while momentum lasts, or while the
    // text is past either end.
    const bool drawSideBar =
        info.m_sideBarTexture && ((m_state == NEWS_RENDERER_STATE_SCROLL && m_textMovement > 4.0f) ||
                                  m_scrollVel != 0.0f || m_textOffset.y < 0.0f || m_textOffset.y > maxOffset);
    if (drawSideBar)
        m_sidebarAlpha = static_cast<u8>(m_sidebarAlpha + 32 > 255 ? 255 : m_sidebarAlpha + 32);
    else
        m_sidebarAlpha = static_cast<u8>(m_sidebarAlpha < 32 ? 0 : m_sidebarAlpha - 32);

    MatrixManager& matrices = MatrixManager::GetInstance();
    // Both matrices are stored and later restored, or the drawing after the banner would keep this
    // camera.
    matrices.Store(MATRIX_SLOT, MatrixManager::MATRIXSTACK_PROJECTION);
    matrices.Store(MATRIX_SLOT, MatrixManager::MATRIXSTACK_VIEW);
    matrices.SetupLookAt(Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), nullptr);
    matrices.SetupOrtho(160.0f, -160.0f, -240.0f, 240.0f, -1.0f, 1000.0f, nullptr);
    matrices.Reset(MatrixManager::MATRIXSTACK_WORLD);

    const dec32 ts = info.m_textureScale;
    info.m_texture->Set();
    DrawPlacedQuad(Vector2(m_position.x, m_position.y),
                   Vector2(TexelWidth(info.m_texture) * ts, TexelHeight(info.m_texture) * ts), Colour::White, 0.0f,
                   1.0f, 0.0f, 1.0f);
    info.m_texture->UnSet(true);

    if (info.m_sideBarTexture && (drawSideBar || m_sidebarAlpha > 0))
    {
        const dec32 H = std::fabs(clip.Height());
        // Equal heights leave no travel: the bar then rests at the top.
        const dec32 travel = m_heightOfText - H;
        // With a window of 85 and text of 340, travel is 255 and percent is 0.25. At offset 0 the
        // bar sits 31.875 above the window centre, and at 255 the same distance below.
        dec32 movePercentage = travel != 0.0f ? m_textOffset.y / travel : 0.0f;
        dec32 percent = (m_heightOfText > 0.0f && H / m_heightOfText < 1.0f) ? H / m_heightOfText : 1.0f;
        Vector2 barPos(clip.right + 3.0f, (clip.top + clip.bottom) / 2.0f);
        // The bar shrinks while the text is dragged past an end.
        if (movePercentage > 1.0f)
            percent /= movePercentage;
        else if (movePercentage < 0.0f)
            percent /= 1.0f + 4.0f * std::fabs(movePercentage);
        // The 12 removed here is filled back by the two end caps, which are 6 high at texture
        // scale 1.
        const dec32 barLength = H * percent - 12.0f > 0.0f ? H * percent - 12.0f : 0.0f;
        movePercentage = movePercentage < 0.0f ? 0.0f : (movePercentage > 1.0f ? 1.0f : movePercentage);
        barPos.y += H * (1.0f - percent) * (0.5f - movePercentage);
        Colour colour = Colour::White;
        colour.a = m_sidebarAlpha;
        // Texel-sized steps for v: the body samples the row from 6 to 7 texels, the top cap the
        // first 6, and the bottom cap from 25 to the end.
        const dec32 t = 1.0f / TexelWidth(info.m_sideBarTexture);
        const dec32 width = 6.0f * ts;
        info.m_sideBarTexture->Set();
        DrawPlacedQuad(barPos, Vector2(width, barLength), colour, 0.0f, 0.5f, 6.0f * t, 7.0f * t);
        DrawPlacedQuad(Vector2(barPos.x, barPos.y + barLength / 2.0f + 3.0f), Vector2(width, width), colour, 0.0f, 0.5f,
                       0.0f, 6.0f * t);
        DrawPlacedQuad(Vector2(barPos.x, barPos.y - barLength / 2.0f - 3.0f), Vector2(width, width), colour, 0.0f, 0.5f,
                       25.0f * t, 1.0f);
        info.m_sideBarTexture->UnSet(true);
    }

    // The text is drawn at the panel position plus the text position and scroll offset, clipped to
    // the moved window.
    info.m_font->DrawString(Utf8StringIterator(m_newsString), m_position.x + info.m_textPosition.x + m_textOffset.x,
                            m_position.y + info.m_textPosition.y + m_textOffset.y, 0.0f, info.m_textColour, fontSize,
                            wrap, 0.0f, ALIGN_LEFT | ALIGN_JUSTIFY, &clip, 0.0f);
    // The button is drawn after the text, so it lies over it.
    DrawLinkButton(&clip);

    matrices.Restore(MATRIX_SLOT, MatrixManager::MATRIXSTACK_PROJECTION);
    matrices.Restore(MATRIX_SLOT, MatrixManager::MATRIXSTACK_VIEW);
}

void OpenFeintNewsRenderer::SetNewsString(const char* string)
{
    strcpy_safe(m_newsString, NEWS_STRING_SIZE, string);
    // A new text is measured again at the next draw.
    m_heightOfText = -1.0f;
    // The new text goes through the same rewriting as fetched news.
    ProcessNewsString();
}

void OpenFeintNewsRenderer::GetNewsString()
{
    NetworkManager::GetInstance().GetCurrentNews(m_newsString, NEWS_STRING_SIZE);
    ProcessNewsString();
}

// Dropped characters include bytes above 127 (so multi-byte UTF-8 is removed), '+', '<', '>',
// backslash and braces. Lower case is also dropped in caps-only mode, though ProcessNewsString has
// already upper-cased it.
bool OpenFeintNewsRenderer::IsValidChar(char testChar)
{
    const unsigned char c = static_cast<unsigned char>(testChar);
    if (c >= '0' && c <= '9')
        return true;
    if (c >= 'A' && c <= 'Z')
        return true;
    if (c >= 'a' && c <= 'z')
        return !m_renderInfo.m_capsOnly;
    if (c == 10)
        return true;
    return (c >= 32 && c <= 42) || (c >= 44 && c <= 47) || c == 58 || c == 59 || c == 61 || c == 63 || c == 64 ||
           c == 91 || (c >= 93 && c <= 95) || c == 124 || c == 126;
}

// Reads "[URL=link]name[/URL]" starting at i into the link and name buffers, which the caller has
// zeroed. It returns the end tag's last ']' relative to i, or 0 when the opening tag fails or the
// text ends first. For "[url=a]b[/url]" at 0 it returns 13.
int OpenFeintNewsRenderer::ParseUrl(int i, int length)
{
    enum
    {
        VERIFYING_URL_TAG,
        URL_PARSING,
        URL_NAME_PARSING,
        URL_END_TAG
    } phase = VERIFYING_URL_TAG;
    int idx = 0;
    // The link and the name keep 511 characters and their terminator; longer ones are cut.
    const int limit = URL_SIZE - 1;
    for (int j = i; j < length; ++j)
    {
        const char c = m_newsString[j];
        switch (phase)
        {
        case VERIFYING_URL_TAG:
            if (c != urlTag1[idx] && c != urlTag2[idx])
                return 0;
            // All five characters of the opening tag have matched.
            if (++idx > 4)
            {
                phase = URL_PARSING;
                idx = 0;
            }
            break;
        case URL_PARSING:
            if (c == ']')
            {
                phase = URL_NAME_PARSING;
                idx = 0;
            }
            else if (idx < limit)
                m_urlLink[idx++] = c;
            break;
        case URL_NAME_PARSING:
            // A '[' in the name always ends it and starts the end tag.
            if (c == urlEndTag1[0] || c == urlEndTag2[0])
            {
                phase = URL_END_TAG;
                idx = 1;
            }
            else if (idx < limit)
                m_urlName[idx++] = c;
            break;
        case URL_END_TAG:
            // Characters other than the awaited one are skipped.
            if (c == urlEndTag1[idx] || c == urlEndTag2[idx])
            {
                if (++idx > 5)
                    return j - i;
            }
            break;
        }
    }
    return 0;
}

void OpenFeintNewsRenderer::ProcessNewsString()
{
    OpenFeintNewsRenderInfo& info = m_renderInfo;
    const int length = static_cast<int>(std::strlen(m_newsString));
    // Line feeds for the button can outgrow a short tag: the buffer grows, the result is
    // cut to the text's size.
    std::string work;
    work.reserve(static_cast<size_t>(length) + 1);
    std::memset(m_urlLink, 0, sizeof m_urlLink);
    std::memset(m_urlName, 0, sizeof m_urlName);
    // -1 tells Draw and the touch handler that there is no button until a tag parses.
    m_buttonHeight = -1.0f;
    char savedLink[URL_SIZE];
    char savedName[URL_SIZE];

    for (int i = 0; i < length; ++i)
    {
        const char c = m_newsString[i];
        // ASCII lower case is moved up by 32 to its capital.
        if (info.m_capsOnly && c >= 'a' && c <= 'z')
            m_newsString[i] = static_cast<char>(c - 32);
        else if (c == 13 || c == 9)
            m_newsString[i] = ' ';
        else if (c == urlTag1[0])
        {
            // The button shows the last complete tag's link: an incomplete tag leaves the
            // link it found before.
            std::memcpy(savedLink, m_urlLink, URL_SIZE);
            std::memcpy(savedName, m_urlName, URL_SIZE);
            std::memset(m_urlLink, 0, sizeof m_urlLink);
            std::memset(m_urlName, 0, sizeof m_urlName);
            const int offset = ParseUrl(i, length);
            if (offset > 0)
            {
                const dec32 fontSize = FontSize();
                // This is the number of extra lines for the button: with font 16, 48/16 + 0.99
                // truncates to 3, as does a 64-high button texture with (32 + 16)/16.
                int backset = static_cast<int>(48.0f / fontSize + 0.99f);
                if (info.m_newsButtonTexture)
                    backset = static_cast<int>((TexelHeight(info.m_newsButtonTexture) / 2.0f + 16.0f) / fontSize + 0.99f);
                // Kept from going before the start of the text.
                if (backset > i + offset)
                    backset = i + offset;
                // The tag's last backset + 1 characters, up to its closing ']', become line feeds
                // and the rest of it is skipped: "[url=a]b[/url]" at 0 turns into 4 line feeds
                // from index 10.
                i = i + offset - backset;
                for (int k = i; k <= i + backset; ++k)
                    m_newsString[k] = '\n';
                // work still holds only the text before the tag, so this is the depth at which the
                // button begins; text 32 high with font 16 gives a button height of 56.
                const dec32 textHeight =
                    info.m_font ? info.m_font->GetStringHeight(Utf8StringIterator(work.c_str()),
                                                               static_cast<dec32>(info.m_fontSize),
                                                               static_cast<dec32>(info.m_textWidth))
                                : 0.0f;
                m_buttonHeight = textHeight + static_cast<dec32>(info.m_fontSize) + 8.0f;
                // The name's measured width is scaled by the link font size.
                m_buttonWidth =
                    info.m_font ? info.m_font->MeasureString(Utf8StringIterator(m_urlName)) * m_urlFontSize : 0.0f;
            }
            else
            {
                // A failed tag leaves the earlier link and name in place, and its '[' is kept as
                // ordinary text.
                std::memcpy(m_urlLink, savedLink, URL_SIZE);
                std::memcpy(m_urlName, savedName, URL_SIZE);
            }
        }
        if (IsValidChar(m_newsString[i]))
            work.push_back(m_newsString[i]);
    }

    // Cut to 4095 characters, so the copy with its terminator fits m_newsString.
    if (work.size() > static_cast<size_t>(NEWS_STRING_SIZE - 1))
        work.resize(NEWS_STRING_SIZE - 1);
    std::memcpy(m_newsString, work.c_str(), work.size() + 1);
}

} // namespace Ombrel
