/*
 * Keeps the overlay's element list and drives it each frame: Update, Draw, Reset and IsInputDown
 * walk the elements in the order they were added, and the button manager updates and draws after
 * them. Clear deletes what Add took, and Remove and Clear null the matching pointers in the global
 * game record.
 */
#include "Game/HUD/HUD.h"

#include <algorithm>

#include "Game/App/GameWork.h"

void HUD::Add(HUDElement* element)
{
    if (element)
        m_elements.push_back(element);
}

void HUD::Remove(HUDElement* element)
{
    // Erase-remove drops every copy of the pointer in one call, so an element added twice leaves
    // at once; nothing is deleted, and the caller owns it afterwards.
    m_elements.erase(std::remove(m_elements.begin(), m_elements.end(), element), m_elements.end());
    if (game_work.pConsumableHud == element)
        game_work.pConsumableHud = nullptr;
}

void HUD::Clear()
{
    DeleteEachOnce(m_elements);
    // The record's element pointers would dangle otherwise.
    game_work.pConsumableHud = nullptr;
    game_work.pBombHud = nullptr;
    game_work.pReviveHud = nullptr;
    // After the elements: the pause element's destructor runs while its button exists.
    m_buttonManager.Clear();
}

void HUD::Update(Game& game)
{
    if (m_inputDebounce > 0.0f)
        m_inputDebounce -= game_work.frameTime;
    if (!m_enabled)
        return;
    // Indexing re-reads the size on each pass, so an element added during an update is reached in
    // the same pass instead of invalidating an iterator.
    for (size_t i = 0; i < m_elements.size(); ++i)
        m_elements[i]->Update(game);
    m_buttonManager.Update();
}

void HUD::Draw(Game& game)
{
    if (!m_visible)
        return;
    for (size_t i = 0; i < m_elements.size(); ++i)
        m_elements[i]->Draw(game);
    m_buttonManager.Draw(true);
}

void HUD::Reset()
{
    for (size_t i = 0; i < m_elements.size(); ++i)
        m_elements[i]->Reset();
}

bool HUD::IsInputDown()
{
    if (!m_enabled)
        return false;
    // The first element that claims the touch decides; the elements after it are not asked.
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i]->IsInputDown())
            return true;
    return false;
}
