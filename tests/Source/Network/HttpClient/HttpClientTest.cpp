// The libcurl client against the loopback server: methods and bodies, statuses, redirects
// and their limits, cookies, certificates, body caps, broken transfers and the lifetime
// of requests and callbacks.

#include "Source/Network/HttpClient/HttpClientLibCurl.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Support/LoopbackHttpServer.h"

using Ombrel::HttpClient;
using Ombrel::HttpClientLibCurl;
using Ombrel::HttpRequest;
using Ombrel::HttpResponse;

namespace
{

// What one callback saw.
struct HttpClientTestAnswer
{
    // Each field starts at a value the callback overwrites, so checking any field shows whether
    // the callback ran.
    int calls = 0;
    s32 status = -1;
    bool complete = false;
    std::string body;
    // The request the client passed in, compared with the caller's own to show that it is a
    // different object.
    HttpRequest* request = nullptr;
    std::string url;
    size_t requestCookies = 0;
    // The body bytes still in the request when the callback runs. POST and PUT leave none; GET and
    // DELETE keep theirs.
    u32 requestBodyLeft = 0;
    s32 transportError = -1;
    std::string transportText;
    // Runs last, after everything is recorded, so it may begin further requests.
    std::function<void(HttpRequest*)> then;

    void OnAnswer(HttpRequest* r, HttpResponse* response)
    {
        ++calls;
        request = r;
        url = r->GetURL();
        requestCookies = r->GetCookies().size();
        requestBodyLeft = r->GetRequestBufferSize();
        status = response->GetHttpResponseCode();
        complete = response->IsTransferComplete();
        transportError = response->GetTransportErrorCode();
        transportText = response->GetTransportErrorText();
        // Copies the whole response buffer into body; a failed transfer leaves it empty.
        std::vector<u8> bytes(response->GetResponseBufferSize());
        response->ReadFromResponseBuffer(bytes.data(), static_cast<u32>(bytes.size()), false);
        body.assign(bytes.begin(), bytes.end());
        if (then)
            then(r);
    }
    Ombrel::HttpResponseCallback Callback()
    {
        return Ombrel::HttpResponseCallback(this, &HttpClientTestAnswer::OnAnswer);
    }
    // Splits an /echo body into fields such as method, body-length, body-sha256,
    // has-content-length, cookie and h-<header name>.
    std::map<std::string, std::string> Echo() const { return ParseEcho(body); }
};

// Returns the SHA-256 as lower-case hex, two digits per byte with the high nibble first, to match
// the echo's body-sha256.
std::string HttpClientTestSha256(const std::string& bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char d : digest)
    {
        text += hex[d >> 4];
        text += hex[d & 15];
    }
    return text;
}

// The server's body pattern: byte i is i % 251.
std::string HttpClientTestPattern(size_t size)
{
    std::string bytes(size, '\0');
    // Byte 251 wraps to 0, so the pattern repeats every 251 bytes, not at a power of two.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

class HttpClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A static flag makes InitializeHttp run only once per program, even if the suite set-up
        // runs again.
        static bool s_initialised = false;
        if (!s_initialised)
            HttpClient::InitializeHttp();
        s_initialised = true;
    }

    void SetUp() override
    {
        // Stops at once when the shared loopback server is down. Each test gets a new client that
        // trusts the server's own certificate authority.
        ASSERT_TRUE(LoopbackServer::Get().Running()) << "the loopback server did not start";
        client.reset(static_cast<HttpClientLibCurl*>(HttpClient::CreateInstance()));
        client->SetCertificateAuthorityFile(LoopbackServer::Get().CaFile().c_str());
    }

    const LoopbackServer& server() const { return LoopbackServer::Get(); }

    // Begins the request with the answer's callback and pumps until it is called.
    void Run(HttpRequest& request, HttpClientTestAnswer& answer)
    {
        request.SetResponseCallback(answer.Callback());
        client->BeginRequest(request);
        // An ASSERT here returns from Run only. The test is marked failed and carries on with
        // whatever the answer holds.
        ASSERT_TRUE(PumpHttpUntil(*client, [&] { return answer.calls > 0; })) << request.GetURL();
    }

    HttpClientTestAnswer Get(const std::string& url)
    {
        HttpClientTestAnswer answer;
        HttpRequest request(url.c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
        Run(request, answer);
        return answer;
    }

    std::unique_ptr<HttpClientLibCurl> client;
};

