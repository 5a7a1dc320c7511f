/*
 * Keeps growable byte buffers for request and response bodies, both served by two file-local
 * helpers: one appends at the end and one copies from the front, optionally consuming.
 * HttpResponse reads its body as a string by consuming it whole. The HttpRequest copy constructor
 * rebuilds the headers through AddHeader, starts with no response and no cookies, and keeps the
 * callback. OnResponseReady passes the request and whatever the virtual GetResponse returns to
 * that callback.
 */
#include "Source/Network/HttpClient/HttpRequest.h"

#include <cstring>

namespace Ombrel
{

static void WriteToBuffer(HttpRequestBufferType* destBuffer, const u8* sourceBuffer, u32 sourceBufferSize)
{
    if (sourceBufferSize == 0)
        return;
    destBuffer->insert(destBuffer->end(), sourceBuffer, sourceBuffer + sourceBufferSize);
}

// Repeated reads with removal stream the buffer from front to back.
static u32 ReadFromBuffer(HttpResponseBufferType* sourceBuffer, u8* destBuffer, u32 destBufferSize,
                          bool removeReadData)
{
    const u32 size = static_cast<u32>(sourceBuffer->size());
    // Clamps the read to what is buffered: with 10 bytes held and destBufferSize 4, it copies 4
    // and, when removing, leaves 6 at the front.
    const u32 bytesRead = destBufferSize < size ? destBufferSize : size;
    if (bytesRead == 0)
        return 0;
    std::memcpy(destBuffer, sourceBuffer->data(), bytesRead);
    if (removeReadData)
    {
        // A read that takes everything clears the buffer rather than erasing a range; what remains
        // is the same either way.
        if (bytesRead == size)
            sourceBuffer->clear();
        else
            sourceBuffer->erase(sourceBuffer->begin(), sourceBuffer->begin() + bytesRead);
    }
    return bytesRead;
}

HttpResponse::HttpResponse() : m_httpResponseCode(0), m_isTransferComplete(false), m_transportErrorCode(0) {}

void HttpResponse::WriteToResponseBuffer(const u8* buffer, u32 bufferSize)
{
    WriteToBuffer(&m_responseBuffer, buffer, bufferSize);
}

u32 HttpResponse::ReadFromResponseBuffer(u8* buffer, u32 bytesToRead, bool removeReadData)
{
    return ReadFromBuffer(&m_responseBuffer, buffer, bytesToRead, removeReadData);
}

bool HttpResponse::GetResponseAsString(std::string& responseString)
{
    const u32 responseLength = GetResponseBufferSize();
    if (responseLength == 0)
        return false;
    // The extra byte holds the terminator: a 5-byte body makes a 6-char vector.
    std::vector<char> text(responseLength + 1);
    // Passing true consumes the body, so a second call returns false.
    ReadFromResponseBuffer(reinterpret_cast<u8*>(text.data()), responseLength, true);
    text[responseLength] = '\0';
    // Building from a char pointer stops at the first zero byte, so a body holding zeros is cut
    // there.
    responseString = text.data();
    return true;
}

HttpRequest::HttpRequest()
    : m_requestType(HTTP_REQUEST_TYPE_GET), m_response(nullptr), m_maxResponseSize(DEFAULT_MAX_RESPONSE_SIZE),
      m_timeLimitMs(0)
{
}

HttpRequest::HttpRequest(const char* url, HttpRequestType requestType)
    : m_url(url ? url : ""), m_requestType(requestType), m_response(nullptr),
      m_maxResponseSize(DEFAULT_MAX_RESPONSE_SIZE), m_timeLimitMs(0)
{
}

HttpRequest::HttpRequest(const HttpRequest& toCopy)
    : m_url(toCopy.GetURL()), m_requestType(toCopy.m_requestType), m_requestBuffer(toCopy.m_requestBuffer),
      m_response(nullptr), m_responseCallback(toCopy.m_responseCallback),
      m_maxResponseSize(toCopy.m_maxResponseSize), m_timeLimitMs(toCopy.m_timeLimitMs)
{
    // Cookies are left out, and the copy's response stays null until its transport creates one.
    for (const std::string& header : toCopy.m_httpHeaders)
        AddHeader(header.c_str());
}

void HttpRequest::AddHeader(const char* header)
{
    m_httpHeaders.push_back(header ? header : "");
}

void HttpRequest::AddCookie(const char* cookie)
{
    m_cookies.push_back(cookie ? cookie : "");
}

void HttpRequest::WriteToRequestBuffer(const u8* buffer, u32 bufferSize)
{
    WriteToBuffer(&m_requestBuffer, buffer, bufferSize);
}

u32 HttpRequest::ReadFromRequestBuffer(u8* buffer, u32 bytesToRead, bool removeReadData)
{
    return ReadFromBuffer(&m_requestBuffer, buffer, bytesToRead, removeReadData);
}

u32 HttpRequest::ReadFromRequestBuffer(u8* buffer, u32 bytesToRead) const
{
    const u32 size = GetRequestBufferSize();
    const u32 bytesRead = bytesToRead < size ? bytesToRead : size;
    if (bytesRead)
        std::memcpy(buffer, m_requestBuffer.data(), bytesRead);
    return bytesRead;
}

void HttpRequest::OnResponseReady()
{
    // GetResponse is virtual, so a transport answers with its own response; the base answers
    // m_response, which it never sets.
    m_responseCallback(this, GetResponse());
}

} // namespace Ombrel
