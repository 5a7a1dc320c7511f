/*
 * Reads the player's fire input from the four touch slots in game_work, after first refusing it
 * while the pause button is selected or the HUD reports a touch on one of its elements.
 */
#include "Game/App/Input.h"

#include "Game/App/GameWork.h"
#include "Game/HUD/Button.h"
#include "Game/HUD/HUD.h"

bool Input::IsPauseDown()
{
    // A null pause button counts as not down, so fire is then only blocked by the HUD.
    return game_work.pPauseButton != nullptr && game_work.pPauseButton->IsSelected();
}

bool Input::Excluded()
{
    if (IsPauseDown())
        return true;
    return game_work.pHud != nullptr && game_work.pHud->IsInputDown();
}

bool Input::IsFirePressed(Game&)
{
    if (Excluded())
        return false;
    // InRect is consulted only for a new press, so a touch that lands on the pause button never
    // fires.
    if (game_work.pPauseButton != nullptr && game_work.pPauseButton->InRect())
        return false;
    for (const Touch& t : game_work.touch)
        if (t.IsPressed())
            return true;
    return false;
}

bool Input::IsFireHeld(Game&)
{
    if (Excluded())
        return false;
    for (const Touch& t : game_work.touch)
        if (t.IsDown())
            return true;
    return false;
}

bool Input::IsFireReleased(Game&)
{
    if (Excluded())
        return false;
    for (const Touch& t : game_work.touch)
        if (t.IsReleased())
            return true;
    return false;
}