TEST_F(HttpClientTest, MethodsSendTheirBodiesAndHeaders)
{
    struct Case
    {
        Ombrel::HttpRequestType type;
        size_t bodySize;
        const char* method;
        size_t sentSize;
        const char* hasContentLength;
    };
    // On has-content-length: POST and PUT announce a length even for an empty body, while GET and
    // DELETE do not.
    const Case cases[] = {
        {Ombrel::HTTP_REQUEST_TYPE_GET, 0, "GET", 0, "no"},
        // A GET and a DELETE never send the body they were given.
        {Ombrel::HTTP_REQUEST_TYPE_GET, 10, "GET", 0, "no"},
        {Ombrel::HTTP_REQUEST_TYPE_POST, 0, "POST", 0, "yes"},
        {Ombrel::HTTP_REQUEST_TYPE_POST, 3000, "POST", 3000, "yes"},
        {Ombrel::HTTP_REQUEST_TYPE_PUT, 0, "PUT", 0, "yes"},
        // Larger than libcurl's read chunk: streamed in several reads, front to back.
        {Ombrel::HTTP_REQUEST_TYPE_PUT, 1024 * 1024, "PUT", 1024 * 1024, "yes"},
        {Ombrel::HTTP_REQUEST_TYPE_DELETE, 0, "DELETE", 0, "no"},
        {Ombrel::HTTP_REQUEST_TYPE_DELETE, 10, "DELETE", 0, "no"},
    };
    for (const Case& c : cases)
    {
        const std::string body = HttpClientTestPattern(c.bodySize);
        HttpClientTestAnswer answer;
        HttpRequest request(server().Http("/echo").c_str(), c.type);
        request.AddHeader("X-First: one");
        request.AddHeader("X-Second: two");
        request.WriteToRequestBuffer(reinterpret_cast<const u8*>(body.data()), static_cast<u32>(body.size()));
        Run(request, answer);
        std::map<std::string, std::string> echo = answer.Echo();
        EXPECT_EQ(answer.status, 200) << c.method << " " << c.bodySize;
        EXPECT_EQ(echo["method"], c.method);
        EXPECT_EQ(echo["body-length"], std::to_string(c.sentSize)) << c.method << " " << c.bodySize;
        EXPECT_EQ(echo["body-sha256"], HttpClientTestSha256(body.substr(0, c.sentSize))) << c.method;
        EXPECT_EQ(echo["has-content-length"], c.hasContentLength) << c.method << " " << c.bodySize;
        // An upload takes the copy's body from the front; a POST moves it out whole.
        const bool sendsBody = c.type == Ombrel::HTTP_REQUEST_TYPE_POST || c.type == Ombrel::HTTP_REQUEST_TYPE_PUT;
        // After a POST or PUT the callback's copy holds 0 body bytes. GET and DELETE leave the
        // given body in place, e.g. all 10 bytes for the 10-byte GET.
        EXPECT_EQ(answer.requestBodyLeft, sendsBody ? 0u : c.bodySize) << c.method;
        EXPECT_EQ(echo["h-x-first"], "one");
        EXPECT_EQ(echo["h-x-second"], "two");
    }
}

TEST_F(HttpClientTest, CallbackGetsTheClientsCopyAfterTheCallerDestroyedItsRequest)
{
    HttpClientTestAnswer answer;
    HttpRequest* mine = nullptr;
    {
        HttpRequest request(server().Http("/echo").c_str(), Ombrel::HTTP_REQUEST_TYPE_POST);
        request.AddCookie("mine=1");
        request.WriteToRequestBuffer(reinterpret_cast<const u8*>("abc"), 3);
        request.SetResponseCallback(answer.Callback());
        client->BeginRequest(request);
        mine = &request;
    }
    // By now the caller's request has gone out of scope.
    ASSERT_TRUE(PumpHttpUntil(*client, [&] { return answer.calls > 0; }));
    EXPECT_EQ(answer.calls, 1);
    // The callback gets a different object with the same URL and no cookies. The client's copy
    // carries neither the caller's address nor its cookies.
    EXPECT_NE(answer.request, mine);
    EXPECT_EQ(answer.url, server().Http("/echo"));
    EXPECT_EQ(answer.requestCookies, 0u);
    EXPECT_TRUE(answer.complete);
    // A cookie the caller added to its own request is not sent.
    EXPECT_EQ(answer.Echo()["cookie"], "");
    EXPECT_EQ(answer.Echo()["body-length"], "3");
    EXPECT_EQ(client->GetPendingRequestCount(), 0u);
}

