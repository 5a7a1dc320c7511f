// The service's leaderboards and achievements over the client's documents: views built at
// once from the leaderboard cache, scores and unlocks written into the signed-in user's
// upload documents, names and targets read from the achievement cache, and the icon asked
// of the download manager until it arrives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Achievement.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_Leaderboard.h"
#include "SocialNetworks/Corvixnet/src/DownloadManager.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"

namespace
{
    // ViewReceived keeps what the LoadView callback last received. Record is a static function, so
    // the count, code and view go into static members, and the test reads them after LoadView
    // returns.
    struct ViewReceived
    {
        static int s_calls;
        static Ombrel::SocialNetworkErrorType s_type;
        static Ombrel::ILeaderboardView* s_view;
        static void Record(Ombrel::SocialNetworkErrorType type, Ombrel::ILeaderboardView* view)
        {
            ++s_calls;
            s_type = type;
            s_view = view;
        }
    };
    // The count and the view start at zero and null and are reset before each load. The error type
    // is never reset, but every recorded call overwrites it.
    int ViewReceived::s_calls = 0;
    Ombrel::SocialNetworkErrorType ViewReceived::s_type = Ombrel::SOCIAL_NETWORK_ERROR_NONE;
    Ombrel::ILeaderboardView* ViewReceived::s_view = nullptr;

    class CorvixNetScores : public ::testing::Test
    {
    protected:
        // The provider ids "1" and "101" are the keys the tests use under "items" in the cached
        // and uploaded documents. A range of 1 is why one Unlock leads to a progress of 1.
        void SetUp() override
        {
            m_client = CorvixNetTest::StartClient();
            m_board.SetProviderID("1");
            m_achievement.SetProviderID("101");
            m_achievement.SetRange(1);
        }
        // Destroying the manager after each test means every test starts from a client that
        // StartClient builds anew.
        void TearDown() override { Ombrel::SocialNetworkManager::GetInstance()->Destroy(); }

        // Loads a view for the time span; the view's entries as "name score epoch" texts.
        Ombrel::SocialNetworkErrorType Load(Ombrel::CorvixNet_Leaderboard& board, s32 span,
                                            std::vector<std::string>& entries)
        {
            // These are cleared so that the count and the view checked below come from this load
            // only, not from the one before.
            ViewReceived::s_calls = 0;
            ViewReceived::s_view = nullptr;
            // Each span picks one of the cached lists. The first test expects 1 to read "daily", 7
            // to read "weekly", and both 30 and 0 to read "allTime".
            Ombrel::LeaderboardFilter filter(false, span, false);
            const Ombrel::SocialNetworkErrorType result =
                board.LoadView(&filter, 0, 25, Ombrel::LeaderboardDataReceivedCallback(&ViewReceived::Record));
            // The callback ran before the return, with the same code.
            EXPECT_EQ(ViewReceived::s_calls, 1);
            // The callback has already run by the time LoadView returns. A failure is reported the
            // same way through both paths.
            EXPECT_EQ(ViewReceived::s_type, result);
            Ombrel::ILeaderboardView* view = ViewReceived::s_view;
            // A failing load is still expected to deliver a view, only with no entries.
            EXPECT_NE(view, nullptr);
            entries.clear();
            // The check on view keeps a missing view from being dereferenced; entries then stay
            // empty. GetItemCount is unsigned while GetEntry takes a signed index, hence the cast.
            for (u32 i = 0; view && i < view->GetItemCount(); ++i)
            {
                Ombrel::LeaderboardEntry* entry = view->GetEntry(static_cast<s32>(i));
                // An entry without a usable time stamp has an empty epoch value, so its text ends
                // in a space, as in "week 7 ".
                entries.push_back(std::string(entry->GetUser()->GetDisplayName()) + " " +
                                  std::to_string(entry->GetScore()) + " " +
                                  entry->GetValue(Ombrel::LeaderboardEntry::LEADERBOARD_ENTRY_KEY_EPOCH));
            }
            if (view)
            {
                // Paging up is expected to be unsupported. The view is released here, so no test
                // ever holds on to one.
                EXPECT_EQ(view->PageUp(), Ombrel::SOCIAL_NETWORK_ERROR_NOT_SUPPORTED);
                view->Release();
            }
            return result;
        }
        // Returns a reference into the client's upload document, keyed by provider id, so later
        // writes are seen through it.
        const Json::Value& Uploaded(const char* id)
        {
            return (*m_client->GetLeaderboardsUp())["items"][id];
        }

