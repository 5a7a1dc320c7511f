#pragma once
// The online service's client: a social-network provider of type 4096 and the inventory
// provider, so the game's coins and items live in the signed-in user's documents. It owns
// the service's cache documents, signs in the user named in "corvixnet.json", or the
// guest, and reconciles the documents with the service through one encrypted request.

#include <list>
#include <map>
#include <string>

#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"
#include "SocialNetworks/Corvixnet/src/SNUser_CorvixNet.h"
#include "Source/Network/HttpClient/HttpRequest.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class CampaignManager;
    class CorvixNet_NewsFeed;
    class CorvixNet_GUI;
    class HttpClient;

    // A text message from the service, waiting for the dashboard.
    struct CorvixnetMessage
    {
        std::string subject;
        std::string message;
    };
    extern std::list<CorvixnetMessage> corvixnetMessages;

    // The installation settings of the service's endpoint, read through the key source.
    extern const char* const CORVIXNET_CA_FILE;
    // The setting naming the host (and port) of a stage: this prefix and the stage's name.
    extern const char* const CORVIXNET_HOST_PREFIX;
    // Seconds a whole synchronisation transfer may take.
    extern const char* const CORVIXNET_TIME_LIMIT;

    class SNP_CorvixNet : public SocialNetworkProvider
    {
    public:
        SNP_CorvixNet();
        ~SNP_CorvixNet() override;

        static SNP_CorvixNet* GetInstance();
        static bool HasInstance();
        SocialNetworkProviderType GetProviderType() const override { return SOCIAL_NETWORK_PROVIDER_CORVIXNET; }
        const char* GetProviderID() const override { return "CorvixNet"; }

        void Initialize() override;
        // Releases the service's documents and users, then what the base holds.
        void Destroy() override;
        void Update() override;
        void Connect() override;
        // The dashboard's: it opens on its welcome page, or shows the oldest waiting message
        // when no note is open (page 6; false with none to show).
        bool LaunchDashboardPage(SocialNetworkDashboardPage page, const char* id) override;
        // The dashboard, made when the client initialises; null before and after.
        CorvixNet_GUI* GetGui() const { return m_gui; }
        bool IsInitialised() const { return m_isInitialised; }

        void Synchronize(SynchronizedCallback callback) override;
        void Synchronize(SynchronizedCallback callback, SocialNetworkUser_CorvixNet* user);
        void AddKeyValuePair(const char* key, const char* value) override;
        void SendAllKeyValuePairs() override;
        bool HasKeyValuePair(const char* key) override;
        const char* GetKeyValuePair(const char* key) override;
        const char* GetCountry();
        const char* GetLanguage() const { return m_language.c_str(); }
        using SocialNetworkProvider::CreateUser;
        using SocialNetworkProvider::LoginUser;
        // Signs in with an account's name and password: at once when offline and the name and
        // password are known on this device, otherwise when the service accepts them.
        void LoginUser(const char* userName, const char* password, SynchronizedCallback callback);
        void CreateUser(const char* userName, const char* emailAddress, const char* password,
                        SynchronizedCallback callback);
        // Registers the signed-in guest as an account; nothing at all (no callback either) when a
        // field is empty or the passwords differ.
        void CreateUser(const char* username, const char* email, const char* password,
                        const char* passwordConfirmation, SynchronizedCallback callback);
        // Gives the signed-in guest an existing id and password and synchronises.
        void RestoreUser(const char* id, const char* password) override;
        void Logout();
        void LoginGuest();
        bool IsUserSigningIn() const { return m_signingInUser != nullptr; }
        SocialNetworkUser_CorvixNet* GetSigningInUser() const { return m_signingInUser; }
        // The answers of the sign-in and registration request in flight; an answer to a request
        // that a newer one replaced never reaches them.
        void OnLoginResponse(HttpRequest* request, HttpResponse* response);
        void OnRegisterResponse(HttpRequest* request, HttpResponse* response);

        // The synchronisation endpoint chosen from the provider setting "SERVER" and the
        // stage's host setting; empty when that stage has no host, and nothing is sent.
        static const std::string& GetSyncUrl();
        // A host and a request key: without either no request is ever answered.
        static bool IsServiceSetUp();
        // How long one exchange with the service may take, in milliseconds.
        static u32 GetSyncTimeLimitMs();
        // The largest answer an exchange takes: an answer is a few kilobytes, and a body
        // without end fails at this size instead of filling memory frame after frame.
        static const u32 SYNC_ANSWER_MAX_BYTES = 1024 * 1024;
        static std::string ChooseSyncUrl(const char* server);

        // The path of a file in the service's folder, the game's folder or a user's folder;
        // the bare file name when the file layer reports no save root.
        static AsciiString GetCorvixNetGlobalPathFile(const char* file);
        static AsciiString GetCorvixNetGamePathFile(const char* file);
        static AsciiString GetCorvixNetGameUserPathFile(const char* file, const char* userName);

        void InitCacheFiles();
        void FillDeviceData();
        void WriteCacheFile();
        void ProcessOfflineFile();
        void ResetBankTimestamp();
        void ProcessSyncResponse(SocialNetworkUser_CorvixNet* user, const Json::Value& json);
        bool ProcessSyncError(SocialNetworkUser_CorvixNet* user, int error);
        void ParseMessages(SocialNetworkUser_CorvixNet* user);
        // The request body for user: the request document, encrypted and encoded.
        std::string GetSyncUpData(SocialNetworkUser_CorvixNet* user);
        // The request document as compact text, its members in the protocol's order.
        std::string GetSyncUpJson(SocialNetworkUser_CorvixNet* user);
        static std::string EncryptString(const std::string& jsonData);
        // The Base64 text in buffer becomes the decrypted text; false, buffer untouched, when
        // it decodes to no bytes or to a length that is no multiple of the cipher's block.
        static bool DecryptResponse(std::string& buffer);
        // Whether every member the answer's handling reads has the type it expects.
        static bool IsReadableAnswer(const Json::Value& answer);
        // "error" as a number: an integer, the decimal value of a text, else 0.
        static int AnswerError(const Json::Value& answer);

        // The provider's own setter stays callable beside this one.
        using SocialNetworkProvider::SetSignedInUser;
        void SetSignedInUser(SocialNetworkUser_CorvixNet* user);
        SocialNetworkUser_CorvixNet* GetSignedInCorvixNetUser() const;

        int GetCurrencyQty(const char* id) override;
        int GetItemQty(const char* id) override;
        void UpdateCurrency(const char* id, long qty) override;
        void UpdateItem(const char* id, long qty) override;
        // Moves the signed-in user's count recorded under an identifier the catalogue no longer
        // sells onto the catalogue item that sells the same thing now, both as unsent
        // differences in one write of the inventory document. Only a positive count moves, so a
        // second call finds nothing left; the count moved, 0 when nothing did (no user, a
        // current identifier the catalogue lacks, the same identifier twice).
        int MoveFormerItemCount(const char* former, const char* current);
        void EquipItem(const char* id, const char* location) override;
        void UpdateEquipped(SocialNetworkUser_CorvixNet* user);
        void UpdateInventory(const InventorySyncedCallback& callback) override;
        void UpdateInventory(const Delegate0<void>& callback, SocialNetworkUser_CorvixNet* user);

        SyncValue* GetDeviceData() const { return m_device; }
        SyncValue* GetCatalogue() const { return m_catalogue; }
        SyncValue* GetCategories() const { return m_categories; }
        SyncValue* GetCurrencies() const { return m_currencies; }
        SyncValue* GetMedia() const { return m_media; }
        SyncValue* GetPaymentProviders() const { return m_paymentProviders; }
        SyncValue* GetProductSettings() const { return m_productSettings; }
        SyncValue* GetLeaderboards() const { return m_leaderboards; }
        SyncValue* GetAchievements() const { return m_achievements; }
        // The signed-in user's upload documents; null without one.
        SyncValue* GetLeaderboardsUp() const;
        SyncValue* GetAchievementsUp() const;
        const Json::Value& GetMetaCache() const { return m_metaCache; }
        const std::map<AsciiString, AsciiString>& GetOldUIDRemap() const { return m_oldUIDRemap; }

        HttpClient* GetHttpClient() const { return m_httpClient; }
        CampaignManager* GetCampaignManager() const { return m_campaignManager; }
        CorvixNet_NewsFeed* GetNewsFeed() const { return m_newsFeed; }
        u64 GetLastSynced() const { return m_lastSynced; }
        u64 GetLastSyncAttempt() const { return m_lastSyncAttempt; }
        u32 GetFailedSyncCount() const { return m_failedSyncCount; }
        void SetFailedSyncCount(u32 count) { m_failedSyncCount = count; }
        // Judges a synchronisation answer and answers the caller; true when the service took
        // the request's differences.
        bool OnSyncResponse(HttpRequest* request, HttpResponse* response, SynchronizedCallback callback);

    protected:
        Achievement* CreateAchievement(const char* id) override;
        Leaderboard* CreateLeaderboard(const char* id) override;

    private:
        // Sets "save"/key of the signed-in user's metadata to the text and saves the document.
        void SetMetadata(const char* key, const char* value);
        SNP_CorvixNet(const SNP_CorvixNet&) = delete;
        SNP_CorvixNet& operator=(const SNP_CorvixNet&) = delete;

        static void NoCallback() {}
        static void NoSyncCallback(SocialNetworkErrorType, int) {}
        void ApplyAnswer(SocialNetworkUser_CorvixNet* user, const Json::Value& json, bool snapshot);

        class SignInExchange;
        // Sends the request of a sign-in or registration for m_signingInUser, replacing any in
        // flight.
        void SendSignIn(bool registration);
        void FinishSignIn(SignInExchange* exchange, HttpRequest* request, HttpResponse* response);
        // Drops the attempt in flight: its candidate is deleted, its answer will be ignored.
        void AbandonSignIn();
        // At shutdown: the attempt in flight and every exchange still waiting for an answer.
        void ReleaseSignIns();
        // The user that an accepted candidate becomes: the registry's user of its name when
        // there is one (given the accepted password), else the candidate itself, entered.
        SocialNetworkUser_CorvixNet* AcceptCandidate(const char* password);
        // Reads the answer of a sign-in or registration: the error code, or -1 for a status other
        // than 200 and -2 for a body that does not read.
        int ReadSignInAnswer(HttpResponse* response, Json::Value& answer);
        // The dashboard's message for a sign-in or registration reply's error number.
        void ReportSignInError(int error);
        // The service refused: only the candidate is deleted, then the caller hears (4, error).
        void RefuseSignIn(const char* what, int error, SynchronizedCallback callback);

        AsciiString m_language;
        AsciiString m_country;
        CorvixNet_NewsFeed* m_newsFeed;
        bool m_isInitialised;
        CampaignManager* m_campaignManager;
        Json::Value m_metaCache;
        SyncValue* m_device;
        SyncValue* m_catalogue;
        SyncValue* m_categories;
        SyncValue* m_currencies;
        SyncValue* m_media;
        SyncValue* m_paymentProviders;
        SyncValue* m_leaderboards;
        SyncValue* m_achievements;
        SyncValue* m_productSettings;
        u64 m_lastSynced;
        u64 m_syncAtTime;
        u64 m_lastSyncAttempt;
        u32 m_failedSyncCount;
        HttpClient* m_httpClient;
        SocialNetworkUser_CorvixNet* m_signingInUser;
        SynchronizedCallback m_callback;
        std::map<AsciiString, AsciiString> m_oldUIDRemap;
        // Counts sign-in and registration requests: only the latest one's answer acts.
        u32 m_signInSerial;
        std::list<SignInExchange*> m_signInExchanges;
        CorvixNet_GUI* m_gui;
    };

    // Makes the one client, registers it and names it the inventory provider; later calls
    // do nothing.
    void RegisterCorvixNet();
}
