// Requests for which libcurl gives no easy handle, as when it runs out of memory: the
// test program's own curl_easy_init comes before libcurl's and can refuse.

#include "Source/Network/HttpClient/HttpClientLibCurl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// A test sets this to make curl_easy_init fail; TearDown clears it.
bool s_refuseEasyHandles = false;
}

// Defined in the test program, this curl_easy_init is found before libcurl's. When not refusing,
// it forwards to the next definition, looked up once with dlsym(RTLD_NEXT).
extern "C" CURL* curl_easy_init(void)
{
    if (s_refuseEasyHandles)
        return nullptr;
    typedef CURL* (*EasyInit)(void);
    static EasyInit s_real = reinterpret_cast<EasyInit>(dlsym(RTLD_NEXT, "curl_easy_init"));
    return s_real ? s_real() : nullptr;
}

namespace
{

// The starting values differ from a no-handle answer (bodySize 1 against 0, complete false), so
// each check shows the callback wrote the field. `then` runs after recording.
struct HttpClientNoHandleAnswer
{
    int calls = 0;
    s32 status = -1;
    bool complete = false;
    u32 bodySize = 1;
    std::function<void()> then;
    void OnAnswer(Ombrel::HttpRequest*, Ombrel::HttpResponse* response)
    {
        ++calls;
        status = response->GetHttpResponseCode();
        complete = response->IsTransferComplete();
        bodySize = response->GetResponseBufferSize();
        if (then)
            then();
    }
};

class HttpClientNoHandleTest : public ::testing::Test
{
protected:
    void TearDown() override { s_refuseEasyHandles = false; }

    // Each request goes to loopback port 1 with a four-byte body. The request dies when Begin
    // returns, so the answer relies on the client's own copy.
    void Begin(HttpClientNoHandleAnswer& answer, Ombrel::HttpRequestType type)
    {
        Ombrel::HttpRequest request("http://127.0.0.1:1/", type);
        request.WriteToRequestBuffer(reinterpret_cast<const u8*>("body"), 4);
        request.SetResponseCallback(
            Ombrel::HttpResponseCallback(&answer, &HttpClientNoHandleAnswer::OnAnswer));
        client->BeginRequest(request);
    }

    std::unique_ptr<Ombrel::HttpClientLibCurl> client{new Ombrel::HttpClientLibCurl()};
};

TEST_F(HttpClientNoHandleTest, AnsweredWithStatusZeroOnTheNextUpdate)
{
    s_refuseEasyHandles = true;
    HttpClientNoHandleAnswer answers[4];
    const Ombrel::HttpRequestType types[] = {Ombrel::HTTP_REQUEST_TYPE_GET, Ombrel::HTTP_REQUEST_TYPE_POST,
                                             Ombrel::HTTP_REQUEST_TYPE_PUT, Ombrel::HTTP_REQUEST_TYPE_DELETE};
    for (int i = 0; i < 4; ++i)
        Begin(answers[i], types[i]);
    // Requests without a handle still count as pending until an Update answers them.
    EXPECT_EQ(client->GetPendingRequestCount(), 4u);
    // A callback of this Update may begin another one: it waits for the next.
    HttpClientNoHandleAnswer later;
    answers[0].then = [&] { Begin(later, Ombrel::HTTP_REQUEST_TYPE_GET); };
    for (const HttpClientNoHandleAnswer& answer : answers)
        EXPECT_EQ(answer.calls, 0);
    // One Update answers all four with status 0, a complete transfer and an empty body.
    client->Update();
    for (const HttpClientNoHandleAnswer& answer : answers)
    {
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.status, 0);
        EXPECT_TRUE(answer.complete);
        EXPECT_EQ(answer.bodySize, 0u);
    }
    // The request begun inside the first callback is not answered in that same Update, only in the
    // next one.
    EXPECT_EQ(later.calls, 0);
    client->Update();
    EXPECT_EQ(later.calls, 1);
    EXPECT_EQ(later.status, 0);
    EXPECT_EQ(client->GetPendingRequestCount(), 0u);
}

TEST_F(HttpClientNoHandleTest, DeletingTheClientCallsNothing)
{
    s_refuseEasyHandles = true;
    HttpClientNoHandleAnswer answer;
    Begin(answer, Ombrel::HTTP_REQUEST_TYPE_POST);
    // Deleting the client drops the pending request without calling back.
    client.reset();
    EXPECT_EQ(answer.calls, 0);
}

} // namespace
