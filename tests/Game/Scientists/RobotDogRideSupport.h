#pragma once
// The robot dog beside a ridden vehicle, on the staged asset pack: its shared content loaded
// from the shipped files, the particle file loaded, a player whose vehicle a test sets (a
// plain vehicle that reports a seat for the dog, or the gravity suit), no scroll, the dog at
// (0, -128) in a state without handlers, and the game's generator put back after each test.

#include <cstring>
#include <memory>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/VehicleFrags.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/Vehicle.h"
#include "Game/Vehicles/VehicleGravitySuit.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "tests/Game/Scientists/RobotDogProbe.h"
#include "tests/Game/Vehicles/VehicleTestSupport.h"

// Any vehicle but the suit: the seat it offers the dog is set by the test. Its base gravity
// is set too, so that a reader taking it for the suit would see one.
class DogRideVehicle : public Vehicle
{
public:
    explicit DogRideVehicle(VehicleInfo* info) : Vehicle(info) {}
    bool Update(Game&) override { return false; }
    void Draw() override {}
    float GetShadowWidth() override { return 0.0f; }
    void SetupPlayerRectangle(GameRect*, Actor*, bool) override {}
    _Vector2<float> GetRenderOffset() override { return _Vector2<float>(0.0f, 0.0f); }
    _Vector2<float> GetPetPosition() override { return seat; }
    float GetPetRotation() override { return seatRotation; }
    void SetBaseGravity(float g) { m_gravity = g; }

    _Vector2<float> seat{0.0f, 0.0f};
    float seatRotation = 0.0f;
};

class DogRideSuit : public VehicleGravitySuit
{
public:
    explicit DogRideSuit(VehicleInfo* info) : VehicleGravitySuit(info) {}
    void SetGravity(float g) { m_gravity = g; }
};

class DogRidePlayer : public Player
{
public:
    using Player::m_petDog;
    using Player::m_vehicle;
};

class DogRide : public VehicleRide
{
protected:
    void SetUp() override
    {
        VehicleRide::SetUp();
        m_savedGenerator = mt;
        mt.init_genrand(41);
        m_rider = new DogRidePlayer();
        m_player.reset(m_rider);
        game_work.pPlayer = m_rider;
        m_rider->Init(nullptr);
        m_rider->SetPosition(_Vector2<float>(-150.0f, -120.0f));
        RobotDog::LoadContent();
        PSPParticleManager::GetInstance()->LoadFile("particles", "particles/particles.xml", nullptr);
        m_dog.reset(new RobotDogProbe());
        m_dog->Init(nullptr);
        m_rider->m_petDog = m_dog.get();
        // No scroll: the dog's moves are its own. The frame runs no handler: each test puts
        // the dog where it needs it.
        Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
        m_dog->In(RobotDog::STATE_NONE);
        m_dog->SetPosition(_Vector2<float>(0.0f, -128.0f));
    }

    void TearDown() override
    {
        m_rider->m_vehicle = nullptr;
        m_rider->m_petDog = nullptr;
        m_dog.reset();
        m_vehicle.reset();
        PSPParticleManager::GetInstance()->Destroy();
        // The shared sprites keep their playback across loads: the next test starts still.
        for (SpriteFile& sprite : RobotDog::sprites)
            sprite.StopAnimation();
        RobotDog::UnloadContent();
        Ombrel::InventoryManager::GetInstance()->DisableItem("dogride_gold");
        mt = m_savedGenerator;
        VehicleRide::TearDown();
    }

    // The player rides a vehicle of that name (golden when asked); none for null.
    DogRideVehicle* Ride(const char* name, bool golden = false)
    {
        m_rider->m_vehicle = nullptr;
        m_vehicle.reset();
        if (!name)
            return nullptr;
        m_rideInfo = VehicleInfo();
        std::strcpy(m_rideInfo.vehicleName, name);
        m_rideInfo.nameHash = StringHash(name);
        if (golden)
        {
            std::strcpy(m_rideInfo.goldInventoryName, "dogride_gold");
            Ombrel::InventoryManager::GetInstance()->EnableItem("dogride_gold");
        }
        DogRideVehicle* vehicle = new DogRideVehicle(&m_rideInfo);
        m_vehicle.reset(vehicle);
        m_rider->m_vehicle = vehicle;
        return vehicle;
    }

    DogRideSuit* RideSuit(float gravity)
    {
        m_rider->m_vehicle = nullptr;
        m_vehicle.reset();
        m_rideInfo = VehicleInfo();
        std::strcpy(m_rideInfo.vehicleName, "Gravity Suit");
        std::strcpy(m_rideInfo.spritePath, "textures/characters/vehicles/gravitysuit.xml");
        m_rideInfo.nameHash = StringHash("Gravity Suit");
        DogRideSuit* suit = new DogRideSuit(&m_rideInfo);
        suit->SetGravity(gravity);
        m_vehicle.reset(suit);
        m_rider->m_vehicle = suit;
        return suit;
    }

    void Frame() { m_dog->Update(*m_game); }

    // The wrecks (type 13) in list order.
    static std::vector<VehicleFrags*> Wrecks()
    {
        std::vector<VehicleFrags*> wrecks;
        List<Actor*>::Iterator it;
        for (long n = 0; Actor* a = ActorManager::Instance()->GetActor(13, n, &it); ++n)
            wrecks.push_back(static_cast<VehicleFrags*>(a));
        return wrecks;
    }

    DogRidePlayer* m_rider = nullptr;
    std::unique_ptr<RobotDogProbe> m_dog;
    std::unique_ptr<Vehicle> m_vehicle;
    VehicleInfo m_rideInfo;
    MersenneTwister m_savedGenerator{0};
};
