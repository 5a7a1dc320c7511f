#pragma once
// The HTTP client over libcurl's multi interface. Each request the client is given becomes
// its own copy bound to one easy handle; one cookie jar is shared by all of the client's
// handles, so a cookie goes only to its own host, path and scheme.

#include <curl/curl.h>

#include <map>
#include <string>
#include <vector>

#include "Source/Network/HttpClient/HttpClient.h"

namespace Ombrel
{

class HttpResponseLibCurl : public HttpResponse
{
};

class HttpRequestLibCurl : public HttpRequest
{
public:
    HttpRequestLibCurl(const HttpRequest& originalRequest, CURLM* multiHandle);
    virtual ~HttpRequestLibCurl();

    CURL* GetSingleHandle() { return m_singleHandle; }
    // Whether Submit got the transfer running on the multi handle.
    bool IsSubmitted() const { return m_submitted; }

    void Submit() override;
    void CreateResponse() override;
    HttpResponse* GetResponse() override { return m_response; }

    // What Submit gives every handle besides the request itself.
    void SetTransferSettings(CURLSH* shareHandle, const char* caFile)
    {
        m_shareHandle = shareHandle;
        m_caFile = caFile;
    }

    // Status code of the response whose headers are arriving.
    long m_headerStatus;
    // Why the client's own callbacks ended the transfer (a refused redirect, an answer over
    // the cap); empty when they did not.
    std::string m_refusal;
    // The body length the answer under way announced; -1 when it announced none.
    long long m_announcedLength;
    // Whether the body's room was set aside at its first bytes.
    bool m_bodyReserved;
    // Body bytes taken in the current Update, and whether the transfer waits for the next
    // one because they reached the bound.
    size_t m_bodyBytesThisUpdate;
    bool m_paused;
    // libcurl's own text for the error that ended the transfer.
    char m_errorText[CURL_ERROR_SIZE];

private:
    CURL* m_singleHandle;
    CURLM* m_multiHandle;
    curl_slist* m_curlHeaders;
    u8* m_sentRequestBuffer;
    CURLSH* m_shareHandle;
    const char* m_caFile;
    bool m_submitted;
};

class HttpClientLibCurl : public HttpClient
{
public:
    // Transfer limits every request gets.
    static const long CONNECT_TIMEOUT_SECONDS = 10;
    static const long LOW_SPEED_BYTES_PER_SECOND = 1;
    static const long LOW_SPEED_SECONDS = 30;
    static const long MAX_REDIRECTS = 5;
    // Body bytes one transfer may take in per Update: a peer sending without end at full
    // speed costs the frame no more than copying these.
    static const size_t BODY_BYTES_PER_UPDATE = 64 * 1024;
    // The room set aside for a body that announces no length (less when the cap is lower):
    // within it the body never moves; past it, it grows by doubling.
    static const u32 UNANNOUNCED_BODY_ROOM = 1024 * 1024;
    // The connect and stall limits of the transfers submitted from now on; tests lower them.
    // Until set they are the two above.
    static void SetTransferLimits(long connectTimeoutMs, long stallSeconds);
    static long GetConnectTimeoutMs() { return s_connectTimeoutMs; }
    static long GetStallSeconds() { return s_stallSeconds; }

    static void InitializeHttpLibCurl();
    static void DestroyHttpLibCurl();

    HttpClientLibCurl();
    ~HttpClientLibCurl() override;

    void Initialize() override {}
    // Abandons every transfer in flight without calling back; the cookies stay.
    void Destroy() override;
    void Update() override { UpdateRequests(); }
    void BeginRequest(const HttpRequest& originalRequest) override;

    // Replaces the stored cookies with the jar's, as a finished transfer left it.
    void ParseCookies(CURL* singleHandle);

    // Transfers in flight and requests still to be answered; for tests and tools.
    size_t GetPendingRequestCount() const { return m_handleToRequestMap.size() + m_unsubmitted.size(); }
    // The most body bytes one transfer took in during the last Update; for tests and tools.
    size_t GetMostBodyBytesInLastUpdate() const { return m_mostBodyBytesInLastUpdate; }

private:
    static long s_connectTimeoutMs;
    static long s_stallSeconds;

    void UpdateRequests();
    // Calls back, then frees the handle and the request, in that order.
    // A transport error (errorCode not 0) is logged and handed on with status 0.
    void Finish(HttpRequestLibCurl* request, CURL* handle, s32 statusCode, s32 errorCode = 0,
                const char* errorText = nullptr);

    CURLM* m_multiHandle;
    CURLSH* m_shareHandle;
    std::map<CURL*, HttpRequestLibCurl*> m_handleToRequestMap;
    // Requests libcurl could not start (no easy handle, or the multi handle refused it):
    // answered with status 0 on the next Update.
    std::vector<HttpRequestLibCurl*> m_unsubmitted;
    size_t m_mostBodyBytesInLastUpdate;
};

} // namespace Ombrel
