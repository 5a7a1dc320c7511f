// Campaigns: which delivered media items this device shows. Validity decided when parsed
// (dates, status, build, filters), items taken by the first current campaign covering
// them, text news turned into posts of the feed, videos announced once, campaigns kept
// across a restart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CampaignManager.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_NewsPost.h"
#include "SocialNetworks/Corvixnet/src/DownloadManager.h"
#include "SocialNetworks/Corvixnet/src/MediaManager.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"

namespace
{
    // The wall clock every campaign check reads; at 5000 a start date and an end date of 5000 both
    // still count as current, while a start of 5001 or an end of 4999 does not.
    u64 s_campaignNow = 5000;
    // Installed through DownloadManager::SetWallClock, so moving s_campaignNow moves the time that
    // validity is judged against.
    u64 CampaignClock() { return s_campaignNow; }

    // Records each callback as a string in order, so a test can compare the whole sequence of
    // announcements at once.
    struct Announced
    {
        static std::vector<std::string> s_log;
        static void News(Ombrel::SocialNetworkErrorType type, Ombrel::INewsFeed* feed)
        {
            // The error type is written as its integer value, and "feed" or "none" tells whether a
            // feed came with it, e.g. "news 0 feed" or "news 1 none".
            s_log.push_back("news " + std::to_string(type) + (feed ? " feed" : " none"));
        }
        static void Video(bool isNew, std::string text, std::string link)
        {
            s_log.push_back(std::string("video ") + (isNew ? "new " : "seen ") + text + " " + link);
        }
    };
    std::vector<std::string> Announced::s_log;

    class CorvixNetCampaigns : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Reset before Start, so parsing done while the client starts also sees 5000.
            s_campaignNow = 5000;
            Ombrel::DownloadManager::SetWallClock(&CampaignClock);
            Announced::s_log.clear();
            Start();
        }
        // Reused after Destroy to stand for a restart: it fetches a fresh client and registers the
        // callbacks again on the singleton.
        void Start()
        {
            m_client = CorvixNetTest::StartClient();
            Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
            social->SetNewsLoadedCallback(Ombrel::NewsLoadedCallback(&Announced::News));
            social->SetYoutubeVideoReadyCallback(Ombrel::YoutubeVideoReadyCallback(&Announced::Video));
        }
        void TearDown() override
        {
            // Both callbacks are emptied and the singleton destroyed, and the clock is unset, so
            // the next test begins without this fixture's hooks.
            Ombrel::SocialNetworkManager::GetInstance()->SetNewsLoadedCallback(Ombrel::NewsLoadedCallback());
            Ombrel::SocialNetworkManager::GetInstance()->SetYoutubeVideoReadyCallback(Ombrel::YoutubeVideoReadyCallback());
            Ombrel::SocialNetworkManager::GetInstance()->Destroy();
            Ombrel::DownloadManager::SetWallClock(nullptr);
        }
        Ombrel::CampaignManager* Campaigns() { return m_client->GetCampaignManager(); }
        // Whether a campaign with these members (besides id and media) is current and valid.
        bool Valid(const std::string& members)
        {
            // Each call raises lastSyncedServerTime. A section older than the last one is ignored,
            // so a repeated stamp could leave the previous campaign in place.
            static int stamp = 1;
            Campaigns()->ParseMedia(CorvixNetTest::ParseJson("{\"lastSyncedServerTime\":" + std::to_string(stamp++) +
                                                 ",\"campaigns\":[{\"campaignId\":\"c\",\"media\":{\"Exempt\":[\"m\"]}" +
                                                 members + "}]}"));
            // Returns the flag stored at parse time, not a fresh check against the clock.
            return Campaigns()->GetCampaigns().at(Ombrel::AsciiString("c"))->IsCurrentAndValid();
        }
        // A news item of that content whose payload file holds text, reported ready.
        Ombrel::MediaItem* ReadyItem(const char* id, const char* contentType, const std::string& text)
        {
            Ombrel::MediaManager::GetInstance()->ParseMedia(CorvixNetTest::ParseJson(
                std::string("{\"lastSyncedServerTime\":1,\"items\":{\"") + id +
                "\":{\"payloads\":{\"en\":{\"payloadLocation\":\"http://p/" + id + "\",\"link\":\"http://l/" + id +
                "\"}},\"mediaType\":\"news\",\"contentType\":\"" + contentType + "\"}}}"));
            Ombrel::MediaItem* item = Ombrel::MediaManager::GetInstance()->GetMediaItems().at(Ombrel::AsciiString(id));
            const std::string file = std::string("payload_") + id;
            // The text goes into a scratch file, and Success is given that file's name, standing
            // for a finished download.
            m_files.WriteRaw(file, text);
            item->Success(Ombrel::AsciiString(file.c_str()));
            return item;
        }

        // Holds the written payloads; also used to read the saved media state back in plain form.
        CorvixNetTest::ScratchFiles m_files;
        Ombrel::SNP_CorvixNet* m_client = nullptr;
    };
}

