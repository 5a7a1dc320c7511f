/*
 * Gives the client its file layout, its life cycle and its inventory. Paths nest game and user
 * folders under one service folder. Initialize opens the cache documents before it reads any of
 * them, signs in the user recorded in "corvixnet.json" (or the guest), restores the campaigns and
 * applies the offline answer. Destroy releases everything in an order that keeps the user registry
 * the only owner of users. Counts are read as the confirmed value, plus the unsent difference,
 * plus the differences SyncWrapper still holds. Changes are only added to
 * "differenceSinceLastSync", and the document is saved on each change. UpdateInventory rebuilds
 * the former-name map and the store's items from the catalogue.
 */
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SocialNetworks/Corvixnet/src/CampaignManager.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_Achievement.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_Leaderboard.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_NewsPost.h"
#include "SocialNetworks/Corvixnet/src/DownloadManager.h"
#include "SocialNetworks/Corvixnet/src/MediaManager.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/SyncWrapper.h"
#include "Source/File/FileManager.h"
#include "Source/File/StringFunctions.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InAppStore/StringUtils.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/HttpClient/HttpClient.h"

namespace Ombrel
{
    namespace
    {
        // The one client made by RegisterCorvixNet and cleared by its destructor; GetInstance,
        // HasInstance and ProductId read it.
        SNP_CorvixNet* s_provider = nullptr;

        // The same text begins the folder formats of the game and user paths below, so a change
        // here must be made there too.
        const char* const CORVIXNET_FOLDER = "Quenwick/CorvixNet/";

        // Without a save root the folder stays, relative to the file layer's save folder: bare
        // names would let every user's documents overwrite each other's.
        AsciiString PathInFolder(const char* folder, const char* file)
        {
            // Zeroed so that root is a terminated string; only on success is the file name
            // appended to what the file layer wrote into it.
            char root[512] = {};
            if (FileManager::GetInstance().GetSaveRootDirectory(root, folder, true, false))
                return AsciiString(root) + AsciiString(file);
            return AsciiString(folder) + AsciiString(file);
        }

        // Without a client the product id is empty, and the game folder becomes
        // "Quenwick/CorvixNet//".
        const char* ProductId()
        {
            return s_provider ? s_provider->GetProviderSetting("PRODUCT_ID") : "";
        }

        // An empty std::string yields its terminating zero at index 0, so "" counts as empty
        // rather than reading past the end.
        bool IsNonEmptyString(const Json::Value& value) { return value.isString() && value.asString()[0] != 0; }

        // A catalogue entry that packs several of another item.
        bool IsBundle(const Json::Value& entry)
        {
            // For example, qtyInPack 5 with bundleOfCatalogueId "1001" is a bundle, while
            // qtyInPack 1, or a missing target, makes a plain item.
            const Json::Value& qty = JsonMember(entry, "qtyInPack");
            return qty.isInt() && qty.asInt() > 1 && IsNonEmptyString(JsonMember(entry, "bundleOfCatalogueId"));
        }

        // A value that is not text leaves dest as it was, so an existing store item keeps its
        // earlier text; N - 1 is passed as the limit so the last byte stays free.
        template <size_t N>
        void CopyText(char (&dest)[N], const Json::Value& value)
        {
            if (value.isString())
                strncpy_safe(dest, value.asCString(), N - 1);
        }
    }

    // The news feed, campaign manager and HTTP client exist from construction; the documents stay
    // null until InitCacheFiles makes them.
    SNP_CorvixNet::SNP_CorvixNet()
        : m_newsFeed(new CorvixNet_NewsFeed()),
          m_isInitialised(false),
          m_campaignManager(new CampaignManager()),
          m_device(nullptr),
          m_catalogue(nullptr),
          m_categories(nullptr),
          m_currencies(nullptr),
          m_media(nullptr),
          m_paymentProviders(nullptr),
          m_leaderboards(nullptr),
          m_achievements(nullptr),
          m_productSettings(nullptr),
          m_lastSynced(0),
          m_syncAtTime(0),
          m_lastSyncAttempt(0),
          m_failedSyncCount(0),
          m_httpClient(HttpClient::CreateInstance()),
          m_signingInUser(nullptr),
          m_signInSerial(0),
          m_gui(nullptr)
    {
    }

