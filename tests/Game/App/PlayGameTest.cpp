/*
 * Tests PlayGame's saved shot state and the triggers that request and take shots. The state file
 * holds six 4-byte little-endian fields: shot index, next distance, vehicle distance, cooldown,
 * delay and score. The file is written as raw bytes in a temporary folder served through the
 * FileManager and read through LoadState. The shot tests then set up a Level, a player subclass
 * and one shot slot in game_work, drive Update and Draw, and read the task's getters,
 * game_work.shotCaptureRequest and the slot. Both fixtures change process-wide state (working
 * folder, file systems, Settings values, game_work) and put it back in TearDown.
 */
#include "Game/App/PlayGame.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/Texture2DRenderTarget.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/VehicleSupport.h"

namespace
{
    // A writable root over a fresh folder for the task-state files.
    class PlayGameState : public ::testing::Test
    {
    protected:
        // Each run gets its own folder, keyed by process id. The working folder is switched into
        // it because file roots are relative to the working folder.
        void SetUp() override
        {
            EnsureSupportActors();
            m_dir = std::filesystem::temp_directory_path() / ("skarvel-play-" + std::to_string(::getpid()));
            std::filesystem::create_directories(m_dir);
            m_root = m_dir.string() + "/";
            // File roots are relative to the working folder.
            m_saved = std::filesystem::current_path();
            std::filesystem::current_path(m_dir);
            FileManager& files = FileManager::GetInstance();
            // Every file system is cleared, and one direct system is registered under the hash
            // "test". Load and the save test open their files through that system.
            files.ClearSystems();
            Ombrel::FileSystem_Direct* fs = new Ombrel::FileSystem_Direct();
            fs->Initialise("", false);
            files.AddSystem(fs, StringHash("test"), 1);
        }
        void TearDown() override
        {
            // The file systems are cleared before the old working folder is restored and the
            // temporary folder removed.
            FileManager::GetInstance().ClearSystems();
            std::filesystem::current_path(m_saved);
            std::filesystem::remove_all(m_dir);
        }

        void WriteBytes(const std::vector<uint8_t>& bytes)
        {
            // The file is always state.dat and is truncated each time, so every case in a loop
            // replaces the previous bytes.
            std::ofstream out(m_root + "state.dat", std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }

        // Writes the lowest byte first: 2034 = 0x7F2 is written as F2 07 00 00.
        static void Put(std::vector<uint8_t>& out, uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }

        // Returns false if the file cannot be opened or LoadState reports failure. The file is
        // closed either way once it has been opened.
        bool Load(PlayGame& task)
        {
            Ombrel::File file("state.dat", Ombrel::File::READ, StringHash("test"));
            if (!file.Open(nullptr))
                return false;
            bool ok = task.LoadState(&file);
            file.Close();
            return ok;
        }

        std::filesystem::path m_dir;
        std::filesystem::path m_saved;
        std::string m_root;
    };

