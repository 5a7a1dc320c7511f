// The player's block of the in-run snapshot: the 256-byte record at its offsets and the
// optional parts behind their presence bytes, the restore that takes state and previous
// state as saved (no Entry), the drawn flag, the sequence and the dog it rebuilds or drops,
// and the damaged or short files it refuses, by hand and at random.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Vehicles/Vehicle.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/VehicleTableSupport.h"
#include "tests/Support/TextMutation.h"
#include "tests/Support/VehicleSupport.h"

namespace
{
    // Re-exposes the protected Player members these tests set and read. It adds no behaviour, so a
    // probe saves and loads exactly as a Player does.
    class PlayerSaveProbe : public Player
    {
    public:
        using Player::m_animFrame;
        using Player::m_boostScale;
        using Player::m_closeCallsZapper;
        using Player::m_hearts;
        using Player::m_iceCubeUsed;
        using Player::m_petDog;
        using Player::m_position;
        using Player::m_prevState;
        using Player::m_rubberBallSpin;
        using Player::m_shotsFired;
        using Player::m_state;
        using Player::m_vehicle;
        using Player::m_vehicleIdx;
        using Player::m_velocity;
        using Player::m_visible;
        using Player::m_weaponInfo;
    };

    // A ridden vehicle whose record is four marker bytes.
    class PlayerSaveVehicle : public SupportVehicle
    {
    public:
        // Writes exactly four marker bytes and reports success. The riding test can then find the
        // vehicle's record by its text at offset 256 and see the file grow from 259 to 263 bytes.
        bool SaveState(Ombrel::File* file) override { return file->Write("VEH!", 4); }
    };

    // Sends the engine's file access to a temporary folder for each process, and swaps in its own
    // values for the game_work fields that Save and LoadState read. TearDown puts every swapped
    // field back and removes the folder.
    class PlayerSaveUnit : public ::testing::Test
    {
    protected:
        // The game_work fields are copied only after Game::GetInstance, so TearDown restores the
        // values as they stand after that reset.
        void SetUp() override
        {
            // Made first: constructing the game object resets the game record.
            Game::GetInstance();
            EnsureSupportActors();
            // The process id in the folder name keeps parallel test processes from sharing or
            // deleting each other's files.
            m_folder = (std::filesystem::temp_directory_path() /
                        ("skarvel-player-save-" + std::to_string(::getpid())))
                           .string();
            std::filesystem::create_directories(m_folder);
            m_files.reset(new TestFiles::DirectFiles(m_folder));
            // Makes the "cache" location that Save and Load open by StringHash resolve to
            // m_folder/cache. That is why Save reads the result back from that path.
            TestFiles::AddCacheFolder(m_folder + "/cache");
            // Copies every field that SetUp or a test overwrites, so TearDown can hand later tests
            // the values they had.
            m_saved = {game_work.frameTime, game_work.pLevel, game_work.pPlayer, game_work.pVehiclePickup,
                       game_work.pTaskManager, game_work.loadingSave};
            game_work.frameTime = 1.0f / 60.0f;
            // A member Level, so the pointer stays valid for the whole test without a level file.
            game_work.pLevel = &m_level;
            // Starts empty, so TearDown's delete frees only a sequence that a test made.
            game_work.pVehiclePickup = nullptr;
            game_work.pTaskManager = nullptr;
            game_work.loadingSave = 0;
            // Starts each test with no actors, so counts such as Count(35) begin at zero.
            ActorManager::Instance()->Clear();
        }
        void TearDown() override
        {
            // MakePlayer hands its players to the manager with Adopt. Nothing else in this fixture
            // deletes them, so this Clear is where they go.
            ActorManager::Instance()->Clear();
            // Deleting a null pointer does nothing, so tests that made no sequence need no special
            // case.
            delete game_work.pVehiclePickup;
            game_work.frameTime = m_saved.frameTime;
            game_work.pLevel = m_saved.pLevel;
            game_work.pPlayer = m_saved.pPlayer;
            game_work.pVehiclePickup = m_saved.pVehiclePickup;
            game_work.pTaskManager = m_saved.pTaskManager;
            game_work.loadingSave = m_saved.loadingSave;
            // The file redirect is dropped before the folder it points at is removed.
            m_files.reset();
            std::filesystem::remove_all(m_folder);
        }

