// The real executable headless on the fixed frame step, in the shop: the texts of the
// category menu, My Stuff and the gadgets tab inside their frames, the lists scrolled under
// their headers, and a gadget the shop sold for the first time bought from its row, equipped
// and shaping the run after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Source/File/StringHash.h"
#include "Source/Types/Types.h"
#include "tests/Game/Progress/ShopRunSupport.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    // Device pixels of a point of the logical 480 x 320 screen, top-left origin.
    std::string ScreensAt(float x, float y)
    {
        return std::to_string(static_cast<int>(x * 1024.0f / 480.0f)) + " " +
               std::to_string(static_cast<int>(y * 600.0f / 320.0f));
    }

    // A tap held two frames at a logical point (top-left origin).
    std::string ScreensTap(int frame, float x, float y)
    {
        return std::to_string(frame) + " touch down 0 " + ScreensAt(x, y) + "\n" + std::to_string(frame + 2) +
               " touch up 0 " + ScreensAt(x, y) + "\n";
    }

    // A finger put down at a logical point and moved up by `step` a frame for `frames` frames;
    // it stays down until `until`, still, so the list stops with it (no fling).
    std::string ScreensDrag(int frame, float x, float y, float step, int frames, int until)
    {
        std::string script = std::to_string(frame) + " touch down 0 " + ScreensAt(x, y) + "\n";
        for (int i = 1; i <= frames; ++i)
            script += std::to_string(frame + i) + " touch move 0 " + ScreensAt(x, y - step * i) + "\n";
        return script + std::to_string(until) + " touch up 0 " + ScreensAt(x, y - step * frames) + "\n";
    }

    // The column's tab in the title's top right corner, then the open column's shop button.
    std::string ScreensShopTaps() { return ScreensTap(20, 471.0f, 15.0f) + ScreensTap(30, 409.0f, 25.0f); }

    bool ScreensWhite(const uint8_t* p) { return p[0] > 215 && p[1] > 215 && p[2] > 215; }
    bool ScreensBlue(const uint8_t* p) { return p[2] > 140 && p[2] > p[0] + 50; }
    bool ScreensBronze(const uint8_t* p) { return p[0] > 150 && p[1] > 100 && p[0] > p[2] + 50; }

    struct ScreensBox
    {
        int left = 100000, right = -1, top = 100000, bottom = -1;
        bool Empty() const { return right < 0; }
        void Add(int x, int y)
        {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    };

    // The box of the pixels of a kind within a box of the 1024 x 600 frame.
    template <typename Kind>
    ScreensBox ScreensFind(const StandIn::RgbaImage& image, int x0, int x1, int y0, int y1, Kind kind)
    {
        ScreensBox box;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (kind(image.Pixel(x, y)))
                    box.Add(x, y);
        return box;
    }

    // The pixels of the header's band (above the list's top edge, left of the scroll groove)
    // that differ between two frames.
    int ScreensHeaderChanges(const StandIn::RgbaImage& a, const StandIn::RgbaImage& b)
    {
        int n = 0;
        for (int y = 0; y < 86; ++y)
            for (int x = 0; x < 960; ++x)
            {
                const uint8_t* p = a.Pixel(x, y);
                const uint8_t* q = b.Pixel(x, y);
                n += std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 24;
            }
        return n;
    }

    class ShopScreensEndToEnd : public ShopRunFixture
    {
    protected:
        ShopScreensEndToEnd() : ShopRunFixture("skarvel-shopscreens") {}

        // A first start whose guest holds the magnet and the token magnet and 5,000 coins.
        void UsePackWithTwoMagnetsAndFiveThousandCoins()
        {
            std::string offline = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/offline.json");
            const size_t qty = offline.find("\"qty\": 1000");
            ASSERT_NE(qty, std::string::npos) << "no coin balance in the offline reply";
            offline.replace(qty, 11, "\"qty\": 5000");
            offline.insert(offline.find('{') + 1, "\"inventory\":{\"lastSyncedServerTime\":1,\"items\":{\"3001\":{"
                                                  "\"count\":1},\"3002\":{\"count\":1}}},");
            UsePackWith("xml/offline.json", offline);
        }
    };
}

