#pragma once
// The sign mission: touches that begin on the do-not-touch sign of the title room, each
// finger counted once as it lands.

#include "Game/Missions/MissionObjective.h"

class TouchObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 8;
    static const int TOUCH_SLOTS = 4;

    TouchObjective();
    explicit TouchObjective(MISSION_INFORMATION* info);

    void Update() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    // Counts one touch at a point relative to the screen centre, y up.
    void UpdateAtPoint(_Vector2<float> point);

    s32 GetCount() const { return m_count; }

private:
    s32 m_target;
    s32 m_count;
    bool m_touchHeld[TOUCH_SLOTS];
};
