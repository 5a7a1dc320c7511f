/*
 * Implements the touch button. Initialise and SetPos turn a centre position in y-up screen units
 * into a pixel rectangle in the y-down touch space. Update polls the four touch slots each frame
 * to capture, track and release a touch against that rectangle, and Draw renders the sprite and
 * its text box, smaller and greyed while highlighted. The highlight is either a countdown in
 * milliseconds, refreshed while the captured touch stays inside, or a selected flag latched from
 * the callback's return value. SetupText and SetupFancyText both build the text box through
 * BuildText, which fits the point size to the width.
 */
#include "Game/HUD/Button.h"

#include <cmath>
#include <cstring>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Source/Display/Simple2DSystem.h"

namespace
{
    // Milliseconds a refreshed highlight lasts; it is also the default length of the highlight
    // after a fired press.
    const float BUTTON_HIGHLIGHT_MS = 32.0f;
    // Highlighted sprites and text draw at 90 % of their size, and the sprite is tinted with this
    // grey.
    const float BUTTON_PRESSED_SCALE = 0.9f;
    const Colour BUTTON_PRESSED_GREY(128, 128, 128, 255);
}

void CopyButtonText(char (&out)[BUTTON_TEXT_BYTES], const char* text)
{
    int n = 0;
    if (text)
    {
        // The count limits output characters, so a line break counts as one.
        for (const char* p = text; *p && n < BUTTON_TEXT_BYTES - 1; ++p)
        {
            if (p[0] == '<' && (p[1] == 'n' || p[1] == 'N') && p[2] == '>')
            {
                out[n++] = '\n';
                // Example: "Go<n>on" becomes "Go", a line break and "on"; skipping two characters
                // here, plus the loop's own step, passes the whole tag.
                p += 2;
            }
            else
                out[n++] = *p;
        }
    }
    out[n] = '\0';
}

bool ButtonTextureUsable(const Ombrel::Texture2DPtr& texture)
{
    return texture && texture->GetWidth() != 0 && texture->GetHeight() != 0;
}

// The highlight timer starts at its full duration, used as the value after a fired press, and 18
// is the default batch priority.
Button::Button()
    : m_text(nullptr), m_callback(nullptr), m_pos(0.0f, 0.0f), m_size(0.0f, 0.0f), m_textWidth(0), m_u0(0.0f),
      m_u1(1.0f), m_v0(0.0f), m_v1(1.0f), m_scale(1.0f), m_collidedTimer(BUTTON_HIGHLIGHT_MS), m_inside(false),
      m_insideNow(false), m_selected(false), m_disabled(false), m_textShrunk(false), m_priority(18), m_touchIndex(-1),
      m_highlightTimer(0.0f), m_textHeight(0.0f), m_textOffset(0.0f, 0.0f), m_touchPos(-1.0f, -1.0f),
      m_respondsToBackButton(false)
{
}

Button::Button(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), float scale, float u0, float u1,
               float v0, float v1)
    : Button()
{
    Initialise(texture, x, y, callback, scale, u0, u1, v0, v1);
}

Button::Button(Ombrel::Texture2DPtr texture, int x, int y, bool (*callback)(), float scale, float u0, float u1,
               float v0, float v1)
    : Button(texture, static_cast<float>(x), static_cast<float>(y), callback, scale, u0, u1, v0, v1)
{
}

// The button owns its text box.
Button::~Button()
{
    delete m_text;
}

void Button::Initialise(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), float scale, float u0,
                        float u1, float v0, float v1)
{
    // Re-initialising drops any text box, so the text must be set up again after Initialise.
    delete m_text;
    m_text = nullptr;
    m_callback = callback;
    m_texture = texture;
    m_pos = _Vector2<float>(x, y);
    m_textWidth = 0;
    m_u0 = u0;
    m_u1 = u1;
    m_v0 = v0;
    m_v1 = v1;
    m_scale = scale;
    m_collidedTimer = BUTTON_HIGHLIGHT_MS;
    m_inside = false;
    m_insideNow = false;
    m_selected = false;
    // An unusable texture disables the button; its size stays 0 and the rectangle collapses to a
    // point.
    m_disabled = !ButtonTextureUsable(texture);
    m_priority = 18;
    m_touchIndex = -1;
    m_highlightTimer = 0.0f;
    m_textHeight = 0.0f;
    m_touchPos = _Vector2<float>(-1.0f, -1.0f);
    m_respondsToBackButton = false;
    m_size = _Vector2<float>(0.0f, 0.0f);
    // The drawn size is the texture's pixels times the scale times the texture range used.
    // Example: a 128-pixel-wide texture with u from 0 to 0.5 at scale 1 is 64 wide.
    if (!m_disabled)
        m_size = _Vector2<float>(static_cast<float>(texture->GetWidth()) * scale * (u1 - u0),
                                 static_cast<float>(texture->GetHeight()) * scale * (v1 - v0));
    ComputeRect(x, y, m_size.x, m_size.y);
}

