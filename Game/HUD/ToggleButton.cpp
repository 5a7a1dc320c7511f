/*
 * A latching touch toggle: in a frame, each touch pressed inside its rect marks it selected and
 * calls the callback, and once selected, Update returns before reading touches. Drawing goes
 * through the frame helpers at layer 18, white when selected and grey otherwise. The caption uses
 * full or halved colours and is drawn at once or queued on the batch.
 */
#include "Game/HUD/ToggleButton.h"

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/Touch.h"

namespace
{
    // Its queued drawing ignores the button's priority.
    const int TOGGLE_LAYER = 18;
    const Colour TOGGLE_DIM(128, 128, 128, 255);
}

// Forwards to Initialise, which takes scale and size in the reverse order.
ToggleButton::ToggleButton(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), _Vector2<float> size,
                           float scale)
{
    Initialise(texture, x, y, callback, scale, size);
}

ToggleButton::~ToggleButton()
{
    m_texture = Ombrel::Texture2DPtr();
}

void ToggleButton::Initialise(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), float scale,
                              _Vector2<float> size)
{
    InitialiseFrame(texture, x, y, callback, scale, size);
}

void ToggleButton::SetupText(const char* text, float pointSize, Colour colour, _Vector2<float> offset, int maxLines,
                             int width, float strokeSize, Colour strokeColour)
{
    // Rebuilds the caption from scratch, deleting any previous box.
    delete m_text;
    m_text = nullptr;
    m_textOffset = offset;
    m_textColours[0] = m_textColours[1] = m_textColours[2] = colour;
    char buffer[BUTTON_TEXT_BYTES];
    CopyButtonText(buffer, text);
    m_textHeight = static_cast<float>(maxLines) * pointSize + m_textHeight / 2.0f;
    // A width of 0 uses the button's width less 4, e.g. 96 for a 100-wide button.
    m_textWidth = width != 0 ? width : static_cast<s32>(m_size.x - 4.0f);
    m_text = new Ombrel::BakedStringBox(game_work.pFont, pointSize, m_textWidth, static_cast<int>(m_textHeight),
                                        Ombrel::ALIGN_CENTRE, maxLines, static_cast<int>(pointSize / 2.0f));
    m_text->SetGradient(colour, colour, false);
    m_text->SetHorizontalLineSpacing(0);
    if (strokeSize > 0.0f)
        m_text->SetStroke(strokeSize, strokeColour);
    m_text->SetText(buffer);
    m_text->Update();
}

void ToggleButton::Update()
{
    // A button without a texture is disabled and neither reacts nor draws.
    if (!m_texture)
        m_disabled = true;
    if (m_disabled || m_selected)
        return;
    // Every finger that goes down inside in this frame calls back, not only the first.
    for (Touch& touch : game_work.touch)
    {
        if (!touch.IsPressed())
            continue;
        m_touchPos = touch.GetPosition();
        if (m_rect.PointInside(static_cast<long>(m_touchPos.x), static_cast<long>(m_touchPos.y)))
        {
            m_selected = true;
            if (m_callback)
                m_callback();
        }
    }
}

void ToggleButton::Draw(bool immediate, _Vector2<float> scale)
{
    if (!m_texture)
        m_disabled = true;
    if (m_disabled)
        return;
    if (immediate)
        DrawButtonImmediate(scale);
    else
        DrawButtonBatch(scale);
    // The caption box is placed by its left edge: the button position plus the scaled offset,
    // moved left by half the text width and shifted by half its height.
    const _Vector3<float> T(m_pos.x + m_textOffset.x * scale.x - static_cast<float>(m_textWidth) / 2.0f,
                            m_pos.y + m_textOffset.y * scale.y + m_textHeight / 2.0f, 0.0f);
    if (!m_text)
        return;
    // Unselected captions use halved colours alongside the grey frame.
    if (m_selected)
        m_text->SetGradient(m_textColours[0], m_textColours[1], m_textColours[2], false);
    else
        m_text->SetGradient(m_textColours[0] / 2.0f, m_textColours[1] / 2.0f, m_textColours[2] / 2.0f, false);
    if (immediate)
    {
        m_text->SetTranslation(T, false);
        m_text->Draw(scale.x, 0.0f, true);
    }
    else if (game_work.pBatch)
        game_work.pBatch->Add(TOGGLE_LAYER, m_text, T, scale.x, 0.0f);
}

void ToggleButton::DrawButtonImmediate(_Vector2<float> scale)
{
    DrawFrame(true, scale, m_selected ? Colour::White : TOGGLE_DIM, 1.0f, TOGGLE_LAYER);
}

void ToggleButton::DrawButtonBatch(_Vector2<float> scale)
{
    DrawFrame(false, scale, m_selected ? Colour::White : TOGGLE_DIM, 1.0f, TOGGLE_LAYER);
}
