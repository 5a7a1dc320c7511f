// The manager's routing rules over two fake providers, its registry and lifecycle, its
// aggregates and the settings files it reads and writes.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Source/Network/SocialNetworking/SocialManagerFixture.h"

namespace
{
    // An empty subclass so the tests below run under their own suite name, with the fixture's
    // reset, registration and loading helpers.
    class SocialNetworkManagerTest : public SocialManagerTest::Fixture
    {
    };

    // Callback targets that append to one static string; being static it outlives each test, so
    // each test that reads it clears it first. Synchronized records the error and the value as
    // numbers, so error 1 with value 0 reads sync 1 0;.
    struct ManagerCallbackLog
    {
        static inline std::string text;
        static void Synchronized(Ombrel::SocialNetworkErrorType error, int value)
        {
            text += "sync " + std::to_string(error) + " " + std::to_string(value) + ";";
        }
        static void SignIn(Ombrel::SocialNetworkErrorType, Ombrel::SocialNetworkProviderType type, Ombrel::ISocialNetworkUser*)
        {
            text += "sign-in " + std::to_string(type) + ";";
        }
        static void OtherSignIn(Ombrel::SocialNetworkErrorType, Ombrel::SocialNetworkProviderType, Ombrel::ISocialNetworkUser*)
        {
            text += "other;";
        }
    };

    // Notes the saved element it is handed while reading the settings.
    class SavedStateProvider : public SocialTest::FakeProvider
    {
    public:
        using SocialTest::FakeProvider::FakeProvider;
        // Records the marker attribute of the saved element it is handed, or none when the element
        // is null or lacks the attribute, then lets the fake do its usual loading.
        void LoadSettings(const char* file, TiXmlElement* saved, const char* product, const char* platform) override
        {
            savedMarker = saved && saved->Attribute("marker") ? saved->Attribute("marker") : "none";
            SocialTest::FakeProvider::LoadSettings(file, saved, product, platform);
        }
        // The expected output below puts providerID ahead of this attribute, so the manager writes
        // the id on the element before this runs.
        void SaveSettings(TiXmlElement* root) override { root->SetAttribute("mine", GetProviderID()); }
        std::string savedMarker;
    };
}

TEST(SocialNetworkTypes, ProviderTypesAreSingleBits)
{
    const Ombrel::SocialNetworkProviderType all[] = {
        Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT,      Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER,
        Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINTCONNECT, Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP,
        Ombrel::SOCIAL_NETWORK_PROVIDER_FLURRY,         Ombrel::SOCIAL_NETWORK_PROVIDER_QUENWICK,
        Ombrel::SOCIAL_NETWORK_PROVIDER_NFC_BLUETOOTH,  Ombrel::SOCIAL_NETWORK_PROVIDER_WINSOCK,
        Ombrel::SOCIAL_NETWORK_PROVIDER_GAMESPY,        Ombrel::SOCIAL_NETWORK_PROVIDER_SKYNET,
        Ombrel::SOCIAL_NETWORK_PROVIDER_PLUMVANEFRENZY, Ombrel::SOCIAL_NETWORK_PROVIDER_FACEBOOK,
        Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET,      Ombrel::SOCIAL_NETWORK_PROVIDER_BEINTOO,
        Ombrel::SOCIAL_NETWORK_PROVIDER_LOCAL_TURNBASED, Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECIRCLE};
    int seen = 0;
    // The list holds the 16 types in bit order, so entry i must equal 1 << i, and together they
    // set every bit from 0 to 15, which is 0xffff.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(all[i], 1 << i);
        seen |= all[i];
    }
    EXPECT_EQ(seen, 0xffff);
    EXPECT_EQ(Ombrel::SOCIAL_NETWORK_DASHBOARD_COUNT, 11);
}

TEST_F(SocialNetworkManagerTest, ModalDialogsAnswerTheOrOfTheirTypes)
{
    RegisterBoth();
    // The answer is the OR of the types of providers showing a modal dialog: none gives 0,
    // ScoreLoop alone gives 8, and both give 8 | 4096 = 4104.
    EXPECT_EQ(manager->IsModalDialogDisplayed(), 0);
    scoreloop.modal = true;
    EXPECT_EQ(manager->IsModalDialogDisplayed(), 8);
    corvix.modal = true;
    EXPECT_EQ(manager->IsModalDialogDisplayed(), 4104);
}

