// Accounts against the local peer of the service: registering the guest, signing in and
// out, restoring a guest identity, and what a refusal leaves behind: nothing but the
// attempt itself is deleted, and a stored password changes only when the service took it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "SocialNetworks/Corvixnet/src/SyncWrapper.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"
#include "tests/Support/CorvixNetPeer.h"

namespace
{
    const char* const ACCOUNT_NET_KEY = "ACCOUNTKEY012345";
    const char* const ACCOUNT_NET_IV = "ACCOUNTIV_012345";

    struct AccountAnswer
    {
        static int s_calls;
        static int s_type;
        static int s_code;
        static void Record(Ombrel::SocialNetworkErrorType type, int code)
        {
            ++s_calls;
            s_type = type;
            s_code = code;
        }
    };
    int AccountAnswer::s_calls = 0;
    int AccountAnswer::s_type = 0;
    int AccountAnswer::s_code = 0;

    Ombrel::SynchronizedCallback AccountRecorder() { return Ombrel::SynchronizedCallback(&AccountAnswer::Record); }

    using Ombrel::SocialNetworkUser_CorvixNet;

    class CorvixNetAccounts : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(m_peer.Running());
            CorvixNetTest::Settings() = {{Ombrel::CORVIXNET_NET_KEY, ACCOUNT_NET_KEY},
                                 {Ombrel::CORVIXNET_NET_IV, ACCOUNT_NET_IV},
                                 {std::string(Ombrel::CORVIXNET_HOST_PREFIX) + "live", m_peer.HttpsHost()},
                                 {Ombrel::CORVIXNET_CA_FILE, m_peer.CaFile()},
                                 // Long enough for any machine: every transfer ends by it, so
                                 // the pumps below wait for their answers alone.
                                 {Ombrel::CORVIXNET_TIME_LIMIT, "600"}};
            Ombrel::SetCorvixNetKeySource(&CorvixNetTest::Setting, nullptr);
            m_peer.Switches("{}");
            Start();
        }
        void TearDown() override { Ombrel::SocialNetworkManager::GetInstance()->Destroy(); }

        void Start() { m_client = CorvixNetTest::StartClient("live"); }
        void Restart()
        {
            Ombrel::SocialNetworkManager::GetInstance()->Destroy();
            Start();
        }
        // Runs the client until the callbacks were called `calls` times in all since the
        // last Reset; with `seconds` above 0, for that long at most (to show that nothing comes).
        bool Pump(int calls, double seconds = 0)
        {
            testing::internal::CaptureStderr();
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
            while (AccountAnswer::s_calls < calls && (seconds <= 0 || std::chrono::steady_clock::now() < giveUp))
                CorvixNetTest::Turn(m_client);
            m_log += testing::internal::GetCapturedStderr();
            return AccountAnswer::s_calls >= calls;
        }
        // Runs the client until no synchronisation is in flight.
        void Settle()
        {
            while (Ombrel::SyncWrapper::GetSyncsInFlight() > 0)
                CorvixNetTest::Turn(m_client);
        }
        void Reset() { AccountAnswer::s_calls = 0, AccountAnswer::s_type = -9, AccountAnswer::s_code = -9; }
        bool Sync()
        {
            Reset();
            m_client->Synchronize(AccountRecorder());
            return Pump(1);
        }
        // Registers the guest as "ann" with the password "secret".
        void RegisterAnn()
        {
            ASSERT_TRUE(Sync());
            Reset();
            m_client->CreateUser("ann", "ann@example.test", "secret", AccountRecorder());
            ASSERT_TRUE(Pump(1)) << m_log;
            ASSERT_EQ(AccountAnswer::s_type, 0) << m_log;
        }
        SocialNetworkUser_CorvixNet* Signed() { return m_client->GetSignedInCorvixNetUser(); }
        Json::Value LastRequest() { return CorvixNetTest::ParseJson(CorvixNetPeer::Body(m_peer.Requests().back())); }

        CorvixNetTest::ScratchFiles m_files;
        CorvixNetPeer m_peer{ACCOUNT_NET_KEY, ACCOUNT_NET_IV};
        Ombrel::SNP_CorvixNet* m_client = nullptr;
        std::string m_log;
    };
}