    // The manager releases the client when it destroys its providers; a later registration
    // makes a new one.
    SNP_CorvixNet::~SNP_CorvixNet()
    {
        // After Destroy, both members are null, so these lines then do nothing.
        if (m_newsFeed)
            m_newsFeed->Release();
        delete m_campaignManager;
        // Clearing the pointer lets RegisterCorvixNet build a fresh client afterwards.
        if (s_provider == this)
            s_provider = nullptr;
    }

    SNP_CorvixNet* SNP_CorvixNet::GetInstance() { return s_provider; }

    bool SNP_CorvixNet::HasInstance() { return s_provider != nullptr; }

    void RegisterCorvixNet()
    {
        if (s_provider)
            return;
        s_provider = new SNP_CorvixNet();
        SocialNetworkManager* manager = SocialNetworkManager::GetInstance();
        manager->RegisterProvider(s_provider);
        manager->SetInventoryProvider(SOCIAL_NETWORK_PROVIDER_CORVIXNET);
    }

    AsciiString SNP_CorvixNet::GetCorvixNetGlobalPathFile(const char* file) { return PathInFolder(CORVIXNET_FOLDER, file); }

    AsciiString SNP_CorvixNet::GetCorvixNetGamePathFile(const char* file)
    {
        char folder[512];
        // With PRODUCT_ID "game1", Catalogue.json resolves to
        // "Quenwick/CorvixNet/game1/Catalogue.json" under the save root; snprintf cuts the folder
        // at 511 characters.
        std::snprintf(folder, sizeof folder, "Quenwick/CorvixNet/%s/", ProductId());
        return PathInFolder(folder, file);
    }

    AsciiString SNP_CorvixNet::GetCorvixNetGameUserPathFile(const char* file, const char* userName)
    {
        char folder[512];
        // A null user name gives the game folder followed by an empty component.
        std::snprintf(folder, sizeof folder, "Quenwick/CorvixNet/%s/%s/", ProductId(), userName ? userName : "");
        return PathInFolder(folder, file);
    }

    void SNP_CorvixNet::Initialize()
    {
        SetOnline(false);
        // Must come first: m_media is read below, and UpdateInventory needs the catalogue and
        // currencies.
        InitCacheFiles();
        // 0, 1 and 2 are dashboard pages.
        for (int capability : {0, 1, 2, 11, 12, 26, 27, 16, 20, 23})
            SetCapability(static_cast<SocialNetworkProviderCapability>(capability), true);
        std::string text;
        std::string name = "Guest";
        m_metaCache = Json::Value();
        // The file is read through the document file system; a missing file, unparsable text or an
        // empty name leaves "Guest". For example, {"signedInUser":{"username":"player1"}} signs in
        // player1.
        if (ReadWholeFile(GetCorvixNetGlobalPathFile("corvixnet.json").c_str(), text, DocumentFileSystem()) && ParseJsonText(text, m_metaCache))
        {
            const Json::Value& user = JsonMember(JsonMember(m_metaCache, "signedInUser"), "username");
            if (user.isString() && !user.asString().empty())
                name = user.asString();
        }
        // SetSignedInUser writes the name back into corvixnet.json only when it differs from the
        // one recorded.
        SetSignedInUser(SocialNetworkUser_CorvixNet::GetUser(name.c_str(), true));
        std::fprintf(stderr, "CorvixNet: %s signed in\n", GetSignedInCorvixNetUser()->GetDisplayName());
        // The cached media keep their time stamp at the top and the campaigns under "media":
        // parsed together, the campaigns survive a restart.
        Json::Value cached = (*m_media)["media"];
        if (!cached.isObject())
            cached = Json::Value(Json::objectValue);
        cached["lastSyncedServerTime"] = (*m_media)["lastSyncedServerTime"];
        m_campaignManager->ParseMedia(cached);
        // The download and media managers load their saved state after the cached campaigns have
        // been parsed.
        DownloadManager::GetInstance()->LoadStateFile();
        m_campaignManager->ParseMedia(cached);
        MediaManager::GetInstance()->LoadStateFile();
        // The offline answer is applied as a snapshot before the inventory is rebuilt, so its
        // counts reach the store.
        ProcessOfflineFile();
        // Nothing waits on this refresh, so an empty delegate is passed.
        UpdateInventory(Delegate0<void>(&SNP_CorvixNet::NoCallback), GetSignedInCorvixNetUser());
        UpdateEquipped(GetSignedInCorvixNetUser());
        SyncWrapper::StartupRestore();
        // CreateAchievement may already have made the dashboard while the settings were read.
        if (!m_gui)
            m_gui = new CorvixNet_GUI();
        m_isInitialised = true;
    }

