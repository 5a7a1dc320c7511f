#include "Source/Network/HttpClient/HttpClientLibCurl.h"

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
// that announce no length.
static size_t ReadDataFromLibCurlStream(void* buffer, size_t itemSize, size_t numItems, void* userData)
{
    HttpRequestLibCurl* request = static_cast<HttpRequestLibCurl*>(userData);
    const size_t bytes = itemSize * numItems;
    HttpResponse* response = request->GetResponse();
    if (static_cast<u64>(response->GetResponseBufferSize()) + bytes > request->GetMaxResponseSize())
        return 0;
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

// The header function: refuses a redirect from an https address to an http one, which
// libcurl's protocol list cannot tell apart from an http to http hop.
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
        return bytes;
    }
    if (request->m_headerStatus < 300 || request->m_headerStatus > 399 ||
        !StartsWithNoCase(buffer, bytes, "Location:"))
        return bytes;
    size_t at = 9;
    while (at < bytes && (buffer[at] == ' ' || buffer[at] == '\t'))
        ++at;
    char* current = nullptr;
    curl_easy_getinfo(request->GetSingleHandle(), CURLINFO_EFFECTIVE_URL, &current);
    if (current && StartsWithNoCase(current, std::strlen(current), "https:") &&
        StartsWithNoCase(buffer + at, bytes - at, "http:"))
    {
        request->m_refusedDowngrade = true;
        return 0;
    }
    return bytes;
}

HttpRequestLibCurl::HttpRequestLibCurl(const HttpRequest& originalRequest, CURLM* multiHandle)
    : HttpRequest(originalRequest), m_headerStatus(0), m_refusedDowngrade(false), m_singleHandle(nullptr),
      m_multiHandle(multiHandle), m_curlHeaders(nullptr), m_sentRequestBuffer(nullptr), m_shareHandle(nullptr),
      m_caFile(nullptr), m_submitted(false)
{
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

HttpClientLibCurl::HttpClientLibCurl() : m_multiHandle(nullptr), m_shareHandle(nullptr) {}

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

void HttpClientLibCurl::Finish(HttpRequestLibCurl* request, CURL* handle, s32 statusCode)
{
    HttpResponse* response = request->GetResponse();
    response->SetTransferComplete(true);
    response->SetHttpResponseCode(statusCode);
    if (statusCode == 0)
        response->ClearResponseBuffer();
    request->OnResponseReady();
    // The handle still points at the request's header list and POST copy.
    if (handle)
        curl_easy_cleanup(handle);
    delete request;
}

void HttpClientLibCurl::UpdateRequests()
{
    if (!m_unsubmitted.empty())
    {
        // A callback may begin requests that join the list for the next Update.
        std::vector<HttpRequestLibCurl*> unsubmitted;
        unsubmitted.swap(m_unsubmitted);
        for (HttpRequestLibCurl* request : unsubmitted)
        {
            Finish(request, request->GetSingleHandle(), 0);
        }
    }
    if (!m_multiHandle || m_handleToRequestMap.empty())
        return;

    int running = 0;
    curl_multi_perform(m_multiHandle, &running);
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
        Finish(request, handle, result == CURLE_OK ? static_cast<s32>(code) : 0);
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