TEST_F(CorvixNetAccounts, ARestoreAndARegistrationTurnTheGuestIntoAnAccountInItsOwnFolder)
{
    ASSERT_TRUE(Sync()) << m_log;
    // A restore gives the guest an identity the service knows: emptied, then synchronised.
    const Json::Value players = CorvixNetTest::ParseJson(m_peer.Players());
    const std::string restored = players.getMemberNames()[0];
    const std::string restoredPassword = players[restored]["password"].asString();
    Signed()->GetBankSync()->ForceSetValue<int>("stale", 1, true);
    m_client->RestoreUser(restored.c_str(), restoredPassword.c_str());
    EXPECT_TRUE((*Signed()->GetBankSync())["stale"].isNull());
    Settle();
    ASSERT_EQ(m_peer.Requests().size(), 2u);
    EXPECT_EQ(LastRequest()["user"]["corvixnetId"].asString(), restored);
    EXPECT_EQ(LastRequest()["user"]["password"].asString(), restoredPassword);
    EXPECT_TRUE(m_client->IsOnline());

    const std::string guestId = Signed()->GetCorvixNetId(), guestPassword = Signed()->GetPassword();
    // Passwords that differ: nothing sent, nothing called.
    Reset();
    m_client->CreateUser("ann", "ann@example.test", "secret", "secreT", AccountRecorder());
    m_client->CreateUser("ann", "", "secret", "secret", AccountRecorder());
    EXPECT_FALSE(m_client->IsUserSigningIn());
    EXPECT_FALSE(Pump(1, 0.3));
    EXPECT_EQ(m_peer.Requests().size(), 2u);

    m_client->CreateUser("ann", "ann@example.test", "secret", AccountRecorder());
    EXPECT_TRUE(m_client->IsUserSigningIn());
    // Still the guest while the service decides; the attempt is in no registry.
    EXPECT_STREQ(Signed()->GetDisplayName(), "Guest");
    EXPECT_EQ(SocialNetworkUser_CorvixNet::FindUser("ann"), nullptr);
    ASSERT_TRUE(Pump(1)) << m_log;
    EXPECT_EQ(AccountAnswer::s_type, 0);
    EXPECT_EQ(AccountAnswer::s_code, 0);
    const Json::Value sent = LastRequest()["user"];
    EXPECT_EQ(sent["corvixnetId"].asString(), guestId);
    EXPECT_EQ(sent["password"].asString(), guestPassword);
    EXPECT_EQ(sent["newPassword"].asString(), "secret");
    EXPECT_EQ(sent["username"].asString(), "ann");
    EXPECT_EQ(sent["email"].asString(), "ann@example.test");

    EXPECT_FALSE(m_client->IsUserSigningIn());
    EXPECT_STREQ(Signed()->GetDisplayName(), "ann");
    EXPECT_TRUE(Signed()->IsRegisteredUser());
    EXPECT_EQ(SocialNetworkUser_CorvixNet::FindUser("ann"), Signed());
    EXPECT_EQ(m_files.Raw(CorvixNetTest::GlobalDocument("corvixnet.json")), "{\"signedInUser\":{\"username\":\"ann\"}}\n");
    EXPECT_EQ(m_files.Plain(CorvixNetTest::UserDocument("skarvel", "guest", "user.json")), "{\"lastSyncedServerTime\":0}\n");
    const Json::Value account = CorvixNetTest::ParseJson(m_files.Plain(CorvixNetTest::UserDocument("skarvel", "ann", "user.json")));
    EXPECT_EQ(account["password"].asString(), "secret");
    EXPECT_EQ(account["corvixnetId"].asString(), guestId);
    EXPECT_FALSE(account.isMember("newPassword"));
    EXPECT_GT(account["lastSyncedServerTime"].asInt(), 0);
    // A registered account restores nothing.
    m_client->RestoreUser(restored.c_str(), "x");
    Settle();
    EXPECT_EQ(m_peer.Requests().size(), 3u);
    EXPECT_STREQ(Signed()->GetPassword(), "secret");
}

