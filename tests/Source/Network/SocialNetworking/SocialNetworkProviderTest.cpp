// The provider base: its first state, its defaults, what Destroy releases, and how it
// reads the settings file for itself.

#include <gtest/gtest.h>

#include <string>

#include "Source/Network/SocialNetworking/SocialNetworkProvider.h"
#include "tests/Source/Network/SocialNetworking/SocialSettingsFiles.h"
#include "tests/Support/FakeSocialNetworkProvider.h"

namespace
{
    // Only what the base leaves abstract.
    class BareSocialProvider : public Ombrel::SocialNetworkProvider
    {
    public:
        void Initialize() override {}
        Ombrel::SocialNetworkProviderType GetProviderType() const override { return Ombrel::SOCIAL_NETWORK_PROVIDER_NONE; }
        const char* GetProviderID() const override { return "Bare"; }
        void Connect() override {}
        bool LaunchDashboardPage(Ombrel::SocialNetworkDashboardPage, const char*) override { return false; }
        void Release() override {}

    protected:
        // Both factories answer null; the tests that load settings and need real achievements or
        // leaderboards use SocialTest::FakeProvider instead.
        Ombrel::Achievement* CreateAchievement(const char*) override { return nullptr; }
        Ombrel::Leaderboard* CreateLeaderboard(const char*) override { return nullptr; }
    };

    // Counts Release calls in an int the test owns instead of deleting itself, so one instance can
    // live on the stack and the count stays readable after the provider is gone.
    class ReleaseCountingUser : public Ombrel::SocialNetworkUser
    {
    public:
        explicit ReleaseCountingUser(int& released) : m_released(released) {}
        void Release() override { ++m_released; }

    private:
        // Held by reference, so the counter must outlive the user; the Destroy test declares it
        // outside both provider scopes.
        int& m_released;
    };

    // Static because the callbacks are built from plain function pointers, which carry no object;
    // the text is shared between tests, so each user clears it first.
    struct ProviderCallbackLog
    {
        static inline std::string text;
        static void Synchronized(Ombrel::SocialNetworkErrorType error, int value)
        {
            // Error 1 with value 0 appends "sync 1 0;", the form the Synchronize test compares
            // against.
            text += "sync " + std::to_string(error) + " " + std::to_string(value) + ";";
        }
        static void Synced() { text += "inventory;"; }
    };
}

// A provider that overrides only the abstract members shows the base defaults: supported and
// enabled but not online, on platform "qnx" with an empty product, and with every optional feature
// refused.
TEST(SocialNetworkProvider, AFreshProviderIsSupportedEnabledOfflineOnQnxAndCanDoNothing)
{
    BareSocialProvider provider;
    EXPECT_TRUE(provider.IsSupported());
    EXPECT_TRUE(provider.IsEnabled());
    EXPECT_FALSE(provider.IsOnline());
    EXPECT_FALSE(provider.IsConnecting());
    EXPECT_FALSE(provider.IsUserSignedIn());
    EXPECT_FALSE(provider.AreFriendsLoaded());
    EXPECT_STREQ(provider.GetPlatform(), "qnx");
    EXPECT_STREQ(provider.GetProduct(), "");
    // Walks every capability from 0 up to the count; the streamed index names the one that fails.
    for (int i = 0; i < Ombrel::SOCIAL_NETWORK_PROVIDER_CAPABILITY_COUNT; ++i)
        EXPECT_FALSE(provider.HasCapability(static_cast<Ombrel::SocialNetworkProviderCapability>(i))) << i;
    EXPECT_FALSE(provider.LoadNews(1));
    EXPECT_FALSE(provider.LoadProfilePicture(nullptr, Ombrel::ProfilePictureCallback()));
    EXPECT_FALSE(provider.LaunchDashboardWithMessageToUser(nullptr, "hi"));
    EXPECT_FALSE(provider.HasKeyValuePair("k"));
    EXPECT_FALSE(provider.IsModalDialogDisplayed());
    EXPECT_EQ(provider.GetKeyValuePair("k"), nullptr);
    EXPECT_EQ(provider.GetMultiplayerProvider(), nullptr);
    EXPECT_EQ(provider.GetRewardsProvider(), nullptr);
    // An unknown key gives the empty string, so callers can hand the result to string functions
    // without a null check.
    EXPECT_STREQ(provider.GetProviderSetting("SERVER"), "") << "never null";
}

