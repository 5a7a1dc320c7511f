#pragma once
// The shop mission: entries into the shop, from the title or the results screen alike; a
// long stay counts once.

#include "Game/Missions/MissionObjective.h"

class ShopObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 9;

    ShopObjective();
    explicit ShopObjective(MISSION_INFORMATION* info);

    void Update() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    s32 GetTarget() const { return m_target; }
    s32 GetProgress() const { return m_progress; }

private:
    // The shop was the current task on the previous frame.
    bool m_shopFlag;
    s32 m_target;
    s32 m_progress;
};
