#pragma once
// Files the online service names by web address (media payloads, achievement icons),
// fetched one at a time, each written unchanged into "corvixnet_ota_<hash of the address>"
// and remembered in "downloadmanager.json", so an address is fetched once across runs.

#include <map>
#include <string>

#include "Source/Network/HttpClient/HttpRequest.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    typedef Delegate1<void, const AsciiString&> DownloadedCallback;

    class DownloadRequest
    {
    public:
        DownloadRequest(const char* url, DownloadedCallback callback);
        ~DownloadRequest();

        // Hands the request to the client's HTTP client; a retry sends the same request again.
        void Download();
        void OnDownloadResponse(HttpRequest* request, HttpResponse* response);
        void Failed();
        // Never eligible again in this run.
        void FailedToWrite();
        void Success(const AsciiString& file);

        u32 GetFailedCount() const { return m_failedCount; }
        u64 GetFailedTime() const { return m_lastfailedAttempt; }
        const std::string& GetURL() const { return m_url; }

    private:
        DownloadRequest(const DownloadRequest&) = delete;
        DownloadRequest& operator=(const DownloadRequest&) = delete;

        HttpRequest m_request;
        DownloadedCallback m_callback;
        u64 m_lastfailedAttempt;
        u32 m_failedCount;
        std::string m_url;
    };

    class DownloadManager
    {
    public:
        // Seconds since the epoch; the wall clock unless a test sets another.
        typedef u64 (*WallClock)();
        static void SetWallClock(WallClock clock);
        static u64 Now();

        static DownloadManager* GetInstance();
        static bool HasInstance();
        static void Destroy();

        // Answers at once, inside the call, for a completed address; a second requester of an
        // address still pending is not kept.
        void GetFile(const char* url, DownloadedCallback callback);
        // Starts the next eligible download when none is in flight.
        void Update();
        void LoadStateFile();
        void SaveStateFile();
        void OnDownloadResponse(DownloadRequest* request, HttpRequest* httpRequest, HttpResponse* response);

        // "corvixnet_ota_" and the unsigned hash of the address.
        static std::string FileNameFor(const char* url);

        const DownloadRequest* GetCurrentRequest() const { return m_currentRequest; }
        const std::map<std::string, DownloadRequest*>& GetCurrentRequests() const { return m_currentRequests; }
        const std::map<std::string, std::string>& GetReadyFiles() const { return m_readyFiles; }

    private:
        DownloadManager();
        ~DownloadManager();
        DownloadManager(const DownloadManager&) = delete;
        DownloadManager& operator=(const DownloadManager&) = delete;

        DownloadRequest* m_currentRequest;
        std::map<std::string, DownloadRequest*> m_currentRequests;
        std::map<std::string, std::string> m_readyFiles;
    };
}
