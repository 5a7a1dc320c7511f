/*
 * Wraps the Scoreloop library for the game's social-network manager. Initialize builds the client
 * and the user, score and scores controllers, each with a static completion callback that casts
 * its user data back to this provider. Three flags allow one user request, one score post and one
 * leaderboard load at a time; each flag is raised before its library call and lowered by its
 * completion or by a refused start. A user completion replaces the signed-in user, a score
 * completion releases the posted score, and a leaderboard completion builds a view of entries for
 * the stored callback. The display and listing methods only trace.
 */
#include "SocialNetworks/Scoreloop/SocialNetworkProvider_Scoreloop.h"

#include <cstdlib>
#include <string>

#include "PlatformStandIn/bps/netstatus.h"
#include "SocialNetworks/Scoreloop/Achievement_Scoreloop.h"
#include "SocialNetworks/Scoreloop/Leaderboard_Scoreloop.h"
#include "SocialNetworks/Scoreloop/ScoreloopTrace.h"
#include "SocialNetworks/Scoreloop/SocialNetworkUser_Scoreloop.h"

namespace Ombrel
{
    namespace
    {
        // Null until SetScoreloopKeySource is called; from then on every key lookup goes through
        // it.
        ScoreloopKeyLookup s_scoreloopKeyLookup = nullptr;

        const char* ScoreloopKey(const char* name)
        {
            const char* value = s_scoreloopKeyLookup ? s_scoreloopKeyLookup(name) : nullptr;
            // A missing lookup or a null answer gives an empty string, so the client is never
            // handed a null key.
            return value ? value : "";
        }

        // The text's leading decimal integer ("950 m" is 950); 0 when it starts otherwise.
        s64 ScoreloopLeadingInteger(const char* text) { return static_cast<s64>(std::strtoll(text, nullptr, 10)); }

        // Longest formatted score text stored in an entry; longer text is cut to its first 126
        // characters.
        const size_t SCORELOOP_ENTRY_TEXT_MAX = 126;
    }

    // Must be set before Initialize, which reads the game id and secret through it.
    void SetScoreloopKeySource(ScoreloopKeyLookup lookup) { s_scoreloopKeyLookup = lookup; }

    // Set only by RegisterScoreloop, and cleared by the destructor of the provider it points at.
    SocialNetworkProvider_Scoreloop* SocialNetworkProvider_Scoreloop::s_provider = nullptr;

    SocialNetworkProvider_Scoreloop::SocialNetworkProvider_Scoreloop()
        : m_signedInUser(nullptr),
          m_initData(),
          m_client(nullptr),
          m_score(nullptr),
          m_userController(nullptr),
          m_scoreController(nullptr),
          m_scoresController(nullptr),
          m_achievementsController(nullptr),
          m_userOperationInProgress(false),
          m_scoreOperationInProgress(false),
          m_leaderboardOperationInProgress(false)
    {
    }

    SocialNetworkProvider_Scoreloop::~SocialNetworkProvider_Scoreloop()
    {
        // The slot is cleared only when it points at this object, so destroying another instance
        // leaves the registered one reachable.
        if (s_provider == this)
            s_provider = nullptr;
        // The signed-in user and every stored achievement and leaderboard are released, null
        // entries skipped, and both maps emptied.
        if (m_signedInUser)
            m_signedInUser->Release();
        m_signedInUser = nullptr;
        for (auto& achievement : m_achievements)
            if (achievement.second)
                achievement.second->Release();
        m_achievements.clear();
        for (auto& leaderboard : m_leaderboards)
            if (leaderboard.second)
                leaderboard.second->Release();
        m_leaderboards.clear();
        // m_score is non-null only while a post awaits its completion.
        if (m_score)
            SC_Score_Release(m_score);
        // Releases the controllers too, dropping their requests in flight.
        SC_Client_Release(m_client);
    }

    SocialNetworkProvider_Scoreloop* SocialNetworkProvider_Scoreloop::GetInstance() { return s_provider; }

    bool SocialNetworkProvider_Scoreloop::HasInstance() { return s_provider != nullptr; }

