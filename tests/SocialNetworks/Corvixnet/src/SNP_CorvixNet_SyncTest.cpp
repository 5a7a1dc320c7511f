// The synchronisation with the service: the endpoint and the device description, the
// request body and its members, the answer checked and applied, the service's error codes,
// and whole exchanges with the local peer, the stash settling each request.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Statistics.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Game/ShopScreens/Shop.h"
#include "SocialNetworks/Corvixnet/src/SyncWrapper.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/HttpClient/HttpClient.h"
#include "Source/Network/url/Url.h"
#include "Source/Security/base64/Base64.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"
#include "tests/Support/CorvixNetPeer.h"

namespace
{
    // The key and IV are handed to the client's key source in SetUp and to the peer when it is
    // built, so both sides encrypt and decrypt with one pair; SealedAnswer also encrypts through
    // the client's net library and must match it.
    const char* const SYNC_NET_KEY = "NETKEY0123456789";
    const char* const SYNC_NET_IV = "NETIV_0123456789";
    // The transfer limit (seconds) of the tests against the peer: long enough for any machine.
    const char* const SYNC_PEER_LIMIT = "600";

    // Collects what a synchronisation callback reports. The members are static because
    // SynchronizedCallback is built from the plain function Record, so the state cannot live in an
    // instance; every callback a test makes writes into this one shared record.
    struct SyncAnswer
    {
        static int s_calls;
        static Ombrel::SocialNetworkErrorType s_type;
        static int s_code;
        static void Record(Ombrel::SocialNetworkErrorType type, int code)
        {
            ++s_calls;
            s_type = type;
            s_code = code;
        }
        // The comma operator sets all three. The code -99 differs from each code the tests expect
        // (0, 111, 219, 404, 500), so a callback that never ran cannot pass as code 0.
        static void Reset() { s_calls = 0, s_type = Ombrel::SOCIAL_NETWORK_ERROR_NONE, s_code = -99; }
    };
    int SyncAnswer::s_calls = 0;
    Ombrel::SocialNetworkErrorType SyncAnswer::s_type = Ombrel::SOCIAL_NETWORK_ERROR_NONE;
    // The zero here is never seen by a test: SetUp calls Reset first, which sets -99.
    int SyncAnswer::s_code = 0;

    // Each call wraps the same static Record, so callbacks from several requests land in the same
    // counters.
    Ombrel::SynchronizedCallback Recorder() { return Ombrel::SynchronizedCallback(&SyncAnswer::Record); }

    // The answer body the service would send for a JSON text.
    std::string SealedAnswer(const std::string& json)
    {
        // Builds the body in the reverse order of DecryptResponse: the JSON is zero-padded up to
        // the size the AES helper requires, encrypted whole, then Base64-encoded. Padding with
        // '\0' before encrypting keeps EncryptBytes working on whole blocks.
        std::string padded = json;
        padded.resize(Ombrel::AESEncryption::GetRequiredBufferSize(static_cast<u32>(json.size())), '\0');
        std::string cipher(padded.size(), '\0');
        Ombrel::GetNetEncryptionLib()->EncryptBytes(padded.data(), static_cast<u32>(padded.size()), &cipher[0]);
        // The extra byte holds the terminator; returning text.data() copies the characters up to
        // the first '\0'.
        std::vector<char> text(Ombrel::Base64::GetRequiredEncodeBufferSize(cipher.size()) + 1);
        Ombrel::Base64::Encode(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size(), text.data(),
                               text.size());
        return text.data();
    }

    // Uses EXPECT rather than ASSERT so the test goes on and shows the text. On failure it returns
    // a default Json::Value, which is null, so later comparisons fail instead of crashing.
    Json::Value ParseOrFail(const std::string& text)
    {
        Json::Value value;
        EXPECT_TRUE(Ombrel::ParseJsonText(text, value)) << text;
        return value;
    }

    class CorvixNetSync : public ::testing::Test
    {
    protected:
        // The settings are replaced wholesale with only the key and IV, so no host is set for any
        // stage. Start on its own therefore logs the missing live host, which
        // WithoutAHostNothingIsSentOrStashed relies on. The key source is set before any client is
        // started.
        void SetUp() override
        {
            CorvixNetTest::Settings() = {{Ombrel::CORVIXNET_NET_KEY, SYNC_NET_KEY}, {Ombrel::CORVIXNET_NET_IV, SYNC_NET_IV}};
            Ombrel::SetCorvixNetKeySource(&CorvixNetTest::Setting, nullptr);
            SyncAnswer::Reset();
        }
        void TearDown() override
        {
            // Destroy drops the provider so the next Start registers and initialises a fresh
            // client. The global message list is cleared because applied answers append to it and
            // would leak into later tests.
            Ombrel::SocialNetworkManager::GetInstance()->Destroy();
            Ombrel::corvixnetMessages.clear();
        }

        // The provider settings are set between GetInstance and Initialize, so Initialize sees the
        // stage and product id. stderr is captured around Initialize only, so m_log holds its
        // messages. Clearing the statistics file means the only events in a request are those the
        // test creates.
        Ombrel::SNP_CorvixNet* Start(const char* server = "live")
        {
            Ombrel::RegisterCorvixNet();
            m_client = Ombrel::SNP_CorvixNet::GetInstance();
            m_client->SetProviderSetting("SERVER", server);
            m_client->SetProviderSetting("PRODUCT_ID", "skarvel");
            testing::internal::CaptureStderr();
            m_client->Initialize();
            m_log = testing::internal::GetCapturedStderr();
            m_user = m_client->GetSignedInCorvixNetUser();
            Ombrel::CorvixNet_Statistics::GetInstance()->GetStatistics()->ClearFile();
            return m_client;
        }
        // Hands an answer to the client as the stash would, and settles the stash's record.
        bool Answer(int status, const std::string& body)
        {
            // The response carries the status and the raw body as the transport would deliver
            // them; a null request is passed. The log captured while handling lets tests search
            // for messages such as "unreadable".
            Ombrel::HttpResponse response;
            response.SetHttpResponseCode(status);
            response.WriteToResponseBuffer(reinterpret_cast<const u8*>(body.data()), static_cast<u32>(body.size()));
            testing::internal::CaptureStderr();
            const bool accepted = m_client->OnSyncResponse(nullptr, &response, Recorder());
            m_log = testing::internal::GetCapturedStderr();
            return accepted;
        }
        // Parses the upload the client would build for the signed-in user, failing the test on
        // text that is not JSON.
        Json::Value Request() { return ParseOrFail(m_client->GetSyncUpJson(m_user)); }
        // Returns a reference, so assigning to the result sets the pending difference inside the
        // document. Indexing a non-const Json::Value adds missing members, so this also creates
        // the item.
        Json::Value& Diff(Ombrel::SyncValue* document, const char* group, const char* id)
        {
            return document->GetRef(group)[id]["differenceSinceLastSync"];
        }