TEST(SocialNetworkProvider, SynchronizeAndUpdateInventoryAnswerBeforeReturning)
{
    BareSocialProvider provider;
    ProviderCallbackLog::text.clear();
    // Both callbacks have already run when the calls return, since the log is read at once with no
    // waiting; the order shows Synchronize answered first, with error 1 and value 0.
    provider.Synchronize(Ombrel::SynchronizedCallback(&ProviderCallbackLog::Synchronized));
    provider.UpdateInventory(Ombrel::InventorySyncedCallback(&ProviderCallbackLog::Synced));
    EXPECT_EQ(ProviderCallbackLog::text, "sync 1 0;inventory;");
}

TEST(SocialNetworkProvider, GoingOnlineOrOfflineEndsAConnectionThroughTheVirtualSetter)
{
    // Each direction gets a fresh fake, and its log is cleared after SetConnecting(true) so that
    // only what SetOnline triggers is counted.
    for (bool online : {false, true})
    {
        SocialTest::FakeProvider provider;
        provider.SetConnecting(true);
        provider.log.clear();
        provider.SetOnline(online);
        EXPECT_FALSE(provider.IsConnecting());
        EXPECT_EQ(provider.IsOnline(), online);
        // One "not connecting" entry shows that SetOnline ends the connection through the
        // overridable SetConnecting, not by writing the flag directly, and does so exactly once.
        EXPECT_EQ(provider.Log(), "not connecting") << "the override sees it";
    }
}

TEST(SocialNetworkProvider, DestroyReleasesObjectsAndTheUserOnceAndTheDestructorReleasesNothing)
{
    SocialSettingsTest::Files files;
    files.Write("social.xml", SocialSettingsTest::Settings(
                                  "<achievement id=\"A\" name=\"n\" description=\"d\"/>", "<leaderboard id=\"L\" displayText=\"t\"/>"));
    int released = 0;
    {
        SocialTest::FakeProvider provider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE, "Fake", true);
        provider.LoadSettings("social.xml", nullptr, nullptr, nullptr);
        // The settings file gives one achievement "A" and one leaderboard "L", so the checks after
        // Destroy have something to lose.
        ASSERT_NE(provider.GetAchievement("A"), nullptr);
        ASSERT_NE(provider.GetLeaderboard("L"), nullptr);
        ReleaseCountingUser* first = new ReleaseCountingUser(released);
        ReleaseCountingUser second(released);
        provider.SetSignedInUser(first);
        // Replacing the signed-in user does not release the old one, so the provider never frees
        // first and the test deletes it itself.
        provider.SetSignedInUser(&second);
        EXPECT_EQ(released, 0) << "the previous user is not released";
        provider.SetProviderSetting("S", "1");
        provider.SetProviderSetting("S", "2");
        provider.Destroy();
        // Destroy twice: a count of 1 shows the second call finds no user left to release.
        provider.Destroy();
        EXPECT_EQ(released, 1);
        EXPECT_EQ(provider.GetSignedInUser(), nullptr);
        EXPECT_EQ(provider.GetAchievement("A"), nullptr);
        EXPECT_TRUE(provider.Achievements().empty());
        // Provider settings survive Destroy, and the later value for a key has replaced the
        // earlier one.
        EXPECT_STREQ(provider.GetProviderSetting("S"), "2") << "settings stay";
        delete first;
    }
    {
        // Going out of scope without Destroy leaves the signed-in user untouched, so the count
        // stays at 1.
        BareSocialProvider provider;
        ReleaseCountingUser user(released);
        provider.SetSignedInUser(&user);
    }
    EXPECT_EQ(released, 1) << "destroying the provider is not Destroy";
}

// Two achievements share one service ID. The lookup returns the one whose own id sorts first, "a"
// before "b", not the one listed first in the file; a different letter case finds nothing.
TEST(SocialNetworkProvider, AServicesIdLeadsBackToTheFirstObjectInIdOrder)
{
    SocialSettingsTest::Files files;
    files.Write("social.xml",
                SocialSettingsTest::Settings("<achievement id=\"b\" name=\"n\" description=\"d\"/>"
                                             "<achievement id=\"a\" name=\"n\" description=\"d\"/>",
                                             "", "<provider id=\"Fake\"><providerAchievements>"
                                                 "<providerAchievement id=\"b\" providerID=\"shared\"/>"
                                                 "<providerAchievement id=\"a\" providerID=\"shared\"/>"
                                                 "</providerAchievements></provider>"));
    SocialTest::FakeProvider provider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE, "Fake", true);
    provider.LoadSettings("social.xml", nullptr, nullptr, nullptr);
    EXPECT_EQ(provider.FindAchievementByProviderID("shared"), provider.Achievement("a"));
    EXPECT_EQ(provider.FindAchievementByProviderID("Shared"), nullptr);
}