    void SocialNetworkProvider_Scoreloop::Initialize()
    {
        SC_InitData_InitWithSizeAndVersion(&m_initData, 32, 256);
        SC_Error_t rc = SC_Client_New(&m_client, &m_initData, ScoreloopKey("ScoreloopGameId"),
                                      ScoreloopKey("ScoreloopGameSecret"), "1.0", "FYY", "en");
        // On failure the client stays null, no controller is made and no capability is set, so
        // every later request returns early on its null controller.
        if (rc != SC_OK)
        {
            m_client = nullptr;
            // A platform-layer initialisation failure gets a hint about the device-identifying
            // permission; any other code is reported as is.
            if (rc == SC_PAL_INITIALIZATION_FAILED)
                ScoreloopError("Hint: check bar descriptor to ensure read_device_identifying_information is one of "
                               "the requested actions.: %d",
                               rc);
            else
                ScoreloopError("Error initializing scoreloopcore: %d", rc);
            return;
        }
        // Each controller gets this provider as user data, which the static callbacks cast back; a
        // failure stops here and leaves the later controllers null.
        rc = SC_Client_CreateUserController(m_client, &m_userController, &RequestUserCompletionCallback, this);
        if (rc != SC_OK)
        {
            m_userController = nullptr;
            ScoreloopError("Error creating user controller: %d", rc);
            return;
        }
        rc = SC_Client_CreateScoreController(m_client, &m_scoreController, &SubmitScoreCompletionCallback, this);
        if (rc != SC_OK)
        {
            m_scoreController = nullptr;
            ScoreloopError("Error creating score controller: %d", rc);
            return;
        }
        rc = SC_Client_CreateScoresController(m_client, &m_scoresController, &LoadLeaderboardCompletionCallback, this);
        if (rc != SC_OK)
        {
            m_scoresController = nullptr;
            ScoreloopError("Error creating scores (leaderboard) controller: %d", rc);
            return;
        }
        // Leaderboard loads search the global list over the global time interval.
        SC_ScoresController_SetSearchList(m_scoresController, SC_SCORE_SEARCH_LIST_GLOBAL);
        SC_ScoresController_SetTimeInterval(m_scoresController, SC_TIME_INTERVAL_GLOBAL);
        // The first user request starts here; Update repeats it, and the in-progress flag keeps
        // one request at a time.
        RequestUser();
        // No dashboard page: this client shows none, and a page claimed here would put up
        // buttons that lead nowhere (a page number is also its capability).
        SetCapability(SOCIAL_NETWORK_PROVIDER_CAPABILITY_LEADERBOARDS, true);
        SetCapability(SOCIAL_NETWORK_PROVIDER_CAPABILITY_ACHIEVEMENTS, true);
        SetCapability(SOCIAL_NETWORK_PROVIDER_CAPABILITY_FRIENDINVITE, true);
        ScoreloopTrace("[Scoreloop Sample] Leaving SNP_Scoreloop::Initialize()");
    }

    // Only traces; the library objects are released by the destructor.
    void SocialNetworkProvider_Scoreloop::Destroy() { ScoreloopTrace("[Scoreloop Sample] Destroy Scoreloop"); }

    // Called repeatedly, this re-requests the user; while a request is in flight it returns at
    // once.
    void SocialNetworkProvider_Scoreloop::Update() { RequestUser(); }

    void SocialNetworkProvider_Scoreloop::LoadSettings(const char* settingsFile, TiXmlElement* providerSaveRoot,
                                                       const char* product, const char* platform)
    {
        ScoreloopTrace("[Scoreloop Sample] LoadSettings to Scoreloop");
        SocialNetworkProvider::LoadSettings(settingsFile, providerSaveRoot, product, platform);
        ScoreloopTrace("[Scoreloop Sample] Finished loading settings for Scoreloop");
    }

    void SocialNetworkProvider_Scoreloop::Connect()
    {
        bool available = false;
        // Online status follows the platform's network availability, and a failed query counts as
        // offline.
        if (netstatus_get_availability(&available) != BPS_SUCCESS)
            available = false;
        SetOnline(available);
        ScoreloopTrace("[Scoreloop Sample] Connect to Scoreloop");
    }

    void SocialNetworkProvider_Scoreloop::CreateUser(const char* userName, const char* emailAddress,
                                                     const char* password)
    {
        // The password is passed again as its own confirmation.
        CreateUser(userName, emailAddress, password, password);
    }

    void SocialNetworkProvider_Scoreloop::CreateUser(const char*, const char*, const char*, const char*) {}

    Achievement* SocialNetworkProvider_Scoreloop::CreateAchievement(const char* id)
    {
        ScoreloopTrace("[Scoreloop Sample] Create Achievement Scoreloop %s", id);
        // The caller gets a new object and frees it through its Release.
        return new Achievement_Scoreloop(id);
    }

    Leaderboard* SocialNetworkProvider_Scoreloop::CreateLeaderboard(const char* id)
    {
        ScoreloopTrace("[Scoreloop Sample] Create Leaderboard Scoreloop %s", id);
        return new Leaderboard_Scoreloop(id);
    }