    void SNP_CorvixNet::Destroy()
    {
        if (m_gui)
            m_gui->Destroy();
        if (m_newsFeed)
            m_newsFeed->Release();
        m_newsFeed = nullptr;
        delete m_campaignManager;
        m_campaignManager = nullptr;
        MediaManager::Destroy();
        DownloadManager::Destroy();
        // Requests still in flight are dropped with the HTTP client: no callback follows.
        delete m_httpClient;
        m_httpClient = nullptr;
        // Nulling each pointer matters because InitCacheFiles skips any document that is non-null,
        // so a later Initialize opens them anew.
        SyncValue** documents[9] = {&m_device, &m_catalogue, &m_categories, &m_currencies, &m_media,
                                    &m_paymentProviders, &m_leaderboards, &m_achievements, &m_productSettings};
        for (SyncValue** document : documents)
        {
            delete *document;
            *document = nullptr;
        }
        delete m_gui;
        m_gui = nullptr;
        // A candidate of a sign-in in flight is in no registry.
        ReleaseSignIns();
        SyncWrapper::Destroy();
        // The registry owns the users: the base must not release the signed-in one again.
        SocialNetworkUser_CorvixNet::Destroy();
        SocialNetworkProvider::SetSignedInUser(nullptr);
        SocialNetworkProvider::Destroy();
        // Queued document writes are flushed last, after every document and user has been
        // released.
        SyncValue::FlushWrites();
        m_isInitialised = false;
    }

    Achievement* SNP_CorvixNet::CreateAchievement(const char* id)
    {
        CorvixNet_Achievement* achievement = new CorvixNet_Achievement(id);
        // The dashboard lists every achievement made; the settings are read before the client
        // is initialised, so the dashboard object may come into being here.
        if (!m_gui)
            m_gui = new CorvixNet_GUI();
        m_gui->AddAchievement(achievement);
        return achievement;
    }

    Leaderboard* SNP_CorvixNet::CreateLeaderboard(const char* id) { return new CorvixNet_Leaderboard(id); }
    bool SNP_CorvixNet::LaunchDashboardPage(SocialNetworkDashboardPage page, const char* id)
    {
        // A message waits while a note is open: the dashboard's update shows it after.
        if (!m_gui || (page == SOCIAL_NETWORK_DASHBOARD_PAGE_NEW_MESSAGE && m_gui->IsNoteOpen()))
            return false;
        return m_gui->LaunchDashboardPage(page, id);
    }