        // Tests read the client's stored documents through m_dir, Plain and Raw of this object.
        CorvixNetTest::ScratchFiles m_files;
        Ombrel::SNP_CorvixNet* m_client = nullptr;
        Ombrel::SocialNetworkUser_CorvixNet* m_user = nullptr;
        std::string m_log;
    };
}

// Each case stores a host under the stage's prefix and checks the URL built from it. In the table,
// live and stag add "/0.5" to the path, alpha adds port 8080, and the loopback or localhost hosts
// of the non-live stages get http while other hosts get https.
TEST_F(CorvixNetSync, TheStageAndItsHostChooseTheEndpoint)
{
    struct Case
    {
        const char* server;
        const char* host;
        const char* url;
    } cases[] = {
        {"live", "sync.example", "https://sync.example/0.5/sync/sync.php"},
        {"live", "127.0.0.1:4443", "https://127.0.0.1:4443/0.5/sync/sync.php"},
        // The plain stages speak in clear only to the machine itself.
        {"beta", "sync.example", "https://sync.example/sync/sync.php"},
        {"beta", "127.0.0.1:81", "http://127.0.0.1:81/sync/sync.php"},
        {"devm", "localhost:9", "http://localhost:9/sync/sync.php"},
        {"devg", "sync.example:81", "https://sync.example:81/sync/sync.php"},
        {"stag", "127.0.0.5", "http://127.0.0.5/0.5/sync/sync.php"},
        {"alpha", "sync.example", "https://sync.example:8080/sync/sync.php"},
        {"alpha", "localhost", "http://localhost:8080/sync/sync.php"},
        {"alpha", "127.0.0.1.example", "https://127.0.0.1.example:8080/sync/sync.php"},
        // Another text keeps the live stage.
        {"gamma", "sync.example", "https://sync.example/0.5/sync/sync.php"},
        {"live", "", ""},
    };
    for (const Case& c : cases)
    {
        // An unknown stage such as "gamma" is looked up under the live prefix, matching its
        // expected live URL.
        const std::string stage = std::string(c.server) == "gamma" ? "live" : c.server;
        CorvixNetTest::Settings()[Ombrel::CORVIXNET_HOST_PREFIX + stage] = c.host;
        EXPECT_EQ(Ombrel::SNP_CorvixNet::ChooseSyncUrl(c.server), c.url) << c.server << " " << c.host;
        // Erasing after each case keeps one row's host out of the next lookup; the final live row
        // with an empty host expects an empty URL.
        CorvixNetTest::Settings().erase(Ombrel::CORVIXNET_HOST_PREFIX + stage);
    }
}

// No host was configured, so Initialize logs the missing live host. Synchronize then reports a
// communication failure with code 0 straight away, without any pumping. Nothing is in flight, the
// difference of 5 stays in the document rather than moving to the stash, and no attempt time is
// recorded.
TEST_F(CorvixNetSync, WithoutAHostNothingIsSentOrStashed)
{
    Start();
    EXPECT_NE(m_log.find("no host for the service stage \"live\": nothing is sent"), std::string::npos) << m_log;
    Diff(m_user->GetBankSync(), "currencies", "coins") = 5;
    m_client->Synchronize(Recorder());
    EXPECT_EQ(SyncAnswer::s_calls, 1);
    EXPECT_EQ(SyncAnswer::s_type, Ombrel::SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE);
    EXPECT_EQ(SyncAnswer::s_code, 0);
    EXPECT_EQ(Ombrel::SyncWrapper::GetSyncsInFlight(), 0u);
    EXPECT_EQ((*m_user->GetBankSync())["currencies"]["coins"]["differenceSinceLastSync"].asInt(), 5);
    EXPECT_EQ(m_client->GetLastSyncAttempt(), 0u);
}

TEST_F(CorvixNetSync, TheDeviceDocumentDescribesTheBuild)
{
    // The sku file lives under the scratch xml folder; its "market" member is expected to reach
    // the device document.
    std::filesystem::create_directories(m_files.m_dir + "/xml");
    m_files.WriteRaw("xml/sku.json", "{\"market\":\"desktop\",\"other\":1}");
    Ombrel::RegisterCorvixNet();
    Ombrel::SNP_CorvixNet* client = Ombrel::SNP_CorvixNet::GetInstance();
    client->SetProviderSetting("PRODUCT_ID", "skarvel");
    // "True" with a capital letter is expected to read as false, while "true" reads as true.
    client->SetProviderSetting("HD_BUILD", "True");
    client->SetProviderSetting("LITE_BUILD", "true");
    client->SetProviderSetting("MARKETING_FAMILY", "arcade");
    testing::internal::CaptureStderr();
    client->Initialize();
    testing::internal::GetCapturedStderr();
    const Ombrel::SyncValue& device = *client->GetDeviceData();
    EXPECT_FALSE(device["hdBuild"].asBool());
    EXPECT_TRUE(device["liteBuild"].asBool());
    EXPECT_EQ(device["marketingFamily"].asString(), "arcade");
    EXPECT_EQ(device["productId"].asString(), "skarvel");
    EXPECT_EQ(device["platform"].asString(), "BlackBerry PlayBook OS");
    EXPECT_EQ(device["market"].asString(), "desktop");
    // The guest has no country of its own: the device's answers, "US" when it reports none.
    EXPECT_EQ(device["localecountry"].asString(), "US");
    // The client's country agrees with the device document's fallback.
    EXPECT_STREQ(client->GetCountry(), "US");
    // Key-value pairs live in the metadata document, which they mark for the next upload.
    client->AddKeyValuePair("level", "7");
    EXPECT_STREQ(client->GetKeyValuePair("level"), "7");
    EXPECT_TRUE(client->HasKeyValuePair("level"));
    EXPECT_FALSE(client->HasKeyValuePair("never"));
    EXPECT_EQ(client->GetKeyValuePair("never"), nullptr);
    // GetSyncUpChanges fills changes with the members marked for upload; the pair appears under
    // value, then save.
    Json::Value changes;
    client->GetSignedInCorvixNetUser()->GetMetaDataSync()->GetSyncUpChanges(changes);
    EXPECT_EQ(changes["value"]["save"]["level"].asString(), "7");
}

