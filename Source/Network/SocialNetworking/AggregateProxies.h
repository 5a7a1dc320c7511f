#pragma once
// What the game holds for a leaderboard or an achievement id: one object standing for all
// registered providers. Reads come from the preferred provider's object; changes go to
// every provider that has an object under the id. The rewards aggregate routes every call
// to one provider chosen by capability.

#include <string>

#include "Source/Network/SocialNetworking/Achievement.h"
#include "Source/Network/SocialNetworking/Leaderboard.h"
#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"

namespace Ombrel
{
    class SocialNetworkManager;
    class ISocialNetworkProvider;

    class LeaderboardAggregateProxy final : public ILeaderboard
    {
    public:
        LeaderboardAggregateProxy() : m_socialNetworkManager(nullptr), m_preferredLeaderboard(nullptr) {}
        LeaderboardAggregateProxy(SocialNetworkManager* manager, const char* id);

        // Binds the preferred provider's leaderboard of the id, or none.
        void UpdateToCurrentProvider();

        const char* GetID() override;
        const char* GetDisplayText() override;
        bool IsVisible() override;
        // Views come from the preferred provider only.
        SocialNetworkErrorType LoadView(LeaderboardFilter* filter, u32 pageNumber, u32 perPage,
                                        LeaderboardDataReceivedCallback callback) override;
        // Every provider gets the score; the last refusal's error is the answer.
        SocialNetworkErrorType SubmitScore(s64 scoreValue) override;
        // The best over all providers, never below 0.
        s64 GetScore() override;
        // Only for a proxy its holder made: the manager's own refuse it (see the manager).
        void Release() override;

    private:
        SocialNetworkManager* m_socialNetworkManager;
        ILeaderboard* m_preferredLeaderboard;
        std::string m_id;
    };

    class AchievementAggregateProxy final : public IAchievement
    {
    public:
        AchievementAggregateProxy() : m_socialNetworkManager(nullptr), m_preferredAchievement(nullptr) {}
        AchievementAggregateProxy(SocialNetworkManager* manager, const char* id);

        void UpdateToCurrentProvider();

        const char* GetID() override;
        s32 GetRange() override;
        s32 GetProgress() override;
        const char* GetName() override;
        const char* GetDescription() override;
        bool IsUnlocked() override;
        bool IsSecret() override;
        // Each provider's achievement applies its own rules to its own progress.
        void Unlock() override;
        // Needs no bound achievement: goes to every provider under the proxy's GetID().
        void ForceUnlock() override;
        void SetProgress(s32 progress) override;
        void IncrementProgress() override;
        void SubmitChanges() override;
        void Release() override;

    private:
        template <typename F>
        void ForEachProviderAchievement(const char* id, F apply);

        SocialNetworkManager* m_socialNetworkManager;
        IAchievement* m_preferredAchievement;
        std::string m_id;
    };

    enum SocialNetworkRewardsStatusType
    {
        SOCIAL_NETWORK_REWARDS_STATUS_OK = 0,
        SOCIAL_NETWORK_REWARDS_STATUS_ERROR = 1,
        SOCIAL_NETWORK_REWARDS_STATUS_LIMITHIT = 2,
        SOCIAL_NETWORK_REWARDS_STATUS_NO_REWARDS_IN_AREA = 3,
        SOCIAL_NETWORK_REWARDS_STATUS_NOT_LOGGED_IN = 4
    };

    typedef Delegate3<void, SocialNetworkErrorType, SocialNetworkProviderType, int> RewardPointsRetrievedCallback;
    typedef Delegate3<void, SocialNetworkErrorType, SocialNetworkProviderType, SocialNetworkRewardsStatusType>
        RewardSubmissionCompleteCallback;

    class ISocialNetworkRewardsProvider
    {
    public:
        virtual void ShowDashboard(bool isVisible) = 0;
        virtual bool IsLoggedIn() = 0;
        // Requests whose outcomes arrive through the two callbacks.
        virtual void GetPoints(const char* categoryID) = 0;
        virtual void AddPoints(const char* categoryID, int numPoints, int rewardThreshold) = 0;
        virtual void Release() = 0;
        virtual void SetPointsRetrievedCallback(RewardPointsRetrievedCallback callback) = 0;
        virtual void SetSubmissionCompleteCallback(RewardSubmissionCompleteCallback callback) = 0;
        virtual RewardPointsRetrievedCallback GetPointsRetrievedCallback() = 0;
        virtual RewardSubmissionCompleteCallback GetSubmissionCompleteCallback() = 0;
    };

    class SocialNetworkRewardsProvider : public ISocialNetworkRewardsProvider
    {
    public:
        void Release() override { delete this; }
        void SetPointsRetrievedCallback(RewardPointsRetrievedCallback callback) override
        {
            m_pointsRetrievedCallback = callback;
        }
        void SetSubmissionCompleteCallback(RewardSubmissionCompleteCallback callback) override
        {
            m_rewardSubmissionCompleteCallback = callback;
        }
        RewardPointsRetrievedCallback GetPointsRetrievedCallback() override { return m_pointsRetrievedCallback; }
        RewardSubmissionCompleteCallback GetSubmissionCompleteCallback() override
        {
            return m_rewardSubmissionCompleteCallback;
        }
        virtual ~SocialNetworkRewardsProvider() {}

    private:
        RewardPointsRetrievedCallback m_pointsRetrievedCallback;
        RewardSubmissionCompleteCallback m_rewardSubmissionCompleteCallback;
    };

    // Looks the provider up anew on every call; keeps no callback of its own.
    class RewardsProviderAggregateProxy : public SocialNetworkRewardsProvider
    {
    public:
        RewardsProviderAggregateProxy() : m_socialNetworkManager(nullptr) {}

        void SetSocialNetworkManager(SocialNetworkManager* manager) { m_socialNetworkManager = manager; }

        void ShowDashboard(bool isVisible) override;
        bool IsLoggedIn() override;
        void GetPoints(const char* categoryID) override;
        void AddPoints(const char* categoryID, int numPoints, int rewardThreshold) override;
        void SetPointsRetrievedCallback(RewardPointsRetrievedCallback callback) override;
        void SetSubmissionCompleteCallback(RewardSubmissionCompleteCallback callback) override;
        RewardPointsRetrievedCallback GetPointsRetrievedCallback() override;
        RewardSubmissionCompleteCallback GetSubmissionCompleteCallback() override;

    protected:
        // The preferred provider when it has rewards, else the first that has them.
        ISocialNetworkProvider* GetPreferredRewardsNetworkProvider();

    private:
        ISocialNetworkRewardsProvider* FoundRewards();

        SocialNetworkManager* m_socialNetworkManager;
    };
}
