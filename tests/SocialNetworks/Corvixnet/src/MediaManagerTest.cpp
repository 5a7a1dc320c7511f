// Media items from the service's answers: one item per media id, its payload asked of the
// download manager, its reads and link presses counted, saved and reported as statistics
// events, and everything back after a restart.

#include <gtest/gtest.h>

#include <string>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Statistics.h"
#include "SocialNetworks/Corvixnet/src/DownloadManager.h"
#include "SocialNetworks/Corvixnet/src/MediaManager.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"

namespace
{
    // A media section at the time stamp with the items' JSON text.
    Json::Value Section(int stamp, const std::string& items)
    {
        // Builds the section by text concatenation and parses it, so `items` must already be JSON
        // object text; Section(21, "{}") gives {"lastSyncedServerTime":21,"items":{}}, which is
        // the empty section used below.
        return CorvixNetTest::ParseJson("{\"lastSyncedServerTime\":" + std::to_string(stamp) + ",\"items\":" + items + "}");
    }

    // `more` is spliced in right after the closing brace of "payloads", inside the item object, so
    // it has to begin with a comma, as every case and call below does.
    std::string Item(const char* payload, const std::string& more = "")
    {
        return std::string("{\"payloads\":{\"en\":{\"payloadLocation\":\"") + payload +
               "\",\"link\":\"http://link\"}}" + more + "}";
    }

    class CorvixNetMedia : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Clearing the statistics file after the start means Events() holds only what the test
            // itself caused.
            m_client = CorvixNetTest::StartClient();
            Ombrel::CorvixNet_Statistics::GetInstance()->GetStatistics()->ClearFile();
        }
        // Destroying the providers ends the client; the restart test calls this and then SetUp
        // again, so the second start reads only what was saved.
        void TearDown() override { Ombrel::SocialNetworkManager::GetInstance()->Destroy(); }
        Ombrel::MediaManager* Media() { return Ombrel::MediaManager::GetInstance(); }
        // Null when the id is absent, so removal can be checked without dereferencing a missing
        // entry.
        Ombrel::MediaItem* ItemOf(const char* id)
        {
            auto it = Media()->GetMediaItems().find(Ombrel::AsciiString(id));
            return it == Media()->GetMediaItems().end() ? nullptr : it->second;
        }
        Json::Value Events()
        {
            return (*Ombrel::CorvixNet_Statistics::GetInstance()->GetStatistics())["statistics"]["events"];
        }
        // Parses the saved document anew on each call, so it always shows the latest save.
        Json::Value State() { return CorvixNetTest::ParseJson(m_files.Plain(CorvixNetTest::GlobalDocument("mediamanager.json"))); }

        CorvixNetTest::ScratchFiles m_files;
        Ombrel::SNP_CorvixNet* m_client = nullptr;
    };
}

TEST_F(CorvixNetMedia, TheServicesTextsMapToTypesAndCounts)
{
    struct Case
    {
        const char* more;
        Ombrel::ContentType content;
        Ombrel::MediaType media;
        // Absent fields give weight 1, suppressCount 1 and maxViewCount 0, as most cases below
        // expect.
        u32 weight, suppress, maxRead;
    } cases[] = {
        {",\"contentType\":\"video\",\"mediaType\":\"ad\"", Ombrel::YOUTUBE, Ombrel::BANNER, 1, 1, 0},
        {",\"contentType\":\"corvixUIZip\",\"mediaType\":\"banner\"", Ombrel::CORVIXUI, Ombrel::BANNER, 1, 1, 0},
        {",\"contentType\":\"text\",\"mediaType\":\"news\",\"weight\":5,\"suppressCount\":3,\"maxViewCount\":2",
         Ombrel::TEXT, Ombrel::NEWS, 5, 3, 2},
        {",\"contentType\":\"image\",\"mediaType\":\"gameAsset\",\"weight\":\"5\"", Ombrel::IMAGE, Ombrel::ASSET, 1, 1, 0},
        {",\"contentType\":\"html\",\"mediaType\":\"interstitial\"", Ombrel::HTML, Ombrel::INTERSTITIAL, 1, 1, 0},
        {",\"contentType\":\"template\",\"mediaType\":\"moreGames\"", Ombrel::UNKNOWN_CONTENT, Ombrel::UNKNOWN_MEDIA, 1, 1, 0},
        {",\"contentType\":3", Ombrel::UNKNOWN_CONTENT, Ombrel::UNKNOWN_MEDIA, 1, 1, 0},
    };
    // Each section is one stamp newer than the last, so every case replaces the previous "m" item
    // rather than being ignored as older.
    int stamp = 10;
    for (const Case& c : cases)
    {
        Media()->ParseMedia(Section(stamp++, "{\"m\":" + Item("http://p/1", c.more) + "}"));
        Ombrel::MediaItem* item = ItemOf("m");
        ASSERT_NE(item, nullptr) << c.more;
        EXPECT_EQ(item->GetContentType(), c.content) << c.more;
        EXPECT_EQ(item->GetMediaType(), c.media) << c.more;
        EXPECT_EQ(item->GetWeight(), c.weight) << c.more;
        EXPECT_EQ(item->GetSuppressCount(), c.suppress) << c.more;
        EXPECT_EQ(item->GetMaxRead(), c.maxRead) << c.more;
    }
}