void Button::ComputeRect(float x, float y, float w, float h)
{
    // Converts the y-up, centre-origin position to top-left pixels, truncated. Example: on a 480
    // by 320 screen, (0, 0) at 64 by 32 gives the centre (240, 160), rows 144 to 176 and columns
    // 208 to 272, passed as top, left, bottom, right.
    const float cx = std::trunc(x + game_work.screenSize.x / 2.0f);
    const float cy = std::trunc(game_work.screenSize.y / 2.0f - y);
    m_rect.Set(static_cast<long>(cy - h / 2.0f), static_cast<long>(cx - w / 2.0f), static_cast<long>(cy + h / 2.0f),
               static_cast<long>(cx + w / 2.0f));
}

void Button::SetPos(float x, float y)
{
    if (x == m_pos.x && y == m_pos.y)
        return;
    m_pos = _Vector2<float>(x, y);
    // With an unusable texture the position still moves, but the old rectangle stays.
    if (!ButtonTextureUsable(m_texture))
        return;
    // The size is recomputed from the texture with the current scale and range, as Initialise
    // does; m_size is not changed here.
    const float w = static_cast<float>(m_texture->GetWidth()) * m_scale * (m_u1 - m_u0);
    const float h = static_cast<float>(m_texture->GetHeight()) * m_scale * (m_v1 - m_v0);
    ComputeRect(x, y, w, h);
}

void Button::Reset()
{
    // m_touchIndex is left set, but with m_inside false and no recorded position the next Update
    // neither fires nor keeps tracking, and it drops the capture.
    m_insideNow = false;
    m_inside = false;
    m_touchPos = _Vector2<float>(-1.0f, -1.0f);
    m_highlightTimer = 0.0f;
}

bool Button::InRect() const
{
    // Any held touch counts, whether or not the button captured it.
    for (const Touch& t : game_work.touch)
    {
        if (!t.IsDown())
            continue;
        const _Vector2<float> p = t.GetPosition();
        if (m_rect.PointInside(static_cast<long>(p.x), static_cast<long>(p.y)))
            return true;
    }
    return false;
}

