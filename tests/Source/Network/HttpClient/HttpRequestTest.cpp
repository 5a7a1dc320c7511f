// Requests and responses as values: the client's copy, streaming reads, the body as text
// and the call of the response callback.

#include "Source/Network/HttpClient/HttpRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Ombrel::HttpRequest;
using Ombrel::HttpResponse;

namespace
{

// Tests exercise HttpRequest and HttpResponse directly, with no transport. A callee records each
// response-callback call, a subclass sets the response pointer the way a transport would, and a
// helper turns text into body bytes. Each test builds its own request or response and writes bytes
// into the body buffers. It then checks copying, front-first reads with optional removal, text
// extraction up to the first zero, and the state of a fresh response.
struct HttpRequestTestCallee
{
    // Bound through HttpResponseCallback, it counts calls and keeps the last request and response
    // pointers, so a test can tell which request answered and with which response.
    void OnAnswer(HttpRequest* request, HttpResponse* response)
    {
        ++calls;
        seenRequest = request;
        seenResponse = response;
    }
    int calls = 0;
    HttpRequest* seenRequest = nullptr;
    HttpResponse* seenResponse = nullptr;
};

// A request whose response can be set, as a transport's would be.
class HttpRequestTestWithResponse : public HttpRequest
{
public:
    using HttpRequest::HttpRequest;
    // m_response is reachable from a subclass, and the test uses it to give the original a
    // response that the copy must not inherit.
    void SetResponse(HttpResponse* response) { m_response = response; }
};

std::vector<u8> HttpRequestTestBytes(const char* text)
{
    // The length comes from the terminating zero, so the zero is never part of the bytes; "abcdef"
    // gives six bytes.
    return std::vector<u8>(text, text + std::string(text).size());
}

TEST(HttpRequestTest, CopyTakesEverythingButCookiesAndResponse)
{
    HttpRequestTestCallee callee;
    HttpResponse response;
    HttpRequestTestWithResponse original("http://127.0.0.1/x", Ombrel::HTTP_REQUEST_TYPE_PUT);
    original.AddHeader("A: 1");
    // The same header is added twice, so the comparison with the original's headers below checks
    // that the copy keeps whatever the original kept, duplicates included.
    original.AddHeader("A: 1");
    original.AddHeader("Content-type:application/x-www-form-urlencoded");
    // The body holds a zero and 0xff, so the byte-for-byte check below also covers those values.
    const std::vector<u8> body = {'a', 0, 'b', 0xff};
    original.WriteToRequestBuffer(body.data(), static_cast<u32>(body.size()));
    original.AddCookie("a=1");
    original.SetResponseCallback(Ombrel::HttpResponseCallback(&callee, &HttpRequestTestCallee::OnAnswer));
    original.SetResponse(&response);
    original.SetMaxResponseSize(123);
    original.SetTimeLimitMs(45);

    // The copy carries the URL, type, headers, body, size and time limits and the callback
    // binding, but starts with no cookies and no response.
    HttpRequest copy(original);
    EXPECT_STREQ(copy.GetURL(), "http://127.0.0.1/x");
    EXPECT_EQ(copy.GetRequestType(), Ombrel::HTTP_REQUEST_TYPE_PUT);
    EXPECT_EQ(copy.GetHeaders(), original.GetHeaders());
    EXPECT_TRUE(copy.GetCookies().empty());
    EXPECT_EQ(copy.GetResponse(), nullptr);
    EXPECT_EQ(copy.GetMaxResponseSize(), 123u);
    EXPECT_EQ(copy.GetTimeLimitMs(), 45u);
    // The buffer is eight bytes filled with 0x55, so the returned count of 4, not the buffer size,
    // shows how much body there was; the resize then drops the untouched tail.
    std::vector<u8> copied(8, 0x55);
    ASSERT_EQ(copy.ReadFromRequestBuffer(copied.data(), 8), 4u);
    copied.resize(4);
    EXPECT_EQ(copied, body);

    // The binding was copied: the copy calls the same callee with itself.
    copy.OnResponseReady();
    EXPECT_EQ(callee.calls, 1);
    EXPECT_EQ(callee.seenRequest, &copy);
    // This is null because the copy has no response of its own.
    EXPECT_EQ(callee.seenResponse, nullptr);
    // The original's answer goes with its own response.
    original.OnResponseReady();
    EXPECT_EQ(callee.seenRequest, &original);
    EXPECT_EQ(callee.seenResponse, &response);
}

TEST(HttpRequestTest, OnResponseReadyWithoutCallbackDoesNothing)
{
    HttpRequest request("http://127.0.0.1/", Ombrel::HTTP_REQUEST_TYPE_GET);
    // With no callback bound, the call must neither fail nor create a response.
    request.OnResponseReady();
    EXPECT_EQ(request.GetResponse(), nullptr);
}

TEST(HttpRequestTest, ReadsStreamTheBodyFromTheFront)
{
    // ask is the byte count requested, remove says whether those bytes leave the buffer, read is
    // what comes back, and left is what a later full read still finds.
    struct Case
    {
        u32 ask;
        bool remove;
        const char* read;
        const char* left;
    };
    // Asking for 100 of 6 bytes returns only 6; with remove false, four bytes are read but all six
    // stay.
    const Case cases[] = {
        {0, true, "", "abcdef"},      {4, true, "abcd", "ef"},    {6, true, "abcdef", ""},
        {100, true, "abcdef", ""},    {4, false, "abcd", "abcdef"},
    };
    for (const Case& c : cases)
    {
        HttpRequest request("u", Ombrel::HTTP_REQUEST_TYPE_PUT);
        HttpResponse response;
        const std::vector<u8> body = HttpRequestTestBytes("abcdef");
        request.WriteToRequestBuffer(body.data(), 6);
        // The response gets the same six bytes, so each case also checks that the response side
        // reads and counts as the request side does.
        response.WriteToResponseBuffer(body.data(), 6);
        std::vector<u8> out(100, 0);
        const u32 n = request.ReadFromRequestBuffer(out.data(), c.ask, c.remove);
        // Only the first n bytes of out are compared, since the rest keeps its starting zeros.
        EXPECT_EQ(std::string(out.begin(), out.begin() + n), c.read) << c.ask;
        EXPECT_EQ(response.ReadFromResponseBuffer(out.data(), c.ask, c.remove), n);
        std::vector<u8> rest(100, 0);
        // A read of up to 100 bytes takes all that is left; for ask 4 with removal, that is the
        // two bytes "ef".
        const u32 left = request.ReadFromRequestBuffer(rest.data(), 100);
        EXPECT_EQ(std::string(rest.begin(), rest.begin() + left), c.left) << c.ask;
        EXPECT_EQ(response.GetResponseBufferSize(), left);
    }
    HttpRequest empty("u", Ombrel::HTTP_REQUEST_TYPE_GET);
    u8 byte = 7;
    // An empty buffer returns zero and leaves the destination byte at 7.
    EXPECT_EQ(empty.ReadFromRequestBuffer(&byte, 1, true), 0u);
    EXPECT_EQ(byte, 7);
}

TEST(HttpRequestTest, ResponseAsStringConsumesTheBodyUpToItsFirstZero)
{
    HttpResponse response;
    response.WriteToResponseBuffer(reinterpret_cast<const u8*>("abc"), 3);
    std::string text = "before";
    // A successful call replaces text entirely, so "before" is gone, and it empties the body.
    EXPECT_TRUE(response.GetResponseAsString(text));
    EXPECT_EQ(text, "abc");
    // The body is now empty, so false comes back and text keeps "abc".
    EXPECT_FALSE(response.GetResponseAsString(text));
    EXPECT_EQ(text, "abc");

    const u8 withZero[] = {'x', 'y', 0, 'z'};
    response.WriteToResponseBuffer(withZero, 4);
    // Text stops at the zero and gives "xy", yet the buffer size is zero afterward, so the 'z'
    // after the zero is consumed too.
    EXPECT_TRUE(response.GetResponseAsString(text));
    EXPECT_EQ(text, "xy");
    EXPECT_EQ(response.GetResponseBufferSize(), 0u);

    const u8 leadingZero[] = {0, 'q'};
    response.WriteToResponseBuffer(leadingZero, 2);
    // A zero at the front still counts as a body: the call gives true with empty text.
    EXPECT_TRUE(response.GetResponseAsString(text));
    EXPECT_EQ(text, "");
}

TEST(HttpRequestTest, FreshResponseHasNoCodeAndIsNotComplete)
{
    HttpResponse response;
    // Both getters read the one stored code: a fresh response gives zero, and 599 comes back
    // exactly as set.
    EXPECT_EQ(response.GetHttpResponseCode(), 0);
    EXPECT_FALSE(response.IsTransferComplete());
    response.SetHttpResponseCode(599);
    EXPECT_EQ(response.GetResponseCode(), 599);
}

} // namespace
