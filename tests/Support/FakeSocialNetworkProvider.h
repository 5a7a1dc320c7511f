/*
 * Test doubles for the social-network manager. A provider records each routed call as a text line
 * in its log; Log joins the lines with ";". Its type, id, capabilities and several answers are set
 * by the test. When made with objects, its achievement and leaderboard factories return fakes that
 * count or record submissions and free themselves on Release. Its own Release only logs, so the
 * test keeps ownership. A fixed leaderboard view holds entries the test adds and counts its
 * releases. One shared provider can be registered once per program and made preferred.
 */
#pragma once
// A social-network provider for tests: of any type and id, with the capabilities the test
// gives it, logging what the manager routes to it. The test owns it: the manager's Destroy
// destroys it but its Release frees nothing. With objects on, its factories make
// achievements and leaderboards that log their submissions.

#include <map>
#include <string>
#include <vector>

#include "Source/Network/SocialNetworking/Leaderboard.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkProvider.h"
#include "Source/Network/SocialNetworking/SocialNetworkUser.h"

namespace SocialTest
{
    // A user known only by its display name.
    class NamedUser : public Ombrel::SocialNetworkUser
    {
    public:
        explicit NamedUser(const char* name) { SetDisplayName(name); }
    };

    // A download answer of the entries the test adds; its users stay the test's, and its
    // releases are only counted.
    class FixedView : public Ombrel::LeaderboardView
    {
    public:
        // Copies an entry with the given user and score onto the view's entry list; the user is
        // not copied.
        void Add(Ombrel::ISocialNetworkUser* user, s64 score)
        {
            Ombrel::LeaderboardEntry entry;
            entry.SetUser(user);
            entry.SetScore(score);
            m_entries.push_back(entry);
        }
        Ombrel::SocialNetworkErrorType PageUp() override { return Ombrel::SOCIAL_NETWORK_ERROR_NONE; }
        Ombrel::SocialNetworkErrorType PageDown() override { return Ombrel::SOCIAL_NETWORK_ERROR_NONE; }
        // Only counts, so the view and its users outlive the manager's use of them.
        void Release() override { ++releases; }
        int releases = 0;
    };

    class FakeAchievement : public Ombrel::Achievement
    {
    public:
        explicit FakeAchievement(const char* id) { SetID(id); }
        // Counts each call before doing what the base submit does.
        void SubmitChanges() override
        {
            ++submissions;
            Ombrel::Achievement::SubmitChanges();
        }
        // The factories below create these with new, so Release frees them.
        void Release() override { delete this; }
        int submissions = 0;
    };

    class FakeLeaderboard : public Ombrel::Leaderboard
    {
    public:
        explicit FakeLeaderboard(const char* id) { SetID(id); }
        // Records only the page asked for and never calls the data callback, so no answer arrives.
        Ombrel::SocialNetworkErrorType LoadView(Ombrel::LeaderboardFilter*, u32 pageNumber, u32,
                                                Ombrel::LeaderboardDataReceivedCallback) override
        {
            views.push_back(pageNumber);
            return Ombrel::SOCIAL_NETWORK_ERROR_NONE;
        }
        // Records the score and returns whatever the test put in answer.
        Ombrel::SocialNetworkErrorType SubmitScore(s64 scoreValue) override
        {
            submitted.push_back(scoreValue);
            return answer;
        }
        s64 GetScore() override { return score; }
        void Release() override { delete this; }

        std::vector<s64> submitted;
        std::vector<u32> views;
        Ombrel::SocialNetworkErrorType answer = Ombrel::SOCIAL_NETWORK_ERROR_NONE;
        s64 score = 0;
    };

    class FakeProvider : public Ombrel::SocialNetworkProvider
    {
    public:
        explicit FakeProvider(Ombrel::SocialNetworkProviderType type = Ombrel::SOCIAL_NETWORK_PROVIDER_NONE,
                              const char* id = "Fake", bool withObjects = false)
            : m_type(type), m_id(id), m_withObjects(withObjects)
        {
        }
        // The qualified call runs the base Destroy, not the override, so destruction adds no
        // "destroy" line to the log.
        ~FakeProvider() override { Ombrel::SocialNetworkProvider::Destroy(); }

        // Takes a plain int so tests can pass capability values without the enum type.
        void Can(int capability, bool value = true)
        {
            SetCapability(static_cast<Ombrel::SocialNetworkProviderCapability>(capability), value);
        }
        // For example, log {"initialize", "connect"} gives "initialize;connect", and an empty log
        // gives "".
        std::string Log() const
        {
            std::string all;
            for (const std::string& line : log)
                all += (all.empty() ? "" : ";") + line;
            return all;
        }
        // The static casts hold only when the provider was made with objects, so the entries are
        // fakes.
        FakeAchievement* Achievement(const char* id) { return static_cast<FakeAchievement*>(GetAchievement(id)); }
        FakeLeaderboard* Board(const char* id) { return static_cast<FakeLeaderboard*>(GetLeaderboard(id)); }
        const std::map<std::string, Ombrel::Achievement*>& Achievements() const { return m_achievements; }
        const std::map<std::string, Ombrel::Leaderboard*>& Leaderboards() const { return m_leaderboards; }
        using Ombrel::SocialNetworkProvider::FindAchievementByProviderID;

