#pragma once
// The flight missions: a distance in one run (or a final distance between two bounds,
// judged as the results board opens), a distance over all runs, a distance without a
// vehicle, with the device upside down, or without firing the default vorizuv, the distance
// slid after deaths, and a stretch without touching the ceiling or the floor.

#include "Game/Missions/MissionObjective.h"

class FlyObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 13;

    FlyObjective();
    explicit FlyObjective(MISSION_INFORMATION* info);

    void Update() override;
    void LevelRestarted() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    void UpdateFly();
    void UpdateFlyNotVorizuv();
    void UpdateFlyTotal();
    void UpdateSlideTotal();
    void UpdateFlyVehicle();
    void UpdateDontTouch();
    void UpdateFlyUpsideDown();

    s32 GetTarget() const { return m_target; }
    s32 GetReference() const { return m_reference; }
    bool HadVehicle() const { return m_hadVehicle; }

private:
    void ShowTouchMarker();
    // One more frame of an unbroken stretch at run distance d; complete past the target.
    void ContinueStretch(s32 d);

    s32 m_target;
    s32 m_secondValue;
    s32 m_reference;
    bool m_hadVehicle;
};
