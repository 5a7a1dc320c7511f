/*
 * Tests the FileManager singleton's registry of file systems and the folder-backed
 * FileSystem_Direct. RecordingFileSystem logs its id whenever FileExists is asked and always
 * reports a miss, so the log shows the order of the search. Its optional flag records its
 * destruction, which lets RemoveSystem's ownership be checked. Later tests mount real folders
 * through the fixture's AddDirect and check several rules: a nonzero hash limits a lookup to one
 * system, writes pass over read-only systems, and GetFileData follows its buffer rules. They also
 * cover RemoveDirectory's and TranslateFileName's limits and ROFA_FindEntry's binary search over a
 * sorted table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/File/ROFileArchive.h"
#include "tests/Source/File/TempFolderFixture.h"

using namespace Ombrel;

namespace
{

// Records the order in which the manager asks the registered systems.
class RecordingFileSystem : public IFileSystem
{
public:
    // The log and flag pointers are not owned, and the flag is optional.
    RecordingFileSystem(int id, std::vector<int>* log, bool* destroyed = nullptr)
        : m_id(id), m_log(log), m_destroyed(destroyed)
    {
    }
    ~RecordingFileSystem() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    // Returning false makes the manager go on to the next system, so every registered system is
    // asked.
    bool FileExists(const char*) override
    {
        m_log->push_back(m_id);
        return false;
    }
    // The remaining overrides all report failure, so this system never satisfies a request.
    s32 FileSize(const char*) override { return -1; }
    bool GetFileData(const char*, void**, u32*, bool&) override { return false; }
    IFile* OpenFile(const char*, u32) override { return nullptr; }
    bool RemoveDirectory(const char*) override { return false; }

private:
    int m_id;
    std::vector<int>* m_log;
    bool* m_destroyed;
};

class FileManagerTest : public TempFolderTest
{
};

} // namespace

TEST_F(FileManagerTest, SystemsAreSearchedByDescendingPriorityThenRegistration)
{
    std::vector<int> log;
    // Ids 0 to 4 get priorities 0,2,1,3,0. Descending priority gives 3, 1, 2, and then the two
    // priority-0 systems in registration order, 0 before 4.
    const int priorities[] = {0, 2, 1, 3, 0};
    for (int i = 0; i < 5; ++i)
        FileManager::GetInstance().AddSystem(new RecordingFileSystem(i, &log), 100 + i, priorities[i]);
    // A null system at the highest priority adds nothing to the log, so the search passes over it.
    FileManager::GetInstance().AddSystem(nullptr, 1, 9);

    EXPECT_FALSE(FileManager::GetInstance().FileExists("x", 0));
    EXPECT_EQ(log, (std::vector<int>{3, 1, 2, 0, 4}));

    log.clear();
    // Hash 102 is the id given to system 2 (100 + 2), so only that system is asked.
    EXPECT_FALSE(FileManager::GetInstance().FileExists("x", 102));
    EXPECT_EQ(log, (std::vector<int>{2}));
    EXPECT_EQ(FileManager::GetInstance().FindSystem(102)->m_priority, 1);
    EXPECT_EQ(FileManager::GetInstance().FindSystem(999), nullptr);
}

TEST_F(FileManagerTest, RemoveSystemDeletesOnlyRegisteredSystems)
{
    std::vector<int> log;
    bool firstGone = false, secondGone = false, strayGone = false;
    FileManager::GetInstance().AddSystem(new RecordingFileSystem(1, &log, &firstGone), 7, 0);
    RecordingFileSystem* second = new RecordingFileSystem(2, &log, &secondGone);
    FileManager::GetInstance().AddSystem(second, 8, 0);

    // Removal by hash and removal by pointer both delete the registered system.
    FileManager::GetInstance().RemoveSystem(7u);
    EXPECT_TRUE(firstGone);
    FileManager::GetInstance().RemoveSystem(second);
    EXPECT_TRUE(secondGone);

    RecordingFileSystem* stray = new RecordingFileSystem(3, &log, &strayGone);
    // A pointer that was never registered is left alive, which is why the test deletes it itself.
    // Removing an unknown hash is a no-op.
    FileManager::GetInstance().RemoveSystem(stray);
    EXPECT_FALSE(strayGone);
    delete stray;
    FileManager::GetInstance().RemoveSystem(12345u);
}

TEST_F(FileManagerTest, AHashLimitsTheSearchToThatSystem)
{
    MakeFolder("assets");
    MakeFolder("data");
    // The read-only "base" folder (priority 3) outranks "save" (priority 1).
    AddDirect("base", "assets", true, 3);
    AddDirect("save", "data", false, 1);
    WriteDiskFile("assets/only_base.txt", "base");
    WriteDiskFile("data/both.txt", "save");
    WriteDiskFile("assets/both.txt", "base!");

    EXPECT_TRUE(FileManager::GetInstance().FileExists("only_base.txt", 0));
    EXPECT_FALSE(FileManager::GetInstance().FileExists("only_base.txt", StringHash("save")));
    // With hash 0, both.txt resolves to the 5-byte "base!" in the higher-priority system, while
    // the save hash reaches the 4-byte copy.
    EXPECT_EQ(FileManager::GetInstance().FileSize("both.txt", 0), 5);
    EXPECT_EQ(FileManager::GetInstance().FileSize("both.txt", StringHash("save")), 4);
    EXPECT_EQ(FileManager::GetInstance().FileSize("nothing.txt", 0), -1);
}

TEST_F(FileManagerTest, WritesSkipReadOnlySystems)
{
    MakeFolder("assets");
    FileSystem_Direct* base = AddDirect("base", "assets", true, 3);
    AddDirect("save", "data", false, 1);

    // Asked directly, a read-only system refuses to open for writing and refuses to remove
    // folders.
    EXPECT_EQ(base->OpenFile("save.dat", File::WRITE | File::CREATE), nullptr);
    EXPECT_FALSE(base->RemoveDirectory("anything"));

    // Hash 0 lets the manager pick a system, and the file lands in the writable one even though
    // base ranks higher.
    File file("save.dat", File::WRITE | File::CREATE | File::TRUNCATE, 0);
    ASSERT_TRUE(file.Open(nullptr));
    ASSERT_TRUE(file.Write("1", 1));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadDiskFile("data/save.dat"), "1");
    EXPECT_FALSE(DiskFileExists("assets/save.dat"));
}

TEST_F(FileManagerTest, GetFileDataFillsACallerBufferOrAllocates)
{
    MakeFolder("data");
    AddDirect("save", "data", false, 1);
    WriteDiskFile("data/hundred.bin", std::string(100, 'h'));
    WriteDiskFile("data/empty.bin", "");

    char buffer[10];
    void* data = buffer;
    u32 size = sizeof(buffer);
    bool allocated = true;
    // A non-null pointer with a size fills the caller's buffer with only the first 10 of the 100
    // bytes and reports allocated as false.
    ASSERT_TRUE(FileManager::GetInstance().GetFileData("hundred.bin", &data, &size, 0, allocated));
    EXPECT_EQ(data, buffer);
    EXPECT_EQ(size, 10u);
    EXPECT_FALSE(allocated);

    data = nullptr;
    size = 0;
    // A null pointer makes the manager allocate the whole file and set allocated. The caller frees
    // it with delete[].
    ASSERT_TRUE(FileManager::GetInstance().GetFileData("hundred.bin", &data, &size, 0, allocated));
    EXPECT_EQ(size, 100u);
    EXPECT_TRUE(allocated);
    delete[] static_cast<u8*>(data);

    data = nullptr;
    // An empty file fails like a missing one and leaves the pointer null.
    EXPECT_FALSE(FileManager::GetInstance().GetFileData("empty.bin", &data, &size, 0, allocated));
    EXPECT_EQ(data, nullptr);
    EXPECT_FALSE(FileManager::GetInstance().GetFileData("missing.bin", &data, &size, 0, allocated));
    EXPECT_EQ(data, nullptr);
}

TEST_F(FileManagerTest, RemoveDirectoryRemovesEmptyFoldersOnly)
{
    MakeFolder("data");
    FileSystem_Direct* save = AddDirect("save", "data", false, 1);
    MakeFolder("data/cache100");
    MakeFolder("data/cache101");
    WriteDiskFile("data/cache101/file", "x");

    // A trailing separator is accepted.
    EXPECT_TRUE(save->RemoveDirectory("cache100/"));
    EXPECT_FALSE(DiskFileExists("data/cache100"));

    testing::internal::CaptureStderr();
    // A folder that still holds a file is not removed, and the failure is reported on stderr.
    EXPECT_FALSE(save->RemoveDirectory("cache101"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error deleting file"), std::string::npos);
    EXPECT_TRUE(DiskFileExists("data/cache101/file"));

    // A name that climbs out of the root is refused, and the root survives.
    EXPECT_FALSE(save->RemoveDirectory("../data"));
    EXPECT_TRUE(DiskFileExists("data"));
}

TEST_F(FileManagerTest, TranslateFileNameJoinsTheRootAndBoundsTheResult)
{
    FileSystem_Direct rooted;
    // The second argument is the read-only flag.
    rooted.Initialise("app/native/assets/", true);
    char out[FileSystem_Direct::PATH_BUFFER_SIZE];
    ASSERT_TRUE(rooted.TranslateFileName("xml/settings.xml", out, sizeof(out)));
    EXPECT_STREQ(out, "app/native/assets/xml/settings.xml");

    char small[8];
    // Eight bytes cannot hold the joined path. The call fails and leaves an empty string rather
    // than a cut-off path.
    EXPECT_FALSE(rooted.TranslateFileName("xml/settings.xml", small, sizeof(small)));
    EXPECT_STREQ(small, "");

    FileSystem_Direct bare;
    bare.Initialise("", false);
    // Backslashes become forward slashes, and an empty root leaves the name otherwise as given.
    ASSERT_TRUE(bare.TranslateFileName("Xml\\A.xml", out, sizeof(out)));
    EXPECT_STREQ(out, "Xml/A.xml");
    // A leading ".." is refused even with an empty root.
    EXPECT_FALSE(bare.TranslateFileName("../up", out, sizeof(out)));
}

TEST(ROFileArchive, FindEntryBisectsUnsignedHashes)
{
    EXPECT_EQ(ROFA_FindEntry(nullptr, 0, 5), nullptr);

    // The table is sorted by its first field as unsigned values, so 0x80000001 comes last; a
    // signed comparison would treat it as the smallest.
    ROFileArchiveEntry table[] = {{5, 10, 0}, {9, 20, 10}, {0x80000001u, 30, 30}};
    // A count of 0 searches nothing, even over a real table.
    EXPECT_EQ(ROFA_FindEntry(table, 0, 5), nullptr);
    EXPECT_EQ(ROFA_FindEntry(table, 3, 5), &table[0]);
    EXPECT_EQ(ROFA_FindEntry(table, 3, 9), &table[1]);
    EXPECT_EQ(ROFA_FindEntry(table, 3, 0x80000001u), &table[2]);
    // These values fall before, between and after the entries, including both ends of the range.
    const unsigned int absent[] = {0, 4, 6, 10, 0x80000000u, 0xFFFFFFFFu};
    for (unsigned int hash : absent)
        EXPECT_EQ(ROFA_FindEntry(table, 3, hash), nullptr) << hash;
}
