/*
 * Fetches files by web address one at a time through the client's HTTP client, and keeps a record
 * of which address went to which file across runs. GetFile puts a DownloadRequest in the pending
 * map, and Update starts the first one that may go. The HTTP response comes back through
 * DownloadRequest::OnDownloadResponse to the manager, which writes the body, calls the requester,
 * moves the address to the ready map and rewrites the state file. LoadStateFile fills the ready
 * map from "downloadmanager.json", and SaveStateFile rewrites that file whole from the map.
 */
#include "SocialNetworks/Corvixnet/src/DownloadManager.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/File/File.h"
#include "Source/Network/HttpClient/HttpClient.h"
#include "Source/Startup/SystemManager.h"

namespace Ombrel
{
    namespace
    {
        DownloadManager* s_downloadManager = nullptr;
        DownloadManager::WallClock s_wallClock = nullptr;

        // A failed address waits this long before its one retry.
        const u64 RETRY_AFTER_SECONDS = 120;
        const char* const OTA_PREFIX = "corvixnet_ota_";

        // The state file names files that are opened later: only names this manager makes.
        bool IsDownloadFileName(const std::string& name)
        {
            const size_t prefix = std::strlen(OTA_PREFIX);
            // The name must be longer than the prefix and begin with it, and every later character
            // must be a decimal digit, which is what FileNameFor produces: "corvixnet_ota_123"
            // passes, while "corvixnet_ota_" alone or a name holding a path separator fails.
            if (name.size() <= prefix || name.compare(0, prefix, OTA_PREFIX) != 0)
                return false;
            for (size_t i = prefix; i < name.size(); ++i)
            {
                if (name[i] < '0' || name[i] > '9')
                    return false;
            }
            return true;
        }

        SyncValue* OpenStateFile()
        {
            return new SyncValue(SNP_CorvixNet::GetCorvixNetGlobalPathFile("downloadmanager.json").c_str(), false, true);
        }
    }

    DownloadRequest::DownloadRequest(const char* url, DownloadedCallback callback)
        : m_request(url, HTTP_REQUEST_TYPE_GET),
          m_callback(callback),
          m_lastfailedAttempt(0),
          m_failedCount(0),
          m_url(url ? url : "")
    {
        // The response callback holds this request's address, so the request must live until its
        // response is handled; the manager frees it after that, or in its own destructor.
        m_request.SetResponseCallback(HttpResponseCallback(this, &DownloadRequest::OnDownloadResponse));
    }

    DownloadRequest::~DownloadRequest() {}

    void DownloadRequest::Download()
    {
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        if (client && client->GetHttpClient())
            client->GetHttpClient()->BeginRequest(m_request);
    }

    void DownloadRequest::OnDownloadResponse(HttpRequest* request, HttpResponse* response)
    {
        DownloadManager::GetInstance()->OnDownloadResponse(this, request, response);
    }

    void DownloadRequest::Failed()
    {
        ++m_failedCount;
        m_lastfailedAttempt = DownloadManager::Now();
    }

    void DownloadRequest::FailedToWrite()
    {
        m_failedCount = 100;
        m_lastfailedAttempt = DownloadManager::Now();
    }

    void DownloadRequest::Success(const AsciiString& file) { m_callback(file); }

    void DownloadManager::SetWallClock(WallClock clock) { s_wallClock = clock; }

    u64 DownloadManager::Now() { return s_wallClock ? s_wallClock() : SystemManager::GetSecondsSinceEpoch(); }

    DownloadManager* DownloadManager::GetInstance()
    {
        if (!s_downloadManager)
            s_downloadManager = new DownloadManager();
        return s_downloadManager;
    }

    bool DownloadManager::HasInstance() { return s_downloadManager != nullptr; }

    void DownloadManager::Destroy()
    {
        delete s_downloadManager;
        s_downloadManager = nullptr;
    }

    DownloadManager::DownloadManager() : m_currentRequest(nullptr) {}

    DownloadManager::~DownloadManager()
    {
        // Pending requests are freed without being recorded, since only completed addresses reach
        // the state file, so unfinished ones start over in a later run when asked for again.
        for (auto& pending : m_currentRequests)
            delete pending.second;
        m_currentRequests.clear();
        m_currentRequest = nullptr;
        SaveStateFile();
    }