TEST_F(CorvixNetSync, EachUserKeepsItsDocumentsInItsOwnFolder)
{
    // The user path puts the product id and then the user name below the company folder, while the
    // global path has neither.
    Start();
    const Ombrel::AsciiString guest = Ombrel::SNP_CorvixNet::GetCorvixNetGameUserPathFile("User.json", "Guest");
    const Ombrel::AsciiString other = Ombrel::SNP_CorvixNet::GetCorvixNetGameUserPathFile("User.json", "ada");
    EXPECT_STREQ(guest.c_str(), "Quenwick/CorvixNet/skarvel/Guest/User.json");
    EXPECT_STREQ(Ombrel::SNP_CorvixNet::GetCorvixNetGlobalPathFile("Device.json").c_str(), "Quenwick/CorvixNet/Device.json");
    Ombrel::SocialNetworkUser_CorvixNet* ada = Ombrel::SocialNetworkUser_CorvixNet::GetUser("ada", true);
    // Each user's bank is written with its own value, and each file is then checked to hold only
    // its own value, so writing one user does not touch the other's folder.
    ada->GetBankSync()->ForceSetValue("coins", 7, true);
    m_user->GetBankSync()->ForceSetValue("coins", 3, true);
    EXPECT_NE(guest, other);
    EXPECT_NE(m_files.Plain("quenwick/corvixnet/skarvel/ada/bank.json").find("\"coins\":7"), std::string::npos);
    EXPECT_NE(m_files.Plain("quenwick/corvixnet/skarvel/guest/bank.json").find("\"coins\":3"), std::string::npos);
}

TEST_F(CorvixNetSync, TheBodyIsTheEncryptedDocumentInBase64)
{
    // The body is the form field "encrypted" after "api=0.5", holding URL-encoded Base64; "%2F" is
    // an encoded '/'.
    EXPECT_EQ(Ombrel::SNP_CorvixNet::EncryptString("{\"error\":0}\n"), "api=0.5&encrypted=cmC6zexU21uNty%2Fwynw%2FJg==");
    // 32 bytes need no padding: 32 cipher bytes, 44 characters with one "=" left as it is.
    const std::string json = "{\"lastSyncedServerTime\":1234567}";
    ASSERT_EQ(json.size(), 32u);
    const std::string body = Ombrel::SNP_CorvixNet::EncryptString(json);
    // Dropping the fixed prefix leaves the URL-encoded Base64, which Url::Decode turns back into
    // the raw Base64 text.
    const std::string encoded = body.substr(std::string("api=0.5&encrypted=").size());
    std::string text;
    Ombrel::Url::Decode(encoded.c_str(), text);
    // 32 bytes are ten whole 3-byte groups (40 characters) plus 2 bytes (4 characters ending in
    // one "="), giving 44.
    EXPECT_EQ(text.size(), 44u);
    EXPECT_EQ(encoded.back(), '=');
    EXPECT_NE(encoded[encoded.size() - 2], '=');
    // DecryptResponse works in place and is expected to give back exactly the 32 JSON bytes.
    EXPECT_TRUE(Ombrel::SNP_CorvixNet::DecryptResponse(text));
    EXPECT_EQ(text, json);
}

TEST_F(CorvixNetSync, AnAnswerThatDecodesToNoWholeBlocksIsRefused)
{
    // The empty body and the one with characters outside Base64 decode to nothing. Four Base64
    // characters carry at most 3 bytes, and the 24 characters ending in one "=" carry 17; neither
    // is a whole number of 16-byte blocks.
    for (const std::string& body : {std::string(""), std::string("!!!!"), std::string("QUJD"),
                                    std::string("MDEyMzQ1Njc4OWFiY2RlZmc=")})
    {
        std::string text = body;
        EXPECT_FALSE(Ombrel::SNP_CorvixNet::DecryptResponse(text)) << body;
        // On refusal the text is left as it was, so the caller still holds the original body.
        EXPECT_EQ(text, body);
    }
}