        CorvixNetTest::ScratchFiles m_files;
        Ombrel::SNP_CorvixNet* m_client = nullptr;
        // The boards and achievements are named by the game's ids; the service ids come from
        // SetUp.
        Ombrel::CorvixNet_Leaderboard m_board{"BEST_DISTANCE"};
        Ombrel::CorvixNet_Achievement m_achievement{"ACH_DISTANCE_50"};
    };
}

TEST_F(CorvixNetScores, AViewIsBuiltFromTheCacheOfTheChosenTimeSpan)
{
    // In "allTime", the entries with an empty, missing or non-string username, or a string score,
    // are expected to be dropped. A "ts" of -1 shows as 18446744073709551615, which is -1 read as
    // unsigned 64 bits. A "ts" of "now" shows as empty.
    m_client->GetLeaderboards()->GetRef("items") = CorvixNetTest::ParseJson(R"({"1": {
        "daily": [{"username": "day", "score": 3, "ts": 50}],
        "weekly": [{"username": "week", "score": 7}],
        "allTime": [{"username": "ann", "score": -12, "ts": -1}, {"username": "", "score": 9},
                    {"username": "bob", "score": "10"}, {"score": 11}, {"username": 5, "score": 1},
                    {"username": "cy", "score": 4, "ts": "now"}]},
        "2": {"weekly": []}})");
    // Spans 30 and 0 both expect the all-time list, with the same two surviving entries.
    struct Case
    {
        s32 span;
        std::vector<std::string> entries;
    } cases[] = {
        {1, {"day 3 50"}},
        {7, {"week 7 "}},
        {30, {"ann -12 18446744073709551615", "cy 4 "}},
        {0, {"ann -12 18446744073709551615", "cy 4 "}},
    };
    std::vector<std::string> entries;
    for (const Case& c : cases)
    {
        EXPECT_EQ(Load(m_board, c.span, entries), Ombrel::SOCIAL_NETWORK_ERROR_NONE) << c.span;
        EXPECT_EQ(entries, c.entries) << c.span;
    }
    // An empty list, a missing one, and a leaderboard the service does not know by id.
    Ombrel::CorvixNet_Leaderboard second("TOTAL_DISTANCE");
    second.SetProviderID("2");
    // Board "2" has an empty weekly list and no daily list; both count as a failure.
    EXPECT_EQ(Load(second, 7, entries), Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE);
    EXPECT_EQ(Load(second, 1, entries), Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE);
    // No provider id is set, so this board matches nothing in the cache.
    Ombrel::CorvixNet_Leaderboard unknown("UNKNOWN");
    EXPECT_EQ(Load(unknown, 30, entries), Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE);
    EXPECT_TRUE(entries.empty());
}

TEST_F(CorvixNetScores, ASubmittedScoreReplacesTheLastAndTheServicesBestCounts)
{
    EXPECT_EQ(m_board.SubmitScore(800), Ombrel::SOCIAL_NETWORK_ERROR_NONE);
    EXPECT_EQ(m_board.SubmitScore(500), Ombrel::SOCIAL_NETWORK_ERROR_NONE);
    // The last submission replaces the earlier one even though it is lower, so 800 then 500 leaves
    // 500.
    EXPECT_EQ(Uploaded("1")["usersScore"].asInt(), 500);
    EXPECT_EQ(Uploaded("1")["leaderboardId"].asString(), "1");
    EXPECT_EQ(m_board.GetScore(), 500);
    Ombrel::SyncValue* upload = m_client->GetLeaderboardsUp();
    // With the service's all-time value set to 800, GetScore reports 800 over the submitted 500.
    upload->GetRef("items")["1"]["allTime"] = 800;
    EXPECT_EQ(m_board.GetScore(), 800);
    // Only the low 32 bits are kept.
    m_board.SubmitScore((s64(1) << 32) + 500);
    EXPECT_EQ(Uploaded("1")["usersScore"].asInt(), 500);
    m_board.SubmitScore(s64(2147483648));
    EXPECT_EQ(Uploaded("1")["usersScore"].asInt(), -2147483647 - 1);
    // Written through: the document's file holds it, marked for the next request.
    const std::string plain =
        m_files.Plain(CorvixNetTest::UserDocument("skarvel", "guest", "leaderboardup.json"));
    EXPECT_NE(plain.find("\"usersScore\":-2147483648"), std::string::npos) << plain;
    Json::Value changes;
    // "items" appearing among the changes shows that the submit marked it for upload.
    upload->GetSyncUpChanges(changes);
    EXPECT_TRUE(changes.isMember("items"));
}

