#pragma once
// The least of the heads-up display that the game application needs until the HUD lands:
// the enabled flag and the question whether a touch is on one of its elements.

class HUD
{
public:
    HUD() : m_enabled(false) {}
    virtual ~HUD() {}

    void Enable(bool enabled) { m_enabled = enabled; }
    void Reset() {}
    // No elements yet, so no touch is ever on one.
    bool IsInputDown() const { return false; }

private:
    bool m_enabled;
};
