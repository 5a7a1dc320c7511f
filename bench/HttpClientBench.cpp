// The HTTP client's per-frame Update. Aims: under 0.1 ms with 8 transfers in flight that
// wait on a stalled server, under 1 us with none in flight; and, for an answer with no length
// and no end taken up to its cap, no Update over 50 ms of the thread's CPU time at the
// synchronisation's cap (the default cap is measured beside it).

#include "Source/Network/HttpClient/HttpClientLibCurl.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "tests/Support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <ctime>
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

double ThreadCpuMs()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct EndlessAnswer
{
    bool done = false;
    s32 status = -1;
    void OnResponse(Ombrel::HttpRequest*, Ombrel::HttpResponse* response)
    {
        done = true;
        status = response->GetHttpResponseCode();
    }
};

// One endless answer taken until its cap ends it, an Update a frame: the iteration's time is
// the costliest Update's CPU time.
void BM_HttpEndlessAnswerLongestUpdate(benchmark::State& state)
{
    if (!LoopbackServer::Get().Running())
    {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    Ombrel::HttpClient::InitializeHttp();
    const u64 cap = static_cast<u64>(state.range(0));
    double longest = 0.0, total = 0.0;
    int updates = 0;
    for (auto _ : state)
    {
        std::unique_ptr<Ombrel::HttpClientLibCurl> client(new Ombrel::HttpClientLibCurl());
        EndlessAnswer answer;
        Ombrel::HttpRequest request(LoopbackServer::Get().Http("/endless").c_str(), Ombrel::HTTP_REQUEST_TYPE_GET);
        request.SetMaxResponseSize(cap);
        request.SetResponseCallback(Ombrel::HttpResponseCallback(&answer, &EndlessAnswer::OnResponse));
        client->BeginRequest(request);
        double worst = 0.0;
        while (!answer.done)
        {
            const double start = ThreadCpuMs();
            client->Update();
            const double spent = ThreadCpuMs() - start;
            worst = spent > worst ? spent : worst;
            total += spent;
            ++updates;
        }
        if (answer.status != 0)
            state.SkipWithError("the endless answer ended without failing");
        longest = worst > longest ? worst : longest;
        state.SetIterationTime(worst / 1e3);
    }
    state.counters["longest_update_cpu_ms"] = longest;
    state.counters["mean_update_cpu_ms"] = updates ? total / updates : 0.0;
    Ombrel::HttpClient::DestroyHttp();
}
BENCHMARK(BM_HttpEndlessAnswerLongestUpdate)
    ->Arg(Ombrel::SNP_CorvixNet::SYNC_ANSWER_MAX_BYTES)
    ->Arg(static_cast<int64_t>(Ombrel::HttpRequest::DEFAULT_MAX_RESPONSE_SIZE))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