TEST_F(CorvixNetMedia, SectionsReplaceTheKnownItemsUnlessOlder)
{
    // Four entries but only two become items: "de" has no "en" payload and "nolink" has no link,
    // so the size is 2.
    Media()->ParseMedia(Section(20, "{\"a\":" + Item("http://p/a") + ",\"b\":" + Item("http://p/b") +
                                        ",\"de\":{\"payloads\":{\"de\":{\"payloadLocation\":\"x\",\"link\":\"y\"}}}"
                                        ",\"nolink\":{\"payloads\":{\"en\":{\"payloadLocation\":\"x\"}}}}"));
    EXPECT_EQ(Media()->GetMediaItems().size(), 2u);
    EXPECT_EQ(Media()->GetTimeStamp(), 20u);
    EXPECT_STREQ(ItemOf("a")->GetLink().c_str(), "http://link");
    // Both payloads were asked for.
    EXPECT_EQ(Ombrel::DownloadManager::GetInstance()->GetCurrentRequests().size(), 2u);
    // Older: ignored with its items. Equal: taken.
    Media()->ParseMedia(Section(19, "{\"c\":" + Item("http://p/c") + "}"));
    // Stamp 19 is older than the known 20: the whole section is ignored, so "c" never appears and
    // "a" stays.
    EXPECT_EQ(ItemOf("c"), nullptr);
    EXPECT_NE(ItemOf("a"), nullptr);
    Ombrel::MediaItem* a = ItemOf("a");
    a->HasBeenRead();
    Media()->ParseMedia(Section(20, "{\"a\":" + Item("http://p/a2") + "}"));
    // The same stamp 20 is taken and the known object for "a" is kept, with its read count of 1,
    // while its payload is replaced; "b", missing from this section, is removed.
    EXPECT_EQ(ItemOf("a"), a);
    EXPECT_EQ(a->GetReadCount(), 1u);
    EXPECT_STREQ(a->GetPayload().c_str(), "http://p/a2");
    EXPECT_EQ(ItemOf("b"), nullptr);
    // An empty section removes every item and saves none.
    Media()->ParseMedia(Section(21, "{}"));
    EXPECT_TRUE(Media()->GetMediaItems().empty());
    // With no items left, the saved document holds an empty array and still takes the new stamp
    // 21.
    EXPECT_EQ(State()["items"], Json::Value(Json::arrayValue)) << State();
    EXPECT_EQ(State()["lastSyncedServerTime"].asInt(), 21);
    // The removed item lives on for the campaigns that may hold it.
    EXPECT_EQ(a->GetReadCount(), 1u);
}

TEST_F(CorvixNetMedia, ReadsAndLinkPressesAreCountedSavedAndReported)
{
    Media()->ParseMedia(Section(5, "{\"n\":" + Item("http://p/n", ",\"contentType\":\"text\"") + "}"));
    Ombrel::MediaItem* item = ItemOf("n");
    // Calling the read callback, HasBeenRead and Suppressed each add one read, giving 3, yet only
    // three events result in all: two with eventId 1 and, last, the link press with eventId 2.
    item->GetReadCallback()();
    item->HasBeenRead();
    item->Suppressed();
    item->LinkHasBeenPressed();
    EXPECT_EQ(item->GetReadCount(), 3u);
    EXPECT_EQ(item->GetLinkedCount(), 1u);
    const Json::Value events = Events();
    ASSERT_EQ(events.size(), 3u) << events;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(events[i]["id"].asString(), "MEDIA_n");
    EXPECT_EQ(events[0]["eventId"].asInt(), 1);
    EXPECT_EQ(events[1]["eventId"].asInt(), 1);
    EXPECT_EQ(events[2]["eventId"].asInt(), 2);
    // The saved record holds the types as numbers and every counter, with the defaults weight 1,
    // maxRead 0 and suppressCount 1.
    EXPECT_EQ(State()["items"][0], CorvixNetTest::ParseJson(R"({"mediaType":5,"contentType":3,"mediaID":"n","link":"http://link",
        "payload":"http://p/n","readCount":3,"weight":1,"maxRead":0,"linkedCount":1,"suppressCount":1})"));
}

TEST_F(CorvixNetMedia, ARestartBringsTheItemsBackWithTheirFiles)
{
    Media()->ParseMedia(Section(7, "{\"n\":" + Item("http://p/n") + "}"));
    ItemOf("n")->HasBeenRead();
    // The payload arrives: the item takes the file's name.
    Ombrel::DownloadManager* downloads = Ombrel::DownloadManager::GetInstance();
    Ombrel::HttpResponse response;
    response.SetHttpResponseCode(200);
    response.WriteToResponseBuffer(reinterpret_cast<const u8*>("news"), 4);
    // The single request in flight is the payload of "n"; it is answered directly, as the HTTP
    // client would answer it.
    downloads->OnDownloadResponse(downloads->GetCurrentRequests().begin()->second, nullptr, &response);
    // The item's file is named after its payload address, the same name the download manager
    // writes under.
    const std::string file = Ombrel::DownloadManager::FileNameFor("http://p/n");
    EXPECT_STREQ(ItemOf("n")->GetFile().c_str(), file.c_str());
    // Delivered again: counts and file kept, nothing asked of the network.
    Media()->ParseMedia(Section(8, "{\"n\":" + Item("http://p/n") + "}"));
    // The same payload at a newer stamp keeps the known file and starts no new download.
    EXPECT_STREQ(ItemOf("n")->GetFile().c_str(), file.c_str());
    EXPECT_TRUE(downloads->GetCurrentRequests().empty());

    Ombrel::SocialNetworkManager::GetInstance()->Destroy();
    // Running SetUp again starts a fresh client, which loads the saved media state; 8 is the stamp
    // of the last section taken.
    SetUp();
    Ombrel::MediaItem* item = ItemOf("n");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Media()->GetTimeStamp(), 8u);
    EXPECT_EQ(item->GetReadCount(), 1u);
    EXPECT_STREQ(item->GetFile().c_str(), file.c_str());
    // Nothing was left to save by the load.
    EXPECT_FALSE(Media()->IsSaveDue());
}
