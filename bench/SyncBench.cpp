// The synchronisation with the online service, with 200 items owned and changed and 1,000
// usage events recorded: building the encrypted request body, and handling an answer of
// the same size (decrypted, checked and written into the documents). Aim: under 5 ms each.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Statistics.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Security/base64/Base64.h"

namespace
{
    const char* SyncBenchKeys(const char*) { return "0123456789abcdef"; }

    class SyncBenchClient
    {
    public:
        SyncBenchClient()
        {
            char pattern[] = "/tmp/sync-bench-XXXXXX";
            m_dir = mkdtemp(pattern);
            m_saved = std::filesystem::current_path();
            std::filesystem::current_path(m_dir);
            std::filesystem::create_directories("xml");
            std::string items;
            for (int i = 0; i < 200; ++i)
            {
                char entry[160];
                std::snprintf(entry, sizeof entry,
                              "%s\"ITEM%03d\":{\"catalogueId\":\"ITEM%03d\",\"name\":\"n\",\"description\":\"d\","
                              "\"cost\":\"1\",\"isBoughtWithCurrencyId\":\"bench.coins\"}",
                              i ? "," : "", i, i);
                items += entry;
            }
            FILE* offline = std::fopen("xml/offline.json", "w");
            std::fprintf(offline,
                         "{\"catalogue\":{\"lastSyncedServerTime\":1,\"items\":{%s}},"
                         "\"currencies\":{\"lastSyncedServerTime\":1,\"currencies\":{\"bench.coins\":{}}},"
                         "\"bank\":{\"lastSyncedServerTime\":1,\"currencies\":{\"bench.coins\":{\"qty\":1000}}}}",
                         items.c_str());
            std::fclose(offline);
            FileManager& files = FileManager::GetInstance();
            Ombrel::FileSystem_Direct* base = new Ombrel::FileSystem_Direct();
            base->Initialise("", true);
            files.AddSystem(base, StringHash("base"), 3);
            Ombrel::FileSystem_Direct* save = new Ombrel::FileSystem_Direct();
            save->Initialise("", false);
            files.AddSystem(save, StringHash("save"), 1);
            Ombrel::SetCorvixNetKeySource(&SyncBenchKeys, nullptr);
            Ombrel::RegisterCorvixNet();
            m_client = Ombrel::SNP_CorvixNet::GetInstance();
            std::fprintf(stderr, "(the client's start-up log follows)\n");
            m_client->Initialize();
            m_user = m_client->GetSignedInCorvixNetUser();
            Json::Value& owned = m_user->GetInventorySync()->GetRef("items");
            for (int i = 0; i < 200; ++i)
            {
                char id[16];
                std::snprintf(id, sizeof id, "ITEM%03d", i);
                owned[id]["count"] = 1;
                owned[id]["differenceSinceLastSync"] = i % 3 + 1;
            }
            Ombrel::CorvixNet_Statistics* statistics = Ombrel::CorvixNet_Statistics::GetInstance();
            for (int i = 0; i < 1000; ++i)
                statistics->CreateEvent("ITEM" + std::to_string(i % 200), Ombrel::IMPRESSION);
        }
        ~SyncBenchClient()
        {
            Ombrel::SocialNetworkManager::GetInstance()->Destroy();
            FileManager::GetInstance().ClearSystems();
            std::filesystem::current_path(m_saved);
            std::filesystem::remove_all(m_dir);
        }

        std::string m_dir;
        std::filesystem::path m_saved;
        Ombrel::SNP_CorvixNet* m_client = nullptr;
        Ombrel::SocialNetworkUser_CorvixNet* m_user = nullptr;
    };

    void BM_SyncRequestOf200ItemsAnd1000Events(benchmark::State& state)
    {
        SyncBenchClient bench;
        for (auto _ : state)
            benchmark::DoNotOptimize(bench.m_client->GetSyncUpData(bench.m_user));
    }
    BENCHMARK(BM_SyncRequestOf200ItemsAnd1000Events)->Unit(benchmark::kMicrosecond);

    void BM_SyncAnswerOf200Items(benchmark::State& state)
    {
        SyncBenchClient bench;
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
