// The proxies the game holds for an id: reads from the preferred provider, changes to
// every provider, and the rewards aggregate's choice of provider.

#include <gtest/gtest.h>

#include "Source/Network/SocialNetworking/AggregateProxies.h"
#include "tests/Source/Network/SocialNetworking/SocialManagerFixture.h"

namespace
{
    // Stands in for a provider's rewards object. It counts point requests and sums the points
    // added, so a test can see which provider a rewards call reached.
    class ProxyRewards : public Ombrel::SocialNetworkRewardsProvider
    {
    public:
        void ShowDashboard(bool) override {}
        bool IsLoggedIn() override { return true; }
        void GetPoints(const char*) override { ++requests; }
        void AddPoints(const char*, int numPoints, int) override { points += numPoints; }
        int requests = 0;
        int points = 0;
    };

    // Does nothing; it exists only so a non-null points callback can be set and then read back.
    void ProxyRewardPoints(Ombrel::SocialNetworkErrorType, Ombrel::SocialNetworkProviderType, int) {}

    class AggregateProxies : public SocialManagerTest::Fixture
    {
    };
}

// The score reaches both fake providers whatever each answers. The result is the last non-NONE
// answer in provider order: none/none gives NONE, failure/none keeps the communication failure,
// and failure/general gives the later general failure.
TEST_F(AggregateProxies, AScoreGoesToEveryProviderAndTheLastRefusalIsTheAnswer)
{
    Load();
    struct Case
    {
        Ombrel::SocialNetworkErrorType first, second, result;
    } const cases[] = {
        {Ombrel::SOCIAL_NETWORK_ERROR_NONE, Ombrel::SOCIAL_NETWORK_ERROR_NONE, Ombrel::SOCIAL_NETWORK_ERROR_NONE},
        {Ombrel::SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE, Ombrel::SOCIAL_NETWORK_ERROR_NONE,
         Ombrel::SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE},
        {Ombrel::SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE, Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE,
         Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE},
    };
    for (const Case& c : cases)
    {
        corvix.Board("BEST")->answer = c.first;
        scoreloop.Board("BEST")->answer = c.second;
        EXPECT_EQ(manager->GetLeaderboard("BEST")->SubmitScore(500), c.result);
    }
    // Three cases times one submission each gives three 500s per provider, including the cases
    // where the first provider refused.
    EXPECT_EQ(corvix.Board("BEST")->submitted, (std::vector<s64>{500, 500, 500})) << "a refusal does not stop the walk";
    EXPECT_EQ(scoreloop.Board("BEST")->submitted, (std::vector<s64>{500, 500, 500}));
}

