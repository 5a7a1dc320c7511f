#include "Game/App/PlayGame.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/App/MathHelper.h"
#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"

namespace
{
    // A writable root over a fresh folder for the task-state files.
    class PlayGameState : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_dir = std::filesystem::temp_directory_path() / ("skarvel-play-" + std::to_string(::getpid()));
            std::filesystem::create_directories(m_dir);
            m_root = m_dir.string() + "/";
            // File roots are relative to the working folder.
            m_saved = std::filesystem::current_path();
            std::filesystem::current_path(m_dir);
            FileManager& files = FileManager::GetInstance();
            files.ClearSystems();
            Ombrel::FileSystem_Direct* fs = new Ombrel::FileSystem_Direct();
            fs->Initialise("", false);
            files.AddSystem(fs, StringHash("test"), 1);
        }
        void TearDown() override
        {
            FileManager::GetInstance().ClearSystems();
            std::filesystem::current_path(m_saved);
            std::filesystem::remove_all(m_dir);
        }

        void WriteBytes(const std::vector<uint8_t>& bytes)
        {
            std::ofstream out(m_root + "state.dat", std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }

        static void Put(std::vector<uint8_t>& out, uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }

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
        int32_t d = task.GetNextDistance();
        EXPECT_GE(d, table[i] - 100) << i;
        EXPECT_LE(d, table[i] + 99) << i;
        EXPECT_GE(task.GetVehicleShotDistance(), 100);
        EXPECT_LE(task.GetVehicleShotDistance(), 199);
        EXPECT_LE(task.GetShotIndex(), 5);
    }
}
