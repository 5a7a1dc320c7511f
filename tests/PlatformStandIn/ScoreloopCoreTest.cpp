// The Scoreloop client library: requests that complete through the event queue some passes
// later, the local service's ranking and formatting, its switches, and handle checks.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/bps/navigator.h"
#include "PlatformStandIn/scoreloop/ScoreloopCore.h"
#include "tests/Support/ScoreloopService.h"

namespace
{
    struct ScoreloopCoreCalls
    {
        std::vector<int> statuses;
    };

    // `userData` is the ScoreloopCoreCalls passed when the controller was made; each completion
    // appends its status, so the order and count of callbacks can be compared.
    void ScoreloopCoreRecord(void* userData, SC_Error_t status)
    {
        static_cast<ScoreloopCoreCalls*>(userData)->statuses.push_back(status);
    }

    class ScoreloopCore : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            StandIn::Reset();
            // The `true` flag marks the user the client acts as. RequestUser returns "tester", and
            // Submit changes tester's best.
            ScoreloopTest::SeedService(folder, {{"ann", 900}, {"bob", 1500}, {"tester", 700, true}, {"cy", 900}});
        }
        void TearDown() override
        {
            // Releasing the client must free every controller, score and list made from it, since
            // no library object may remain live afterwards.
            SC_Client_Release(client);
            EXPECT_EQ(StandIn::ScoreloopLiveObjects(), 0);
            StandIn::Reset();
            // SeedService writes into `folder`, and the refused-switch cases reseed it, so it is
            // removed whole.
            std::filesystem::remove_all(folder);
        }
        SC_Error_t Start()
        {
            // An InitData size of 16 is refused with SC_INVALID_ARGUMENT in
            // StaleOrWrongHandlesAreRefused, and so is a client built from it.
            EXPECT_EQ(SC_InitData_InitWithSizeAndVersion(&init, 32, 256), SC_OK);
            // The client's error is returned rather than asserted, so SwitchesRefuseOrFailEachStep
            // can expect a refusal code.
            return SC_Client_New(&client, &init, "id", "secret", "1.0", "FYY", "en");
        }
        void Controllers()
        {
            ASSERT_EQ(Start(), SC_OK);
            ASSERT_EQ(SC_Client_CreateUserController(client, &users, &ScoreloopCoreRecord, &userCalls), SC_OK);
            ASSERT_EQ(SC_Client_CreateScoreController(client, &score, &ScoreloopCoreRecord, &scoreCalls), SC_OK);
            ASSERT_EQ(SC_Client_CreateScoresController(client, &scores, &ScoreloopCoreRecord, &scoresCalls), SC_OK);
        }
        // The formatted texts of the loaded list, "<none>" without a list.
        std::vector<std::string> Board()
        {
            std::vector<std::string> texts;
            SC_ScoreList_h list = SC_ScoresController_GetScores(scores);
            // GetScores stays null until a load completes, and also after a failed load or one
            // with no list.
            if (!list)
                return {"<none>"};
            SC_ScoreFormatter_h formatter = nullptr;
            SC_Client_GetScoreFormatter(client, &formatter);
            for (unsigned i = 0; i < SC_ScoreList_GetScoresCount(list); ++i)
            {
                SC_Score_h s = SC_ScoreList_GetScore(list, i);
                SC_String_h text = nullptr;
                // A failed format leaves no string to release, so the loop moves on to the next
                // score.
                if (SC_ScoreFormatter_FormatScore(formatter, s, SC_SCORE_FORMAT_DEFAULT, &text) != SC_OK)
                {
                    texts.push_back("<failed>");
                    continue;
                }
                // A score may have no user, and SC_User_GetLogin then gives null, as does a user
                // without a login; both print "?". An empty login prints as an empty name.
                SC_String_h login = SC_User_GetLogin(SC_Score_GetUser(s));
                texts.push_back(std::string(login ? SC_String_GetData(login) : "?") + " " + SC_String_GetData(text));
                SC_String_Release(text);
            }
            return texts;
        }
        bool Submit(double result)
        {
            SC_Score_h made = nullptr;
            EXPECT_EQ(SC_Score_New(&made), SC_OK);
            SC_Score_SetResult(made, result);
            SC_Score_SetMode(made, 1);
            SC_Error_t started = SC_ScoreController_SubmitScore(score, made);
            // The score is released right after submitting, so the submission cannot depend on the
            // caller's handle. Only whether it started is returned; its completion arrives through
            // scoreCalls.
            SC_Score_Release(made);
            return started == SC_OK;
        }

        const std::string folder = "scoreloop_core_test";
        SC_InitData_t init = {};
        SC_Client_h client = nullptr;
        SC_UserController_h users = nullptr;
        SC_ScoreController_h score = nullptr;
        SC_ScoresController_h scores = nullptr;
        ScoreloopCoreCalls userCalls, scoreCalls, scoresCalls;
    };
}