void Button::Update()
{
    // The back key first: disabled and selected buttons still answer it.
    if (m_respondsToBackButton && game_work.backRequested && m_callback)
        m_callback();
    // Losing the texture after Initialise disables the button until the next Initialise.
    if (!m_texture)
        m_disabled = true;
    if (m_disabled)
        return;
    if (m_highlightTimer > 0.0f)
        m_highlightTimer -= game_work.frameTime * 1000.0f;
    m_insideNow = false;

    // A selected button takes no touches; m_insideNow stays false, so m_inside drops at the end.
    if (!m_selected)
    {
        if (m_touchIndex == -1)
        {
            // Only a slot that went down in this frame starts a capture.
            for (int i = 0; i < 4; ++i)
            {
                const Touch& t = game_work.touch[i];
                if (!t.IsPressed())
                    continue;
                m_touchPos = t.GetPosition();
                m_insideNow = m_rect.PointInside(static_cast<long>(m_touchPos.x), static_cast<long>(m_touchPos.y));
                if (m_insideNow)
                {
                    m_highlightTimer = BUTTON_HIGHLIGHT_MS;
                    m_touchIndex = i;
                    break;
                }
            }
        }
        else
        {
            const Touch& t = game_work.touch[m_touchIndex];
            // The release uses the position seen while the touch was last down.
            if (t.IsReleased() && m_touchPos.x != -1.0f && m_touchPos.y != -1.0f)
            {
                // Fires only if the touch was still inside on the last tracked frame and its last
                // position lies in the rectangle; a release outside only forgets the position.
                if (m_inside &&
                    m_rect.PointInside(static_cast<long>(m_touchPos.x), static_cast<long>(m_touchPos.y)))
                {
                    if (m_callback)
                        m_selected = m_callback();
                    // After a fired press the highlight lasts m_collidedTimer milliseconds.
                    m_highlightTimer = m_collidedTimer;
                    m_touchIndex = -1;
                }
                m_touchPos = _Vector2<float>(-1.0f, -1.0f);
            }
            // Tracking continues only while the touch is held and was inside on the last frame.
            // Once it slides out, m_inside turns false at the end of this Update and the next
            // Update drops the capture, so sliding back in does not resume it.
            if (m_touchIndex != -1 && m_inside && game_work.touch[m_touchIndex].IsDown())
            {
                m_touchPos = game_work.touch[m_touchIndex].GetPosition();
                m_insideNow = m_rect.PointInside(static_cast<long>(m_touchPos.x), static_cast<long>(m_touchPos.y));
                if (m_insideNow)
                    m_highlightTimer = BUTTON_HIGHLIGHT_MS;
            }
            else
                m_touchIndex = -1;
        }
    }

    // Entering the rectangle refreshes the highlight; leaving it lets the highlight run down.
    if (m_insideNow != m_inside)
    {
        m_inside = m_insideNow;
        if (m_inside)
            m_highlightTimer = BUTTON_HIGHLIGHT_MS;
    }
}

// Example: a text 100 wide and 20 high with no offset gives (x - 50, y + 10). While highlighted,
// only the offset shrinks to 90 %, not the half-size terms.
_Vector3<float> Button::TextPosition(_Vector2<float> scale, bool highlighted) const
{
    _Vector2<float> offset(m_textOffset.x * scale.x, m_textOffset.y * scale.y);
    if (highlighted)
        offset = offset * BUTTON_PRESSED_SCALE;
    offset.x += -static_cast<float>(m_textWidth) / 2.0f;
    offset.y += m_textHeight / 2.0f;
    return _Vector3<float>(m_pos.x + offset.x, m_pos.y + offset.y, 0.0f);
}

void Button::DrawText(bool immediate, _Vector2<float> scale, bool highlighted)
{
    if (!m_text)
        return;
    const _Vector3<float> at = TextPosition(scale, highlighted);
    const float textScale = highlighted ? scale.x * BUTTON_PRESSED_SCALE : scale.x;
    // Immediate mode draws now; otherwise the box is queued in the batch at the button's priority,
    // and with no batch nothing is drawn.
    if (immediate)
    {
        m_text->SetTranslation(at, false);
        m_text->Draw(textScale, 0.0f, true);
    }
    else if (game_work.pBatch)
        game_work.pBatch->Add(m_priority, m_text, at, textScale, 0.0f);
}

void Button::Draw(bool immediate, _Vector2<float> scale)
{
    if (!m_texture)
        m_disabled = true;
    if (m_disabled)
        return;
    // Highlighted means a running timer or the latched selected flag.
    const bool highlighted = IsSelected();
    if (m_text)
    {
        // The gradient is set on every frame, halved while highlighted, so the text returns to its
        // own colours when the highlight ends.
        if (highlighted)
            m_text->SetGradient(m_textColours[0] / 2.0f, m_textColours[1] / 2.0f, m_textColours[2] / 2.0f, false);
        else
            m_text->SetGradient(m_textColours[0], m_textColours[1], m_textColours[2], false);
    }
    _Vector2<float> size(m_size.x * scale.x, m_size.y * scale.y);
    if (highlighted)
        size = size * BUTTON_PRESSED_SCALE;
    const Colour colour = highlighted ? BUTTON_PRESSED_GREY : Colour::White;
    if (immediate)
        Ombrel::Simple2DSystem::DrawSprite(m_texture, m_pos, size, 0.0f, m_u0, m_u1, m_v0, m_v1, colour);
    else if (game_work.pBatch)
        game_work.pBatch->Add(m_priority, m_texture, m_pos, colour, size.x, size.y, m_u0, m_u1, m_v0, m_v1, 0.0f,
                              nullptr, false, 0);
    DrawText(immediate, scale, highlighted);
}

