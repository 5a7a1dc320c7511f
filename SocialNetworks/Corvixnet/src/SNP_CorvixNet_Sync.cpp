// The client's exchange with the service: the request document built from the user's
// documents, encrypted and encoded into a form body; the answer decrypted, checked member
// by member, its error code acted on and its state written back into the documents.

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"

#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CampaignManager.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_Statistics.h"
#include "SocialNetworks/Corvixnet/src/DownloadManager.h"
#include "SocialNetworks/Corvixnet/src/MediaManager.h"
#include "SocialNetworks/Corvixnet/src/SyncWrapper.h"
#include "Source/File/StringFunctions.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/HttpClient/HttpClient.h"
#include "Source/Network/Reachability/Reachability.h"
#include "Source/Network/url/Url.h"
#include "Source/Security/base64/Base64.h"
#include "Source/Startup/DeviceProperties.h"
#include "Source/Startup/OmbrelGame.h"
#include "Source/Startup/OpenUDIDWrapper.h"
#include "Source/Startup/SystemManager.h"

namespace Ombrel
{
    // Builds and sends synchronisation requests and applies the answers. GetSyncUpJson writes the
    // user's pending changes and the shared documents' time stamps in a fixed order, and
    // EncryptString turns the result into a form body. Synchronisation and sign-in answers both go
    // through DecryptResponse, IsReadableAnswer and AnswerError; a nonzero code goes to
    // ProcessSyncError, and an accepted answer goes through ApplyAnswer into the documents. s_url,
    // chosen once in FillDeviceData from the stage setting, gates every request, and plain-text
    // messages collect in corvixnetMessages for the dashboard.
    std::list<CorvixnetMessage> corvixnetMessages;

    const char* const CORVIXNET_CA_FILE = "CorvixNetCaFile";
    const char* const CORVIXNET_HOST_PREFIX = "CorvixNetHost.";
    const char* const CORVIXNET_TIME_LIMIT = "CorvixNetTimeLimitSeconds";

    namespace
    {
        // Empty until FillDeviceData sets it; while empty, IsServiceSetUp is false and Synchronize
        // reports a communication failure.
        std::string s_url;

        // Stands for a password the service refused: 18 characters no player types.
        const char* const REJECTED_PASSWORD = "\x01rejected-password";

        // A whole transfer may take this long (the installation may say otherwise): a peer
        // that accepts and stays silent ends in the failure path, its differences put back.
        const u32 SYNC_TIME_LIMIT_SECONDS = 30;

        u32 SyncTimeLimitMs()
        {
            const char* setting = GetCorvixNetSetting(CORVIXNET_TIME_LIMIT);
            // Example: "90" gives 90000 ms; unset, "0", "-5" or "7200" all fall back to 30000.
            const int seconds = setting && setting[0] ? AtoiClamped(setting) : 0;
            return (seconds > 0 && seconds <= 3600 ? static_cast<u32>(seconds) : SYNC_TIME_LIMIT_SECONDS) * 1000;
        }

        struct SyncStage
        {
            const char* server;
            bool alwaysHttps;
            const char* defaultPort;
            const char* path;
        };
        // Entry 0 ("live") is used when the stage setting is missing or unknown; only it forces
        // HTTPS, and only "alpha" adds port 8080 to a host that names no port.
        const SyncStage SYNC_STAGES[6] = {
            {"live", true, nullptr, "/0.5/sync/sync.php"}, {"beta", false, nullptr, "/sync/sync.php"},
            {"alpha", false, "8080", "/sync/sync.php"},    {"devm", false, nullptr, "/sync/sync.php"},
            {"devg", false, nullptr, "/sync/sync.php"},    {"stag", false, nullptr, "/0.5/sync/sync.php"},
        };

        // Host names that never leave the machine: only these may be spoken to in plain text.
        bool IsLoopbackHost(const std::string& hostAndPort)
        {
            std::string host = hostAndPort;
            // Bracketed form: "[::1]:8080" becomes "::1" (the closing bracket at 4 gives length
            // 3).
            if (!host.empty() && host[0] == '[')
                host = host.substr(1, host.find(']') == std::string::npos ? std::string::npos : host.find(']') - 1);
            else if (host.find(':') != std::string::npos)
                host = host.substr(0, host.find(':'));
            if (host == "localhost" || host == "::1")
                return true;
            // 127.0.0.0/8 written as an address, not a name that merely starts like one.
            int dots = 0;
            for (char c : host)
            {
                if (c == '.')
                    ++dots;
                else if (c < '0' || c > '9')
                    return false;
            }
            return dots == 3 && host.compare(0, 4, "127.") == 0;
        }

        // The compact text of a value without the writer's closing line feed.
        std::string CompactMember(const Json::Value& value)
        {
            std::string text = WriteJsonText(value);
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            return text;
        }

