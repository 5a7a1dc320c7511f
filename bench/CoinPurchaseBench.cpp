// A coin purchase through the online service's client with 200 items owned: the item
// granted and the coins taken, each a whole encrypted document written to disk. Aim: under
// 2 ms a purchase.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    const char* CoinPurchaseBenchKeys(const char*) { return "0123456789abcdef"; }

    void BM_CoinPurchaseWith200Items(benchmark::State& state)
    {
        char pattern[] = "/tmp/coin-purchase-bench-XXXXXX";
        const std::string dir = mkdtemp(pattern);
        const std::filesystem::path saved = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        std::filesystem::create_directories("xml");
        std::string items;
        for (int i = 0; i < 200; ++i)
        {
            char entry[200];
            std::snprintf(entry, sizeof entry,
                          "%s\"ITEM%03d\":{\"catalogueId\":\"ITEM%03d\",\"name\":\"n\",\"description\":\"d\","
                          "\"cost\":\"1\",\"isBoughtWithCurrencyId\":\"bench.coins\",\"consumable\":true}",
                          i ? "," : "", i, i);
            items += entry;
        }
        FILE* offline = std::fopen("xml/offline.json", "w");
        std::fprintf(offline,
                     "{\"catalogue\":{\"lastSyncedServerTime\":1,\"items\":{%s}},"
                     "\"currencies\":{\"lastSyncedServerTime\":1,\"currencies\":{\"bench.coins\":{}}},"
                     "\"bank\":{\"lastSyncedServerTime\":1,\"currencies\":{\"bench.coins\":{\"qty\":1000000000}}}}",
                     items.c_str());
        std::fclose(offline);
        FileManager& files = FileManager::GetInstance();
        Ombrel::FileSystem_Direct* base = new Ombrel::FileSystem_Direct();
        base->Initialise("", true);
        files.AddSystem(base, StringHash("base"), 3);
        Ombrel::FileSystem_Direct* save = new Ombrel::FileSystem_Direct();
        save->Initialise("", false);
        files.AddSystem(save, StringHash("save"), 1);
        Ombrel::SetCorvixNetKeySource(&CoinPurchaseBenchKeys, nullptr);
        Ombrel::RegisterCorvixNet();
        Ombrel::SNP_CorvixNet::GetInstance()->Initialize();
        Ombrel::InAppStoreManager* store = Ombrel::InAppStoreManager::GetInstance();
        // Every item owned once, so the inventory document holds 200 entries.
        for (int i = 0; i < 200; ++i)
        {
            char id[16];
            std::snprintf(id, sizeof id, "ITEM%03d", i);
            store->GetItemFromID(Ombrel::AsciiString(id))->PurchaseFeature();
        }
        Ombrel::AppStoreItem* item = store->GetItemFromID(Ombrel::AsciiString("ITEM100"));
        for (auto _ : state)
            benchmark::DoNotOptimize(item->PurchaseFeature());
        Ombrel::SocialNetworkManager::GetInstance()->Destroy();
        files.ClearSystems();
        std::filesystem::current_path(saved);
        std::filesystem::remove_all(dir);
    }
    BENCHMARK(BM_CoinPurchaseWith200Items)->Unit(benchmark::kMicrosecond);
}
