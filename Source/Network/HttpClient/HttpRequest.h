#pragma once
// One HTTP request as its caller builds it, and the answer the transport fills in. Both
// are transport-neutral: the client copies every request it is given and owns the copy
// and its response; a caller may destroy its own request right after handing it over.

#include <string>
#include <vector>

#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

enum HttpRequestType : s32
{
    HTTP_REQUEST_TYPE_GET = 0,
    HTTP_REQUEST_TYPE_POST = 1,
    HTTP_REQUEST_TYPE_PUT = 2,
    HTTP_REQUEST_TYPE_DELETE = 3,
};

// The codes callers compare with; the response keeps any code the server sends.
enum HttpStatusCode : s32
{
    HTTP_STATUS_CODE_SUCCESS = 200,
    HTTP_STATUS_CODE_CREATED = 201,
    HTTP_STATUS_CODE_UNAUTHORIZED = 401,
    HTTP_STATUS_CODE_FORBIDDEN = 403,
    HTTP_STATUS_CODE_NOTFOUND = 404,
    HTTP_STATUS_CODE_INVALID = 406,
};

typedef std::vector<u8> HttpRequestBufferType;
typedef std::vector<u8> HttpResponseBufferType;
typedef std::vector<std::string> HttpHeaderList;
typedef std::vector<std::string> HttpCookieList;

class HttpRequest;
class HttpResponse;

// Called with the request that finished (the client's copy) and its response; both are
// valid only while the callback runs.
typedef Delegate2<void, HttpRequest*, HttpResponse*> HttpResponseCallback;

class HttpResponse
{
public:
    HttpResponse();

    // The same query under two names.
    s32 GetResponseCode() const { return m_httpResponseCode; }
    s32 GetHttpResponseCode() const { return m_httpResponseCode; }
    void SetHttpResponseCode(s32 value) { m_httpResponseCode = value; }

    bool IsTransferComplete() const { return m_isTransferComplete; }
    void SetTransferComplete(bool isComplete) { m_isTransferComplete = isComplete; }

    u32 GetResponseBufferSize() const { return static_cast<u32>(m_responseBuffer.size()); }
    void WriteToResponseBuffer(const u8* buffer, u32 bufferSize);
    // Copies at most bytesToRead bytes from the front; removeReadData drops them.
    u32 ReadFromResponseBuffer(u8* buffer, u32 bytesToRead, bool removeReadData);
    // The body up to its first zero byte, consuming the whole body. False, with
    // responseString untouched, when the body is empty.
    bool GetResponseAsString(std::string& responseString);
    // Drops the body, as for a transfer that failed.
    void ClearResponseBuffer() { m_responseBuffer.clear(); }
    // Room for a body of this many bytes, so that taking it in never moves what arrived
    // before (a move of a large body is a copy the frame pays for at once).
    void ReserveResponseBuffer(u32 bytes) { m_responseBuffer.reserve(bytes); }

    // Why a transfer ended with status 0: the transport's own error code (0 for none) and
    // its text.
    s32 GetTransportErrorCode() const { return m_transportErrorCode; }
    const std::string& GetTransportErrorText() const { return m_transportErrorText; }
    void SetTransportError(s32 code, const std::string& text)
    {
        m_transportErrorCode = code;
        m_transportErrorText = text;
    }

private:
    HttpResponseBufferType m_responseBuffer;
    s32 m_httpResponseCode;
    bool m_isTransferComplete;
    s32 m_transportErrorCode;
    std::string m_transportErrorText;
};

class HttpRequest
{
public:
    // The largest body an answer may have unless the request says otherwise.
    static const u64 DEFAULT_MAX_RESPONSE_SIZE = 64ull * 1024 * 1024;

    // The method is left unset: SetRequestType before the request is begun.
    HttpRequest();
    HttpRequest(const char* url, HttpRequestType requestType);
    // The client's copy: everything but the cookies and the response.
    HttpRequest(const HttpRequest& toCopy);
    // Not virtual: the transport request declares its own virtual destructor.
    ~HttpRequest() {}

    void AddHeader(const char* header);
    void AddCookie(const char* cookie);

    u32 GetRequestBufferSize() const { return static_cast<u32>(m_requestBuffer.size()); }
    void WriteToRequestBuffer(const u8* buffer, u32 bufferSize);
    u32 ReadFromRequestBuffer(u8* buffer, u32 bytesToRead, bool removeReadData);
    // Copies without consuming.
    u32 ReadFromRequestBuffer(u8* buffer, u32 bytesToRead) const;

    void SetURL(const char* url) { m_url = url ? url : ""; }
    const char* GetURL() const { return m_url.c_str(); }
    HttpRequestType GetRequestType() const { return m_requestType; }
    void SetRequestType(HttpRequestType value) { m_requestType = value; }
    void SetResponseCallback(HttpResponseCallback callback) { m_responseCallback = callback; }

    const HttpHeaderList& GetHeaders() const { return m_httpHeaders; }
    const HttpCookieList& GetCookies() const { return m_cookies; }

    // An answer whose body would grow past this many bytes fails (status 0).
    void SetMaxResponseSize(u64 bytes) { m_maxResponseSize = bytes; }
    u64 GetMaxResponseSize() const { return m_maxResponseSize; }
    // The whole transfer, redirects included, must end within this many milliseconds;
    // 0 sets no overall limit (the stall and connection limits still hold).
    void SetTimeLimitMs(u32 milliseconds) { m_timeLimitMs = milliseconds; }
    u32 GetTimeLimitMs() const { return m_timeLimitMs; }

    // The transport starts the transfer here.
    virtual void Submit() {}
    // The transport creates its response here; the base leaves it null.
    virtual void CreateResponse() {}
    virtual HttpResponse* GetResponse() { return m_response; }
    // Calls the callback with this request and its current response.
    virtual void OnResponseReady();

protected:
    std::string m_url;
    HttpRequestType m_requestType;
    HttpHeaderList m_httpHeaders;
    HttpRequestBufferType m_requestBuffer;
    // Created, owned and freed by the transport request.
    HttpResponse* m_response;
    HttpResponseCallback m_responseCallback;
    HttpCookieList m_cookies;
    u64 m_maxResponseSize;
    u32 m_timeLimitMs;

private:
    HttpRequest& operator=(const HttpRequest&);
};

} // namespace Ombrel
