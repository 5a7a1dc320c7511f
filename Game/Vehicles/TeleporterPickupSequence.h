#pragma once
// The teleporter's assembly: the base sequence, plus the robot dog's helmet when the player
// has the dog, flown onto the dog's visor mount and cut to the mount's frame of the sheet.

#include "Game/Vehicles/VehiclePickupSequence.h"

class TeleporterPickupSequence : public VehiclePickupSequence
{
public:
    explicit TeleporterPickupSequence(VehicleInfo* info);
    ~TeleporterPickupSequence() override;

    // The base's records, then the golden flag as one byte.
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    _Vector2<float> GetDestinationPos(int i) override;

    bool IsGolden() const { return m_golden; }

protected:
    bool m_golden;
};