// Each case reads one settings document as the provider "Fake" on the platform "qnx".
TEST(SocialSettings, TheProviderReadsWhatAppliesToItsProductAndPlatform)
{
    struct Case
    {
        const char* what;
        std::string document;
        const char* id;
        // Each case yields at most one entry, so got is compared as a single string.
        const char* expect;  // "none" for no entry, "null" for a null entry, else name/range/secret
    } const cases[] = {
        {"generic", SocialSettingsTest::Settings("<achievement id=\"A\" name=\"n\" description=\"d\" range=\"4\" secret=\"1\"/>"),
         "A", "n/4/1"},
        {"defaults", SocialSettingsTest::Settings("<achievement id=\"A\" name=\"n\" description=\"d\"/>"), "A", "n/1/0"},
        {"secret 2 is not secret, a non-number keeps the default",
         SocialSettingsTest::Settings("<achievement id=\"A\" name=\"n\" description=\"d\" secret=\"2\" range=\"x\"/>"), "A",
         "n/1/0"},
        {"range 0", SocialSettingsTest::Settings("<achievement id=\"A\" name=\"n\" description=\"d\" range=\"0\"/>"), "A", "n/0/0"},
        {"a list without spaces holds qnx",
         SocialSettingsTest::Settings("<specificAchievements platform=\"win,qnx\"><achievement id=\"A\" name=\"s\" description=\"d\"/></specificAchievements>"),
         "A", "s/1/0"},
        {"a space before qnx does not",
         SocialSettingsTest::Settings("<specificAchievements platform=\"win, qnx\"><achievement id=\"A\" name=\"s\" description=\"d\"/></specificAchievements>"),
         "A", "null"},
        {"letter case counts",
         SocialSettingsTest::Settings("<specificAchievements platform=\"QNX\"><achievement id=\"A\" name=\"s\" description=\"d\"/></specificAchievements>"),
         "A", "null"},
        {"a product list never applies to the empty product",
         SocialSettingsTest::Settings("<specificAchievements product=\"game\"><achievement id=\"A\" name=\"s\" description=\"d\"/></specificAchievements>"),
         "A", "null"},
        {"a specific entry that applies overrides the generic one",
         SocialSettingsTest::Settings("<achievement id=\"A\" name=\"g\" description=\"d\"/>"
                                      "<specificAchievements platform=\"qnx\"><achievement id=\"A\" name=\"s\" description=\"d\" range=\"9\"/></specificAchievements>"),
         "A", "s/9/0"},
        {"one that does not apply leaves the generic one",
         SocialSettingsTest::Settings("<achievement id=\"A\" name=\"g\" description=\"d\"/>"
                                      "<specificAchievements platform=\"win\"><achievement id=\"A\" name=\"s\" description=\"d\"/></specificAchievements>"),
         "A", "g/1/0"},
        {"each group has its own lists",
         SocialSettingsTest::Settings("<specificAchievements platform=\"qnx\"/>"
                                      "<specificAchievements product=\"\"><achievement id=\"A\" name=\"s\" description=\"d\"/></specificAchievements>"),
         "A", "s/1/0"},
        {"a missing name skips the element", SocialSettingsTest::Settings("<achievement id=\"A\" description=\"d\"/>"), "A", "none"},
        {"a missing description skips the element", SocialSettingsTest::Settings("<achievement id=\"A\" name=\"n\"/>"), "A", "none"},
        {"a missing id skips the element", SocialSettingsTest::Settings("<achievement name=\"n\" description=\"d\"/>"), "", "none"},
        {"a provider achievement for an unknown id adds a null entry",
         SocialSettingsTest::Settings("", "", "<provider id=\"Fake\"><providerAchievements><providerAchievement id=\"Z\" providerID=\"9\"/></providerAchievements></provider>"),
         "Z", "null"},
    };
    // A fresh folder and provider per case keeps entries from carrying over between documents.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SocialSettingsTest::Files files;
        files.Write("social.xml", c.document);
        SocialTest::FakeProvider provider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE, "Fake", true);
        provider.LoadSettings("social.xml", nullptr, nullptr, nullptr);
        const auto& all = provider.Achievements();
        // The missing-id case looks up the empty id, which finds nothing because the element was
        // skipped.
        auto it = all.find(c.id);
        std::string got = "none";
        if (it != all.end())
            got = it->second ? std::string(it->second->GetName()) + "/" + std::to_string(it->second->GetRange()) + "/" +
                                   (it->second->IsSecret() ? "1" : "0")
                             : "null";
        EXPECT_EQ(got, c.expect);
        // The size check shows that no other entry slipped in under a different id, such as a
        // skipped element stored anyway.
        EXPECT_EQ(all.size(), got == "none" ? 0u : 1u);
    }
}