// The category menu (frame 39), My Stuff (80, and 130 with its rows dragged 240 up) and the
// gadgets tab (260, and 310 dragged): DONE and BACK lie on the square part of their plate,
// the eight category labels are set at one size, the medal's title reads on the medal's top
// band, the gadgets tab's heading keeps clear of the slot discs, and rows dragged up go
// under the header: its band is the same as with the list at rest.
TEST_F(ShopScreensEndToEnd, TextsStayInTheirFramesAndListsUnderTheirHeaders)
{
    const std::string script = ScreensShopTaps() + ScreensTap(40, 180.0f, 228.0f) +
                               ScreensDrag(100, 240.0f, 290.0f, 12.0f, 20, 145) + ScreensTap(200, 40.0f, 19.0f) +
                               ScreensTap(220, 60.0f, 228.0f) + ScreensDrag(280, 240.0f, 290.0f, 12.0f, 20, 325);
    const std::vector<SkarvelRun::TraceLine> trace = RunShop(script, 330, "39,80,130,260,310");
    ASSERT_GT(FirstFrame(trace, "shopcoins", 1000.0), 0);
    ASSERT_LE(FirstFrame(trace, "shopcoins", 1000.0), 39) << "the menu has faded in";
    const int myStuff = FirstFrame(trace, "shopcategory", 5.0);
    ASSERT_GT(myStuff, 40);
    ASSERT_LT(myStuff, 80);
    const int gadgets = FirstFrame(trace, "shopcategory", 4.0);
    ASSERT_GT(gadgets, 220);
    ASSERT_LT(gadgets, 260);

    StandIn::RgbaImage menu, stuff, stuffDragged, tab, tabDragged;
    ASSERT_TRUE(Frame(39, menu));
    ASSERT_TRUE(Frame(80, stuff));
    ASSERT_TRUE(Frame(130, stuffDragged));
    ASSERT_TRUE(Frame(260, tab));
    ASSERT_TRUE(Frame(310, tabDragged));

    // The back button's label, DONE on the menu and BACK on a tab, between the columns where
    // the plate is as high as it gets (its point is left of them).
    const struct
    {
        const StandIn::RgbaImage* image;
        const char* label;
    } backs[] = {{&menu, "DONE"}, {&tab, "BACK"}};
    for (const auto& b : backs)
    {
        SCOPED_TRACE(b.label);
        const ScreensBox plate = ScreensFind(*b.image, 0, 320, 0, 75, ScreensBlue);
        ASSERT_FALSE(plate.Empty());
        ScreensBox square;
        for (int x = plate.left; x <= plate.right; ++x)
            if (ScreensBlue(b.image->Pixel(x, plate.top + 3)) && ScreensBlue(b.image->Pixel(x, plate.bottom - 3)))
                square.Add(x, plate.top);
        const ScreensBox label = ScreensFind(*b.image, plate.left, plate.right + 1, plate.top, plate.bottom + 1, ScreensWhite);
        ASSERT_FALSE(label.Empty());
        EXPECT_GE(label.left, square.left + 2) << "the label runs onto the plate's point";
        EXPECT_LE(label.right, square.right - 2) << "the label runs off the plate's right end";
    }

    // Every category label at the size of the first: the same height of its white letters.
    int first = -1;
    for (int i = 0; i < 8; ++i)
    {
        const float x = -180.0f + 120.0f * static_cast<float>(i % 4) + 240.0f;
        const float y = 160.0f - ((i < 4 ? 52.0f : -68.0f) - 34.0f);
        const ScreensBox label = ScreensFind(menu, static_cast<int>((x - 52.0f) * 1024.0f / 480.0f),
                                             static_cast<int>((x + 52.0f) * 1024.0f / 480.0f),
                                             static_cast<int>((y - 10.0f) * 600.0f / 320.0f),
                                             static_cast<int>((y + 10.0f) * 600.0f / 320.0f), ScreensWhite);
        ASSERT_FALSE(label.Empty()) << "category " << i;
        const int height = label.bottom - label.top;
        if (first < 0)
            first = height;
        EXPECT_NEAR(height, first, 1) << "the label of category " << i << " is set at another size";
    }

    // The medal's title on the medal: the plate's bronze just above its letters, left, middle
    // and right.
    const ScreensBox title = ScreensFind(stuff, 300, 724, 190, 300, ScreensWhite);
    ASSERT_FALSE(title.Empty()) << "no medal title";
    for (int x : {title.left + 4, (title.left + title.right) / 2, title.right - 4})
        EXPECT_TRUE(ScreensBronze(stuff.Pixel(x, title.top - 4))) << "above the title at x " << x;

    // The gadgets tab's heading ends well left of the first slot's disc.
    const ScreensBox heading = ScreensFind(tab, 150, 560, 0, 75, ScreensWhite);
    ASSERT_FALSE(heading.Empty());
    int disc = 1024;
    for (int y = 20; y < 75; ++y)
        for (int x = 545; x < 640; ++x)
        {
            const uint8_t* p = tab.Pixel(x, y);
            const uint8_t* back = tab.Pixel(x, 8);
            if (std::max({std::abs(p[0] - back[0]), std::abs(p[1] - back[1]), std::abs(p[2] - back[2])}) > 40 &&
                !ScreensWhite(p))
                disc = std::min(disc, x);
        }
    EXPECT_GE(disc - heading.right, 24) << "the heading runs into the first slot";

    // Dragged up, the rows go under the header.
    EXPECT_LE(ScreensHeaderChanges(stuff, stuffDragged), 4) << "My Stuff's rows over its header";
    EXPECT_LE(ScreensHeaderChanges(tab, tabDragged), 4) << "the gadgets' rows over their header";
    // The drags moved the lists: the rows' area changed.
    int moved = 0;
    for (int y = 200; y < 560; y += 4)
        for (int x = 100; x < 900; x += 4)
            moved += stuff.Pixel(x, y)[0] != stuffDragged.Pixel(x, y)[0];
    EXPECT_GT(moved, 1000) << "My Stuff's list did not scroll";
    // Dragged, the gadgets show the second group's first rows under their locks, each row's
    // backing of another shade than the one before: the icy exterior's and the rewind's,
    // which the spidey sense, not for sale, no longer parts.
    auto shade = [&tabDragged](int y) { return tabDragged.Pixel(600, y)[0] + tabDragged.Pixel(600, y)[2]; };
    EXPECT_NE(shade(330), shade(410)) << "the rubber bones and the icy exterior alike";
    EXPECT_NE(shade(410), shade(515)) << "the icy exterior and the rewind alike";
}