        // Removes each entry of parent's "items" for which drop(entry) holds, after edit(id, entry)
        // ran on the kept ones; an emptied "items" goes as well.
        template <typename Drop, typename Edit>
        void FilterItems(Json::Value& parent, Drop drop, Edit edit)
        {
            Json::Value& items = parent["items"];
            if (items.isObject())
            {
                // The names are copied first, so removing members inside the loop does not disturb
                // the iteration.
                for (const std::string& id : items.getMemberNames())
                {
                    if (drop(items[id]))
                        items.removeMember(id);
                    else
                        edit(id, items[id]);
                }
            }
            // operator[] creates a null "items" when none exists, so this removes it again; an
            // emptied or non-object "items" goes too.
            if (!items.isObject() || items.empty())
                parent.removeMember("items");
        }

        bool IsZeroOrNull(const Json::Value& value) { return value.isNull() || (value.isInt() && value.asInt() == 0); }

        bool IsObjectOrNull(const Json::Value& value) { return value.isNull() || value.isObject(); }

        // Every entry of the named object member is an object whose key member is an integer.
        bool HasIntEntries(const Json::Value& parent, const char* group, const char* key)
        {
            const Json::Value& entries = JsonMember(parent, group);
            // An absent group passes; a present one must be an object of objects.
            if (entries.isNull())
                return true;
            if (!entries.isObject())
                return false;
            for (Json::Value::const_iterator it = entries.begin(); it != entries.end(); ++it)
            {
                // For example, the bank's currencies must each hold an integer qty, which
                // ApplyAnswer then copies.
                if (!it->isObject() || !JsonMember(*it, key).isInt())
                    return false;
            }
            return true;
        }

        bool IsIntOrNull(const Json::Value& value) { return value.isNull() || value.isInt(); }

        void LogSync(const char* text, int code)
        {
            std::fprintf(stderr, "CorvixNet: %s (%d)\n", text, code);
        }
    }

    const std::string& SNP_CorvixNet::GetSyncUrl() { return s_url; }

    bool SNP_CorvixNet::IsServiceSetUp() { return !s_url.empty() && IsNetEncryptionConfigured(); }

    u32 SNP_CorvixNet::GetSyncTimeLimitMs() { return SyncTimeLimitMs(); }

    std::string SNP_CorvixNet::ChooseSyncUrl(const char* server)
    {
        const SyncStage* stage = &SYNC_STAGES[0];
        // There is no break, so the last matching name would win; the names are distinct, so at
        // most one matches.
        for (const SyncStage& candidate : SYNC_STAGES)
        {
            if (server && std::strcmp(server, candidate.server) == 0)
                stage = &candidate;
        }
        // For example, the "beta" stage reads the setting "CorvixNetHost.beta".
        const std::string name = std::string(CORVIXNET_HOST_PREFIX) + stage->server;
        const char* setting = GetCorvixNetSetting(name.c_str());
        std::string host = setting ? setting : "";
        // With no host configured the URL stays empty, which stops all sending.
        if (host.empty())
            return "";
        if (stage->defaultPort && host.find(':') == std::string::npos)
            host += std::string(":") + stage->defaultPort;
        const bool https = stage->alwaysHttps || !IsLoopbackHost(host);
        return std::string(https ? "https://" : "http://") + host + stage->path;
    }

