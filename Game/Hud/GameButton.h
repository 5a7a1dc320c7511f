#pragma once
// The least of the textured touch button that the pause screen needs until the HUD and its
// widgets land: centred at (x, y) in the game's centred coordinates (y up), pressed when a
// touch that went down inside it is released inside it, which calls the callback.

#include "Game/Hud/Button.h"
#include "Source/Display/Simple2DSystem.h"

class GameButton : public Button
{
public:
    GameButton(Ombrel::SmartPtr<Ombrel::Texture2D> texture, float x, float y, bool (*callback)(),
               _Vector2<float> size, float scale)
        : m_texture(texture), m_callback(callback), m_size(size), m_scale(scale), m_held(false)
    {
        SetPos(x, y);
    }

    void SetPos(float x, float y)
    {
        m_pos = _Vector2<float>(x, y);
        // Touch slots are in screen units from the top-left corner, y down.
        float cx = x + game_work.screenSize.x / 2.0f;
        float cy = game_work.screenSize.y / 2.0f - y;
        m_rect.Set(static_cast<long>(cy - m_size.y / 2.0f), static_cast<long>(cx - m_size.x / 2.0f),
                   static_cast<long>(cy + m_size.y / 2.0f), static_cast<long>(cx + m_size.x / 2.0f));
    }

    void Update() override
    {
        bool inside = InRect();
        if (inside)
            m_held = true;
        m_selected = m_held && inside;
        bool pressedByBack = m_respondsToBack && game_work.backRequested;
        if ((m_held && !inside && AnyReleasedInside()) || pressedByBack)
        {
            m_held = false;
            m_selected = false;
            if (m_callback)
                m_callback();
            return;
        }
        if (!AnyDown())
            m_held = false;
    }

    void Draw(bool) override
    {
        _Vector2<float> size(m_size.x, m_size.y);
        if (m_texture)
            Ombrel::Simple2DSystem::DrawSprite(m_texture, m_pos, size, Colour::White);
        if (m_text)
        {
            _Vector3<float> at(m_pos.x - m_rect.GetWidth() / 2.0f + 2.0f + m_textOffset.x,
                               m_pos.y + m_size.y / 2.0f + m_textOffset.y, 0.0f);
            m_text->SetTranslation(at, false);
            m_text->Draw(1.0f, 0.0f, true);
        }
    }

    float GetScale() const { return m_scale; }

private:
    bool AnyDown() const
    {
        for (const Touch& t : game_work.touch)
            if (t.IsDown())
                return true;
        return false;
    }
    bool AnyReleasedInside() const
    {
        for (const Touch& t : game_work.touch)
        {
            if (!t.IsReleased())
                continue;
            _Vector2<float> p = t.GetPosition();
            if (m_rect.PointInside(static_cast<long>(p.x), static_cast<long>(p.y)))
                return true;
        }
        return false;
    }

    Ombrel::SmartPtr<Ombrel::Texture2D> m_texture;
    bool (*m_callback)();
    _Vector2<float> m_size;
    float m_scale;
    bool m_held;
};