TEST_F(ScoreloopCore, ARequestCompletesOnTheMainThreadTwoPassesLaterThroughTheQueue)
{
    Controllers();
    ASSERT_EQ(SC_UserController_RequestUser(users), SC_OK);
    // While the first request is outstanding, a second on the same controller is refused as busy.
    EXPECT_EQ(SC_UserController_RequestUser(users), SC_CONTROLLER_BUSY);
    navigator_request_events(0);
    StandIn::PushWindowState(1);
    // The pass handles one event, the window state pushed above, and the library leaves events
    // outside its domain alone. Its own request is still pending: no callback and no user yet.
    EXPECT_EQ(ScoreloopTest::RunPass(), 1) << "other domains are not the library's";
    EXPECT_TRUE(userCalls.statuses.empty());
    EXPECT_EQ(SC_UserController_GetUser(users), nullptr);
    // On the second pass the request completes on this thread with SC_OK, and the user is the one
    // seeded as the player.
    ScoreloopTest::RunPass();
    ASSERT_EQ(userCalls.statuses, std::vector<int>{SC_OK});
    SC_String_h login = SC_User_GetLogin(SC_UserController_GetUser(users));
    ASSERT_NE(login, nullptr);
    EXPECT_STREQ(SC_String_GetData(login), "tester");
}

TEST_F(ScoreloopCore, ARequestStartedWhileAPassDrainsWaitsForTheNextPass)
{
    Controllers();
    // With a latency of 0, a request completes in the first pass after it starts.
    StandIn::ScoreloopSwitchesInUse().latency = 0;
    ASSERT_EQ(SC_UserController_RequestUser(users), SC_OK);
    ScoreloopTest::RunPass();
    ASSERT_EQ(userCalls.statuses.size(), 1u);
    // Started after this pass's release: it must not complete in the same drain.
    ASSERT_EQ(SC_UserController_RequestUser(users), SC_OK);
    bps_event_t* event = nullptr;
    ASSERT_EQ(bps_get_event(&event, 0), BPS_SUCCESS);
    // Nothing is queued right after the second request starts, so a drain already under way cannot
    // pick it up.
    EXPECT_EQ(event, nullptr);
    ScoreloopTest::RunPass();
    EXPECT_EQ(userCalls.statuses.size(), 2u);
}

TEST_F(ScoreloopCore, TheBoardRanksHigherFirstAndTiesByWhoGotThereFirst)
{
    Controllers();
    SC_ScoresController_SetMode(scores, 1);
    ASSERT_EQ(SC_ScoresController_LoadRange(scores, 0, 5), SC_OK);
    ScoreloopTest::RunPass();
    ScoreloopTest::RunPass();
    // Results sort highest first, and the two 900s keep seed order, ann before cy. The default
    // format appends " m".
    EXPECT_EQ(Board(), (std::vector<std::string>{"bob 1500 m", "ann 900 m", "cy 900 m", "tester 700 m"}));

    // LoadRange takes a start and a count: from index 1, two scores give ann and cy.
    ASSERT_EQ(SC_ScoresController_LoadRange(scores, 1, 2), SC_OK);
    ScoreloopTest::RunPass();
    ScoreloopTest::RunPass();
    EXPECT_EQ(Board(), (std::vector<std::string>{"ann 900 m", "cy 900 m"}));
}

TEST_F(ScoreloopCore, ABetterResultIsKeptInTheServiceFileAndAWorseOneIsNot)
{
    Controllers();
    struct
    {
        double result;
        const char* expected;
    } cases[] = {{650.0, "tester 700 m"}, {900.0, "tester 900 m"}, {899.5, "tester 900 m"}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Submit(c.result));
        // The second submission is refused because the first is still pending, even with the same
        // result.
        EXPECT_FALSE(Submit(c.result)) << "one submission at a time";
        ScoreloopTest::RunPass();
        ScoreloopTest::RunPass();
        ASSERT_EQ(scoreCalls.statuses.back(), SC_OK);
        // A new client reads the file again.
        SC_Client_Release(client);
        // The old client is released and a new one made, so the board shown comes from the service
        // file, not from memory.
        Controllers();
        SC_ScoresController_SetMode(scores, 1);
        SC_ScoresController_LoadRange(scores, 0, 5);
        ScoreloopTest::RunPass();
        ScoreloopTest::RunPass();
        std::vector<std::string> board = Board();
        EXPECT_NE(std::find(board.begin(), board.end(), c.expected), board.end()) << c.result;
    }
    // The new 900 came after ann's and cy's: it ranks after them.
    EXPECT_EQ(Board()[3], "tester 900 m");
}