TEST_F(CorvixNetAccounts, ARefusedRegistrationLeavesTheSignedInUserAsItWas)
{
    ASSERT_TRUE(Sync()) << m_log;
    SocialNetworkUser_CorvixNet* guest = Signed();
    const size_t users = SocialNetworkUser_CorvixNet::GetUserCount();
    struct Case
    {
        const char* switches;
        int type, code;
        bool stillInFlight;
    } cases[] = {
        {"{\"registerError\":214}", 4, 214, false},
        {"{\"registerError\":117}", 4, 117, false},
        // The service gave the account another name.
        {"{\"renameTo\":\"annie\"}", 4, 0, false},
        {"{\"status\":503}", 4, -1, false},
        {"{\"garbage\":true}", 2, 0, true},
    };
    for (const Case& c : cases)
    {
        m_peer.Switches(c.switches);
        Reset();
        m_client->CreateUser("ann", "ann@example.test", "secret", AccountRecorder());
        ASSERT_TRUE(Pump(1)) << c.switches << m_log;
        EXPECT_EQ(AccountAnswer::s_type, c.type) << c.switches;
        EXPECT_EQ(AccountAnswer::s_code, c.code) << c.switches;
        EXPECT_EQ(m_client->IsUserSigningIn(), c.stillInFlight) << c.switches;
        EXPECT_EQ(Signed(), guest) << c.switches;
        EXPECT_EQ(SocialNetworkUser_CorvixNet::GetUserCount(), users) << c.switches;
        EXPECT_EQ(SocialNetworkUser_CorvixNet::FindUser("Guest"), guest) << c.switches;
    }
    // The service accepts, but the device already holds a registered account: (4, 0).
    m_peer.Switches("{}");
    Reset();
    m_client->CreateUser("ann", "ann@example.test", "secret", AccountRecorder());
    ASSERT_TRUE(Pump(1)) << m_log;
    ASSERT_EQ(AccountAnswer::s_type, 0) << m_log;
    SocialNetworkUser_CorvixNet* ann = Signed();
    Reset();
    m_client->CreateUser("carl", "carl@example.test", "other", AccountRecorder());
    ASSERT_TRUE(Pump(1)) << m_log;
    EXPECT_EQ(AccountAnswer::s_type, 4);
    EXPECT_EQ(AccountAnswer::s_code, 0);
    EXPECT_EQ(Signed(), ann);
    EXPECT_EQ(SocialNetworkUser_CorvixNet::FindUser("carl"), nullptr);
}

