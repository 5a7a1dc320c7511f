#pragma once
// The online service's client: a social-network provider of type 4096 and the inventory
// provider, so the game's coins and items live in the signed-in user's documents. It owns
// the service's cache documents and signs in the user named in "corvixnet.json", or the
// guest. No request is sent from here: only the local documents are kept.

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
    class HttpClient;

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
        // No request is sent from here yet.
        void Connect() override {}
        bool LaunchDashboardPage(SocialNetworkDashboardPage, const char*) override { return false; }
        bool IsInitialised() const { return m_isInitialised; }

        // The path of a file in the service's folder, the game's folder or a user's folder;
        // the bare file name when the file layer reports no save root.
        static AsciiString GetCorvixNetGlobalPathFile(const char* file);
        static AsciiString GetCorvixNetGamePathFile(const char* file);
        static AsciiString GetCorvixNetGameUserPathFile(const char* file, const char* userName);

        void InitCacheFiles();
        void WriteCacheFile();
        void ProcessOfflineFile();
        void ResetBankTimestamp();
        void ProcessSyncResponse(SocialNetworkUser_CorvixNet* user, const Json::Value& json);

        void SetSignedInUser(SocialNetworkUser_CorvixNet* user);
        SocialNetworkUser_CorvixNet* GetSignedInCorvixNetUser() const;

        int GetCurrencyQty(const char* id) override;
        int GetItemQty(const char* id) override;
        void UpdateCurrency(const char* id, long qty) override;
        void UpdateItem(const char* id, long qty) override;
        void EquipItem(const char* id, const char* location) override;
        void UpdateEquipped(SocialNetworkUser_CorvixNet* user);
        void UpdateInventory(const InventorySyncedCallback& callback) override;
        void UpdateInventory(const Delegate0<void>& callback, SocialNetworkUser_CorvixNet* user);

        SyncValue* GetDeviceData() const { return m_device; }
        SyncValue* GetCatalogue() const { return m_catalogue; }
        SyncValue* GetCategories() const { return m_categories; }
        SyncValue* GetCurrencies() const { return m_currencies; }
        SyncValue* GetLeaderboards() const { return m_leaderboards; }
        SyncValue* GetAchievements() const { return m_achievements; }
        const Json::Value& GetMetaCache() const { return m_metaCache; }
        const std::map<AsciiString, AsciiString>& GetOldUIDRemap() const { return m_oldUIDRemap; }

        // Null until the client makes its HTTP client when it connects.
        HttpClient* GetHttpClient() const { return m_httpClient; }
        u32 GetFailedSyncCount() const { return m_failedSyncCount; }
        void SetFailedSyncCount(u32 count) { m_failedSyncCount = count; }
        // Judges a synchronisation answer and answers the caller; true when the service took
        // the request's differences.
        bool OnSyncResponse(HttpRequest* request, HttpResponse* response, SynchronizedCallback callback);

    protected:
        // Null until the service's leaderboards and achievements are built here.
        Achievement* CreateAchievement(const char*) override { return nullptr; }
        Leaderboard* CreateLeaderboard(const char*) override { return nullptr; }

    private:
        SNP_CorvixNet(const SNP_CorvixNet&) = delete;
        SNP_CorvixNet& operator=(const SNP_CorvixNet&) = delete;

        static void NoCallback() {}

        AsciiString m_language;
        AsciiString m_country;
        bool m_isInitialised;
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
        std::map<AsciiString, AsciiString> m_oldUIDRemap;
    };

    // Makes the one client, registers it and names it the inventory provider; later calls
    // do nothing.
    void RegisterCorvixNet();
}
