// The Scoreloop provider over the local client library: start-up and its refusals, the
// signed-in user, posting the best distance, loading the top of the board into a view,
// and the achievements' trace.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformStandIn/StandIn.h"
#include "SocialNetworks/Scoreloop/Achievement_Scoreloop.h"
#include "SocialNetworks/Scoreloop/Leaderboard_Scoreloop.h"
#include "SocialNetworks/Scoreloop/RegisterScoreloop.h"
#include "SocialNetworks/Scoreloop/ScoreloopTrace.h"
#include "SocialNetworks/Scoreloop/SocialNetworkProvider_Scoreloop.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Source/Network/SocialNetworking/SocialManagerFixture.h"
#include "tests/Support/ScoreloopService.h"

using namespace Ombrel;

namespace
{
    // Returns a fixed game id and secret for the two key names and an empty text for any other
    // name. The start test checks that exactly these reached the library.
    const char* ScoreloopProviderTestKey(const char* name)
    {
        if (std::strcmp(name, "ScoreloopGameId") == 0)
            return "0d2f4c1e-7b3a-4c59-9e61-2f8a1b7c3d40";
        if (std::strcmp(name, "ScoreloopGameSecret") == 0)
            return "test secret";
        return "";
    }

    // What reached a leaderboard callback: one line per entry, "<name> <score> <text>".
    struct ScoreloopProviderViews
    {
        // One inner list per callback received, in the order the callbacks arrived.
        std::vector<std::vector<std::string>> views;
        // Every load here is expected to succeed, with no global ranking set on any entry. The
        // receiver releases each view it is given, so nothing it receives is left alive at
        // teardown.
        void Receive(SocialNetworkErrorType error, ILeaderboardView* view)
        {
            EXPECT_EQ(error, SOCIAL_NETWORK_ERROR_NONE);
            std::vector<std::string> lines;
            for (u32 i = 0; i < view->GetItemCount(); ++i)
            {
                LeaderboardEntry* entry = view->GetEntry(static_cast<s32>(i));
                EXPECT_FALSE(entry->HasValue(LeaderboardEntry::LEADERBOARD_ENTRY_KEY_GLOBAL_RANKING));
                lines.push_back(std::string(entry->GetUser()->GetDisplayName()) + " " +
                                std::to_string(entry->GetScore()) + " " +
                                entry->GetValue(LeaderboardEntry::LEADERBOARD_ENTRY_KEY_EPOCH));
            }
            views.push_back(lines);
            view->Release();
        }
        LeaderboardDataReceivedCallback Callback()
        {
            // Binds to this object, so the receiver must outlive the load; as a fixture member it
            // lasts the whole test.
            return LeaderboardDataReceivedCallback(this, &ScoreloopProviderViews::Receive);
        }
    };