    // Copies the float's bit pattern into an integer without breaking aliasing rules: 4.5f gives
    // 0x40900000.
    uint32_t Bits(float f)
    {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    }
}

TEST_F(PlayGameState, SavesTwentyFourLittleEndianBytesAndReadsThemBack)
{
    std::vector<uint8_t> bytes;
    Put(bytes, 3);
    Put(bytes, 2034);
    // All ones in the vehicle field reads back as -1.
    Put(bytes, 0xFFFFFFFFu);
    Put(bytes, Bits(4.5f));
    Put(bytes, Bits(0.25f));
    Put(bytes, 7);
    WriteBytes(bytes);

    PlayGame task;
    ASSERT_TRUE(Load(task));
    EXPECT_EQ(task.GetShotIndex(), 3);
    EXPECT_EQ(task.GetNextShotDistance(), 2034);
    EXPECT_EQ(task.GetVehicleShotDistance(), -1);
    EXPECT_FLOAT_EQ(task.GetShotCooldown(), 4.5f);
    EXPECT_FLOAT_EQ(task.GetShotDelay(), 0.25f);
    EXPECT_EQ(task.GetShotScore(), 7);

    {
        Ombrel::File file("saved.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                          StringHash("test"));
        ASSERT_TRUE(file.Open(nullptr));
        ASSERT_TRUE(task.SaveState(&file));
        file.Close();
    }
    std::ifstream in(m_root + "saved.dat", std::ios::binary);
    std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // SaveState must write back exactly the same 24 bytes that were loaded.
    EXPECT_EQ(saved, bytes);
}

TEST_F(PlayGameState, ShotIndexFromTheFileIsClampedBeforeUse)
{
    struct Case
    {
        uint32_t stored;
        int32_t expected;
    } const cases[] = {{0, 0}, {5, 5}, {6, 5}, {0x7FFFFFFFu, 5}, {0xFFFFFFFFu, 0}, {0x80000000u, 0}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes;
        Put(bytes, c.stored);
        for (int i = 0; i < 5; ++i)
            Put(bytes, 0);
        WriteBytes(bytes);
        PlayGame task;
        ASSERT_TRUE(Load(task));
        EXPECT_EQ(task.GetShotIndex(), c.expected) << c.stored;
        // The next distance comes from the table within its entry's -100 .. +99.
        MathHelper::RandomSeed(99);
        // The draw uses the table entry at the clamped index, so it never reads past the sixth
        // entry.
        int32_t d = task.GetNextDistance();
        const int32_t table[] = {100, 500, 1000, 2000, 3000, 999999};
        EXPECT_GE(d, table[c.expected] - 100);
        EXPECT_LE(d, table[c.expected] + 99);
    }
}

TEST_F(PlayGameState, TruncatedFileFailsWithTheFieldsReadSoFar)
{
    std::vector<uint8_t> bytes;
    Put(bytes, 2);
    Put(bytes, 777);
    Put(bytes, 150);
    // The stream ends after three fields and one byte of the cooldown. The load fails, but the
    // three complete fields are kept and the cooldown stays at its starting 0.
    bytes.push_back(1);
    WriteBytes(bytes);
    PlayGame task;
    EXPECT_FALSE(Load(task));
    EXPECT_EQ(task.GetShotIndex(), 2);
    EXPECT_EQ(task.GetNextShotDistance(), 777);
    EXPECT_EQ(task.GetVehicleShotDistance(), 150);
    EXPECT_FLOAT_EQ(task.GetShotCooldown(), 0.0f);
}

TEST(PlayGame, ShotDistancesFollowTheTableAndStayAtTheLast)
{
    MathHelper::RandomSeed(4242);
    PlayGame task;
    const int32_t table[] = {100, 500, 1000, 2000, 3000, 999999, 999999, 999999};
    for (int i = 0; i < 8; ++i)
    {
        // Each call draws from the entry at the current index and moves the index on, stopping at
        // 5. The last entry therefore repeats.
        int32_t d = task.GetNextDistance();
        EXPECT_GE(d, table[i] - 100) << i;
        EXPECT_LE(d, table[i] + 99) << i;
        // Each call also draws a new vehicle distance in 100..199.
        EXPECT_GE(task.GetVehicleShotDistance(), 100);
        EXPECT_LE(task.GetVehicleShotDistance(), 199);
        EXPECT_LE(task.GetShotIndex(), 5);
    }
}

namespace
{
    // A shot slot's render target that renders nothing and counts the captures begun.
    class PlayShotTarget : public Ombrel::Texture2DRenderTarget
    {
    public:
        void Set() override {}
        void UnSet(bool) override {}
        u32 GetHash() override { return 0; }
        void Clear(Colour) override {}
        bool BeginRender() override
        {
            ++begun;
            return true;
        }
        void EndRender() override {}
        void Cache() override {}
        void ReleaseCache() override {}
        bool IsCached() override { return true; }
        bool IsDirty() override { return false; }
        void SetDirty() override {}
        int begun = 0;

    protected:
        void DeviceLost(Ombrel::DisplayManager*) override {}
        void DeviceReset(Ombrel::DisplayManager*) override {}
    };

    // The six values of the task's state, in the order of its file.
    struct PlayShotState
    {
        // The fields are in the same order as in the state file.
        int32_t index, next, vehicle;
        float cooldown, delay;
        int32_t score;
    };

    // The player put straight into death or onto a vehicle: no vehicle class is built to
    // ride yet, and the death states come later.
    class PlayShotPlayer : public Player
    {
    public:
        // Sets the current and previous state together.
        void SetDead(bool dead) { m_state = m_prevState = dead ? STATE_DEAD : STATE_VORIZUV; }
        void SetUsingVehicle(bool riding, s32 startDistance)
        {
            // Any vehicle from an earlier case is deleted before the new one is set. The start
            // distance is the point that the ridden-distance trigger measures from.
            delete m_vehicle;
            m_vehicle = riding ? new SupportVehicle() : nullptr;
            m_vehicleStartDistance = startDistance;
        }
    };

    // A level, a player and the one shot slot around a play task whose shot state comes
    // from a task-state file.
    class PlayGameShots : public PlayGameState
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            PlayGameState::SetUp();
            // The first GetInstance resets the record: before the record is filled in.
            m_game = Game::GetInstance();
            ActorManager::Instance()->Clear();
            m_player = new PlayShotPlayer();
            m_player->Init(nullptr);
            game_work.pPlayer = m_player;
            game_work.pLevel = &m_level;
            m_target = new PlayShotTarget();
            // Slot 0 gets the counting target, not taken, with score -1. A request of 1 means no
            // capture is waiting.
            game_work.actionShots[0].renderTarget = RenderTargetPtr(m_target);
            game_work.actionShots[0].taken = false;
            game_work.actionShots[0].score = -1;
            game_work.shotCaptureRequest = 1;
            // A frame time of 0.5 s sets how much each Update takes off the cooldown and the
            // delay.
            game_work.frameTime = 0.5f;
            m_divisor = Settings::DISTANCE_DIVISOR;
            // With a divisor of 10, SetRan's factor of 10 makes the task see the distance in the
            // units the cases use. The old value is saved first so TearDown can restore it.
            Settings::DISTANCE_DIVISOR = 10.0f;
            // The level is never loaded: its last slot token stands at 0, so none may come due
            // in the distances run here, or it would count in the shot's score.
            m_tokenGap = Settings::SLOT_MAX_DIST_WITHOUT_SLOT;
            Settings::SLOT_MAX_DIST_WITHOUT_SLOT = 100000.0f;
        }
        void TearDown() override
        {
            // Settings are restored, and slot 0 is reset to a default ACTION_SHOTS, which also
            // drops its reference to the target.
            Settings::DISTANCE_DIVISOR = m_divisor;
            Settings::SLOT_MAX_DIST_WITHOUT_SLOT = m_tokenGap;
            game_work.pLevel = nullptr;
            game_work.pPlayer = nullptr;
            delete m_player;
            ActorManager::Instance()->Clear();
            game_work.actionShots[0] = ACTION_SHOTS();
            game_work.shotCaptureRequest = 1;
            game_work.frameTime = 0.0f;
            PlayGameState::TearDown();
        }

        // ASSERT_TRUE in this void helper returns only from the helper, not from the calling test.
        void LoadShotState(PlayGame& task, const PlayShotState& state)
        {
            std::vector<uint8_t> bytes;
            Put(bytes, static_cast<uint32_t>(state.index));
            Put(bytes, static_cast<uint32_t>(state.next));
            Put(bytes, static_cast<uint32_t>(state.vehicle));
            Put(bytes, Bits(state.cooldown));
            Put(bytes, Bits(state.delay));
            Put(bytes, static_cast<uint32_t>(state.score));
            WriteBytes(bytes);
            // Fails the test if the state file cannot be loaded.
            ASSERT_TRUE(Load(task));
        }

        // Scrolls the level to the distance ran.
        void SetRan(s32 distance) { m_level.MoveLevel(static_cast<float>(distance) * 10.0f - m_level.GetTravel()); }

        float m_divisor = 0.0f;
        float m_tokenGap = 0.0f;
        Game* m_game = nullptr;
        Level m_level;
        PlayShotPlayer* m_player = nullptr;
        PlayShotTarget* m_target = nullptr;
    };
}

