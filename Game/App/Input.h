#pragma once
// The player's fire button, read from the four touch slots: touches on the pause button and
// on HUD elements do not fire.

class Game;

class Input
{
public:
    // False while the pause button is selected, a touch is on the HUD or a down touch lies
    // on the pause button; else whether any slot was pressed.
    bool IsFirePressed(Game& game);
    // Only the pause-selected and HUD exclusions apply to held and released.
    bool IsFireHeld(Game& game);
    bool IsFireReleased(Game& game);
    bool IsPauseDown();
    // The pause toggle comes from the HUD's pause request instead.
    bool PausedPressed() { return false; }
    void Update(Game& game) {}
    void Clear() {}

private:
    bool Excluded();
};