    class ScoreloopProvider : public SocialManagerTest::Fixture
    {
    protected:
        void SetUp() override
        {
            SocialManagerTest::Fixture::SetUp();
            StandIn::Reset();
            // These tests read the provider's own trace, which is off unless asked for.
            ScoreloopTraceEnabled() = true;
            SetScoreloopKeySource(&ScoreloopProviderTestKey);
            Seed({{"ann", 1500}, {"bob", 900}, {"tester", 700, true}, {"cy", 300}});
        }
        void TearDown() override
        {
            // The checks below run after the base TearDown, so a provider or library object still
            // alive at that point counts as left behind.
            SocialManagerTest::Fixture::TearDown();
            EXPECT_FALSE(SocialNetworkProvider_Scoreloop::HasInstance());
            EXPECT_EQ(StandIn::ScoreloopLiveObjects(), 0);
            SetScoreloopKeySource(nullptr);
            ScoreloopTraceEnabled() = false;
            StandIn::Reset();
            std::filesystem::remove_all(folder);
        }
        // Rewrites the service file in the test folder. With no switches given, every request is
        // accepted.
        void Seed(const std::vector<ScoreloopTest::SeedUser>& users, const std::string& switches = "{}")
        {
            ScoreloopTest::SeedService(folder, users, switches);
        }
        // Registered, its settings read and started; stdout and stderr of the start kept.
        SocialNetworkProvider_Scoreloop* Start()
        {
            // The settings declare one achievement, RUN with range 4, and the two boards. Both
            // streams are captured across registration, LoadSettings and Initialize, so startOut
            // and startErr hold only the start's output.
            files.Write("social.xml", SocialSettingsTest::Settings(
                                          "<achievement id=\"RUN\" name=\"n\" description=\"d\" range=\"4\"/>",
                                          "<leaderboard id=\"TOTAL_DISTANCE\" displayText=\"t\"/>"
                                          "<leaderboard id=\"BEST_DISTANCE\" displayText=\"b\"/>"));
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            RegisterScoreloop();
            SocialNetworkProvider_Scoreloop* provider = SocialNetworkProvider_Scoreloop::GetInstance();
            provider->LoadSettings("social.xml", nullptr, nullptr, nullptr);
            provider->Initialize();
            startOut = testing::internal::GetCapturedStdout();
            startErr = testing::internal::GetCapturedStderr();
            return provider;
        }
        // Each call runs one pass of the local service. Two passes is the default; tests that step
        // frame by frame use one.
        void Passes(int count = 2)
        {
            for (int i = 0; i < count; ++i)
                ScoreloopTest::RunPass();
        }
        std::string SignedInName(SocialNetworkProvider_Scoreloop* provider)
        {
            ISocialNetworkUser* user = provider->GetSignedInUser();
            return user ? user->GetDisplayName() : "<none>";
        }

        const std::string folder = "scoreloop_provider_test";
        SocialSettingsTest::Files files;
        std::string startOut, startErr;
        ScoreloopProviderViews received;
    };
}

// The second registration traces only its check, keeps the first instance, and the manager returns
// that same provider.
TEST_F(ScoreloopProvider, RegisteringTwiceMakesOneProvider)
{
    testing::internal::CaptureStdout();
    RegisterScoreloop();
    SocialNetworkProvider_Scoreloop* first = SocialNetworkProvider_Scoreloop::GetInstance();
    RegisterScoreloop();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[Scoreloop Sample] Checking before registering Scoreloop\n"
                   "[Scoreloop Sample] Registering Scoreloop\n"
                   "[Scoreloop Sample] Checking before registering Scoreloop\n");
    EXPECT_EQ(SocialNetworkProvider_Scoreloop::GetInstance(), first);
    EXPECT_EQ(manager->GetSpecificProvider(SOCIAL_NETWORK_PROVIDER_SCORELOOP), first);
}

// A clean start traces every step in order, writes nothing to stderr, and hands the test keys to
// the library. It claims only capabilities 11, 12 and 14, and is already asking for the user.
TEST_F(ScoreloopProvider, AStartTracesItsStepsTakesTheKeysAndSetsExactlyItsCapabilities)
{
    SocialNetworkProvider_Scoreloop* provider = Start();
    EXPECT_EQ(startOut, "[Scoreloop Sample] Checking before registering Scoreloop\n"
                        "[Scoreloop Sample] Registering Scoreloop\n"
                        "[Scoreloop Sample] LoadSettings to Scoreloop\n"
                        "[Scoreloop Sample] Create Achievement Scoreloop RUN\n"
                        "[Scoreloop Sample] Create Leaderboard Scoreloop TOTAL_DISTANCE\n"
                        "[Scoreloop Sample] Create Leaderboard Scoreloop BEST_DISTANCE\n"
                        "[Scoreloop Sample] Finished loading settings for Scoreloop\n"
                        "[Scoreloop Sample] Leaving SNP_Scoreloop::Initialize()\n");
    EXPECT_EQ(startErr, "");
    EXPECT_EQ(StandIn::ScoreloopGameId(), "0d2f4c1e-7b3a-4c59-9e61-2f8a1b7c3d40");
    EXPECT_EQ(StandIn::ScoreloopGameSecret(), "test secret");
    std::vector<int> set;
    for (int c = 0; c < SOCIAL_NETWORK_PROVIDER_CAPABILITY_COUNT; ++c)
        if (provider->HasCapability(static_cast<SocialNetworkProviderCapability>(c)))
            set.push_back(c);
    EXPECT_EQ(set, (std::vector<int>{11, 12, 14}));
    EXPECT_TRUE(provider->IsUserOperationInProgress());
}

