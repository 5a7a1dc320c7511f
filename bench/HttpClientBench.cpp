// The HTTP client's per-frame Update. Aims: under 0.1 ms with 8 transfers in flight that
// wait on a stalled server, under 1 us with none in flight.

#include "Source/Network/HttpClient/HttpClientLibCurl.h"
#include "tests/Support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

void BM_HttpUpdateIdleTransfers(benchmark::State& state)
{
    if (!LoopbackServer::Get().Running())
    {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    Ombrel::HttpClient::InitializeHttp();
    std::unique_ptr<Ombrel::HttpClientLibCurl> client(new Ombrel::HttpClientLibCurl());
    const int transfers = static_cast<int>(state.range(0));
    for (int i = 0; i < transfers; ++i)
    {
        Ombrel::HttpRequest request(LoopbackServer::Get().Http("/stall").c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
        client->BeginRequest(request);
    }
    // Connected and past the headers before measuring.
    for (int i = 0; i < 2000; ++i)
        client->Update();
    for (auto _ : state)
        client->Update();
    if (client->GetPendingRequestCount() != static_cast<size_t>(transfers))
        state.SkipWithError("a stalled transfer ended");
    client.reset();
    Ombrel::HttpClient::DestroyHttp();
}
BENCHMARK(BM_HttpUpdateIdleTransfers)->Arg(8)->Arg(0);

} // namespace
