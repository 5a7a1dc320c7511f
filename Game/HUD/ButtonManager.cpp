/*
 * Keeps a list of button pointers and refuses null. Update and Draw run over it in order at unit
 * scale, Remove takes out every copy of a pointer, and Clear deletes each distinct button once.
 */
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
    DeleteEachOnce(m_buttons);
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