// A page number is also the capability to show that page, and what a provider claims puts
// up buttons (the results screen's find-friends): every page claimed opens, none lead nowhere.
TEST_F(ScoreloopProvider, ItClaimsOnlyDashboardPagesItOpens)
{
    // Walks every dashboard page index and checks that any page claimed as a capability actually
    // opens.
    SocialNetworkProvider_Scoreloop* provider = Start();
    for (int page = 0; page < SOCIAL_NETWORK_DASHBOARD_COUNT; ++page)
        if (provider->HasCapability(static_cast<SocialNetworkProviderCapability>(page)))
            EXPECT_TRUE(provider->LaunchDashboardPage(static_cast<SocialNetworkDashboardPage>(page), nullptr))
                << "page " << page << " claimed and not opened";
    manager->SetPreferredProvider(SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    EXPECT_FALSE(manager->PreferredHasCapability(SOCIAL_NETWORK_DASHBOARD_PAGE_ADD_FRIENDS));
}

// Each switch refuses one start step. users says whether a user controller was made, and so
// whether sign-in still works; posts says whether PostScore still starts. Every refusal prints its
// message, stops before "Leaving", and leaves no capability claimed.
TEST_F(ScoreloopProvider, ARefusedStartStopsWithItsMessageAndNoCapability)
{
    // The controllers made before the refusal still work; the missing ones do nothing.
    struct
    {
        const char* switches;
        const char* error;
        bool users, posts;
    } cases[] = {
        {"{\"client\": 4}",
         "Hint: check bar descriptor to ensure read_device_identifying_information is one of the requested actions.: "
         "4\n",
         false, false},
        {"{\"client\": 7}", "Error initializing scoreloopcore: 7\n", false, false},
        {"{\"userController\": 9}", "Error creating user controller: 9\n", false, false},
        {"{\"scoreController\": 9}", "Error creating score controller: 9\n", true, false},
        {"{\"scoresController\": 9}", "Error creating scores (leaderboard) controller: 9\n", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.switches);
        Seed({{"tester", 1, true}}, c.switches);
        SocialNetworkProvider_Scoreloop* provider = Start();
        EXPECT_EQ(startErr, c.error);
        EXPECT_EQ(startOut.find("Leaving"), std::string::npos);
        for (int cap = 0; cap < SOCIAL_NETWORK_PROVIDER_CAPABILITY_COUNT; ++cap)
            EXPECT_FALSE(provider->HasCapability(static_cast<SocialNetworkProviderCapability>(cap))) << cap;
        provider->Update();
        EXPECT_EQ(provider->IsUserOperationInProgress(), c.users);
        EXPECT_EQ(provider->PostScore(10, 1), c.posts);
        EXPECT_FALSE(provider->FetchLeaderBoard());
        Passes();
        EXPECT_EQ(SignedInName(provider), c.users ? "tester" : "<none>");
        // Destroys the provider so the next case registers and starts a fresh one.
        SocialManagerTest::ResetManager();
    }
}

// SC_OK, invalid user data and a server error all still yield the user, and a "null" login reads
// as "Unknown". A failed request leaves no user and keeps the user operation marked in progress,
// which is what stops further requests.
TEST_F(ScoreloopProvider, UserCompletionsMakeTheSignedInUserOrStopAsking)
{
    struct
    {
        const char* player;
        int completion;
        const char* name;
        bool askingStops;
    } cases[] = {
        {"tester", SC_OK, "tester", false},
        {"tester", SC_INVALID_USER_DATA, "tester", false},
        {"tester", SC_HTTP_SERVER_ERROR, "tester", false},
        {"null", SC_OK, "Unknown", false},
        {"tester", SC_REQUEST_FAILED, "<none>", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.player) + " " + std::to_string(c.completion));
        Seed({{c.player, 1, true}}, "{\"requestUserCompletion\": " + std::to_string(c.completion) + "}");
        SocialNetworkProvider_Scoreloop* provider = Start();
        // Every frame asks; each completion replaces the user (the old one must not leak).
        for (int frame = 0; frame < 6; ++frame)
        {
            provider->Update();
            Passes(1);
        }
        EXPECT_EQ(SignedInName(provider), c.name);
        // Any user made this way has an empty id, is not flagged as the signed-in user, and
        // reports the Scoreloop provider type.
        if (ISocialNetworkUser* user = provider->GetSignedInUser())
        {
            EXPECT_STREQ(user->GetID(), "");
            EXPECT_FALSE(user->IsSignedInUser());
            EXPECT_EQ(user->GetProviderType(), SOCIAL_NETWORK_PROVIDER_SCORELOOP);
        }
        EXPECT_EQ(provider->IsUserOperationInProgress(), c.askingStops);
        if (c.askingStops)
        {
            // Even once the service would answer, no request goes out again.
            StandIn::ScoreloopSwitchesInUse().requestUserCompletion = 0;
            provider->Update();
            Passes();
            EXPECT_EQ(SignedInName(provider), "<none>");
        }
        SocialManagerTest::ResetManager();
    }
}