TEST_F(CorvixNetSync, TheRequestCarriesTheChangesInTheProtocolsOrder)
{
    // Entries with a zero difference or score (IDLE, NONE, STILL) are set up to check that they
    // are left out of the request.
    Start();
    Ombrel::SyncValue* inventory = m_user->GetInventorySync();
    Diff(inventory, "items", "HAT01") = 2;
    inventory->GetRef("items")["HAT01"]["count"] = 4;
    Diff(inventory, "items", "IDLE") = 0;
    Ombrel::SyncValue* scores = m_user->GetLeaderboardUpSync();
    scores->GetRef("items")["BEST"] = ParseOrFail("{\"usersScore\":90,\"daily\":1,\"weekly\":2,\"allTime\":3}");
    scores->GetRef("items")["NONE"]["usersScore"] = 0;
    Ombrel::SyncValue* progress = m_user->GetAchievementsUpSync();
    progress->GetRef("items")["ACH"] = ParseOrFail("{\"differenceSinceLastSync\":1,\"progress\":5}");
    progress->GetRef("items")["STILL"] = ParseOrFail("{\"differenceSinceLastSync\":0,\"progress\":5}");
    Ombrel::CorvixNet_Statistics::GetInstance()->CreateEvent("shop", Ombrel::CLICK);
    // Metadata with a value is sent whether or not an answer of this process was handled
    // before (other tests of the program may have synchronised).
    m_user->GetMetaDataSync()->GetRef("value")["save"]["k"] = "v";

    const std::string text = m_client->GetSyncUpJson(m_user);
    const char* order[] = {"device", "user", "inventory", "bank", "realPurchases", "virtualPurchases",
                           "userLeaderboards", "achievementProgress", "messages", "metaData", "currencies",
                           "categories", "catalogue", "achievements", "leaderboards", "media", "paymentProviders",
                           "communityStats", "productSettings", "statistics"};
    // Each search starts where the previous member was found, so finding every member after its
    // predecessor proves the order. The first member sits after the opening brace, so it is also
    // beyond 0.
    size_t last = 0;
    for (const char* member : order)
    {
        // The quote and colon around the name make the search match a member name rather than the
        // same word as a value.
        const size_t at = text.find(std::string("\"") + member + "\":", last);
        ASSERT_NE(at, std::string::npos) << member;
        EXPECT_GT(at, last) << member;
        last = at;
    }
    const Json::Value request = ParseOrFail(text);
    // Only items with something to send appear. Counts are not sent, and each item is given its
    // own key back as catalogueId.
    EXPECT_EQ(request["inventory"]["items"].getMemberNames(), std::vector<std::string>{"HAT01"});
    EXPECT_FALSE(request["inventory"]["items"]["HAT01"].isMember("count"));
    EXPECT_EQ(request["inventory"]["items"]["HAT01"]["catalogueId"].asString(), "HAT01");
    EXPECT_EQ(request["userLeaderboards"]["items"].getMemberNames(), std::vector<std::string>{"BEST"});
    // Of a leaderboard entry only the score goes up, with its key as leaderboardId; the daily,
    // weekly and all-time members stay local.
    EXPECT_EQ(request["userLeaderboards"]["items"]["BEST"],
              ParseOrFail("{\"usersScore\":90,\"leaderboardId\":\"BEST\"}"));
    // Achievement progress is sent as the difference alone, with the key as achievementId; the
    // running progress stays local.
    EXPECT_EQ(request["achievementProgress"]["items"],
              ParseOrFail("{\"ACH\":{\"differenceSinceLastSync\":1,\"achievementId\":\"ACH\"}}"));
    EXPECT_EQ(request["communityStats"], request["paymentProviders"]);
    EXPECT_EQ(request["statistics"]["statistics"]["events"][0]["id"].asString(), "shop");
    EXPECT_EQ(request["device"]["productId"].asString(), "skarvel");
    // The catalogue sends its version with its time stamp; a document without one does not.
    EXPECT_FALSE(request["currencies"].isMember("version"));

    // Nothing left to send: the members go without their items.
    Diff(inventory, "items", "HAT01") = 0;
    scores->GetRef("items")["BEST"]["usersScore"] = 0;
    progress->GetRef("items")["ACH"]["differenceSinceLastSync"] = 0;
    const Json::Value quiet = Request();
    EXPECT_FALSE(quiet["inventory"].isMember("items"));
    EXPECT_TRUE(quiet["inventory"].isMember("lastSyncedServerTime"));
    EXPECT_FALSE(quiet["userLeaderboards"].isMember("items"));
    EXPECT_FALSE(quiet["achievementProgress"].isMember("items"));
}

TEST_F(CorvixNetSync, AfterTheFirstHandledAnswerTheMetadataTravelsAsText)
{
    Start();
    // Until any answer of the run was handled the metadata is reported as never synced.
    if (Ombrel::SyncWrapper::GetNumberOfSyncs() == 0)
    {
        EXPECT_EQ(Request()["metaData"], ParseOrFail("{\"lastSyncedServerTime\":0}"));
    }
    Ombrel::HttpRequest request;
    // Handling an answer of an empty request's wrapper raises the process-wide count, which the
    // ASSERT confirms before the metadata is read.
    Ombrel::SyncWrapper::CreateSync(request, Recorder())->OnAnswerHandled(false);
    ASSERT_GT(Ombrel::SyncWrapper::GetNumberOfSyncs(), 0);
    // What the inventory manager holds as metadata is expected to travel inside the metaData
    // value, serialised as a JSON string under "equipped".
    Ombrel::InventoryManager::GetInstance()->GetInventoryMetaData()[Ombrel::AsciiString("PERK_SLOT_1")] =
        Ombrel::AsciiString("PERK_MAGNET01");
    const Json::Value metaData = Request()["metaData"];
    ASSERT_TRUE(metaData["value"].isString()) << metaData;
    EXPECT_EQ(ParseOrFail(metaData["value"].asString())["equipped"]["PERK_SLOT_1"].asString(), "PERK_MAGNET01");
}