    void SNP_CorvixNet::FillDeviceData()
    {
        SyncValue* device = m_device;
        OmbrelGame* game = ReturnsAnInstanceOfThisOmbrelGame();
        device->SetValue("version", game && game->GetVerisonString() ? game->GetVerisonString() : "", true);
        DeviceProperties* properties = DeviceProperties::GetInstance();
        auto property = [properties](DevicePropertyName name) -> const char* {
            return properties && properties->HasProperty(name) ? properties->GetProperty(name) : nullptr;
        };
        auto setProperty = [device, &property](const char* key, DevicePropertyName name) {
            if (const char* value = property(name))
                device->SetValue(key, value, true);
        };
        std::string udid;
        // The device id comes from the UDID first, then the MAC address, then the device id
        // property; with none of them available the key is not set.
        if (OpenUDIDWrapper::TryGetUDID(udid))
            device->SetValue("deviceId", udid.c_str(), true);
        else if (property(MAC_ADDRESS))
            setProperty("deviceId", MAC_ADDRESS);
        else
            setProperty("deviceId", DEVICE_ID);
        setProperty("uuid", UUID);
        setProperty("devicetype", DEVICE_NAME);
        setProperty("touchscreencapability", TOUCH_SCREEN_CAPS);
        m_language = game && game->GetDeviceLanguage() ? game->GetDeviceLanguage() : "";
        device->SetValue("language", m_language.c_str(), true);
        setProperty("packagename", PACKAGE_NAME);
        setProperty("packageversion", PACKAGE_VERSION);
        setProperty("model", DEVICE_MODEL);
        setProperty("manufacturer", DEVICE_MANUFACTURER);
        setProperty("wifi", WIFI_CAPS);
        // "US" when the device reports no country.
        device->SetValue("localecountry", property(COUNTRY) ? property(COUNTRY) : "US", true);
        setProperty("platformVersion", OS_VERSION);
        device->SetValue("platform", "BlackBerry PlayBook OS", true);
        device->SetValue("productId", GetProviderSetting("PRODUCT_ID"), true);
        device->SetValue("buildId", GetProduct(), true);
        // True only when the setting text is exactly "true".
        device->GetRef("hdBuild") = std::strcmp(GetProviderSetting("HD_BUILD"), "true") == 0;
        device->GetRef("liteBuild") = std::strcmp(GetProviderSetting("LITE_BUILD"), "true") == 0;
        device->GetRef("marketingFamily") = GetProviderSetting("MARKETING_FAMILY");

        // Chosen once here; Synchronize and SendSignIn read it from then on.
        s_url = ChooseSyncUrl(GetProviderSetting("SERVER"));
        if (s_url.empty())
            std::fprintf(stderr, "CorvixNet: no host for the service stage \"%s\": nothing is sent\n",
                         GetProviderSetting("SERVER"));
        else
            std::fprintf(stderr, "CorvixNet: synchronising with %s\n", s_url.c_str());

        std::string text;
        Json::Value sku;
        // The market is copied only when the file reads and parses as an object; otherwise the
        // device keeps its earlier value.
        if (ReadWholeFile("xml/sku.json", text) && ParseJsonText(text, sku) && sku.isObject())
            device->GetRef("market") = JsonMember(sku, "market");
    }

    void SNP_CorvixNet::Update()
    {
        const u64 now = SystemManager::GetSecondsSinceEpoch();
        // 0 means no synchronisation is scheduled; a due one runs once and the schedule is
        // cleared.
        if (m_syncAtTime != 0 && m_syncAtTime <= now)
        {
            Synchronize(SynchronizedCallback(&SNP_CorvixNet::NoSyncCallback));
            m_syncAtTime = 0;
        }
        if (m_httpClient)
            m_httpClient->Update();
        if (m_gui)
            m_gui->Update();
        if (m_campaignManager)
            m_campaignManager->Update();
        MediaManager::GetInstance()->Update();
        DownloadManager::GetInstance()->Update();
    }

    void SNP_CorvixNet::Connect() { Synchronize(SynchronizedCallback(&SNP_CorvixNet::NoSyncCallback)); }

    void SNP_CorvixNet::Synchronize(SynchronizedCallback callback)
    {
        Synchronize(callback, GetSignedInCorvixNetUser());
    }

    void SNP_CorvixNet::Synchronize(SynchronizedCallback callback, SocialNetworkUser_CorvixNet* user)
    {
        // Without a configured host or network key nothing could reach the service: the same
        // answer as without a network, and nothing is stashed.
        if (Reachability::ReachabilityForInternetConnection() == NotReachable || s_url.empty() ||
            !IsNetEncryptionConfigured() || !user || !m_httpClient)
        {
            // Reported at once with detail 0; no request is made.
            callback(SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE, 0);
            return;
        }
        // Recorded at sending time, whether or not an answer ever comes.
        m_lastSyncAttempt = SystemManager::GetSecondsSinceEpoch();
        HttpRequest request(s_url.c_str(), HTTP_REQUEST_TYPE_POST);
        request.AddHeader("Content-type:application/x-www-form-urlencoded");
        request.SetTimeLimitMs(SyncTimeLimitMs());
        request.SetMaxResponseSize(SYNC_ANSWER_MAX_BYTES);
        const std::string body = GetSyncUpData(user);
        request.WriteToRequestBuffer(reinterpret_cast<const u8*>(body.data()), static_cast<u32>(body.size()));
        const char* caFile = GetCorvixNetSetting(CORVIXNET_CA_FILE);
        m_httpClient->SetCertificateAuthorityFile(caFile && caFile[0] ? caFile : nullptr);
        std::fprintf(stderr, "CorvixNet: synchronising %s\n", user->GetDisplayName());
        SyncWrapper::CreateSync(request, callback);
    }

