#include "Source/Network/HttpClient/HttpClientLibCurl.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace Ombrel
{

HttpClient* HttpClient::CreateInstance()
{
    InitializeHttp();
    return new HttpClientLibCurl();
}

namespace
{
std::mutex s_httpSetUpLock;
bool s_httpSetUp = false;
}

void HttpClient::InitializeHttp()
{
    std::lock_guard<std::mutex> hold(s_httpSetUpLock);
    if (s_httpSetUp)
        return;
    HttpClientLibCurl::InitializeHttpLibCurl();
    s_httpSetUp = true;
}

void HttpClient::DestroyHttp()
{
    std::lock_guard<std::mutex> hold(s_httpSetUpLock);
    if (!s_httpSetUp)
        return;
    HttpClientLibCurl::DestroyHttpLibCurl();
    s_httpSetUp = false;
}

long HttpClientLibCurl::s_connectTimeoutMs = HttpClientLibCurl::CONNECT_TIMEOUT_SECONDS * 1000;
long HttpClientLibCurl::s_stallSeconds = HttpClientLibCurl::LOW_SPEED_SECONDS;

void HttpClientLibCurl::SetTransferLimits(long connectTimeoutMs, long stallSeconds)
{
    s_connectTimeoutMs = connectTimeoutMs;
    s_stallSeconds = stallSeconds;
}

void HttpClientLibCurl::InitializeHttpLibCurl()
{
    curl_global_init(CURL_GLOBAL_ALL);
}

void HttpClientLibCurl::DestroyHttpLibCurl()
{
    curl_global_cleanup();
}

// The write function: body bytes of the answer. Refusing bytes (a count below the one
// given) ends the transfer with a failure, which is how the size cap holds for bodies
// that announce no length. Once the transfer has taken its bound for this Update it
// pauses; libcurl keeps the bytes and hands them over again when Update resumes it.
static size_t ReadDataFromLibCurlStream(void* buffer, size_t itemSize, size_t numItems, void* userData)
{
    HttpRequestLibCurl* request = static_cast<HttpRequestLibCurl*>(userData);
    const size_t bytes = itemSize * numItems;
    HttpResponse* response = request->GetResponse();
    const u64 cap = request->GetMaxResponseSize();
    if (static_cast<u64>(response->GetResponseBufferSize()) + bytes > cap)
    {
        request->m_refusal = "the answer is larger than its cap of " + std::to_string(cap) + " bytes";
        return 0;
    }
    // The whole body's room at its first bytes: the announced length, else the room for an
    // unannounced one, never more than the cap.
    if (!request->m_bodyReserved)
    {
        request->m_bodyReserved = true;
        u64 room = request->m_announcedLength >= 0 ? static_cast<u64>(request->m_announcedLength)
                                                   : HttpClientLibCurl::UNANNOUNCED_BODY_ROOM;
        if (room > cap)
            room = cap;
        if (room > 0xFFFFFFFFull)
            room = 0xFFFFFFFFull;
        response->ReserveResponseBuffer(static_cast<u32>(room));
    }
    if (request->m_bodyBytesThisUpdate > 0 &&
        request->m_bodyBytesThisUpdate + bytes > HttpClientLibCurl::BODY_BYTES_PER_UPDATE)
    {
        request->m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    request->m_bodyBytesThisUpdate += bytes;
    response->WriteToResponseBuffer(static_cast<const u8*>(buffer), static_cast<u32>(bytes));
    return bytes;
}

// The read function: upload bytes of a PUT, taken from the front of the body.
static size_t WriteDataToLibCurlStream(void* buffer, size_t itemSize, size_t numItems, void* userData)
{
    HttpRequestLibCurl* request = static_cast<HttpRequestLibCurl*>(userData);
    const size_t maxBytesToTransfer = itemSize * numItems;
    const size_t size = request->GetRequestBufferSize();
    const size_t bytesToTransfer = size < maxBytesToTransfer ? size : maxBytesToTransfer;
    if (size && maxBytesToTransfer)
        request->ReadFromRequestBuffer(static_cast<u8*>(buffer), static_cast<u32>(bytesToTransfer), true);
    return bytesToTransfer;
}

static bool StartsWithNoCase(const char* text, size_t length, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return length >= n && strncasecmp(text, prefix, n) == 0;
}

// The scheme and host of location resolved against base, as libcurl resolves a redirect;
// false when it is no address.
static bool ResolveAddress(const char* base, const std::string& location, std::string& scheme, std::string& host)
{
    CURLU* url = curl_url();
    if (!url)
        return false;
    char* part = nullptr;
    bool resolved = curl_url_set(url, CURLUPART_URL, base, 0) == CURLUE_OK &&
                    curl_url_set(url, CURLUPART_URL, location.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK &&
                    curl_url_get(url, CURLUPART_SCHEME, &part, 0) == CURLUE_OK;
    if (resolved)
    {
        scheme = part;
        curl_free(part);
        part = nullptr;
        resolved = curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK;
        if (resolved)
            host = part;
        curl_free(part);
    }
    curl_url_cleanup(url);
    for (std::string* text : {&scheme, &host})
        for (char& c : *text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return resolved;
}

// The header function: refuses a redirect that would carry the transfer in plain http
// anywhere but to the host it is on: down from https, or from a local plain-http peer to
// another host, which libcurl's protocol list cannot tell from an allowed hop.
static size_t ReadHeaderFromLibCurlStream(char* buffer, size_t itemSize, size_t numItems, void* userData)
{
    HttpRequestLibCurl* request = static_cast<HttpRequestLibCurl*>(userData);
    const size_t bytes = itemSize * numItems;
    // "HTTP/1.1 302 Found": the three digits of the code follow the first space. A header
    // whose name merely begins with "HTTP/" has its colon before that space; it is no status
    // line and must not reset the status the redirect check goes by. The line is not
    // terminated, so nothing past its bytes is read.
    const char* space = static_cast<const char*>(std::memchr(buffer, ' ', bytes));
    const char* colon = static_cast<const char*>(std::memchr(buffer, ':', bytes));
    if (StartsWithNoCase(buffer, bytes, "HTTP/") && space && (!colon || space < colon))
    {
        const size_t first = static_cast<size_t>(space - buffer) + 1;
        long code = 0;
        size_t at = first;
        for (; at < bytes && at < first + 3 && buffer[at] >= '0' && buffer[at] <= '9'; ++at)
            code = code * 10 + (buffer[at] - '0');
        request->m_headerStatus = at == first + 3 ? code : 0;
        request->m_announcedLength = -1;
        return bytes;
    }
    if (StartsWithNoCase(buffer, bytes, "Content-Length:"))
    {
        size_t at = 15;
        while (at < bytes && (buffer[at] == ' ' || buffer[at] == '\t'))
            ++at;
        long long length = 0;
        bool digits = false;
        for (; at < bytes && buffer[at] >= '0' && buffer[at] <= '9' && length < (1LL << 40); ++at, digits = true)
            length = length * 10 + (buffer[at] - '0');
        request->m_announcedLength = digits ? length : -1;
        return bytes;
    }
    if (request->m_headerStatus < 300 || request->m_headerStatus > 399 ||
        !StartsWithNoCase(buffer, bytes, "Location:"))
        return bytes;
    size_t at = 9;
    while (at < bytes && (buffer[at] == ' ' || buffer[at] == '\t'))
        ++at;
    size_t end = bytes;
    while (end > at && std::isspace(static_cast<unsigned char>(buffer[end - 1])))
        --end;
    char* current = nullptr;
    curl_easy_getinfo(request->GetSingleHandle(), CURLINFO_EFFECTIVE_URL, &current);
    std::string fromScheme, fromHost, toScheme, toHost;
    if (!current || !ResolveAddress(current, current, fromScheme, fromHost) ||
        !ResolveAddress(current, std::string(buffer + at, end - at), toScheme, toHost))
    {
        request->m_refusal = "a redirect to an address that cannot be read was refused";
        return 0;
    }
    if (toScheme == "http" && fromScheme == "https")
    {
        request->m_refusal = "a redirect from https down to http was refused";
        return 0;
    }
    if (toScheme == "http" && toHost != fromHost)
    {
        request->m_refusal = "a redirect to another host in plain http was refused";
        return 0;
    }
    return bytes;
}

HttpRequestLibCurl::HttpRequestLibCurl(const HttpRequest& originalRequest, CURLM* multiHandle)
    : HttpRequest(originalRequest), m_headerStatus(0), m_announcedLength(-1), m_bodyReserved(false),
      m_bodyBytesThisUpdate(0), m_paused(false),
      m_singleHandle(nullptr),
      m_multiHandle(multiHandle), m_curlHeaders(nullptr), m_sentRequestBuffer(nullptr), m_shareHandle(nullptr),
      m_caFile(nullptr), m_submitted(false)
{
    m_errorText[0] = 0;
}

HttpRequestLibCurl::~HttpRequestLibCurl()
{
    if (m_curlHeaders)
        curl_slist_free_all(m_curlHeaders);
    delete[] m_sentRequestBuffer;
    delete static_cast<HttpResponseLibCurl*>(m_response);
    m_response = nullptr;
}

void HttpRequestLibCurl::CreateResponse()
{
    m_response = new HttpResponseLibCurl();
}

void HttpRequestLibCurl::Submit()
{
    CreateResponse();
    if (!m_singleHandle)
        m_singleHandle = curl_easy_init();
    if (!m_singleHandle)
        return;

    CURL* h = m_singleHandle;
    curl_easy_setopt(h, CURLOPT_URL, GetURL());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_errorText);
    if (m_shareHandle)
        curl_easy_setopt(h, CURLOPT_SHARE, m_shareHandle);
    // The empty name starts the cookie engine without reading a file.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, ReadDataFromLibCurlStream);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ReadHeaderFromLibCurlStream);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, HttpClientLibCurl::MAX_REDIRECTS);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (m_caFile && m_caFile[0])
        curl_easy_setopt(h, CURLOPT_CAINFO, m_caFile);
    // Signals cannot interrupt a transfer on the game's thread; the threaded resolver
    // keeps name look-ups from blocking without them.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, HttpClientLibCurl::GetConnectTimeoutMs());
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, HttpClientLibCurl::LOW_SPEED_BYTES_PER_SECOND);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, HttpClientLibCurl::GetStallSeconds());
    if (GetTimeLimitMs())
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(GetTimeLimitMs()));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(GetMaxResponseSize()));

    switch (GetRequestType())
    {
    case HTTP_REQUEST_TYPE_POST:
    {
        const u32 size = GetRequestBufferSize();
        // Never null, also for an empty body: libcurl would read a null body from the
        // read function instead.
        m_sentRequestBuffer = new u8[size ? size : 1];
        ReadFromRequestBuffer(m_sentRequestBuffer, size, true);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, m_sentRequestBuffer);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(size));
        break;
    }
    case HTTP_REQUEST_TYPE_PUT:
        // An HTTP upload is a PUT.
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(GetRequestBufferSize()));
        curl_easy_setopt(h, CURLOPT_READDATA, this);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, WriteDataToLibCurlStream);
        break;
    case HTTP_REQUEST_TYPE_GET:
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        break;
    case HTTP_REQUEST_TYPE_DELETE:
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }

    for (const std::string& header : m_httpHeaders)
        m_curlHeaders = curl_slist_append(m_curlHeaders, header.c_str());
    if (m_curlHeaders)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, m_curlHeaders);

    m_submitted = m_multiHandle && curl_multi_add_handle(m_multiHandle, h) == CURLM_OK;
}