    void SocialNetworkProvider_Scoreloop::ShowUserProfile(const char* userIDOrName)
    {
        ScoreloopTrace("[Scoreloop Sample] Scoreloop show user profile %s", userIDOrName);
    }

    void SocialNetworkProvider_Scoreloop::ShowAchievement(const char* achievementID)
    {
        ScoreloopTrace("[Scoreloop Sample] Scoreloop show achievement %s", achievementID);
    }

    void SocialNetworkProvider_Scoreloop::UpdateAchievement(const char* id, s32 percentComplete)
    {
        ScoreloopTrace("[Scoreloop Sample] Scoreloop updateachievement %s, %i", id, percentComplete);
    }

    void SocialNetworkProvider_Scoreloop::ListAchievements() { ScoreloopTrace("[Scoreloop Sample] Scoreloop ListAchievements"); }

    void SocialNetworkProvider_Scoreloop::ListAchievementsFromUser(const char* userID)
    {
        ScoreloopTrace("[Scoreloop Sample] Scoreloop List achievements from user %s", userID);
    }

    void SocialNetworkProvider_Scoreloop::GetScores(Leaderboard_Scoreloop*, bool, u32, u32)
    {
        ScoreloopTrace("[Scoreloop Sample] Scoreloop GetScores");
    }

    void SocialNetworkProvider_Scoreloop::GetUserScore(const char* userID, const char* leaderboardID)
    {
        ScoreloopTrace("[Scoreloop Sample] Scoreloop GetUserScore %s, %s", userID, leaderboardID);
    }

    void SocialNetworkProvider_Scoreloop::SubmitLocalScore(const char*, double) {}

    // Each flag is set before the library is called, so a library that completes inside
    // the call does not leave it set for good; a refused start clears it again.
    void SocialNetworkProvider_Scoreloop::RequestUser()
    {
        // Does nothing while a request is running, or when Initialize made no user controller.
        if (m_userOperationInProgress || !m_userController)
            return;
        m_userOperationInProgress = true;
        SC_Error_t rc = SC_UserController_RequestUser(m_userController);
        if (rc != SC_OK)
        {
            m_userOperationInProgress = false;
            ScoreloopError("Error requesting scoreloop user: %d", rc);
        }
    }

    void SocialNetworkProvider_Scoreloop::RequestUserComplete(SC_Error_t status)
    {
        // Success, invalid user data and an HTTP server error all go on to make a user; any other
        // status returns here.
        if (status != SC_OK && status != SC_INVALID_USER_DATA && status != SC_HTTP_SERVER_ERROR)
            return;
        SC_String_h login = SC_User_GetLogin(SC_UserController_GetUser(m_userController));
        const char* name = login ? SC_String_GetData(login) : nullptr;
        SocialNetworkUser_Scoreloop* user = new SocialNetworkUser_Scoreloop();
        // A missing login gives the name "Unknown".
        user->SetDisplayName(name ? name : "Unknown");
        // Each completion makes a new user; the one it replaces is no one else's.
        ISocialNetworkUser* replaced = m_signedInUser;
        SetSignedInUser(user);
        // The old user is released only after the new one is set, and only when SetSignedInUser
        // actually replaced it.
        if (replaced && replaced != m_signedInUser)
            replaced->Release();
        m_userOperationInProgress = false;
    }

    bool SocialNetworkProvider_Scoreloop::PostScore(double result, unsigned mode)
    {
        // One post at a time: a post made while another is in flight is refused.
        if (m_scoreOperationInProgress || !m_scoreController)
            return false;
        // m_score holds this score until its completion, or until a refused submit releases it.
        SC_Error_t rc = SC_Score_New(&m_score);
        if (rc != SC_OK)
        {
            m_score = nullptr;
            ScoreloopError("Error creating score: %d", rc);
            return false;
        }
        SC_Score_SetResult(m_score, result);
        SC_Score_SetMode(m_score, mode);
        m_scoreOperationInProgress = true;
        rc = SC_ScoreController_SubmitScore(m_scoreController, m_score);
        if (rc != SC_OK)
        {
            m_scoreOperationInProgress = false;
            SC_Score_Release(m_score);
            m_score = nullptr;
            ScoreloopError("Error submitting score: %d", rc);
            return false;
        }
        return true;
    }

    void SocialNetworkProvider_Scoreloop::PostScoreComplete(SC_Error_t status)
    {
        // The flag drops first, so a new post may start as soon as this completion returns.
        m_scoreOperationInProgress = false;
        if (status == SC_HTTP_SERVER_ERROR)
        {
            // On an HTTP server error, the score's result, read before release, goes to
            // SubmitLocalScore with the signed-in user's name or "Unknown".
            const char* login = m_signedInUser ? m_signedInUser->GetDisplayName() : "Unknown";
            SubmitLocalScore(login, SC_Score_GetResult(m_score));
        }
        else if (status != SC_OK)
            ScoreloopError("Submit score failed: %d", status);
        if (m_score)
            SC_Score_Release(m_score);
        m_score = nullptr;
    }

