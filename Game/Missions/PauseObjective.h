#pragma once
// The pause-screen missions: one unbroken pause of a number of seconds, and switching the
// music or the sound effects off and on again a number of times (two changes a cycle, in
// either direction, on the title or the pause screen alike).

#include "Game/Missions/MissionObjective.h"

class PauseObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 14;

    PauseObjective();
    explicit PauseObjective(MISSION_INFORMATION* info);

    void Update() override;
    void UpdateDisplayString(bool force) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    s32 GetTarget() const { return m_target; }
    float GetPauseTime() const { return m_pauseTime; }
    s32 GetSwitchCount() const { return m_switchCount; }

private:
    // 2 x target changes, or for a pause 2 x target always.
    s32 RemainingChanges() const;

    float m_pauseTime;
    s32 m_switchCount;
    s32 m_target;
    bool m_soundEffects;
    bool m_music;
};
