// The client's connect and stall limits: a server that never completes the connection and
// one that stops sending after its headers both end in a failed answer once the limit runs
// out.
// The limits are lowered inside each test; a transfer without them would hang well past
// the pump's own time-out.

#include "Source/Network/HttpClient/HttpClientLibCurl.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/Support/LoopbackHttpServer.h"

using Ombrel::HttpClient;
using Ombrel::HttpClientLibCurl;
using Ombrel::HttpRequest;
using Ombrel::HttpResponse;

namespace
{

// A listening socket on 127.0.0.1 with a free port; -1 when none could be made.
int HttpLimitsListen(int backlog, int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// A listener whose accept queue is full and never drained: the kernel drops further
// connection attempts, so a client's connect waits.
class HttpLimitsFullListener
{
public:
    HttpLimitsFullListener()
    {
        m_listener = HttpLimitsListen(0, m_port);
        if (m_listener < 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_port));
        // Backlog 0 holds one completed connection; two are enough to fill it.
        for (int i = 0; i < 2; ++i)
        {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            m_fillers.push_back(fd);
        }
    }
    ~HttpLimitsFullListener()
    {
        for (int fd : m_fillers)
            close(fd);
        if (m_listener >= 0)
            close(m_listener);
    }
    bool Ready() const { return m_listener >= 0; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/echo"; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};

// Answers the first request with its headers, announcing 1000 bytes of body, then sends
// nothing more until it is destroyed.
class HttpLimitsStallingServer
{
public:
    HttpLimitsStallingServer()
    {
        m_listener = HttpLimitsListen(4, m_port);
        if (m_listener >= 0)
            m_thread = std::thread([this] { Serve(); });
    }
    ~HttpLimitsStallingServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }
    bool Ready() const { return m_listener >= 0; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/stall"; }
    bool Stalled() const { return m_stalled; }

private:
    // Waits for fd to be readable, giving up when asked to stop.
    bool WaitReadable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        while (!m_stop)
            if (poll(&p, 1, 50) > 0)
                return true;
        return false;
    }
    void Serve()
    {
        if (!WaitReadable(m_listener))
            return;
        const int fd = accept(m_listener, nullptr, nullptr);
        if (fd < 0)
            return;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(fd))
        {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
        }
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
        if (write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()))
            m_stalled = true;
        while (!m_stop)
            usleep(20000);
        close(fd);
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stalled{false};
    std::thread m_thread;
};

struct HttpLimitsAnswer
{
    int calls = 0;
    s32 status = -1;
    bool complete = true;

    void OnAnswer(HttpRequest*, HttpResponse* response)
    {
        ++calls;
        status = response->GetHttpResponseCode();
        complete = response->IsTransferComplete();
    }
};

class HttpClientLimits : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool s_initialised = false;
        if (!s_initialised)
            HttpClient::InitializeHttp();
        s_initialised = true;
    }
    void SetUp() override { client.reset(static_cast<HttpClientLibCurl*>(HttpClient::CreateInstance())); }
    void TearDown() override
    {
        client.reset();
        HttpClientLibCurl::SetTransferLimits(HttpClientLibCurl::CONNECT_TIMEOUT_SECONDS * 1000,
                                             HttpClientLibCurl::LOW_SPEED_SECONDS);
    }

    // Begins a GET and pumps until its callback has run.
    HttpLimitsAnswer Get(const std::string& url)
    {
        HttpLimitsAnswer answer;
        HttpRequest request(url.c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
        request.SetResponseCallback(Ombrel::HttpResponseCallback(&answer, &HttpLimitsAnswer::OnAnswer));
        client->BeginRequest(request);
        EXPECT_TRUE(PumpHttpUntil(*client, [&] { return answer.calls > 0; })) << url;
        return answer;
    }

    std::unique_ptr<HttpClientLibCurl> client;
};

TEST_F(HttpClientLimits, TheDefaultsAreTenSecondsToConnectAndThirtySecondsOfStall)
{
    EXPECT_EQ(HttpClientLibCurl::GetConnectTimeoutMs(), 10000);
    EXPECT_EQ(HttpClientLibCurl::GetStallSeconds(), 30);
}

TEST_F(HttpClientLimits, AConnectionThatIsNeverCompletedFailsAtTheConnectLimit)
{
    HttpLimitsFullListener listener;
    ASSERT_TRUE(listener.Ready());
    HttpClientLibCurl::SetTransferLimits(300, 30);
    const HttpLimitsAnswer answer = Get(listener.Url());
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(client->GetPendingRequestCount(), 0u);
}

TEST_F(HttpClientLimits, AServerThatStopsSendingAfterItsHeadersFailsAtTheStallLimit)
{
    HttpLimitsStallingServer server;
    ASSERT_TRUE(server.Ready());
    HttpClientLibCurl::SetTransferLimits(10000, 1);
    const HttpLimitsAnswer answer = Get(server.Url());
    EXPECT_TRUE(server.Stalled()) << "the headers went out";
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(client->GetPendingRequestCount(), 0u);
}

} // namespace
