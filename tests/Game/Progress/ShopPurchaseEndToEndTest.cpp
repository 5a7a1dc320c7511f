// The real executable headless on the fixed frame step: the title's shop button opens the
// shop, the first category opens the fashion tab, a tap opens its first row and the row's buy
// button buys the top hat for 100 of the 1,000 coins of the first start, with the bought
// popup; the next start's shop shows the balance that is left.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // A tap held two frames at a logical point (top-left origin, 480 x 320), in device pixels
    // of the 1024 x 600 screen.
    std::string ShopRunTap(int frame, float x, float y)
    {
        char at[32];
        std::snprintf(at, sizeof at, "%d %d", static_cast<int>(x * 1024.0f / 480.0f),
                      static_cast<int>(y * 600.0f / 320.0f));
        return std::to_string(frame) + " touch down 0 " + at + "\n" + std::to_string(frame + 2) + " touch up 0 " + at +
               "\n";
    }

    class ShopPurchaseEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        ShopPurchaseEndToEnd() : Fixture("skarvel-shop") {}

        std::vector<SkarvelRun::TraceLine> RunShop(const std::string& script, int frames)
        {
            WriteScript(script);
            EXPECT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                          " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
                      0)
                << m_err;
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }
        // The first frame at or after from whose field has the value; -1 when none.
        static int FirstFrame(const std::vector<SkarvelRun::TraceLine>& trace, const char* field, double value,
                              int from = 0)
        {
            for (const SkarvelRun::TraceLine& line : trace)
                if (line.Number("frame") >= from && line.Number(field) == value)
                    return static_cast<int>(line.Number("frame"));
            return -1;
        }
    };
}

TEST_F(ShopPurchaseEndToEnd, TheTitlesShopButtonLeadsToABoughtTopHat)
{
    const std::string script = ShopRunTap(20, 40.0f, 290.0f) + ShopRunTap(40, 60.0f, 108.0f) +
                               ShopRunTap(50, 233.0f, 76.0f) + ShopRunTap(62, 407.5f, 124.0f);
    std::vector<SkarvelRun::TraceLine> trace = RunShop(script, 90);
    const int shop = FirstFrame(trace, "task", 7.0);
    ASSERT_GT(shop, 20) << "the shop button opens the shop";
    // The counter follows the balance from the first update after the 0.0625 s fade in: the
    // fade ends in the fourth update after the one that entered the shop.
    EXPECT_EQ(FirstFrame(trace, "shopcoins", 1000.0), shop + 5) << "the first start's balance";
    const int tab = FirstFrame(trace, "shopcategory", 0.0);
    ASSERT_GT(tab, 40);
    const int bought = FirstFrame(trace, "shoppopup", 0.0);
    ASSERT_GT(bought, 62) << "the buy button buys";
    EXPECT_EQ(FirstFrame(trace, "shopcoins", 900.0), bought) << "the price paid in the frame of the purchase";
    EXPECT_EQ(FirstFrame(trace, "shoppopup", 3.0), -1) << "no failure on the way";

    trace = RunShop(ShopRunTap(20, 40.0f, 290.0f), 40);
    const int again = FirstFrame(trace, "task", 7.0);
    ASSERT_GT(again, 20);
    EXPECT_EQ(FirstFrame(trace, "shopcoins", 900.0), again + 5) << "the next start keeps the balance";
}