    std::string DownloadManager::FileNameFor(const char* url)
    {
        char name[512];
        // "%u" of the hash yields only decimal digits, so the name passes IsDownloadFileName when
        // the record is loaded; a null address hashes as the empty one.
        std::snprintf(name, sizeof name, "%s%u", OTA_PREFIX, AsciiString::GetCStrHash(url ? url : ""));
        return name;
    }

    void DownloadManager::GetFile(const char* url, DownloadedCallback callback)
    {
        const std::string address = url ? url : "";
        std::map<std::string, std::string>::const_iterator ready = m_readyFiles.find(address);
        if (ready != m_readyFiles.end())
        {
            callback(AsciiString(ready->second.c_str()));
            return;
        }
        // An address already pending keeps its first callback; this one is dropped.
        if (m_currentRequests.count(address))
            return;
        m_currentRequests[address] = new DownloadRequest(address.c_str(), callback);
    }

    void DownloadManager::Update()
    {
        if (m_currentRequest)
            return;
        const u64 now = Now();
        for (auto& pending : m_currentRequests)
        {
            DownloadRequest* request = pending.second;
            const u32 failures = request->GetFailedCount();
            // std::map walks addresses in sorted order and the first that may go is taken. Zero
            // failures may go, and one failure waits: failed at 1000, it is skipped at 1100 (100 <
            // 120) and sent again at 1120. Two or more failures are not sent again in this run.
            // Both times are unsigned, so a clock set back makes the difference wrap to a huge
            // value and the retry goes ahead.
            if (failures > 1 || (failures == 1 && now - request->GetFailedTime() < RETRY_AFTER_SECONDS))
                continue;
            m_currentRequest = request;
            request->Download();
            return;
        }
    }

    void DownloadManager::OnDownloadResponse(DownloadRequest* request, HttpRequest*, HttpResponse* response)
    {
        m_currentRequest = nullptr;
        if (!response || response->GetHttpResponseCode() != HTTP_STATUS_CODE_SUCCESS)
        {
            // A missing response or any status other than success leaves the request pending,
            // under Update's retry rule.
            request->Failed();
            return;
        }
        const std::string name = FileNameFor(request->GetURL().c_str());
        File file(name.c_str(), File::WRITE | File::CREATE | File::TRUNCATE, 0);
        std::vector<u8> body(response->GetResponseBufferSize());
        if (!body.empty())
            response->ReadFromResponseBuffer(body.data(), static_cast<u32>(body.size()), false);
        // An empty body skips Write yet counts as written once the file opened, leaving an empty
        // file.
        bool written = file.Open(nullptr) && (body.empty() || file.Write(body.data(), static_cast<u32>(body.size())));
        // Data that could not be put in place under the name is no download either.
        written = file.Close() && written;
        const std::string url = request->GetURL();
        if (written)
        {
            const AsciiString recorded = file.FileName();
            // The callback runs while the address is still pending and not yet ready, so a GetFile
            // for the same address made from inside the callback is dropped.
            request->Success(recorded);
            m_readyFiles[url] = recorded.c_str();
        }
        else
            request->FailedToWrite();
        // Either outcome removes and frees the request, so after a write failure a later GetFile
        // for the address makes a new request.
        m_currentRequests.erase(url);
        delete request;
        SaveStateFile();
    }

    void DownloadManager::LoadStateFile()
    {
        SyncValue* state = OpenStateFile();
        const Json::Value& items = (*state)["items"];
        // Entries are added without clearing the ready map. A value that is not a name of
        // FileNameFor's form is skipped, so callers are only ever handed such names.
        if (items.isObject())
        {
            for (const std::string& url : items.getMemberNames())
            {
                const Json::Value& file = items[url];
                if (file.isString() && IsDownloadFileName(file.asString()))
                    m_readyFiles[url] = file.asString();
                else
                    std::fprintf(stderr, "CorvixNet: the download record of %s names no download file; ignored\n",
                                 url.c_str());
            }
        }
        delete state;
    }

    void DownloadManager::SaveStateFile()
    {
        Json::Value items(Json::objectValue);
        for (const auto& ready : m_readyFiles)
            items[ready.first] = ready.second;
        SyncValue* state = OpenStateFile();
        state->GetRef("items") = items;
        state->SaveToFile();
        delete state;
    }
}
