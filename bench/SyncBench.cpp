// The synchronisation with the online service, with 200 items owned and changed and 1,000
// usage events recorded: building the encrypted request body, and handling an answer of
// the same size (decrypted, checked and written into the documents). Aim: under 5 ms each.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Statistics.h"
#include "Source/Security/base64/Base64.h"
#include "bench/CorvixNetBenchClient.h"

namespace
{
    // The guest owns every item once with an unsent difference and has 1,000 events recorded.
    void FillSyncBench(CorvixNetBenchClient& bench)
    {
        Json::Value& owned = bench.m_user->GetInventorySync()->GetRef("items");
        for (int i = 0; i < 200; ++i)
        {
            char id[16];
            std::snprintf(id, sizeof id, "ITEM%03d", i);
            owned[id]["count"] = 1;
            owned[id]["differenceSinceLastSync"] = i % 3 + 1;
        }
        // The statistics live as long as the process: the events of earlier runs go first, or
        // each run of the benchmark would send 1,000 more.
        Ombrel::CorvixNet_Statistics* statistics = Ombrel::CorvixNet_Statistics::GetInstance();
        statistics->GetStatistics()->GetRef("statistics") = Json::Value();
        for (int i = 0; i < 1000; ++i)
            statistics->CreateEvent("ITEM" + std::to_string(i % 200), Ombrel::IMPRESSION);
    }

    void BM_SyncRequestOf200ItemsAnd1000Events(benchmark::State& state)
    {
        CorvixNetBenchClient bench("", 1000);
        FillSyncBench(bench);
        for (auto _ : state)
            benchmark::DoNotOptimize(bench.m_client->GetSyncUpData(bench.m_user));
    }
    BENCHMARK(BM_SyncRequestOf200ItemsAnd1000Events)->Unit(benchmark::kMicrosecond);

    void BM_SyncAnswerOf200Items(benchmark::State& state)
    {
        CorvixNetBenchClient bench("", 1000);
        FillSyncBench(bench);
        std::string items;
        for (int i = 0; i < 200; ++i)
        {
            char entry[48];
            std::snprintf(entry, sizeof entry, "%s\"ITEM%03d\":{\"count\":%d}", i ? "," : "", i, i + 2);
            items += entry;
        }
        std::string json = "{\"error\":0,\"user\":{\"lastSyncedServerTime\":T,\"corvixnetId\":\"g1\",\"password\":\"p\"},"
                           "\"bank\":{\"lastSyncedServerTime\":T,\"currencies\":{\"bench.coins\":{\"qty\":2000}}},"
                           "\"inventory\":{\"lastSyncedServerTime\":T,\"items\":{" +
                           items +
                           "}},\"metaData\":{\"lastSyncedServerTime\":T,\"value\":\"{\\\"equipped\\\":{}}\"}}\n";
        // Each answer carries a newer time stamp, as the service's do.
        int time = 100;
        for (auto _ : state)
        {
            state.PauseTiming();
            std::string text = json;
            for (size_t at = text.find("T,"); at != std::string::npos; at = text.find("T,"))
                text.replace(at, 1, std::to_string(time));
            ++time;
            text.resize(Ombrel::AESEncryption::GetRequiredBufferSize(static_cast<u32>(text.size())), '\0');
            std::string cipher(text.size(), '\0');
            Ombrel::GetNetEncryptionLib()->EncryptBytes(text.data(), static_cast<u32>(text.size()), &cipher[0]);
            std::vector<char> encoded(Ombrel::Base64::GetRequiredEncodeBufferSize(cipher.size()) + 1);
            Ombrel::Base64::Encode(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size(),
                                   encoded.data(), encoded.size());
            Ombrel::HttpResponse response;
            response.SetHttpResponseCode(200);
            response.WriteToResponseBuffer(reinterpret_cast<const u8*>(encoded.data()),
                                           static_cast<u32>(std::strlen(encoded.data())));
            state.ResumeTiming();
            benchmark::DoNotOptimize(
                bench.m_client->OnSyncResponse(nullptr, &response, Ombrel::SynchronizedCallback()));
        }
    }
    BENCHMARK(BM_SyncAnswerOf200Items)->Unit(benchmark::kMicrosecond);
}
