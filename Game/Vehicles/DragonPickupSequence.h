#pragma once
// The dragon's assembly: its head (the components folder's first piece), the saddle and six
// body segments fly onto the body of the dragon that already exists, and the rider glides from
// where he stands onto the saddle, drawn by the sequence itself.

#include "Game/Vehicles/VehiclePickupSequence.h"

class VehicleDragon;

class DragonPickupSequence : public VehiclePickupSequence
{
public:
    // The record appended to the base's.
    static constexpr u32 DRAGON_SAVE_SIZE = 24;
    // Segments after the saddle.
    static constexpr int BODY_PIECES = 6;

    explicit DragonPickupSequence(VehicleInfo* info);
    ~DragonPickupSequence() override;

    void Update() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    void DrawComponents() override;
    // The player keeps his place: the dragon is already under him.
    void TeleportPlayer() override {}
    _Vector2<float> GetDestinationPos(int i) override;

    _Vector2<float> GetRiderPosition() const { return m_riderPosition; }
    float GetRiderRotation() const { return m_riderRotation; }
    float GetRiderMoveTime() const { return m_riderMoveTime; }
    float GetRiderDelay() const { return m_riderDelay; }
    float GetVorizuvTime() const { return m_vorizuvTime; }
    bool IsGolden() const { return m_golden; }
    const std::vector<VEHICLE_COMPONENT>& Components() const { return m_components; }

private:
    // The ridden dragon; null when the player rides nothing or something else.
    static VehicleDragon* RiddenDragon();
    void DrawRider(_Vector2<float> o);

    _Vector2<float> m_riderPosition;
    float m_riderRotation;
    float m_riderMoveTime;
    float m_riderDelay;
    float m_vorizuvTime;
    bool m_golden;
};
