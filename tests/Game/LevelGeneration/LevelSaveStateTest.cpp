// The level's section of the run's snapshot: the record's layout, the section's order and
// sizes, a run read back whole (flash, spawns, scenery, the game record's prizes and the
// HUD's used flags), chunks rebuilt from the current strips, a pending coin spawn drawing a
// new pattern, padding ignored, counts beyond the pools and cut sections refused.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/HUD/HUD.h"
#include "Game/HUD/HUDConsumables.h"
#include "Game/LevelGeneration/CoinManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Slots/Slot.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"

namespace
{
    // The record's layout as the level writes it; the offsets below are checked against it.
    typedef Level::LEVEL_STATE_INFO SaveStateInfo;

    // Byte sizes of the section's parts in the order written: statistics, the record, each chunk,
    // each layer, the generator's record and the pacing record.
    const size_t SAVE_STATE_STATS = 28;
    const size_t SAVE_STATE_RECORD = 180;
    const size_t SAVE_STATE_CHUNK = 36;
    const size_t SAVE_STATE_LAYER = 40;
    const size_t SAVE_STATE_GENERATOR = 14;
    const size_t SAVE_STATE_PACING = 7;

    // The slot machine's section: its record, then three reels of a fixed part, the weight
    // count and the weights.
    size_t SaveStateSlotsSize()
    {
        // Each of the three reels writes its fixed record, a 4-byte weight count and 4 bytes per
        // weight, after the machine's own record.
        return SlotMachine::SLOT_MACHINE_SAVE + 3 * (Slot::SAVE_RECORD_SIZE + 4 + 4 * Slot::probabilities.size());
    }

    // Copies sizeof(T) raw bytes at offset; a read that would run past the end gives a
    // zero-initialised T, so a short section fails the expectation rather than reading out of
    // range.
    template <typename T>
    T SaveStateAt(const std::vector<u8>& bytes, size_t offset)
    {
        T value{};
        if (offset + sizeof(T) <= bytes.size())
            std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }

    // Unlike SaveStateAt this needs offset + sizeof(T) to lie within bytes; callers only patch
    // fields of a section they just saved.
    template <typename T>
    void SaveStatePut(std::vector<u8>& bytes, size_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
    }

    // Each test starts from a loaded level of one room, a pacing file with one Default set and a
    // coin table, and slot machine and HUD elements reached through game_work.
    class LevelSaveStateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_parts.Image("textures/sv/in.tex", 256, 320);
            m_parts.Image("textures/sv/floor.tex", 256, 96);
            // The row texture exists as a file and as an image, so the backdrop can load its row.
            SpriteTest::WriteAsset("textures/sv/row_1.tex", "x");
            m_parts.Image("textures/sv/row_1.tex", 256, 128);
            // The backdrop comes before the chunks, as in the room files.
            const std::string body = "<background bgTexture='sv/row' priority='2'/>" +
                                     LevelTest::Chunk("transitionIn='true'", "sv/in.tex", 256, 0, 256) +
                                     LevelTest::Chunk("type='1' probability='0'", "sv/floor.tex", 256, 0, 128);
            LevelTest::Parts::Room("sv_a.xml", LevelTest::RoomFile("chunkMaxSize='100000' type='0'", body));
            m_parts.Load({{"sv_a.xml", "5"}});
            // The loaded room, kept for its name hash and first backdrop.
            m_room = &LevelGeneration::chunks.front();

            // A coin grid and a table naming it, so pacing's COINS entry loads and coin spawns
            // have a pattern to draw.
            SpriteTest::WriteAsset("xml/sv_grid.txt", "111\n1.1\n");
            SpriteTest::WriteAsset("xml/sv_coins.xml", "<c><coin_pattern_file><probability value='10'/>"
                                                       "<coin_pattern filename='xml/sv_grid.txt'>"
                                                       "<probability value='1'/></coin_pattern>"
                                                       "</coin_pattern_file></c>");
            SpriteTest::WriteAsset("xml/levelpacing.xml", "<p><level_sequencing><Default>"
                                                          "<setting name='MIN_SPAWN_INTERVAL' value='300'/>"
                                                          "<setting name='MAX_SPAWN_INTERVAL' value='500'/>"
                                                          "<File type='COINS' filename='sv_coins.xml'/>"
                                                          "</Default></level_sequencing></p>");
            LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
            // The pacing system is shared; its old sets are dropped before this file is read.
            pacing->UnloadContent();
            ASSERT_TRUE(pacing->LoadContent());
            pacing->Reset();

