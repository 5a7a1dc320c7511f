#pragma once
// The least of the game's touch button that the game application needs until the HUD and
// its widgets land: a touch rectangle, its text box, whether it is selected and whether a
// down touch lies in its rectangle.

#include "Game/App/GameRect.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"

class Button
{
public:
    Button() : m_selected(false), m_respondsToBack(false), m_text(nullptr) {}
    virtual ~Button() { delete m_text; }

    virtual void Update() {}
    virtual void Draw(bool) {}

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    void SetRect(const GameRect& rect) { m_rect = rect; }
    // True when one of the four touch slots is down inside the rectangle (whole units).
    bool InRect() const;
    void SetRespondsToBackButton(bool responds) { m_respondsToBack = responds; }
    bool RespondsToBackButton() const { return m_respondsToBack; }
    _Vector2<float> GetPos() const { return m_pos; }
    // The text is laid out in the game font; the three characters <n> break the line.
    void SetupText(const char* text, float pointSize, Colour colour, _Vector2<float> offset, int lines, int width,
                   float margin);
    const Ombrel::BakedStringBox* GetText() const { return m_text; }

protected:
    bool m_selected;
    bool m_respondsToBack;
    GameRect m_rect;
    _Vector2<float> m_pos;
    _Vector2<float> m_textOffset;
    Ombrel::BakedStringBox* m_text;
};

#include "Game/App/GameWork.h"

inline bool Button::InRect() const
{
    for (const Touch& t : game_work.touch)
    {
        if (!t.IsDown())
            continue;
        _Vector2<float> p = t.GetPosition();
        if (m_rect.PointInside(static_cast<long>(p.x), static_cast<long>(p.y)))
            return true;
    }
    return false;
}

inline void Button::SetupText(const char* text, float pointSize, Colour colour, _Vector2<float> offset, int lines,
                              int width, float)
{
    delete m_text;
    m_text = nullptr;
    m_textOffset = offset;
    if (!game_work.pFont || !text)
        return;
    if (lines > 2)
        lines = 2;
    if (lines < 1)
        lines = 1;
    if (width <= 0)
        width = static_cast<int>(m_rect.GetWidth()) - 4;
    if (width < 8)
        width = 8;
    m_text = new Ombrel::BakedStringBox(game_work.pFont, pointSize, width, static_cast<int>(pointSize) * 2 * lines,
                                        Ombrel::ALIGN_CENTRE, lines, 0);
    m_text->SetGradient(colour, colour, false);
    m_text->SetStroke(pointSize <= 18.0f ? 1.0f : 2.0f, Colour::Black);
    m_text->SetText(text);
}