// A first start whose guest holds the magnet and the token magnet and 5,000 coins: the
// gadgets tab opens the second group, scrolls to its first row, the rubber bones, which a
// tap opens and its buy button buys and equips into the first slot; back on the title the
// run starts with the gadget in use, and the fall that ends it bounces on as a rubber ball.
TEST_F(ShopScreensEndToEnd, AGadgetNeverSoldBeforeIsBoughtFromItsRowAndShapesTheRun)
{
    ASSERT_NO_FATAL_FAILURE(UsePackWithTwoMagnetsAndFiveThousandCoins());

    // The tab opens (40), the second group's locks open and the list scrolls to its first row
    // by frame 200; the row is tapped, then its buy button; back and done lead to the title,
    // whose tap starts the run, and the player is hurt on foot at 600.
    const std::string script = ScreensShopTaps() + ScreensTap(40, 60.0f, 228.0f) + ScreensTap(210, 233.0f, 283.0f) +
                               ScreensTap(262, 407.0f, 281.5f) + ScreensTap(340, 40.0f, 19.0f) +
                               ScreensTap(350, 40.0f, 19.0f) + "400 touch down 0 512 300\n401 touch up 0 512 300\n" +
                               "600 player hurt\n";
    const std::vector<SkarvelRun::TraceLine> trace = RunShop(script, 820, "");
    char rubber[16];
    std::snprintf(rubber, sizeof rubber, "%08x", static_cast<unsigned>(StringHash("PERK_RUBBER_BONES")));

    const int tab = FirstFrame(trace, "shopcategory", 4.0);
    ASSERT_GT(tab, 40) << "the gadgets tab";
    ASSERT_LT(static_cast<size_t>(tab), trace.size());
    const std::string rows = "," + trace[static_cast<size_t>(tab)].fields.at("shoprows") + ",";
    EXPECT_EQ(rows.find(",3001:o,3002:o,3003:c,3004:c,3005:c,3006:c,"), 0u) << rows;
    const int bought = FirstFrame(trace, "shoppopup", 0.0, tab);
    ASSERT_GT(bought, 262) << "the buy button bought the row";
    EXPECT_EQ(FirstFrame(trace, "shopcoins", 2250.0, tab), bought) << "2,750 paid";
    EXPECT_EQ(FirstFrame(trace, "shoppopup", 3.0), -1) << "no failure on the way";
    const int run = FirstFrame(trace, "task", 2.0, bought);
    ASSERT_GT(run, 350) << "the run after the shop";
    EXPECT_EQ(trace[static_cast<size_t>(run)].fields.at("gadget1"), rubber) << "equipped into the first slot";

    // The fall: the death bounce, then the ball forming with its sound (223), which a fall
    // without the gadget never plays.
    const int death = SkarvelRun::UpdateAfter(m_out, "player: state 5 (DeathBounce) from 2");
    ASSERT_GE(death, 600) << m_out;
    int ball = -1;
    for (const SkarvelRun::TraceLine& line : trace)
    {
        const std::string effects = "," + line.fields.at("effects") + ",";
        if (ball < 0 && effects.find(",223,") != std::string::npos)
            ball = static_cast<int>(line.Number("frame"));
    }
    EXPECT_GT(ball, death) << "no rubber ball after the fall";
    EXPECT_LT(ball, death + 60);
}

