// The service's user: one per name in the registry, the guest's answers, renaming, and
// document writing held in memory until it is switched on.

#include <gtest/gtest.h>

#include <string>

#include "SocialNetworks/Corvixnet/src/SNUser_CorvixNet.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"

using Ombrel::SocialNetworkUser_CorvixNet;

namespace
{
    class CorvixNetUser : public ::testing::Test
    {
    protected:
        // Destroying after every test keeps users made by one test out of the next, since the
        // registry outlives each test body; a user entered under two names is deleted once here.
        void TearDown() override { SocialNetworkUser_CorvixNet::Destroy(); }
        CorvixNetTest::ScratchFiles m_files;
    };
}

// A null name gives no user even when creation is asked for, and a second lookup of the same name
// returns the same object rather than a new one.
TEST_F(CorvixNetUser, OneUserPerNameAndNoneForANullName)
{
    EXPECT_EQ(SocialNetworkUser_CorvixNet::GetUser(nullptr, true), nullptr);
    SocialNetworkUser_CorvixNet* guest = SocialNetworkUser_CorvixNet::GetUser("Guest", true);
    EXPECT_EQ(SocialNetworkUser_CorvixNet::GetUser("Guest", false), guest);
    EXPECT_STREQ(guest->GetDisplayName(), "Guest");
    EXPECT_EQ(guest->GetID(), nullptr);
    EXPECT_FALSE(guest->IsRegisteredUser());
    EXPECT_FALSE(guest->IsSignedInUser());
    // Even an empty password is refused for a guest that never had one set.
    EXPECT_FALSE(guest->ValidatePassword(""));
    // A released user leaves no entry behind, though the guest has no "username".
    guest->Release();
    // After Release the registry is empty, and asking again with creation on builds a fresh entry.
    EXPECT_EQ(SocialNetworkUser_CorvixNet::GetUserCount(), 0u);
    EXPECT_NE(SocialNetworkUser_CorvixNet::GetUser("Guest", true), nullptr);
}

TEST_F(CorvixNetUser, AnEmailMakesARegisteredUser)
{
    SocialNetworkUser_CorvixNet* user = SocialNetworkUser_CorvixNet::GetUser("Mail", true);
    // Registration is first cleared so that the check below can pass only because of the email.
    user->SetRegistered(false);
    user->SetEmail("a@b.c");
    EXPECT_TRUE(user->IsRegisteredUser());
    user->SetPassword("pw");
    EXPECT_TRUE(user->ValidatePassword("pw"));
    // Password comparison is case-sensitive: "pW" differs from "pw" in case alone and is refused.
    EXPECT_FALSE(user->ValidatePassword("pW"));
    // The four account keys go with every upload.
    Json::Value up;
    // The upload carries the password as set and isMember as a JSON bool.
    user->GetSyncUpChanges(up);
    EXPECT_EQ(up["password"].asString(), "pw");
    EXPECT_TRUE(up["isMember"].isBool());
}

TEST_F(CorvixNetUser, RenamingAGuestMovesItsEntryButNoFile)
{
    SocialNetworkUser_CorvixNet* user = SocialNetworkUser_CorvixNet::GetUser("Guest", true);
    // Coins set before the rename must survive it, as checked after.
    user->GetBankSync()->ForceSetValue<int>("coins", 5, true);
    user->SetUsername("Ann");
    EXPECT_STREQ(user->GetDisplayName(), "Ann");
    EXPECT_EQ(SocialNetworkUser_CorvixNet::GetUser("Ann", true), user);
    EXPECT_EQ((*user->GetBankSync())["coins"].asInt(), 5);
    // The bank document still points at the Guest folder, so a guest rename changes the registry
    // entry and display name but not the file.
    EXPECT_STREQ(user->GetBankSync()->GetFile().c_str(), "Quenwick/CorvixNet//Guest/Bank.json");
    // The same name again changes nothing; a record that is no member never renames.
    user->SetUsername("Ann");
    Json::Value record;
    // A downloaded record with isMember false and another username must not rename the user;
    // lookup by "Ann" still finds it afterwards.
    ASSERT_TRUE(Ombrel::ParseJsonText("{\"lastSyncedServerTime\":9,\"isMember\":false,\"username\":\"Bob\"}", record));
    user->SetSyncDownChanges(record);
    EXPECT_EQ(SocialNetworkUser_CorvixNet::GetUser("Ann", true), user);
    // Still entered under "Guest" as well; the shutdown deletes it once (the tear-down).
    EXPECT_EQ(SocialNetworkUser_CorvixNet::GetUserCount(), 2u);
}

