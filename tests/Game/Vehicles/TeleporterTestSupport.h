/*
 * Builds on VehicleRide so each teleporter test starts with a TeleporterTestPlayer that is both
 * the fixture's owned m_player and game_work.pPlayer, and a Batch of its own in game_work.pBatch.
 * TearDown undoes these steps in reverse: it puts the saved batch back and clears the rider's dog
 * pointer before the base teardown runs, so no pointer to m_dog is left once the fixture goes.
 * WithDog attaches m_dog to the rider. Queued empties the batch, runs one Draw and copies the
 * quads left on one layer.
 */
#pragma once
// A ride on the teleporter for a test: its definition (sweep 3, lead 150), a player whose
// robot dog a test may set, a draw queue of its own, and no scroll unless a test asks.

#include <cstring>
#include <memory>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "tests/Game/Scientists/RobotDogProbe.h"
#include "Game/Vehicles/VehicleTeleporter.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Vehicles/VehicleTestSupport.h"

// Makes the protected m_petDog reachable, so the fixture can attach m_dog and detach it again.
class TeleporterTestPlayer : public Player
{
public:
    using Player::m_petDog;
};

class TeleporterRide : public VehicleRide
{
protected:
    void SetUp() override
    {
        VehicleRide::SetUp();
        m_rider = new TeleporterTestPlayer();
        // m_player owns the rider; m_rider keeps the derived type so the fixture can reach
        // m_petDog.
        m_player.reset(m_rider);
        game_work.pPlayer = m_rider;
        m_player->Init(nullptr);
        m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
        std::strcpy(m_info.vehicleName, "Teleporter");
        std::strcpy(m_info.spritePath, "textures/characters/vehicles/teleporter.xml");
        std::strcpy(m_info.fragsDir, "teleporter");
        m_info.nameHash = StringHash("Teleporter");
        m_info.boost = 3.0f;
        m_info.gravity = 150.0f;
        // The game's batch is saved here and put back in TearDown, because the pointer set on the
        // next line dies with the fixture.
        m_savedBatch = game_work.pBatch;
        m_batch.reset(new Batch());
        game_work.pBatch = m_batch.get();
        Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
    }

    void TearDown() override
    {
        game_work.pBatch = m_savedBatch;
        // Cleared before the base teardown, because the player may outlive m_dog.
        m_rider->m_petDog = nullptr;
        VehicleRide::TearDown();
    }

    void WithDog(_Vector2<float> at)
    {
        m_dog.SetPosition(at);
        m_rider->m_petDog = &m_dog;
    }

    // What one draw queues on a layer.
    template <class Drawn>
    std::vector<QuadBatchEntry> Queued(Drawn& drawn, int layer)
    {
        // Begin first, so the copied list holds only what this one Draw queued.
        game_work.pBatch->Begin();
        drawn.Draw();
        std::vector<QuadBatchEntry> quads;
        const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(layer);
        for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
            quads.push_back(**it);
        return quads;
    }

    VehicleInfo m_info;
    TeleporterTestPlayer* m_rider = nullptr;
    std::unique_ptr<Batch> m_batch;
    Batch* m_savedBatch = nullptr;
    RobotDogProbe m_dog;
};