TEST(CorvixNetCampaignFilter, ExemptListsPassOrBarTheirTexts)
{
    struct Case
    {
        const char* filter;
        const char* text;
        bool passes;
    } cases[] = {
        {"{\"Default\":\"exclude\",\"Exempt\":[\"en\"]}", "en", true},
        {"{\"Default\":\"exclude\",\"Exempt\":[\"en\"]}", "de", false},
        {"{\"Default\":\"include\",\"Exempt\":[\"en\"]}", "en", false},
        {"{\"Default\":\"include\",\"Exempt\":[\"en\"]}", "de", true},
        {"{\"Exempt\":[\"en\",5]}", "de", true},
        {"{\"Default\":\"exclude\",\"Exempt\":[5,\"EN\"]}", "en", false},
        {"{\"Default\":\"exclude\"}", "de", true},
        {"{\"Default\":\"exclude\",\"Exempt\":\"en\"}", "de", true},
        {"null", "de", true},
    };
    // Table cases: with Default exclude only listed texts pass, and with include they are barred.
    // A missing Default acts as include. Non-string entries are skipped, and "EN" does not match
    // "en". A filter with no array of exemptions, or null, lets everything pass.
    for (const Case& c : cases)
        EXPECT_EQ(Ombrel::PassesFilter(c.text, CorvixNetTest::ParseJson(c.filter)), c.passes) << c.filter << " " << c.text;
}

TEST_F(CorvixNetCampaigns, ValidityIsDecidedWhenTheCampaignIsParsed)
{
    EXPECT_TRUE(Valid(""));
    // Both bounds are inclusive: start and end equal to the clock's 5000 still count as current.
    EXPECT_TRUE(Valid(",\"endDate\":5000,\"startDate\":5000,\"status\":\"published\""));
    EXPECT_FALSE(Valid(",\"startDate\":5001"));
    EXPECT_FALSE(Valid(",\"endDate\":4999"));
    EXPECT_FALSE(Valid(",\"status\":\"draft\""));
    // A numeric membersOnly makes the campaign invalid, while the string "1" does not, nor do
    // "both" and a non-string sdhdBoth.
    EXPECT_FALSE(Valid(",\"membersOnly\":1"));
    EXPECT_TRUE(Valid(",\"membersOnly\":\"1\",\"freePaidBoth\":\"both\",\"sdhdBoth\":7"));
    // The device is a full build, not HD (no settings given).
    EXPECT_FALSE(Valid(",\"freePaidBoth\":\"free\""));
    EXPECT_TRUE(Valid(",\"freePaidBoth\":\"paid\""));
    EXPECT_FALSE(Valid(",\"sdhdBoth\":\"hd\""));
    EXPECT_TRUE(Valid(",\"sdhdBoth\":\"sd\""));
    EXPECT_FALSE(Valid(",\"filters\":{\"Games\":{\"Exempt\":[\"skarvel\"]}}"));
    EXPECT_FALSE(Valid(",\"filters\":{\"OS\":{\"Exempt\":[\"BlackBerry PlayBook OS\"]}}"));
    EXPECT_FALSE(Valid(",\"filters\":{\"Countries\":{\"Exempt\":[\"US\"]}}"));
    // A market that is no string leaves its filter out.
    m_client->GetDeviceData()->GetRef("market") = 7;
    EXPECT_TRUE(Valid(",\"filters\":{\"Markets\":{\"Default\":\"exclude\",\"Exempt\":[\"desktop\"]}}"));
    // As the string "web", the market is judged by the filter: with Default exclude and only
    // "desktop" exempt, the campaign fails.
    m_client->GetDeviceData()->GetRef("market") = "web";
    EXPECT_FALSE(Valid(",\"filters\":{\"Markets\":{\"Default\":\"exclude\",\"Exempt\":[\"desktop\"]}}"));
    // Computed only when parsed: the end passing later changes nothing until the next parse.
    EXPECT_TRUE(Valid(",\"endDate\":5000"));
    s_campaignNow = 6000;
    // The clock moved to 6000, past the end of 5000, yet the stored flag stays true.
    EXPECT_TRUE(Campaigns()->GetCampaigns().begin()->second->IsCurrentAndValid());
    // Recomputing with the clock at 6000 gives false, since 6000 is past the end date of 5000.
    EXPECT_TRUE(Campaigns()->GetCampaigns().begin()->second->DetermineIsCurrentAndValid() == false);
}

