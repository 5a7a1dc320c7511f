// Shop rows of a tab drawn on a real GL context: an owned, equipped row, a hidden row the
// player does not own and a priced row, laid out from the top of the list as the tab does;
// then a tap that opens the priced row and a press of its buy button while it opens.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/Touch.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "Source/Input/InputEvent.h"
#include "tests/Game/Progress/ShopTestSupport.h"
#include "tests/Support/HeadlessGL.h"
#include "tests/Support/LogicalCapture.h"

namespace
{
    const uint8_t SHOP_CAPTURE_DARK[3] = {0x26, 0x32, 0x4a};
    const uint8_t SHOP_CAPTURE_LIGHT[3] = {0x3a, 0x4a, 0x66};
    const uint8_t SHOP_CAPTURE_TICK[3] = {0x20, 0xe0, 0x40};
    const uint8_t SHOP_CAPTURE_COIN[3] = {0xf0, 0xb8, 0x28};
    const uint8_t SHOP_CAPTURE_BLACK[3] = {0, 0, 0};

    class ShopRowsCapture : public ShopTest::Fixture
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(HeadlessGL::Ensure());
            ShopTest::Fixture::SetUp();
            Ombrel::FontInterface* fonts = Ombrel::FontInterface::GetInstance();
            ASSERT_TRUE(fonts->Initialize(1.0f, 1.0f, Ombrel::ATLAS_TEXTURE_MODE_A8, false));
            m_realFont.reset(new Ombrel::FontCacheObjectTTF("fonts/rurezorirovev.ttf", fonts, 256, 256));
            game_work.pFont = m_realFont.get();
            m_batch = game_work.pBatch;
            game_work.pBatch = new Batch();
            int sizes[2] = {256, 256};
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
            Ombrel::Simple2DSystem::Init(2, sizes);
            Ombrel::OmbrelRectangleT<long>& window = ShopTest::Window::Rect(Ombrel::DisplayManager::GetInstance());
            m_window = window;
            window = Ombrel::OmbrelRectangleT<long>(0, 0, 480, 320);
            for (int i = 0; i < 4; ++i)
                game_work.touch[i].Init(i);
            Frame(nullptr);
            Frame(nullptr);
        }
        void TearDown() override
        {
            m_tab.reset();
            ShopTest::Fixture::TearDown();
            Ombrel::Simple2DSystem::Destroy();
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
            delete game_work.pBatch;
            game_work.pBatch = m_batch;
            m_realFont.reset();
            Ombrel::FontInterface::GetInstance()->Shutdown();
            ShopTest::Window::Rect(Ombrel::DisplayManager::GetInstance()) = m_window;
        }

        // One frame of the first touch slot, a finger at the logical point or none.
        void Frame(const _Vector2<float>* finger) { ShopTest::FeedTouch(game_work.touch[0], finger); }

        // The tab's layout: rows from the top edge of the list at y 112 down, each taking
        // its height.
        void Layout()
        {
            _Vector2<float> cursor(0.0f, 84.0f);
            const std::vector<ShopItem*>& rows = m_tab->GetItems();
            for (size_t i = 0; i < rows.size(); ++i)
            {
                rows[i]->Update(*Game::GetInstance(), m_tab.get(), static_cast<int>(i), &cursor);
                cursor.y -= rows[i]->GetHeight();
            }
        }

        void Capture()
        {
            LogicalCapture::BeginFrame();
            game_work.pBatch->Begin();
            const std::vector<ShopItem*>& rows = m_tab->GetItems();
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i]->Draw(*Game::GetInstance(), m_tab.get(), static_cast<int>(i));
            game_work.pBatch->Draw();
            m_pixels = LogicalCapture::EndFrame();
        }

        bool Is(float x, float y, const uint8_t (&colour)[3]) const
        {
            return LogicalCapture::Is(LogicalCapture::At(m_pixels, x, y), colour[0], colour[1], colour[2]);
        }
        int LightPixels(float left, float bottom, float right, float top) const
        {
            int n = 0;
            for (float y = bottom; y < top; y += 0.5f)
                for (float x = left; x < right; x += 0.5f)
                {
                    const uint8_t* p = LogicalCapture::At(m_pixels, x, y);
                    n += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
                }
            return n;
        }

        ShopItem* Add(const ShopTest::Entry& e, const char* element)
        {
            ShopItem* row = new ShopItem(&m_shop, ShopTest::Sku(ShopTest::NewUniqueId(), e), ShopTest::Deliverable(e.unique));
            Apply(row, element);
            m_tab->AddItem(row);
            return row;
        }

        std::unique_ptr<Ombrel::FontCacheObjectTTF> m_realFont;
        std::unique_ptr<ShopTab> m_tab;
        std::vector<uint8_t> m_pixels;

    private:
        Batch* m_batch = nullptr;
        Ombrel::OmbrelRectangleT<long> m_window;
    };
}