    // Device data is created and filled once. The six game caches are created only while null, so
    // a repeated call keeps them. Leaderboards and achievements are saved and reopened on every
    // call.
    void SNP_CorvixNet::InitCacheFiles()
    {
        if (!m_device)
        {
            // The device document lives in the service folder shared by all games; the others live
            // in the game folder.
            m_device = new SyncValue(GetCorvixNetGlobalPathFile("Device.json").c_str(), false, true);
            FillDeviceData();
        }
        struct
        {
            SyncValue** document;
            const char* file;
        } caches[6] = {{&m_catalogue, "Catalogue.json"}, {&m_categories, "Categories.json"},
                       {&m_currencies, "Currencies.json"}, {&m_productSettings, "productsettings.json"},
                       {&m_media, "Media.json"}, {&m_paymentProviders, "PaymentProviders.json"}};
        for (auto& cache : caches)
        {
            if (*cache.document)
                continue;
            *cache.document = new SyncValue(GetCorvixNetGamePathFile(cache.file).c_str(), true, true);
            // The catalogue's "version" member is marked to be sent with every upload.
            if (cache.document == &m_catalogue)
                m_catalogue->SetValueAlwaysUpload("version", true);
        }
        struct
        {
            SyncValue** document;
            const char* file;
        } reopened[2] = {{&m_leaderboards, "Leaderboards.json"}, {&m_achievements, "Achievements.json"}};
        // Saving before deleting puts what the old document holds into the file that the new
        // document then reads.
        for (auto& cache : reopened)
        {
            if (*cache.document)
            {
                (*cache.document)->SaveToFile();
                delete *cache.document;
            }
            *cache.document = new SyncValue(GetCorvixNetGamePathFile(cache.file).c_str(), false, true);
        }
    }

    void SNP_CorvixNet::WriteCacheFile()
    {
        // The whole metadata cache is serialised, so every member of it is rewritten, not just the
        // signed-in name.
        const std::string text = WriteJsonText(m_metaCache);
        SyncValue::WriteFile(GetCorvixNetGlobalPathFile("corvixnet.json").c_str(), text);
    }

    void SNP_CorvixNet::ProcessOfflineFile()
    {
        std::string text;
        // Read from the game's own files rather than the document file system; without the file,
        // nothing is applied.
        if (!ReadWholeFile("xml/offline.json", text))
            return;
        Json::Value json;
        // The parse result is not checked before the answer is applied.
        ParseJsonText(text, json);
        ApplyAnswer(GetSignedInCorvixNetUser(), json, true);
    }

    void SNP_CorvixNet::ResetBankTimestamp()
    {
        // Does nothing when no user is signed in.
        if (SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser())
            user->GetBankSync()->GetRef("lastSyncedServerTime") = 0;
    }

    void SNP_CorvixNet::SetSignedInUser(SocialNetworkUser_CorvixNet* user)
    {
        if (!user)
            return;
        // A guest is recorded as "Guest", which is the name Initialize falls back to on the next
        // start.
        const char* name = user->IsRegisteredUser() ? user->GetDisplayName() : "Guest";
        const Json::Value& recorded = JsonMember(JsonMember(m_metaCache, "signedInUser"), "username");
        bool changed = false;
        if (!recorded.isString() || recorded.asString() != name)
        {
            ObjectMember(m_metaCache, "signedInUser")["username"] = name;
            WriteCacheFile();
            changed = true;
        }
        // The base setter runs only when no user is set or the recorded name changed; signing in a
        // different object under the same name keeps the current user.
        if (!SocialNetworkProvider::GetSignedInUser() || changed)
            SocialNetworkProvider::SetSignedInUser(user);
    }

    SocialNetworkUser_CorvixNet* SNP_CorvixNet::GetSignedInCorvixNetUser() const
    {
        // Only this client's users are ever signed in here.
        return static_cast<SocialNetworkUser_CorvixNet*>(m_signedInUser);
    }

