/*
 * Routes leaderboard, achievement and rewards calls from one aggregate object to the manager's
 * providers. The leaderboard and achievement proxies bind a raw pointer to the preferred
 * provider's object at construction and on UpdateToCurrentProvider. Reads go to that object, while
 * writes look the bound object's id up in every provider of the manager's list. With no manager or
 * no bound object, reads answer empty text, zero or false, and most writes do nothing or return
 * SOCIAL_NETWORK_ERROR_NOT_SUPPORTED. The rewards proxy binds nothing and picks its provider again
 * on every call.
 */
#include "Source/Network/SocialNetworking/AggregateProxies.h"

#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace Ombrel
{
    LeaderboardAggregateProxy::LeaderboardAggregateProxy(SocialNetworkManager* manager, const char* id)
        : m_socialNetworkManager(manager), m_preferredLeaderboard(nullptr), m_id(id ? id : "")
    {
        // Binding at once lets a proxy built after the preferred provider is set answer reads
        // straight away.
        UpdateToCurrentProvider();
    }

    void LeaderboardAggregateProxy::UpdateToCurrentProvider()
    {
        // Without a manager or a preferred provider the proxy becomes unbound rather than keeping
        // its previous binding.
        ISocialNetworkProvider* preferred = m_socialNetworkManager ? m_socialNetworkManager->m_preferredProvider : nullptr;
        // The pointer belongs to the provider; this must run again whenever the preferred provider
        // changes, or reads keep reaching the old object.
        m_preferredLeaderboard = preferred ? preferred->GetLeaderboard(m_id.c_str()) : nullptr;
    }

    const char* LeaderboardAggregateProxy::GetID() { return m_preferredLeaderboard ? m_preferredLeaderboard->GetID() : ""; }

    const char* LeaderboardAggregateProxy::GetDisplayText()
    {
        return m_preferredLeaderboard ? m_preferredLeaderboard->GetDisplayText() : "";
    }

    bool LeaderboardAggregateProxy::IsVisible() { return m_preferredLeaderboard && m_preferredLeaderboard->IsVisible(); }

    SocialNetworkErrorType LeaderboardAggregateProxy::LoadView(LeaderboardFilter* filter, u32 pageNumber, u32 perPage,
                                                               LeaderboardDataReceivedCallback callback)
    {
        // Unbound, the proxy refuses even if some other provider has a leaderboard under the same
        // id.
        if (!m_preferredLeaderboard)
            return SOCIAL_NETWORK_ERROR_NOT_SUPPORTED;
        return m_preferredLeaderboard->LoadView(filter, pageNumber, perPage, callback);
    }

    SocialNetworkErrorType LeaderboardAggregateProxy::SubmitScore(s64 scoreValue)
    {
        // The lookup key comes from the bound leaderboard, so an unbound proxy submits nowhere,
        // even when other providers know the id.
        if (!m_preferredLeaderboard || !m_socialNetworkManager)
            return SOCIAL_NETWORK_ERROR_NOT_SUPPORTED;
        SocialNetworkErrorType result = SOCIAL_NETWORK_ERROR_NONE;
        // A copy, since the text belongs to the preferred leaderboard and must stay fixed while
        // every provider is asked.
        const std::string id = m_preferredLeaderboard->GetID();
        for (ISocialNetworkProvider* provider : m_socialNetworkManager->m_providers)
        {
            if (ILeaderboard* leaderboard = provider->GetLeaderboard(id.c_str()))
            {
                SocialNetworkErrorType error = leaderboard->SubmitScore(scoreValue);
                // Errors overwrite but successes do not: answers NONE, A, NONE give A, and A then
                // B give B.
                if (error != SOCIAL_NETWORK_ERROR_NONE)
                    result = error;
            }
        }
        return result;
    }

    s64 LeaderboardAggregateProxy::GetScore()
    {
        // Starting at 0 hides negative scores: providers answering -5 and 3 give 3, and -5 alone
        // gives 0, the same as an unbound proxy.
        s64 best = 0;
        if (!m_preferredLeaderboard || !m_socialNetworkManager)
            return best;
        const std::string id = m_preferredLeaderboard->GetID();
        for (ISocialNetworkProvider* provider : m_socialNetworkManager->m_providers)
            if (ILeaderboard* leaderboard = provider->GetLeaderboard(id.c_str()))
            {
                const s64 score = leaderboard->GetScore();
                if (score > best)
                    best = score;
            }
        return best;
    }

    void LeaderboardAggregateProxy::Release()
    {
        // A proxy of the manager's map is map storage, not a heap object.
        if (m_socialNetworkManager && m_socialNetworkManager->HoldsAggregate(this))
            return;
        // Reached only for a proxy the manager does not hold; after delete this the caller's
        // pointer must not be used again.
        m_socialNetworkManager = nullptr;
        m_preferredLeaderboard = nullptr;
        delete this;
    }

    // Bound at once, like the leaderboard proxy, to the preferred provider's achievement of the
    // id, if any.
    AchievementAggregateProxy::AchievementAggregateProxy(SocialNetworkManager* manager, const char* id)
        : m_socialNetworkManager(manager), m_preferredAchievement(nullptr), m_id(id ? id : "")
    {
        UpdateToCurrentProvider();
    }

    void AchievementAggregateProxy::UpdateToCurrentProvider()
    {
        ISocialNetworkProvider* preferred = m_socialNetworkManager ? m_socialNetworkManager->m_preferredProvider : nullptr;
        // Here m_id is the lookup key, while the writes below use the bound achievement's own
        // GetID.
        m_preferredAchievement = preferred ? preferred->GetAchievement(m_id.c_str()) : nullptr;
    }

    const char* AchievementAggregateProxy::GetID() { return m_preferredAchievement ? m_preferredAchievement->GetID() : ""; }
    s32 AchievementAggregateProxy::GetRange() { return m_preferredAchievement ? m_preferredAchievement->GetRange() : 0; }
    s32 AchievementAggregateProxy::GetProgress()
    {
        return m_preferredAchievement ? m_preferredAchievement->GetProgress() : 0;
    }
    const char* AchievementAggregateProxy::GetName() { return m_preferredAchievement ? m_preferredAchievement->GetName() : ""; }
    const char* AchievementAggregateProxy::GetDescription()
    {
        return m_preferredAchievement ? m_preferredAchievement->GetDescription() : "";
    }
    // False when unbound, so an unbound proxy reads as locked even if another provider has the
    // achievement unlocked.
    bool AchievementAggregateProxy::IsUnlocked() { return m_preferredAchievement && m_preferredAchievement->IsUnlocked(); }
    bool AchievementAggregateProxy::IsSecret() { return m_preferredAchievement && m_preferredAchievement->IsSecret(); }

    template <typename F>
    void AchievementAggregateProxy::ForEachProviderAchievement(const char* id, F apply)
    {
        // No manager means no provider list, so apply is never called.
        if (!m_socialNetworkManager)
            return;
        // The id may be the bound achievement's own text: keep a copy across the calls.
        const std::string key = id;
        // Every provider with an achievement under the key gets the call, in list order; providers
        // without one are skipped.
        for (ISocialNetworkProvider* provider : m_socialNetworkManager->m_providers)
            if (IAchievement* achievement = provider->GetAchievement(key.c_str()))
                apply(achievement);
    }

    void AchievementAggregateProxy::Unlock()
    {
        if (m_preferredAchievement)
            ForEachProviderAchievement(m_preferredAchievement->GetID(), [](IAchievement* a) { a->Unlock(); });
    }

    void AchievementAggregateProxy::ForceUnlock()
    {
        ForEachProviderAchievement(GetID(), [](IAchievement* a) { a->ForceUnlock(); });
    }

    void AchievementAggregateProxy::SetProgress(s32 progress)
    {
        if (m_preferredAchievement)
            ForEachProviderAchievement(m_preferredAchievement->GetID(),
                                       [progress](IAchievement* a) { a->SetProgress(progress); });
    }

    void AchievementAggregateProxy::IncrementProgress()
    {
        if (m_preferredAchievement)
            ForEachProviderAchievement(m_preferredAchievement->GetID(), [](IAchievement* a) { a->IncrementProgress(); });
    }

    // Each provider's own SubmitChanges runs; the proxy keeps no dirty mark of its own.
    void AchievementAggregateProxy::SubmitChanges()
    {
        if (m_preferredAchievement)
            ForEachProviderAchievement(m_preferredAchievement->GetID(), [](IAchievement* a) { a->SubmitChanges(); });
    }

    void AchievementAggregateProxy::Release()
    {
        // The same ownership rule as the leaderboard proxy: only a proxy the manager does not hold
        // deletes itself.
        if (m_socialNetworkManager && m_socialNetworkManager->HoldsAggregate(this))
            return;
        m_socialNetworkManager = nullptr;
        m_preferredAchievement = nullptr;
        delete this;
    }

    ISocialNetworkProvider* RewardsProviderAggregateProxy::GetPreferredRewardsNetworkProvider()
    {
        // Without a manager no provider is found, and each rewards call below becomes a no-op or a
        // false or empty answer.
        if (!m_socialNetworkManager)
            return nullptr;
        ISocialNetworkProvider* preferred = m_socialNetworkManager->m_preferredProvider;
        if (preferred && preferred->HasCapability(SOCIAL_NETWORK_PROVIDER_CAPABILITY_REWARDS))
            return preferred;
        return m_socialNetworkManager->FirstCapable(SOCIAL_NETWORK_PROVIDER_CAPABILITY_REWARDS);
    }

    ISocialNetworkRewardsProvider* RewardsProviderAggregateProxy::FoundRewards()
    {
        ISocialNetworkProvider* provider = GetPreferredRewardsNetworkProvider();
        // The provider's rewards object is asked for on each call; a null one is handled like no
        // provider.
        return provider ? provider->GetRewardsProvider() : nullptr;
    }

    void RewardsProviderAggregateProxy::ShowDashboard(bool isVisible)
    {
        if (ISocialNetworkRewardsProvider* rewards = FoundRewards())
            rewards->ShowDashboard(isVisible);
    }

    bool RewardsProviderAggregateProxy::IsLoggedIn()
    {
        ISocialNetworkRewardsProvider* rewards = FoundRewards();
        // Not logged in is also the answer when no rewards provider is found.
        return rewards && rewards->IsLoggedIn();
    }

    void RewardsProviderAggregateProxy::GetPoints(const char* categoryID)
    {
        if (ISocialNetworkRewardsProvider* rewards = FoundRewards())
            rewards->GetPoints(categoryID);
    }

    void RewardsProviderAggregateProxy::AddPoints(const char* categoryID, int numPoints, int rewardThreshold)
    {
        if (ISocialNetworkRewardsProvider* rewards = FoundRewards())
            rewards->AddPoints(categoryID, numPoints, rewardThreshold);
    }

    void RewardsProviderAggregateProxy::SetPointsRetrievedCallback(RewardPointsRetrievedCallback callback)
    {
        // The callback is stored on the provider found now; if a different provider is chosen
        // later it does not carry over, and with none found it is dropped.
        if (ISocialNetworkRewardsProvider* rewards = FoundRewards())
            rewards->SetPointsRetrievedCallback(callback);
    }

    void RewardsProviderAggregateProxy::SetSubmissionCompleteCallback(RewardSubmissionCompleteCallback callback)
    {
        if (ISocialNetworkRewardsProvider* rewards = FoundRewards())
            rewards->SetSubmissionCompleteCallback(callback);
    }

    RewardPointsRetrievedCallback RewardsProviderAggregateProxy::GetPointsRetrievedCallback()
    {
        ISocialNetworkRewardsProvider* rewards = FoundRewards();
        // With no provider a default-constructed delegate is returned, so a Get after a dropped
        // Set shows no callback.
        return rewards ? rewards->GetPointsRetrievedCallback() : RewardPointsRetrievedCallback();
    }

    RewardSubmissionCompleteCallback RewardsProviderAggregateProxy::GetSubmissionCompleteCallback()
    {
        ISocialNetworkRewardsProvider* rewards = FoundRewards();
        return rewards ? rewards->GetSubmissionCompleteCallback() : RewardSubmissionCompleteCallback();
    }
}