    std::string SNP_CorvixNet::GetSyncUpJson(SocialNetworkUser_CorvixNet* user)
    {
        // JSON objects keep their members sorted: the top level is written by hand so the
        // members go in the protocol's order.
        std::string text = "{";
        // The buffer starts as "{" (size 1), so a comma goes before every member except the first.
        auto add = [&text](const char* name, const Json::Value& value) {
            if (text.size() > 1)
                text += ',';
            text += '"';
            text += name;
            text += "\":";
            text += CompactMember(value);
        };
        auto changes = [](SyncValue* document) {
            Json::Value value(Json::objectValue);
            document->GetSyncUpChanges(value);
            return value;
        };
        // A missing document sends lastSyncedServerTime 0, the same as one never synchronised.
        auto timeStamp = [](SyncValue* document) {
            Json::Value value(Json::objectValue);
            if (document)
                document->GetSyncUpTimeStamp(value);
            else
                value["lastSyncedServerTime"] = 0;
            return value;
        };

        // Whole documents are written from where they are held rather than copied first: the
        // statistics hold every recorded event.
        const Json::Value noDocument(Json::objectValue);
        // Without a device document an empty object is sent.
        add("device", m_device ? m_device->GetRootRef() : noDocument);
        Json::Value userRecord(Json::objectValue);
        user->GetSyncUpChanges(userRecord);
        add("user", userRecord);

        Json::Value inventory = changes(user->GetInventorySync());
        // Example: {"sword": {"count": 3, "differenceSinceLastSync": 1}} is sent as {"sword":
        // {"differenceSinceLastSync": 1, "catalogueId": "sword"}}; an entry whose difference is 0
        // or missing is dropped.
        FilterItems(
            inventory, [](const Json::Value& item) { return !item.isObject() || IsZeroOrNull(JsonMember(item, "differenceSinceLastSync")); },
            [](const std::string& id, Json::Value& item) {
                item.removeMember("count");
                item["catalogueId"] = id;
            });
        add("inventory", inventory);
        add("bank", changes(user->GetBankSync()));
        add("realPurchases", changes(user->GetRealPurchasesSync()));
        add("virtualPurchases", changes(user->GetVirtualPurchasesSync()));

        Json::Value leaderboards = changes(user->GetLeaderboardUpSync());
        // Scores that are 0 or missing are dropped; kept entries lose their daily, weekly and
        // all-time figures and gain their id.
        FilterItems(
            leaderboards, [](const Json::Value& item) { return !item.isObject() || IsZeroOrNull(JsonMember(item, "usersScore")); },
            [](const std::string& id, Json::Value& item) {
                item["leaderboardId"] = id;
                item.removeMember("daily");
                item.removeMember("weekly");
                item.removeMember("allTime");
            });
        add("userLeaderboards", leaderboards);

        Json::Value achievements = changes(user->GetAchievementsUpSync());
        FilterItems(
            achievements,
            [](const Json::Value& item) { return !item.isObject() || IsZeroOrNull(JsonMember(item, "differenceSinceLastSync")); },
            [](const std::string& id, Json::Value& item) {
                item.removeMember("progress");
                item["achievementId"] = id;
            });
        add("achievementProgress", achievements);
        add("messages", timeStamp(user->GetMessagesSync()));

        // Until a synchronisation has counted, metadata sends only a zero time stamp, and neither
        // equipment nor saved pairs go up.
        if (SyncWrapper::GetNumberOfSyncs() == 0)
        {
            Json::Value never(Json::objectValue);
            never["lastSyncedServerTime"] = 0;
            add("metaData", never);
        }
        else
        {
            SyncValue* metaData = user->GetMetaDataSync();
            const InventoryMetaData& equipment = InventoryManager::GetInstance()->GetInventoryMetaData();
            if (!equipment.empty())
            {
                // The current equipment is merged into the held metadata document itself,
                // overwriting slots of the same name.
                Json::Value& equipped = ObjectMember(MakeObject(metaData->GetRef("value")), "equipped");
                for (const auto& entry : equipment)
                    equipped[entry.first.c_str()] = entry.second.c_str();
            }
            const Json::Value& value = (*metaData)["value"];
            if (!value.isNull())
            {
                Json::Value sent(Json::objectValue);
                // Sent as JSON text inside a string member; ApplyAnswer parses the returned string
                // back into an object.
                sent["value"] = WriteJsonText(value);
                add("metaData", sent);
            }
        }

        add("currencies", timeStamp(m_currencies));
        add("categories", timeStamp(m_categories));
        add("catalogue", timeStamp(m_catalogue));
        add("achievements", timeStamp(m_achievements));
        add("leaderboards", timeStamp(m_leaderboards));
        add("media", timeStamp(m_media));
        add("paymentProviders", timeStamp(m_paymentProviders));
        // The client keeps no community-statistics document: the payment providers' time
        // stamp stands for it.
        add("communityStats", timeStamp(m_paymentProviders));
        add("productSettings", timeStamp(m_productSettings));
        add("statistics", CorvixNet_Statistics::GetInstance()->GetStatistics()->GetRootRef());
        // The closing line feed is part of the encrypted text.
        text += "}\n";
        return text;
    }

