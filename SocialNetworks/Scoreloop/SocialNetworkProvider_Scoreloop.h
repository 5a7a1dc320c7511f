#pragma once
// The provider of the Scoreloop service, over its client library: the signed-in user,
// posting the best distance and loading the top of the board. The platform's event pump
// hands the library its events through GetInitData and the online state through SetOnline.

#include "PlatformStandIn/scoreloop/ScoreloopCore.h"
#include "Source/Network/SocialNetworking/SocialNetworkProvider.h"

namespace Ombrel
{
    class Leaderboard_Scoreloop;

    // The game identifier and secret are settings of the installation, looked up by name
    // ("ScoreloopGameId", "ScoreloopGameSecret"); without a source both are empty.
    typedef const char* (*ScoreloopKeyLookup)(const char* name);
    void SetScoreloopKeySource(ScoreloopKeyLookup lookup);

    class SocialNetworkProvider_Scoreloop : public SocialNetworkProvider
    {
    public:
        SocialNetworkProvider_Scoreloop();
        // Forgets the instance and releases the signed-in user, the objects of the maps and
        // the library's client with its controllers, so no completion reaches a freed provider.
        ~SocialNetworkProvider_Scoreloop() override;

        void Initialize() override;
        void Destroy() override;
        void Update() override;
        void LoadSettings(const char* settingsFile, TiXmlElement* providerSaveRoot, const char* product,
                          const char* platform) override;
        SocialNetworkProviderType GetProviderType() const override { return SOCIAL_NETWORK_PROVIDER_SCORELOOP; }
        const char* GetProviderID() const override { return "ScoreLoop"; }
        void Connect() override;
        ISocialNetworkUser* GetSignedInUser() override { return m_signedInUser; }
        bool LaunchDashboardPage(SocialNetworkDashboardPage, const char*) override { return false; }
        void LoginUser(const char*, const char*) override {}
        void CreateUser(const char* userName, const char* emailAddress, const char* password) override;
        void SetSignedInUser(ISocialNetworkUser* user) override { m_signedInUser = user; }

        virtual void CreateUser(const char* name, const char* email, const char* password,
                                const char* passwordConfirmation);
        virtual void ShowUserProfile(const char* userIDOrName);
        virtual void UpdateProfilePicture() {}
        virtual void ShowAchievement(const char* achievementID);
        virtual void UpdateAchievement(const char* id, s32 percentComplete);
        virtual void ListAchievements();
        virtual void ListAchievementsFromUser(const char* userID);
        virtual void GetScores(Leaderboard_Scoreloop* leaderboard, bool friendsOnly, u32 pageNumber, u32 perPage);
        virtual void GetUserScore(const char* userID, const char* leaderboardID);
        virtual SC_InitData_t* GetInitData() { return &m_initData; }
        virtual void SetCallback(LeaderboardDataReceivedCallback callback) { m_callback = callback; }

        void RequestUser();
        // False when a submission is in flight or the library refused this one.
        bool PostScore(double result, unsigned mode);
        // False when a load is in flight or the library refused this one.
        bool FetchLeaderBoard();
        // Where a score the server could not take would be kept; nothing keeps it yet.
        void SubmitLocalScore(const char* login, double score);
        void RequestUserComplete(SC_Error_t status);
        void PostScoreComplete(SC_Error_t status);
        void FetchLeaderboardComplete(SC_Error_t status);

        // Null until registration and after the provider is gone.
        static SocialNetworkProvider_Scoreloop* GetInstance();
        static bool HasInstance();
        static void RequestUserCompletionCallback(void* userData, SC_Error_t status);
        static void SubmitScoreCompletionCallback(void* userData, SC_Error_t status);
        static void LoadLeaderboardCompletionCallback(void* userData, SC_Error_t status);

        // Whether each kind of request is in flight (the user request stays so after an
        // unexpected completion).
        bool IsUserOperationInProgress() const { return m_userOperationInProgress; }
        bool IsScoreOperationInProgress() const { return m_scoreOperationInProgress; }
        bool IsLeaderboardOperationInProgress() const { return m_leaderboardOperationInProgress; }

    protected:
        Achievement* CreateAchievement(const char* id) override;
        Leaderboard* CreateLeaderboard(const char* id) override;

    private:
        friend void RegisterScoreloop();
        static SocialNetworkProvider_Scoreloop* s_provider;

        LeaderboardDataReceivedCallback m_callback;
        ISocialNetworkUser* m_signedInUser;
        SC_InitData_t m_initData;
        SC_Client_h m_client;
        SC_Score_h m_score;
        SC_UserController_h m_userController;
        SC_ScoreController_h m_scoreController;
        SC_ScoresController_h m_scoresController;
        [[maybe_unused]] void* m_achievementsController;
        bool m_userOperationInProgress;
        bool m_scoreOperationInProgress;
        bool m_leaderboardOperationInProgress;
    };
}
