#pragma once
// The item mission: use a consumable during a run (its quantity falls in the play task),
// take a named gadget into a run, or any gadget. Gadgets are judged on the first frame of a
// results board entered after a run. One event completes it; only the common record is saved.

#include "Game/Missions/MissionObjective.h"

class ItemObjective : public MissionObjective
{
public:
    static const int ITEM_TEXT_SIZE = 64;

    ItemObjective();
    explicit ItemObjective(MISSION_INFORMATION* info);

    void Update() override;
    void UpdateDisplayString(bool force) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    const char* GetWatchedItem() const { return m_watchedItem; }
    bool IsGadget() const { return m_gadget; }
    bool IsAnyGadget() const { return m_anyGadget; }

private:
    // The watched item's quantity, with the long head start's for the head start.
    s32 WatchedQuantity() const;

    char m_watchedItem[ITEM_TEXT_SIZE];
    s32 m_lastQuantity;
    bool m_gadget;
    bool m_anyGadget;
    // The results board was at its start on the previous frame.
    bool m_resultsFlag;
};