TEST(SocialSettings, LeaderboardsSettingsAndProviderIdsGoOnlyToTheProviderOfThatExactId)
{
    SocialSettingsTest::Files files;
    files.Write("social.xml",
                SocialSettingsTest::Settings(
                    "", "<leaderboard id=\"BEST\" displayText=\"Best\"/><leaderboard id=\"HIDDEN\" displayText=\"H\" visible=\"2\"/>"
                        "<leaderboard id=\"NOTEXT\"/>",
                    "<provider id=\"fake\"><providerSettings><providerSetting id=\"SERVER\" value=\"wrong\"/></providerSettings></provider>"
                    "<provider id=\"Fake\"><providerSettings><providerSetting id=\"SERVER\" value=\"a\"/>"
                    "<providerSetting id=\"SERVER\" value=\"b\"/><providerSetting id=\"NOVALUE\"/></providerSettings>"
                    "<providerSettings platform=\"win\"><providerSetting id=\"SERVER\" value=\"win\"/></providerSettings>"
                    "<providerLeaderboards platform=\"qnx\"><providerLeaderboard id=\"BEST\" providerID=\"1\"/>"
                    "<providerLeaderboard id=\"HIDDEN\"/></providerLeaderboards></provider>"
                    "<provider><providerSettings><providerSetting id=\"SERVER\" value=\"noid\"/></providerSettings></provider>"));
    // Only the provider with the exact id "Fake" counts: "fake" and the group with no id are
    // ignored, and the "win" group does not apply on "qnx".
    SocialTest::FakeProvider provider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE, "Fake", true);
    provider.LoadSettings("social.xml", nullptr, nullptr, nullptr);
    // Within the groups that apply, a setting given twice keeps its last value, and one with no
    // value reads as empty.
    EXPECT_STREQ(provider.GetProviderSetting("SERVER"), "b") << "the later setting wins";
    EXPECT_STREQ(provider.GetProviderSetting("NOVALUE"), "");
    ASSERT_NE(provider.Board("BEST"), nullptr);
    EXPECT_STREQ(provider.Board("BEST")->GetDisplayText(), "Best");
    EXPECT_TRUE(provider.Board("BEST")->IsVisible());
    EXPECT_STREQ(provider.Board("BEST")->GetProviderID(), "1");
    ASSERT_NE(provider.Board("HIDDEN"), nullptr);
    EXPECT_FALSE(provider.Board("HIDDEN")->IsVisible()) << "visible 2 is invisible";
    // A provider leaderboard with no providerID applies but leaves the ID empty.
    EXPECT_STREQ(provider.Board("HIDDEN")->GetProviderID(), "");
    // A leaderboard without displayText is skipped entirely rather than stored as null.
    EXPECT_EQ(provider.Leaderboards().count("NOTEXT"), 0u);
}

TEST(SocialSettings, AGivenProductOrPlatformIsTheProvidersOwnFromThenOn)
{
    SocialSettingsTest::Files files;
    files.Write("social.xml", SocialSettingsTest::Settings(
                                  "<specificAchievements product=\"game\" platform=\"win\"><achievement id=\"A\" name=\"s\" description=\"d\"/></specificAchievements>"));
    SocialTest::FakeProvider provider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE, "Fake", true);
    // The product and platform given here both choose which groups apply and replace the
    // provider's own values.
    provider.LoadSettings("social.xml", nullptr, "game", "win");
    EXPECT_STREQ(provider.GetProduct(), "game");
    EXPECT_STREQ(provider.GetPlatform(), "win");
    EXPECT_NE(provider.GetAchievement("A"), nullptr);
}

TEST(SocialSettings, AnUnreadableFileLeavesTheProviderAsItWas)
{
    // An empty file, a truncated document, a foreign root and stray bytes are each read as no
    // settings at all.
    for (const char* text : {"", "<socialNetworkProviderSettings><achievements>", "<other/>", "\x01\x02garbage"})
    {
        SocialSettingsTest::Files files;
        files.Write("social.xml", text);
        SocialTest::FakeProvider provider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE, "Fake", true);
        provider.LoadSettings("social.xml", nullptr, nullptr, nullptr);
        // A second load from a file that does not exist adds nothing either, and the test goes on.
        provider.LoadSettings("missing.xml", nullptr, nullptr, nullptr);
        EXPECT_TRUE(provider.Achievements().empty()) << text;
        EXPECT_TRUE(provider.Leaderboards().empty()) << text;
    }
}