// One update from a given shot state: which triggers fire, what the shot takes and what
// the state becomes. Frame time 0.5 s; table distances 100, 500, 1000, ...
TEST_F(PlayGameShots, UpdateTriggersAndTheSlotChoice)
{
    struct Case
    {
        const char* name;
        PlayShotState state;
        int32_t ran;
        bool dead;
        bool riding;
        int32_t rideStart;
        bool slotHasTarget, slotTaken;
        int32_t slotScore;
        // 0 means a capture is already pending. As the "a capture is pending" case shows, that
        // blocks every trigger even past the distance and while dead.
        int requestBefore;
        // Expected after the update.
        int request;
        float delay;
        // When the index advances, the new next distance is drawn from the entry at the old index:
        // index 2 gives 1000, so 900..1099.
        bool advanced; // the shot index moved on and a new next and vehicle distance were drawn
        // A vehicle distance of -1 means the vehicle shot is already spent.
        int32_t vehicle; // when not advanced
        int32_t score;
    } const cases[] = {
        {"nothing due", {2, 1000, 150, 0, 0, 0}, 999, false, false, 0, true, false, -1, 1, 1, 0, false, 150, 0},
        {"distance", {2, 1000, 150, 0, 0, 0}, 1000, false, false, 0, true, false, -1, 1, 0, 0, true, 0, 0},
        {"death keeps the next distance", {2, 1000, 150, 0, 0, 0}, 400, true, false, 0, true, false, -1, 1, 0, 1.0f,
         false, 150, 0},
        {"cooldown left", {2, 1000, 150, 0.6f, 0, 0}, 1200, true, false, 0, true, false, -1, 1, 1, 0, false, 150, 0},
        {"cooldown runs out in this frame", {2, 1000, 150, 0.5f, 0, 0}, 1200, false, false, 0, true, false, -1, 1, 0,
         0, true, 0, 0},
        {"a capture is pending", {2, 1000, 150, 0, 0, 0}, 1200, true, false, 0, true, false, -1, 0, 0, 0, false, 150,
         0},
        {"vehicle ridden far enough", {2, 1000, 150, 0, 0, 0}, 400, false, true, 250, true, false, -1, 1, 0, 0, true,
         0, 3},
        {"vehicle ridden too little", {2, 1000, 150, 0, 0, 0}, 399, false, true, 250, true, false, -1, 1, 1, 0, false,
         150, 0},
        {"vehicle shot already taken", {2, 1000, -1, 0, 0, 0}, 900, false, true, 0, true, false, -1, 1, 1, 0, false,
         -1, 0},
        {"taken slot, lower score replaced", {2, 1000, 150, 0, 0, 0}, 1000, false, true, 850, true, true, 2, 1, 0, 0,
         true, 0, 3},
        {"taken slot, equal score kept", {2, 1000, 150, 0, 0, 0}, 1000, false, true, 850, true, true, 3, 1, 1, 0,
         true, 0, 3},
        {"taken slot, score 999 never replaced", {2, 1000, 150, 0, 0, 0}, 1000, false, true, 850, true, true, 999, 1,
         1, 0, true, 0, 3},
        {"slot without a target", {2, 1000, 150, 0, 0, 0}, 1000, false, false, 0, false, false, -1, 1, 1, 0, true, 0,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayGame task;
        LoadShotState(task, c.state);
        SetRan(c.ran);
        m_player->SetDead(c.dead);
        m_player->SetUsingVehicle(c.riding, c.rideStart);
        ACTION_SHOTS& slot = game_work.actionShots[0];
        slot.renderTarget = c.slotHasTarget ? RenderTargetPtr(m_target) : RenderTargetPtr();
        slot.taken = c.slotTaken;
        slot.score = c.slotScore;
        game_work.shotCaptureRequest = static_cast<u8>(c.requestBefore);

        // Each case starts from a freshly loaded task, so no state carries over between cases.
        task.Update(*m_game);

        EXPECT_EQ(game_work.shotCaptureRequest, c.request);
        EXPECT_FLOAT_EQ(task.GetShotDelay(), c.delay);
        // The cooldown falls by the frame time only while positive. A zero cooldown stays at zero.
        EXPECT_FLOAT_EQ(task.GetShotCooldown(), c.state.cooldown > 0 ? c.state.cooldown - 0.5f : c.state.cooldown);
        if (c.advanced)
        {
            EXPECT_EQ(task.GetShotIndex(), c.state.index + 1);
            EXPECT_GE(task.GetNextShotDistance(), 1000 - 100);
            EXPECT_LE(task.GetNextShotDistance(), 1000 + 99);
            EXPECT_GE(task.GetVehicleShotDistance(), 100);
            EXPECT_LE(task.GetVehicleShotDistance(), 199);
            EXPECT_EQ(task.GetShotScore(), c.score);
        }
        else
        {
            EXPECT_EQ(task.GetShotIndex(), c.state.index);
            EXPECT_EQ(task.GetNextShotDistance(), c.state.next);
            EXPECT_EQ(task.GetVehicleShotDistance(), c.vehicle);
        }
    }
}

// A death is captured one second after it, with the shot's score; the next distance stays,
// and for ten seconds after the capture nothing triggers.
TEST_F(PlayGameShots, DeathShotWaitsOneSecondAndTheCooldownTen)
{
    Game* game = m_game;
    PlayGame task;
    LoadShotState(task, {2, 1000, 150, 0, 0, 0});
    SetRan(400);
    m_player->SetDead(true);
    m_player->SetUsingVehicle(true, 390);
    // At 0.25 s per frame, the 1.0 s delay takes four updates.
    game_work.frameTime = 0.25f;

    // Riding from 390 to 400 covers only 10, so the vehicle trigger does not fire. The death alone
    // requests the capture.
    task.Update(*game);
    ASSERT_EQ(game_work.shotCaptureRequest, 0);
    EXPECT_FLOAT_EQ(task.GetShotDelay(), 1.0f);
    EXPECT_EQ(task.GetShotScore(), 3);
    for (int frame = 0; frame < 4; ++frame)
    {
        // Draw takes the capture only once the delay has reached zero. The first four draws each
        // come before an update, with 1.0, 0.75, 0.5 and 0.25 left.
        task.Draw(*game);
        EXPECT_EQ(m_target->begun, 0) << frame;
        task.Update(*game);
    }
    task.Draw(*game);
    // The fifth Draw starts the render, marks the slot taken with score 3, clears the request and
    // starts the 10 s cooldown.
    EXPECT_EQ(m_target->begun, 1);
    EXPECT_EQ(game_work.shotCaptureRequest, 1);
    EXPECT_TRUE(game_work.actionShots[0].taken);
    EXPECT_EQ(game_work.actionShots[0].score, 3);
    EXPECT_FLOAT_EQ(task.GetShotCooldown(), 10.0f);
    // A death shot leaves both the next distance and the index where they were.
    EXPECT_EQ(task.GetNextShotDistance(), 1000);
    EXPECT_EQ(task.GetShotIndex(), 2);

    // The player is revived and the distance shot comes due, but it waits out the
    // cooldown: 40 frames of 0.25 s. The slot is taken with a higher score than the new
    // shot's, so the shot is dropped; the index still moves on.
    m_player->SetDead(false);
    m_player->SetUsingVehicle(false, 0);
    SetRan(1100);
    // After 39 updates, 0.25 s of cooldown is left, so the distance shot, due since 1100 passes
    // 1000, still waits.
    for (int frame = 0; frame < 39; ++frame)
    {
        task.Update(*game);
        ASSERT_EQ(task.GetShotIndex(), 2) << frame;
    }
    // The 40th update brings the cooldown to zero and the distance shot fires. The slot's score of
    // 3 is not beaten, so no capture is requested and no render starts, though the index moves on.
    task.Update(*game);
    EXPECT_EQ(task.GetShotIndex(), 3);
    EXPECT_EQ(game_work.shotCaptureRequest, 1);
    EXPECT_EQ(m_target->begun, 1);
}
