// A coin purchase through the online service's client with 200 items owned: the item
// granted and the coins taken, each a whole encrypted document written to disk. Aim: under
// 2 ms a purchase.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "bench/CorvixNetBenchClient.h"

namespace
{
    void BM_CoinPurchaseWith200Items(benchmark::State& state)
    {
        CorvixNetBenchClient bench(",\"consumable\":true", 1000000000);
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
    }
    BENCHMARK(BM_CoinPurchaseWith200Items)->Unit(benchmark::kMicrosecond);
}
