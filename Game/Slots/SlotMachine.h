#pragma once
// The least of the slot machine that the game application needs until the slot machine
// lands: a machine that finishes at its first update without a prize, never shows a win,
// a cash-in or its prize legend unless a test says so.

#include "Source/Types/Types.h"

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
    bool IsRewarding() const { return m_rewarding; }
    // The name hash of the winning symbol while a win shows.
    u32 GetRewardHash() const { return m_rewardHash; }
    bool IsCashingIn() const { return m_cashingIn; }
    // Tokens the last cash-in turned into coins.
    int GetCashinCount() const { return m_cashinCount; }
    // The short prize name of the symbol with that name hash, cut to size bytes; a hash of
    // no symbol names the first. Reads no machine state.
    static void GetRewardString(unsigned long hash, char* buffer, int size);
    bool IsLegendActive() const { return m_legend; }
    void SetShowing(bool active, bool legend, bool rewarding, u32 rewardHash)
    {
        m_active = active;
        m_legend = legend;
        m_rewarding = rewarding;
        m_rewardHash = rewardHash;
    }
    void SetCashingIn(bool active, bool cashingIn, int count)
    {
        m_active = active;
        m_cashingIn = cashingIn;
        m_cashinCount = count;
    }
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
    bool m_legend = false;
    bool m_rewarding = false;
    u32 m_rewardHash = 0;
    bool m_cashingIn = false;
    int m_cashinCount = 0;
    Slot* m_reels[3];
};