    std::string SNP_CorvixNet::GetSyncUpData(SocialNetworkUser_CorvixNet* user) { return EncryptString(GetSyncUpJson(user)); }

    std::string SNP_CorvixNet::EncryptString(const std::string& jsonData)
    {
        // The text goes into a zero-filled buffer of the size the cipher needs, so every byte past
        // the JSON is zero.
        const u32 size = AESEncryption::GetRequiredBufferSize(static_cast<u32>(jsonData.size()));
        std::vector<u8> plain(size, 0);
        std::memcpy(plain.data(), jsonData.data(), jsonData.size());
        std::vector<u8> cipher(size);
        if (size)
            GetNetEncryptionLib()->EncryptBytes(plain.data(), size, cipher.data());
        // One extra byte leaves room for a terminator.
        std::vector<char> encoded(static_cast<size_t>(Base64::GetRequiredEncodeBufferSize(size)) + 1);
        std::string body;
        // If the size is zero or encoding fails, the plain JSON is sent URL-encoded under "sync"
        // instead of "encrypted".
        if (size && Base64::Encode(cipher.data(), size, encoded.data(), encoded.size()))
        {
            std::string escaped;
            Url::Encode(encoded.data(), escaped, false);
            return "api=0.5&encrypted=" + escaped;
        }
        std::string escaped;
        Url::Encode(jsonData.c_str(), escaped, false);
        return "api=0.5&sync=" + escaped;
    }

    bool SNP_CorvixNet::DecryptResponse(std::string& buffer)
    {
        std::vector<u8> cipher(buffer.size() + 1);
        const size_t n = Base64::Decode(buffer.c_str(), cipher.data(), buffer.size());
        // Rejected when nothing decodes, on an error result, when the length is not a whole number
        // of 16-byte blocks (24 bytes fails), or when it exceeds the input.
        if (n == 0 || n == static_cast<size_t>(-1) || n % 16 != 0 || n > buffer.size())
            return false;
        std::vector<char> plain(n + 1, 0);
        GetNetEncryptionLib()->DecryptBytes(cipher.data(), static_cast<u32>(n), plain.data());
        plain[n] = 0;
        // assign stops at the first zero byte, so trailing zero padding is dropped from the text.
        buffer.assign(plain.data());
        return true;
    }

    int SNP_CorvixNet::AnswerError(const Json::Value& answer)
    {
        const Json::Value& error = JsonMember(answer, "error");
        // An integer code is used as is, a string is converted (so "404" gives 404), and anything
        // else counts as 0, meaning accepted.
        if (error.isInt())
            return error.asInt();
        return error.isString() ? AtoiClamped(error.asCString()) : 0;
    }

    bool SNP_CorvixNet::IsReadableAnswer(const Json::Value& answer)
    {
        if (!answer.isObject())
            return false;
        const Json::Value& error = JsonMember(answer, "error");
        if (!IsIntOrNull(error) && !error.isString())
            return false;
        // Each section must be absent or an object, so the JsonMember reads in ApplyAnswer meet
        // the shapes they expect.
        for (const char* name : {"user", "catalogue", "categories", "currencies", "productSettings", "leaderboards",
                                 "achievements", "inventory", "bank", "messages", "metaData", "media", "paymentProviders",
                                 "realMoneyPurchases", "virtualPurchases", "userLeaderboards", "achievementProgress"})
        {
            if (!IsObjectOrNull(JsonMember(answer, name)))
                return false;
        }
        const Json::Value& user = JsonMember(answer, "user");
        const Json::Value& isMember = JsonMember(user, "isMember");
        const Json::Value& username = JsonMember(user, "username");
        if (!(isMember.isNull() || isMember.isBool()) || !(username.isNull() || username.isString()))
            return false;
        // A member answer must carry a string username, which OnSyncResponse reads with asCString.
        if (isMember.isBool() && isMember.asBool() && !username.isString())
            return false;
        const Json::Value& inventory = JsonMember(answer, "inventory");
        const Json::Value& bank = JsonMember(answer, "bank");
        if (!IsIntOrNull(JsonMember(inventory, "lastSyncedServerTime")) || !HasIntEntries(inventory, "items", "count") ||
            !IsIntOrNull(JsonMember(bank, "lastSyncedServerTime")) || !HasIntEntries(bank, "currencies", "qty"))
            return false;
        const Json::Value& messages = JsonMember(JsonMember(answer, "messages"), "items");
        const Json::Value& metaValue = JsonMember(JsonMember(answer, "metaData"), "value");
        if (!(messages.isNull() || messages.isArray()) || !(metaValue.isNull() || metaValue.isString()))
            return false;
        const Json::Value& media = JsonMember(answer, "media");
        return IsIntOrNull(JsonMember(media, "lastSyncedServerTime"));
    }

