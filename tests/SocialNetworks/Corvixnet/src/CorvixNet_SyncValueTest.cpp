// The client's documents: the file format (compact JSON, NUL padding to 16 bytes, CBC
// under the local pair, a plain "_meta"), the change marks, taking the service's state only
// when it is newer, and damaged files kept aside before the document starts again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"
#include "Source/File/IFile_Direct.h"
#include "Source/Threading/BackgroundWriter.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"

using Ombrel::SyncValue;

namespace
{
    // The parse result is not checked; every text passed here is valid JSON.
    Json::Value SyncValueTestJson(const char* text)
    {
        Json::Value value;
        Ombrel::ParseJsonText(text, value);
        return value;
    }
}

TEST(SyncValue, AFreshDocumentHoldsOnlyItsTimeStampAndWritesBothFiles)
{
    CorvixNetTest::ScratchFiles files;
    // The third argument turns file writing on; the writing test below passes false and sees no
    // file until SetFileAccess(true).
    SyncValue doc("fresh.json", false, true);
    // WriteJsonText gives compact text ending in a line feed, which is the text the file holds in
    // plain form.
    EXPECT_EQ(Ombrel::WriteJsonText(doc.GetRootRef()), "{\"lastSyncedServerTime\":0}\n");
    EXPECT_EQ(files.Plain("fresh.json"), "{\"lastSyncedServerTime\":0}\n");
    // The metadata file is written beside the document under the document's name plus "_meta".
    EXPECT_TRUE(files.Exists("fresh.json_meta"));
}

TEST(SyncValue, TextIsPaddedWithNulsToWholeBlocks)
{
    CorvixNetTest::ScratchFiles files;
    struct Case
    {
        const char* json;
        // The size on disk is the text plus its line feed, rounded up to a multiple of 16. For
        // example, 16 + 1 = 17 bytes become 32; the third JSON is 32 characters, so 33 bytes
        // become 48.
        size_t fileSize;
    } cases[] = {
        {"{\"a\":\"0123456\"}", 16},   // 15 characters and the line feed: no padding
        {"{\"a\":\"01234567\"}", 32},  // 17 bytes: 15 NULs follow
        {"{\"a\":\"012345678901234567890123\"}", 48},
    };
    for (const Case& c : cases)
    {
        Json::Value value = SyncValueTestJson(c.json);
        // A document built from a value writes it at once. With nothing marked, its metadata is
        // the plain text "null".
        SyncValue doc("padded.json", value, false, true);
        const std::string text = std::string(c.json) + "\n";
        EXPECT_EQ(files.Raw("padded.json").size(), c.fileSize) << c.json;
        EXPECT_EQ(files.Plain("padded.json"), text) << c.json;
        EXPECT_EQ(files.Raw("padded.json_meta"), "null\n");
    }
}

TEST(SyncValue, AnEqualValueWritesNothingButAnIntegerZeroAlwaysWrites)
{
    CorvixNetTest::ScratchFiles files;
    SyncValue doc("equal.json", false, true);
    doc.SetValue("name", "text", true);
    // Overwriting the file with a marker shows whether any later write reaches the disk.
    files.WriteRaw("equal.json", "untouched");
    doc.SetValue("name", "text", true);
    EXPECT_EQ(files.Raw("equal.json"), "untouched");
    doc.SetValue("name", "other", true);
    EXPECT_NE(files.Raw("equal.json"), "untouched");

    doc.ForceSetValue<int>("flag", 0, false);
    files.WriteRaw("equal.json", "untouched");
    // Replacing the integer 0 with false writes and stores a bool, so the integer and the bool are
    // told apart.
    doc.SetValue("flag", false, true);
    EXPECT_NE(files.Raw("equal.json"), "untouched");
    EXPECT_TRUE(doc["flag"].isBool());
}

TEST(SyncValue, ChangesAreMarkedAndUploadedWithTheAlwaysUploadedKeys)
{
    CorvixNetTest::ScratchFiles files;
    SyncValue doc("marks.json", false, true);
    doc.GetRootRef() = SyncValueTestJson("{\"lastSyncedServerTime\":3,\"a\":1,\"b\":2,\"c\":3}");
    // Only marks and always-uploaded keys travel; the time stamp always does.
    doc.GetRef("b");
    doc.SetValueAlwaysUpload("c", true);
    Json::Value up;
    doc.GetSyncUpChanges(up);
    EXPECT_TRUE(up.isMember("b"));
    EXPECT_TRUE(up.isMember("c"));
    EXPECT_FALSE(up.isMember("a"));
    // The time stamp is sent although it was neither marked nor set as always uploaded.
    EXPECT_EQ(up["lastSyncedServerTime"].asInt(), 3);
}