TEST_F(SocialNetworkManagerTest, DashboardPagesAndPostsGoToThePreferredProviderIfCapableElseTheFirstCapable)
{
    RegisterBoth();
    // Capability 2 serves the leaderboards page and 16 a social post; only CorvixNet gets 16.
    corvix.Can(2);
    corvix.Can(16);
    scoreloop.Can(2);
    EXPECT_TRUE(manager->LaunchDashboardPage(Ombrel::SOCIAL_NETWORK_DASHBOARD_PAGE_LEADERBOARDS, nullptr));
    EXPECT_EQ(corvix.Log(), "page 2") << "no preferred provider: the first capable";
    manager->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    manager->LaunchDashboardPage(Ombrel::SOCIAL_NETWORK_DASHBOARD_PAGE_LEADERBOARDS, nullptr);
    EXPECT_EQ(scoreloop.Log(), "page 2");
    // Neither fake has the add-friends capability, so no provider is found and the launch answers
    // false.
    EXPECT_FALSE(manager->LaunchDashboardPage(Ombrel::SOCIAL_NETWORK_DASHBOARD_PAGE_ADD_FRIENDS, nullptr));
    manager->SendSocialNotification("hello", "", "", "", "");
    EXPECT_EQ(corvix.Log(), "page 2;post 0 hello") << "the preferred provider cannot post";
    // A post to a named network is routed by that network's own capability, 18 here, not by 16, so
    // nothing reaches CorvixNet's log.
    manager->SendSocialNotificationToNetwork(Ombrel::SOCIAL_POST_NETWORK_TWITTER, "tweet", "", "", "", "");
    EXPECT_EQ(corvix.Log(), "page 2;post 0 hello") << "nobody has capability 18";
    EXPECT_TRUE(manager->PreferredHasCapability(Ombrel::SOCIAL_NETWORK_DASHBOARD_PAGE_LEADERBOARDS));
    EXPECT_FALSE(manager->PreferredHasCapability(Ombrel::SOCIAL_NETWORK_PROVIDER_CAPABILITY_SOCIALPOST));
    EXPECT_TRUE(manager->HasCapability(Ombrel::SOCIAL_NETWORK_PROVIDER_CAPABILITY_SOCIALPOST));
}

TEST_F(SocialNetworkManagerTest, NewsGoesToTheNewsProviderThenThePreferredThenTheFirstWithTwenty)
{
    RegisterBoth();
    // The order is the news provider, then the preferred provider, each only if it has capability
    // 20, then the first registered provider that has it.
    EXPECT_FALSE(manager->LoadNews(1)) << "nobody can";
    scoreloop.Can(20);
    corvix.Can(20);
    corvix.newsAnswer = false;
    // With no preferred or news provider set, CorvixNet is the first capable, and its false answer
    // is what LoadNews returns.
    EXPECT_FALSE(manager->LoadNews(1)) << "the first capable answers";
    EXPECT_EQ(corvix.Log(), "news 1");
    manager->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    EXPECT_TRUE(manager->LoadNews(2));
    EXPECT_EQ(scoreloop.Log(), "news 2");
    manager->SetPreferredNewsProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET);
    manager->LoadNews(3);
    EXPECT_EQ(corvix.Log(), "news 1;news 3");
    // Taking capability 20 away from the news provider sends the request on to the preferred
    // ScoreLoop.
    corvix.Can(20, false);
    manager->LoadNews(4);
    EXPECT_EQ(scoreloop.Log(), "news 2;news 4") << "a news provider without the capability is passed over";
}

