// The real executable headless on the fixed frame step: the title's shop button opens the
// shop, the first category opens the fashion tab, a tap opens its first row and the row's buy
// button buys the top hat for 100 of the 1,000 coins of the first start, with the bought
// popup, after which the lab hair and lab coat it made owned show their rows; the purchase is
// kept in the statistics, the inventory backup and the online service's local documents of
// the guest; the next start's shop shows the balance that is left and the top hat's row as
// owned and worn, without its price; its gadgets tab sells the magnet, which goes into the
// first gadget slot and is in use at the start after, which finds head starts held under their
// former item moved at the load and whose Other tab sells it the long head start. Another
// first start buys the Other tab's bomb, revive and head start, each booked where a run's
// buttons count them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "Source/File/StringHash.h"
#include "Source/Types/Types.h"
#include "tests/Game/Progress/ShopRunSupport.h"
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

    // The column's tab in the title's top right corner, then the open column's shop button.
    std::string ColumnShopTaps()
    {
        return ShopRunTap(20, 471.0f, 15.0f) + ShopRunTap(30, 409.0f, 25.0f);
    }

    // The throw-away key pair of the service's local documents.
    const char* const SHOP_E2E_KEY = "Hs6tQ1wE9rN3yU5i";
    const char* const SHOP_E2E_IV = "pL4kJ7gD2sA8zX0c";

    // The inventory backup: the balance, each item's quantity and the metadata entries.
    struct ShopBackup
    {
        s32 coins = -1;
        std::map<std::string, s32> items;
        std::map<std::string, std::string> metadata;
        bool whole = false;
    };

    // A zero-filled text field of 64 bytes.
    std::string ShopBackupField(const std::string& bytes, size_t at)
    {
        const std::string field = bytes.substr(at, 64);
        return field.substr(0, field.find('\0'));
    }

    ShopBackup ReadShopBackup(const std::string& bytes)
    {
        ShopBackup backup;
        if (bytes.size() < 12)
            return backup;
        backup.coins = SkarvelRun::ValueAt<s32>(bytes, 4);
        size_t at = 12;
        for (u32 n = SkarvelRun::ValueAt<u32>(bytes, 8); n > 0 && at + 68 <= bytes.size(); --n, at += 68)
            backup.items[ShopBackupField(bytes, at)] = SkarvelRun::ValueAt<s32>(bytes, at + 64);
        if (at + 4 > bytes.size())
            return backup;
        u32 entries = SkarvelRun::ValueAt<u32>(bytes, at);
        for (at += 4; entries > 0 && at + 128 <= bytes.size(); --entries, at += 128)
            backup.metadata[ShopBackupField(bytes, at + 64)] = ShopBackupField(bytes, at);
        backup.whole = entries == 0 && at == bytes.size();
        return backup;
    }

    // The value of a statistic in the statistics file (a count, then key and value pairs);
    // -1 when the key is not there.
    long long ShopStatistic(const std::string& bytes, u32 key)
    {
        for (size_t at = 4; at + 8 <= bytes.size(); at += 8)
            if (SkarvelRun::ValueAt<u32>(bytes, at) == key)
                return SkarvelRun::ValueAt<u32>(bytes, at + 4);
        return -1;
    }

    // The middle of the popup's nine-slice panel (3a60aa).
    const uint8_t SHOP_E2E_POPUP[3] = {0x3a, 0x60, 0xaa};
    const uint8_t SHOP_E2E_MAGNET[3] = {0x00, 0xe0, 0xff};

    bool ShopColourIs(const uint8_t* pixel, const uint8_t (&colour)[3])
    {
        for (int i = 0; i < 3; ++i)
            if (std::abs(pixel[i] - colour[i]) > 6)
                return false;
        return true;
    }

    // The pixels of a colour in a box of the 1024 x 600 frame.
    int ShopColourPixels(const StandIn::RgbaImage& image, const uint8_t (&colour)[3], int x0, int x1, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += ShopColourIs(image.Pixel(x, y), colour) ? 1 : 0;
        return n;
    }

    // The light grey to white pixels (a row's name) in a box of the 1024 x 600 frame.
    int ShopLightPixels(const StandIn::RgbaImage& image, int x0, int x1, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint8_t* p = image.Pixel(x, y);
                n += p[0] > 150 && p[1] > 150 && p[2] > 150;
            }
        return n;
    }

    // The pixels of a kind in a box of logical points (top-left origin, 480 x 320).
    template <typename Kind>
    int ShopLogicalPixels(const StandIn::RgbaImage& image, float x0, float x1, float y0, float y1, Kind kind)
    {
        int n = 0;
        for (int y = static_cast<int>(y0 * 600.0f / 320.0f); y < static_cast<int>(y1 * 600.0f / 320.0f); ++y)
            for (int x = static_cast<int>(x0 * 1024.0f / 480.0f); x < static_cast<int>(x1 * 1024.0f / 480.0f); ++x)
                n += kind(image.Pixel(x, y)) ? 1 : 0;
        return n;
    }

    // The columns that the dark pixels (a text's stroke) of a box of the 1024 x 600 frame reach.
    struct ShopExtent
    {
        int left = -1, right = -1;
    };
    ShopExtent ShopDarkExtent(const StandIn::RgbaImage& image, int x0, int x1, int y0, int y1)
    {
        ShopExtent extent;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint8_t* p = image.Pixel(x, y);
                if (p[0] + p[1] + p[2] >= 150)
                    continue;
                extent.left = extent.left < 0 || x < extent.left ? x : extent.left;
                extent.right = x > extent.right ? x : extent.right;
            }
        return extent;
    }

    // The first column of the coin counter's white digits, -1 without any.
    int ShopCounterLeft(const StandIn::RgbaImage& image)
    {
        for (int x = 820; x < 962; ++x)
            for (int y = 35; y < 58; ++y)
            {
                const uint8_t* p = image.Pixel(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                    return x;
            }
        return -1;
    }

    class ShopPurchaseEndToEnd : public ShopRunFixture
    {
    protected:
        ShopPurchaseEndToEnd() : ShopRunFixture("skarvel-shop") {}

        void SetUp() override
        {
            SkarvelRun::Fixture::SetUp();
            std::filesystem::create_directories(m_dir + "/run/data");
            std::ofstream(m_dir + "/run/data/servicekeys.txt")
                << "CorvixNetLocalKey=" << SHOP_E2E_KEY << "\nCorvixNetLocalIV=" << SHOP_E2E_IV << "\n";
        }
        std::string Saved(const std::string& name) const { return m_dir + "/run/data/savedir/" + name; }
        // A local document of the guest, decrypted with openssl and parsed; null when either fails.
        Json::Value Document(const std::string& name) const
        {
            const std::string plain = m_dir + "/plain.txt";
            const std::string command = "openssl enc -d -aes-128-cbc -nopad -K " + SkarvelRun::Hex(SHOP_E2E_KEY) +
                                        " -iv " + SkarvelRun::Hex(SHOP_E2E_IV) + " -in '" +
                                        Saved("quenwick/corvixnet/skarvel/guest/" + name) + "' -out '" + plain + "'";
            Json::Value value;
            if (std::system(command.c_str()) != 0)
                return value;
            std::string text = SkarvelRun::ReadAll(plain);
            text = text.substr(0, text.find('\0'));
            if (!Ombrel::ParseJsonText(text, value))
                return Json::Value();
            return value;
        }

        // Writes a local document of the guest as the game does: its text, NUL-padded and
        // encrypted with openssl.
        bool WriteDocument(const std::string& name, const Json::Value& value) const
        {
            std::string text = Json::FastWriter().write(value);
            text.append(16 - text.size() % 16, '\0');
            const std::string plain = m_dir + "/plain.txt";
            std::ofstream(plain, std::ios::binary | std::ios::trunc) << text;
            const std::string command = "openssl enc -e -aes-128-cbc -nopad -K " + SkarvelRun::Hex(SHOP_E2E_KEY) +
                                        " -iv " + SkarvelRun::Hex(SHOP_E2E_IV) + " -in '" + plain + "' -out '" +
                                        Saved("quenwick/corvixnet/skarvel/guest/" + name) + "'";
            return std::system(command.c_str()) == 0;
        }
    };
}