            Settings::MAX_MENU_WORKERS = 0.0f;
            Settings::START_MIN_SPAWN_INTERVAL = 300.0f;
            Settings::START_MAX_SPAWN_INTERVAL = 500.0f;
            // The level's section writes the slot machine and the bomb and revive used flags
            // through these pointers, so they must point at live objects before Load and Save.
            game_work.pSlotMachine = &m_slots;
            game_work.pBombHud = &m_bomb;
            game_work.pReviveHud = &m_revive;
            m_parts.level->Load(*Game::GetInstance());
            // If Load laid no layer, one is set from the room's first backdrop, so every section
            // written has at least one.
            if (m_parts.level->BackgroundCount() == 0)
                m_parts.level->SetBackground(0, &m_room->backgrounds[0], m_room->nameHash);
        }

        // Puts back the globals that RunUnderWay, Load and the pacing file change, so later tests
        // start from zeros.
        void TearDown() override
        {
            game_work.pSlotMachine = nullptr;
            game_work.pBombHud = nullptr;
            game_work.pReviveHud = nullptr;
            game_work.coinTintPending = game_work.introHandOverPending = 0;
            game_work.startVehicleType = 0;
            game_work.lastFreeRideType = 0;
            game_work.runStats.clear();
            LevelPacingSystem::GetInstance()->UnloadContent();
            CoinManager::allCoinPatterns.clear();
            Settings::START_MIN_SPAWN_INTERVAL = Settings::START_MAX_SPAWN_INTERVAL = 0.0f;
            Settings::MIN_SPAWN_INTERVAL = Settings::MAX_SPAWN_INTERVAL = 0.0f;
            for (const char* file : {"xml/levelpacing.xml", "xml/sv_coins.xml", "xml/sv_grid.txt"})
                SpriteTest::RemoveAsset(file);
        }

        // The level's section as SaveState writes it; empty when it fails.
        std::vector<u8> Save()
        {
            // The writing file lives in its own block, so it is gone before the same file is
            // opened for reading.
            std::vector<u8> bytes;
            {
                Ombrel::File out("sv_level.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                                 StringHash("cache"));
                // When Open fails SaveState is not called; either failure returns an empty vector.
                const bool saved = out.Open(nullptr) && m_parts.level->SaveState(&out);
                out.Close();
                if (!saved)
                    return bytes;
            }
            Ombrel::File in("sv_level.dat", Ombrel::File::READ, StringHash("cache"));
            if (in.Open(nullptr))
            {
                // The whole file is read; a failed read also yields an empty vector.
                bytes.resize(in.Size());
                if (!bytes.empty() && !in.Read(bytes.data(), static_cast<u32>(bytes.size())))
                    bytes.clear();
                in.Close();
            }
            return bytes;
        }

        // LoadState over the first `size` bytes.
        bool Load(const std::vector<u8>& bytes, size_t size)
        {
            // Writing only the first size bytes lets tests feed sections cut short.
            EXPECT_TRUE(SpriteTest::WriteRecordBytes("sv_level.dat", bytes, size));
            Ombrel::File in("sv_level.dat", Ombrel::File::READ, StringHash("cache"));
            const bool loaded = in.Open(nullptr) && m_parts.level->LoadState(&in, *Game::GetInstance());
            in.Close();
            return loaded;
        }
        bool Load(const std::vector<u8>& bytes) { return Load(bytes, bytes.size()); }

        // Where the slot machine's and the generator's records start in a section of n chunks
        // and m layers.
        static size_t SlotsAt(size_t n, size_t m)
        {
            // Statistics, record, the 4-byte chunk count and n chunks, the 4-byte layer count and
            // m layers: for 2 chunks and 1 layer, 28 + 180 + 4 + 72 + 4 + 40 = 328.
            return SAVE_STATE_STATS + SAVE_STATE_RECORD + 4 + SAVE_STATE_CHUNK * n + 4 + SAVE_STATE_LAYER * m;
        }
        // The generator's record follows the slot machine's section, and the pacing record follows
        // it.
        static size_t GeneratorAt(size_t n, size_t m) { return SlotsAt(n, m) + SaveStateSlotsSize(); }

        // A run under way: moved, flashing, shaking, boosted and frozen, with prizes waiting.
        void RunUnderWay()
        {
            // Sets values the section test finds at fixed offsets: 345 at the record's start, 7
            // and 2 in the statistics, 3 and -1 at 164 and 168, 2.5 at 176.
            Level* level = m_parts.level;
            level->MoveLevel(200.0f);
            level->StartFlash(2.0f, Colour(10, 20, 30, 40), 200);
            level->UpdateFlashing();
            level->StartShake(300.0f, 6.0f, 0.5f);
            level->IncreaseSpeed(250.0f, false);
            level->FreezeGame(1.5f, 0.25f);
            level->ForceCoins(3);
            level->SetObstaclesSpawnOffDuration(2.5f);
            level->SetVelocityModifier(0.75f);
            Settings::MIN_SPAWN_INTERVAL = 310.0f;
            Settings::MAX_SPAWN_INTERVAL = 490.0f;
            Settings::CURRENT_LEVEL_VELOCITY = 345.0f;
            game_work.runStats.zappersPassed = 7;
            game_work.runStats.scientistsTouched = 2;
            game_work.coinTintPending = 1;
            game_work.introHandOverPending = 1;
            game_work.startVehicleType = 3;
            game_work.lastFreeRideType = -1;
            // The bomb is marked used while the revive stays unused, so both flag values appear.
            m_bomb.SetUsed(true);
            // These two land in the generator's record, the 4 at byte 9 and the 3 at byte 10.
            LevelGeneration::previousChunkType = 3;
            LevelGeneration::sectorIdx = 4;
        }

        LevelTest::Parts m_parts;
        roomInfo* m_room = nullptr;
        SlotMachine m_slots;
        HUD m_hud;
        HUDElement_Bomb m_bomb{m_hud};
        HUDElement_Revive m_revive{m_hud};
    };
}

