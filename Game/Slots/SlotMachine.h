#pragma once
// The least of the slot machine that the game application needs until the slot machine
// lands: a machine that finishes at its first update without a prize.

class SlotMachine
{
public:
    SlotMachine() : m_active(false) {}
    ~SlotMachine() {}

    void Start() { m_active = true; }
    void Update() { m_active = false; }
    void Draw() {}
    bool IsActive() const { return m_active; }
    void Cancel() { m_active = false; }
    // No gadget guarantee to clear yet.
    static void ResetPerkGuarantee() {}

private:
    bool m_active;
};