TEST_F(CorvixNetUser, WritingSwitchedOnWritesAllTenDocuments)
{
    SocialNetworkUser_CorvixNet* user = SocialNetworkUser_CorvixNet::GetUser("Held", false);
    // Looked up with creation off and writing off, so nothing is on disk yet.
    EXPECT_FALSE(m_files.Exists(CorvixNetTest::UserDocument("", "held", "user.json")));
    // Switching writing on writes every document at once, the ten names checked below.
    user->SetFileAccess(true);
    for (const char* name : {"user.json", "bank.json", "messages.json", "realpurchases.json", "virtualpurchases.json",
                             "inventory.json", "leaderboardup.json", "achievementsup.json", "metadata.json", "sync.json"})
        EXPECT_TRUE(m_files.Exists(CorvixNetTest::UserDocument("", "held", name))) << name;
    user->GetBankSync()->ForceSetValue<int>("coins", 5, true);
    // ResetGuest empties the bank: the coins set just before are gone and only
    // lastSyncedServerTime 0 is written.
    user->ResetGuest();
    EXPECT_EQ(m_files.Plain(CorvixNetTest::UserDocument("", "held", "bank.json")), "{\"lastSyncedServerTime\":0}\n");
}

TEST_F(CorvixNetUser, RenamingARegisteredUserStartsItsDocumentsEmptyInTheNewFolder)
{
    SocialNetworkUser_CorvixNet* user = SocialNetworkUser_CorvixNet::GetUser("Old", true);
    user->SetRegistered(true);
    user->GetBankSync()->ForceSetValue<int>("coins", 5, true);
    // A registered user's rename moves its document files to the New folder and starts them empty,
    // unlike the guest case.
    user->SetUsername("New");
    EXPECT_EQ(SocialNetworkUser_CorvixNet::FindUser("New"), user);
    EXPECT_STREQ(user->GetBankSync()->GetFile().c_str(), "Quenwick/CorvixNet//New/Bank.json");
    // Empty until the service's record arrives; the old folder is left emptied too.
    EXPECT_TRUE((*user->GetBankSync())["coins"].isNull());
    EXPECT_EQ(m_files.Plain(CorvixNetTest::UserDocument("", "new", "bank.json")), "{\"lastSyncedServerTime\":0}\n");
    // The old folder's bank is rewritten empty as well, not left holding the five coins.
    EXPECT_EQ(m_files.Plain(CorvixNetTest::UserDocument("", "old", "bank.json")), "{\"lastSyncedServerTime\":0}\n");
}

TEST_F(CorvixNetUser, ACandidateStaysOutOfTheRegistryUntilEntered)
{
    SocialNetworkUser_CorvixNet* known = SocialNetworkUser_CorvixNet::GetUser("Ann", true);
    known->SetPassword("kept");
    // The candidate reads the stored account for "Ann", so the password set on the registered user
    // validates on it.
    SocialNetworkUser_CorvixNet* candidate = SocialNetworkUser_CorvixNet::CreateCandidate("Ann");
    // It reads what the account holds on the device and writes nothing back.
    EXPECT_TRUE(candidate->ValidatePassword("kept"));
    candidate->SetPassword("tried");
    // Neither call changes the registry or the disk: lookup still finds the registered user and
    // its user.json still holds "kept".
    candidate->SetUsername("Ann");
    EXPECT_EQ(SocialNetworkUser_CorvixNet::FindUser("Ann"), known);
    // The candidate is deleted directly and its removal leaves the registered "Ann" in place, with
    // one user counted.
    delete candidate;
    EXPECT_EQ(SocialNetworkUser_CorvixNet::FindUser("Ann"), known);
    EXPECT_EQ(SocialNetworkUser_CorvixNet::GetUserCount(), 1u);
    EXPECT_NE(m_files.Plain(CorvixNetTest::UserDocument("", "ann", "user.json")).find("\"password\":\"kept\""),
              std::string::npos);

    SocialNetworkUser_CorvixNet* fresh = SocialNetworkUser_CorvixNet::CreateCandidate("Bob");
    fresh->SetUsername("Bob");
    EXPECT_EQ(SocialNetworkUser_CorvixNet::FindUser("Bob"), nullptr);
    // Until EnterRegistry a candidate for an unknown name is not found; after it, GetUser returns
    // it instead of creating one.
    fresh->EnterRegistry();
    EXPECT_EQ(SocialNetworkUser_CorvixNet::GetUser("Bob", true), fresh);
}

TEST_F(CorvixNetUser, FriendsAreKeptOncePerIdAndNothingElseIsLoaded)
{
    SocialNetworkUser_CorvixNet* user = SocialNetworkUser_CorvixNet::GetUser("Guest", true);
    ASSERT_NE(user->GetFriends(), nullptr);
    // Two base users sharing id "7": the second AddFriend is not counted, so the list holds one
    // entry.
    Ombrel::SocialNetworkUser* a = new Ombrel::SocialNetworkUser();
    a->SetID("7");
    Ombrel::SocialNetworkUser* same = new Ombrel::SocialNetworkUser();
    same->SetID("7");
    user->AddFriend(a);
    user->AddFriend(same);
    delete same;
    EXPECT_EQ(user->GetFriends()->GetCount(), 1u);
    // Nothing else is loaded: no friend requests, friends and statistics not loaded, and any
    // statistic lookup gives null.
    EXPECT_EQ(user->GetFriendRequests(), nullptr);
    EXPECT_FALSE(user->AreFriendsFullyLoaded());
    EXPECT_FALSE(user->AreStatisticsLoaded());
    EXPECT_EQ(user->GetStatistic("x"), nullptr);
}