TEST_F(CorvixNetSync, AnUnreadableAnswerFailsAndChangesNothing)
{
    Start();
    m_user->GetBankSync()->GetRef("currencies")["coins"]["qty"] = 40;
    // The stored bank file is captured before any answer, so the final comparison proves that no
    // refused answer wrote to it.
    const std::string before = m_files.Plain("quenwick/corvixnet/skarvel/guest/bank.json");
    struct Case
    {
        int status;
        std::string body;
        Ombrel::SocialNetworkErrorType type;
        int code;
    } cases[] = {
        {500, SealedAnswer("{\"error\":0,\"user\":{\"lastSyncedServerTime\":5}}"),
         Ombrel::SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE, 500},
        {200, "this is no answer of the service", Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, 0},
        {200, "", Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, 0},
        {200, "QUJD", Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, 0},
        {200, SealedAnswer("not json"), Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, 0},
        {200, SealedAnswer("[1,2]"), Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, 0},
    };
    for (const Case& c : cases)
    {
        SyncAnswer::Reset();
        EXPECT_FALSE(Answer(c.status, c.body)) << c.body;
        EXPECT_EQ(SyncAnswer::s_calls, 1) << c.body;
        EXPECT_EQ(SyncAnswer::s_type, c.type) << c.body;
        EXPECT_EQ(SyncAnswer::s_code, c.code) << c.body;
        // No row counts as reaching the service, so the client stays offline after each one.
        EXPECT_FALSE(m_client->IsOnline());
    }
    // Members of the wrong type: the whole answer is unreadable, none of it applied.
    for (const char* json :
         {R"({"error":[1],"user":{"lastSyncedServerTime":5}})",
          R"({"user":[],"bank":{"lastSyncedServerTime":9,"currencies":{"coins":{"qty":1}}}})",
          R"({"user":{"lastSyncedServerTime":5,"isMember":"yes"}})",
          R"({"user":{"lastSyncedServerTime":5,"isMember":true}})",
          R"({"user":{"lastSyncedServerTime":5},"bank":{"lastSyncedServerTime":9,"currencies":{"coins":{"qty":"1"}}}})",
          R"({"user":{"lastSyncedServerTime":5},"bank":{"lastSyncedServerTime":"9","currencies":{}}})",
          R"({"user":{"lastSyncedServerTime":5},"inventory":{"items":{"HAT01":7}}})",
          R"({"user":{"lastSyncedServerTime":5},"metaData":{"value":{"equipped":{}}}})",
          R"({"user":{"lastSyncedServerTime":5},"messages":{"lastSyncedServerTime":5,"items":{"a":1}}})",
          R"({"user":{"lastSyncedServerTime":5},"catalogue":"new"})",
          R"({"user":{"lastSyncedServerTime":5},"media":{"lastSyncedServerTime":true}})"})
    {
        SyncAnswer::Reset();
        EXPECT_FALSE(Answer(200, SealedAnswer(json))) << json;
        EXPECT_EQ(SyncAnswer::s_type, Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE) << json;
        EXPECT_EQ(SyncAnswer::s_code, 0) << json;
        EXPECT_NE(m_log.find("unreadable"), std::string::npos) << json;
    }
    EXPECT_EQ(m_files.Plain("quenwick/corvixnet/skarvel/guest/bank.json"), before);
    // A well-formed success without the user's integer time stamp fails as well.
    SyncAnswer::Reset();
    // The time stamp given as a string, like the missing one, leaves the success unusable.
    EXPECT_FALSE(Answer(200, SealedAnswer(R"({"error":0,"user":{"lastSyncedServerTime":"5"}})")));
    EXPECT_EQ(SyncAnswer::s_type, Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE);
    EXPECT_EQ(SyncAnswer::s_code, 0);
}

TEST_F(CorvixNetSync, AnAnswerIsAppliedMemberByMember)
{
    Start();
    Ombrel::SyncValue* bank = m_user->GetBankSync();
    // The coin count of 10 carries an unsent difference of 4 that the answer must not erase.
    bank->GetRef("currencies")["coins"] = ParseOrFail("{\"qty\":10,\"differenceSinceLastSync\":4}");
    Ombrel::SyncValue* inventory = m_user->GetInventorySync();
    // A newer local time stamp does not stop the service's counts.
    inventory->ForceSetValue("lastSyncedServerTime", 99, true);
    // The answer mixes member kinds: the user's id and password, counts, receipts, providers,
    // product settings, metadata given as a JSON string, and three messages of which only some are
    // text.
    const std::string answer = R"({"error":0,
        "user":{"lastSyncedServerTime":50,"corvixnetId":"guest-1","password":"pw","isMember":false},
        "bank":{"lastSyncedServerTime":50,"currencies":{"coins":{"qty":300}}},
        "inventory":{"lastSyncedServerTime":50,"items":{"NEVER_HAD":{"count":2}}},
        "realMoneyPurchases":{"lastSyncedServerTime":50,"receipts":{"r1":1}},
        "paymentProviders":{"lastSyncedServerTime":1,"providers":["stand-in"]},
        "productSettings":{"lastSyncedServerTime":50,"speed":3},
        "metaData":{"lastSyncedServerTime":50,"value":"{\"save\":{\"k\":\"v\"}}"},
        "messages":{"lastSyncedServerTime":50,"items":[
            {"contentType":"image/png","subject":"skip","payload":"x"},
            {"contentType":"text/plain","subject":"Hello","payload":"first"},
            {"contentType":"text","subject":"Again","payload":"second"}]}})";
    EXPECT_TRUE(Answer(200, SealedAnswer(answer))) << m_log;
    EXPECT_EQ(SyncAnswer::s_type, Ombrel::SOCIAL_NETWORK_ERROR_NONE);
    EXPECT_TRUE(m_client->IsOnline());
    EXPECT_STREQ(m_user->GetCorvixNetId(), "guest-1");
    EXPECT_STREQ(m_user->GetPassword(), "pw");
    // Counts always win; the unsent difference stays.
    EXPECT_EQ(m_client->GetCurrencyQty("coins"), 304);
    EXPECT_EQ((*inventory)["items"]["NEVER_HAD"]["count"].asInt(), 2);
    // Although the local time stamp 99 was newer, the service's 50 replaces it and its item is
    // taken.
    EXPECT_EQ((*inventory)["lastSyncedServerTime"].asInt(), 50);
    EXPECT_EQ((*m_user->GetRealPurchasesSync())["receipts"]["r1"].asInt(), 1);
    EXPECT_EQ((*m_client->GetPaymentProviders())["providers"][0].asString(), "stand-in");
    EXPECT_EQ((*m_client->GetProductSettings())["speed"].asInt(), 3);
    // The metadata value string is parsed, so its save pairs become key-value pairs.
    EXPECT_STREQ(m_client->GetKeyValuePair("k"), "v");
    // Applying clears the marks: only the always-uploaded members and the time stamp remain.
    Json::Value changes;
    m_user->GetMetaDataSync()->GetSyncUpChanges(changes);
    EXPECT_FALSE(changes.isMember("value"));
    // Only the first text message is kept; the document's items are dropped.
    ASSERT_EQ(Ombrel::corvixnetMessages.size(), 1u);
    // The image message is skipped, and the second text message (content type "text") is not kept
    // beside the first.
    EXPECT_EQ(Ombrel::corvixnetMessages.front().subject, "Hello");
    EXPECT_EQ(Ombrel::corvixnetMessages.front().message, "first");
    EXPECT_EQ((*m_user->GetMessagesSync())["items"], Json::Value(Json::arrayValue));
}