TEST_F(ScoreloopCore, NumbersBeyondReasonInTheServiceFileAreLeftOutOrBounded)
{
    // Results no score can hold, the order of arrival at its largest and a latency that
    // would wrap the pass number: the library reads, ranks, formats and counts on without
    // overflowing (the checked build stops at any overflow).
    const std::string path = folder + "/scoreloop.json";
    std::ofstream(path) << "{\"next\": 9223372036854775807, \"switches\": {\"latency\": 2147483647}, \"users\": ["
                           "{\"login\": \"huge\", \"best\": {\"1\": 1e300}},"
                           "{\"login\": \"inside\", \"best\": {\"1\": {\"result\": -1e30, \"at\": 3}}},"
                           "{\"login\": \"fine\", \"best\": {\"1\": 120}},"
                           "{\"login\": \"tester\", \"player\": true}]}";
    Controllers();
    ASSERT_EQ(SC_UserController_RequestUser(users), SC_OK);
    StandIn::ScoreloopSwitchesInUse().latency = 0;
    SC_ScoresController_SetMode(scores, 1);
    ASSERT_EQ(SC_ScoresController_LoadRange(scores, 0, 5), SC_OK);
    ASSERT_TRUE(Submit(300.0));
    for (int pass = 0; pass < 4; ++pass)
        ScoreloopTest::RunPass();
    // Only "fine" is left on the board: 1e300 and -1e30 are left out, and "tester" has no best in
    // mode 1.
    EXPECT_EQ(Board(), (std::vector<std::string>{"fine 120 m"}));
    ASSERT_EQ(scoreCalls.statuses, std::vector<int>{SC_OK});
    // The better score went in after the largest order of arrival the file may give.
    std::ifstream in(path);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file's next order of arrival is bounded to 2^53 = 9007199254740992, so the submission is
    // written as arrival 9007199254740993.
    EXPECT_NE(written.find(std::to_string((1LL << 53) + 1)), std::string::npos) << written;
}

TEST_F(ScoreloopCore, SwitchesRefuseOrFailEachStep)
{
    struct
    {
        const char* name;
        const char* switches;
        int client, userController, requestStart, requestCompletion;
    } cases[] = {
        {"client refused", "{\"client\": 4}", 4, -1, -1, -1},
        {"client refused otherwise", "{\"client\": 7}", 7, -1, -1, -1},
        {"user controller refused", "{\"userController\": 9}", 0, 9, -1, -1},
        {"request refused at start", "{\"requestUserStart\": 101}", 0, 0, 101, -1},
        {"request fails", "{\"requestUserCompletion\": 300}", 0, 0, 0, 300},
    };
    // A step marked -1 is never reached, because an earlier step was refused.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case resets and reseeds with its own switches, so one case's switch cannot reach
        // the next.
        StandIn::Reset();
        ScoreloopTest::SeedService(folder, {{"tester", 1, true}}, c.switches);
        ScoreloopCoreCalls calls;
        ASSERT_EQ(Start(), c.client);
        // A refused client must leave no library object live.
        if (c.client)
        {
            EXPECT_EQ(StandIn::ScoreloopLiveObjects(), 0);
            continue;
        }
        ASSERT_EQ(SC_Client_CreateUserController(client, &users, &ScoreloopCoreRecord, &calls), c.userController);
        if (c.userController == 0)
        {
            ASSERT_EQ(SC_UserController_RequestUser(users), c.requestStart);
            ScoreloopTest::RunPass();
            ScoreloopTest::RunPass();
            if (c.requestStart == 0)
            {
                // A request that started returns the completion switch's code through its callback
                // after two passes, not from the call itself.
                EXPECT_EQ(calls.statuses, std::vector<int>{c.requestCompletion});
            }
        }
        SC_Client_Release(client);
        // The pointer is cleared so TearDown's release does not touch a client this case already
        // released.
        client = nullptr;
    }
}