TEST_F(SocialNetworkManagerTest, KeyValuePairsAndAnalyticsGoToTheFirstCapableOnly)
{
    RegisterBoth();
    corvix.Can(23);
    scoreloop.Can(23);
    corvix.Can(15);
    scoreloop.Can(15);
    // Both fakes have capabilities 23 and 15, yet every call below goes to CorvixNet, registered
    // first, and ScoreLoop's log stays empty.
    manager->AddKeyValuePair("k", "v");
    manager->SendAllKeyValuePairs();
    manager->QueueKeyValuePairForSending("q", "v");
    manager->SendQueuedKeyValuePairs("there");
    EXPECT_FALSE(manager->HasKeyValuePair("k")) << "the first capable's answer, even false";
    manager->SubmitAnalytic("start", Ombrel::SOCIAL_NETWORK_ANALYTIC_EVENT);
    // Trailing name-value pairs are kept only when both halves are given: the pair with a null
    // name and the one with a null value are dropped, leaving coins=20 and a=1.
    manager->SubmitAnalytic("run", nullptr, "1", "coins", "20");
    manager->SubmitAnalytic("run", "a", "1", "b", nullptr);
    EXPECT_EQ(corvix.Log(), "add k;send all;queue q;send queued there;has k;analytic start;analytic run coins=20;analytic run a=1");
    EXPECT_EQ(scoreloop.Log(), "");

    // CorvixNet's key value is left unset, so GetKeyValuePair walks on to ScoreLoop, unlike
    // HasKeyValuePair above.
    scoreloop.keyValue = "second";
    EXPECT_STREQ(manager->GetKeyValuePair("k"), "second") << "moves past a null answer";
    scoreloop.Can(23, false);
    // With ScoreLoop no longer capable, CorvixNet is the only one asked, and its null answer is
    // the result.
    EXPECT_EQ(manager->GetKeyValuePair("k"), nullptr);
}

TEST_F(SocialNetworkManagerTest, FriendInventoryAndAchievementPopulationReachEveryCapableProvider)
{
    RegisterBoth();
    // Without capability 29 neither fake is asked; once both have it, each gets the query, and its
    // log notes the number of items, 2 for hat and boots.
    manager->QueryFriendInventoryOwnership({}, {"hat"}, Ombrel::QueryFriendInventoryOwnershipCallback());
    EXPECT_EQ(corvix.Log() + scoreloop.Log(), "");
    corvix.Can(29);
    scoreloop.Can(29);
    manager->QueryFriendInventoryOwnership({}, {"hat", "boots"}, Ombrel::QueryFriendInventoryOwnershipCallback());
    EXPECT_EQ(corvix.Log(), "query 2");
    EXPECT_EQ(scoreloop.Log(), "query 2");
}

TEST_F(SocialNetworkManagerTest, CredentialsAndUsersGoToEveryProviderOfTheTypeAndOtherByTypeCallsToTheFirst)
{
    // A second ScoreLoop-typed provider, registered third, shows which calls reach every provider
    // of a type and which stop at the first.
    SocialTest::FakeProvider second(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP, "ScoreLoop");
    RegisterBoth();
    manager->RegisterProvider(&second);
    manager->SupplyProviderCredentials(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP, "ada", "pw");
    manager->CreateProviderUser(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP, "bob", "b@x", "pw");
    manager->ConnectProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    manager->SetProviderEnabled(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP, false);
    // Credentials and user creation reached both ScoreLoop providers, while connecting and
    // disabling touched only the first one registered.
    EXPECT_EQ(scoreloop.Log(), "login ada;create bob;connect");
    EXPECT_EQ(second.Log(), "login ada;create bob");
    EXPECT_FALSE(scoreloop.IsEnabled());
    EXPECT_TRUE(second.IsEnabled());
    EXPECT_EQ(corvix.Log(), "");
    manager->SetAllEnabled(false);
    EXPECT_FALSE(corvix.IsEnabled());
    EXPECT_FALSE(second.IsEnabled());
    EXPECT_FALSE(manager->IsProviderEnabled(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET));
    // Destroy runs here while the local second still exists; the fixture's TearDown runs only
    // after the test body's locals are gone.
    manager->Destroy();
}

TEST_F(SocialNetworkManagerTest, SynchronizingAnUnknownTypeAnswersAtOnceWithNotSupported)
{
    ManagerCallbackLog::text.clear();
    // With no provider of the type registered, the callback runs at once with error 1 and value 0.
    manager->SynchronizeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP,
                                 Ombrel::SynchronizedCallback(&ManagerCallbackLog::Synchronized));
    EXPECT_EQ(ManagerCallbackLog::text, "sync 1 0;");
    RegisterBoth();
    manager->SynchronizeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP,
                                 Ombrel::SynchronizedCallback(&ManagerCallbackLog::Synchronized));
    // Once registered, the request reaches the fake, whose answer, error 0 with value 7, is
    // appended after the earlier record.
    EXPECT_EQ(ManagerCallbackLog::text, "sync 1 0;sync 0 7;");
}

