/*
 * Counts touches that land on the title menu's touch sign. Update polls each touch slot in
 * game_work and keeps whether it was down last frame, so only the frame a finger goes down reaches
 * UpdateAtPoint. The position is moved to the screen centre with y flipped before it is passed.
 * UpdateAtPoint tests the point against a box around the sign and counts a hit. The held flags are
 * not saved; the record is target and count.
 */
#include "Game/Missions/TouchObjective.h"

#include <cstdlib>

#include "Game/App/GameWork.h"
#include "Game/App/Touch.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/TitleMenu.h"
#include "Source/File/File.h"

TouchObjective::TouchObjective() : MissionObjective(nullptr), m_target(0), m_count(0)
{
    // No finger is treated as held at start, so a touch already down on the first frame counts as
    // landing.
    for (bool& held : m_touchHeld)
        held = false;
}

TouchObjective::TouchObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_target(info ? std::atoi(info->param1) : 0), m_count(0)
{
    for (bool& held : m_touchHeld)
        held = false;
    m_displayValue1 = m_target;
    m_displayValue2 = 0;
    m_remaining = m_target;
    UpdateDisplayString(false);
    BuildFonts();
}

void TouchObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    for (int i = 0; i < TOUCH_SLOTS; ++i)
    {
        const Touch& touch = game_work.touch[i];
        const bool held = touch.IsDown();
        if (held && !m_touchHeld[i])
        {
            const _Vector2<float> p = touch.GetPosition();
            // Example: on a 1280 by 720 screen, a touch at (640, 100) becomes (0, 260).
            UpdateAtPoint(_Vector2<float>(p.x - game_work.screenSize.x / 2.0f, -(p.y - game_work.screenSize.y / 2.0f)));
        }
        m_touchHeld[i] = held;
    }
    m_remaining = m_target - m_count;
    UpdateDisplayString(false);
}

void TouchObjective::UpdateAtPoint(_Vector2<float> point)
{
    // Other kinds, or no title menu, count nothing.
    if (ObjectiveType() != OBJECTIVE_TOUCH_SIGN || !game_work.pTitleMenu)
        return;
    const _Vector2<float> c = game_work.pTitleMenu->GetTouchSignPos();
    const _Vector2<float> s = game_work.pTitleMenu->GetTouchSignScale();
    // The sign's scale is taken as its full size, so each side extends half of it from the centre.
    const _Vector2<float> e(s.x / 2.0f, s.y / 2.0f);
    // Inclusive bounds. A sign at (0, 200) with scale (100, 40) accepts x from -50 to 50 and y
    // from 180 to 220.
    if (c.x - e.x <= point.x && point.x <= c.x + e.x && c.y - e.y <= point.y && point.y <= c.y + e.y)
    {
        m_count += 1;
        if (m_count >= m_target)
            CompleteObjective();
    }
}

bool TouchObjective::SaveState(Ombrel::File* file)
{
    if (!MissionObjective::SaveState(file))
        return false;
    // Two 4-byte fields, 8 bytes, read back in the same order.
    return file->Write(&m_target, 4) && file->Write(&m_count, 4);
}

bool TouchObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    if (!file->Read(&m_target, 4) || !file->Read(&m_count, 4))
        return false;
    // The held flags are left as they were, so a finger already down is not counted again.
    UpdateDisplayString(true);
    return true;
}