// Fields keep fixed offsets with gaps between some of them, such as 29 to 31 after movementKilled
// at 28; those gaps are the padding bytes the other tests check.
TEST(LevelSaveStateRecord, FieldsLieAtTheirOffsets)
{
    struct Case
    {
        const char* field;
        size_t offset, expected;
    } cases[] = {
        {"currentLevelVelocity", offsetof(SaveStateInfo, currentLevelVelocity), 0},
        {"generationCursor", offsetof(SaveStateInfo, generationCursorX), 4},
        {"spawnCursor", offsetof(SaveStateInfo, spawnCursorX), 12},
        {"offset", offsetof(SaveStateInfo, offsetX), 20},
        {"movementKilled", offsetof(SaveStateInfo, movementKilled), 28},
        {"nextSpawnX", offsetof(SaveStateInfo, nextSpawnX), 32},
        {"spawnClearX", offsetof(SaveStateInfo, spawnClearX), 36},
        {"spawnType", offsetof(SaveStateInfo, spawnType), 40},
        {"travel", offsetof(SaveStateInfo, travel), 44},
        {"MIN_SPAWN_INTERVAL", offsetof(SaveStateInfo, minSpawnInterval), 52},
        {"velocityModifier", offsetof(SaveStateInfo, velocityModifier), 60},
        {"vehicleSpeedValue", offsetof(SaveStateInfo, vehicleSpeedValue), 72},
        {"freezeFactor", offsetof(SaveStateInfo, freezeFactor), 80},
        {"spawnPending", offsetof(SaveStateInfo, spawnPending), 84},
        {"flashDuration", offsetof(SaveStateInfo, flashDuration), 88},
        {"flashing", offsetof(SaveStateInfo, flashing), 96},
        {"flashColour", offsetof(SaveStateInfo, flashColour), 100},
        {"flashPeakAlpha", offsetof(SaveStateInfo, flashPeakAlpha), 104},
        {"laserWasActive", offsetof(SaveStateInfo, laserWasActive), 105},
        {"shakeOffset", offsetof(SaveStateInfo, shakeOffsetX), 108},
        {"shakePhaseStep", offsetof(SaveStateInfo, shakePhaseStep), 132},
        {"delayedCoinCountdown", offsetof(SaveStateInfo, delayedCoinCountdown), 136},
        {"forcedCoinSpawns", offsetof(SaveStateInfo, forcedCoinSpawns), 137},
        {"vehicleExclusionDistance", offsetof(SaveStateInfo, vehicleExclusionDistance), 140},
        {"lastSlotTokenDistance", offsetof(SaveStateInfo, lastSlotTokenDistance), 144},
        {"slotTokensThisKilometre", offsetof(SaveStateInfo, slotTokensThisKilometre), 148},
        {"lastFlyingPigDistance", offsetof(SaveStateInfo, lastFlyingPigDistance), 152},
        {"flyingPigsThisKilometre", offsetof(SaveStateInfo, flyingPigsThisKilometre), 156},
        {"double coins next run", offsetof(SaveStateInfo, doubleCoinsNextRun), 157},
        {"boost next run", offsetof(SaveStateInfo, boostNextRun), 158},
        {"bonusSlotTokenGiven", offsetof(SaveStateInfo, bonusSlotTokenGiven), 159},
        {"start vehicle", offsetof(SaveStateInfo, startVehicleType), 164},
        {"vehicle given", offsetof(SaveStateInfo, lastFreeRideType), 168},
        {"bomb used", offsetof(SaveStateInfo, bombUsed), 172},
        {"revive used", offsetof(SaveStateInfo, reviveUsed), 173},
        {"obstaclesOffTime", offsetof(SaveStateInfo, obstaclesOffTime), 176},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.offset, c.expected) << c.field;
    // The whole record is 180 bytes, the size the section layout assumes.
    EXPECT_EQ(sizeof(SaveStateInfo), SAVE_STATE_RECORD);
}

