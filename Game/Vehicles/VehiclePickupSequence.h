#pragma once
// The least of the vehicles that the game application needs until they land: the vehicle
// assembly sequence, which ends at once, and the shared content of the vehicle classes.

class VehiclePickupSequence
{
public:
    VehiclePickupSequence() : m_active(false) {}
    virtual ~VehiclePickupSequence() {}

    bool IsActive() const { return m_active; }
    void Update() { m_active = false; }
    void Draw() {}

    static void LoadContent() {}
    static void UnloadContent() {}

private:
    bool m_active;
};

class HogCart
{
public:
    static void LoadContent() {}
    static void UnloadContent() {}
};

class VehicleDragon
{
public:
    static void LoadContent() {}
    static void UnloadContent() {}
};