    bool SNP_CorvixNet::OnSyncResponse(HttpRequest*, HttpResponse* response, SynchronizedCallback callback)
    {
        // A null response counts as status 0.
        const int status = response ? response->GetHttpResponseCode() : 0;
        if (status != HTTP_STATUS_CODE_SUCCESS)
        {
            // Any status other than success takes the client offline.
            SetOnline(false);
            // Status 0: nothing answered (no connection, a refused certificate, the time limit).
            if (status != 0)
                LogSync("the service answered with HTTP status", status);
            else if (response && !response->GetTransportErrorText().empty())
                std::fprintf(stderr, "CorvixNet: no answer from the service (%s)\n",
                             response->GetTransportErrorText().c_str());
            else
                std::fprintf(stderr, "CorvixNet: no answer from the service\n");
            callback(SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE, status);
            return false;
        }
        std::string body;
        Json::Value answer;
        if (!response->GetResponseAsString(body) || !DecryptResponse(body) || !ParseJsonText(body, answer) ||
            !IsReadableAnswer(answer))
        {
            SetOnline(false);
            LogSync("the service's answer is unreadable", 0);
            callback(SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, 0);
            return false;
        }
        // Any readable answer ends the dashboard's wait, including one that carries an error.
        if (m_gui)
            m_gui->SetLoading(false);
        const int error = AnswerError(answer);
        const Json::Value& record = JsonMember(answer, "user");
        const Json::Value& isMember = JsonMember(record, "isMember");
        const bool member = isMember.isBool() && isMember.asBool();
        // The user comes from the answer, not from what was sent: members by their username,
        // everyone else as "Guest".
        SocialNetworkUser_CorvixNet* user =
            SocialNetworkUser_CorvixNet::GetUser(member ? record["username"].asCString() : "Guest", true);
        if (m_gui)
            m_gui->ProcessUIError(error);
        // For a nonzero code this first signs out to the guest, since this user is not a sign-in
        // candidate.
        ProcessSyncError(user, error);
        // An answer with no integer user time stamp is not applied and fails with detail 0.
        if (error != 0 || !JsonMember(record, "lastSyncedServerTime").isInt())
        {
            if (error != 0)
                LogSync("the service refused the synchronisation", error);
            else
                std::fprintf(stderr, "CorvixNet: the service's answer has no time stamp for the user; nothing of it "
                                     "is applied\n");
            callback(SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, error);
            return false;
        }
        SyncWrapper::SettleAnswered();
        ProcessSyncResponse(user, answer);
        // The equipment is taken from the answer only while the synchronisation count is zero,
        // checked after SettleAnswered.
        if (SyncWrapper::GetNumberOfSyncs() == 0)
            UpdateEquipped(user);
        SocialNetworkManager::GetInstance()->GetSignInStatusChangedCallback()(SOCIAL_NETWORK_ERROR_NONE,
                                                                               SOCIAL_NETWORK_PROVIDER_CORVIXNET, user);
        // The callback runs before SetOnline(true), so it still sees the earlier online state.
        callback(SOCIAL_NETWORK_ERROR_NONE, 0);
        SetOnline(true);
        m_lastSynced = SystemManager::GetSecondsSinceEpoch();
        std::fprintf(stderr, "CorvixNet: synchronised %s\n", user->GetDisplayName());
        return true;
    }

    bool SNP_CorvixNet::ProcessSyncError(SocialNetworkUser_CorvixNet* user, int error)
    {
        if (error == 0)
            return true;
        // Logout switches to the guest only when the current user is registered; a sign-in
        // candidate is never signed out this way.
        if (user != m_signingInUser)
            Logout();
        switch (error)
        {
        case 217:
        case 404:
        case 405:
        case 669:
            // For these codes an unregistered user is reset and signed in again as itself, while a
            // registered user's stored password is replaced by the rejection marker.
            if (!user->IsRegisteredUser())
            {
                user->ResetGuest();
                // The candidate of a sign-in is deleted when refused: it is never signed in.
                if (user != m_signingInUser)
                    SetSignedInUser(user);
            }
            else
                user->SetPassword(REJECTED_PASSWORD);
            break;
        // Resets the user whether or not it is registered.
        case 219:
            user->ResetGuest();
            if (user != m_signingInUser)
                SetSignedInUser(user);
            break;
        // Resets the user without signing it in again.
        case 535:
            user->ResetGuest();
            break;
        default:
            break;
        }
        // A refusal is an answer: the service is there. Only a sign-in that got no answer (-1)
        // or none that reads (-2) takes the client offline; a synchronisation's own transport
        // failures never reach here.
        SetOnline(error != -1 && error != -2);
        return false;
    }

    void SNP_CorvixNet::ProcessSyncResponse(SocialNetworkUser_CorvixNet* user, const Json::Value& json)
    {
        ApplyAnswer(user, json, false);
    }