TEST_F(SocialNetworkManagerTest, APreferredTypeSetBeforeItsProviderRegistersLeavesThePointerNull)
{
    // The type is stored before any provider of it exists, so the manager holds no provider for it
    // until the type is set again.
    manager->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    RegisterBoth();
    corvix.Can(2);
    scoreloop.Can(2);
    scoreloop.SetOnline(true);
    scoreloop.SetConnecting(true);
    EXPECT_EQ(manager->GetPreferredProvider(), Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    // IsPreferredOnline asks the stored provider, null here, so ScoreLoop being online does not
    // count.
    EXPECT_FALSE(manager->IsPreferredOnline());
    EXPECT_TRUE(manager->IsPreferredConnecting()) << "looks the type up again";
    EXPECT_EQ(manager->GetPreferredSignedInUser(), nullptr);
    // With no preferred provider held, the page falls to the first capable, CorvixNet, though
    // ScoreLoop could show it too.
    manager->LaunchDashboardPage(Ombrel::SOCIAL_NETWORK_DASHBOARD_PAGE_LEADERBOARDS, nullptr);
    EXPECT_EQ(corvix.Log(), "page 2");
    // Setting the type again after registration finds the provider, so the online questions now
    // see ScoreLoop.
    manager->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    EXPECT_TRUE(manager->IsPreferredOnline());
    EXPECT_TRUE(manager->IsOnline(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP));
    EXPECT_FALSE(manager->IsOnline(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET));
    EXPECT_TRUE(manager->IsAnyProviderOnline());
}

TEST_F(SocialNetworkManagerTest, TheLifecycleWalksProvidersInOrderAndDestroyForgetsThemAll)
{
    RegisterBoth();
    manager->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    manager->SetPreferredNewsProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET);
    manager->SetInventoryProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET);
    // InitializeProviders reaches both providers, and each Update call reaches CorvixNet, giving
    // its count of 2.
    manager->InitializeProviders();
    manager->Update();
    manager->Update();
    EXPECT_EQ(corvix.updates, 2);
    EXPECT_EQ(manager->GetInventoryProvider(), &corvix);
    scoreloop.SetOnline(true);
    scoreloop.Can(20);
    // Destroy calls destroy and then release on each provider and forgets them all, so the
    // preferred, news and inventory questions find no provider, though ScoreLoop was left online
    // with capability 20.
    manager->Destroy();
    EXPECT_EQ(corvix.Log(), "initialize;destroy;release");
    EXPECT_EQ(scoreloop.Log(), "initialize;not connecting;destroy;release");
    EXPECT_FALSE(manager->IsAnyProviderOnline());
    EXPECT_FALSE(manager->IsPreferredOnline()) << "no pointer to a released provider is kept";
    EXPECT_FALSE(manager->LoadNews(1));
    EXPECT_EQ(manager->GetInventoryProvider(), nullptr);
    EXPECT_EQ(manager->GetPreferredSignedInUser(), nullptr);
    EXPECT_EQ(manager->GetPreferredProvider(), Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP) << "the type stays as set";
    // Each of the 16 single-bit types is checked, so no type still maps to a provider.
    for (int bit = 0; bit < 16; ++bit)
        EXPECT_EQ(manager->GetSpecificProvider(static_cast<Ombrel::SocialNetworkProviderType>(1 << bit)), nullptr);
}

TEST_F(SocialNetworkManagerTest, TheSignInSetterEmptiesTheEventFirst)
{
    ManagerCallbackLog::text.clear();
    // Set empties the event before adding while Register adds to it, so after Set, Register and
    // Set again only SignIn remains, and one call logs one record, sign-in 4096 for CorvixNet's
    // type.
    manager->SetSignInStatusChangedCallback(Ombrel::SignInStatusChangedCallback(&ManagerCallbackLog::OtherSignIn));
    manager->RegisterSignInStatusChangedCallback(Ombrel::SignInStatusChangedCallback(&ManagerCallbackLog::OtherSignIn));
    manager->SetSignInStatusChangedCallback(Ombrel::SignInStatusChangedCallback(&ManagerCallbackLog::SignIn));
    manager->GetSignInStatusChangedCallback()(Ombrel::SOCIAL_NETWORK_ERROR_NONE, Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET,
                                              nullptr);
    EXPECT_EQ(ManagerCallbackLog::text, "sign-in 4096;");
    // An empty callback is set at the end so the shared manager keeps no handler from this test.
    manager->SetSignInStatusChangedCallback(Ombrel::SignInStatusChangedCallback());
}

