#pragma once
// The least of the game's touch button that the game application needs until the HUD and
// its widgets land: whether it is selected and whether a down touch lies in its rectangle.

#include "Game/App/GameRect.h"

class Button
{
public:
    Button() : m_selected(false) {}
    virtual ~Button() {}

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    void SetRect(const GameRect& rect) { m_rect = rect; }
    // True when one of the four touch slots is down inside the rectangle (whole units).
    bool InRect() const;

private:
    bool m_selected;
    GameRect m_rect;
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
