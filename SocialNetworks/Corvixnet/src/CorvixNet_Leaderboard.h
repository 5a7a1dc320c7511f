#pragma once
// The online service's leaderboards: views built at once from the leaderboard cache that
// the last synchronisation brought, and scores written into the signed-in user's
// "LeaderboardUp.json", which travels with the next synchronisation.

#include "Source/Network/SocialNetworking/Leaderboard.h"
#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"

namespace Ombrel
{
    class HttpRequest;
    class HttpResponse;

    class CorvixNet_Leaderboard : public Leaderboard
    {
    public:
        explicit CorvixNet_Leaderboard(const char* id);

        // Calls the callback with the code and the view before returning the same code; the
        // receiver owns the view.
        SocialNetworkErrorType LoadView(LeaderboardFilter* filter, u32 pageNumber, u32 perPage,
                                        LeaderboardDataReceivedCallback callback) override;
        // Replaces the last submitted score with the low 32 bits of this one.
        SocialNetworkErrorType SubmitScore(s64 scoreValue) override;
        // The larger of the last submitted score and the service's all-time best.
        s64 GetScore() override;
        void Release() override { delete this; }
        void OnLeaderboardResponse(HttpRequest*, HttpResponse*) {}

    private:
        // Friends and a callback of its own play no part: views come from the cache at once.
        [[maybe_unused]] bool m_fillWithAllFriends;
        LeaderboardDataReceivedCallback m_callback;
    };

    class CorvixNet_LeaderboardView : public LeaderboardView
    {
    public:
        ~CorvixNet_LeaderboardView() override;
        SocialNetworkErrorType PageUp() override { return SOCIAL_NETWORK_ERROR_NOT_SUPPORTED; }
        SocialNetworkErrorType PageDown() override { return SOCIAL_NETWORK_ERROR_NOT_SUPPORTED; }
        void Release() override { delete this; }
    };
}
