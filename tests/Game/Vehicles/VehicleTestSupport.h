#pragma once
// The game-state record, tuning values and files a ridden vehicle reads, set for one test
// and put back after it: the staged asset pack as the only file system, a 480 x 320 screen,
// frames of 1/60 s, a level at the start velocity 300, a player standing at its home column
// on the floor, touch slot 0 as the finger, no sound, task manager, title menu or sequence.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/LevelGeneration/VehicleManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Game/Vehicles/Vehicle.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/DirectFiles.h"

// A fitting that records the rectangle a landing smashed it with.
class VehicleTestFitting : public SupportActor
{
public:
    VehicleTestFitting() : SupportActor(7) {}
    // Keeps the first rectangle it is tested against, and every one after it.
    bool IsColliding(Game&, GameRect* rect) override
    {
        if (all.empty())
            tested = *rect;
        all.push_back(*rect);
        return true;
    }
    void CollisionResponse(Game&, Actor*) override { ++hits; }
    GameRect tested;
    std::vector<GameRect> all;
    int hits = 0;
};

class VehicleRide : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSupportActors();
        m_game = Game::GetInstance();
        m_files.reset(new TestFiles::DirectFiles(TestFiles::AssetPack()));
        m_cache = (std::filesystem::temp_directory_path() / ("skarvel-vehicle-" + std::to_string(::getpid()))).string();
        TestFiles::AddCacheFolder(m_cache);
        m_saved = {game_work.frameTime,  game_work.screenSize,   game_work.pLevel,       game_work.pInput,
                   game_work.pSound,     game_work.pTaskManager, game_work.pTitleMenu,   game_work.pVehiclePickup,
                   game_work.pPlayer,    game_work.fastHardware, game_work.loadingSave,  game_work.repeatFreeRide,
                   Settings::START_VELOCITY, Settings::CURRENT_LEVEL_VELOCITY};
        Settings::START_VELOCITY = Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
        game_work.frameTime = 1.0f / 60.0f;
        game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
        game_work.pLevel = &m_level;
        game_work.pInput = &m_input;
        game_work.pSound = nullptr;
        game_work.pTaskManager = nullptr;
        game_work.pTitleMenu = nullptr;
        game_work.pVehiclePickup = nullptr;
        game_work.fastHardware = true;
        game_work.loadingSave = 0;
        game_work.repeatFreeRide = 0;
        GameSaveSystem::loadingGameState = false;
        for (Touch& t : game_work.touch)
            t = Touch();
        ActorManager::Instance()->Clear();
        m_player.reset(new Player());
        m_player->Init(nullptr);
        m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
        game_work.pPlayer = m_player.get();
    }

    void TearDown() override
    {
        m_player.reset();
        ActorManager::Instance()->Clear();
        SpriteFileEffect::UnloadContent();
        LevelPacingSystem::GetInstance()->UnloadContent();
        delete game_work.pVehiclePickup;
        game_work.frameTime = m_saved.frameTime;
        game_work.screenSize = m_saved.screenSize;
        game_work.pLevel = m_saved.pLevel;
        game_work.pInput = m_saved.pInput;
        game_work.pSound = m_saved.pSound;
        game_work.pTaskManager = m_saved.pTaskManager;
        game_work.pTitleMenu = m_saved.pTitleMenu;
        game_work.pVehiclePickup = m_saved.pVehiclePickup;
        game_work.pPlayer = m_saved.pPlayer;
        game_work.fastHardware = m_saved.fastHardware;
        game_work.loadingSave = m_saved.loadingSave;
        game_work.repeatFreeRide = m_saved.repeatFreeRide;
        Settings::START_VELOCITY = m_saved.startVelocity;
        Settings::CURRENT_LEVEL_VELOCITY = m_saved.currentVelocity;
        m_files.reset();
        std::filesystem::remove_all(m_cache);
    }

    // Makes the definition set 0's only vehicle, as a loaded table of it would (the table is
    // read from no file).
    void HoldInSetZero(const VehicleInfo& info)
    {
        LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
        pacing->UnloadContent();
        pacing->managers.resize(1);
        pacing->managers[0].vehicleManager = new VehicleManager("no_such_table.xml");
        pacing->managers[0].vehicleManager->vehicles.push_back(info);
    }

    // The player building the vehicle class V by the definition's name (held as set 0's only
    // vehicle) with its assembly class S unless the assembly is skipped or a snapshot is read,
    // and counting it into the all-time statistic (not for a repeated free ride) and the
    // run's one unless a snapshot is read.
    template <class V, class S>
    void ExpectBuiltByNameAndCounted(const VehicleInfo& info, u32 totalKey, u32 gameKey)
    {
        HoldInSetZero(info);
        TaskManager tasks;
        game_work.pTaskManager = &tasks;
        StatisticsManager* statistics = StatisticsManager::GetInstance();
        const struct
        {
            bool skip;
            u8 loading, repeat;
            u32 total, game;
            bool sequence;
        } cases[] = {
            {false, 0, 0, 1, 1, true},
            {true, 0, 0, 1, 1, false},
            {true, 0, 1, 0, 1, false},
            {false, 1, 0, 0, 0, false},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(&c - cases);
            const u32 total = statistics->GetValue(totalKey);
            const u32 game = statistics->GetValue(gameKey);
            delete game_work.pVehiclePickup;
            game_work.pVehiclePickup = nullptr;
            game_work.loadingSave = c.loading;
            game_work.repeatFreeRide = c.repeat;
            m_player->GiveVehicle(0, 0, c.skip);
            game_work.loadingSave = 0;
            game_work.repeatFreeRide = 0;
            ASSERT_NE(dynamic_cast<V*>(m_player->GetVehicle()), nullptr);
            EXPECT_STREQ(m_player->GetVehicle()->Type(), info.vehicleName);
            EXPECT_EQ(m_player->State(), Player::STATE_VEHICLE);
            EXPECT_EQ(statistics->GetValue(totalKey), total + c.total);
            EXPECT_EQ(statistics->GetValue(gameKey), game + c.game);
            EXPECT_EQ(game_work.pVehiclePickup != nullptr, c.sequence);
            EXPECT_EQ(dynamic_cast<S*>(game_work.pVehiclePickup) != nullptr, c.sequence);
            EXPECT_EQ(tasks.GetNextTask() == 6, c.sequence);
            tasks.SetTask(tasks.GetTask());
        }
        game_work.pTaskManager = nullptr;
    }

    // A ride of the definition's vehicle, taken through 40 updates of the player with the
    // finger down in some, written in the player's snapshot (the vehicle's record of `size`
    // bytes behind the player's 256) and restored into a new player: the vehicle of class V
    // comes back with the same record, counted as collected no more, forcing no coins and
    // without an assembly.
    template <class V>
    void ExpectRestoredMidRide(const VehicleInfo& info, u32 size, u32 totalKey, bool (*fingerDown)(int update))
    {
        HoldInSetZero(info);
        m_player->GiveVehicle(0, 0, true);
        V* ridden = dynamic_cast<V*>(m_player->GetVehicle());
        ASSERT_NE(ridden, nullptr);
        for (int i = 0; i < 40; ++i)
        {
            Touching(fingerDown(i));
            m_player->Update(*m_game);
        }
        const std::vector<u8> ride = Written([ridden](Ombrel::File* f) { return ridden->SaveState(f); });
        ASSERT_EQ(ride.size(), size_t(size));
        const std::vector<u8> bytes = Written([this](Ombrel::File* f) { return m_player->SaveState(f); });
        ASSERT_GE(bytes.size(), 256u + size);
        EXPECT_EQ(bytes[156], 1);
        EXPECT_EQ(std::vector<u8>(bytes.begin() + 256, bytes.begin() + 256 + size), ride);

        StatisticsManager* statistics = StatisticsManager::GetInstance();
        const u32 total = statistics->GetValue(totalKey);
        Player restored;
        restored.Init(nullptr);
        game_work.pPlayer = &restored;
        GameSaveSystem::loadingGameState = true;
        m_level.ForceCoins(0);
        const bool loaded = ReadBack(bytes, [&restored, this](Ombrel::File* f) { return restored.LoadState(*m_game, f); });
        GameSaveSystem::loadingGameState = false;
        game_work.pPlayer = m_player.get();
        ASSERT_TRUE(loaded);
        V* back = dynamic_cast<V*>(restored.GetVehicle());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Written([back](Ombrel::File* f) { return back->SaveState(f); }), ride);
        EXPECT_EQ(statistics->GetValue(totalKey), total);
        EXPECT_EQ(m_level.GetForcedCoinSpawns(), 0) << "no coins forced by a restored ride";
        EXPECT_EQ(game_work.pVehiclePickup, nullptr);
    }

    // The vertical motion of V over frames of a finger down for the first ones, then none,
    // from 100 up: the same with a start speed of 0 (or none in the pacing file) as at the
    // start speed, which must not be divided by.
    template <class V>
    void ExpectPlainStepScaleWithoutStartSpeed(VehicleInfo& info, int pressFrames)
    {
        std::vector<float> heights[2];
        const float starts[2] = {300.0f, 0.0f};
        for (int k = 0; k < 2; ++k)
        {
            ActorManager::Instance()->Clear();
            Settings::START_VELOCITY = Settings::CURRENT_LEVEL_VELOCITY = starts[k];
            m_player->SetPosition(_Vector2<float>(-150.0f, 100.0f));
            V vehicle(&info);
            for (int i = 0; i < 30; ++i)
            {
                Touching(i < pressFrames);
                vehicle.Update(*m_game);
                ASSERT_TRUE(std::isfinite(PlayerAt().y));
                heights[k].push_back(PlayerAt().y);
            }
        }
        for (size_t i = 0; i < heights[0].size(); ++i)
            EXPECT_NEAR(heights[1][i], heights[0][i], 0.001f) << i;
        EXPECT_LT(heights[1].back(), 100.0f);
    }

    // What a writer puts in a file of the cache folder.
    template <class Writer>
    std::vector<u8> Written(Writer write)
    {
        {
            Ombrel::File out("vehicle.rec", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                             StringHash("cache"));
            EXPECT_TRUE(out.Open(nullptr));
            EXPECT_TRUE(write(&out));
            out.Close();
        }
        std::ifstream in(m_cache + "/vehicle.rec", std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A reader's answer to a file of these bytes.
    template <class Reader>
    bool ReadBack(const std::vector<u8>& bytes, Reader read)
    {
        std::ofstream(m_cache + "/vehicle.rec", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Ombrel::File in("vehicle.rec", Ombrel::File::READ, StringHash("cache"));
        if (!in.Open(nullptr))
            return false;
        const bool done = read(&in);
        in.Close();
        return done;
    }

    // One frame of touch slot 0: a contact or none, then the slot's update.
    void Touching(bool contact)
    {
        if (contact)
            game_work.touch[0]._Down(nullptr);
        game_work.touch[0].Update();
    }

    _Vector2<float> PlayerAt() const { return m_player->GetPosition(); }

    // Frames of the ride with the finger down or not; the highest point reached.
    float Ride(Vehicle& vehicle, int frames, bool contact)
    {
        float top = PlayerAt().y;
        for (int i = 0; i < frames; ++i)
        {
            Touching(contact);
            vehicle.Update(*m_game);
            top = std::max(top, PlayerAt().y);
        }
        return top;
    }

    struct Saved
    {
        float frameTime;
        _Vector2<float> screenSize;
        Level* pLevel;
        Input* pInput;
        GameSound* pSound;
        TaskManager* pTaskManager;
        TitleMenu* pTitleMenu;
        VehiclePickupSequence* pVehiclePickup;
        Player* pPlayer;
        u8 fastHardware, loadingSave, repeatFreeRide;
        float startVelocity, currentVelocity;
    };

    Game* m_game = nullptr;
    Saved m_saved = {};
    std::unique_ptr<TestFiles::DirectFiles> m_files;
    std::string m_cache;
    Level m_level;
    Input m_input;
    std::unique_ptr<Player> m_player;
};