TEST(SyncValue, TheServiceCopyReplacesTheDocumentOnlyWhenNewer)
{
    CorvixNetTest::ScratchFiles files;
    struct Case
    {
        const char* local;
        const char* service;
        // Replacement happens only for a larger stamp, or for an equal stamp with a different,
        // newer "version". A stamp given as a string, like "9", replaces nothing.
        bool replaced;
    } cases[] = {
        {"{\"lastSyncedServerTime\":5,\"version\":\"1.1.9\"}", "{\"lastSyncedServerTime\":5,\"version\":\"1.2.0\"}", true},
        {"{\"lastSyncedServerTime\":5,\"version\":\"1.2.0\"}", "{\"lastSyncedServerTime\":5,\"version\":\"1.2.0\"}", false},
        {"{\"lastSyncedServerTime\":5}", "{\"lastSyncedServerTime\":6}", true},
        {"{\"lastSyncedServerTime\":5}", "{\"lastSyncedServerTime\":5}", false},
        {"{\"lastSyncedServerTime\":5}", "{\"lastSyncedServerTime\":\"9\"}", false},
    };
    for (const Case& c : cases)
    {
        SyncValue doc("down.json", false, true);
        doc.GetRootRef() = SyncValueTestJson(c.local);
        // Taking the reference and nulling it leaves a change mark, so the test can see whether
        // the marks survive.
        doc.GetRef("mark");
        doc.NullValue("mark");
        Json::Value service = SyncValueTestJson(c.service);
        // "from" exists only in the service copy, so finding it in the root shows that a
        // replacement took place.
        service["from"] = "service";
        doc.SetFromSyncDown(service);
        EXPECT_EQ(doc.GetRootRef().isMember("from"), c.replaced) << c.local << " " << c.service;
        EXPECT_TRUE(doc.GetMeta()["hasChanged"].isObject()) << c.local << " " << c.service;
        // A replacement clears the change marks. Either way "hasChanged" stays an object.
        EXPECT_EQ(doc.GetMeta()["hasChanged"].empty(), c.replaced) << c.local << " " << c.service;
    }
}

TEST(SyncValue, ServiceChangesMergeOneLevelWhenNewer)
{
    CorvixNetTest::ScratchFiles files;
    for (int localStamp : {4, 5})
    {
        SyncValue doc("merge.json", false, true);
        doc.GetRootRef() = Json::Value();
        doc.GetRootRef()["lastSyncedServerTime"] = localStamp;
        doc.GetRootRef()["currencies"]["old"]["qty"] = 1;
        // The merge goes one level into "currencies". It adds "new" only when the service stamp 5
        // is above the local 4. "old" is kept, and the stamp ends at 5 in both cases.
        doc.SetSyncDownChanges(SyncValueTestJson("{\"lastSyncedServerTime\":5,\"currencies\":{\"new\":{\"qty\":2}}}"));
        const Json::Value& currencies = doc.GetRootRef()["currencies"];
        EXPECT_TRUE(currencies.isMember("old"));
        EXPECT_EQ(currencies.isMember("new"), localStamp == 4);
        EXPECT_EQ(doc.GetRootRef()["lastSyncedServerTime"].asInt(), 5);
    }
}

TEST(SyncValue, AMissingMetadataFileRestartsTheTimeStampButKeepsTheContent)
{
    CorvixNetTest::ScratchFiles files;
    // The document is written readably but with no "_meta" beside it.
    files.WriteDocument("kept.json", "{\"lastSyncedServerTime\":9,\"coins\":40}");
    SyncValue doc("kept.json", false, true);
    EXPECT_EQ(doc["coins"].asInt(), 40);
    // The content is loaded, but the stamp goes back to 0, so the next service copy with any
    // larger stamp replaces it.
    EXPECT_EQ(doc["lastSyncedServerTime"].asInt(), 0);
}

TEST(SyncValue, AnUnreadableDocumentIsKeptAsideBeforeItStartsEmpty)
{
    CorvixNetTest::ScratchFiles files;
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage.json", std::string("not a cipher text at all, 32 b!!")},
        {"short.json", std::string("\x01\x02\x03", 3)},
        {"plain.json", std::string("{\"lastSyncedServerTime\":1,\"coins\":5}")},
    };
    for (const Case& c : cases)
    {
        files.WriteRaw(c.name, c.bytes);
        // A valid "{}" metadata file puts the fault on the document file alone.
        files.WriteRaw(std::string(c.name) + "_meta", "{}");
        testing::internal::CaptureStderr();
        SyncValue doc(c.name, false, true);
        const std::string log = testing::internal::GetCapturedStderr();
        // The original bytes are kept unchanged in name + ".bad", the log names that file, and the
        // document restarts with only its stamp.
        EXPECT_EQ(files.Raw(std::string(c.name) + ".bad"), c.bytes) << c.name;
        EXPECT_NE(log.find(std::string(c.name) + ".bad"), std::string::npos) << log;
        EXPECT_EQ(Ombrel::WriteJsonText(doc.GetRootRef()), "{\"lastSyncedServerTime\":0}\n") << c.name;
    }
    // JSON that is no object is as unreadable as text that is no JSON.
    files.WriteDocument("array.json", "[1,2]");
    files.WriteRaw("array.json_meta", "{}");
    SyncValue array("array.json", false, true);
    EXPECT_TRUE(files.Exists("array.json.bad"));
    EXPECT_TRUE(array.GetRootRef().isObject());
}

