#pragma once
// The least of the player that the game application and the particles need until the
// player lands: the player actor (type 1) with the questions the tasks ask, standing still
// on foot, its intro that starts a run, and the shared content of the player's other
// classes, which have nothing to load yet.

#include "Game/Actors/Actor.h"
#include "Game/PlayerCharacter/AirTovlos.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Game/PlayerCharacter/XRayGlasses.h"

class Vehicle;

class Player : public Actor
{
public:
    Player() : Actor(1), m_dead(false), m_usingVehicle(false), m_vehicleStartDistance(0), m_introStarted(false) {}

    void Init(ActorTemplate*) override
    {
        m_dead = false;
        m_usingVehicle = false;
        m_introStarted = false;
        m_position = _Vector2<float>(-160.0f, -100.0f);
    }
    bool IsDead() const { return m_dead; }
    void SetDead(bool dead) { m_dead = dead; }
    bool IsUsingVehicle() const { return m_usingVehicle; }
    Vehicle* GetVehicle() const { return nullptr; }
    _Vector2<float> GetVel() const { return _Vector2<float>(0.0f, 0.0f); }
    s32 GetVehicleStartDistance() const { return m_vehicleStartDistance; }
    // Until vehicles land nothing gives one: riding, and the distance covered when it was given.
    void SetUsingVehicle(bool riding, s32 startDistance)
    {
        m_usingVehicle = riding;
        m_vehicleStartDistance = startDistance;
    }
    void SetupClothingAndWeapons() {}
    // Requests task 2.
    void StartIntroSequence();
    bool IntroStarted() const { return m_introStarted; }
    // The player's own copy of the definition of the vorizuv it wears.
    WeaponInfo* GetWeaponInfo() { return &m_weaponInfo; }

    // The attachments read the costume catalogue, loaded in an earlier stage.
    static void LoadContent()
    {
        AirTovlos::LoadContent();
        XRayGlasses::LoadContent();
    }
    static void UnloadContent()
    {
        AirTovlos::UnloadContent();
        XRayGlasses::UnloadContent();
    }

private:
    bool m_dead;
    bool m_usingVehicle;
    s32 m_vehicleStartDistance;
    bool m_introStarted;
    WeaponInfo m_weaponInfo;
};

class Projectile
{
public:
    static void LoadContent() {}
    static void UnloadContent() {}
};

class Tinsel
{
public:
    static void LoadContent() {}
    static void UnloadContent() {}
};

class ClothingFrag
{
public:
    static void LoadContent() {}
    static void UnloadContent() {}
};

#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"

inline void Player::StartIntroSequence()
{
    m_introStarted = true;
    if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(2);
}