HttpClientLibCurl::HttpClientLibCurl() : m_multiHandle(nullptr), m_shareHandle(nullptr), m_mostBodyBytesInLastUpdate(0)
{
}

HttpClientLibCurl::~HttpClientLibCurl()
{
    Destroy();
    if (m_shareHandle)
        curl_share_cleanup(m_shareHandle);
}

void HttpClientLibCurl::BeginRequest(const HttpRequest& originalRequest)
{
    if (!m_multiHandle)
        m_multiHandle = curl_multi_init();
    if (!m_shareHandle)
    {
        m_shareHandle = curl_share_init();
        if (m_shareHandle)
            curl_share_setopt(m_shareHandle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    HttpRequestLibCurl* request = new HttpRequestLibCurl(originalRequest, m_multiHandle);
    request->SetTransferSettings(m_shareHandle, m_caFile.c_str());
    request->Submit();
    if (request->IsSubmitted())
        m_handleToRequestMap[request->GetSingleHandle()] = request;
    else
        m_unsubmitted.push_back(request);
}

void HttpClientLibCurl::Finish(HttpRequestLibCurl* request, CURL* handle, s32 statusCode, s32 errorCode,
                               const char* errorText)
{
    HttpResponse* response = request->GetResponse();
    response->SetTransferComplete(true);
    response->SetHttpResponseCode(statusCode);
    if (statusCode == 0)
        response->ClearResponseBuffer();
    if (errorCode != 0)
    {
        response->SetTransportError(errorCode, errorText ? errorText : "");
        // Callers see status 0 for every failure; the log keeps what the transport said.
        std::fprintf(stderr, "HTTP: status 0 for %s: transport error %d (%s)\n", request->GetURL(),
                     static_cast<int>(errorCode), errorText ? errorText : "");
    }
    request->OnResponseReady();
    // The handle still points at the request's header list and POST copy.
    if (handle)
        curl_easy_cleanup(handle);
    delete request;
}

// The text of a failed transfer: the client's own reason when its callbacks ended it, else
// libcurl's detailed text, else its text for the code.
static std::string TransportErrorText(const HttpRequestLibCurl& request, CURLcode result)
{
    std::string text = curl_easy_strerror(result);
    const char* detail = !request.m_refusal.empty() ? request.m_refusal.c_str() : request.m_errorText;
    if (detail[0])
        text += std::string(": ") + detail;
    return text;
}

void HttpClientLibCurl::UpdateRequests()
{
    m_mostBodyBytesInLastUpdate = 0;
    if (!m_unsubmitted.empty())
    {
        // A callback may begin requests that join the list for the next Update.
        std::vector<HttpRequestLibCurl*> unsubmitted;
        unsubmitted.swap(m_unsubmitted);
        for (HttpRequestLibCurl* request : unsubmitted)
        {
            Finish(request, request->GetSingleHandle(), 0, CURLE_FAILED_INIT,
                   curl_easy_strerror(CURLE_FAILED_INIT));
        }
    }
    if (!m_multiHandle || m_handleToRequestMap.empty())
        return;

    auto noteBodyBytes = [this](const HttpRequestLibCurl& request) {
        if (request.m_bodyBytesThisUpdate > m_mostBodyBytesInLastUpdate)
            m_mostBodyBytesInLastUpdate = request.m_bodyBytesThisUpdate;
    };
    // Each transfer's bound starts afresh; resuming may hand over held bytes at once.
    std::vector<std::pair<CURL*, CURLcode>> failedOnResume;
    for (std::map<CURL*, HttpRequestLibCurl*>::value_type& entry : m_handleToRequestMap)
    {
        HttpRequestLibCurl* request = entry.second;
        request->m_bodyBytesThisUpdate = 0;
        if (!request->m_paused)
            continue;
        request->m_paused = false;
        const CURLcode resumed = curl_easy_pause(entry.first, CURLPAUSE_CONT);
        if (resumed != CURLE_OK)
            failedOnResume.push_back(std::make_pair(entry.first, resumed));
    }
    for (const std::pair<CURL*, CURLcode>& failed : failedOnResume)
    {
        std::map<CURL*, HttpRequestLibCurl*>::iterator entry = m_handleToRequestMap.find(failed.first);
        HttpRequestLibCurl* request = entry->second;
        m_handleToRequestMap.erase(entry);
        curl_multi_remove_handle(m_multiHandle, failed.first);
        noteBodyBytes(*request);
        Finish(request, failed.first, 0, failed.second, TransportErrorText(*request, failed.second).c_str());
    }

    int running = 0;
    curl_multi_perform(m_multiHandle, &running);
    for (std::map<CURL*, HttpRequestLibCurl*>::value_type& entry : m_handleToRequestMap)
        noteBodyBytes(*entry.second);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multiHandle, &queued))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* handle = message->easy_handle;
        const CURLcode result = message->data.result;
        ParseCookies(handle);
        // The message belongs to the handle: nothing of it is read after this.
        curl_multi_remove_handle(m_multiHandle, handle);
        std::map<CURL*, HttpRequestLibCurl*>::iterator entry = m_handleToRequestMap.find(handle);
        if (entry == m_handleToRequestMap.end())
        {
            curl_easy_cleanup(handle);
            continue;
        }
        HttpRequestLibCurl* request = entry->second;
        m_handleToRequestMap.erase(entry);
        long code = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
        // A transfer that did not end well (cut off, too large, timed out, refused) is a
        // failure whatever status line arrived before.
        if (result == CURLE_OK)
            Finish(request, handle, static_cast<s32>(code));
        else
            Finish(request, handle, 0, result, TransportErrorText(*request, result).c_str());
    }
}

