// The stash of synchronisations in flight: differences leave the documents when a request
// goes, come back with newer changes on failure, are dropped on success, and are summed
// over every record still in flight; a start puts back the records an earlier run left.

#include <gtest/gtest.h>

#include <string>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Statistics.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "SocialNetworks/Corvixnet/src/SyncWrapper.h"
#include "Source/Network/HttpClient/HttpRequest.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"

using Ombrel::SyncWrapper;

namespace
{
    struct SyncWrapperAnswers
    {
        // Ignores the error type and number, so finishing a sync triggers nothing from the
        // callback.
        static void Record(Ombrel::SocialNetworkErrorType, int) {}
    };

    class CorvixNetStash : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Registering first lets GetInstance return the service's client, whose Initialize
            // signs in the user the tests work on.
            Ombrel::RegisterCorvixNet();
            m_client = Ombrel::SNP_CorvixNet::GetInstance();
            // Initialize's error output is captured and dropped so it stays out of the test log.
            testing::internal::CaptureStderr();
            m_client->Initialize();
            testing::internal::GetCapturedStderr();
            m_user = m_client->GetSignedInCorvixNetUser();
            // Clearing the statistics file keeps events from earlier runs out of the statistics
            // tests.
            Ombrel::CorvixNet_Statistics::GetInstance()->GetStatistics()->ClearFile();
        }
        void TearDown() override { Ombrel::SocialNetworkManager::GetInstance()->Destroy(); }

        Json::Value& Diff(Ombrel::SyncValue* document, const char* group, const char* id)
        {
            // Returns a reference into the live document, so assigning through it sets the
            // difference; on a non-const Json::Value, operator[] adds a missing member.
            return document->GetRef(group)[id]["differenceSinceLastSync"];
        }
        Json::Value& ItemDiff(const char* id) { return Diff(m_user->GetInventorySync(), "items", id); }
        Json::Value& CoinDiff(const char* id) { return Diff(m_user->GetBankSync(), "currencies", id); }
        SyncWrapper* Send()
        {
            Ombrel::HttpRequest request;
            // An empty request is enough: CreateSync moves the current differences out of the
            // documents into a new record in the stash.
            return SyncWrapper::CreateSync(request, Ombrel::SynchronizedCallback(&SyncWrapperAnswers::Record));
        }
        // The stash document holds one member per sync id, each with the differences that record
        // took.
        const Json::Value& Syncs() const { return (*m_user->GetSyncTempSync())["syncs"]; }

        CorvixNetTest::ScratchFiles m_files;
        Ombrel::SNP_CorvixNet* m_client = nullptr;
        Ombrel::SocialNetworkUser_CorvixNet* m_user = nullptr;
    };
}

TEST_F(CorvixNetStash, AnItemDifferenceMovesToTheRecordAndIsSettledByTheAnswer)
{
    // Each pass runs the same send with one outcome: true settles the record, false sends its
    // differences back.
    for (const bool accepted : {true, false})
    {
        SCOPED_TRACE(accepted);
        ItemDiff("HAT") = 5;
        ItemDiff("CAP") = 0;
        SyncWrapper* sync = Send();
        const std::string id = sync->GetSyncId();
        // Sending empties the document's difference; the five now live only in the record.
        EXPECT_EQ(ItemDiff("HAT").asInt(), 0);
        // Every id is recorded, zeros too.
        EXPECT_EQ(Syncs()[id]["items"]["HAT"].asInt(), 5);
        EXPECT_TRUE(Syncs()[id]["items"]["CAP"].isInt());
        EXPECT_EQ(SyncWrapper::GetSumItemDiffs("HAT", m_user), 5);
        // A newer change made while in flight: on success it stays 2, on failure the recorded 5 is
        // added to give 7.
        ItemDiff("HAT") = 2;
        // Every handled answer, accepted or not, raises the count by one.
        const int handled = SyncWrapper::GetNumberOfSyncs();
        sync->OnAnswerHandled(accepted);
        EXPECT_EQ(SyncWrapper::GetNumberOfSyncs(), handled + 1);
        EXPECT_FALSE(Syncs().isMember(id));
        EXPECT_EQ(SyncWrapper::GetSyncsInFlight(), 0u);
        EXPECT_EQ(ItemDiff("HAT").asInt(), accepted ? 2 : 7);
        // Only a refused answer counts as a failed sync.
        EXPECT_EQ(m_client->GetFailedSyncCount(), accepted ? 0u : 1u);
        ItemDiff("HAT") = 0;
    }
}

// Two records of 3 each sum to 6; settling the first leaves 3, failing the second leaves 0 in
// flight and 3 back in the document.
TEST_F(CorvixNetStash, RecordsInFlightAddUp)
{
    CoinDiff("test.coins") = 3;
    SyncWrapper* first = Send();
    CoinDiff("test.coins") = 3;
    SyncWrapper* second = Send();
    EXPECT_EQ(SyncWrapper::GetSumBankDiffs("test.coins", m_user), 6);
    EXPECT_EQ(SyncWrapper::GetSumBankDiffs("other", m_user), 0);
    first->OnAnswerHandled(true);
    EXPECT_EQ(SyncWrapper::GetSumBankDiffs("test.coins", m_user), 3);
    second->OnAnswerHandled(false);
    EXPECT_EQ(SyncWrapper::GetSumBankDiffs("test.coins", m_user), 0);
    EXPECT_EQ(CoinDiff("test.coins").asInt(), 3);
}