TEST(SyncValue, AnUnreadableMetadataFileIsKeptAsideAndTheDocumentKeepsItsContent)
{
    CorvixNetTest::ScratchFiles files;
    files.WriteDocument("coins.json", "{\"lastSyncedServerTime\":9,\"coins\":40}");
    // The metadata text is cut off. It is kept aside like a bad document, and the content survives
    // with its stamp reset to 0, as when the metadata file is missing.
    files.WriteRaw("coins.json_meta", "{\"hasChanged\":");
    testing::internal::CaptureStderr();
    SyncValue doc("coins.json", false, true);
    // The log is captured only to keep it out of the test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(files.Raw("coins.json_meta.bad"), "{\"hasChanged\":");
    EXPECT_EQ(doc["coins"].asInt(), 40);
    EXPECT_EQ(doc["lastSyncedServerTime"].asInt(), 0);
}

TEST(SyncValue, ChangeFileLeavesBothFilesEmptied)
{
    CorvixNetTest::ScratchFiles files;
    SyncValue doc("old.json", false, true);
    // ChangeFile does not carry "coins" into the new file. Both files end with only the stamp.
    doc.ForceSetValue<int>("coins", 3, true);
    doc.ChangeFile("new.json");
    EXPECT_EQ(files.Plain("old.json"), "{\"lastSyncedServerTime\":0}\n");
    EXPECT_EQ(files.Plain("new.json"), "{\"lastSyncedServerTime\":0}\n");
}

TEST(SyncValue, WritingSwitchedOffKeepsChangesInMemoryUntilSwitchedOn)
{
    CorvixNetTest::ScratchFiles files;
    SyncValue doc("held.json", false, false);
    doc.ForceSetValue<int>("coins", 3, true);
    EXPECT_FALSE(files.Exists("held.json"));
    doc.SetFileAccess(true);
    // Turning writing back on saves the content held in memory, with the keys in sorted order.
    EXPECT_EQ(files.Plain("held.json"), "{\"coins\":3,\"lastSyncedServerTime\":0}\n");
}

TEST(SyncValue, HostileShapesNeverThrow)
{
    CorvixNetTest::ScratchFiles files;
    // Every member here has the wrong type: a string where an object is expected, and an array.
    files.WriteRaw("shape.json_meta", "{\"hasChanged\":\"text\",\"alwaysUpload\":[1]}");
    files.WriteDocument("shape.json", "{\"lastSyncedServerTime\":2,\"currencies\":\"text\"}");
    SyncValue doc("shape.json", false, true);
    doc.FlagHasChanged("x");
    doc.SetValueAlwaysUpload("y", true);
    Json::Value up;
    doc.GetSyncUpChanges(up);
    // The merge replaces the string "currencies" with an object, as the last check expects.
    // Setting an array root from the service changes nothing and raises nothing.
    doc.SetSyncDownChanges(SyncValueTestJson("{\"lastSyncedServerTime\":3,\"currencies\":{\"a\":1}}"));
    doc.SetFromSyncDown(SyncValueTestJson("[1]"));
    std::string deep(100000, '[');
    Json::Value ignored;
    // ParseJsonText rejects 100000 nested brackets with false.
    EXPECT_FALSE(Ombrel::ParseJsonText(deep, ignored));
    EXPECT_TRUE(doc["currencies"].isObject());
}

