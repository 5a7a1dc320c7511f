#pragma once
// Shop rows over the achievements' fake: coins and items as the service answers them, a
// test shop that is up on a tab, a font that needs no file, the logical 480 x 320
// screen, and rows made from catalogue entries whose unique identifiers are new in every
// test (the store list lives as long as the program).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/Touch.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/Input/InputEvent.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "tests/Game/Progress/AchievementTestSupport.h"
#include "tests/Source/Font/FakeFont.h"

namespace ShopTest
{
    // The display's window, through which a touch's device position becomes a logical one.
    struct Window : Ombrel::DisplayManager_BlackBerry
    {
        static Ombrel::OmbrelRectangleT<long>& Rect(Ombrel::DisplayManager& d) { return d.*(&Window::m_windowRect); }
    };

    // One frame of a touch slot: a finger at the logical point (from the centre, y up) or none.
    inline void FeedTouch(Touch& t, const _Vector2<float>* finger)
    {
        if (finger)
        {
            InputEvent x, y;
            x.axis.axis = t.GetXAxis();
            x.axis.absolutePos = finger->x + 240.0f;
            y.axis.axis = t.GetYAxis();
            y.axis.absolutePos = 160.0f - finger->y;
            t._Moved(&x);
            t._Moved(&y);
            t._Down(nullptr);
        }
        t.Update();
    }

    // A unique identifier no store entry has yet.
    inline unsigned NewUniqueId()
    {
        static unsigned s_next = 90000;
        return s_next++;
    }

    struct Entry
    {
        int cost;
        const char* deliverable;
        const char* category;
        bool unique;
        int quantity;
    };

    inline Json::Value Sku(unsigned id, const Entry& e, const char* title = "Row")
    {
        Json::Value sku;
        sku["id"] = id;
        sku["cost"] = e.cost;
        sku["quantity"] = e.quantity;
        sku["deliverable_identifier"] = e.deliverable;
        sku["title"] = title;
        sku["description"] = "About it";
        sku["category"] = e.category;
        sku["currency_identifier"] = COIN_CURRENCY_ID;
        return sku;
    }

    inline Json::Value Deliverable(bool unique)
    {
        Json::Value deliverable;
        deliverable["unique"] = unique;
        return deliverable;
    }

    class Fixture : public AchievementTest::Fixture
    {
    protected:
        void SetUp() override
        {
            AchievementTest::Fixture::SetUp();
            m_savedFont = game_work.pFont;
            m_savedScreen = game_work.screenSize;
            game_work.pFont = &m_font;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.loadingSave = false;
            Ombrel::InventoryManager::CURRENCY_INFO coin;
            std::memset(&coin, 0, sizeof coin);
            std::strncpy(coin.identifier, COIN_CURRENCY_ID, sizeof coin.identifier - 1);
            Ombrel::InventoryManager::GetInstance()->UpdateCurrency(coin);
            StatisticsManager::GetInstance()->SetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT, 0);
            ShopItem::currentPurchaseItem = nullptr;
            ShopItem::buttonWasSelected = false;
            Ombrel::InventoryManager::GetInstance()->ClearMetaData();
            // The shop was built before the test's files, font and screen: its rows' shared
            // buttons are made again when a test needs them.
            ShopItem::UnloadStaticContent();
            m_shop.Enter();
            m_shop.SetCurrentCategory(3);
            // The pack's effect table; without a sound device a started effect still takes
            // its voice, which is what the tests read.
            m_savedAudio = Settings::AUDIO_ENABLED;
            Settings::AUDIO_ENABLED = true;
            m_sound.reset(new GameSound());
            game_work.pSound = m_sound.get();
        }
        void TearDown() override
        {
            m_rows.clear();
            m_tabs.clear();
            ShopItem::UnloadStaticContent();
            ShopItem::UnloadTextures();
            Ombrel::InventoryManager::GetInstance()->ClearMetaData();
            game_work.pSound = nullptr;
            m_sound.reset();
            Settings::AUDIO_ENABLED = m_savedAudio;
            game_work.pFont = m_savedFont;
            game_work.screenSize = m_savedScreen;
            AchievementTest::Fixture::TearDown();
        }

        // Leaves the shop through its back button, tab and menu, and lets it fade out; the
        // back key's effects are taken.
        void CloseShop()
        {
            const float frameTime = game_work.frameTime;
            game_work.frameTime = 1.0f / 60.0f;
            if (m_shop.GetCurrentCategory() >= 0)
                m_shop.BackCalled();
            m_shop.BackCalled();
            for (int i = 0; i < 8 && m_shop.IsActive(); ++i)
                m_shop.Update(*Game::GetInstance());
            game_work.frameTime = frameTime;
            TakeEffects();
        }

        // The effects started since the last call, in voice order.
        std::vector<int> TakeEffects()
        {
            std::vector<int> started;
            for (int i = 0; i < GameSound::NUM_VOICES; ++i)
                if (!m_sound->GetVoice(i).free && m_sound->GetVoice(i).effect >= 0)
                    started.push_back(m_sound->GetVoice(i).effect);
            m_sound->KillAll();
            m_sound->Update();
            return started;
        }

        static int& Coins() { return Stocked().m_currencies[COIN_CURRENCY_ID]; }
        static int& Owned(const std::string& id) { return Stocked().m_items[id]; }
        static int SaveRequests() { return GameSaveSystem::GetInstance()->GetSaveRequests(); }
        static u32 CoinsSpent()
        {
            return StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT);
        }

        // A row of the shop from a new catalogue entry, kept by the test.
        ShopItem* Row(const Entry& e, const char* title = "Row")
        {
            m_rows.emplace_back(new ShopItem(&m_shop, Sku(NewUniqueId(), e, title), Deliverable(e.unique)));
            return m_rows.back().get();
        }
        // The unique identifier of a row, as the inventory counts it.
        static std::string Unique(ShopItem* row) { return row->GetUniqueItemID()->c_str(); }
        // The row's tab-file element, parsed from text.
        static void Apply(ShopItem* row, const char* elementText)
        {
            TiXmlDocument document;
            document.Parse(elementText);
            row->LoadXMLData(document.RootElement());
        }

        FakeFont m_font;
        std::vector<std::unique_ptr<ShopItem>> m_rows;
        std::vector<std::unique_ptr<ShopTab>> m_tabs;

    private:
        Ombrel::FontCacheObjectTTF* m_savedFont = nullptr;
        std::unique_ptr<GameSound> m_sound;
        bool m_savedAudio = false;
        _Vector2<float> m_savedScreen;
    };
    // The same with the display's window at the logical 480 x 320, so that a touch's device
    // position is its logical one.
    class LogicalWindowFixture : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            Ombrel::OmbrelRectangleT<long>& window = Window::Rect(Ombrel::DisplayManager::GetInstance());
            m_window = window;
            window = Ombrel::OmbrelRectangleT<long>(0, 0, 480, 320);
        }
        void TearDown() override
        {
            Window::Rect(Ombrel::DisplayManager::GetInstance()) = m_window;
            Fixture::TearDown();
        }

    private:
        Ombrel::OmbrelRectangleT<long> m_window;
    };
}