TEST_F(CorvixNetScores, AnUnlockSetsTheProgressToTheRangeAgainstTheCachedTarget)
{
    EXPECT_FALSE(m_achievement.IsUnlocked());
    // The second Unlock changes nothing: the difference stays at 1, not 2.
    m_achievement.Unlock();
    m_achievement.Unlock();
    const Json::Value& item = (*m_client->GetAchievementsUp())["items"]["101"];
    EXPECT_EQ(item, CorvixNetTest::ParseJson(R"({"differenceSinceLastSync":1,"progress":1,"achievementId":"101"})"));
    EXPECT_NE(m_files.Plain(CorvixNetTest::UserDocument("skarvel", "guest", "achievementsup.json"))
                  .find("\"differenceSinceLastSync\":1"),
              std::string::npos);
    // Without a target in the cache it never counts as unlocked.
    EXPECT_FALSE(m_achievement.IsUnlocked());
    // "101" has a target of 1, which the progress of 1 meets. "102" has a non-string name, which
    // is expected to give a null name.
    m_client->GetAchievements()->GetRef("items") = CorvixNetTest::ParseJson(R"({"101": {"name": "Fifty", "description": "Run 50 m",
        "maxProgress": 1}, "102": {"name": 3, "maxProgress": 2}})");
    EXPECT_TRUE(m_achievement.IsUnlocked());
    EXPECT_STREQ(m_achievement.GetName(), "Fifty");
    EXPECT_STREQ(m_achievement.GetDescription(), "Run 50 m");

    Ombrel::CorvixNet_Achievement second("ACH_DISTANCE_TOTAL");
    second.SetProviderID("102");
    // A range of 3 against a maximum of 2 still counts as unlocked.
    second.SetRange(3);
    second.ForceUnlock();
    EXPECT_TRUE(second.IsUnlocked());
    EXPECT_EQ(second.GetName(), nullptr);
    // Without a provider id the achievement finds nothing in the cache: no name, no description
    // and never unlocked.
    Ombrel::CorvixNet_Achievement unnamed("ACH_NONE");
    EXPECT_EQ(unnamed.GetName(), nullptr);
    EXPECT_EQ(unnamed.GetDescription(), nullptr);
    EXPECT_FALSE(unnamed.IsUnlocked());
}

TEST_F(CorvixNetScores, TheIconIsAskedForUntilItsFileArrives)
{
    m_client->GetAchievements()->GetRef("items") =
        CorvixNetTest::ParseJson(R"({"101": {"iconUrl": "http://127.0.0.1:1/icon.png"}, "102": {"name": "no icon"}})");
    Ombrel::DownloadManager* downloads = Ombrel::DownloadManager::GetInstance();
    // The first call finds no file and queues a download. The second call must not queue another,
    // hence the count of one below.
    EXPECT_TRUE(m_achievement.GetIcon().IsEmpty());
    EXPECT_TRUE(m_achievement.GetIcon().IsEmpty());
    ASSERT_EQ(downloads->GetCurrentRequests().size(), 1u);
    // Held already: the name comes back on the same call.
    Ombrel::CorvixNet_Achievement other("ACH_OTHER");
    other.SetProviderID("101");
    Ombrel::HttpResponse response;
    response.SetHttpResponseCode(200);
    // The test delivers a 200 response with three bytes itself, so the address is never contacted.
    response.WriteToResponseBuffer(reinterpret_cast<const u8*>("png"), 3);
    downloads->OnDownloadResponse(downloads->GetCurrentRequests().begin()->second, nullptr, &response);
    // Once the response is in, the icon is the file name that DownloadManager gives for the URL.
    EXPECT_STREQ(m_achievement.GetIcon().c_str(), Ombrel::DownloadManager::FileNameFor("http://127.0.0.1:1/icon.png").c_str());
    // Another achievement with the same provider id gets the same file, with no new request.
    EXPECT_STREQ(other.GetIcon().c_str(), m_achievement.GetIcon().c_str());
    Ombrel::CorvixNet_Achievement iconless("ACH_ICONLESS");
    iconless.SetProviderID("102");
    // An entry without "iconUrl" gives an empty icon and queues nothing. The finished request has
    // also been removed, so the list is empty.
    EXPECT_TRUE(iconless.GetIcon().IsEmpty());
    EXPECT_TRUE(downloads->GetCurrentRequests().empty());
}