// A guest who owns and wears the flying pig, one gadget bought, so that the pig's group (the
// last, opening at nine) is still locked: its slot display scrolls to the pig's row and opens
// it; the row's unequip button takes the pig off and its equip button puts it back on.
TEST_F(ShopScreensEndToEnd, AnOwnedGadgetInALockedGroupIsTakenOffAndWornAgain)
{
    std::string offline = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/offline.json");
    offline.insert(offline.find('{') + 1, "\"inventory\":{\"lastSyncedServerTime\":1,\"items\":{\"3017\":{\"count\":1}}},");
    UsePackWith("xml/offline.json", offline);
    ASSERT_TRUE(EquipGadget("PERK_FLYING_PIG01"));
    // The tab (45), the first slot display (80), the open row's unequip button once the row
    // has scrolled to the top (130), and the same button, now the equip button (200).
    const std::string script = ScreensShopTaps() + ScreensTap(45, 60.0f, 228.0f) + ScreensTap(80, 276.0f, 26.0f) +
                               ScreensTap(130, 407.5f, 130.0f) + ScreensTap(200, 407.5f, 130.0f);
    const std::vector<SkarvelRun::TraceLine> trace = RunShop(script, 240, "");
    char pig[16];
    std::snprintf(pig, sizeof pig, "%08x", static_cast<unsigned>(StringHash("PERK_FLYING_PIG")));

    const int tab = FirstFrame(trace, "shopcategory", 4.0);
    ASSERT_GT(tab, 45) << "the gadgets tab";
    ASSERT_LT(tab, 80);
    ASSERT_GT(trace.size(), 80u);
    const std::string rows = "," + trace[79].fields.at("shoprows") + ",";
    EXPECT_NE(rows.find(",3017:ot,"), std::string::npos) << "owned and worn: " << rows;
    EXPECT_EQ(trace[79].fields.at("gadget1"), pig);

    // Taken off by the unequip button's release (132), worn again by the equip button's (202).
    int off = -1, on = -1;
    for (const SkarvelRun::TraceLine& line : trace)
    {
        const int frame = static_cast<int>(line.Number("frame"));
        if (frame < 80)
            continue;
        if (off < 0 && line.fields.at("gadget1") == "00000000")
            off = frame;
        if (off > 0 && on < 0 && line.fields.at("gadget1") == pig)
            on = frame;
    }
    EXPECT_GT(off, 130) << "the pig was not taken off";
    EXPECT_LT(off, 140);
    EXPECT_GT(on, 200) << "the pig was not worn again";
    EXPECT_LT(on, 210);
}