// Checks the section's size and a sample of fields from each part, at offsets derived from the
// chunk count n and layer count m.
TEST_F(LevelSaveStateTest, SectionIsStatisticsRecordChunksLayersSlotsThenGeneratorAndPacing)
{
    RunUnderWay();
    const size_t n = static_cast<size_t>(m_parts.level->ChunkCount());
    const size_t m = static_cast<size_t>(m_parts.level->BackgroundCount());
    ASSERT_GT(n, 0u);
    ASSERT_GT(m, 0u);
    const std::vector<u8> bytes = Save();
    ASSERT_EQ(bytes.size(), GeneratorAt(n, m) + SAVE_STATE_GENERATOR + SAVE_STATE_PACING);
    // The machine, never started, in its waiting state.
    EXPECT_EQ(SaveStateAt<s32>(bytes, SlotsAt(n, m) + 24), SlotMachine::STATE_NEXT_TOKEN);

    // The statistics block: 2 scientists touched at offset 4 and 7 zappers passed at 24.
    EXPECT_EQ(SaveStateAt<s32>(bytes, 4), 2);
    EXPECT_EQ(SaveStateAt<s32>(bytes, 24), 7);
    // r is where the record starts, right after the 28 bytes of statistics.
    const size_t r = SAVE_STATE_STATS;
    EXPECT_FLOAT_EQ(SaveStateAt<float>(bytes, r + 0), 345.0f);
    EXPECT_FLOAT_EQ(SaveStateAt<float>(bytes, r + 20), m_parts.level->GetOffset().x);
    // The flash colour as blue, green, red, alpha.
    EXPECT_EQ(SaveStateAt<u32>(bytes, r + 100), 0x280A141Eu);
    // The first of those bytes is blue, 30, so the colour is stored little-endian.
    EXPECT_EQ(bytes[r + 100], 30);
    // The peak alpha of 200 passed to StartFlash.
    EXPECT_EQ(bytes[r + 104], 200);
    // Read as signed, matching the level's own count.
    EXPECT_EQ(static_cast<s8>(bytes[r + 137]), m_parts.level->GetForcedCoinSpawns());
    // Both next-run flags are written as 1 after RunUnderWay.
    EXPECT_EQ(bytes[r + 157], 1);
    EXPECT_EQ(bytes[r + 158], 1);
    EXPECT_EQ(SaveStateAt<s32>(bytes, r + 164), 3);
    EXPECT_EQ(SaveStateAt<s32>(bytes, r + 168), -1);
    // Bomb used gives 1, the unused revive 0.
    EXPECT_EQ(bytes[r + 172], 1);
    EXPECT_EQ(bytes[r + 173], 0);
    EXPECT_FLOAT_EQ(SaveStateAt<float>(bytes, r + 176), 2.5f);
    // Every padding byte between fields is written as zero.
    for (size_t pad : {29, 30, 31, 41, 85, 97, 106, 107, 138, 139, 149, 160, 163, 174, 175})
        EXPECT_EQ(bytes[r + pad], 0) << pad;

    const size_t chunks = r + SAVE_STATE_RECORD;
    // The chunk count, then the first chunk's x at the start of its record.
    EXPECT_EQ(SaveStateAt<u32>(bytes, chunks), n);
    EXPECT_FLOAT_EQ(SaveStateAt<float>(bytes, chunks + 4), m_parts.level->Chunks().Head()->item->GetPos().x);
    // The layer count follows the n chunk records.
    EXPECT_EQ(SaveStateAt<u32>(bytes, chunks + 4 + SAVE_STATE_CHUNK * n), m);
    const size_t g = GeneratorAt(n, m);
    // The generator's record starts with the current chunk's name hash, or 0 when there is none.
    EXPECT_EQ(SaveStateAt<u32>(bytes, g), LevelGeneration::currentChunk ? LevelGeneration::currentChunk->nameHash : 0u);
    EXPECT_EQ(bytes[g + 9], 4);
    EXPECT_EQ(SaveStateAt<s32>(bytes, g + 10), 3);
    // The pacing record: the set index first.
    EXPECT_EQ(SaveStateAt<u32>(bytes, g + SAVE_STATE_GENERATOR), 0u);
}