    int SNP_CorvixNet::GetCurrencyQty(const char* id)
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        if (!id || !id[0] || !user)
            return 0;
        // Only read: a query must not give the bank a member it lacks.
        const Json::Value& entry = JsonMember((*user->GetBankSync())["currencies"], id);
        // For example, qty 100, difference -20 and 5 pending in SyncWrapper give 85; a missing
        // entry gives 0 plus pending diffs.
        return JsonInt(JsonMember(entry, "qty"), 0) + JsonInt(JsonMember(entry, "differenceSinceLastSync"), 0) +
               SyncWrapper::GetSumBankDiffs(id, user);
    }

    void SNP_CorvixNet::UpdateCurrency(const char* id, long qty)
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        // A change of 0 writes nothing, so no entry is created for it.
        if (!id || !id[0] || qty == 0 || !user)
            return;
        SyncValue* bank = user->GetBankSync();
        Json::Value& entry = ObjectMember(MakeObject(bank->GetRef("currencies")), id);
        // Differences accumulate until a sync takes them: -20 followed by +30 stores 10. The sum
        // is narrowed to int.
        entry["differenceSinceLastSync"] =
            static_cast<int>(JsonInt(JsonMember(entry, "differenceSinceLastSync"), 0) + qty);
        entry["currencyId"] = id;
        bank->SaveToFile();
    }

    int SNP_CorvixNet::GetItemQty(const char* id)
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        if (!id || !id[0] || !user || !m_catalogue)
            return 0;
        AsciiString key(id);
        // An id missing from the catalogue is tried as a former name in the map UpdateInventory
        // builds from "customParameters"; an id found in neither gives 0.
        if (JsonMember((*m_catalogue)["items"], id).isNull())
        {
            std::map<AsciiString, AsciiString>::const_iterator it = m_oldUIDRemap.find(key);
            if (it == m_oldUIDRemap.end())
                return 0;
            key = it->second;
        }
        const Json::Value& entry = JsonMember((*user->GetInventorySync())["items"], key.c_str());
        return JsonInt(JsonMember(entry, "count"), 0) + JsonInt(JsonMember(entry, "differenceSinceLastSync"), 0) +
               SyncWrapper::GetSumItemDiffs(key.c_str(), user);
    }

    void SNP_CorvixNet::UpdateItem(const char* id, long qty)
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        const char* named = id && std::strcmp(id, "PREMIUM_MACHINE") == 0 ? "2713" : id;
        if (!named || qty == 0 || !named[0] || !user || !m_catalogue)
            return;
        const Json::Value& items = (*m_catalogue)["items"];
        // A former name counts where the quantity query finds it: under its catalogue id.
        std::string resolved = named;
        // Resolution matches GetItemQty, so a count written under a former name is read back under
        // the same catalogue key.
        if (JsonMember(items, named).isNull())
        {
            std::map<AsciiString, AsciiString>::const_iterator it = m_oldUIDRemap.find(AsciiString(named));
            if (it != m_oldUIDRemap.end())
                resolved = it->second.c_str();
        }
        const char* key = resolved.c_str();
        const Json::Value& entry = JsonMember(items, key);
        // Items outside the catalogue, including unmapped former names, are never recorded.
        if (entry.isNull())
            return;
        long amount = qty;
        // For a bundle, the inner item gains qtyInPack through the inventory manager, and the
        // bundle itself records 1 whatever qty was. For example, qty 3 of a bundle of 5 gives the
        // inner item +5 and the bundle +1.
        if (IsBundle(entry))
        {
            const std::string packed = entry["bundleOfCatalogueId"].asString();
            const Json::Value& inner = JsonMember(items, packed.c_str());
            // A bundle whose target is missing or is itself a bundle changes nothing at all.
            if (inner.isNull() || IsBundle(inner))
                return;
            InventoryManager::GetInstance()->ModifyItemQty(packed.c_str(), entry["qtyInPack"].asInt());
            amount = 1;
        }
        else
        {
            const Json::Value& coins = JsonMember(entry, "qtyInCoinPack");
            const Json::Value& currency = JsonMember(entry, "usedToBuyCurrencyId");
            // A coin pack credits its currency with qtyInCoinPack, and the pack records 1; for
            // example, a pack of 500 adds 500 to its currency.
            if (coins.isInt() && coins.asInt() > 0 && IsNonEmptyString(currency))
            {
                InventoryManager::GetInstance()->ModifyCurrency(currency.asCString(), coins.asInt());
                amount = 1;
            }
        }
        SyncValue* inventory = user->GetInventorySync();
        Json::Value& record = ObjectMember(MakeObject(inventory->GetRef("items")), key);
        record["differenceSinceLastSync"] =
            static_cast<int>(JsonInt(JsonMember(record, "differenceSinceLastSync"), 0) + amount);
        inventory->SaveToFile();
    }

    int SNP_CorvixNet::MoveFormerItemCount(const char* former, const char* current)
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        // The former identifier need not be in the catalogue; only the current one must be.
        if (!former || !current || !former[0] || !current[0] || std::strcmp(former, current) == 0 || !user ||
            !m_catalogue || JsonMember((*m_catalogue)["items"], current).isNull())
            return 0;
        SyncValue* inventory = user->GetInventorySync();
        const Json::Value& held = JsonMember((*inventory)["items"], former);
        // For example, a count of 3 with no difference and nothing pending writes -3 on the former
        // entry and +3 on the current one, and returns 3; a second call then sums to 0.
        const int count = JsonInt(JsonMember(held, "count"), 0) + JsonInt(JsonMember(held, "differenceSinceLastSync"), 0) +
                          SyncWrapper::GetSumItemDiffs(former, user);
        if (count <= 0)
            return 0;
        Json::Value& items = MakeObject(inventory->GetRef("items"));
        Json::Value& from = ObjectMember(items, former);
        from["differenceSinceLastSync"] = static_cast<int>(JsonInt(JsonMember(from, "differenceSinceLastSync"), 0) - count);
        Json::Value& to = ObjectMember(items, current);
        to["differenceSinceLastSync"] = static_cast<int>(JsonInt(JsonMember(to, "differenceSinceLastSync"), 0) + count);
        inventory->SaveToFile();
        return count;
    }

    void SNP_CorvixNet::EquipItem(const char* id, const char* location)
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        if (!id || !location || !user)
            return;
        SyncValue* metaData = user->GetMetaDataSync();
        // A location holds one item, so equipping another item there replaces the previous one.
        ObjectMember(MakeObject(metaData->GetRef("value")), "equipped")[location] = id;
        metaData->SaveToFile();
    }

    void SNP_CorvixNet::UpdateEquipped(SocialNetworkUser_CorvixNet* user)
    {
        if (!user)
            return;
        const Json::Value& equipped = JsonMember((*user->GetMetaDataSync())["value"], "equipped");
        // Without "equipped", the inventory manager's metadata stays as it was; if the member is
        // present but is not an object, the metadata is cleared and nothing is added.
        if (equipped.isNull())
            return;
        InventoryManager* inventory = InventoryManager::GetInstance();
        inventory->ClearMetaData();
        if (!equipped.isObject())
            return;
        InventoryMetaData& metaData = inventory->GetInventoryMetaData();
        for (const std::string& location : equipped.getMemberNames())
        {
            const Json::Value& item = equipped[location];
            if (!item.isString())
                break;
            metaData[AsciiString(location.c_str())] = AsciiString(item.asCString());
        }
    }

    void SNP_CorvixNet::UpdateInventory(const Delegate0<void>& callback)
    {
        UpdateInventory(callback, GetSignedInCorvixNetUser());
    }

    void SNP_CorvixNet::UpdateInventory(const Delegate0<void>& callback, SocialNetworkUser_CorvixNet* user)
    {
        // The callback still runs when there is nothing to refresh, so a caller never waits
        // forever.
        if (!user || !m_catalogue || !m_currencies)
        {
            callback();
            return;
        }
        InAppStoreManager* store = InAppStoreManager::GetInstance();
        InventoryManager* inventory = InventoryManager::GetInstance();
        // Copies rather than references, so the UpdateItem writes in the loop leave the iteration
        // unchanged; the counts given to the store are the ones confirmed before the loop.
        const Json::Value owned = (*user->GetInventorySync())["items"];
        const Json::Value catalogue = (*m_catalogue)["items"];
        // Rebuilt from scratch, so a former name the catalogue dropped no longer resolves in
        // GetItemQty or UpdateItem.
        m_oldUIDRemap.clear();
        if (catalogue.isObject())
        {
            for (const std::string& name : catalogue.getMemberNames())
            {
                const Json::Value& entry = catalogue[name];
                const Json::Value& id = JsonMember(entry, "catalogueId");
                if (!id.isString())
                    continue;
                const AsciiString catalogueId(id.asCString());
                const Json::Value& former = JsonMember(entry, "customParameters");
                if (former.isString())
                    m_oldUIDRemap[AsciiString(former.asCString())] = catalogueId;

                // A new item is filled on the stack, added to the store, then fetched again from
                // the store; if that fetch finds nothing, no count is set.
                AppStoreItem fresh;
                AppStoreItem* existing = store->GetItemFromID(catalogueId);
                AppStoreItem* item = existing ? existing : &fresh;
                CopyText(item->customParameter, former);
                CopyText(item->description, JsonMember(entry, "description"));
                CopyText(item->title, JsonMember(entry, "name"));
                CopyText(item->localisedPrice, JsonMember(entry, "cost"));
                const Json::Value& currency = JsonMember(entry, "isBoughtWithCurrencyId");
                CopyText(item->currencyIdentifier, currency);
                const Json::Value& coinPack = JsonMember(entry, "qtyInCoinPack");
                const Json::Value& pack = JsonMember(entry, "qtyInPack");
                // A positive coin pack wins over qtyInPack; with neither, the quantity stays as it
                // was. For example, qtyInCoinPack 0 with qtyInPack 10 gives 10.
                if (coinPack.isInt() && coinPack.asInt() > 0)
                    item->quantity = coinPack.asInt();
                else if (pack.isInt())
                    item->quantity = pack.asInt();
                if (JsonMember(entry, "position").isInt())
                    item->position = entry["position"].asInt();
                if (JsonMember(entry, "translationKey").isString())
                    item->translationKey = entry["translationKey"].asCString();
                if (JsonMember(entry, "consumable").isBool())
                    item->consumable = entry["consumable"].asBool();

                const Json::Value& minimum = JsonMember(entry, "minimumCount");
                if (minimum.isInt())
                {
                    // Tops the count up to the minimum as an unsent difference: minimum 2 with 0
                    // held adds 2, while 3 held adds nothing.
                    const int current = GetItemQty(catalogueId.c_str());
                    if (current < minimum.asInt())
                        UpdateItem(catalogueId.c_str(), static_cast<long>(minimum.asInt()) - current);
                }
                if (!item->IsProductStoreListed() && IsNonEmptyString(currency))
                {
                    const Json::Value& cost = JsonMember(entry, "cost");
                    // For example, cost "250" gives 250; a cost that is not text gives 0.
                    item->purchaseCurrencyAmount = cost.isString() ? AtoiClamped(cost.asCString()) : 0;
                }
                if (!existing)
                {
                    item->uniqueItemID = catalogueId;
                    strncpy_safe(item->deliverableIdentifier, catalogueId.c_str(), 511);
                    item->addedBySync = true;
                    store->AddPurchasableItem(item);
                    item = store->GetItemFromID(catalogueId);
                }
                const Json::Value& count = JsonMember(JsonMember(owned, catalogueId.c_str()), "count");
                // Only the confirmed count counts here; a missing or negative count gives 0, and
                // unsent differences are left out.
                const int confirmed = count.isInt() && count.asInt() > 0 ? count.asInt() : 0;
                if (item && item->GetProductDeliverableIdentifier()[0])
                    inventory->StoreSetInventory(item->GetProductDeliverableIdentifier(), confirmed);
            }
        }

        const Json::Value& currencies = (*m_currencies)["currencies"];
        if (currencies.isObject())
        {
            const Json::Value& balances = (*user->GetBankSync())["currencies"];
            for (const std::string& name : currencies.getMemberNames())
            {
                if (name.empty())
                    break;
                InventoryManager::CURRENCY_INFO info;
                strncpy_safe(info.identifier, name.c_str(), 63);
                const Json::Value& description = JsonMember(currencies[name], "description");
                strncpy_safe(info.name, description.isString() ? description.asCString() : "", 63);
                // The balance given to the inventory manager is the bank's confirmed "qty" alone,
                // without unsent differences.
                info.qty = JsonInt(JsonMember(JsonMember(balances, name.c_str()), "qty"), 0);
                inventory->UpdateCurrency(info);
            }
        }
        // The store's items are settled: its catalogue callback takes the entries this refresh
        // added and the items it counted.
        store->ItemsSyncronized();
        callback();
    }
}