// A failed achievement restores its difference and also adds it to progress: 10 plus 2 gives 12.
TEST_F(CorvixNetStash, AFailedAchievementDifferenceAddsToDifferenceAndProgress)
{
    Ombrel::SyncValue* achievements = m_user->GetAchievementsUpSync();
    achievements->GetRef("items")["RUN"]["differenceSinceLastSync"] = 2;
    achievements->GetRef("items")["RUN"]["progress"] = 10;
    SyncWrapper* sync = Send();
    EXPECT_EQ((*achievements)["items"]["RUN"]["differenceSinceLastSync"].asInt(), 0);
    sync->OnAnswerHandled(false);
    EXPECT_EQ((*achievements)["items"]["RUN"]["differenceSinceLastSync"].asInt(), 2);
    EXPECT_EQ((*achievements)["items"]["RUN"]["progress"].asInt(), 12);
}

// The send takes the pending statistics out, leaving none; on failure the event recorded in flight
// comes first and the returned one after it.
TEST_F(CorvixNetStash, StatisticsComeBackAfterThoseRecordedInFlight)
{
    Ombrel::CorvixNet_Statistics* statistics = Ombrel::CorvixNet_Statistics::GetInstance();
    statistics->CreateEvent("before", Ombrel::IMPRESSION);
    SyncWrapper* sync = Send();
    EXPECT_TRUE((*statistics->GetStatistics())["statistics"].isNull());
    statistics->CreateEvent("during", Ombrel::CLICK);
    sync->OnAnswerHandled(false);
    const Json::Value& events = (*statistics->GetStatistics())["statistics"]["events"];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["id"].asString(), "during");
    EXPECT_EQ(events[1]["id"].asString(), "before");
}

// An id removed from the document while its record is in flight is not recreated on failure.
TEST_F(CorvixNetStash, OnlyIdsStillPresentAreRestored)
{
    ItemDiff("GONE") = 4;
    SyncWrapper* sync = Send();
    m_user->GetInventorySync()->GetRef("items").removeMember("GONE");
    sync->OnAnswerHandled(false);
    EXPECT_FALSE((*m_user->GetInventorySync())["items"].isMember("GONE"));
}

TEST_F(CorvixNetStash, TheAnswerRestoresIntoTheUserThatSentIt)
{
    CoinDiff("test.coins") = 5;
    SyncWrapper* sync = Send();
    Ombrel::SocialNetworkUser_CorvixNet* sender = m_user;
    Ombrel::SocialNetworkUser_CorvixNet* other = Ombrel::SocialNetworkUser_CorvixNet::GetUser("Other", true);
    other->SetEmail("other@example.org");
    // The base class's setter is called by name to sign in the other user; "Other" has an email,
    // so it is registered.
    m_client->Ombrel::SocialNetworkProvider::SetSignedInUser(other);
    m_user = m_client->GetSignedInCorvixNetUser();
    ASSERT_EQ(m_user, other);
    // The failure restores into the user that sent the record: the newly signed-in user's
    // difference stays 0 and the sender's returns to 5.
    sync->OnAnswerHandled(false);
    EXPECT_EQ(CoinDiff("test.coins").asInt(), 0);
    m_user = sender;
    EXPECT_EQ(CoinDiff("test.coins").asInt(), 5);
}

TEST_F(CorvixNetStash, AStartPutsBackRecordsLeftByAnEarlierRun)
{
    // The two sends below take 3 and 4 coins, the item and the achievement; a restart must bring
    // all of them back.
    CoinDiff("test.coins") = 3;
    ItemDiff("HAT") = 2;
    Ombrel::SyncValue* achievements = m_user->GetAchievementsUpSync();
    achievements->GetRef("items")["RUN"] = CorvixNetTest::ParseJson("{\"differenceSinceLastSync\":1,\"progress\":1}");
    Send();
    CoinDiff("test.coins") = 4;
    Send();
    ASSERT_EQ(Syncs().size(), 2u);
    // The quantity is read before the restart and must be the same after it, so the restored
    // differences are not counted twice.
    const int coins = m_client->GetCurrencyQty("test.coins");
    // The run ends before either answer: the next start finds both records on disk.
    Ombrel::SocialNetworkManager::GetInstance()->Destroy();
    SetUp();
    EXPECT_TRUE(Syncs().empty());
    // Both records go back into the document: 3 plus 4 gives 7.
    EXPECT_EQ(CoinDiff("test.coins").asInt(), 7);
    EXPECT_EQ(ItemDiff("HAT").asInt(), 2);
    achievements = m_user->GetAchievementsUpSync();
    EXPECT_EQ((*achievements)["items"]["RUN"]["differenceSinceLastSync"].asInt(), 1);
    // Counted once: out of the stash, back in the documents.
    EXPECT_EQ(SyncWrapper::GetSumBankDiffs("test.coins", m_user), 0);
    EXPECT_EQ(m_client->GetCurrencyQty("test.coins"), coins);
}

TEST_F(CorvixNetStash, RemovingAnUnlistedRecordDoesNothing)
{
    // Built directly rather than through CreateSync, so it is not in the list of syncs in flight.
    SyncWrapper stray((Ombrel::SynchronizedCallback(&SyncWrapperAnswers::Record)));
    // Removing a record that was never listed leaves the count at zero.
    SyncWrapper::RemoveSync(&stray);
    EXPECT_EQ(SyncWrapper::GetSyncsInFlight(), 0u);
}
