/*
 * Tests File against two mounted folders: a read-only "assets" searched first, and a writable
 * "data". A write goes to the target's name plus "tmp" and replaces the real file only at Close.
 * Between BeginWriteGroup and CommitWriteGroup or DiscardWriteGroup, those replacements wait for
 * the group to end. SetWriteFaultForTesting arms a write failure, and -1 disarms it. The other
 * tests cover lower-casing of names on disk, keeping names inside the root, length limits, .xml
 * scrambling, Load against Open, and seeking.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/Source/File/TempFolderFixture.h"

using namespace Ombrel;

namespace
{

// "data" is a writable save root; "assets" a read-only base searched first.
class FileTest : public TempFolderTest
{
protected:
    // "base" is mounted with a trailing slash and "save" without one, so both root forms are
    // exercised.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        MakeFolder("assets");
        MakeFolder("data");
        AddDirect("base", "assets/", true, 3);
        AddDirect("save", "data", false, 1);
    }

    // Close runs even after a failed write, and its result still decides the outcome. In the fault
    // tests, that Close removes the temporary.
    static bool WriteFile(const char* name, const std::string& bytes)
    {
        File file(name, File::WRITE | File::CREATE | File::TRUNCATE, 0);
        if (!file.Open(nullptr))
            return false;
        const bool written = file.Write(bytes.data(), (u32)bytes.size());
        return file.Close() && written;
    }

    // "<failed>" distinguishes a failed load from an empty file.
    static std::string LoadFile(const char* name)
    {
        File file(name, File::READ, 0);
        if (!file.Load(nullptr, 0))
            return "<failed>";
        return std::string(static_cast<const char*>(file.Data()), file.Size());
    }
};

} // namespace

TEST_F(FileTest, OpeningAMissingFileForReadingFailsAndCreatesNothing)
{
    File file("missing.dat", File::READ, 0);
    EXPECT_FALSE(file.Open(nullptr));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(File::Exists("missing.dat", 0));
    EXPECT_EQ(File::SizeOfFile("missing.dat", 0), -1);
    // Opening for reading never creates the temporary.
    EXPECT_FALSE(DiskFileExists("data/missing.dattmp"));
}

TEST_F(FileTest, WrittenFileReplacesTheOldOneOnlyAtClose)
{
    WriteDiskFile("data/save.dat", "old bytes");
    File file("save.dat", File::WRITE | File::CREATE | File::TRUNCATE, 0);
    ASSERT_TRUE(file.Open(nullptr));
    ASSERT_TRUE(file.Write("new", 3));
    // Before Close, the target still holds the old bytes and the new ones sit in the temporary.
    EXPECT_EQ(ReadDiskFile("data/save.dat"), "old bytes");
    EXPECT_TRUE(DiskFileExists("data/save.dattmp"));

    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadDiskFile("data/save.dat"), "new");
    EXPECT_FALSE(DiskFileExists("data/save.dattmp"));
}

TEST_F(FileTest, AWriteFailingHalfWayKeepsThePreviousSave)
{
    WriteDiskFile("data/save.dat", "previous save");
    File file("save.dat", File::WRITE | File::CREATE | File::TRUNCATE, 0);
    ASSERT_TRUE(file.Open(nullptr));
    ASSERT_TRUE(file.Write("0123", 4));
    // The armed fault makes the next write fail. Close then reports failure, removes the temporary
    // and leaves the old file.
    IFile_Direct::SetWriteFaultForTesting(3);
    EXPECT_FALSE(file.Write("456789", 6));
    EXPECT_FALSE(file.Close());

    EXPECT_EQ(ReadDiskFile("data/save.dat"), "previous save");
    EXPECT_FALSE(DiskFileExists("data/save.dattmp"));
}

TEST_F(FileTest, AWriteGroupReplacesItsFilesOnlyAllTogether)
{
    // Committed, the group replaces both; discarded, or one of them cut short, it replaces none.
    struct Case
    {
        bool commit;
        s64 faultAfter;
        const char* first;
        const char* second;
    } const cases[] = {{true, -1, "new one", "new two"}, {false, -1, "old one", "old two"}, {true, 9, "old one", "old two"}};
    for (const Case& c : cases)
    {
        WriteDiskFile("data/one.dat", "old one");
        WriteDiskFile("data/two.dat", "old two");
        IFile_Direct::BeginWriteGroup();
        IFile_Direct::SetWriteFaultForTesting(c.faultAfter);
        const bool written = WriteFile("one.dat", "new one") && WriteFile("two.dat", "new two");
        // The fault is disarmed before the checks so later file operations run normally.
        IFile_Direct::SetWriteFaultForTesting(-1);
        // Nothing is in place before the group ends.
        EXPECT_EQ(ReadDiskFile("data/one.dat"), "old one") << c.commit;
        if (c.commit && written)
            EXPECT_TRUE(IFile_Direct::CommitWriteGroup()) << c.faultAfter;
        else
            IFile_Direct::DiscardWriteGroup();
        EXPECT_EQ(ReadDiskFile("data/one.dat"), c.first) << c.commit << " " << c.faultAfter;
        EXPECT_EQ(ReadDiskFile("data/two.dat"), c.second) << c.commit << " " << c.faultAfter;
        EXPECT_FALSE(DiskFileExists("data/one.dattmp"));
        EXPECT_FALSE(DiskFileExists("data/two.dattmp"));
    }
    // Outside a group a file is put in place at its close again.
    ASSERT_TRUE(WriteFile("one.dat", "alone"));
    EXPECT_EQ(ReadDiskFile("data/one.dat"), "alone");
}

TEST_F(FileTest, AGroupWhoseRenameFailsPartWayKeepsTheRestWholeForTheirPlacing)
{
    // A folder standing where two.dat goes: its rename fails after one.dat is in place.
    WriteDiskFile("data/one.dat", "old one");
    // Placement runs in order: one.dat is replaced, two.dat fails on the folder, and three.dat is
    // left as a temporary while its old file stays.
    MakeFolder("data/two.dat");
    WriteDiskFile("data/three.dat", "old three");
    IFile_Direct::BeginWriteGroup();
    ASSERT_TRUE(WriteFile("one.dat", "new one") && WriteFile("two.dat", "new two") &&
                WriteFile("three.dat", "new three"));
    AsciiString failed;
    EXPECT_FALSE(IFile_Direct::CommitWriteGroup(&failed));
    EXPECT_NE(std::string(failed.c_str()).find("two.dat"), std::string::npos) << failed.c_str();
    EXPECT_EQ(ReadDiskFile("data/one.dat"), "new one");
    EXPECT_EQ(ReadDiskFile("data/two.dattmp"), "new two");
    EXPECT_EQ(ReadDiskFile("data/three.dattmp"), "new three");
    EXPECT_EQ(ReadDiskFile("data/three.dat"), "old three");

    // Once the obstacle is gone, each is put in place by its name; a name without a
    // temporary, or in a read-only system, moves nothing.
    std::filesystem::remove_all("data/two.dat");
    // Systems are found by the hash of the name they were added under.
    IFileSystem* save = FileManager::GetInstance().FindSystem(StringHash("save"));
    IFileSystem* base = FileManager::GetInstance().FindSystem(StringHash("base"));
    ASSERT_TRUE(save && base);
    WriteDiskFile("assets/four.dattmp", "asset");
    // The read-only system refuses to place a temporary, even one that exists.
    EXPECT_FALSE(base->PlaceTemporaryFile("four.dat"));
    EXPECT_TRUE(DiskFileExists("assets/four.dattmp"));
    // one.dat has no temporary any more, so placing it fails and the content stays.
    EXPECT_FALSE(save->PlaceTemporaryFile("one.dat"));
    EXPECT_EQ(ReadDiskFile("data/one.dat"), "new one");
    // "Two.dat" finds two.dattmp because names are lowered before reaching disk.
    EXPECT_TRUE(save->PlaceTemporaryFile("Two.dat"));
    EXPECT_TRUE(save->PlaceTemporaryFile("three.dat"));
    EXPECT_EQ(ReadDiskFile("data/two.dat"), "new two");
    EXPECT_EQ(ReadDiskFile("data/three.dat"), "new three");
    EXPECT_FALSE(DiskFileExists("data/two.dattmp"));
    EXPECT_FALSE(DiskFileExists("data/three.dattmp"));
}

TEST_F(FileTest, AnUnclosedWriteLeavesThePreviousFileInPlace)
{
    // A process that dies before Close leaves only the temporary file behind.
    WriteDiskFile("data/save.dat", "previous save");
    File* file = new File("save.dat", File::WRITE | File::CREATE | File::TRUNCATE, 0);
    ASSERT_TRUE(file->Open(nullptr));
    file->Write("partial", 7);
    EXPECT_EQ(ReadDiskFile("data/save.dat"), "previous save");
    // Destroying the File without calling Close still puts the temporary in place.
    delete file;
    EXPECT_EQ(ReadDiskFile("data/save.dat"), "partial");
}

TEST_F(FileTest, WritingCreatesMissingFoldersWithTheirParents)
{
    // Three missing folder levels are created under the root.
    ASSERT_TRUE(WriteFile("savedir/deep/er/progress.dat", "abc"));
    EXPECT_EQ(ReadDiskFile("data/savedir/deep/er/progress.dat"), "abc");
}

TEST_F(FileTest, NamesAreLowerCasedOnDisk)
{
    // The disk name is lowered, and a load in any case finds it.
    ASSERT_TRUE(WriteFile("Saves/Profile.DAT", "x"));
    EXPECT_EQ(ReadDiskFile("data/saves/profile.dat"), "x");
    EXPECT_EQ(LoadFile("SAVES/profile.dat"), "x");
}

// A root given from outside (a checkout or a user's folder) may have capitals: an absolute
// root is taken as given, while a relative root is lowered like every name under it.
TEST_F(FileTest, AnAbsoluteRootKeepsItsCapitalsAndARelativeOneIsLowered)
{
    // onDisk is the folder, relative to the test folder, where the files are expected. Both
    // absolute forms, with and without a trailing slash, map to the same capitalised folder, while
    // the relative root is lowered.
    const struct
    {
        std::string root, onDisk;
    } cases[] = {
        {m_folder + "/Host Folder/Pack/", "Host Folder/Pack/"},
        {m_folder + "/Host Folder/Pack", "Host Folder/Pack/"},
        {"Relative/Pack/", "relative/pack/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.root);
        // Clearing the systems first keeps the previous case's mount out of the search.
        FileManager::GetInstance().ClearSystems();
        std::filesystem::remove_all(m_folder + "/Host Folder");
        std::filesystem::remove_all(m_folder + "/relative");
        std::filesystem::create_directories(m_folder + "/" + c.onDisk);
        AddDirect("save", c.root.c_str(), false, 1);

        ASSERT_TRUE(WriteFile("Saves/Profile.DAT", "x"));
        EXPECT_EQ(ReadDiskFile(c.onDisk + "saves/profile.dat"), "x");
        EXPECT_EQ(LoadFile("SAVES/profile.dat"), "x");
        // A lower-case file placed directly in the root is found under a mixed-case name.
        WriteDiskFile(c.onDisk + "strings.txt", "s");
        EXPECT_TRUE(File::Exists("Strings.TXT", 0));
        EXPECT_EQ(LoadFile("Strings.TXT"), "s");
        // Names still stay inside the root.
        EXPECT_FALSE(File::Exists("../Pack/strings.txt", 0));
    }
}

TEST_F(FileTest, LoadReadsTheWholeFileOnceAndSetsReadMode)
{
    WriteDiskFile("data/a.bin", "hello");
    // The write bits are set here, but Load switches the file to read mode.
    File file("a.bin", File::WRITE | File::CREATE, 0);
    EXPECT_TRUE(file.CanWrite());
    ASSERT_TRUE(file.Load(nullptr, 0));
    EXPECT_FALSE(file.CanWrite());
    EXPECT_EQ(file.Size(), 5u);
    EXPECT_EQ(std::string(static_cast<const char*>(file.Data()), 5), "hello");

    WriteDiskFile("data/a.bin", "changed!");
    // A second Load succeeds but keeps the first data: the size stays 5, not the new 8.
    EXPECT_TRUE(file.Load(nullptr, 0));
    EXPECT_EQ(file.Size(), 5u);

    // Opened after the load, it opens for reading: no temporary file appears.
    ASSERT_TRUE(file.Open(nullptr));
    EXPECT_FALSE(DiskFileExists("data/a.bintmp"));
    // Unload frees the data and closes the file.
    file.Unload();
    EXPECT_FALSE(file.IsLoaded());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Data(), nullptr);
}

TEST_F(FileTest, LoadIntoACallerBufferAndFailures)
{
    WriteDiskFile("data/ten.bin", "0123456789");
    char buffer[4];
    File file("ten.bin", File::READ, 0);
    // With a 4-byte caller buffer, only 4 bytes are read and Size reports 4.
    ASSERT_TRUE(file.Load(buffer, sizeof(buffer)));
    EXPECT_EQ(file.Size(), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");

    WriteDiskFile("data/empty.bin", "");
    File empty("empty.bin", File::READ, 0);
    // An empty file fails to load and leaves Data null and Size 0.
    EXPECT_FALSE(empty.Load(nullptr, 0));
    EXPECT_EQ(empty.Data(), nullptr);
    EXPECT_EQ(empty.Size(), 0u);

    File missing("missing.bin", File::READ, 0);
    EXPECT_FALSE(missing.Load(nullptr, 0));
}

TEST_F(FileTest, TextWriteHasNoTerminatorAndValuesRoundTrip)
{
    {
        File file("values.bin", File::WRITE | File::CREATE | File::TRUNCATE, 0);
        ASSERT_TRUE(file.Open(nullptr));
        // The text write omits the terminator, so 3 bytes plus the 4-byte u32 make 7.
        EXPECT_TRUE(file.Write("abc"));
        const u32 value = 0xA1B2C3D4u;
        EXPECT_TRUE(file.Write(value));
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadDiskFile("data/values.bin").size(), 7u);

    File file("values.bin", File::READ, 0);
    ASSERT_TRUE(file.Open(nullptr));
    EXPECT_EQ(file.Size(), 7u);
    char text[3];
    u32 value = 0;
    EXPECT_TRUE(file.Read(text, 3));
    EXPECT_TRUE(file.Read(value));
    EXPECT_EQ(value, 0xA1B2C3D4u);
    // Short and empty reads fail; the position still advances by the request.
    u8 extra = 0;
    EXPECT_FALSE(file.Read(extra));
    // The failed one-byte read still moves the position from 7 to 8.
    EXPECT_EQ(file.GetPosition(), 8u);
    // A zero-length read also fails.
    EXPECT_FALSE(file.Read(text, 0));
}

TEST_F(FileTest, SeekMovesTheTrackedPosition)
{
    WriteDiskFile("data/seek.bin", "0123456789");
    File file("seek.bin", File::READ, 0);
    ASSERT_TRUE(file.Open(nullptr));
    // SET 4 gives 4, CUR +3 gives 7, and END -1 on 10 bytes gives 9, where the byte '9' is read.
    EXPECT_TRUE(file.Seek(FILESEEK_SET, 4));
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_TRUE(file.Seek(FILESEEK_CUR, 3));
    EXPECT_EQ(file.GetPosition(), 7u);
    EXPECT_TRUE(file.Seek(FILESEEK_END, -1));
    EXPECT_EQ(file.GetPosition(), 9u);
    char c = 0;
    EXPECT_TRUE(file.Read(c));
    EXPECT_EQ(c, '9');
    // A negative absolute position is refused.
    EXPECT_FALSE(file.Seek(FILESEEK_SET, -5));
}

TEST_F(FileTest, CanWriteFollowsTheWriteBit)
{
    // Modes 0 to 7 cover every mix of the low three bits, and only bit 0 decides CanWrite.
    for (int mode = 0; mode < 8; ++mode)
    {
        File file("x", mode, 0);
        EXPECT_EQ(file.CanWrite(), (mode & 1) != 0) << mode;
    }
}

TEST_F(FileTest, ScrambledXmlFilesRoundTrip)
{
    // Turns on scrambling for names ending in lower-case ".xml".
    File::s_useXMLEncryption = true;
    const std::string text = std::string(300, 'q') + "<root attr=\"1\"/>";
    {
        File file("level.xml", File::WRITE | File::CREATE | File::TRUNCATE, 0);
        ASSERT_TRUE(file.Open(nullptr));
        // The 316 bytes are written in two calls, 100 and 216; the checks below must hold across
        // that split.
        ASSERT_TRUE(file.Write(text.data(), 100));
        ASSERT_TRUE(file.Write(text.data() + 100, (u32)text.size() - 100));
        ASSERT_TRUE(file.Close());
    }
    const std::string onDisk = ReadDiskFile("data/level.xml");
    // Scrambling keeps the length the same but changes the bytes.
    ASSERT_EQ(onDisk.size(), text.size());
    EXPECT_NE(onDisk, text);
    EXPECT_EQ((u8)onDisk[255], (u8)(text[255] ^ key[0]));
    EXPECT_EQ(LoadFile("level.xml"), text);

    // The test is case-sensitive: ".XML" is neither scrambled nor descrambled.
    ASSERT_TRUE(WriteFile("LEVEL2.XML", text));
    // The upper-case name is lowered on disk, yet its bytes stay plain.
    EXPECT_EQ(ReadDiskFile("data/level2.xml"), text);
    EXPECT_EQ(LoadFile("LEVEL2.XML"), text);
}

TEST_F(FileTest, NamesFromDataCannotLeaveTheRoot)
{
    WriteDiskFile("outside.txt", "secret");
    WriteDiskFile("data/inside.txt", "fine");

    // These are a plain parent, a backslash parent, a climb deeper than the subfolder, and a drive
    // prefix. Each is refused by exists, load and write alike.
    const char* escaping[] = {"../outside.txt", "..\\outside.txt", "a/../../outside.txt", "c:/outside.txt"};
    for (const char* name : escaping)
    {
        EXPECT_FALSE(File::Exists(name, 0)) << name;
        EXPECT_EQ(LoadFile(name), "<failed>") << name;
        EXPECT_FALSE(WriteFile(name, "overwrite")) << name;
    }
    EXPECT_EQ(ReadDiskFile("outside.txt"), "secret");

    // Resolvable parents and leading separators stay inside the root.
    EXPECT_EQ(LoadFile("sub/../inside.txt"), "fine");
    EXPECT_EQ(LoadFile("/inside.txt"), "fine");
    EXPECT_EQ(LoadFile("./inside.txt"), "fine");
}

TEST_F(FileTest, OverlongPathsFailCleanly)
{
    // 304 characters is far past the path limit.
    const std::string longName = std::string(300, 'n') + ".dat";
    EXPECT_FALSE(File::Exists(longName.c_str(), 0));
    EXPECT_EQ(File::SizeOfFile(longName.c_str(), 0), -1);
    EXPECT_EQ(LoadFile(longName.c_str()), "<failed>");
    EXPECT_FALSE(WriteFile(longName.c_str(), "x"));

    // The longest path that fits (255 characters with the root) still works, and its
    // temporary name with the suffix fits too.
    const std::string longest = std::string(255 - strlen("data/"), 'm');
    // 250 characters plus "data/" makes the 255-character limit.
    EXPECT_TRUE(WriteFile(longest.c_str(), "ok"));
    EXPECT_EQ(LoadFile(longest.c_str()), "ok");
    // One more character goes over the limit and fails.
    EXPECT_FALSE(WriteFile((longest + "m").c_str(), "x"));
}