// Saves a run under way, loads a fresh run over it, and checks that reading the snapshot restores
// the run and that saving again gives the same bytes.
TEST_F(LevelSaveStateTest, ReadingBackRestoresTheRunWhole)
{
    RunUnderWay();
    const std::vector<u8> saved = Save();
    ASSERT_FALSE(saved.empty());
    const float travel = m_parts.level->GetTravel();
    const u8 flashAlpha = m_parts.level->FlashAlpha();
    const int chunks = m_parts.level->ChunkCount();
    const int layers = m_parts.level->BackgroundCount();
    const _Vector2<float> cursor = m_parts.level->GenerationCursor();

    // Another run starts and the prizes are spent before the snapshot is read.
    m_parts.level->Unload();
    m_parts.level->Load(*Game::GetInstance());
    game_work.coinTintPending = game_work.introHandOverPending = 0;
    game_work.startVehicleType = 0;
    game_work.lastFreeRideType = 5;
    game_work.runStats.clear();
    m_bomb.SetUsed(false);
    m_revive.SetUsed(true);
    // Zeroed so the restored bounds can only come from the snapshot.
    Settings::MIN_SPAWN_INTERVAL = Settings::MAX_SPAWN_INTERVAL = 0.0f;
    ASSERT_TRUE(Load(saved));

    // Every field of the record, the scenery and both sections behind it read back.
    EXPECT_EQ(Save(), saved);
    EXPECT_FLOAT_EQ(m_parts.level->GetTravel(), travel);
    EXPECT_TRUE(m_parts.level->IsScreenFlashing());
    EXPECT_EQ(m_parts.level->FlashAlpha(), flashAlpha);
    EXPECT_EQ(m_parts.level->ChunkCount(), chunks);
    EXPECT_EQ(m_parts.level->BackgroundCount(), layers);
    EXPECT_FLOAT_EQ(m_parts.level->GenerationCursor().x, cursor.x);
    EXPECT_FLOAT_EQ(Settings::MIN_SPAWN_INTERVAL, 310.0f);
    EXPECT_FLOAT_EQ(Settings::MAX_SPAWN_INTERVAL, 490.0f);
    EXPECT_EQ(game_work.runStats.zappersPassed, 7);
    EXPECT_EQ(game_work.coinTintPending, 1);
    EXPECT_EQ(game_work.introHandOverPending, 1);
    EXPECT_EQ(game_work.startVehicleType, 3);
    EXPECT_EQ(game_work.lastFreeRideType, -1);
    EXPECT_TRUE(m_bomb.IsUsed());
    // The revive, set used after the save, is read back as unused.
    EXPECT_FALSE(m_revive.IsUsed());
    // Each rebuilt chunk knows again whether it is on screen, and the layer has its row.
    bool anyOnScreen = false;
    // Scans every chunk, since only some of them are on screen.
    for (List<LevelChunk*>::Node* node = m_parts.level->Chunks().Head(); node; node = node->next)
        anyOnScreen = anyOnScreen || node->item->IsOnScreen();
    EXPECT_TRUE(anyOnScreen);
    EXPECT_EQ(m_parts.level->Backgrounds().Head()->item->GetTextureCount(), 1u);
}

