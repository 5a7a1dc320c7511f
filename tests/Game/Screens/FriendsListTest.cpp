// The friends score cache: entries merged by the name's hash and only raised, labels cut to
// 13 capitals, the player's own entry winning its window without a draw from the shared
// generator, answers of the download merged only without an error, and no download on this
// platform whatever the schedule says.

#include <gtest/gtest.h>

#include <string>

#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/Screens/FriendsList.h"
#include "Source/File/StringHash.h"
#include "Source/Network/SocialNetworking/Leaderboard.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Support/FakeSocialNetworkProvider.h"

namespace
{
    // Uses the shared fake Scoreloop provider and saves the signed-in user, game_work.bestDistance
    // and game_work.showFriendMarkers, so that TearDown restores the globals each test changes.
    class FriendsCache : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_provider = &SocialTest::SharedScoreloop();
            m_before = m_provider->GetSignedInUser();
            m_best = game_work.bestDistance;
            m_markers = game_work.showFriendMarkers;
        }
        void TearDown() override
        {
            m_provider->SetSignedInUser(m_before);
            game_work.bestDistance = m_best;
            game_work.showFriendMarkers = m_markers;
        }
        void SignIn(SocialTest::NamedUser* user) { m_provider->SetSignedInUser(user); }

        SocialTest::FakeProvider* m_provider = nullptr;
        Ombrel::ISocialNetworkUser* m_before = nullptr;
        u32 m_best = 0;
        u8 m_markers = 0;
    };
}

// UpdateMyScore reads game_work.bestDistance for the signed-in user. Across 800, 1200 and 1000
// there is one entry, and it keeps 1200 because the later 1000 does not lower it.
TEST_F(FriendsCache, ThePlayersOwnBestIsOneEntryThatOnlyRises)
{
    SocialTest::NamedUser me("Ada");
    SignIn(&me);
    FriendsList list;
    for (u32 best : {800u, 1200u, 1000u})
    {
        game_work.bestDistance = best;
        list.UpdateMyScore();
    }
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Scores()[0]->m_score, 1200);
    EXPECT_TRUE(list.Scores()[0]->IsCurrentUser());

    SignIn(nullptr);
    FriendsList nobody;
    nobody.UpdateMyScore();
    EXPECT_EQ(nobody.Count(), 0u) << "no signed-in user, no entry";
}

// "nightowl" and "NightOwl" merge into one entry whose score rises from 300 to 500. The 20-letter
// name is cut to 13 capitals. At the tie of 500, NIGHTOWL, added first, comes ahead of ZED.
TEST_F(FriendsCache, LabelsAreThirteenCapitalsAndNamesMatchWithoutCase)
{
    FriendsList list;
    list.AddScore("nightowl", 300);
    list.AddScore("abcdefghijklmnopqrst", 200);
    list.AddScore("NightOwl", 500);
    list.AddScore("zed", 500);
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_STREQ(list.Scores()[0]->m_displayName, "NIGHTOWL");
    EXPECT_EQ(list.Scores()[0]->m_score, 500) << "raised, and first of the equal scores";
    EXPECT_STREQ(list.Scores()[1]->m_displayName, "ZED");
    EXPECT_STREQ(list.Scores()[2]->m_displayName, "ABCDEFGHIJKLM");
}

// The window 1000 to 2000 holds b, Ada and c, bounds included. With Ada signed in, her entry is
// returned; the generator copy taken beforehand yields the same next number, which proves nothing
// was drawn.
TEST_F(FriendsCache, TheOwnEntryWinsItsWindowWithoutADrawElseOneIsDrawn)
{
    SocialTest::NamedUser me("Ada");
    SignIn(&me);
    FriendsList list;
    for (const auto& e : {std::make_pair("a", 2500), std::make_pair("b", 2000), std::make_pair("Ada", 1500),
                          std::make_pair("c", 1000)})
        list.AddScore(e.first, e.second);

    MersenneTwister before = MathHelper::mt;
    FriendsScore* own = list.GetFriend(1000.0f, 2000.0f);
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->m_displayName, "ADA");
    EXPECT_EQ(before.genrand_int31(), MathHelper::mt.genrand_int31()) << "no number drawn";

    // Without a signed-in user, the copy's next draw mod 2 predicts which of b and c is picked. A
    // window of 1000.5 to 1999.5 holds neither, and an empty list gives null.
    SignIn(nullptr);
    FriendsList friends;
    friends.AddScore("b", 2000);
    friends.AddScore("c", 1000);
    MersenneTwister copy = MathHelper::mt;
    FriendsScore* drawn = friends.GetFriend(1000.0f, 2000.0f);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn, friends.Scores()[static_cast<size_t>(copy.genrand_int31() % 2)]);
    EXPECT_EQ(friends.GetFriend(1000.5f, 1999.5f), nullptr);
    EXPECT_EQ(FriendsList().GetFriend(0.0f, 1e9f), nullptr);
}

// The answer with error type 1 adds nothing. The error-free answer adds bob but skips the entry
// with no user. A new view releases the one held before it, and the cache's destructor releases
// the last one.
TEST_F(FriendsCache, ADownloadAnswerMergesOnlyWithoutAnErrorAndTheHeldViewIsReleasedWhenReplaced)
{
    SocialTest::NamedUser bob("bob"), cy("cy");
    SocialTest::FixedView first, second;
    first.Add(&bob, 700);
    first.Add(nullptr, 900);
    second.Add(&cy, 400);
    {
        FriendsList list;
        list.LeaderboardDownloaded(Ombrel::SocialNetworkErrorType(1), &first);
        EXPECT_EQ(list.Count(), 0u);
        list.LeaderboardDownloaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &first);
        EXPECT_EQ(list.Count(), 1u) << "an entry without a user adds nothing";
        EXPECT_EQ(first.releases, 0) << "the same view again";
        list.LeaderboardDownloaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &second);
        EXPECT_EQ(first.releases, 1);
        EXPECT_EQ(list.Count(), 2u);
    }
    EXPECT_EQ(second.releases, 1) << "released with the cache";
}

// A new list starts scheduled. Update with markers on keeps the schedule, LoadLeaderboards clears
// it, and ScheduleDownload sets it again only while markers are on.
TEST_F(FriendsCache, ScheduledOnlyWithMarkersOnAndNeverDownloadedHere)
{
    FriendsList list;
    EXPECT_TRUE(list.IsDownloadScheduled());
    game_work.showFriendMarkers = 1;
    list.Update();
    EXPECT_TRUE(list.IsDownloadScheduled()) << "no provider of the kind the download needs";
    list.LoadLeaderboards();
    EXPECT_FALSE(list.IsDownloadScheduled());
    game_work.showFriendMarkers = 0;
    list.ScheduleDownload();
    EXPECT_FALSE(list.IsDownloadScheduled());
    game_work.showFriendMarkers = 1;
    list.ScheduleDownload();
    EXPECT_TRUE(list.IsDownloadScheduled());
}
