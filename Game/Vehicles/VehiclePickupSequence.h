#pragma once
// The least of the vehicles that the game application and the player need until they land:
// the vehicle assembly sequence, which ends at once and shows the whole character, and the
// shared content of the vehicle classes.

struct VehicleInfo;

namespace Ombrel
{
    class File;
}

#include "Source/Types/Vector2.h"

class VehiclePickupSequence
{
public:
    explicit VehiclePickupSequence(VehicleInfo* info = nullptr) : m_active(false), m_info(info) {}
    virtual ~VehiclePickupSequence() {}

    // Which costume pieces the sequence shows: bit 0 vorizuv, 1 head, 2 body.
    virtual int GetTovloRenderFlags() { return 7; }
    // True while component pieces are still being placed.
    virtual bool IsDrawingComponents() { return false; }
    virtual bool SaveState(Ombrel::File*) { return true; }
    virtual bool LoadState(Ombrel::File*) { return true; }
    VehicleInfo* GetInfo() const { return m_info; }

    bool IsActive() const { return m_active; }
    _Vector2<float> GetBumpOffset() const { return _Vector2<float>(0.0f, 0.0f); }
    void Update() { m_active = false; }
    void Draw() {}

    static void LoadContent() {}
    static void UnloadContent() {}

private:
    bool m_active;
    VehicleInfo* m_info;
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