    void SNP_CorvixNet::ApplyAnswer(SocialNetworkUser_CorvixNet* user, const Json::Value& json, bool snapshot)
    {
        // A null user skips the whole answer, including the shared documents.
        if (!user)
            return;
        const Json::Value& userRecord = JsonMember(json, "user");
        if (!userRecord.isNull())
        {
            user->SetSyncDownChanges(userRecord);
            if (m_gui)
                m_gui->UpdateUserStatus(user->GetDisplayName(), user->IsRegisteredUser());
        }
        if (!JsonMember(json, "catalogue").isNull())
            m_catalogue->SetFromSyncDown(json["catalogue"]);
        if (!JsonMember(json, "categories").isNull())
            m_categories->SetFromSyncDown(json["categories"]);

        // The service's counts always win; the snapshot in the assets only over documents
        // that the service has not brought further than it.
        auto snapshotIsOlder = [snapshot](SyncValue* document, const Json::Value& incoming) {
            return snapshot && JsonInt((*document)["lastSyncedServerTime"], 0) >
                                   JsonInt(JsonMember(incoming, "lastSyncedServerTime"), 0);
        };
        const Json::Value& inventory = JsonMember(json, "inventory");
        if (!inventory.isNull() && !snapshotIsOlder(user->GetInventorySync(), inventory))
        {
            SyncValue* document = user->GetInventorySync();
            const Json::Value& items = JsonMember(inventory, "items");
            if (items.isObject())
            {
                // Only each item's count is overwritten; other local members, and items the answer
                // does not name, stay.
                Json::Value& local = MakeObject(document->GetRef("items"));
                for (const std::string& id : items.getMemberNames())
                    ObjectMember(local, id.c_str())["count"] = JsonMember(items[id], "count");
            }
            // A missing stamp is stored as 0.
            document->GetRef("lastSyncedServerTime") = JsonInt(JsonMember(inventory, "lastSyncedServerTime"), 0);
            document->SaveToFile();
        }

        if (!JsonMember(json, "currencies").isNull())
            m_currencies->SetFromSyncDown(json["currencies"]);

        const Json::Value& bank = JsonMember(json, "bank");
        if (!bank.isNull() && !snapshotIsOlder(user->GetBankSync(), bank))
        {
            SyncValue* document = user->GetBankSync();
            // A missing time stamp would leave the bank without one, which the next start reads
            // as a damaged document.
            document->GetRef("lastSyncedServerTime") = JsonInt(JsonMember(bank, "lastSyncedServerTime"), 0);
            const Json::Value& currencies = JsonMember(bank, "currencies");
            if (currencies.isObject())
            {
                Json::Value& local = MakeObject(document->GetRef("currencies"));
                for (const std::string& id : currencies.getMemberNames())
                    ObjectMember(local, id.c_str())["qty"] = JsonInt(JsonMember(currencies[id], "qty"), 0);
            }
            document->SaveToFile();
        }

        if (!JsonMember(json, "messages").isNull())
            user->GetMessagesSync()->SetFromSyncDown(json["messages"]);

        const Json::Value& metaData = JsonMember(json, "metaData");
        if (!metaData.isNull())
        {
            // Copied so the string value can be replaced by its parsed object; an unparsable
            // string becomes null.
            Json::Value copy = metaData;
            const Json::Value& value = JsonMember(copy, "value");
            if (!value.isNull())
            {
                Json::Value parsed;
                if (!value.isString() || !ParseJsonText(value.asString(), parsed))
                    parsed = Json::Value();
                copy["value"] = parsed;
            }
            user->GetMetaDataSync()->ForceSetFromSyncDown(copy);
        }

        const Json::Value& media = JsonMember(json, "media");
        if (!media.isNull())
        {
            // The stamp is set even when neither items nor campaigns are present.
            m_media->GetRef("lastSyncedServerTime") = JsonInt(JsonMember(media, "lastSyncedServerTime"), 0);
            for (const char* part : {"items", "campaigns"})
            {
                if (!JsonMember(media, part).isNull())
                    ObjectMember(m_media->GetRef("media"), part) = media[part];
            }
            if (!JsonMember(media, "items").isNull())
                MediaManager::GetInstance()->ParseMedia(media);
            if (!JsonMember(media, "campaigns").isNull() && m_campaignManager)
                m_campaignManager->ParseMedia(media);
            // Campaign media is refreshed whenever the answer has a media section.
            if (m_campaignManager)
                m_campaignManager->RefreshMedia();
            m_media->SaveToFile();
        }

        if (!JsonMember(json, "paymentProviders").isNull())
            m_paymentProviders->ForceSetFromSyncDown(json["paymentProviders"]);
        if (!JsonMember(json, "productSettings").isNull())
            m_productSettings->SetFromSyncDown(json["productSettings"]);
        // The answer names the real-money purchases differently from the request.
        if (!JsonMember(json, "realMoneyPurchases").isNull())
            user->GetRealPurchasesSync()->SetSyncDownChanges(json["realMoneyPurchases"]);
        if (!JsonMember(json, "virtualPurchases").isNull())
            user->GetVirtualPurchasesSync()->SetSyncDownChanges(json["virtualPurchases"]);
        if (!JsonMember(json, "leaderboards").isNull())
            m_leaderboards->SetFromSyncDown(json["leaderboards"]);
        if (!JsonMember(json, "userLeaderboards").isNull())
            user->GetLeaderboardUpSync()->SetSyncDownChanges(json["userLeaderboards"]);
        if (!JsonMember(json, "achievements").isNull())
            m_achievements->SetFromSyncDown(json["achievements"]);
        if (!JsonMember(json, "achievementProgress").isNull())
            user->GetAchievementsUpSync()->SetFromSyncDown(json["achievementProgress"]);
        // After every section is applied, the pending new password is flushed, the inventory is
        // updated and messages are handed on.
        user->FlushNewPassword();
        UpdateInventory(Delegate0<void>(&SNP_CorvixNet::NoCallback), user);
        ParseMessages(user);
    }