TEST_F(SocialNetworkManagerTest, TheNetworkClockRunsOnFromTheLastSetValue)
{
    // Wall-clock readings taken before and after bound the elapsed time: if they are 50 and 51,
    // the value read must lie between 1000 and 1001.
    const s64 before = static_cast<s64>(std::time(nullptr));
    manager->SetNetworkSecondsSinceEpoch(1000);
    const s64 read = manager->GetNetworkSecondsSinceEpoch();
    const s64 after = static_cast<s64>(std::time(nullptr));
    EXPECT_GE(read, 1000);
    EXPECT_LE(read, 1000 + (after - before));
}

TEST_F(SocialNetworkManagerTest, LookUpsNeverAnswerNullWithOrWithoutASettingsFile)
{
    {
        // A manager that never read a settings file still answers every id.
        Ombrel::SocialNetworkManager fresh;
        // A separately constructed manager, not the shared instance, answers each id with a
        // fallback whose SubmitScore reports not supported and whose ForceUnlock can still be
        // called.
        ASSERT_NE(fresh.GetLeaderboard("BEST"), nullptr);
        ASSERT_NE(fresh.GetAchievement("RUN"), nullptr);
        EXPECT_EQ(fresh.GetLeaderboard("BEST")->SubmitScore(5), Ombrel::SOCIAL_NETWORK_ERROR_NOT_SUPPORTED);
        fresh.GetAchievement("RUN")->ForceUnlock();
        // Reading a missing settings file declares nothing, so BEST resolves to the same fallback
        // as the empty id.
        fresh.LoadSettings("xml/missing.xml", nullptr, nullptr, nullptr);
        EXPECT_EQ(fresh.GetLeaderboard("BEST"), fresh.GetLeaderboard(""));
    }
    // Ids no file declares: the fallbacks, there from the start.
    EXPECT_NE(manager->GetLeaderboard("NOT_IN_ANY_FILE"), nullptr);
    EXPECT_NE(manager->GetAchievement("NOT_IN_ANY_FILE"), nullptr);
    EXPECT_EQ(manager->GetLeaderboard("NOT_IN_ANY_FILE")->GetScore(), 0);
    manager->GetAchievement("NOT_IN_ANY_FILE")->Unlock();
    EXPECT_EQ(manager->GetLeaderboard(nullptr), manager->GetLeaderboard(""));

    RegisterBoth();
    // With providers registered and both files missing, undeclared ids of either kind still share
    // their kind's single fallback.
    manager->LoadSettings("xml/missing.xml", "missing.xml", nullptr, nullptr);
    EXPECT_EQ(manager->GetLeaderboard("NOT_IN_ANY_FILE"), manager->GetLeaderboard("OTHER"));
    EXPECT_EQ(manager->GetAchievement("NOT_IN_ANY_FILE"), manager->GetAchievement(""));
}

TEST_F(SocialNetworkManagerTest, DeclaredIdsGetTheirOwnProxyAndOthersShareTheFallback)
{
    Load();
    // A declared id keeps returning one proxy, which carries the display text from its settings
    // element.
    Ombrel::ILeaderboard* best = manager->GetLeaderboard("BEST");
    EXPECT_EQ(manager->GetLeaderboard("BEST"), best);
    EXPECT_STREQ(best->GetDisplayText(), "Best");
    Ombrel::ILeaderboard* fallback = manager->GetLeaderboard("UNDECLARED");
    EXPECT_NE(fallback, best);
    EXPECT_EQ(manager->GetLeaderboard("ALSO_UNDECLARED"), fallback);
    EXPECT_NE(manager->GetAchievement("RUN"), manager->GetAchievement("UNDECLARED"));
}