TEST_F(HttpClientTest, StatusesPassThrough)
{
    for (int status : {200, 201, 401, 403, 404, 406, 500})
    {
        HttpClientTestAnswer answer = Get(server().Http("/status/" + std::to_string(status)));
        EXPECT_EQ(answer.status, status);
        // The server answers /status/N with the text "status N", and it passes through for error
        // codes too.
        EXPECT_EQ(answer.body, "status " + std::to_string(status));
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedAndReportTheLastStatus)
{
    struct Case
    {
        int code;
        Ombrel::HttpRequestType type;
        const char* method;
        const char* bodyLength;
    };
    // 301 and 302 from a GET stay GET. 303 turns a POST into a GET and drops the 5-byte body. 307
    // and 308 keep the POST and resend the body.
    const Case cases[] = {
        {301, Ombrel::HTTP_REQUEST_TYPE_GET, "GET", "0"},
        {302, Ombrel::HTTP_REQUEST_TYPE_GET, "GET", "0"},
        {303, Ombrel::HTTP_REQUEST_TYPE_POST, "GET", "0"},
        {307, Ombrel::HTTP_REQUEST_TYPE_POST, "POST", "5"},
        {308, Ombrel::HTTP_REQUEST_TYPE_POST, "POST", "5"},
    };
    for (const Case& c : cases)
    {
        const std::string url = server().Http("/redirect/" + std::to_string(c.code) + "?to=/echo");
        HttpClientTestAnswer answer;
        HttpRequest request(url.c_str(), c.type);
        request.WriteToRequestBuffer(reinterpret_cast<const u8*>("hello"), 5);
        Run(request, answer);
        EXPECT_EQ(answer.status, 200) << c.code;
        EXPECT_EQ(answer.Echo()["path"], "/echo") << c.code;
        EXPECT_EQ(answer.Echo()["method"], c.method) << c.code;
        EXPECT_EQ(answer.Echo()["body-length"], c.bodyLength) << c.code;
    }
    // The last response decides, also when it is not a success.
    EXPECT_EQ(Get(server().Http("/redirect/302?to=/status/404")).status, 404);
}

TEST_F(HttpClientTest, RedirectsAreLimitedInNumberAndScheme)
{
    // Percent-encodes every character with upper-case hex, e.g. '/' as %2F, so a whole target URL
    // travels as one query value.
    auto encode = [](const std::string& text) {
        std::string encoded;
        for (char ch : text)
        {
            static const char hex[] = "0123456789ABCDEF";
            encoded += '%';
            encoded += hex[static_cast<unsigned char>(ch) >> 4];
            encoded += hex[ch & 15];
        }
        return encoded;
    };
    auto redirectTo = [&](const std::string& target) { return "/redirect/302?to=" + encode(target); };
    struct Case
    {
        std::string url;
        s32 status;
    };
    // /chain/5 ends at 200 while /chain/6 fails, as does a loop. The remaining cases set which
    // schemes and hosts a redirect may reach, with status 0 for a refused one.
    const Case cases[] = {
        {server().Http("/chain/5"), 200},
        {server().Http("/chain/6"), 0},
        {server().Http("/loop"), 0},
        // To another port, and from http up to https.
        {server().Http(redirectTo(server().Https("/echo"))), 200},
        {server().Https(redirectTo(server().Https("/echo"))), 200},
        // Never down from https to http, nor to a file.
        {server().Https(redirectTo(server().Http("/echo"))), 0},
        {server().Https("/redirect/301?to=HTTP://127.0.0.1:1/echo"), 0},
        // A header named like a status line does not make the redirect look like a success.
        {server().Https(redirectTo(server().Http("/echo")) + "&header=" + encode("HTTP/x: 200")), 0},
        {server().Https(redirectTo(server().Http("/echo")) + "&header=" + encode("HTTP/1.1:")), 0},
        {server().Http(redirectTo("file:///etc/hostname")), 0},
        // Plain http only on the host the transfer is on: 127.0.0.2 stands in for a host
        // off the machine.
        {server().Http(redirectTo(server().Http("/echo"))), 200},
        {server().OtherHost(redirectTo(server().OtherHost("/echo"))), 200},
        {server().Http(redirectTo(server().OtherHost("/echo"))), 0},
        {server().Http(redirectTo(server().OtherHost("/echo").substr(5))), 0},
        {server().Http("/redirect/302?to=HTTP://127.0.0.2:1/echo"), 0},
        {server().OtherHost(redirectTo(server().Http("/echo"))), 0},
    };
    for (const Case& c : cases)
    {
        HttpClientTestAnswer answer = Get(c.url);
        EXPECT_EQ(answer.status, c.status) << c.url;
        if (c.status == 0)
        {
            // A refused redirect delivers no body, not even the redirect response's own.
            EXPECT_EQ(answer.body, "") << c.url;
        }
    }
}

TEST_F(HttpClientTest, CookiesGoBackOnlyWhereTheyBelong)
{
    // The Cookie header's pairs in name order (the jar sends the newest first).
    auto cookiesAt = [&](const std::string& url) {
        // Example: a header "b=2; a=1" and a header "a=1; b=2" both come out as a=1;b=2. No cookie
        // header gives an empty string.
        std::string header = Get(url).Echo()["cookie"];
        std::vector<std::string> pairs;
        size_t start = 0;
        while (start < header.size())
        {
            size_t end = header.find("; ", start);
            pairs.push_back(header.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end == std::string::npos ? header.size() : end + 2;
        }
        std::sort(pairs.begin(), pairs.end());
        std::string sorted;
        for (const std::string& p : pairs)
            sorted += (sorted.empty() ? "" : ";") + p;
        return sorted;
    };
    // Two cookies from one transfer go back together.
    Get(server().Http("/setcookie?c=a%3D1&c=b%3D2"));
    EXPECT_EQ(cookiesAt(server().Http("/echo")), "a=1;b=2");
    // A transfer that sets none leaves them.
    Get(server().Http("/status/200"));
    EXPECT_EQ(cookiesAt(server().Http("/echo")), "a=1;b=2");
    // GetCookies lists the jar as name=value strings, sorted here for a stable comparison.
    Ombrel::HttpCookieList held = client->GetCookies();
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (Ombrel::HttpCookieList{"a=1", "b=2"}));

    // Never to another host.
    EXPECT_EQ(cookiesAt(server().OtherHost("/echo")), "");

    // Max-Age=0 removes one.
    Get(server().Http("/setcookie?c=a%3Dx%3B%20Max-Age%3D0"));
    // a=x with Max-Age=0 expires a and leaves b.
    EXPECT_EQ(cookiesAt(server().Http("/echo")), "b=2");

    // A path cookie only under its path.
    Get(server().Http("/setcookie?c=p%3D3%3B%20Path%3D%2Fecho%2Fsub"));
    EXPECT_EQ(cookiesAt(server().Http("/echo")), "b=2");
    // p=3 with Path=/echo/sub is absent on /echo and present under /echo/sub/x.
    EXPECT_EQ(cookiesAt(server().Http("/echo/sub/x")), "b=2;p=3");

    // A secure cookie goes back over https. (libcurl counts a loopback address as a
    // secure context, so its refusal over plain http cannot be shown here.)
    Get(server().Https("/setcookie?c=s%3D4%3B%20Secure"));
    EXPECT_EQ(cookiesAt(server().Https("/echo")), "b=2;s=4");

    // Another client has its own jar.
    std::unique_ptr<HttpClient> other(HttpClient::CreateInstance());
    HttpClientTestAnswer answer;
    HttpRequest request(server().Http("/echo").c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
    request.SetResponseCallback(answer.Callback());
    other->BeginRequest(request);
    ASSERT_TRUE(PumpHttpUntil(*other, [&] { return answer.calls > 0; }));
    // The second client's request carries no cookies, even to the same host.
    EXPECT_EQ(answer.Echo()["cookie"], "");
}

TEST_F(HttpClientTest, CertificatesAndHostNamesAreVerified)
{
    EXPECT_EQ(Get(server().Https("/status/200")).status, 200);
    // A certificate that does not match the host name fails verification, giving status 0.
    EXPECT_EQ(Get(server().WrongNameHttps("/status/200")).status, 0);
    // Without the run's authority the system's do not know the certificate.
    client->SetCertificateAuthorityFile("");
    // An empty CA file drops the run's authority, so the loopback certificate no longer verifies.
    EXPECT_EQ(Get(server().Https("/status/200")).status, 0);
}

TEST_F(HttpClientTest, BodiesArriveWholeUpToTheCap)
{
    struct Case
    {
        size_t size;
        bool chunked;
        u64 cap;
        s32 status;
    };
    const u64 mib = 1024 * 1024;
    // Each size runs both with a Content-Length and chunked. A body of exactly the cap arrives
    // whole; one byte more fails with status 0 and no body.
    const Case cases[] = {
        {0, false, Ombrel::HttpRequest::DEFAULT_MAX_RESPONSE_SIZE, 200},
        {0, true, Ombrel::HttpRequest::DEFAULT_MAX_RESPONSE_SIZE, 200},
        {16 * 1024 + 1, false, Ombrel::HttpRequest::DEFAULT_MAX_RESPONSE_SIZE, 200},
        {16 * 1024 + 1, true, Ombrel::HttpRequest::DEFAULT_MAX_RESPONSE_SIZE, 200},
        {mib, false, mib, 200},
        {mib, true, mib, 200},
        {mib + 1, false, mib, 0},
        {mib + 1, true, mib, 0},
    };
    for (const Case& c : cases)
    {
        const std::string url = server().Http("/body?size=" + std::to_string(c.size) +
                                              (c.chunked ? "&chunked=1" : ""));
        HttpClientTestAnswer answer;
        HttpRequest request(url.c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
        request.SetMaxResponseSize(c.cap);
        Run(request, answer);
        EXPECT_EQ(answer.status, c.status) << url;
        // EXPECT_TRUE on == keeps a failure message to the URL instead of printing both bodies.
        EXPECT_TRUE(answer.body == (c.status ? HttpClientTestPattern(c.size) : "")) << url;
    }
}

TEST_F(HttpClientTest, BrokenTransfersEndWithStatusZeroAndNoBody)
{
    // A cut-short body ends with status 0 and nothing delivered, yet complete is true. complete
    // marks the end of the transfer, not success.
    HttpClientTestAnswer cut = Get(server().Http("/cut?size=4000"));
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.body, "");
    EXPECT_TRUE(cut.complete);

    HttpClientTestAnswer closed = Get(server().ClosedPort("/echo"));
    EXPECT_EQ(closed.status, 0);
    EXPECT_EQ(closed.body, "");

    HttpClientTestAnswer stalled;
    HttpRequest request(server().Http("/stall").c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
    // A 200 ms time limit ends the /stall request, which does not answer on its own.
    request.SetTimeLimitMs(200);
    Run(request, stalled);
    EXPECT_EQ(stalled.status, 0);
}

TEST_F(HttpClientTest, TransportFailuresKeepStatusZeroAndSayWhy)
{
    struct Case
    {
        std::string url;
        u64 cap;
        u32 timeLimitMs;
        CURLcode error;
        const char* text;
    };
    const u64 cap = Ombrel::HttpRequest::DEFAULT_MAX_RESPONSE_SIZE;
    // Each failure keeps status 0 and reports a libcurl code and text. A body over the cap with a
    // Content-Length fails as too large. A chunked one, and each refused redirect, ends with
    // CURLE_WRITE_ERROR and the client's own message.
    const Case cases[] = {
        {server().Http("/stall"), cap, 200, CURLE_OPERATION_TIMEDOUT, "Timeout was reached"},
        {server().Http("/cut?size=4000"), cap, 0, CURLE_PARTIAL_FILE, "Transferred a partial file"},
        {server().Http("/body?size=2000"), 1000, 0, CURLE_FILESIZE_EXCEEDED, "Maximum file size exceeded"},
        {server().Http("/body?size=2000&chunked=1"), 1000, 0, CURLE_WRITE_ERROR, "larger than its cap of 1000 bytes"},
        {server().Http("/loop"), cap, 0, CURLE_TOO_MANY_REDIRECTS, "redirects"},
        {server().Https("/redirect/302?to=" + server().Http("/echo")), cap, 0, CURLE_WRITE_ERROR,
         "from https down to http was refused"},
        {server().Http("/redirect/302?to=" + server().OtherHost("/echo")), cap, 0, CURLE_WRITE_ERROR,
         "to another host in plain http was refused"},
        {server().ClosedPort("/echo"), cap, 0, CURLE_COULDNT_CONNECT, "Couldn't connect"},
        {server().WrongNameHttps("/echo"), cap, 0, CURLE_PEER_FAILED_VERIFICATION, "certificate"},
    };
    for (const Case& c : cases)
    {
        HttpClientTestAnswer answer;
        HttpRequest request(c.url.c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
        request.SetMaxResponseSize(c.cap);
        request.SetTimeLimitMs(c.timeLimitMs);
        ::testing::internal::CaptureStderr();
        Run(request, answer);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer.status, 0) << c.url;
        EXPECT_EQ(answer.transportError, c.error) << c.url << ": " << answer.transportText;
        EXPECT_NE(answer.transportText.find(c.text), std::string::npos) << c.url << ": " << answer.transportText;
        // Each failure logs exactly one stderr line of this form: status 0, the URL, the numeric
        // code and the text in brackets.
        const std::string line = "HTTP: status 0 for " + c.url + ": transport error " + std::to_string(c.error) +
                                 " (" + answer.transportText + ")\n";
        EXPECT_NE(log.find(line), std::string::npos) << log;
    }
    // A transfer that ends well says nothing.
    ::testing::internal::CaptureStderr();
    HttpClientTestAnswer fine = Get(server().Http("/status/404"));
    // A 404 is an HTTP answer, not a transport failure, so nothing is logged, the error is 0 and
    // the text is empty.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(fine.transportError, 0);
    EXPECT_EQ(fine.transportText, "");
}

TEST_F(HttpClientTest, AnEndlessBodyIsTakenInBoundedPiecesPerUpdate)
{
    HttpClientTestAnswer answer;
    HttpRequest request(server().Http("/endless").c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
    // The cap would end the transfer within one Update if nothing else bounded it.
    request.SetMaxResponseSize(256 * 1024 * 1024);
    request.SetResponseCallback(answer.Callback());
    client->BeginRequest(request);
    // BODY_BYTES_PER_UPDATE bounds how much body one Update takes from a transfer.
    const size_t bound = HttpClientLibCurl::BODY_BYTES_PER_UPDATE;
    size_t taken = 0, most = 0;
    int updatesAtTheBound = 0;
    // Until the stream has filled the bound several times over.
    ASSERT_TRUE(PumpHttpUntil(*client, [&] {
        const size_t last = client->GetMostBodyBytesInLastUpdate();
        taken += last;
        most = std::max(most, last);
        // An Update counts as at the bound when it took within 16 KiB of it. Eight of those show
        // the bound is reached again and again, not once by chance.
        if (last + 16 * 1024 > bound)
            ++updatesAtTheBound;
        return updatesAtTheBound >= 8 || most > bound || answer.calls > 0;
    }));
    EXPECT_LE(most, bound);
    EXPECT_EQ(answer.calls, 0) << answer.transportText;
    // At least eight near-full Updates' worth arrived, 8 * (bound - 16 KiB), with no callback,
    // since the stream never ends.
    EXPECT_GE(taken, 8 * (bound - 16 * 1024));
    // The paused transfer is abandoned like any other.
    client.reset();
    EXPECT_EQ(answer.calls, 0);
}

TEST_F(HttpClientTest, UpdateDoesNotWaitForAStalledTransfer)
{
    HttpClientTestAnswer stalled;
    HttpRequest stall(server().Http("/stall").c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
    stall.SetResponseCallback(stalled.Callback());
    client->BeginRequest(stall);
    HttpClientTestAnswer quick = Get(server().Http("/status/201"));
    EXPECT_EQ(quick.status, 201);
    // Each Update returns while the stalled transfer stays open. It remains the one pending
    // request and is never answered.
    for (int i = 0; i < 200; ++i)
        client->Update();
    EXPECT_EQ(stalled.calls, 0);
    EXPECT_EQ(client->GetPendingRequestCount(), 1u);
}

TEST_F(HttpClientTest, DeletingTheClientCallsNothing)
{
    HttpClientTestAnswer answers[2];
    HttpRequest stall(server().Http("/stall").c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
    stall.SetResponseCallback(answers[0].Callback());
    client->BeginRequest(stall);
    HttpRequest post(server().Http("/echo").c_str(), Ombrel::HTTP_REQUEST_TYPE_POST);
    post.WriteToRequestBuffer(reinterpret_cast<const u8*>("x"), 1);
    post.SetResponseCallback(answers[1].Callback());
    client->BeginRequest(post);
    // One Update lets both transfers get under way before the client is deleted.
    client->Update();
    client.reset();
    EXPECT_EQ(answers[0].calls, 0);
    EXPECT_EQ(answers[1].calls, 0);
}

TEST_F(HttpClientTest, SeveralTransfersEndingInOneUpdateEachCallBack)
{
    // A refused loopback connection fails at once, so all of them end in the same Update.
    const int count = 4;
    HttpClientTestAnswer answers[count];
    for (HttpClientTestAnswer& answer : answers)
    {
        HttpRequest request(server().ClosedPort("/echo").c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
        request.SetResponseCallback(answer.Callback());
        client->BeginRequest(request);
    }
    int updates = 0;
    // Records the pump round in which each callback first appeared; every round must match the
    // first one's.
    std::vector<int> endedAt(count, -1);
    ASSERT_TRUE(PumpHttpUntil(*client, [&] {
        ++updates;
        bool all = true;
        for (int i = 0; i < count; ++i)
        {
            if (answers[i].calls && endedAt[i] < 0)
                endedAt[i] = updates;
            all = all && answers[i].calls;
        }
        return all;
    }));
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(answers[i].calls, 1);
        EXPECT_EQ(answers[i].status, 0);
        EXPECT_EQ(endedAt[i], endedAt[0]);
    }
    EXPECT_EQ(client->GetPendingRequestCount(), 0u);
}

TEST_F(HttpClientTest, EveryTransferCallsBackOnceAndCallbacksMayBeginRequests)
{
    const int count = 6;
    HttpClientTestAnswer answers[count];
    for (int i = 0; i < count; ++i)
    {
        HttpRequest request(server().Http("/status/" + std::to_string(200 + i)).c_str(),
                            Ombrel::HTTP_REQUEST_TYPE_GET);
        request.SetResponseCallback(answers[i].Callback());
        client->BeginRequest(request);
    }
    HttpClientTestAnswer followUp;
    // The first callback begins a follow-up from inside the client's callback. The pump waits for
    // all six answers and the follow-up.
    answers[0].then = [&](HttpRequest*) {
        HttpRequest next(server().Http("/status/203").c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
        next.SetResponseCallback(followUp.Callback());
        client->BeginRequest(next);
    };
    ASSERT_TRUE(PumpHttpUntil(*client, [&] {
        for (const HttpClientTestAnswer& a : answers)
            if (a.calls == 0)
                return false;
        return followUp.calls > 0;
    }));
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(answers[i].calls, 1);
        EXPECT_EQ(answers[i].status, 200 + i);
    }
    EXPECT_EQ(followUp.calls, 1);
    EXPECT_EQ(followUp.status, 203);
    // A further Update does not call a finished transfer again.
    client->Update();
    EXPECT_EQ(answers[0].calls, 1);
}

} // namespace
