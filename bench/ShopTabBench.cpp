// One frame of a shop tab of 40 rows (the shop's Other tab, after the pack catalogue's own
// rows of that tab), headless: the tab's update (taps, scroll physics,
// layout pass with every row's height, buttons and visibility) and drawing (the rows on
// screen, the bottom shade and the scroll indicator), the first row open, flushed by the 2D
// system; and the shop screen's whole frame on that tab (its update with the counters and
// back button, then the tab, title bar, counters and back button drawn). Aim: under 2 ms of
// CPU per frame.

#include <benchmark/benchmark.h>

#include <json/json.h>
#include <tinyxml.h>

#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "bench/BenchAssetPack.h"

namespace
{
    const int SHOP_BENCH_ROWS = 40;
    const char* const SHOP_BENCH_ICONS[4] = {"tophat", "helmet", "cap", "suit"};

    Shop* s_shop = nullptr;

    ShopTab* ShopBenchTab()
    {
        static ShopTab* s_tab = nullptr;
        if (s_tab)
            return s_tab;
        Game::GetInstance();
        OpenDisplayAndAssetPack();
        Ombrel::FontInterface::GetInstance()->Initialize(2.0f, 1.0f, Ombrel::ATLAS_TEXTURE_MODE_A8, false);
        game_work.pFont =
            new Ombrel::FontCacheObjectTTF("fonts/rurezorirovev.ttf", Ombrel::FontInterface::GetInstance(), 256, 256);
        game_work.pFont->m_upperCaseOnly = true;
        StringTableUtilLoadStringsTable(&game_work.stringTable, "translations");
        game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
        game_work.frameTime = 1.0f / 60.0f;
        int sizes[2] = {1000, 1000};
        Ombrel::Simple2DSystem::Init(2, sizes);
        Shop* shop = new Shop();
        s_shop = shop;
        shop->Enter();
        for (int i = 0; i < 8; ++i)
            shop->Update(*Game::GetInstance());
        shop->SetCurrentCategory(3);
        s_tab = shop->GetTabPtr(3);
        for (int i = 0; i < SHOP_BENCH_ROWS; ++i)
        {
            Json::Value sku;
            sku["id"] = 70000 + i;
            sku["cost"] = 250 * (i + 1);
            sku["quantity"] = 1;
            sku["deliverable_identifier"] = "BENCH_ROW_" + std::to_string(i);
            sku["title"] = "Row " + std::to_string(i);
            sku["description"] = "A row of the benchmark, %i owned";
            sku["category"] = "Other";
            Json::Value deliverable;
            deliverable["unique"] = true;
            ShopItem* row = new ShopItem(shop, sku, deliverable);
            TiXmlDocument element;
            element.Parse((std::string("<item><icon>") + SHOP_BENCH_ICONS[i % 4] + "</icon></item>").c_str());
            row->LoadXMLData(element.RootElement());
            s_tab->AddItem(row);
        }
        ShopItem::LoadTextures();
        ShopItem::LoadStaticContent();
        s_tab->LoadContent();
        s_tab->UpdateInformation();
        s_tab->GetItems()[0]->SetHighlighted(true, true);
        return s_tab;
    }

    void BM_ShopTabFrame(benchmark::State& state)
    {
        ShopTab* tab = ShopBenchTab();
        Game& game = *Game::GetInstance();
        Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
        for (auto _ : state)
        {
            display.BeginFrame();
            Ombrel::Simple2DSystem::StartFrame();
            tab->Update(game);
            tab->Draw(game);
            tab->PostDraw(game);
            Ombrel::Simple2DSystem::EndFrame(true);
            display.EndFrame();
            display.SwapBuffers();
        }
    }
    BENCHMARK(BM_ShopTabFrame);

    void BM_ShopScreenFrame(benchmark::State& state)
    {
        ShopBenchTab();
        Game& game = *Game::GetInstance();
        Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
        for (auto _ : state)
        {
            display.BeginFrame();
            Ombrel::Simple2DSystem::StartFrame();
            s_shop->Update(game);
            s_shop->Draw(game);
            Ombrel::Simple2DSystem::EndFrame(true);
            display.EndFrame();
            display.SwapBuffers();
        }
    }
    BENCHMARK(BM_ShopScreenFrame);
}