// A refused user request prints its error once at start and again on the next Update. Once the
// refusal is cleared, the next Update's request succeeds and signs in "tester".
TEST_F(ScoreloopProvider, ARefusedUserRequestIsTriedAgainNextFrame)
{
    Seed({{"tester", 1, true}}, "{\"requestUserStart\": 101}");
    SocialNetworkProvider_Scoreloop* provider = Start();
    testing::internal::CaptureStderr();
    provider->Update();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(startErr, "Error requesting scoreloop user: 101\n");
    EXPECT_EQ(err, "Error requesting scoreloop user: 101\n");
    StandIn::ScoreloopSwitchesInUse().requestUserStart = 0;
    provider->Update();
    Passes();
    EXPECT_EQ(SignedInName(provider), "tester");
}

// A submission to the total board returns NONE and traces, but starts no operation. The first
// best-distance submission starts one, and a second while it is running returns a communication
// failure. Only 2000 reaches the service, which puts it above tester's seeded 700.
TEST_F(ScoreloopProvider, OnlyTheBestDistanceBoardPostsAndOneSubmissionAtATime)
{
    SocialNetworkProvider_Scoreloop* provider = Start();
    ILeaderboard* total = provider->GetLeaderboard("TOTAL_DISTANCE");
    ILeaderboard* best = provider->GetLeaderboard("BEST_DISTANCE");
    testing::internal::CaptureStdout();
    EXPECT_EQ(total->SubmitScore(99999), SOCIAL_NETWORK_ERROR_NONE);
    EXPECT_FALSE(provider->IsScoreOperationInProgress());
    EXPECT_EQ(best->SubmitScore(2000), SOCIAL_NETWORK_ERROR_NONE);
    EXPECT_EQ(best->SubmitScore(3000), SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Scoreloop Sample] Scoreloop is submitting leaderboard score TOTAL_DISTANCE \n"
              "[Scoreloop Sample] Scoreloop is submitting leaderboard score BEST_DISTANCE \n"
              "[Scoreloop Sample] Scoreloop is submitting leaderboard score BEST_DISTANCE \n");
    Passes();
    EXPECT_FALSE(provider->IsScoreOperationInProgress());
    best->LoadView(nullptr, 0, 0, received.Callback());
    Passes();
    ASSERT_EQ(received.views.size(), 1u);
    EXPECT_EQ(received.views[0][0], "tester 2000 2000 m") << "posted to mode 1; 99999 and 3000 never went";
}

// start refused: PostScore returns false and reports at once. Completion failure: PostScore starts
// and the error appears after the passes. No network: PostScore starts and prints nothing. In
// every case the operation is cleared afterwards.
TEST_F(ScoreloopProvider, SubmissionFailuresAreReportedAndTheScoreReleased)
{
    struct
    {
        const char* switches;
        bool network;
        bool started;
        const char* error;
    } cases[] = {
        {"{\"submitScoreStart\": 101}", true, false, "Error submitting score: 101\n"},
        {"{\"submitScoreCompletion\": 300}", true, true, "Submit score failed: 300\n"},
        {"{}", false, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.switches);
        Seed({{"tester", 1, true}}, c.switches);
        SocialNetworkProvider_Scoreloop* provider = Start();
        StandIn::SetNetworkAvailable(c.network);
        testing::internal::CaptureStderr();
        EXPECT_EQ(provider->PostScore(50, 1), c.started);
        Passes();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
        EXPECT_FALSE(provider->IsScoreOperationInProgress());
        // Restores the default switches so the retry goes through.
        StandIn::ScoreloopSwitchesInUse() = StandIn::ScoreloopSwitches();
        EXPECT_TRUE(provider->PostScore(60, 1)) << "the next submission may go";
        SocialManagerTest::ResetManager();
    }
}