TEST_F(ShopRowsCapture, OwnedHiddenAndPricedRowsThenATapOpensAPricedRowBeforeItsButtonActs)
{
    m_tab.reset(new ShopTab(&m_shop, 3));
    m_tab->LoadSettings();
    ShopItem* owned = Add({900, "CAPTURE_OWNED", "Other", true, 1},
                          "<item><icon>tophat</icon><equipable>true</equipable></item>");
    ShopItem* hidden = Add({100, "CAPTURE_HIDDEN", "Other", true, 1},
                           "<item><icon>defaultbody</icon><hidden>true</hidden></item>");
    ShopItem* priced = Add({2500, "CAPTURE_PRICED", "Other", true, 1}, "<item><icon>consumablerevive</icon></item>");
    Owned(Unique(owned)) = 1;
    owned->SetPrompt(true);
    owned->EquipItem();
    ASSERT_TRUE(owned->IsEquiped());
    ShopItem::LoadTextures();
    ShopItem::LoadStaticContent();
    m_tab->LoadContent();
    m_tab->UpdateInformation();
    EXPECT_STREQ(priced->GetCostString(), "2,500");

    Layout();
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetHeight(), 0.0f);
    EXPECT_EQ(priced->GetPosition().y, 28.0f) << "the hidden row takes no room";
    Capture();

    // The owned row (row 0, dark): its tick on the icon, no coin; the priced row (row 2,
    // dark too) straight below it with its coin and cost; nothing further down.
    EXPECT_TRUE(Is(-158.5f, 68.0f, SHOP_CAPTURE_TICK));
    EXPECT_TRUE(Is(178.5f, 85.0f, SHOP_CAPTURE_DARK));
    EXPECT_EQ(LightPixels(120.0f, 78.0f, 168.0f, 90.0f), 0) << "no cost on the owned row";
    EXPECT_TRUE(Is(178.5f, 29.0f, SHOP_CAPTURE_COIN));
    EXPECT_GT(LightPixels(120.0f, 22.0f, 168.0f, 34.0f), 20) << "the cost text";
    EXPECT_TRUE(Is(100.0f, 40.0f, SHOP_CAPTURE_DARK));
    EXPECT_FALSE(Is(100.0f, 40.0f, SHOP_CAPTURE_LIGHT));
    EXPECT_TRUE(Is(100.0f, -28.0f, SHOP_CAPTURE_BLACK));

    // A tap on the closed priced row opens it; its buy button is pressed at every stage.
    ASSERT_TRUE(priced->InputUpdate(*Game::GetInstance(), _Vector2<float>(0.0f, 28.0f)));
    EXPECT_FALSE(owned->InputUpdate(*Game::GetInstance(), _Vector2<float>(0.0f, 28.0f)));
    priced->SetHighlighted(true, false);
    Coins() = 3000;
    const _Vector2<float> buy(174.5f, 28.0f - 48.0f);
    const float heights[] = {84.0f, 98.0f, 105.0f, 108.5f, 110.25f, 111.125f, 112.0f};
    // Not scaled by the frame time.
    game_work.frameTime = 0.5f;
    for (int f = 0; f < 7; ++f)
    {
        // A touch in every third frame: pressed then, released two frames later.
        Frame(f % 3 == 0 ? &buy : nullptr);
        Layout();
        EXPECT_EQ(priced->GetHeight(), heights[f]) << "frame " << f;
        EXPECT_EQ(Owned(Unique(priced)), 0) << "frame " << f;
    }
    // The press that began at 112 ends in a purchase.
    for (int f = 7; f < 9; ++f)
    {
        Frame(nullptr);
        Layout();
    }
    EXPECT_EQ(Owned(Unique(priced)), 1);
    EXPECT_EQ(Coins(), 500);
    Capture();
    // The open row reaches down over where the next row would be.
    EXPECT_FALSE(Is(100.0f, -28.0f, SHOP_CAPTURE_BLACK));
}
