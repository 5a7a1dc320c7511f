#pragma once
// The Scoreloop provider's leaderboards and their loaded pages. Every leaderboard loads
// and posts through the provider's one instance: the service has one board the game uses.

#include "Source/Network/SocialNetworking/Leaderboard.h"

namespace Ombrel
{
    class Leaderboard_Scoreloop : public Leaderboard
    {
    public:
        Leaderboard_Scoreloop();
        explicit Leaderboard_Scoreloop(const char* id);
        ~Leaderboard_Scoreloop() override {}

        // Filter, page and page size are not used: the service always sends its top five.
        // COMMUNICATION_FAILURE when a load is already running; that load's view then goes
        // to this callback.
        SocialNetworkErrorType LoadView(LeaderboardFilter* filter, u32 pageNumber, u32 perPage,
                                        LeaderboardDataReceivedCallback callback) override;
        // "TOTAL_DISTANCE" is not posted; every other board posts to score mode 1.
        SocialNetworkErrorType SubmitScore(s64 scoreValue) override;
        void Release() override { delete this; }

    private:
        [[maybe_unused]] bool m_fillWithAllFriends;
        [[maybe_unused]] bool m_scoreOperationInProgress;
    };

    // Owns the users of its entries.
    class LeaderboardView_Scoreloop : public LeaderboardView
    {
    public:
        ~LeaderboardView_Scoreloop() override;

        SocialNetworkErrorType PageUp() override { return SOCIAL_NETWORK_ERROR_NOT_SUPPORTED; }
        SocialNetworkErrorType PageDown() override { return SOCIAL_NETWORK_ERROR_NOT_SUPPORTED; }
        void Release() override { delete this; }
    };
}
