#pragma once
// The zapper missions: flying over zappers in one run or over all runs, and the slalom, in
// which successive zappers are passed alternately over and under. The hint picks the zapper
// the player meets next; a pass is judged against its closest orb, and for the slalom the
// hint shows the side on which the next zapper must be passed.

#include "Game/Missions/MissionObjective.h"
#include "Game/Missions/ZapperHint.h"

class ZapperObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 9;

    ZapperObjective();
    explicit ZapperObjective(MISSION_INFORMATION* info);
    ~ZapperObjective() override;

    void Update() override;
    void LevelRestarted() override;
    void DrawLevelRelative() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    void Destroy();

    s32 GetCount() const { return m_count; }
    bool GetNextOver() const { return m_nextOver; }
    ZapperHint& GetHint() { return m_hint; }

private:
    void LaunchMarker(_Vector2<float> orb, bool rising);

    s32 m_count;
    // Kept only to be saved and loaded with the record.
    s32 m_lastAlarmTouches;
    // Slalom: the next zapper must be passed over.
    bool m_nextOver;
    ZapperHint m_hint;
};