TEST_F(AggregateProxies, WithoutAPreferredProviderNobodyReceivesTheScore)
{
    // With no preferred provider the proxy is bound to nothing. Changes return NOT_SUPPORTED, and
    // reads give empty texts and false.
    Load(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE);
    Ombrel::ILeaderboard* best = manager->GetLeaderboard("BEST");
    EXPECT_EQ(best->SubmitScore(10), Ombrel::SOCIAL_NETWORK_ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(corvix.Board("BEST")->submitted.empty());
    EXPECT_TRUE(scoreloop.Board("BEST")->submitted.empty());
    EXPECT_EQ(best->LoadView(nullptr, 0, 25, Ombrel::LeaderboardDataReceivedCallback()),
              Ombrel::SOCIAL_NETWORK_ERROR_NOT_SUPPORTED);
    EXPECT_STREQ(best->GetID(), "");
    EXPECT_STREQ(best->GetDisplayText(), "");
    EXPECT_FALSE(best->IsVisible());
}

// The aggregate score is the largest of the providers' scores, floored at zero. So 120/300 and
// 300/120 give 300, and -5/-5 gives 0. The last case shows values past 32 bits compare in full.
TEST_F(AggregateProxies, TheBestScoreOverAllProvidersNeverGoesBelowZero)
{
    Load();
    struct Case
    {
        s64 first, second, best;
    } const cases[] = {{120, 300, 300}, {300, 120, 300}, {-5, -5, 0}, {-5, 0, 0}, {4294967296LL, 4294967295LL, 4294967296LL}};
    for (const Case& c : cases)
    {
        corvix.Board("BEST")->score = c.first;
        scoreloop.Board("BEST")->score = c.second;
        EXPECT_EQ(manager->GetLeaderboard("BEST")->GetScore(), c.best) << c.first << " " << c.second;
    }
}

// After Load with its default, only the Scoreloop fake receives the view request for page 3.
TEST_F(AggregateProxies, ViewsComeFromThePreferredProviderOnlyAndAProviderWithoutTheIdIsSkipped)
{
    Load();
    Ombrel::ILeaderboard* best = manager->GetLeaderboard("BEST");
    EXPECT_EQ(best->LoadView(nullptr, 3, 25, Ombrel::LeaderboardDataReceivedCallback()), Ombrel::SOCIAL_NETWORK_ERROR_NONE);
    EXPECT_EQ(scoreloop.Board("BEST")->views, std::vector<u32>{3});
    EXPECT_TRUE(corvix.Board("BEST")->views.empty());

    // The first provider loses its object under the id: the fan-out passes it by.
    corvix.Destroy();
    // With the first provider's object gone, the submission still succeeds and reaches the second
    // provider alone.
    EXPECT_EQ(manager->GetLeaderboard("BEST")->SubmitScore(7), Ombrel::SOCIAL_NETWORK_ERROR_NONE);
    EXPECT_EQ(scoreloop.Board("BEST")->submitted, std::vector<s64>{7});
}

// One change goes to both fakes, and each applies its own achievement rules. The first already
// sits at range 3, so its increment is ignored and nothing is sent, while the second goes from 0
// to 1.
TEST_F(AggregateProxies, AchievementChangesReachEveryProviderWhichAppliesItsOwnRules)
{
    Load();
    SocialTest::FakeAchievement* a = corvix.Achievement("RUN");
    SocialTest::FakeAchievement* b = scoreloop.Achievement("RUN");
    ASSERT_TRUE(a && b);
    a->SetProgress(3);
    a->submissions = 0;
    Ombrel::IAchievement* run = manager->GetAchievement("RUN");
    run->IncrementProgress();
    EXPECT_EQ(a->GetProgress(), 3) << "already at its range";
    EXPECT_EQ(a->submissions, 0) << "nothing submitted at the range";
    EXPECT_EQ(b->GetProgress(), 1);
    // The forced unlock submits on the first fake even at its range, and brings the second to 3.
    run->ForceUnlock();
    EXPECT_EQ(a->submissions, 1) << "a forced unlock submits at the range";
    EXPECT_EQ(b->GetProgress(), 3);
    run->SetProgress(8);
    EXPECT_EQ(a->GetProgress(), 8);
    EXPECT_TRUE(run->IsUnlocked());
    EXPECT_EQ(run->GetProgress(), 8) << "read from the preferred provider";
    // Unlock pulls the first fake down from 8 to its range of 3 and leaves the second at 3.
    run->Unlock();
    EXPECT_EQ(a->GetProgress(), 3);
    EXPECT_EQ(b->GetProgress(), 3);
    EXPECT_STREQ(run->GetName(), "Run");
    EXPECT_EQ(run->GetRange(), 3);
}

// An unbound achievement proxy answers empty texts, range 0 and locked. Its changes reach no
// provider, so both fakes stay at progress 0.
TEST_F(AggregateProxies, AProxyBoundToNothingAnswersEmptyTextsAndZeros)
{
    Load(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE);
    Ombrel::IAchievement* run = manager->GetAchievement("RUN");
    EXPECT_STREQ(run->GetName(), "");
    EXPECT_STREQ(run->GetDescription(), "");
    EXPECT_STREQ(run->GetID(), "");
    EXPECT_EQ(run->GetRange(), 0);
    EXPECT_FALSE(run->IsUnlocked());
    run->Unlock();
    run->IncrementProgress();
    EXPECT_EQ(corvix.Achievement("RUN")->GetProgress(), 0);
    EXPECT_EQ(scoreloop.Achievement("RUN")->GetProgress(), 0);
}

// Proxies handed out by the manager ignore Release: after it, the same pointers come back and
// still answer reads. This includes the one looked up under an empty id.
TEST_F(AggregateProxies, TheManagersProxiesRefuseReleaseAndOnesMadeByTheirHolderGo)
{
    Load();
    Ombrel::ILeaderboard* best = manager->GetLeaderboard("BEST");
    Ombrel::IAchievement* run = manager->GetAchievement("RUN");
    best->Release();
    run->Release();
    manager->GetLeaderboard("")->Release();
    EXPECT_EQ(manager->GetLeaderboard("BEST"), best);
    EXPECT_EQ(manager->GetAchievement("RUN"), run);
    EXPECT_STREQ(best->GetDisplayText(), "Best");

    // A proxy the test builds itself is freed by its Release call; nothing else deletes it.
    Ombrel::LeaderboardAggregateProxy* own = new Ombrel::LeaderboardAggregateProxy(manager, "BEST");
    EXPECT_STREQ(own->GetDisplayText(), "Best");
    own->Release();
    Ombrel::AchievementAggregateProxy* ownAchievement = new Ombrel::AchievementAggregateProxy(manager, "RUN");
    ownAchievement->Release();
}

// An achievement proxy keeps the provider it was bound to when looked up. Changing the preferred
// provider leaves a held proxy reading the first provider's 2, and only a new look-up reads the
// second provider's 0.
TEST_F(AggregateProxies, ABindingHoldsUntilTheNextLookUp)
{
    Load(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET);
    Ombrel::IAchievement* run = manager->GetAchievement("RUN");
    corvix.Achievement("RUN")->SetProgress(2);
    manager->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    EXPECT_EQ(run->GetProgress(), 2) << "still bound to the first";
    EXPECT_EQ(manager->GetAchievement("RUN")->GetProgress(), 0) << "rebound by the look-up";
}

// The rewards aggregate is fetched before Load and used after it. Before any provider claims
// rewards it is logged out, has a null callback, and drops added points.
TEST_F(AggregateProxies, RewardsGoToThePreferredProviderWhenItHasThemElseTheFirstThatHas)
{
    Ombrel::ISocialNetworkRewardsProvider* rewards = manager->GetRewardsProvider();
    Load();
    EXPECT_FALSE(rewards->IsLoggedIn()) << "nobody has rewards";
    EXPECT_TRUE(rewards->GetPointsRetrievedCallback().IsNull());
    rewards->AddPoints("c", 5, 0);

    ProxyRewards corvixRewards, scoreloopRewards;
    corvix.rewards = &corvixRewards;
    scoreloop.rewards = &scoreloopRewards;
    // Only the first provider claims rewards, so points go to it even though it is not the
    // preferred one.
    corvix.Can(Ombrel::SOCIAL_NETWORK_PROVIDER_CAPABILITY_REWARDS);
    rewards->AddPoints("c", 5, 0);
    EXPECT_EQ(corvixRewards.points, 5) << "the preferred provider has no rewards";
    // Once the preferred provider also claims rewards, points and the callback go to it alone. The
    // other provider's callback stays null.
    scoreloop.Can(Ombrel::SOCIAL_NETWORK_PROVIDER_CAPABILITY_REWARDS);
    rewards->AddPoints("c", 2, 0);
    rewards->SetPointsRetrievedCallback(Ombrel::RewardPointsRetrievedCallback(&ProxyRewardPoints));
    EXPECT_EQ(scoreloopRewards.points, 2);
    EXPECT_FALSE(scoreloopRewards.GetPointsRetrievedCallback().IsNull());
    EXPECT_TRUE(corvixRewards.GetPointsRetrievedCallback().IsNull());
    EXPECT_FALSE(rewards->GetPointsRetrievedCallback().IsNull());
    EXPECT_TRUE(rewards->IsLoggedIn());
}