TEST_F(ScoreloopCore, WithTheNetworkOffRequestsCompleteWithTheServerError)
{
    Controllers();
    StandIn::SetNetworkAvailable(false);
    // With the network off, submitting and loading still start with SC_OK. Both then complete with
    // SC_HTTP_SERVER_ERROR, and no list is kept.
    ASSERT_TRUE(Submit(5000));
    ASSERT_EQ(SC_ScoresController_LoadRange(scores, 0, 5), SC_OK);
    ScoreloopTest::RunPass();
    ScoreloopTest::RunPass();
    EXPECT_EQ(scoreCalls.statuses, std::vector<int>{SC_HTTP_SERVER_ERROR});
    EXPECT_EQ(scoresCalls.statuses, std::vector<int>{SC_HTTP_SERVER_ERROR});
    EXPECT_EQ(SC_ScoresController_GetScores(scores), nullptr);
}

TEST_F(ScoreloopCore, TheListCanLackUsersLoginsOrItselfAndFormattingCanFail)
{
    // "-", "null" and "" seed a score with no user, a user with no login, and an empty login. The
    // switches make the formatting call at index 3 (the fourth) fail and give fixed texts for the
    // first two.
    ScoreloopTest::SeedService(folder, {{"-", 30}, {"null", 20}, {"", 10}, {"tester", 5, true}},
                               "{\"formatFailsAt\": 3, \"formattedTexts\": [\"a\", \"b\"]}");
    Controllers();
    SC_ScoresController_SetMode(scores, 1);
    SC_ScoresController_LoadRange(scores, 0, 5);
    ScoreloopTest::RunPass();
    ScoreloopTest::RunPass();
    SC_ScoreList_h list = SC_ScoresController_GetScores(scores);
    ASSERT_EQ(SC_ScoreList_GetScoresCount(list), 4u);
    EXPECT_EQ(SC_Score_GetUser(SC_ScoreList_GetScore(list, 0)), nullptr);
    EXPECT_EQ(SC_User_GetLogin(SC_Score_GetUser(SC_ScoreList_GetScore(list, 1))), nullptr);
    EXPECT_STREQ(SC_String_GetData(SC_User_GetLogin(SC_Score_GetUser(SC_ScoreList_GetScore(list, 2)))), "");
    // Only the third score uses the default format, " 10 m". The first two get the fixed texts,
    // and the fourth fails.
    EXPECT_EQ(Board(), (std::vector<std::string>{"? a", "? b", " 10 m", "<failed>"}));

    // With no score list, the load still completes with SC_OK, but GetScores stays null.
    StandIn::ScoreloopSwitchesInUse().noScoreList = true;
    SC_ScoresController_LoadRange(scores, 0, 5);
    ScoreloopTest::RunPass();
    ScoreloopTest::RunPass();
    EXPECT_EQ(scoresCalls.statuses, (std::vector<int>{SC_OK, SC_OK}));
    EXPECT_EQ(SC_ScoresController_GetScores(scores), nullptr);
}

TEST_F(ScoreloopCore, StaleOrWrongHandlesAreRefused)
{
    Controllers();
    SC_Score_h made = nullptr;
    SC_Score_New(&made);
    SC_Score_Release(made);
    // Once released, a score handle is refused both by its own setter and by a controller it is
    // passed to.
    EXPECT_EQ(SC_Score_SetResult(made, 1.0), SC_INVALID_ARGUMENT);
    EXPECT_EQ(SC_ScoreController_SubmitScore(score, made), SC_INVALID_ARGUMENT);
    // A score controller passed where a user controller is expected is refused, as are null
    // controller and client handles.
    EXPECT_EQ(SC_UserController_RequestUser(reinterpret_cast<SC_UserController_h>(score)), SC_INVALID_ARGUMENT);
    EXPECT_EQ(SC_ScoresController_LoadRange(nullptr, 0, 5), SC_INVALID_ARGUMENT);
    EXPECT_EQ(SC_Client_CreateUserController(nullptr, &users, &ScoreloopCoreRecord, nullptr), SC_INVALID_ARGUMENT);
    SC_InitData_t wrong = {};
    EXPECT_EQ(SC_InitData_InitWithSizeAndVersion(&wrong, 16, 256), SC_INVALID_ARGUMENT);
    SC_Client_h other = nullptr;
    EXPECT_EQ(SC_Client_New(&other, &wrong, "id", "secret", "1.0", "FYY", "en"), SC_INVALID_ARGUMENT);

    // A request whose controller went before it completed calls nobody.
    ASSERT_EQ(SC_UserController_RequestUser(users), SC_OK);
    // The controller is released while its request is pending; the later completion must find no
    // callback to call.
    SC_UserController_Release(users);
    ScoreloopTest::RunPass();
    ScoreloopTest::RunPass();
    EXPECT_TRUE(userCalls.statuses.empty());
}
