#pragma once
// The least of the button manager that the pause screen needs until the HUD and its widgets
// land: an owning list of buttons updated and drawn in order.

#include <vector>

#include "Game/Hud/Button.h"

class ButtonManager
{
public:
    ButtonManager() {}
    ~ButtonManager() { Clear(); }

    void Clear()
    {
        for (Button* b : m_buttons)
            delete b;
        m_buttons.clear();
    }
    void Add(Button* button)
    {
        if (button)
            m_buttons.push_back(button);
    }
    // A callback may clear the manager, so the walk stops when the list changed under it.
    void Update()
    {
        std::vector<Button*> snapshot = m_buttons;
        for (size_t i = 0; i < snapshot.size(); ++i)
        {
            if (m_buttons.size() != snapshot.size() || m_buttons[i] != snapshot[i])
                return;
            snapshot[i]->Update();
        }
    }
    void Draw(bool highlight)
    {
        for (Button* b : m_buttons)
            b->Draw(highlight);
    }
    size_t Count() const { return m_buttons.size(); }

private:
    ButtonManager(const ButtonManager&);
    std::vector<Button*> m_buttons;
};