TEST_F(CorvixNetSync, TheServicesErrorCodesActOnTheUser)
{
    Start();
    m_user->SetCorvixNetId("guest-1");
    m_user->SetPassword("secret");
    // 219, and 404 given as text, empty the guest, which stays signed in.
    for (const char* error : {"219", "\"404\""})
    {
        m_user->SetCorvixNetId("guest-1");
        SyncAnswer::Reset();
        EXPECT_FALSE(Answer(200, SealedAnswer(std::string("{\"error\":") + error + ",\"user\":{\"lastSyncedServerTime\":5}}")));
        EXPECT_EQ(SyncAnswer::s_type, Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE) << error;
        // The string "404" is expected to give the same integer code as the number.
        EXPECT_EQ(SyncAnswer::s_code, std::string(error) == "219" ? 219 : 404) << error;
        EXPECT_EQ(m_user->GetCorvixNetId(), nullptr) << error;
        EXPECT_EQ(m_client->GetSignedInCorvixNetUser(), m_user) << error;
        // Refused, but answered: the service is there.
        EXPECT_TRUE(m_client->IsOnline()) << error;
    }
    // Other codes only fail.
    m_user->SetCorvixNetId("guest-1");
    // The code 111 answer has no user member at all, yet only the code is reported and the id is
    // kept.
    EXPECT_FALSE(Answer(200, SealedAnswer("{\"error\":111}")));
    EXPECT_EQ(SyncAnswer::s_code, 111);
    EXPECT_STREQ(m_user->GetCorvixNetId(), "guest-1");

    // A registered user refused with 404: the guest is signed in, the stored password
    // stops matching.
    Ombrel::SocialNetworkUser_CorvixNet* ada = Ombrel::SocialNetworkUser_CorvixNet::GetUser("ada", true);
    ada->SetUsername("ada");
    ada->SetRegistered(true);
    ada->SetPassword("secret");
    m_client->SetSignedInUser(ada);
    ASSERT_EQ(m_client->GetSignedInCorvixNetUser(), ada);
    // This answer names the registered user and a membership, and the client is expected to switch
    // back to the guest held in m_user.
    EXPECT_FALSE(Answer(200, SealedAnswer(R"({"error":404,"user":{"isMember":true,"username":"ada"}})")));
    EXPECT_EQ(m_client->GetSignedInCorvixNetUser(), m_user);
    EXPECT_FALSE(ada->ValidatePassword("secret"));
    // The stored password is replaced by an 18-character text, so the old one no longer validates.
    EXPECT_EQ(std::string(ada->GetPassword()).size(), 18u);
}

TEST_F(CorvixNetSync, TheSnapshotDoesNotOverwriteABalanceTheServiceConfirmedLater)
{
    std::filesystem::create_directories(m_files.m_dir + "/xml");
    // The seeded bank and inventory carry time stamp 1, older than the 50 the answer below stores.
    m_files.WriteRaw("xml/offline.json", R"({"bank":{"lastSyncedServerTime":1,"currencies":{"coins":{"qty":1000}}},
        "inventory":{"lastSyncedServerTime":1,"items":{"HAT01":{"count":1}}}})");
    Start();
    EXPECT_EQ(m_client->GetCurrencyQty("coins"), 1000);
    ASSERT_TRUE(Answer(200, SealedAnswer(R"({"user":{"lastSyncedServerTime":50},
        "bank":{"lastSyncedServerTime":50,"currencies":{"coins":{"qty":300}}},
        "inventory":{"lastSyncedServerTime":50,"items":{"HAT01":{"count":3}}}})")));
    Ombrel::SocialNetworkManager::GetInstance()->Destroy();
    Start();
    // After a restart the confirmed 300 and 3 stand instead of the seeded 1000 and 1.
    EXPECT_EQ(m_client->GetCurrencyQty("coins"), 300);
    EXPECT_EQ((*m_user->GetInventorySync())["items"]["HAT01"]["count"].asInt(), 3);
}

namespace
{
    class CorvixNetPeerSync : public CorvixNetSync
    {
    protected:
        void SetUp() override
        {
            CorvixNetSync::SetUp();
            // The test aborts in SetUp when the peer did not start, instead of pumping against
            // nothing.
            ASSERT_TRUE(m_peer.Running());
            // Live goes to the peer's https address and beta to its plain http one; the CA file
            // lets the https transfer accept the peer's certificate.
            CorvixNetTest::Settings()[std::string(Ombrel::CORVIXNET_HOST_PREFIX) + "live"] = m_peer.HttpsHost();
            CorvixNetTest::Settings()[std::string(Ombrel::CORVIXNET_HOST_PREFIX) + "beta"] = m_peer.HttpHost();
            CorvixNetTest::Settings()[Ombrel::CORVIXNET_CA_FILE] = m_peer.CaFile();
            // Every transfer ends by this limit, so the pumps below wait for their answer alone;
            // the peer that never answers lowers it.
            CorvixNetTest::Settings()[Ombrel::CORVIXNET_TIME_LIMIT] = SYNC_PEER_LIMIT;
            // An empty switch object is sent so that each test starts from the peer's plain
            // answers.
            m_peer.Switches("{}");
        }
        // Sends one request and runs the client until its answer was handled.
        bool Sync()
        {
            SyncAnswer::Reset();
            testing::internal::CaptureStderr();
            m_client->Synchronize(Recorder());
            // The loop pumps the client until the callback ran; it ends because every transfer is
            // bounded by the time limit set in SetUp.
            while (SyncAnswer::s_calls == 0)
                CorvixNetTest::Turn(m_client);
            m_log = testing::internal::GetCapturedStderr();
            // Exactly one callback is expected per request.
            return SyncAnswer::s_calls == 1;
        }
        int Coins() { return m_client->GetCurrencyQty("coins"); }

        // The peer is built with the client's key and IV so it can read the bodies and seal its
        // answers.
        CorvixNetPeer m_peer{SYNC_NET_KEY, SYNC_NET_IV};
    };
}

