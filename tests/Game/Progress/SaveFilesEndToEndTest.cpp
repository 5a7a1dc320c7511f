// The real executable headless: the progress files of a first start and of a restart, and a
// start whose save folder lost or damaged files while the save cache still holds good copies
// and whose crash guard says the last two starts stopped inside the run's restore.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Source/Types/Types.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    class SaveFilesEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        SaveFilesEndToEnd() : Fixture("skarvel-savefiles") {}

        std::string Saved(const std::string& name) const { return m_dir + "/run/data/savedir/" + name; }
        std::string Cached(const std::string& name) const { return m_dir + "/run/cachesave/" + name; }
        static void Put(const std::string& path, const std::string& bytes)
        {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
        }
        int RunToTheTitle() { return Run("--headless --frames 30"); }
    };

    // The files every save writes, each copied into the cache.
    const char* const MIRRORED[] = {"mainsavedata.dat",          "additionalsavedata.dat",
                                    "missionmanagersavedata.dat", "dynamicmissionmanagersavedata.dat",
                                    "achievementssavedata.dat",   "perksystemmanagersavedata.dat",
                                    "statisticsmanagersavedata.dat", "missionbadgessavedata.dat",
                                    "coingroupmanagersavedata.dat", "shopsavedata.dat"};
}

TEST_F(SaveFilesEndToEnd, AFirstStartWritesEveryFileAndARestartKeepsTheLoadCount)
{
    ASSERT_EQ(RunToTheTitle(), 0) << m_err;
    ASSERT_TRUE(OutHas("progress saved")) << m_out;
    const std::string main = SkarvelRun::ReadAll(Saved("mainsavedata.dat"));
    ASSERT_EQ(main.size(), 328u);
    EXPECT_EQ(SkarvelRun::ValueAt<u32>(main, 16), 312u);
    EXPECT_EQ(SkarvelRun::ValueAt<u32>(main, 8), 13050u * 256 + 25);
    const std::string additional = SkarvelRun::ReadAll(Saved("additionalsavedata.dat"));
    ASSERT_EQ(additional.size(), 68u);
    EXPECT_EQ(SkarvelRun::ValueAt<u32>(additional, 0), 68u);
    EXPECT_EQ(SkarvelRun::ValueAt<s32>(additional, 4), 1);
    EXPECT_EQ(SkarvelRun::Hex(SkarvelRun::ReadAll(Saved("gamesafetyfallback.dat"))), SkarvelRun::Hex(std::string(4, '\0')));
    // The shop's eight tab records, each a row count and per row its number and state (the
    // catalogue's rows: none is owned yet).
    const std::string shop = SkarvelRun::ReadAll(Saved("shopsavedata.dat"));
    size_t at = 0;
    for (int tab = 0; tab < 8 && at + 4 <= shop.size(); ++tab)
        at += 4 + 8 * static_cast<size_t>(SkarvelRun::ValueAt<u32>(shop, at));
    EXPECT_EQ(at, shop.size());
    EXPECT_GT(shop.size(), 32u) << "the rows of the catalogue";
    for (const char* name : MIRRORED)
    {
        const std::string saved = SkarvelRun::ReadAll(Saved(name));
        EXPECT_FALSE(saved.empty()) << name;
        EXPECT_EQ(SkarvelRun::ReadAll(Cached(name)), saved) << name;
    }
    // Outside a run the snapshot is empty and not copied; the guards are never copied.
    EXPECT_TRUE(std::filesystem::exists(Saved("gamesavedata.dat")));
    EXPECT_EQ(std::filesystem::file_size(Saved("gamesavedata.dat")), 0u);
    for (const char* name : {"gamesavedata.dat", "gamesafetyfallback.dat", "missionsafetyfallback.dat"})
        EXPECT_FALSE(std::filesystem::exists(Cached(name))) << name;

    // The empty snapshot is taken at the restart, so the load is not counted again.
    ASSERT_EQ(RunToTheTitle(), 0) << m_err;
    EXPECT_TRUE(OutHas("task 1 (title) entered")) << m_out;
    EXPECT_EQ(SkarvelRun::ValueAt<s32>(SkarvelRun::ReadAll(Saved("additionalsavedata.dat")), 4), 1);
}

TEST_F(SaveFilesEndToEnd, TheCacheStandsInForLostOrDamagedFilesAndTheGuardSkipsTheRestore)
{
    ASSERT_EQ(RunToTheTitle(), 0) << m_err;
    std::string main = SkarvelRun::ReadAll(Saved("mainsavedata.dat"));
    ASSERT_EQ(main.size(), 328u);
    // A good main record with a best distance of 4321 in the cache only; the save folder's is
    // cut short.
    const u32 best = 4321;
    std::memcpy(&main[20], &best, 4);
    Put(Cached("mainsavedata.dat"), main);
    Put(Saved("mainsavedata.dat"), main.substr(0, 100));
    // The statistics in the cache only: TOTAL_COINS_SPENT 250.
    const std::string statistics("\x01\x00\x00\x00\xa2\xa1\xeb\x3d\xfa\x00\x00\x00", 12);
    std::filesystem::remove(Saved("statisticsmanagersavedata.dat"));
    Put(Cached("statisticsmanagersavedata.dat"), statistics);
    // The last two starts stopped inside the restore.
    Put(Saved("gamesafetyfallback.dat"), std::string("\x02\x00\x00\x00", 4));

    ASSERT_EQ(RunToTheTitle(), 0) << m_err;
    EXPECT_TRUE(OutHas("task 1 (title) entered")) << m_out;
    EXPECT_TRUE(OutHas("progress saved")) << m_out;
    EXPECT_EQ(SkarvelRun::Hex(SkarvelRun::ReadAll(Saved("gamesafetyfallback.dat"))), SkarvelRun::Hex(std::string(4, '\0')));
    const std::string written = SkarvelRun::ReadAll(Saved("mainsavedata.dat"));
    ASSERT_EQ(written.size(), 328u);
    EXPECT_EQ(SkarvelRun::ValueAt<u32>(written, 20), best);
    // The statistics read from the cache are written back to the save folder.
    const std::string stats = SkarvelRun::ReadAll(Saved("statisticsmanagersavedata.dat"));
    bool found = false;
    for (size_t at = 4; at + 8 <= stats.size(); at += 8)
        if (SkarvelRun::ValueAt<u32>(stats, at) == 0x3deba1a2u)
        {
            found = true;
            EXPECT_EQ(SkarvelRun::ValueAt<u32>(stats, at + 4), 250u);
        }
    EXPECT_TRUE(found) << SkarvelRun::Hex(stats);
}