TEST_F(CorvixNetCampaigns, ASectionReplacesTheCampaignsAndAWaitingItemIsTaken)
{
    {
        // The answer goes after parsing: the campaigns keep copies.
        const Json::Value first = CorvixNetTest::ParseJson(R"({"lastSyncedServerTime":3,"campaigns":[
            {"campaignId":"a","media":{"Exempt":["other"]}},{"campaignId":"z","media":{"Exempt":[]}},
            {"campaignId":"m","media":{"Exempt":[]}},{"campaignId":"","media":{"Exempt":["n"]}},
            {"media":{"Exempt":["n"]}}]})");
        Campaigns()->ParseMedia(first);
    }
    // Five entries, but the one with an empty id and the one with no id are dropped, leaving a, z
    // and m.
    EXPECT_EQ(Campaigns()->GetCampaigns().size(), 3u);
    EXPECT_TRUE(Campaigns()->GetCampaigns().begin()->second->DetermineIsCurrentAndValid());
    // None of a, z or m lists "n", so the ready item waits unused and no post appears.
    Ombrel::MediaItem* item = ReadyItem("n", "text", "Hello [url=http://x]there[/url]");
    ASSERT_EQ(Campaigns()->GetUnusedMedia().size(), 1u);
    EXPECT_EQ(m_client->GetNewsFeed()->GetPostCount(), 0u);
    // Older: ignored. A later section lists only "b", which covers the waiting item.
    Campaigns()->ParseMedia(CorvixNetTest::ParseJson(R"({"lastSyncedServerTime":2,"campaigns":[]})"));
    EXPECT_EQ(Campaigns()->GetCampaigns().size(), 3u);
    // Time 3 equals the last accepted section and is taken: all three campaigns are replaced by
    // "b", which covers "n".
    Campaigns()->ParseMedia(CorvixNetTest::ParseJson(R"({"lastSyncedServerTime":3,"campaigns":[
        {"campaignId":"b","media":{"Exempt":["n"]}}]})"));
    ASSERT_EQ(Campaigns()->GetCampaigns().size(), 1u);
    EXPECT_TRUE(Campaigns()->GetUnusedMedia().empty());
    Ombrel::CorvixNet_NewsFeed* feed = m_client->GetNewsFeed();
    ASSERT_EQ(feed->GetPostCount(), 1u);
    // The content is kept verbatim, markup included.
    EXPECT_STREQ(feed->GetCurrentNewsPost()->GetContent(), "Hello [url=http://x]there[/url]");
    EXPECT_TRUE(feed->GetCurrentNewsPost()->IsUnread());
    EXPECT_EQ(Announced::s_log, std::vector<std::string>{"news 0 feed"});

    // Read once: the next refresh gives a read post, after announcing the emptied feed.
    feed->SetCurrentNewsPostRead();
    // Marking the post read counts a read on its media item.
    EXPECT_EQ(item->GetReadCount(), 1u);
    Campaigns()->RefreshMedia();
    ASSERT_EQ(feed->GetPostCount(), 1u);
    EXPECT_FALSE(feed->GetCurrentNewsPost()->IsUnread());
    // The refreshed post keeps the item's read state, so nothing is unread.
    EXPECT_EQ(feed->GetUnreadPostCount(), 0u);
    EXPECT_EQ(Announced::s_log, (std::vector<std::string>{"news 0 feed", "news 1 none", "news 0 feed"}));
}