TEST_F(CorvixNetAccounts, ASignInActsOnlyWhenTheServiceAcceptsAndOnlyForTheLatestRequest)
{
    RegisterAnn();
    SocialNetworkUser_CorvixNet* ann = Signed();
    m_client->LoginGuest();
    Settle();
    ASSERT_TRUE(Sync()) << m_log;
    SocialNetworkUser_CorvixNet* guest = Signed();
    ASSERT_STREQ(guest->GetDisplayName(), "Guest");

    // A wrong password: refused, the account's stored password untouched, nothing deleted;
    // the service answered, so the client stays online.
    Reset();
    m_client->LoginUser("ann", "wrong", AccountRecorder());
    ASSERT_TRUE(Pump(1)) << m_log;
    EXPECT_EQ(AccountAnswer::s_type, 4);
    EXPECT_EQ(AccountAnswer::s_code, 405);
    EXPECT_TRUE(m_client->IsOnline());
    EXPECT_EQ(Signed(), guest);
    EXPECT_EQ(SocialNetworkUser_CorvixNet::FindUser("ann"), ann);
    EXPECT_STREQ(ann->GetPassword(), "secret");
    EXPECT_EQ(LastRequest()["user"]["password"].asString(), "wrong");

    // Two sign-ins in flight: the first one's answer is ignored, whichever comes first.
    Reset();
    m_client->LoginUser("ann", "wrong", AccountRecorder());
    m_client->LoginUser("ann", "secret", AccountRecorder());
    ASSERT_TRUE(Pump(1)) << m_log;
    // The other answer is logged once it comes, while it is still in flight.
    while (m_log.find("replaced sign-in was ignored") == std::string::npos &&
           Ombrel::SyncWrapper::GetSyncsInFlight() > 0)
        Pump(2, 0.1);
    EXPECT_EQ(AccountAnswer::s_calls, 1) << m_log;
    EXPECT_EQ(AccountAnswer::s_type, 0) << m_log;
    EXPECT_NE(m_log.find("the answer to a replaced sign-in was ignored"), std::string::npos) << m_log;
    // The account keeps its one object.
    EXPECT_EQ(Signed(), ann);
    EXPECT_STREQ(ann->GetPassword(), "secret");
    EXPECT_EQ(m_files.Raw(CorvixNetTest::GlobalDocument("corvixnet.json")), "{\"signedInUser\":{\"username\":\"ann\"}}\n");

    // An unknown name.
    Reset();
    m_client->LoginUser("nobody", "x", AccountRecorder());
    ASSERT_TRUE(Pump(1)) << m_log;
    EXPECT_EQ(AccountAnswer::s_code, 404);
    EXPECT_EQ(Signed(), ann);
    EXPECT_EQ(SocialNetworkUser_CorvixNet::FindUser("nobody"), nullptr);
    EXPECT_TRUE(m_client->IsOnline());

    // An answer that does not read (a password other than the stored one goes to the service).
    m_peer.Switches("{\"garbage\":true}");
    Reset();
    m_client->LoginUser("ann", "other", AccountRecorder());
    ASSERT_TRUE(Pump(1)) << m_log;
    EXPECT_EQ(AccountAnswer::s_type, 4);
    EXPECT_EQ(AccountAnswer::s_code, -2);
    EXPECT_EQ(Signed(), ann);
    EXPECT_STREQ(ann->GetPassword(), "secret");
    EXPECT_FALSE(m_client->IsUserSigningIn());
    EXPECT_FALSE(m_client->IsOnline()) << "no answer that reads";

    // An ordinary synchronisation of an account the service no longer knows: the guest signs
    // in, and the stored password becomes the marker, so the old one signs in offline no more.
    m_peer.Switches("{\"error\":404}");
    ASSERT_TRUE(Sync()) << m_log;
    EXPECT_EQ(AccountAnswer::s_type, 4);
    EXPECT_EQ(AccountAnswer::s_code, 404);
    EXPECT_STREQ(Signed()->GetDisplayName(), "Guest");
    ASSERT_NE(ann->GetPassword(), nullptr);
    EXPECT_EQ(std::string(ann->GetPassword()).size(), 18u);
    EXPECT_FALSE(ann->ValidatePassword("secret"));
    EXPECT_TRUE(m_client->IsOnline()) << "refused, but answered";
    Settle();
}

TEST_F(CorvixNetAccounts, OfflineAKnownNameSignsInAtOnceAndItsProgressIsKept)
{
    RegisterAnn();
    const std::string annId = Signed()->GetCorvixNetId();
    m_client->LoginGuest();
    Settle();
    Restart();
    ASSERT_STREQ(Signed()->GetDisplayName(), "Guest");
    ASSERT_EQ(SocialNetworkUser_CorvixNet::FindUser("ann"), nullptr);

    // Offline (the last synchronisation failed), a wrong password is no offline sign-in.
    m_peer.Switches("{\"status\":500}");
    ASSERT_TRUE(Sync());
    ASSERT_FALSE(m_client->IsOnline());
    Reset();
    m_client->LoginUser("ann", "secret", AccountRecorder());
    EXPECT_STREQ(Signed()->GetDisplayName(), "ann");
    EXPECT_FALSE(m_client->IsUserSigningIn());
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(AccountAnswer::s_type, 2);
    EXPECT_EQ(AccountAnswer::s_code, 500);
    EXPECT_EQ(LastRequest()["user"]["corvixnetId"].asString(), annId);
    // What the player earns now reaches the account's files.
    m_client->UpdateCurrency("coins", 7);
    const Json::Value bank = CorvixNetTest::ParseJson(m_files.Plain(CorvixNetTest::UserDocument("skarvel", "ann", "bank.json")));
    EXPECT_EQ(bank["currencies"]["coins"]["differenceSinceLastSync"].asInt(), 7) << bank;
    EXPECT_EQ(m_files.Raw(CorvixNetTest::GlobalDocument("corvixnet.json")), "{\"signedInUser\":{\"username\":\"ann\"}}\n");
}