// Each entry keeps its formatted text as is, while its score comes from the text's leading number,
// skipping leading spaces and keeping the sign ("  -7 m" gives -7). The "null" and "-" logins show
// as "Unknown" and the empty login is left out. Filter and page 3 still return these rows.
TEST_F(ScoreloopProvider, ALoadedPageTakesTheLeadingNumberAndLeavesOutEmptyNames)
{
    Seed({{"a", 50}, {"null", 40}, {"", 30}, {"-", 20}, {"tester", 10, true}},
         "{\"formattedTexts\": [\"1200\", \"950 m\", \"x\", \"  -7 m\"]}");
    SocialNetworkProvider_Scoreloop* provider = Start();
    ILeaderboard* board = provider->GetLeaderboard("BEST_DISTANCE");
    LeaderboardFilter filter(true, 7, true);
    EXPECT_EQ(board->LoadView(&filter, 3, 50, received.Callback()), SOCIAL_NETWORK_ERROR_NONE);
    Passes();
    ASSERT_EQ(received.views.size(), 1u);
    EXPECT_EQ(received.views[0], (std::vector<std::string>{"a 1200 1200", "Unknown 950 950 m", "Unknown -7   -7 m",
                                                           "tester 10 10 m"}));
}

// Six users are seeded but at most five rows come back. The 200-digit text is cut to 126
// characters, and its score prints as 19 characters, giving "a " plus 19 plus a space plus 126.
TEST_F(ScoreloopProvider, ALongFormattedTextIsCutAndTheBoardHoldsAtMostFive)
{
    std::string longText(200, '9');
    Seed({{"a", 7}, {"b", 6}, {"c", 5}, {"d", 4}, {"e", 3}, {"tester", 2, true}},
         "{\"formattedTexts\": [\"" + longText + "\"]}");
    SocialNetworkProvider_Scoreloop* provider = Start();
    provider->GetLeaderboard("BEST_DISTANCE")->LoadView(nullptr, 0, 25, received.Callback());
    Passes();
    ASSERT_EQ(received.views.size(), 1u);
    ASSERT_EQ(received.views[0].size(), 5u);
    EXPECT_EQ(received.views[0][0].size(), std::string("a ").size() + 19 + 1 + 126);
}