// The first start's tabs, each at rest once open: Fashion (two rows) and Premium (one) fit
// their area and show no scroll bar, the Other tab, longer than its area, shows its thumb;
// in the gadgets tab the first row's NEW badge keeps off its icon's disc and its word lies on
// its plate; the Trophies tab's first plate stays inside its row.
TEST_F(ShopScreensEndToEnd, BadgesPlatesAndScrollBarsKeepToTheirRows)
{
    const struct
    {
        float x, y;
        int frame;
    } tabs[] = {{60.0f, 108.0f, 85}, {420.0f, 228.0f, 145}, {420.0f, 108.0f, 205}, {60.0f, 228.0f, 265},
                {300.0f, 228.0f, 325}};
    std::string script = ScreensShopTaps();
    std::string frames;
    for (const auto& t : tabs)
    {
        script += ScreensTap(t.frame - 40, t.x, t.y) + ScreensTap(t.frame + 5, 40.0f, 19.0f);
        frames += (frames.empty() ? "" : ",") + std::to_string(t.frame);
    }
    const std::vector<SkarvelRun::TraceLine> trace = RunShop(script, 330, frames);
    const int categories[] = {0, 7, 3, 4, 6};
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_GT(static_cast<int>(trace.size()), tabs[i].frame);
        ASSERT_EQ(trace[static_cast<size_t>(tabs[i].frame - 1)].Number("shopcategory"), categories[i]) << i;
    }
    StandIn::RgbaImage fashion, premium, other, gadgets, trophies;
    ASSERT_TRUE(Frame(85, fashion));
    ASSERT_TRUE(Frame(145, premium));
    ASSERT_TRUE(Frame(205, other));
    ASSERT_TRUE(Frame(265, gadgets));
    ASSERT_TRUE(Frame(325, trophies));

    // The thumb's light grey in the scroll column.
    auto thumb = [](const uint8_t* p) { return p[0] > 160 && p[1] > 165 && p[2] > 175 && p[2] > p[0]; };
    EXPECT_EQ(ScreensFind(fashion, 965, 1005, 90, 590, thumb).right, -1) << "a scroll bar on Fashion";
    EXPECT_EQ(ScreensFind(premium, 965, 1005, 90, 590, thumb).right, -1) << "a scroll bar on Premium";
    const ScreensBox bar = ScreensFind(other, 965, 1005, 90, 590, thumb);
    ASSERT_FALSE(bar.Empty()) << "no scroll bar on the Other tab";
    EXPECT_LT(bar.bottom - bar.top, 450) << "a full-length thumb on a list that scrolls";

    // The magnet's cyan disc in the first gadget row, and the badge's white word and reddish
    // plate: none of the badge within the disc's box, the word within the plate's box.
    auto cyan = [](const uint8_t* p) { return p[0] < 40 && p[1] > 200 && p[2] > 230; };
    auto plate = [](const uint8_t* p) { return p[0] > 60 && p[0] > p[1] + 40 && p[2] < 60; };
    const ScreensBox disc = ScreensFind(gadgets, 0, 400, 140, 250, cyan);
    ASSERT_FALSE(disc.Empty()) << "no magnet disc";
    const ScreensBox badge = ScreensFind(gadgets, 0, disc.left, 130, 250, plate);
    ASSERT_FALSE(badge.Empty()) << "no badge left of the disc";
    // Inside the disc, left of the red magnet in its middle.
    const float cx = (disc.left + disc.right) / 2.0f, cy = (disc.top + disc.bottom) / 2.0f;
    const float r = (disc.right - disc.left) / 2.0f;
    int covered = 0;
    for (int y = disc.top; y <= disc.bottom; ++y)
        for (int x = disc.left; x < cx - r / 2.0f; ++x)
            covered += (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r && plate(gadgets.Pixel(x, y));
    EXPECT_EQ(covered, 0) << "the badge's plate over the icon";
    const ScreensBox word = ScreensFind(gadgets, 0, disc.left - 2, 130, 250, ScreensWhite);
    ASSERT_FALSE(word.Empty()) << "no badge word";
    EXPECT_GE(word.left, badge.left);
    EXPECT_LE(word.right, badge.right);
    EXPECT_GE(word.top, badge.top);
    EXPECT_LE(word.bottom, badge.bottom);

    // The first trophy's plate, down its middle column: its dark rim starts below the row's
    // top edge (y 90 of the frame), and where the first row meets the second (y 195) the rows'
    // own backing shows between the two plates.
    int top = -1;
    for (int y = 60; y < 240 && top < 0; ++y)
    {
        const uint8_t* p = trophies.Pixel(125, y);
        top = p[0] + p[1] + p[2] < 70 ? y : -1;
    }
    ASSERT_GT(top, 0) << "no plate";
    EXPECT_GE(top, 90) << "the plate reaches over the header";
    auto backing = [](const uint8_t* p) {
        return (p[0] == 0x26 && p[1] == 0x32 && p[2] == 0x4a) || (p[0] == 0x3a && p[1] == 0x4a && p[2] == 0x66);
    };
    EXPECT_FALSE(ScreensFind(trophies, 125, 126, 190, 201, backing).Empty()) << "the plates meet across the rows";
}