TEST_F(SocialNetworkManagerTest, ProxiesFollowTheFirstProvidersPlatformAndTheFirstOccurrenceOfAnId)
{
    // The file holds one block per platform and an achievement with no name; here the qnx block
    // yields a proxy and the win block does not.
    files.Write("xml/social.xml",
                SocialSettingsTest::Settings(
                    "<specificAchievements platform=\"win\"><achievement id=\"WIN_ONLY\" name=\"n\" description=\"d\"/></specificAchievements>"
                    "<specificAchievements platform=\"qnx\"><achievement id=\"QNX_ONLY\" name=\"n\" description=\"d\"/></specificAchievements>"
                    "<achievement id=\"NONAME\" description=\"d\"/>"));
    RegisterBoth();
    manager->LoadSettings("xml/social.xml", nullptr, nullptr, nullptr);
    manager->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    EXPECT_EQ(manager->GetAchievement("WIN_ONLY"), manager->GetAchievement("")) << "no proxy: the fallback";
    // An id from the unused platform block is still entered at ScoreLoop, but its value there is
    // null.
    EXPECT_EQ(scoreloop.Achievements().count("WIN_ONLY"), 1u);
    EXPECT_EQ(scoreloop.GetAchievement("WIN_ONLY"), nullptr) << "a null entry at the provider";
    EXPECT_NE(manager->GetAchievement("QNX_ONLY"), manager->GetAchievement(""));
    EXPECT_EQ(manager->GetAchievement("NONAME"), manager->GetAchievement("")) << "an incomplete element is skipped";
}

TEST_F(SocialNetworkManagerTest, EachProviderIsHandedItsOwnSavedElementAndSavingWritesOnePerProvider)
{
    SavedStateProvider first(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET, "CorvixNet");
    SavedStateProvider second(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP, "ScoreLoop");
    manager->RegisterProvider(&first);
    manager->RegisterProvider(&second);
    // One saved element has no providerID, one differs from ScoreLoop's id only in case, and two
    // match it exactly, of which the first is handed over; CorvixNet matches none, so it is handed
    // null.
    files.Write("saved.xml", "<providerSavedSettings><providerSave marker=\"noid\"/>"
                             "<providerSave providerID=\"scoreloop\" marker=\"case\"/>"
                             "<providerSave providerID=\"ScoreLoop\" marker=\"mine\"/>"
                             "<providerSave providerID=\"ScoreLoop\" marker=\"later\"/></providerSavedSettings>");
    manager->LoadSettings("xml/none.xml", "saved.xml", nullptr, nullptr);
    EXPECT_EQ(first.savedMarker, "none");
    EXPECT_EQ(second.savedMarker, "mine");

    files.Write("saved.xml", "not xml <");
    // A file that does not parse hands ScoreLoop a null element.
    manager->LoadSettings("xml/none.xml", "saved.xml", nullptr, nullptr);
    EXPECT_EQ(second.savedMarker, "none");

    // Saving writes a root with a version attribute and one providerSave per provider in
    // registration order, each with providerID before the provider's own attributes, indented four
    // spaces.
    manager->SaveSettings("written.xml");
    EXPECT_EQ(files.Read("written.xml"),
              "<providerSavedSettings version=\"1.0.0.0\">\n"
              "    <providerSave providerID=\"CorvixNet\" mine=\"CorvixNet\" />\n"
              "    <providerSave providerID=\"ScoreLoop\" mine=\"ScoreLoop\" />\n"
              "</providerSavedSettings>\n");
    // Destroy runs while the local providers still exist, before the fixture's TearDown.
    manager->Destroy();
}

TEST_F(SocialNetworkManagerTest, SavedStateOfTheBaseProvidersIsEmptyElementsInRegistrationOrder)
{
    // The fakes add nothing of their own when saving, so each element holds only the providerID
    // the manager writes.
    RegisterBoth();
    manager->SaveSettings("written.xml");
    EXPECT_EQ(files.Read("written.xml"),
              "<providerSavedSettings version=\"1.0.0.0\">\n"
              "    <providerSave providerID=\"CorvixNet\" />\n"
              "    <providerSave providerID=\"ScoreLoop\" />\n"
              "</providerSavedSettings>\n");
}