// Each failure reaches no callback, prints the listed message (none for a format failure or no
// network), and clears the leaderboard operation.
TEST_F(ScoreloopProvider, ALoadThatFailsReachesNoCallback)
{
    struct
    {
        const char* switches;
        bool network;
        const char* error;
    } cases[] = {
        {"{\"formatFailsAt\": 1}", true, ""},
        {"{\"noScoreList\": true}", true, "Could not copy results to the score list.\n"},
        {"{\"loadRangeCompletion\": 101}", true, "Fetching leaderboard failed: 101\n"},
        {"{}", false, ""},
        {"{\"loadRangeStart\": 101}", true, "Error loading leaderboard score range: 101\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.switches);
        Seed({{"a", 5}, {"b", 4}, {"c", 3}, {"d", 2}, {"tester", 1, true}}, c.switches);
        SocialNetworkProvider_Scoreloop* provider = Start();
        StandIn::SetNetworkAvailable(c.network);
        testing::internal::CaptureStderr();
        provider->GetLeaderboard("BEST_DISTANCE")->LoadView(nullptr, 0, 5, received.Callback());
        Passes();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
        EXPECT_TRUE(received.views.empty());
        EXPECT_FALSE(provider->IsLeaderboardOperationInProgress());
        SocialManagerTest::ResetManager();
    }
}

// The second load is refused, yet its callback replaces the first. The older receiver gets
// nothing, and the newer one gets the first load's rows: four, one per seeded user.
TEST_F(ScoreloopProvider, ASecondLoadIsRefusedAndTheRunningViewGoesToTheNewerCallback)
{
    SocialNetworkProvider_Scoreloop* provider = Start();
    ILeaderboard* board = provider->GetLeaderboard("BEST_DISTANCE");
    ScoreloopProviderViews older;
    EXPECT_EQ(board->LoadView(nullptr, 0, 5, older.Callback()), SOCIAL_NETWORK_ERROR_NONE);
    EXPECT_EQ(board->LoadView(nullptr, 1, 5, received.Callback()), SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE);
    Passes();
    EXPECT_TRUE(older.views.empty());
    ASSERT_EQ(received.views.size(), 1u);
    EXPECT_EQ(received.views[0].size(), 4u);
    // A view nobody asks for is released, not leaked.
    EXPECT_EQ(board->LoadView(nullptr, 0, 5, LeaderboardDataReceivedCallback()), SOCIAL_NETWORK_ERROR_NONE);
    // The view with no callback must be released by the provider, or the teardown's live-object
    // count would not be zero.
    Passes();
}

TEST_F(ScoreloopProvider, AScoreloopViewCannotPage)
{
    // Built directly so paging can be checked without the service; each entry's user is allocated
    // here and handed to the view.
    LeaderboardView_Scoreloop* view = new LeaderboardView_Scoreloop();
    for (const char* name : {"a", "b", "c"})
    {
        SocialNetworkUser* user = new SocialNetworkUser();
        user->SetDisplayName(name);
        view->AddEntry(LeaderboardEntry(1, user));
    }
    EXPECT_EQ(view->PageDown(), SOCIAL_NETWORK_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(view->PageUp(), SOCIAL_NETWORK_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(view->GetItemCount(), 3u);
    // Releases each entry's user once: a double release or a leak fails under the sanitizer.
    view->Release();
}

// Achievement changes only trace. Each submit is followed by "not identified", Unlock and
// ForceUnlock add their own lines, and the mark is still set afterwards, unlike the base body,
// which clears it.
TEST_F(ScoreloopProvider, AchievementsOnlyTraceTheirProgress)
{
    SocialNetworkProvider_Scoreloop* provider = Start();
    IAchievement* run = provider->GetAchievement("RUN");
    testing::internal::CaptureStdout();
    run->SetProgress(3);
    run->IncrementProgress();
    run->Unlock();
    run->ForceUnlock();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Scoreloop Sample] Scoreloop achievement submit changes (dirty) percent: 0.000000, \n"
              "[Scoreloop Sample] Scoreloop achievement not identified\n"
              "[Scoreloop Sample] Scoreloop achievement submit changes (dirty) percent: 100.000000, \n"
              "[Scoreloop Sample] Scoreloop achievement not identified\n"
              "[Scoreloop Sample] Scoreloop Achievement unlock RUN\n"
              "[Scoreloop Sample] Scoreloop Achievement force unlock RUN\n"
              "[Scoreloop Sample] Scoreloop achievement submit changes (dirty) percent: 100.000000, \n"
              "[Scoreloop Sample] Scoreloop achievement not identified\n");
    EXPECT_TRUE(static_cast<Achievement*>(run)->IsDirty());
}

TEST_F(ScoreloopProvider, AProviderDestroyedWithRequestsInFlightIsNeitherCalledNorKept)
{
    SocialNetworkProvider_Scoreloop* provider = Start();
    // A post and a load are left in flight when the manager is reset. Destroying the provider
    // traces only its destroy line.
    provider->PostScore(5, 1);
    provider->GetLeaderboard("BEST_DISTANCE")->LoadView(nullptr, 0, 5, received.Callback());
    testing::internal::CaptureStdout();
    SocialManagerTest::ResetManager();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Scoreloop Sample] Destroy Scoreloop\n");
    EXPECT_FALSE(SocialNetworkProvider_Scoreloop::HasInstance());
    // The passes then complete the requests, and no callback is reached.
    Passes();
    EXPECT_TRUE(received.views.empty());
}