TEST_F(CorvixNetCampaigns, AVideoIsAnnouncedAsNewOnceAndTheCampaignsSurviveARestart)
{
    // "clip" is covered by both v and w, and "late" only by v.
    Campaigns()->ParseMedia(CorvixNetTest::ParseJson(R"({"lastSyncedServerTime":3,"campaigns":[
        {"campaignId":"v","media":{"Exempt":["clip","late"]}},{"campaignId":"w","media":{"Exempt":["clip"]}}]})"));
    Ombrel::MediaItem* clip = ReadyItem("clip", "video", "abc123");
    // Announcing the video as new already counted one read.
    EXPECT_EQ(clip->GetReadCount(), 1u);
    Campaigns()->RefreshMedia();
    // One "new" announcement only, although two campaigns cover clip. After the refresh empties
    // the feed, the clip comes back as "seen" because it has been read.
    EXPECT_EQ(Announced::s_log, (std::vector<std::string>{"video new abc123 http://l/clip", "news 1 none",
                                                          "video seen abc123 http://l/clip"}));
    // A campaign that is not current takes nothing.
    Campaigns()->ParseMedia(CorvixNetTest::ParseJson(R"({"lastSyncedServerTime":4,"campaigns":[
        {"campaignId":"v","status":"draft","media":{"Exempt":["late"]}}]})"));
    ReadyItem("late", "text", "later news");
    EXPECT_EQ(m_client->GetNewsFeed()->GetPostCount(), 0u);
    // The draft campaign is not current, so "late" waits unused rather than becoming a post.
    EXPECT_EQ(Campaigns()->GetUnusedMedia().size(), 1u);

    // The cached media document holds the campaigns under "media": they come back at start.
    Ombrel::SyncValue* cache = m_client->GetMedia();
    // Time 9 is newer than any section parsed so far, so the cached campaigns are taken when the
    // client starts again.
    cache->GetRef("lastSyncedServerTime") = 9;
    cache->GetRef("media")["campaigns"] = CorvixNetTest::ParseJson(R"([{"campaignId":"kept","media":{"Exempt":["x"]}}])");
    cache->SaveToFile();
    Ombrel::SocialNetworkManager::GetInstance()->Destroy();
    Start();
    ASSERT_EQ(Campaigns()->GetCampaigns().size(), 1u);
    EXPECT_STREQ(Campaigns()->GetCampaigns().begin()->first.c_str(), "kept");
}

TEST_F(CorvixNetCampaigns, AReadWhileTheMediaStateLoadsIsSavedAtTheNextUpdate)
{
    // A video item whose payload arrived before any campaign covered it.
    Ombrel::SyncValue* cache = m_client->GetMedia();
    cache->GetRef("lastSyncedServerTime") = 9;
    cache->GetRef("media")["campaigns"] = CorvixNetTest::ParseJson(R"([{"campaignId":"v","media":{"Exempt":["clip"]}}])");
    cache->SaveToFile();
    Ombrel::MediaManager::GetInstance()->ParseMedia(CorvixNetTest::ParseJson(R"({"lastSyncedServerTime":1,"items":{
        "clip":{"payloads":{"en":{"payloadLocation":"http://p/clip","link":"http://l"}},"mediaType":"news",
        "contentType":"video"}}})"));
    Ombrel::DownloadManager* downloads = Ombrel::DownloadManager::GetInstance();
    Ombrel::HttpResponse response;
    response.SetHttpResponseCode(200);
    response.WriteToResponseBuffer(reinterpret_cast<const u8*>("abc123"), 6);
    // Answers the first pending request with status 200 and the six bytes "abc123", as the network
    // would.
    downloads->OnDownloadResponse(downloads->GetCurrentRequests().begin()->second, nullptr, &response);
    // Nothing is announced: the campaign that covers clip is only in the saved file, loaded at the
    // next start.
    EXPECT_TRUE(Announced::s_log.empty());

    // At the next start the cached campaign takes it while the state loads: announced as new,
    // which reads it, and the save that asks for waits for the load to end.
    Ombrel::SocialNetworkManager::GetInstance()->Destroy();
    Start();
    EXPECT_EQ(Announced::s_log, std::vector<std::string>{"video new abc123 http://l"});
    Ombrel::MediaManager* media = Ombrel::MediaManager::GetInstance();
    // Announcing the video read it and asked for a save, still pending because the state was
    // loading.
    EXPECT_TRUE(media->IsSaveDue());
    auto savedReads = [this]() {
        const Json::Value state =
            CorvixNetTest::ParseJson(m_files.Plain(CorvixNetTest::GlobalDocument("mediamanager.json")));
        // Reads the first saved item's readCount from the plain media state file.
        return state["items"][0]["readCount"].asInt();
    };
    EXPECT_EQ(savedReads(), 0);
    // The update after loading carries out the pending save, so the stored read count becomes 1.
    m_client->Update();
    EXPECT_FALSE(media->IsSaveDue());
    EXPECT_EQ(savedReads(), 1);
}