// All three gradient colours get the same colour, and BuildText picks the outline from the fitted
// size.
void Button::SetupText(const char* text, float pointSize, Colour colour, _Vector2<float> offset, int maxLines,
                       int width, float inset)
{
    delete m_text;
    m_text = nullptr;
    m_textOffset = offset;
    m_textShrunk = false;
    m_textColours[0] = m_textColours[1] = m_textColours[2] = colour;
    BuildText(text, pointSize, maxLines, width, inset, false, 0.0f, Colour::Black);
}

// Uses three gradient colours and the given outline; no inset applies.
void Button::SetupFancyText(const char* text, float pointSize, Colour top, Colour middle, Colour bottom,
                            float strokeSize, Colour strokeColour, _Vector2<float> offset, int maxLines, int width)
{
    delete m_text;
    m_text = nullptr;
    m_textOffset = offset;
    m_textShrunk = false;
    m_textColours[0] = top;
    m_textColours[1] = middle;
    m_textColours[2] = bottom;
    BuildText(text, pointSize, maxLines, width, 0.0f, true, strokeSize, strokeColour);
}

void Button::BuildText(const char* text, float pointSize, int maxLines, int width, float inset, bool fancy,
                       float strokeSize, Colour strokeColour)
{
    // Tags become line breaks and the text is cut to 127 characters before fitting.
    char buffer[BUTTON_TEXT_BYTES];
    CopyButtonText(buffer, text);

    // A text set up again adds half the previous height.
    m_textHeight = static_cast<float>(maxLines) * pointSize + m_textHeight / 2.0f;
    // A width of 0 means the drawn width less 4.
    m_textWidth = width != 0 ? width : static_cast<s32>(m_size.x - 4.0f);
    // The inset narrows only boxes wider than 48 and shifts the text right by half of it. Example:
    // 100 wide with inset 10 becomes 90, and offset x grows by 5.
    if (!fancy && inset > 0.0f && m_textWidth > 48)
    {
        m_textWidth -= static_cast<s32>(inset);
        m_textOffset.x += inset / 2.0f;
    }
    // Plain text keeps at most 2 lines.
    int lines = fancy ? maxLines : (maxLines < 2 ? maxLines : 2);
    const int spacing = pointSize > 10.0f ? 1 : 0;
    const float fitted =
        Ombrel::BakedStringBox::GetFinalPointSize(game_work.pFont, pointSize, buffer, spacing, m_textWidth, lines);
    // If fitting needs less than half the requested size (an integer half, so 15 gives 7), the
    // text falls back to 75 % of the size, truncated, on one clipped line. Example: requested 20
    // and fitted 9 gives 15, while fitted 12 keeps 12.
    if (static_cast<float>(static_cast<int>(pointSize) / 2) > fitted)
    {
        pointSize = std::trunc(pointSize * 0.75f);
        lines = 1;
        m_textShrunk = true;
    }
    else
        pointSize = fitted;
    // The box is at least as tall as one line at the final size.
    if (pointSize > m_textHeight)
        m_textHeight = pointSize;

    const int verticalSpacing = fancy ? static_cast<int>(pointSize / 2.0f) : static_cast<int>(pointSize * 0.4f);
    m_text = new Ombrel::BakedStringBox(game_work.pFont, pointSize, m_textWidth, static_cast<int>(m_textHeight),
                                        Ombrel::ALIGN_CENTRE, lines, verticalSpacing);
    if (fancy)
        m_text->SetStroke(strokeSize, strokeColour);
    else
        m_text->SetStroke(pointSize <= 18.0f ? 1.0f : 2.0f, Colour::Black);
    m_text->SetGradient(m_textColours[0], m_textColours[1], m_textColours[2], false);
    m_text->SetHorizontalLineSpacing(pointSize > 10.0f ? 1 : 0);
    // Clipping is turned on only for the shrunk one-line fallback.
    if (m_textShrunk)
        m_text->SetUseLocalClipping(true);
    m_text->SetText(buffer);
    m_text->Update();
}
