#pragma once
// The least of the rideable vehicle that the particles and the player need until the
// vehicles land: the base of the six vehicles with the operations the player calls, each
// answering as a vehicle that does nothing (no vehicle class is built yet).

#include "Game/LevelGeneration/VehicleInfo.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Actor;
class ColAABB;
class Game;
class GameRect;

namespace Ombrel
{
    class File;
}

class Vehicle
{
public:
    explicit Vehicle(VehicleInfo* info = nullptr)
        : m_info(info), m_typeIdx(0), m_speed(0.0f), m_rotation(0.0f), m_health(1), m_velocity(0.0f, 0.0f)
    {
    }
    virtual ~Vehicle() {}

    // True when the ride is over.
    virtual bool Update(Game&) { return false; }
    virtual void Exit(Game&) {}
    virtual void Draw() {}
    virtual bool SaveState(Ombrel::File*) { return true; }
    virtual bool LoadState(Ombrel::File*) { return true; }
    // Wrecks the vehicle and ends the ride.
    virtual void Explode(int) {}
    virtual float GetShadowWidth() { return 0.0f; }
    virtual void SetupPlayerRectangle(GameRect*, Actor*, bool) {}
    virtual void SetupPlayerColAABB(ColAABB*, Actor*) {}
    virtual bool IsFalling() { return false; }
    virtual _Vector2<float> GetRenderOffset() { return _Vector2<float>(0.0f, 0.0f); }
    virtual _Vector2<float> CoinCollisionOffset() { return _Vector2<float>(0.0f, 0.0f); }
    virtual bool IsTouchingRoofOrGround() { return false; }
    virtual void SetVelocity(_Vector2<float> velocity) { m_velocity = velocity; }
    virtual _Vector2<float> GetVelocity() const { return m_velocity; }

    VehicleInfo* Type() const { return m_info; }
    int TypeIdx() const { return m_typeIdx; }
    float GetSpeed() const { return m_speed; }
    float GetRotation() const { return m_rotation; }
    bool IsMagnetised() const { return false; }
    int GetHealth() const { return m_health; }
    int AdjustHealth(int amount)
    {
        m_health += amount;
        return m_health;
    }
    // Null when the vehicle has no head placement for its current frame.
    virtual HEAD_DATA* GetHeadData() { return nullptr; }

protected:
    VehicleInfo* m_info;
    int m_typeIdx;
    float m_speed;
    float m_rotation;
    int m_health;
    _Vector2<float> m_velocity;
};