// A guest with the magnet and the token magnet in both slots equips the coin multiplier: the
// gadget selection's help strip points up to the slots, and between its top edge and the help
// text's first line, over the pointer, it shows no glyph of its own.
TEST_F(ShopScreensEndToEnd, TheSelectionsHelpStripShowsNoStrayGlyph)
{
    std::string offline = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/offline.json");
    offline.insert(offline.find('{') + 1, "\"inventory\":{\"lastSyncedServerTime\":1,\"items\":{\"3001\":{\"count\":1},"
                                          "\"3002\":{\"count\":1},\"3003\":{\"count\":1}}},");
    UsePackWith("xml/offline.json", offline);
    ASSERT_TRUE(EquipGadget("PERK_MAGNET01", "PERK_TOKEN_MAGNET01"));
    // The tab (45); once the second group has opened and the list has scrolled to it, the coin
    // multiplier's row (200) and its equip button (222): both slots are full.
    const std::string script = ScreensShopTaps() + ScreensTap(45, 60.0f, 228.0f) + ScreensTap(200, 233.0f, 95.0f) +
                               ScreensTap(222, 407.5f, 143.0f);
    const std::vector<SkarvelRun::TraceLine> trace = RunShop(script, 241, "240");
    ASSERT_EQ(trace.back().Number("shopcategory"), 4.0);
    StandIn::RgbaImage select;
    ASSERT_TRUE(Frame(240, select));
    // The strip's blue over the pointer, above the text.
    auto blue = [](const uint8_t* p) { return p[2] > 150 && p[2] > p[0] + 60; };
    EXPECT_GT(ScreensFind(select, 630, 680, 160, 183, blue).right, 0) << "no help strip";
    EXPECT_TRUE(ScreensFind(select, 630, 680, 160, 183, ScreensWhite).Empty()) << "a glyph on the strip";
}

