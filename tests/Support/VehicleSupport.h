#pragma once
// A ridden vehicle for tests of what rides it: the base's own behaviour, with the operations
// every vehicle must give answering as a vehicle that stands still, draws nothing and is
// never hit. Built on an empty definition unless the test passes one.

#include "Game/App/GameRect.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Vehicles/Vehicle.h"

class SupportVehicle : public Vehicle
{
public:
    explicit SupportVehicle(VehicleInfo* info = EmptyDefinition()) : Vehicle(info) {}

    bool Update(Game&) override { return !m_active; }
    void Draw() override {}
    float GetShadowWidth() override { return 0.0f; }
    void SetupPlayerRectangle(GameRect* rect, Actor*, bool) override
    {
        if (rect)
            rect->Set(0, 0, 0, 0);
    }
    _Vector2<float> GetRenderOffset() override { return _Vector2<float>(0.0f, 0.0f); }

    static VehicleInfo* EmptyDefinition()
    {
        static VehicleInfo info;
        return &info;
    }
};
