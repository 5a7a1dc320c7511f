#pragma once
// The least of the slot machine that the game application needs until the slot machine
// lands: a machine that finishes at its first update without a prize.

class Slot;
namespace Ombrel
{
    class File;
}

class SlotMachine
{
public:
    SlotMachine() : m_active(false), m_reels{nullptr, nullptr, nullptr} {}
    ~SlotMachine() {}

    void Start() { m_active = true; }
    void Update() { m_active = false; }
    void Draw() {}
    bool IsActive() const { return m_active; }
    void Cancel() { m_active = false; }
    // No gadget guarantee to clear yet.
    static void ResetPerkGuarantee() {}
    // The machine's section of the run's snapshot: empty until the machine keeps a state of
    // its own; false only without a file.
    bool SaveState(Ombrel::File* file) { return file != nullptr; }
    bool LoadState(Ombrel::File* file) { return file != nullptr; }

    // The reels a landing compares with, given from outside until the machine owns its own.
    void SetReels(Slot* first, Slot* second, Slot* third)
    {
        m_reels[0] = first;
        m_reels[1] = second;
        m_reels[2] = third;
    }
    // The symbol at a reel's window centre; -1 without that reel.
    int GetSlotType(int reel) const;

private:
    bool m_active;
    Slot* m_reels[3];
};