TEST_F(ShopPurchaseEndToEnd, TheTitlesShopButtonLeadsToABoughtTopHatAndMagnet)
{
    const std::string script = ColumnShopTaps() + ShopRunTap(40, 60.0f, 108.0f) +
                               ShopRunTap(50, 233.0f, 76.0f) + ShopRunTap(62, 407.5f, 124.0f);
    std::vector<SkarvelRun::TraceLine> trace = RunShop(script, 151, "70,150");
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
    // A frame of the bought popup: its text is the black-stroked "Bought!" in the middle of the
    // panel, and the counter's text in the condensed figures, right-aligned, starts where "900"
    // starts, not "1,000".
    StandIn::RgbaImage popup;
    ASSERT_TRUE(Frame(70, popup));
    EXPECT_TRUE(ShopColourIs(popup.Pixel(512, 200), SHOP_E2E_POPUP)) << "the popup's panel";
    const ShopExtent stroke = ShopDarkExtent(popup, 120, 900, 170, 430);
    EXPECT_NEAR(stroke.left, 306, 12) << "the text of string 804";
    EXPECT_NEAR(stroke.right, 716, 12);
    EXPECT_NEAR(ShopCounterLeft(popup), 913, 8) << "the counter shows 900";
    // Once the popup has gone: the purchase made the lab hair and lab coat (hidden until owned)
    // owned, and their rows under the suit's show their names.
    ASSERT_GT(FirstFrame(trace, "shoppopup", -1.0, bought), bought);
    ASSERT_LT(FirstFrame(trace, "shoppopup", -1.0, bought), 150);
    StandIn::RgbaImage after;
    ASSERT_TRUE(Frame(150, after));
    EXPECT_GT(ShopLightPixels(after, 190, 420, 440, 480), 200) << "the lab hair's name";
    EXPECT_GT(ShopLightPixels(after, 190, 420, 545, 585), 200) << "the lab coat's name";
    // The lab hair's icon is a face under brown hair, not a bald one.
    auto brown = [](const uint8_t* p) {
        return p[0] > 70 && p[0] < 175 && p[1] > 35 && p[1] < 115 && p[2] < 75 && p[0] > p[1] + 25 && p[1] > p[2] + 10;
    };
    EXPECT_GT(ShopLogicalPixels(after, 36.0f, 84.0f, 225.0f, 265.0f, brown), 150) << "the lab hair's hair";

    // What the purchase left behind after the exit.
    EXPECT_EQ(ShopStatistic(SkarvelRun::ReadAll(Saved("statisticsmanagersavedata.dat")), 0x3DEBA1A2u), 100)
        << "the coins spent";
    const std::string bytes = SkarvelRun::ReadAll(Saved("inventorybackup0.bak"));
    const ShopBackup backup = ReadShopBackup(bytes);
    EXPECT_TRUE(backup.whole) << SkarvelRun::Hex(bytes);
    EXPECT_EQ(backup.coins, 900);
    EXPECT_EQ(backup.items.count("5001") ? backup.items.at("5001") : -1, 1);
    EXPECT_EQ(backup.metadata.count("CLOTHING_HEAD") ? backup.metadata.at("CLOTHING_HEAD") : "", "TOPHAT");
    const Json::Value bank = Document("bank.json");
    EXPECT_EQ(bank["currencies"]["net.skarvel.game.coins"]["differenceSinceLastSync"].asInt(), -100) << bank;
    const Json::Value inventory = Document("inventory.json");
    EXPECT_EQ(inventory["items"]["5001"]["differenceSinceLastSync"].asInt(), 1) << inventory;
    const Json::Value metadata = Document("metadata.json");
    EXPECT_EQ(metadata["value"]["equipped"]["CLOTHING_HEAD"].asString(), "TOPHAT") << metadata;

    // The next start: the balance that is left, and in the fashion tab the top hat owned, worn
    // and without its price.
    // Then back to the menu, the gadgets tab, its first row and its buy button: the magnet
    // goes into the first gadget slot.
    trace = RunShop(ColumnShopTaps() + ShopRunTap(40, 60.0f, 108.0f) + ShopRunTap(54, 40.0f, 19.0f) +
                        ShopRunTap(66, 60.0f, 228.0f) + ShopRunTap(78, 233.0f, 102.0f) +
                        ShopRunTap(90, 407.5f, 150.5f),
                    177, "176");
    const int again = FirstFrame(trace, "task", 7.0);
    ASSERT_GT(again, 20);
    EXPECT_EQ(FirstFrame(trace, "shopcoins", 900.0), again + 5) << "the next start keeps the balance";
    ASSERT_GE(trace.size(), 53u);
    SkarvelRun::TraceLine& fashion = trace[52];
    ASSERT_EQ(fashion.Number("shopcategory"), 0.0);
    const std::string rows = "," + fashion.fields["shoprows"] + ",";
    EXPECT_NE(rows.find(",5001:ot,"), std::string::npos) << rows;
    EXPECT_EQ(FirstFrame(trace, "shopcategory", 4.0), 69);
    const int gadget = FirstFrame(trace, "shoppopup", 0.0);
    EXPECT_GT(gadget, 90) << "the gadget bought";
    EXPECT_EQ(FirstFrame(trace, "shoppopup", 3.0), -1);
    EXPECT_EQ(Document("metadata.json")["value"]["equipped"]["PERK_SLOT_1"].asString(), "PERK_MAGNET01");
    // Once the popup has gone, the magnet's icon has grown into the first slot display.
    StandIn::RgbaImage slots;
    ASSERT_TRUE(Frame(176, slots));
    EXPECT_TRUE(ShopColourIs(SkarvelRun::ViewPixel(slots, 36.0f, 134.0f), SHOP_E2E_MAGNET)) << "the first slot";
    EXPECT_FALSE(ShopColourIs(SkarvelRun::ViewPixel(slots, 96.0f, 134.0f), SHOP_E2E_MAGNET)) << "the second slot";
    // The filled slot sits below the window's top edge and beside the heading, clear of its rows
    // (the top 75 pixels) left of x 544, where the slot begins on the bar's stretch for the slots.
    EXPECT_EQ(ShopColourPixels(slots, SHOP_E2E_MAGNET, 480, 800, 0, 6), 0) << "a slot at the top edge";
    EXPECT_EQ(ShopColourPixels(slots, SHOP_E2E_MAGNET, 150, 544, 0, 75), 0) << "a slot over the heading";
    // A gap between the heading's last letter (its white, left of the slot's middle at x 589)
    // and the slot's disc.
    int headingRight = -1, slotLeft = 1024;
    for (int y = 0; y < 75; ++y)
        for (int x = 400; x < 700; ++x)
        {
            const uint8_t* p = slots.Pixel(x, y);
            if (x < 575 && p[0] > 200 && p[1] > 200 && p[2] > 200)
                headingRight = std::max(headingRight, x);
            if (ShopColourIs(p, SHOP_E2E_MAGNET))
                slotLeft = std::min(slotLeft, x);
        }
    ASSERT_GT(headingRight, 0) << "the heading";
    EXPECT_GE(slotLeft - headingRight, 24) << "the slot touches the heading's last letter";
    // In the magnet's open row its icon fills the blank disc drawn under it: left of the icon
    // and below it the open row's blue, with no dark rim of a wider disc around the icon.
    int iconLeft = 1024, iconRight = -1, iconTop = 600, iconBottom = -1;
    for (int y = 100; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (ShopColourIs(slots.Pixel(x, y), SHOP_E2E_MAGNET))
            {
                iconLeft = std::min(iconLeft, x);
                iconRight = std::max(iconRight, x);
                iconTop = std::min(iconTop, y);
                iconBottom = std::max(iconBottom, y);
            }
    ASSERT_GT(iconRight - iconLeft, 40) << "no magnet icon in its row";
    const int iconX = (iconLeft + iconRight) / 2, iconY = (iconTop + iconBottom) / 2;
    auto dark = [&slots](int x, int y) {
        const uint8_t* p = slots.Pixel(x, y);
        return std::max({p[0], p[1], p[2]}) < 0x30;
    };
    int rim = 0;
    for (int d = 6; d <= 24; ++d)
        rim += (dark(iconLeft - d, iconY) ? 1 : 0) + (dark(iconX, iconBottom + d) ? 1 : 0);
    EXPECT_EQ(rim, 0) << "a disc wider than the magnet's icon, around its icon at " << iconX << ", " << iconY;

    // The start after that has the magnet in use. The two head starts the guest holds under
    // the item that sold them before, 7001, are the run's at the load, moved in the document
    // onto the item the run's button spends. Its Other tab shows the long head start below
    // the head start, held, and its fourth row's buy button buys one for 400 of the 400 coins
    // left, counted where the run's long head start button reads it.
    Json::Value held = Document("inventory.json");
    ASSERT_TRUE(held.isObject());
    held["items"]["7001"]["count"] = 2;
    ASSERT_TRUE(WriteDocument("inventory.json", held));
    trace = RunShop(ColumnShopTaps() + ShopRunTap(40, 420.0f, 108.0f) + ShopRunTap(50, 233.0f, 244.0f) +
                        ShopRunTap(62, 407.5f, 292.0f),
                    121, "48,120");
    char magnet[16];
    std::snprintf(magnet, sizeof magnet, "%08x", static_cast<unsigned>(StringHash("PERK_MAGNET")));
    EXPECT_EQ(trace.back().fields["gadget1"], magnet);
    EXPECT_EQ(trace.back().fields["gadget2"], "00000000");
    const int other = FirstFrame(trace, "shopcategory", 3.0);
    ASSERT_GT(other, 40);
    ASSERT_LT(static_cast<size_t>(other), trace.size());
    EXPECT_EQ(trace[other].Number("longheadstarts"), 0.0);
    const std::string offered = "," + trace[other].fields["shoprows"] + ",";
    const int moved = FirstFrame(trace, "headstarts", 2.0);
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 20) << "held once loaded, before the first tap";
    int kept = 0;
    for (const SkarvelRun::TraceLine& line : trace)
        kept += line.Number("frame") >= moved && line.Number("headstarts") == 2.0;
    EXPECT_EQ(kept, static_cast<int>(trace.size()) - moved + 1) << "held from then on";
    EXPECT_NE(offered.find(",13143:oc,36043:c,"), std::string::npos) << offered;
    const int longBought = FirstFrame(trace, "shoppopup", 0.0, other);
    ASSERT_GT(longBought, 62) << "the long head start bought";
    EXPECT_EQ(FirstFrame(trace, "shopcoins", 0.0, other), longBought);
    EXPECT_EQ(FirstFrame(trace, "longheadstarts", 1.0), longBought);
    EXPECT_EQ(FirstFrame(trace, "shoppopup", 3.0), -1);
    held = Document("inventory.json")["items"];
    EXPECT_EQ(held["36043"]["differenceSinceLastSync"].asInt(), 1);
    EXPECT_EQ(held["7001"]["count"].asInt() + held["7001"]["differenceSinceLastSync"].asInt(), 0) << held;
    EXPECT_EQ(held["13143"]["differenceSinceLastSync"].asInt(), 2) << held;
}