        void Initialize() override { log.push_back("initialize"); }
        void Update() override { ++updates; }
        void Destroy() override
        {
            log.push_back("destroy");
            Ombrel::SocialNetworkProvider::Destroy();
        }
        // Logs without freeing, so the provider stays usable after the manager releases it.
        void Release() override { log.push_back("release"); }
        Ombrel::SocialNetworkProviderType GetProviderType() const override { return m_type; }
        const char* GetProviderID() const override { return m_id.c_str(); }
        void Connect() override { log.push_back("connect"); }
        bool LaunchDashboardPage(Ombrel::SocialNetworkDashboardPage page, const char*) override
        {
            log.push_back("page " + std::to_string(page));
            return true;
        }
        bool LaunchDashboardWithMessageToUser(Ombrel::ISocialNetworkUser*, const char* message) override
        {
            log.push_back(std::string("message ") + message);
            return true;
        }
        bool LoadNews(u32 types) override
        {
            log.push_back("news " + std::to_string(types));
            return newsAnswer;
        }
        void SendSocialNotification(Ombrel::SocialPostNetwork network, const char* message, const char*, const char*,
                                    const char*, const char*) override
        {
            log.push_back("post " + std::to_string(network) + " " + message);
        }
        void LoginUser(const char* name, const char*) override { log.push_back(std::string("login ") + name); }
        void CreateUser(const char* name, const char*, const char*) override
        {
            log.push_back(std::string("create ") + name);
        }
        void SubmitAnalytic(Ombrel::SocialNetworkAnalytic& analytic) override
        {
            std::string line = std::string("analytic ") + analytic.GetValue();
            Ombrel::SocialNetworkAnalytic::iterator it;
            const char* value = nullptr;
            for (const char* name = analytic.GetFirstParameter(it, &value); name;
                 name = analytic.GetNextParameter(it, &value))
                line += std::string(" ") + name + "=" + value;
            log.push_back(line);
        }
        // Calls the callback at once, before returning, with no error and 7.
        void Synchronize(Ombrel::SynchronizedCallback callback) override
        {
            log.push_back("synchronize");
            callback(Ombrel::SOCIAL_NETWORK_ERROR_NONE, 7);
        }
        void AddKeyValuePair(const char* key, const char*) override { log.push_back(std::string("add ") + key); }
        void SendAllKeyValuePairs() override { log.push_back("send all"); }
        bool HasKeyValuePair(const char* key) override
        {
            log.push_back(std::string("has ") + key);
            // The answer depends only on whether the test set keyValue, not on the key.
            return keyValue != nullptr;
        }
        const char* GetKeyValuePair(const char* key) override
        {
            log.push_back(std::string("get ") + key);
            return keyValue;
        }
        void QueueKeyValuePairForSending(const char* key, const char*) override
        {
            log.push_back(std::string("queue ") + key);
        }
        void SendQueuedKeyValuePairs(const char* destination) override
        {
            log.push_back(std::string("send queued ") + destination);
        }
        void QueryFriendInventoryOwnership(const std::vector<Ombrel::ISocialNetworkUser*>&,
                                           const std::vector<std::string>& items,
                                           Ombrel::QueryFriendInventoryOwnershipCallback) override
        {
            log.push_back("query " + std::to_string(items.size()));
        }
        bool IsModalDialogDisplayed() override { return modal; }
        Ombrel::ISocialNetworkRewardsProvider* GetRewardsProvider() override { return rewards; }
        void SetConnecting(bool connecting) override
        {
            // Logs, then keeps the base's connecting state in step.
            log.push_back(connecting ? "connecting" : "not connecting");
            Ombrel::SocialNetworkProvider::SetConnecting(connecting);
        }

        std::vector<std::string> log;
        int updates = 0;
        bool newsAnswer = true;
        bool modal = false;
        const char* keyValue = nullptr;
        Ombrel::ISocialNetworkRewardsProvider* rewards = nullptr;

    protected:
        Ombrel::Achievement* CreateAchievement(const char* id) override
        {
            // Without objects both factories return null.
            return m_withObjects ? new FakeAchievement(id) : nullptr;
        }
        Ombrel::Leaderboard* CreateLeaderboard(const char* id) override
        {
            return m_withObjects ? new FakeLeaderboard(id) : nullptr;
        }

    private:
        Ombrel::SocialNetworkProviderType m_type;
        std::string m_id;
        bool m_withObjects;
    };

    // One fake Scoreloop provider for all the tests of a program, registered with the
    // manager on first use and made the preferred provider on every call.
    inline FakeProvider& SharedScoreloop()
    {
        // A function-local static: built on the first call, kept for the whole program, and
        // destroyed at exit through the destructor above.
        static FakeProvider s_provider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP, "ScoreLoop");
        Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
        // Registers only when the manager has no provider of this type, so repeated calls do not
        // register twice; the preferred provider is set on every call.
        if (!social->GetSpecificProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP))
            social->RegisterProvider(&s_provider);
        social->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
        return s_provider;
    }
}