void HttpClientLibCurl::ParseCookies(CURL* singleHandle)
{
    curl_slist* list = nullptr;
    const CURLcode result = curl_easy_getinfo(singleHandle, CURLINFO_COOKIELIST, &list);
    m_cookies.clear();
    if (result != CURLE_OK)
        return;
    // Cookie-file lines: domain, subdomains, path, secure, expiry, name, value, tab-separated.
    for (curl_slist* line = list; line; line = line->next)
    {
        const std::string text = line->data ? line->data : "";
        size_t start = 0;
        std::string fields[7];
        int count = 0;
        while (count < 7)
        {
            size_t tab = text.find('\t', start);
            fields[count++] = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (count == 7)
            m_cookies.push_back(fields[5] + "=" + fields[6]);
    }
    curl_slist_free_all(list);
}

void HttpClientLibCurl::Destroy()
{
    for (std::map<CURL*, HttpRequestLibCurl*>::value_type& entry : m_handleToRequestMap)
    {
        if (m_multiHandle)
            curl_multi_remove_handle(m_multiHandle, entry.first);
        curl_easy_cleanup(entry.first);
        delete entry.second;
    }
    m_handleToRequestMap.clear();
    for (HttpRequestLibCurl* request : m_unsubmitted)
    {
        if (request->GetSingleHandle())
            curl_easy_cleanup(request->GetSingleHandle());
        delete request;
    }
    m_unsubmitted.clear();
    if (m_multiHandle)
    {
        curl_multi_cleanup(m_multiHandle);
        m_multiHandle = nullptr;
    }
}

} // namespace Ombrel