// The Other tab: the bomb, the revive and the head start in the tab file's order, each on
// its own icon; the three bought one after the other for the first start's 1,000 coins, each
// booked under the identifier that a run's button counts (the trace's "bombs", "revives" and
// "headstarts" read them there) and kept in the service's local documents. The category
// menu before it shows each tab's own picture on its button.
TEST_F(ShopPurchaseEndToEnd, TheOtherTabSellsTheBombReviveAndHeadStartARunSpends)
{
    // Each row opened and its buy button pressed once the last popup has gone. The bought row
    // stays open (112 high) until the next one opens, so the next row's top band is tapped
    // 112 below the open row's, and once open it lies 56 below it.
    std::string script = ColumnShopTaps() + ShopRunTap(40, 420.0f, 108.0f);
    for (int row = 0; row < 3; ++row)
        script += ShopRunTap(50 + 100 * row, 233.0f, row == 0 ? 76.0f : 76.0f + 56.0f * (row - 1) + 112.0f) +
                  ShopRunTap(62 + 100 * row, 407.5f, 124.0f + 56.0f * row);
    std::vector<SkarvelRun::TraceLine> trace = RunShop(script, 351, "39,48,350");
    const int tab = FirstFrame(trace, "shopcategory", 3.0);
    ASSERT_GT(tab, 40) << "the category button opens the Other tab";

    // The category menu, faded in, before the tap: each button shows its own tab's picture
    // over the light, centred 10 above the button's middle, so that no two buttons' picture
    // areas look alike.
    const int shown = FirstFrame(trace, "shopcoins", 1000.0);
    ASSERT_GT(shown, 0);
    ASSERT_LE(shown, 39) << "the menu has faded in by the captured frame";
    StandIn::RgbaImage menu;
    ASSERT_TRUE(Frame(39, menu));
    auto pictureDifference = [&menu](int a, int b) {
        int n = 0;
        for (float dy = -24.0f; dy < 24.0f; dy += 1.0f)
            for (float dx = -24.0f; dx < 24.0f; dx += 1.0f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(menu, -180.0f + 120.0f * (a % 4) + dx,
                                                         62.0f - 120.0f * (a / 4) + dy);
                const uint8_t* q = SkarvelRun::ViewPixel(menu, -180.0f + 120.0f * (b % 4) + dx,
                                                         62.0f - 120.0f * (b / 4) + dy);
                n += std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 48;
            }
        return n;
    };
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            EXPECT_GT(pictureDifference(a, b), 400) << "the pictures of categories " << a << " and " << b;
    ASSERT_LT(static_cast<size_t>(tab), trace.size());
    const std::string before = "," + trace[tab].fields["shoprows"];
    EXPECT_EQ(before.find(",5753:c,5763:c,13143:c"), 0u) << before;
    const char* const held[3] = {"bombs", "revives", "headstarts"};
    for (const char* field : held)
        EXPECT_EQ(trace[tab].Number(field), 0.0) << field;

    // Each purchase: the bought popup, the price, and one more of that item held.
    const int prices[3] = {250, 500, 250};
    int coins = 1000, from = tab;
    for (int row = 0; row < 3; ++row)
    {
        const int bought = FirstFrame(trace, "shoppopup", 0.0, from);
        ASSERT_GT(bought, 62 + 100 * row - 1) << held[row];
        coins -= prices[row];
        EXPECT_EQ(FirstFrame(trace, "shopcoins", coins, from), bought) << held[row];
        EXPECT_EQ(FirstFrame(trace, held[row], 1.0), bought) << held[row];
        from = FirstFrame(trace, "shoppopup", -1.0, bought);
        ASSERT_GT(from, bought) << held[row];
        ASSERT_LT(from, 150 + 100 * row) << "the popup has gone before the next row's tap";
    }
    EXPECT_EQ(FirstFrame(trace, "shoppopup", 3.0), -1) << "no failure on the way";
    SkarvelRun::TraceLine& last = trace.back();
    const std::string after = "," + last.fields["shoprows"];
    EXPECT_EQ(after.find(",5753:oc,5763:oc,13143:oc"), 0u) << "owned, and priced to buy again: " << after;
    for (const char* field : held)
        EXPECT_EQ(last.Number(field), 1.0) << field;

    // The rows' icons, before and after: the bomb's grey ball, the revive's red heart and the
    // head start's green arrows, each in its own row's icon and in no other.
    auto grey = [](const uint8_t* p) {
        return p[0] > 40 && p[0] < 130 && std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12;
    };
    auto red = [](const uint8_t* p) { return p[0] > 180 && p[1] < 90 && p[2] < 90; };
    auto green = [](const uint8_t* p) { return p[1] > 150 && p[0] < 120 && p[2] < 120; };
    const int least[3] = {60, 300, 300};
    for (int frame : {48, 350})
    {
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(frame, image));
        for (int row = 0; row < 3; ++row)
        {
            const float y = 76.0f + 56.0f * row;
            const int counts[3] = {ShopLogicalPixels(image, 36.0f, 76.0f, y - 22.0f, y + 22.0f, grey),
                                   ShopLogicalPixels(image, 36.0f, 76.0f, y - 22.0f, y + 22.0f, red),
                                   ShopLogicalPixels(image, 36.0f, 76.0f, y - 22.0f, y + 22.0f, green)};
            for (int kind = 0; kind < 3; ++kind)
                if (kind == row)
                    EXPECT_GT(counts[kind], least[kind]) << "frame " << frame << ", the icon of row " << row;
                else
                    EXPECT_LT(counts[kind], 30) << "frame " << frame << ", row " << row << " shows icon " << kind;
        }
    }

    // The long head start's icon, the fourth row's: gold arrows, and no number printed under
    // them.
    StandIn::RgbaImage offers;
    ASSERT_TRUE(Frame(48, offers));
    auto gold = [](const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[1] < 220 && p[2] < 100; };
    auto white = [](const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
    const float longRow = 76.0f + 56.0f * 3.0f;
    EXPECT_GT(ShopLogicalPixels(offers, 36.0f, 86.0f, longRow - 22.0f, longRow + 22.0f, gold), 300) << "its arrows";
    EXPECT_LT(ShopLogicalPixels(offers, 36.0f, 86.0f, longRow + 8.0f, longRow + 22.0f, white), 15)
        << "a number under the arrows";

    const Json::Value inventory = Document("inventory.json");
    for (const char* id : {"5753", "5763", "13143"})
        EXPECT_EQ(inventory["items"][id]["differenceSinceLastSync"].asInt(), 1) << id << inventory;
    EXPECT_EQ(Document("bank.json")["currencies"]["net.skarvel.game.coins"]["differenceSinceLastSync"].asInt(), -1000);
}