// The rubber bones bought from its open row, then taken off and worn again from it: after each
// press, a tap on the row's top strip closes the row (a pressed button that the press took
// away must not keep counting as held), and a second tap opens it again for the next button.
TEST_F(ShopScreensEndToEnd, TheTopStripClosesTheRowAfterEachOfItsButtons)
{
    ASSERT_NO_FATAL_FAILURE(UsePackWithTwoMagnetsAndFiveThousandCoins());
    char rubber[16];
    std::snprintf(rubber, sizeof rubber, "%08x", static_cast<unsigned>(StringHash("PERK_RUBBER_BONES")));

    // The open row's top strip, its button below it: the row opened at 210 lies with its strip
    // centred at 233.5 from the top. The buy ends in a popup, gone before the strip is tapped.
    const struct
    {
        const char* button;
        int press, strip;
        const char* gadget1;
    } steps[] = {{"buy", 262, 380, rubber}, {"unequip", 430, 460, "00000000"}, {"equip", 510, 540, rubber}};
    const float stripY = 233.5f, buttonY = 281.5f;
    std::string script = ScreensShopTaps() + ScreensTap(40, 60.0f, 228.0f) + ScreensTap(210, 233.0f, 283.0f);
    for (const auto& step : steps)
    {
        if (step.press != steps[0].press)
            script += ScreensTap(step.press - 30, 233.0f, stripY);
        script += ScreensTap(step.press, 407.0f, buttonY) + ScreensTap(step.strip, 233.0f, stripY);
    }
    const std::vector<SkarvelRun::TraceLine> trace = RunShop(script, steps[2].strip + 12, "");
    ASSERT_GT(trace.size(), static_cast<size_t>(steps[2].strip + 10));
    // The marks of the rubber bones' row (3006) in a frame's trace.
    auto marks = [&trace](int frame) {
        const std::string rows = "," + trace[static_cast<size_t>(frame)].fields.at("shoprows") + ",";
        const size_t at = rows.find(",3006:");
        return at == std::string::npos ? std::string("?") : rows.substr(at + 6, rows.find(',', at + 1) - at - 6);
    };
    const std::string before = "," + trace[static_cast<size_t>(steps[0].press - 1)].fields.at("shoprows") + ",";
    ASSERT_NE(marks(steps[0].press - 1).find('h'), std::string::npos) << "not open for the buy button: " << before;
    // Two gadgets bought: the last two groups (3012 to 3020) lie under their locks, which show
    // no price, and so neither does their trace.
    for (int id = 3012; id <= 3020; ++id)
        EXPECT_NE(before.find("," + std::to_string(id) + ":.,"), std::string::npos) << id << " in " << before;
    const int bought = FirstFrame(trace, "shoppopup", 0.0, steps[0].press);
    ASSERT_GT(bought, steps[0].press) << "the buy button bought the row";
    const int gone = FirstFrame(trace, "shoppopup", -1.0, bought);
    ASSERT_GT(gone, bought);
    ASSERT_LT(gone, steps[0].strip) << "the popup still up when the strip is tapped";
    for (const auto& step : steps)
    {
        EXPECT_EQ(trace[static_cast<size_t>(step.strip - 1)].fields.at("gadget1"), step.gadget1) << step.button;
        EXPECT_NE(marks(step.strip - 1).find('h'), std::string::npos) << step.button << ": open before the tap";
        EXPECT_EQ(marks(step.strip + 8).find('h'), std::string::npos)
            << step.button << ": the top strip left the row open: " << marks(step.strip + 8);
    }
}