namespace
{
    // The game's answer to a sign-in: the head start's count held under its former item
    // moves onto the item that sells it now.
    struct FormerItemMove
    {
        static int s_calls;
        static int s_moved;
        static void OnSignIn(Ombrel::SocialNetworkErrorType, Ombrel::SocialNetworkProviderType, Ombrel::ISocialNetworkUser*)
        {
            ++s_calls;
            s_moved += Ombrel::SNP_CorvixNet::GetInstance()->MoveFormerItemCount("7001", "13143");
        }
    };
    int FormerItemMove::s_calls = 0;
    int FormerItemMove::s_moved = 0;

    // Answers sign-ins for the length of a test.
    struct SignInAnswer
    {
        SignInAnswer()
        {
            FormerItemMove::s_calls = FormerItemMove::s_moved = 0;
            Ombrel::SocialNetworkManager::GetInstance()->SetSignInStatusChangedCallback(
                Ombrel::SignInStatusChangedCallback(&FormerItemMove::OnSignIn));
        }
        ~SignInAnswer()
        {
            Ombrel::SocialNetworkManager::GetInstance()->SetSignInStatusChangedCallback(
                Ombrel::SignInStatusChangedCallback());
        }
    };
}

// An account that signs in after the start, online, offline or by registering the guest, has
// a count held under a former item moved at its sign-in, in the account's own inventory
// document: offline at once, before the synchronisation that follows fails; the service then
// learns the move.
TEST_F(CorvixNetAccounts, AnAccountSigningInLaterHasAFormerItemsCountMoved)
{
    const std::string inventory = CorvixNetTest::UserDocument("skarvel", "ann", "inventory.json");
    auto held = [&](const char* id) {
        const Json::Value entry = CorvixNetTest::ParseJson(m_files.Plain(inventory))["items"][id];
        return entry["count"].asInt() + entry["differenceSinceLastSync"].asInt();
    };
    // The catalogue sells the head start as 13143 only; the guest holds three as 7001, which
    // the service learns, and which become the account's when the guest registers.
    std::filesystem::create_directories(m_files.m_dir + "/xml");
    m_files.WriteRaw("xml/offline.json", R"({"catalogue": {"lastSyncedServerTime": 1, "items": {
        "13143": {"catalogueId": "13143", "name": "Boost", "description": "d", "cost": "250",
                  "qtyInPack": 1, "consumable": true}}}})");
    m_files.WriteDocument(CorvixNetTest::UserDocument("skarvel", "guest", "inventory.json"),
                          R"({"lastSyncedServerTime":0,"items":{"7001":{"differenceSinceLastSync":3}}})");
    m_files.WriteRaw(CorvixNetTest::UserDocument("skarvel", "guest", "inventory.json_meta"),
                     R"({"hasChanged":{"items":true}})");
    Restart();
    RegisterAnn();
    EXPECT_EQ(held("7001"), 3);
    m_client->LoginGuest();
    Settle();
    Restart();

    {
        // Online: moved once the service accepted the sign-in, in the account's document.
        SignInAnswer answer;
        Reset();
        m_client->LoginUser("ann", "secret", AccountRecorder());
        ASSERT_TRUE(Pump(1)) << m_log;
        ASSERT_EQ(AccountAnswer::s_type, 0) << m_log;
        EXPECT_STREQ(Signed()->GetDisplayName(), "ann");
        EXPECT_EQ(FormerItemMove::s_moved, 3);
        EXPECT_EQ(m_client->GetItemQty("13143"), 3);
        EXPECT_EQ(held("7001"), 0);
        EXPECT_EQ(held("13143"), 3);
        // The next synchronisation tells the service; nothing moves twice.
        ASSERT_TRUE(Sync()) << m_log;
        EXPECT_EQ(AccountAnswer::s_type, 0) << m_log;
        EXPECT_EQ(FormerItemMove::s_moved, 3);
        EXPECT_EQ(m_client->GetItemQty("13143"), 3);
        const Json::Value players = CorvixNetTest::ParseJson(m_peer.Players());
        const Json::Value& kept = players[Signed()->GetCorvixNetId()]["inventory"];
        EXPECT_EQ(kept["7001"].asInt(), 0) << players;
        EXPECT_EQ(kept["13143"].asInt(), 3) << players;
    }
    m_client->LoginGuest();
    Settle();
    Restart();

    {
        // Offline: two more held as 7001, unsent, found when the account signs in without the
        // service, and moved at once, before the synchronisation that follows fails; the account's
        // document keeps the move for the next one.
        Json::Value document = CorvixNetTest::ParseJson(m_files.Plain(inventory));
        document["items"]["7001"]["differenceSinceLastSync"] = 2;
        m_files.WriteDocument(inventory, Json::FastWriter().write(document));
        m_peer.Switches("{\"status\":500}");
        ASSERT_TRUE(Sync());
        ASSERT_FALSE(m_client->IsOnline());
        SignInAnswer answer;
        Reset();
        m_client->LoginUser("ann", "secret", AccountRecorder());
        EXPECT_STREQ(Signed()->GetDisplayName(), "ann");
        EXPECT_EQ(FormerItemMove::s_calls, 1);
        EXPECT_EQ(FormerItemMove::s_moved, 2);
        EXPECT_EQ(m_client->GetItemQty("13143"), 5);
        ASSERT_TRUE(Pump(1));
        EXPECT_EQ(AccountAnswer::s_type, 2);
        EXPECT_EQ(FormerItemMove::s_calls, 1) << "no sign-in again when the synchronisation fails";
        EXPECT_EQ(held("7001"), 0);
        EXPECT_EQ(held("13143"), 5);
        Restart();
        EXPECT_STREQ(Signed()->GetDisplayName(), "ann");
        EXPECT_EQ(m_client->GetItemQty("13143"), 5) << "kept across a restart";
    }

    // A guest given one more as 7001 registers: moved onto the new account at once.
    m_peer.Switches("{}");
    m_client->LoginGuest();
    Settle();
    ASSERT_FALSE(Signed()->IsRegisteredUser());
    Signed()->GetInventorySync()->GetRef("items")["7001"]["differenceSinceLastSync"] = 1;
    ASSERT_TRUE(Sync()) << m_log;
    SignInAnswer answer;
    Reset();
    m_client->CreateUser("bob", "bob@example.test", "pass", AccountRecorder());
    ASSERT_TRUE(Pump(1)) << m_log;
    ASSERT_EQ(AccountAnswer::s_type, 0) << m_log;
    EXPECT_STREQ(Signed()->GetDisplayName(), "bob");
    EXPECT_EQ(FormerItemMove::s_moved, 1);
    EXPECT_EQ(m_client->GetItemQty("13143"), 1);
    const Json::Value bob = CorvixNetTest::ParseJson(
        m_files.Plain(CorvixNetTest::UserDocument("skarvel", "bob", "inventory.json")))["items"];
    EXPECT_EQ(bob["7001"]["count"].asInt() + bob["7001"]["differenceSinceLastSync"].asInt(), 0) << bob;
    EXPECT_EQ(bob["13143"]["differenceSinceLastSync"].asInt(), 1) << bob;
}
