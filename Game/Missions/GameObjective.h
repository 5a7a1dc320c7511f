#pragma once
// The game missions: runs played (each start of the results board after a run) and runs
// started from the title (the wall bursting, or the intro passing straight into a head
// start's boost). A mission dealt on the board counts nothing until the next run begins.

#include "Game/Missions/MissionObjective.h"

class GameObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 10;

    GameObjective();
    explicit GameObjective(MISSION_INFORMATION* info);

    void Update() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    s32 GetTarget() const { return m_target; }
    s32 GetProgress() const { return m_progress; }

private:
    void CountOne();

    s32 m_target;
    s32 m_progress;
    // The title's wall was broken on the previous frame.
    bool m_wallFlag;
    // The watched edge held on the previous frame: intro to boost, or the board's start.
    bool m_edgeFlag;
};