// A full disk: the save says it failed, the file is named in the log and kept among the
// unwritten ones (the player is told once) until a later write of it succeeds; the previous
// file stays whole. The same with the saves written by the background writer.
TEST(SyncValue, AWriteThatFailsIsNamedAndKeptUntilALaterWriteSucceeds)
{
    for (bool background : {false, true})
    {
        CorvixNetTest::ScratchFiles files;
        if (background)
            Ombrel::BackgroundWriter::GetInstance().Start();
        // This clears any notice left by an earlier test, so the single notice checked below comes
        // from this failure.
        SyncValue::TakeWriteFailureNotice();
        SyncValue doc("full.json", false, true);
        doc.SetValue("coins", 5, true);
        // FlushWrites waits for queued saves, so "before" is what is really on disk, and not an
        // older file.
        SyncValue::FlushWrites();
        const std::string before = files.Raw("full.json");

        testing::internal::CaptureStderr();
        Ombrel::IFile_Direct::SetWriteFaultForTesting(0);
        // SetValue with false does not save, so SaveToFile is the only write made while writes
        // fail.
        doc.SetValue("coins", 6, false);
        const bool saved = doc.SaveToFile();
        SyncValue::FlushWrites();
        Ombrel::IFile_Direct::SetWriteFaultForTesting(-1);
        const std::string log = testing::internal::GetCapturedStderr();
        // A direct save returns false. A queued save has already returned true when it fails, so
        // only the log and the list report it.
        EXPECT_EQ(saved, background) << "queued saves answer true; their failure is logged";
        EXPECT_NE(log.find("CorvixNet: full.json could not be written; the previous file is kept"), std::string::npos)
            << log;
        EXPECT_EQ(files.Raw("full.json"), before);
        // Both the document and its metadata file are listed as unwritten.
        EXPECT_EQ(SyncValue::UnwrittenFiles(), (std::vector<std::string>{"full.json", "full.json_meta"}));
        // The notice is handed out once per failure, so the player is told once.
        EXPECT_TRUE(SyncValue::TakeWriteFailureNotice());
        EXPECT_FALSE(SyncValue::TakeWriteFailureNotice());

        // A later successful save removes both files from the unwritten list.
        EXPECT_TRUE(doc.SaveToFile());
        SyncValue::FlushWrites();
        EXPECT_TRUE(SyncValue::UnwrittenFiles().empty());
        EXPECT_NE(files.Plain("full.json").find("\"coins\":6"), std::string::npos);
        Ombrel::BackgroundWriter::GetInstance().Stop();
    }
}

// A document whose folder cannot be made (a plain file stands there) fails its save and is
// named; another writable file system never takes it.
TEST(SyncValue, ADocumentIsWrittenInTheDocumentsFileSystemOnly)
{
    CorvixNetTest::ScratchFiles files;
    const std::string cache = files.m_dir + "/othercache";
    // A second writable folder is registered, so the test can check that nothing is written there
    // instead.
    TestFiles::AddCacheFolder(cache);
    // A plain file named "guest" keeps the document's folder from being made.
    files.WriteRaw("guest", "not a folder");
    SyncValue::TakeWriteFailureNotice();
    testing::internal::CaptureStderr();
    bool saved = true;
    {
        SyncValue doc("guest/bank.json", false, true);
        doc.ForceSetValue<int>("coins", 7, false);
        saved = doc.SaveToFile();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_NE(log.find("CorvixNet: guest/bank.json could not be written; the previous file is kept"), std::string::npos)
        << log;
    EXPECT_TRUE(SyncValue::TakeWriteFailureNotice());
    EXPECT_EQ(files.Raw("guest"), "not a folder");
    EXPECT_TRUE(std::filesystem::is_empty(cache)) << "written in another file system";
    EXPECT_FALSE(SyncValue::UnwrittenFiles().empty());
    // A later save of the same files that lands makes them good again.
    std::filesystem::remove(files.m_dir + "/guest");
    SyncValue again("guest/bank.json", false, true);
    EXPECT_TRUE(again.SaveToFile());
    EXPECT_TRUE(SyncValue::UnwrittenFiles().empty());
}

// Saves queued for the background writer reach the disk in order, and a document opened
// afterwards reads the newest of them.
TEST(SyncValue, QueuedSavesLandInOrderAndADocumentOpenedLaterReadsTheNewest)
{
    CorvixNetTest::ScratchFiles files;
    Ombrel::BackgroundWriter::GetInstance().Start();
    {
        SyncValue doc("queued.json", false, true);
        // Fifty queued saves, then one of another file, then a fifty-first, test that each file's
        // saves land in order.
        for (int i = 1; i <= 50; ++i)
            doc.SetValue("count", i, true);
        SyncValue other("other.json", false, true);
        other.SetValue("after", 1, true);
        doc.SetValue("count", 51, true);
        // Opened while the writer may still hold saves, the document still reads 51, the newest
        // queued value.
        SyncValue again("queued.json", false, true);
        EXPECT_EQ(again["count"].asInt(), 51);
    }
    // After Stop, both files on disk hold their last values.
    Ombrel::BackgroundWriter::GetInstance().Stop();
    EXPECT_NE(files.Plain("queued.json").find("\"count\":51"), std::string::npos);
    EXPECT_NE(files.Plain("other.json").find("\"after\":1"), std::string::npos);
}
