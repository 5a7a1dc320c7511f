// Statistics events: appended in order of creation to the one shared document, which only
// the stash saves.

#include <gtest/gtest.h>

#include <string>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Statistics.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"

using Ombrel::CorvixNet_Statistics;

namespace
{
    class CorvixNetStatistics : public ::testing::Test
    {
    protected:
        // The instance lives for the whole program, so each test starts from an empty document.
        void SetUp() override { CorvixNet_Statistics::GetInstance()->GetStatistics()->ClearFile(); }
        const Json::Value& StatisticsEvents() const
        {
            return (*CorvixNet_Statistics::GetInstance()->GetStatistics())["statistics"]["events"];
        }
        CorvixNetTest::ScratchFiles m_files;
    };
}

TEST_F(CorvixNetStatistics, EventsAppendInOrderWithTheirTypeAndId)
{
    CorvixNet_Statistics* statistics = CorvixNet_Statistics::GetInstance();
    EXPECT_EQ(statistics, CorvixNet_Statistics::GetInstance());
    statistics->CreateEvent("media7", Ombrel::IMPRESSION);
    ASSERT_EQ(StatisticsEvents().size(), 1u);
    statistics->CreateEvent("media7", Ombrel::CLICK);
    statistics->CreateEvent("", Ombrel::GENERIC);
    const Json::Value& events = StatisticsEvents();
    ASSERT_EQ(events.size(), 3u);
    const struct
    {
        const char* id;
        int eventId;
    } statisticsExpected[] = {{"media7", 1}, {"media7", 2}, {"", 0}};
    for (Json::ArrayIndex i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i]["id"].asString(), statisticsExpected[i].id) << i;
        EXPECT_EQ(events[i]["eventId"].asInt(), statisticsExpected[i].eventId) << i;
        EXPECT_TRUE(events[i]["ts"].isInt()) << i;
    }
    EXPECT_LE(events[0]["ts"].asInt(), events[1]["ts"].asInt());
    // Marked for the next request's upload.
    Json::Value up;
    statistics->GetStatistics()->GetSyncUpChanges(up);
    EXPECT_EQ(up["statistics"]["events"].size(), 3u);
}

TEST_F(CorvixNetStatistics, AStatisticsMemberOfAnotherTypeIsReplaced)
{
    // A document damaged on disk must not throw out of the next event.
    CorvixNet_Statistics::GetInstance()->GetStatistics()->ForceSetValue<int>("statistics", 4, false);
    CorvixNet_Statistics::GetInstance()->CreateEvent("a", Ombrel::CLICK);
    EXPECT_EQ(StatisticsEvents().size(), 1u);
}