        // A player of the manager after Init, as a restore makes it.
        PlayerSaveProbe* MakePlayer()
        {
            // Built as a probe but handed to Adopt as a Player. The static_cast back is valid
            // because the object really is a PlayerSaveProbe.
            Player* made = new PlayerSaveProbe();
            ActorManager::Instance()->Adopt(made);
            // Init leaves the start values, state MENU at (-150, -120). The refusal tests check
            // that a rejected load keeps them.
            made->Init(nullptr);
            return static_cast<PlayerSaveProbe*>(made);
        }

        // Writes through the engine's File in an inner scope so it is closed before the raw bytes
        // are read back with std::ifstream. The vector is therefore exactly what SaveState wrote.
        std::vector<u8> Save(Player& player)
        {
            {
                Ombrel::File out("player.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                                 StringHash("cache"));
                // EXPECT rather than ASSERT, so the function still returns bytes and each caller's
                // size check reports the failure.
                EXPECT_TRUE(out.Open(nullptr));
                EXPECT_TRUE(player.SaveState(&out));
                out.Close();
            }
            std::ifstream in(m_folder + "/cache/player.dat", std::ios::binary);
            return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        // Writes the given bytes over any earlier file, then reads them back through the engine's
        // File. It returns false when the open fails or LoadState refuses the data.
        bool Load(Player& player, const std::vector<u8>& bytes)
        {
            std::ofstream(m_folder + "/cache/player.dat", std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            Ombrel::File in("player.dat", Ombrel::File::READ, StringHash("cache"));
            if (!in.Open(nullptr))
                return false;
            const bool loaded = player.LoadState(*Game::GetInstance(), &in);
            in.Close();
            return loaded;
        }

        // Reads a T at any byte offset with memcpy rather than a pointer cast, so the offset need
        // not be aligned for T. The caller keeps offset + sizeof(T) within the vector.
        template <typename T>
        static T At(const std::vector<u8>& bytes, size_t offset)
        {
            T value;
            std::memcpy(&value, bytes.data() + offset, sizeof(T));
            return value;
        }
        // Overwrites sizeof(T) bytes in place. The vector must already reach offset + sizeof(T).
        template <typename T>
        static void Put(std::vector<u8>& bytes, size_t offset, T value)
        {
            std::memcpy(bytes.data() + offset, &value, sizeof(T));
        }

        struct Saved
        {
            float frameTime;
            Level* pLevel;
            Player* pPlayer;
            VehiclePickupSequence* pVehiclePickup;
            TaskManager* pTaskManager;
            u8 loadingSave;
        };

        std::string m_folder;
        std::unique_ptr<TestFiles::DirectFiles> m_files;
        Saved m_saved = {};
        Level m_level;
    };
}

TEST_F(PlayerSaveUnit, APlayerOnFootWritesItsRecordAtItsOffsetsThenThreeEmptyPresenceBytes)
{
    PlayerSaveProbe& p = *MakePlayer();
    // The record's first s32 is prevState and the second is state (the damage test patches offsets
    // 0 and 4). Setting both makes both read 2.
    p.m_state = p.m_prevState = Player::STATE_VORIZUV;
    p.m_position = _Vector2<float>(-150.0f, -120.0f);
    p.m_velocity = _Vector2<float>(1.5f, -2.5f);
    p.m_hearts = 2;
    p.m_shotsFired = 7;
    p.m_closeCallsZapper = 3;
    p.m_iceCubeUsed = true;
    p.m_rubberBallSpin = 12.5f;
    const std::vector<u8> bytes = Save(p);
    // The 256-byte record plus three presence bytes, all zero here: 256 + 3 = 259.
    ASSERT_EQ(bytes.size(), 259u);
    EXPECT_EQ(At<s32>(bytes, 0), 2);
    EXPECT_EQ(At<s32>(bytes, 4), 2);
    EXPECT_FLOAT_EQ(At<float>(bytes, 8), -150.0f);
    EXPECT_FLOAT_EQ(At<float>(bytes, 12), -120.0f);
    EXPECT_FLOAT_EQ(At<float>(bytes, 40), 1.5f);
    EXPECT_FLOAT_EQ(At<float>(bytes, 44), -2.5f);
    const u8 colour[4] = {0, 0, 0, 255};
    EXPECT_EQ(std::memcmp(bytes.data() + 48, colour, 4), 0);
    // The 2 at offset 68 is the m_hearts value set above.
    EXPECT_EQ(At<s32>(bytes, 68), 2);
    EXPECT_EQ(At<s32>(bytes, 84), p.m_weaponInfo.type);
    // The shot count is stored as an s16.
    EXPECT_EQ(At<s16>(bytes, 92), 7);
    EXPECT_FLOAT_EQ(At<float>(bytes, 144), 0.0f);
    // Byte 156 is 0 on foot. The riding test shows it becomes 1 when a vehicle is held.
    EXPECT_EQ(bytes[156], 0);
    // -1 at offset 160 is the value Init leaves there, since this test never sets it.
    EXPECT_EQ(At<s32>(bytes, 160), -1);
    // The 3 at offset 204 is m_closeCallsZapper.
    EXPECT_EQ(At<s32>(bytes, 204), 3);
    EXPECT_FLOAT_EQ(At<float>(bytes, 244), 12.5f);
    // The ice-cube-used flag is a single byte at offset 249.
    EXPECT_EQ(bytes[249], 1);
    // Reserved bytes are 0.
    for (size_t reserved : {37u, 38u, 39u, 53u, 81u, 94u, 95u, 108u, 111u, 149u, 157u, 177u, 184u, 187u, 216u,
                            219u, 250u, 251u})
        EXPECT_EQ(bytes[reserved], 0) << reserved;
    for (size_t presence = 256; presence < 259; ++presence)
        EXPECT_EQ(bytes[presence], 0) << presence;
}

TEST_F(PlayerSaveUnit, ARidingPlayerWritesTheVehiclesRecordBetweenTheRecordAndThePresenceBytes)
{
    PlayerSaveProbe& p = *MakePlayer();
    // The player holds this vehicle from here on; the test keeps no pointer to delete.
    p.m_vehicle = new PlayerSaveVehicle();
    p.m_state = p.m_prevState = Player::STATE_VEHICLE;
    const std::vector<u8> bytes = Save(p);
    // 256 record bytes + 4 marker bytes + 3 presence bytes = 263.
    ASSERT_EQ(bytes.size(), 263u);
    EXPECT_EQ(bytes[156], 1);
    // The vehicle's own record sits straight after the player's record, ahead of the presence
    // bytes.
    EXPECT_EQ(std::string(bytes.begin() + 256, bytes.begin() + 260), "VEH!");
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 260, bytes.end()), std::vector<u8>(3, 0));
}

TEST_F(PlayerSaveUnit, ARestoreTakesTheRecordsStatesWithoutEntryAndDrawsOnlyOutsideTheMenu)
{
    struct Case
    {
        s32 state;
        bool drawn;
    } const cases[] = {{Player::STATE_MENU, false}, {Player::STATE_VORIZUV, true}, {Player::STATE_DEAD, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        // Each case starts with an empty manager, so the previous case's players and actors are
        // gone.
        ActorManager::Instance()->Clear();
        PlayerSaveProbe& saved = *MakePlayer();
        saved.m_state = saved.m_prevState = c.state;
        saved.m_position = _Vector2<float>(-40.0f, 75.0f);
        saved.m_animFrame = 2;
        saved.m_boostScale = _Vector2<float>(1.25f, 0.75f);
        saved.m_iceCubeUsed = true;
        saved.m_weaponInfo.roundCount = 17;
        const std::vector<u8> bytes = Save(saved);

        // A second player fresh from Init, so every checked value can only come from the load.
        PlayerSaveProbe& restored = *MakePlayer();
        ASSERT_TRUE(Load(restored, bytes));
        EXPECT_EQ(restored.m_state, c.state);
        EXPECT_EQ(restored.m_prevState, c.state);
        // Drawn follows the state: false for MENU only, true for VORIZUV and DEAD.
        EXPECT_EQ(restored.m_visible, c.drawn);
        EXPECT_FLOAT_EQ(restored.m_position.x, -40.0f);
        EXPECT_FLOAT_EQ(restored.m_position.y, 75.0f);
        EXPECT_EQ(restored.m_animFrame, 2);
        EXPECT_FLOAT_EQ(restored.m_boostScale.x, 1.25f);
        EXPECT_TRUE(restored.m_iceCubeUsed);
        // The vorizuv is made anew, then its round count is the saved one.
        EXPECT_EQ(restored.m_weaponInfo.roundCount, 17);
        // Save, load and save again give identical bytes, so every field written is also read
        // back.
        EXPECT_EQ(Save(restored), bytes);
    }
}

TEST_F(PlayerSaveUnit, ADamagedStateOrAShortFileIsRefused)
{
    PlayerSaveProbe& saved = *MakePlayer();
    saved.m_state = saved.m_prevState = Player::STATE_VORIZUV;
    saved.m_position = _Vector2<float>(-150.0f, 60.0f);
    const std::vector<u8> good = Save(saved);

    // States outside the table, and animation rows and frames far outside the sheets (a
    // frame number made of them would wrap), are refused before anything is taken.
    struct Damage
    {
        // Written to offsets 0, 4, 24 and 32 of an otherwise good record.
        s32 prevState, state, animFrame, anim;
    } const damages[] = {{2, -1, 0, 0},         {2, 11, 0, 0}, {-1, 2, 0, 0}, {11, 2, 0, 0},
                         {2, 0x7fffffff, 0, 0}, {2, 2, 0, 0x49F2CA00}, {2, 2, 0, -1},
                         {2, 2, 0x7fffffff, 0}, {2, 2, -4, 0}};
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(std::to_string(d.prevState) + " " + std::to_string(d.state) + " " + std::to_string(d.animFrame) +
                     " " + std::to_string(d.anim));
        std::vector<u8> bytes = good;
        Put<s32>(bytes, 0, d.prevState);
        Put<s32>(bytes, 4, d.state);
        Put<s32>(bytes, 24, d.animFrame);
        Put<s32>(bytes, 32, d.anim);
        PlayerSaveProbe& restored = *MakePlayer();
        // Refusal leaves Init's values: state MENU and y -120, not the saved 60.
        EXPECT_FALSE(Load(restored, bytes));
        EXPECT_EQ(restored.m_state, Player::STATE_MENU);
        EXPECT_FLOAT_EQ(restored.m_position.y, -120.0f);
    }

    // A record cut short, and a file that ends after the record: the latter fails at the
    // sequence byte with the record's values already in the player.
    PlayerSaveProbe& cut = *MakePlayer();
    // 255 bytes is one byte short of the record, so nothing is taken.
    EXPECT_FALSE(Load(cut, std::vector<u8>(good.begin(), good.begin() + 255)));
    EXPECT_EQ(cut.m_state, Player::STATE_MENU);
    PlayerSaveProbe& ended = *MakePlayer();
    // 256 bytes is a whole record with no sequence byte. The load fails, yet state VORIZUV and y
    // 60 are already in the player, so a refusal this late is not all-or-nothing.
    EXPECT_FALSE(Load(ended, std::vector<u8>(good.begin(), good.begin() + 256)));
    EXPECT_EQ(ended.m_state, Player::STATE_VORIZUV);
    EXPECT_FLOAT_EQ(ended.m_position.y, 60.0f);
}

TEST_F(PlayerSaveUnit, TheSequenceByteMakesOrDropsTheAssemblySequenceAndARideStartsNoPickupTask)
{
    // One vehicle definition at index 0, which is why m_vehicleIdx is set to 0 below.
    VehicleTableTest::Loaded table(m_folder, {"<vehicleName value='Submarine'/>"});
    ASSERT_TRUE(table.loaded);
    // A task manager of the test's own, so any pickup task the restore starts would show in
    // GetNextTask.
    TaskManager tasks;
    game_work.pTaskManager = &tasks;
    PlayerSaveProbe& saved = *MakePlayer();
    saved.m_state = saved.m_prevState = Player::STATE_VORIZUV;
    saved.m_vehicleIdx = 0;
    for (bool sequence : {true, false})
    {
        SCOPED_TRACE(sequence);
        // Saved while a sequence a few updates on is held, or none.
        delete game_work.pVehiclePickup;
        game_work.pVehiclePickup = nullptr;
        if (sequence)
        {
            // Eight updates move the sequence away from its fresh state, so its saved record
            // differs from a new one.
            game_work.pVehiclePickup = new VehiclePickupSequence(nullptr);
            for (int n = 0; n < 8; ++n)
                game_work.pVehiclePickup->Update();
        }
        std::vector<u8> bytes = Save(saved);
        // Riding, with the (empty) record of a vehicle no class builds yet.
        bytes[156] = 1;
        delete game_work.pVehiclePickup;
        // A fresh sequence is put in place before the load. The sequence byte must then keep it
        // with the saved record or delete it.
        game_work.pVehiclePickup = new VehiclePickupSequence(nullptr);
        PlayerSaveProbe& restored = *MakePlayer();
        ASSERT_TRUE(Load(restored, bytes));
        // The next task equals the current one, so the restore asked for no task change.
        EXPECT_EQ(tasks.GetNextTask(), tasks.GetTask());
        EXPECT_EQ(restored.m_vehicleIdx, 0);
        if (sequence)
        {
            ASSERT_NE(game_work.pVehiclePickup, nullptr);
            // Re-saving the restored player, with the riding byte patched the same way, reproduces
            // the bytes, so the held sequence's record was read back intact.
            std::vector<u8> again = Save(restored);
            again[156] = 1;
            EXPECT_EQ(again, bytes) << "the held sequence's record read back";
        }
        else
            EXPECT_EQ(game_work.pVehiclePickup, nullptr);
    }
    // The local TaskManager goes out of scope at the end of the test.
    game_work.pTaskManager = nullptr;
}

TEST_F(PlayerSaveUnit, TheDogByteKeepsOrMakesTheDogAndADroppedDogLeavesTheManager)
{
    ActorManager* actors = ActorManager::Instance();
    // The dog Init makes with the robot-dog gadget.
    auto giveDog = [actors](PlayerSaveProbe& player) {
        // Made through the manager with the type code the test casts to RobotDog, then initialised
        // as the gadget's dog is.
        player.m_petDog = static_cast<RobotDog*>(actors->Create(35));
        player.m_petDog->Init(nullptr);
    };
    PlayerSaveProbe& plain = *MakePlayer();
    const std::vector<u8> withoutDog = Save(plain);
    PlayerSaveProbe& owner = *MakePlayer();
    giveDog(owner);
    // The presence byte, then the dog's block: three playback records, the 180-byte record
    // (the run's dog coins at 92) and the body's playback record again.
    game_work.dogCoins = 0x01020304;
    const std::vector<u8> withDog = Save(owner);
    // After the dog presence byte come three 16-byte playback records, the 180-byte record and one
    // more 16-byte record: 244 bytes in all.
    ASSERT_EQ(withDog.size(), withoutDog.size() + 16 + 16 + 16 + 180 + 16);
    // The dog presence byte is the last of the three, at the same offset as in the dogless file.
    ASSERT_EQ(withDog[withoutDog.size() - 1], 1);
    s32 savedCoins = 0;
    // Skips the 48 bytes of the first three playback records, then 92 bytes into the 180-byte
    // record.
    std::memcpy(&savedCoins, &withDog[withoutDog.size() + 48 + 92], sizeof savedCoins);
    EXPECT_EQ(savedCoins, 0x01020304);
    // Cleared so the later loop can show the load itself brings the coins back.
    game_work.dogCoins = 0;

    // The gadget was equipped after the save: the dog Init made goes, from the manager too.
    actors->Clear();
    PlayerSaveProbe& dropped = *MakePlayer();
    giveDog(dropped);
    // The file's dog byte is 0, so the load deletes the dog Init made and removes it from the
    // manager.
    ASSERT_TRUE(Load(dropped, withoutDog));
    EXPECT_EQ(dropped.m_petDog, nullptr);
    EXPECT_EQ(actors->Count(35), 0);

    // Saved with a dog, restored without the gadget: one is made through the manager; with
    // the gadget the one Init made is kept.
    for (bool gadget : {false, true})
    {
        SCOPED_TRACE(gadget);
        actors->Clear();
        PlayerSaveProbe& restored = *MakePlayer();
        if (gadget)
            giveDog(restored);
        // The pointer held before the load, to tell a kept dog from a newly made one.
        RobotDog* before = restored.m_petDog;
        ASSERT_TRUE(Load(restored, withDog));
        ASSERT_NE(restored.m_petDog, nullptr);
        if (gadget)
        {
            EXPECT_EQ(restored.m_petDog, before);
        }
        // A newly made dog must be registered with the manager, not just held by the player.
        EXPECT_TRUE(actors->IsValidActor(restored.m_petDog));
        EXPECT_EQ(actors->Count(35), 1);
        EXPECT_EQ(game_work.dogCoins, 0x01020304) << "the run's dog coins come back";
        // A restore and re-save reproduce the file byte for byte, coins included.
        EXPECT_EQ(Save(restored), withDog);
        game_work.dogCoins = 0;
    }
}

TEST_F(PlayerSaveUnit, DamagedBlocksLoadOrAreRefusedAndNeverLeaveAStateOutsideTheTable)
{
    PlayerSaveProbe& saved = *MakePlayer();
    // A flight state other than VORIZUV, so the seed exercises one more table entry.
    saved.m_state = saved.m_prevState = Player::STATE_BOOST;
    const std::vector<u8> good = Save(saved);
    const std::string seed(good.begin(), good.end());
    // All 256 byte values, so a mutation can place any byte anywhere in the block.
    std::string alphabet;
    for (int b = 0; b < 256; ++b)
        alphabet += static_cast<char>(b);
    // A fixed seed of 7 makes all 60 rounds the same on every run, so a failing round can be
    // replayed.
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round)
    {
        const std::string damaged = TextMutation::Mutate(seed, rng, alphabet, 4, 8);
        ActorManager::Instance()->Clear();
        PlayerSaveProbe& restored = *MakePlayer();
        // The result is ignored: a damaged block may load or be refused. Either way, both states
        // must stay inside [0, STATE_COUNT).
        Load(restored, std::vector<u8>(damaged.begin(), damaged.end()));
        EXPECT_GE(restored.m_state, 0) << round;
        EXPECT_LT(restored.m_state, static_cast<s32>(Player::STATE_COUNT)) << round;
        EXPECT_GE(restored.m_prevState, 0) << round;
        EXPECT_LT(restored.m_prevState, static_cast<s32>(Player::STATE_COUNT)) << round;
    }
}