    bool SocialNetworkProvider_Scoreloop::FetchLeaderBoard()
    {
        if (m_leaderboardOperationInProgress || !m_scoresController)
            return false;
        // Mode 1, the same mode every leaderboard posts to.
        SC_ScoresController_SetMode(m_scoresController, 1);
        m_leaderboardOperationInProgress = true;
        // The range starts at 0 and holds 5 scores: the top five the view receives.
        SC_Error_t rc = SC_ScoresController_LoadRange(m_scoresController, 0, 5);
        if (rc != SC_OK)
        {
            m_leaderboardOperationInProgress = false;
            ScoreloopError("Error loading leaderboard score range: %d", rc);
            return false;
        }
        return true;
    }

    void SocialNetworkProvider_Scoreloop::FetchLeaderboardComplete(SC_Error_t status)
    {
        m_leaderboardOperationInProgress = false;
        // An HTTP server error ends the load quietly, with no view and no callback.
        if (status == SC_HTTP_SERVER_ERROR)
            return;
        if (status != SC_OK)
        {
            ScoreloopError("Fetching leaderboard failed: %d", status);
            return;
        }
        SC_ScoreList_h list = SC_ScoresController_GetScores(m_scoresController);
        if (!list)
        {
            ScoreloopError("Could not copy results to the score list.");
            return;
        }
        SC_ScoreFormatter_h formatter = nullptr;
        SC_Client_GetScoreFormatter(m_client, &formatter);
        LeaderboardView_Scoreloop* view = new LeaderboardView_Scoreloop();
        unsigned int count = SC_ScoreList_GetScoresCount(list);
        // Each score becomes at most one entry, in list order.
        for (unsigned int i = 0; i < count; ++i)
        {
            SC_Score_h score = SC_ScoreList_GetScore(list, i);
            SC_String_h login = SC_User_GetLogin(SC_Score_GetUser(score));
            const char* loginText = login ? SC_String_GetData(login) : nullptr;
            SC_String_h formatted = nullptr;
            if (SC_ScoreFormatter_FormatScore(formatter, score, SC_SCORE_FORMAT_DEFAULT, &formatted) != SC_OK)
            {
                // The whole load is abandoned; the part filled so far is nobody's.
                view->Release();
                return;
            }
            const char* text = SC_String_GetData(formatted);
            if (!text)
                text = "";
            const char* name = loginText ? loginText : "Unknown";
            // An empty login gives no entry, while a missing one is kept as "Unknown", so the view
            // may hold fewer entries than count.
            if (name[0] != '\0')
            {
                SocialNetworkUser* user = new SocialNetworkUser();
                user->SetDisplayName(name);
                // Example: formatted text "42 pts" gives entry value 42; text that does not start
                // with a number gives 0, and the text itself goes in the epoch field.
                LeaderboardEntry entry(ScoreloopLeadingInteger(text), user);
                entry.SetValue(LeaderboardEntry::LEADERBOARD_ENTRY_KEY_EPOCH,
                               std::string(text).substr(0, SCORELOOP_ENTRY_TEXT_MAX).c_str());
                view->AddEntry(entry);
            }
            // Each formatted string is released at the end of its pass.
            SC_String_Release(formatted);
        }
        // Nobody to own the view: it goes now rather than leak with its users.
        if (m_callback.IsNull())
        {
            view->Release();
            return;
        }
        // From here the view, and with it its entries' users, belong to the callback.
        m_callback(SOCIAL_NETWORK_ERROR_NONE, view);
    }

    // userData is the provider given to the controller in Initialize; each of these three
    // callbacks only forwards the status to its member.
    void SocialNetworkProvider_Scoreloop::RequestUserCompletionCallback(void* userData, SC_Error_t status)
    {
        static_cast<SocialNetworkProvider_Scoreloop*>(userData)->RequestUserComplete(status);
    }

    void SocialNetworkProvider_Scoreloop::SubmitScoreCompletionCallback(void* userData, SC_Error_t status)
    {
        static_cast<SocialNetworkProvider_Scoreloop*>(userData)->PostScoreComplete(status);
    }

    void SocialNetworkProvider_Scoreloop::LoadLeaderboardCompletionCallback(void* userData, SC_Error_t status)
    {
        static_cast<SocialNetworkProvider_Scoreloop*>(userData)->FetchLeaderboardComplete(status);
    }
}
