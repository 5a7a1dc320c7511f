#include "Game/HUD/ButtonManager.h"

#include <algorithm>

void ButtonManager::Add(Button* button)
{
    if (button)
        m_buttons.push_back(button);
}

void ButtonManager::Remove(Button* button)
{
    m_buttons.erase(std::remove(m_buttons.begin(), m_buttons.end(), button), m_buttons.end());
}

bool ButtonManager::Exists(Button* button) const
{
    return std::find(m_buttons.begin(), m_buttons.end(), button) != m_buttons.end();
}

void ButtonManager::Clear()
{
    // The list is emptied first so a destructor that looks at the manager sees no
    // dangling entries; a pointer added twice is deleted once.
    std::vector<Button*> buttons;
    buttons.swap(m_buttons);
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] && std::find(buttons.begin(), buttons.begin() + i, buttons[i]) == buttons.begin() + i)
            delete buttons[i];
}

void ButtonManager::Update()
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->Update();
}

void ButtonManager::Draw(bool immediate)
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->Draw(immediate, _Vector2<float>(1.0f, 1.0f));
}