TEST_F(CorvixNetPeerSync, ADifferenceIsStashedWhileInFlightAndSettledByTheAnswer)
{
    Start();
    Ombrel::SyncValue* bank = m_user->GetBankSync();
    m_client->UpdateCurrency("coins", 5);
    // Accepted: the record goes, the service's balance holds the difference.
    ASSERT_TRUE(Sync()) << m_log;
    EXPECT_EQ(SyncAnswer::s_type, Ombrel::SOCIAL_NETWORK_ERROR_NONE) << m_log;
    // The service's balance of 5 already holds the sent difference, and the document's difference
    // is back to 0.
    EXPECT_EQ(Coins(), 5);
    EXPECT_EQ((*bank)["currencies"]["coins"]["qty"].asInt(), 5);
    EXPECT_EQ((*bank)["currencies"]["coins"]["differenceSinceLastSync"].asInt(), 0);
    // The stash has no record left once the answer was accepted.
    EXPECT_TRUE((*m_user->GetSyncTempSync())["syncs"].empty());
    EXPECT_NE(m_user->GetCorvixNetId(), nullptr);
    const std::vector<std::string> sent = m_peer.Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(CorvixNetPeer::Path(sent[0]), "/0.5/sync/sync.php");

    // Refused in each way the peer can: the difference comes back with the newer change.
    struct Case
    {
        const char* switches;
        Ombrel::SocialNetworkErrorType type;
        int code;
        const char* limit;
        // A refusal is an answer: only a request without a readable one leaves the client offline.
        bool online;
    } cases[] = {
        {"{\"status\":500}", Ombrel::SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE, 500, SYNC_PEER_LIMIT, false},
        {"{\"garbage\":true}", Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, 0, SYNC_PEER_LIMIT, false},
        {"{\"error\":111}", Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, 111, SYNC_PEER_LIMIT, true},
        {"{\"noTimeStamp\":true}", Ombrel::SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, 0, SYNC_PEER_LIMIT, true},
        // A peer that never answers is ended by the time limit.
        {"{\"silent\":true}", Ombrel::SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE, 0, "2", false},
    };
    // Each row starts from 5 coins with nothing pending. Adding 3 and sending moves the 3 into the
    // stash; adding 1 while in flight gives 9. On refusal the 3 comes back beside the 1, making
    // the difference 4.
    for (const Case& c : cases)
    {
        m_peer.Switches(c.switches);
        // The silent peer needs the short limit, so its transfer ends after two seconds rather
        // than the long default.
        CorvixNetTest::Settings()[Ombrel::CORVIXNET_TIME_LIMIT] = c.limit;
        m_client->UpdateCurrency("coins", 3);
        m_client->Synchronize(Recorder());
        // In flight: out of the document, into the record, still counted.
        EXPECT_EQ((*bank)["currencies"]["coins"]["differenceSinceLastSync"].asInt(), 0) << c.switches;
        EXPECT_EQ(Ombrel::SyncWrapper::GetSumBankDiffs("coins", m_user), 3) << c.switches;
        m_client->UpdateCurrency("coins", 1);
        EXPECT_EQ(Coins(), 9) << c.switches;
        SyncAnswer::Reset();
        while (SyncAnswer::s_calls == 0)
            CorvixNetTest::Turn(m_client);
        EXPECT_EQ(SyncAnswer::s_type, c.type) << c.switches;
        EXPECT_EQ(SyncAnswer::s_code, c.code) << c.switches;
        EXPECT_EQ((*bank)["currencies"]["coins"]["differenceSinceLastSync"].asInt(), 4) << c.switches;
        EXPECT_EQ(Coins(), 9) << c.switches;
        EXPECT_EQ(m_client->IsOnline(), c.online) << c.switches;
        // Taking the 4 back returns the coins to 5 and the difference to 0 for the next row.
        m_client->UpdateCurrency("coins", -4);
    }
}

TEST_F(CorvixNetPeerSync, RequestsInFlightAddUpAndAFailedAchievementAddsItsProgressBack)
{
    Start();
    // The peer answers each request with 503 after a delay, so both requests are still in flight
    // when the sum is checked.
    m_peer.Switches("{\"delay\":0.3,\"status\":503}");
    Ombrel::SyncValue* progress = m_user->GetAchievementsUpSync();
    progress->GetRef("items")["ACH"] = ParseOrFail("{\"differenceSinceLastSync\":2,\"progress\":6}");
    m_client->UpdateCurrency("coins", 3);
    m_client->Synchronize(Recorder());
    m_client->UpdateCurrency("coins", 3);
    m_client->Synchronize(Recorder());
    // The stash holds both requests' 3 coins, giving 6, while the count also reads 6.
    EXPECT_EQ(Ombrel::SyncWrapper::GetSumBankDiffs("coins", m_user), 6);
    EXPECT_EQ(Coins(), 6);
    // The loop waits on the in-flight count rather than the callback counter, since two answers
    // must be handled.
    while (Ombrel::SyncWrapper::GetSyncsInFlight() > 0)
        CorvixNetTest::Turn(m_client);
    EXPECT_EQ((*m_user->GetBankSync())["currencies"]["coins"]["differenceSinceLastSync"].asInt(), 6);
    // After the failure the difference of 2 is back, and the progress of 6 has that 2 added,
    // making 8.
    EXPECT_EQ((*progress)["items"]["ACH"]["differenceSinceLastSync"].asInt(), 2);
    EXPECT_EQ((*progress)["items"]["ACH"]["progress"].asInt(), 8);
}