// An unloaded level still writes both counts, each 0; reading that into a level with scenery
// empties both lists.
TEST_F(LevelSaveStateTest, LevelWithoutScenerySavesZeroCountsAndReadsBackEmptyLists)
{
    m_parts.level->Unload();
    const std::vector<u8> saved = Save();
    ASSERT_EQ(saved.size(), GeneratorAt(0, 0) + SAVE_STATE_GENERATOR + SAVE_STATE_PACING);
    EXPECT_EQ(SaveStateAt<u32>(saved, SAVE_STATE_STATS + SAVE_STATE_RECORD), 0u);
    EXPECT_EQ(SaveStateAt<u32>(saved, SAVE_STATE_STATS + SAVE_STATE_RECORD + 4), 0u);

    m_parts.level->Load(*Game::GetInstance());
    // Fills both lists so the load's emptying is visible.
    m_parts.level->SetBackground(0, &m_room->backgrounds[0], m_room->nameHash);
    ASSERT_GT(m_parts.level->ChunkCount(), 0);
    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(m_parts.level->ChunkCount(), 0);
    EXPECT_EQ(m_parts.level->BackgroundCount(), 0);
}

// The first chunk's y comes from the strip that still exists, ignoring the changed record, while a
// record naming an unknown room keeps its own y and gets no texture.
TEST_F(LevelSaveStateTest, RebuiltChunkTakesItsHeightFromTheStripWhileTheStripExists)
{
    std::vector<u8> saved = Save();
    // first is the start of the first chunk record, after the 4-byte count; within a record x is
    // at 0, y at 4 and the room's name hash at 16.
    const size_t first = SAVE_STATE_STATS + SAVE_STATE_RECORD + 4;
    ASSERT_GE(m_parts.level->ChunkCount(), 2);
    const float stripY = SaveStateAt<float>(saved, first + 4);
    // Moves the first record's y by 77; the strip's y must still win.
    SaveStatePut<float>(saved, first + 4, stripY + 77.0f);
    // The second record names a room that no longer exists.
    SaveStatePut<float>(saved, first + SAVE_STATE_CHUNK + 4, 55.0f);
    SaveStatePut<u32>(saved, first + SAVE_STATE_CHUNK + 16, 12345u);
    ASSERT_TRUE(Load(saved));
    const List<LevelChunk*>::Node* node = m_parts.level->Chunks().Head();
    EXPECT_FLOAT_EQ(node->item->GetPos().y, stripY);
    EXPECT_FLOAT_EQ(node->next->item->GetPos().y, 55.0f);
    EXPECT_FALSE(node->next->item->GetTexture());
}

TEST_F(LevelSaveStateTest, PendingCoinSpawnDrawsANewPatternOthersDrawNothing)
{
    std::vector<u8> saved = Save();
    // Where the next draw lands in the generator's sequence after reading with spawn type t.
    auto drawsAfterLoad = [&](u8 type) {
        SaveStatePut<u8>(saved, SAVE_STATE_STATS + offsetof(SaveStateInfo, spawnType), type);
        MathHelper::mt.init_genrand(2024);
        EXPECT_TRUE(Load(saved));
        const unsigned long next = MathHelper::mt.genrand_int31();
        MersenneTwister sequence(2024);
        for (int i = 0; i < 16; ++i)
            if (static_cast<unsigned long>(sequence.genrand_int31()) == next)
                return i;
        return -1;
    };
    // Type 4 gives the baseline number of draws the load takes.
    const int zapper = drawsAfterLoad(4);
    ASSERT_GE(zapper, 0);
    // With type 1 the load takes exactly one draw more, and a next coin pattern is then held.
    EXPECT_EQ(drawsAfterLoad(1), zapper + 1);
    EXPECT_TRUE(m_parts.level->GetNextCoinPattern());
}

// Every padding byte is filled with 0xA5; the load ignores them and a new save writes zeros again,
// giving the original bytes.
TEST_F(LevelSaveStateTest, PaddingBytesReadAsZeros)
{
    RunUnderWay();
    const std::vector<u8> saved = Save();
    std::vector<u8> padded = saved;
    for (size_t pad : {29, 30, 31, 41, 42, 43, 85, 86, 87, 97, 98, 99, 106, 107, 138, 139, 149, 150, 151, 160, 161,
                       162, 163, 174, 175})
        padded[SAVE_STATE_STATS + pad] = 0xA5;
    ASSERT_TRUE(Load(padded));
    EXPECT_EQ(Save(), saved);
}