    void SNP_CorvixNet::ParseMessages(SocialNetworkUser_CorvixNet* user)
    {
        SyncValue* messages = user->GetMessagesSync();
        const Json::Value& items = (*messages)["items"];
        if (items.isArray())
        {
            // The break takes at most one plain-text message per call.
            for (const Json::Value& item : items)
            {
                const Json::Value& type = JsonMember(item, "contentType");
                if (!type.isString() || (type.asString() != "text/plain" && type.asString() != "text"))
                    continue;
                CorvixnetMessage message;
                const Json::Value& subject = JsonMember(item, "subject");
                const Json::Value& payload = JsonMember(item, "payload");
                message.subject = subject.isString() ? subject.asString() : "";
                message.message = payload.isString() ? payload.asString() : "";
                corvixnetMessages.push_back(message);
                break;
            }
        }
        // Items are emptied and saved whatever was read, so any message not taken is dropped.
        messages->GetRef("items") = Json::Value(Json::arrayValue);
        messages->SaveToFile();
        // The list is shared and not cleared here, so messages held from earlier calls also open
        // the page.
        if (!corvixnetMessages.empty())
            LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_NEW_MESSAGE, nullptr);
    }

    void SNP_CorvixNet::Logout() { LoginGuest(); }

    void SNP_CorvixNet::LoginGuest()
    {
        SocialNetworkUser_CorvixNet* current = GetSignedInCorvixNetUser();
        // A guest stays signed in, so Logout by a guest changes nothing.
        if (current && !current->IsRegisteredUser())
            return;
        SetSignedInUser(SocialNetworkUser_CorvixNet::GetUser("Guest", true));
        Synchronize(SynchronizedCallback(&SNP_CorvixNet::NoSyncCallback));
    }

    void SNP_CorvixNet::AddKeyValuePair(const char* key, const char* value) { SetMetadata(key, value); }

    void SNP_CorvixNet::SetMetadata(const char* key, const char* value)
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        if (!user || !key || !value)
            return;
        SyncValue* metaData = user->GetMetaDataSync();
        // Stored under value.save and written at once; it goes to the service with the metadata of
        // a later synchronisation.
        ObjectMember(MakeObject(metaData->GetRef("value")), "save")[key] = value;
        metaData->SaveToFile();
    }

    bool SNP_CorvixNet::HasKeyValuePair(const char* key) { return GetKeyValuePair(key) != nullptr; }

    const char* SNP_CorvixNet::GetKeyValuePair(const char* key)
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        if (!user || !key)
            return nullptr;
        const Json::Value& entry = JsonMember(JsonMember((*user->GetMetaDataSync())["value"], "save"), key);
        // Points into the metadata document, so it stays valid only until that document changes.
        return entry.isString() ? entry.asCString() : nullptr;
    }

    void SNP_CorvixNet::SendAllKeyValuePairs() { Synchronize(SynchronizedCallback(&SNP_CorvixNet::NoSyncCallback)); }

    const char* SNP_CorvixNet::GetCountry()
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        // The user's country code comes first, then the device's locale country, then "".
        const char* code = user ? user->GetCountryCode() : nullptr;
        if (code)
            m_country = code;
        else
        {
            const Json::Value& country = m_device ? (*m_device)["localecountry"] : JsonMember(Json::Value(), "");
            m_country = country.isString() ? country.asCString() : "";
        }
        // Points into m_country, which the next call overwrites.
        return m_country.c_str();
    }
}