TEST_F(CorvixNetPeerSync, ThePlainStageAndTheFormOfTheBodyReachThePeer)
{
    // The beta stage reaches the peer over plain http, at a path without the version part.
    Start("beta");
    ASSERT_TRUE(Sync()) << m_log;
    EXPECT_EQ(SyncAnswer::s_type, Ombrel::SOCIAL_NETWORK_ERROR_NONE) << m_log;
    const std::vector<std::string> sent = m_peer.Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(CorvixNetPeer::Path(sent[0]), "/sync/sync.php");
    const Json::Value request = ParseOrFail(CorvixNetPeer::Body(sent[0]));
    // A fresh guest sends time stamp 0 for the user, together with the device document as an
    // object.
    EXPECT_EQ(request["user"]["lastSyncedServerTime"].asInt(), 0);
    EXPECT_TRUE(request["device"].isObject());
    // The peer's new guest id and password are sent with the next request.
    ASSERT_TRUE(Sync()) << m_log;
    // The second request is the last one the peer recorded, and carries the guest id and password
    // from the first answer.
    const Json::Value next = ParseOrFail(CorvixNetPeer::Body(m_peer.Requests().back()));
    EXPECT_EQ(next["user"]["corvixnetId"].asString(), m_user->GetCorvixNetId());
    EXPECT_EQ(next["user"]["password"].asString(), m_user->GetPassword());
}

namespace
{
    // Where value holds null, as paths from its root.
    void SyncTestNullPaths(const Json::Value& value, const std::string& path, std::vector<std::string>& out)
    {
        // A null value is reported at its path. Object members extend the path with "/name" and
        // array elements with "[i]", so {"a":[1,null]} yields "/a[1]". The root's path is "".
        if (value.isNull())
            out.push_back(path);
        else if (value.isObject())
        {
            for (const std::string& name : value.getMemberNames())
                SyncTestNullPaths(value[name], path + "/" + name, out);
        }
        else if (value.isArray())
        {
            for (Json::ArrayIndex i = 0; i < value.size(); ++i)
                SyncTestNullPaths(value[i], path + "[" + std::to_string(i) + "]", out);
        }
    }

    // Returns the null paths of a whole document; an empty result means no null was found.
    std::vector<std::string> SyncTestNulls(const Json::Value& value)
    {
        std::vector<std::string> out;
        SyncTestNullPaths(value, "", out);
        return out;
    }
}

TEST_F(CorvixNetPeerSync, TheResetAnswerAndABalanceQueryStoreNoNullMember)
{
    Start();
    // The first answer gives the guest its id; the second resets the guest.
    m_peer.Switches("{\"sequence\":[{},{\"error\":219}]}");
    m_client->UpdateCurrency("coins", 5);
    ASSERT_TRUE(Sync()) << m_log;
    m_client->UpdateCurrency("coins", 2);
    // The event is created before the request that gets reset, so the statistics are stored while
    // the reset happens.
    Ombrel::CorvixNet_Statistics::GetInstance()->CreateEvent("in flight", Ombrel::IMPRESSION);
    ASSERT_TRUE(Sync()) << m_log;
    EXPECT_EQ(SyncAnswer::s_code, 219) << m_log;
    // The guest's documents are empty: the query only reads them.
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(m_user->GetBankSync()->GetRootRef().isMember("currencies"));

    // What the client stores, read as the game reads it: encrypted documents and plain files.
    Ombrel::SocialNetworkManager::GetInstance()->Destroy();
    std::vector<std::string> read;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_files.m_dir))
    {
        // Files with the ".bad" extension and anything that is not a regular file are skipped.
        if (!entry.is_regular_file() || entry.path().extension() == ".bad")
            continue;
        const std::string name = std::filesystem::relative(entry.path(), m_files.m_dir).string();
        Json::Value document;
        // Each file is read raw first and then through Plain; files that neither reading parses as
        // JSON are not checked.
        if (!Ombrel::ParseJsonText(m_files.Raw(name), document) && !Ombrel::ParseJsonText(m_files.Plain(name), document))
            continue;
        read.push_back(entry.path().filename().string());
        for (const std::string& path : SyncTestNulls(document))
            ADD_FAILURE() << name << " holds null at " << path;
    }
    // These names must have been read, so the absence of null failures cannot come from a walk
    // that parsed nothing.
    for (const char* name : {"bank.json", "sync.json", "inventory.json", "bank.json_meta", "mediamanager.json"})
        EXPECT_NE(std::find(read.begin(), read.end(), name), read.end()) << name;

    // The next request, after a restart, sends none either.
    Start();
    ASSERT_TRUE(Sync()) << m_log;
    const Json::Value next = ParseOrFail(CorvixNetPeer::Body(m_peer.Requests().back()));
    EXPECT_EQ(SyncTestNulls(next), std::vector<std::string>()) << next;
}

TEST_F(CorvixNetPeerSync, SpentPrestigeBadgesStaySpentAfterARestart)
{
    // The catalogue lists the badge under a catalogue id of its own, its former name as a
    // parameter: the local list knows it only by that id.
    m_peer.Caches("{\"catalogue\":{\"lastSyncedServerTime\":1,\"items\":{\"5001\":{\"catalogueId\":\"5001\","
                  "\"customParameters\":\"PRESTIGE_BADGE\",\"qtyInPack\":1}}}}");
    Start();
    ASSERT_TRUE(Sync()) << m_log;
    // Collected: three badges, confirmed by the service.
    m_client->UpdateItem("5001", 3);
    ASSERT_TRUE(Sync()) << m_log;
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    ASSERT_EQ(inventory->GetItemQty("PRESTIGE_BADGE"), 3);
    ASSERT_EQ(inventory->GetItemPtr("PRESTIGE_BADGE"), nullptr);

    // After cashing, the count reads 0, and it stays 0 through a sync, a restart and another sync.
    Shop::CashPrestigeBadges();
    EXPECT_EQ(inventory->GetItemQty("PRESTIGE_BADGE"), 0);
    ASSERT_TRUE(Sync()) << m_log;
    EXPECT_EQ(inventory->GetItemQty("PRESTIGE_BADGE"), 0);

    Ombrel::SocialNetworkManager::GetInstance()->Destroy();
    Start();
    ASSERT_TRUE(Sync()) << m_log;
    EXPECT_EQ(inventory->GetItemQty("PRESTIGE_BADGE"), 0);
    // The peer keeps one player, whose stored inventory also holds 0 of item 5001, so the spend
    // reached the service.
    const Json::Value players = ParseOrFail(m_peer.Players());
    ASSERT_EQ(players.size(), 1u) << players;
    EXPECT_EQ(players[players.getMemberNames()[0]]["inventory"]["5001"].asInt(), 0) << players;
}