// The chunk pool holds 150 and the layer pool 32; a count one past either, or the largest u32,
// fails the load.
TEST_F(LevelSaveStateTest, CountsBeyondThePoolsFailTheLoad)
{
    const std::vector<u8> saved = Save();
    const size_t n = static_cast<size_t>(m_parts.level->ChunkCount());
    const size_t m = static_cast<size_t>(m_parts.level->BackgroundCount());
    const size_t chunksAt = SAVE_STATE_STATS + SAVE_STATE_RECORD;
    const size_t layersAt = chunksAt + 4 + SAVE_STATE_CHUNK * n;
    struct Case
    {
        u32 chunks, layers;
        bool loads;
    } cases[] = {{150, 1, true}, {151, 1, false}, {1, 32, true}, {1, 33, false}, {0xFFFFFFFFu, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.chunks) + " chunks, " + std::to_string(c.layers) + " layers");
        // Each count followed by that many copies of the first record, as far as they go.
        std::vector<u8> bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(chunksAt));
        // Writes count as 4 little-endian bytes, then copies of the first saved record; copies
        // stop at 200 so the largest count does not build a huge buffer, leaving the load to
        // refuse the count.
        auto append = [&bytes, &saved](u32 count, size_t at, size_t size) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<u8>(count >> (8 * i)));
            for (u32 i = 0; i < count && i < 200; ++i)
                bytes.insert(bytes.end(), saved.begin() + static_cast<std::ptrdiff_t>(at + 4),
                             saved.begin() + static_cast<std::ptrdiff_t>(at + 4 + size));
        };
        append(c.chunks, chunksAt, SAVE_STATE_CHUNK);
        append(c.layers, layersAt, SAVE_STATE_LAYER);
        // The slot, generator and pacing parts follow unchanged from the save.
        bytes.insert(bytes.end(), saved.begin() + static_cast<std::ptrdiff_t>(SlotsAt(n, m)), saved.end());
        EXPECT_EQ(Load(bytes), c.loads);
        if (c.loads)
        {
            // An accepted load rebuilds exactly the counted chunks and layers.
            EXPECT_EQ(m_parts.level->ChunkCount(), static_cast<int>(c.chunks));
            EXPECT_EQ(m_parts.level->BackgroundCount(), static_cast<int>(c.layers));
        }
    }
}

// A section cut short anywhere fails, but what was read before the cut stays: the travel from the
// record is kept once all 180 of its bytes are in.
TEST_F(LevelSaveStateTest, CutSectionFailsAndKeepsWhatWasRead)
{
    RunUnderWay();
    const std::vector<u8> saved = Save();
    const float travel = m_parts.level->GetTravel();
    const size_t n = static_cast<size_t>(m_parts.level->ChunkCount());
    const size_t m = static_cast<size_t>(m_parts.level->BackgroundCount());
    const size_t g = GeneratorAt(n, m);
    // Inside the statistics, the record, a count, a chunk, a layer, the generator's and the
    // pacing's records.
    const size_t cuts[] = {1,      27,         28,      100,        207,    208,   211,   230, GeneratorAt(n, 0) - 1, SlotsAt(n, m) + 300,
                           g - 20, g - 1,      g,       g + 9,      g + 13, g + 14, g + 17, saved.size() - 1};
    for (size_t cut : cuts)
    {
        SCOPED_TRACE(cut);
        // A fresh run each time, so travel starts at 0 and only a whole record can change it.
        m_parts.level->Unload();
        m_parts.level->Load(*Game::GetInstance());
        // Cut 207 leaves the record a byte short and travel stays 0; cut 208 holds it whole and
        // travel is the saved value.
        ASSERT_FALSE(Load(saved, cut));
        // Not rolled back: the record stands once it was read whole.
        if (cut >= SAVE_STATE_STATS + SAVE_STATE_RECORD)
            EXPECT_FLOAT_EQ(m_parts.level->GetTravel(), travel);
        else
            EXPECT_FLOAT_EQ(m_parts.level->GetTravel(), 0.0f);
    }
}
