/*
 * Leaderboards pass loading and posting to the provider's single registered instance, and a loaded
 * view releases the users its entries hold when it is destroyed.
 */
#include "SocialNetworks/Scoreloop/Leaderboard_Scoreloop.h"

#include <cstring>

#include "SocialNetworks/Scoreloop/ScoreloopTrace.h"
#include "SocialNetworks/Scoreloop/SocialNetworkProvider_Scoreloop.h"
#include "Source/Network/SocialNetworking/SocialNetworkUser.h"

namespace Ombrel
{
    Leaderboard_Scoreloop::Leaderboard_Scoreloop() : m_fillWithAllFriends(false), m_scoreOperationInProgress(false) {}

    Leaderboard_Scoreloop::Leaderboard_Scoreloop(const char* id) : Leaderboard_Scoreloop() { SetID(id); }

    SocialNetworkErrorType Leaderboard_Scoreloop::LoadView(LeaderboardFilter*, u32, u32,
                                                           LeaderboardDataReceivedCallback callback)
    {
        SocialNetworkProvider_Scoreloop* provider = SocialNetworkProvider_Scoreloop::GetInstance();
        // With no registered provider, loading fails at once and the callback is not stored.
        if (!provider)
            return SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE;
        // The callback replaces the provider's earlier one even when the fetch below is refused.
        provider->SetCallback(callback);
        return provider->FetchLeaderBoard() ? SOCIAL_NETWORK_ERROR_NONE : SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE;
    }

    SocialNetworkErrorType Leaderboard_Scoreloop::SubmitScore(s64 scoreValue)
    {
        ScoreloopTrace("[Scoreloop Sample] Scoreloop is submitting leaderboard score %s %s", GetID(), GetProviderID());
        if (std::strcmp(GetID(), "TOTAL_DISTANCE") == 0)
            return SOCIAL_NETWORK_ERROR_NONE;
        SocialNetworkProvider_Scoreloop* provider = SocialNetworkProvider_Scoreloop::GetInstance();
        // The s64 score is converted to double for the library; a missing provider or a refused
        // post, such as one made while another is in flight, is reported as a communication
        // failure.
        if (!provider || !provider->PostScore(static_cast<double>(scoreValue), 1))
            return SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE;
        return SOCIAL_NETWORK_ERROR_NONE;
    }

    LeaderboardView_Scoreloop::~LeaderboardView_Scoreloop()
    {
        // Each user is detached from its entry before it is released, so the entry no longer
        // points at a freed user.
        for (LeaderboardEntry& entry : m_entries)
            if (ISocialNetworkUser* user = entry.GetUser())
            {
                entry.SetUser(nullptr);
                user->Release();
            }
    }
}
