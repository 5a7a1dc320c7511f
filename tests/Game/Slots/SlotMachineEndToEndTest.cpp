// The real executable headless on the fixed frame step: the launcher gives the run tokens at
// the title and sends it to the slot machine as a death does. Taps on the lever ball spin,
// one spin in three or four is forced to win, and the cash-in button pays 50 coins a token,
// after which the mission results follow 2.5 s after the counter reaches 0. Captures show the
// machine in place after its slide-in, the cash-in button whole beside the legend's tab, and
// the prize legend opened from its strip with its keys in its window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PlatformStandIn/PngFile.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    // A logical point (top-left origin, 480 x 320) as device pixels of the 1024 x 600 screen.
    std::string SlotRunPoint(float x, float y)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%d %d", static_cast<int>(x * 1024.0f / 480.0f),
                      static_cast<int>(y * 600.0f / 320.0f));
        return text;
    }

    std::string SlotRunTap(int frame, float x, float y)
    {
        const std::string at = SlotRunPoint(x, y);
        return std::to_string(frame) + " touch down 0 " + at + "\n" + std::to_string(frame + 2) + " touch up 0 " + at +
               "\n";
    }

    class SlotMachineEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        SlotMachineEndToEnd() : Fixture("skarvel-slots") {}

        int Visit(int tokens, int frames, const std::string& script)
        {
            WriteScript(script);
            return Run("--headless --fixed-step --start-date 2024-05-01T10:00:00 --slot-visit " +
                       std::to_string(tokens) + " --trace '" + m_dir + "/trace.txt' --script '" + m_dir +
                       "/script.txt' --frames " + std::to_string(frames));
        }
        std::vector<SkarvelRun::TraceLine> Trace() const
        {
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }
        // The first frame whose trace field has the value at or after a frame; -1 when none.
        static int FirstFrame(const std::vector<SkarvelRun::TraceLine>& trace, const char* field, int value, int from = 0)
        {
            for (const SkarvelRun::TraceLine& line : trace)
                if (line.Number("frame") >= from && line.Number(field) == value)
                    return static_cast<int>(line.Number("frame"));
            return -1;
        }
        int Count(const std::string& text) const
        {
            int n = 0;
            for (size_t at = m_out.find(text); at != std::string::npos; at = m_out.find(text, at + 1))
                ++n;
            return n;
        }
    };
}

TEST_F(SlotMachineEndToEnd, FourLeverTapsSpinFourTimesAndOneWins)
{
    // The machine waits for the lever well before frame 80. Each spin: a tap on the ball,
    // and a touch while the reels stop so that a win books without its pause.
    std::string script;
    for (int spin = 0; spin < 4; ++spin)
        script += SlotRunTap(80 + 160 * spin, 424.0f, 110.0f) + SlotRunTap(120 + 160 * spin, 240.0f, 100.0f);
    ASSERT_EQ(Visit(4, 820, script), 0) << m_err;
    EXPECT_TRUE(OutHas("slots: a visit with 4 tokens")) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    const int waiting = FirstFrame(trace, "slotstate", 5);
    ASSERT_GT(waiting, 0);
    EXPECT_LT(waiting, 80);
    EXPECT_GE(Count(" matches 3 prize "), 1) << "every third or fourth spin is forced: " << m_out;
    // A revive or an explosion sends the run on; else the four tokens are spent and the
    // machine leaves for the mission results.
    const bool backToRun = OutHas("prize REVIVE") || OutHas("prize EXPLOSION");
    if (backToRun)
        EXPECT_GT(FirstFrame(trace, "task", 2, waiting), 0) << m_out;
    else
    {
        EXPECT_EQ(Count("slots: result "), 4) << m_out;
        EXPECT_GT(FirstFrame(trace, "task", 4, waiting), 0) << m_out;
    }
}

namespace
{
    const char* const SLOT_RUN_TYPE_NAMES[] = {"COINS_100",  "COINS_500",   "COINS_1000",          "EXPLOSION1",
                                               "EXPLOSION2", "EXPLOSION3",  "REVIVE",              "TOKENS",
                                               "DOUBLE_COINS", "START_500M", "SLOT_SHOP_ITEM_BOMB",
                                               "SLOT_SHOP_ITEM_REVIVE", "SLOT_SHOP_ITEM_HEAD_START"};

    int SlotRunType(const std::string& name)
    {
        for (int type = 0; type < 13; ++type)
            if (name == SLOT_RUN_TYPE_NAMES[type])
                return type;
        return -1;
    }

    std::string SlotRunField(const SkarvelRun::TraceLine& line, const char* name)
    {
        auto it = line.fields.find(name);
        return it == line.fields.end() ? std::string() : it->second;
    }

    struct SlotRunResult
    {
        int types[3];
        int frame;
    };

    // The log's "slots: result A B C matches n prize P (frame F)" lines, in order.
    std::vector<SlotRunResult> SlotRunResults(const std::string& out)
    {
        std::vector<SlotRunResult> results;
        for (size_t at = out.find("slots: result "); at != std::string::npos; at = out.find("slots: result ", at + 1))
        {
            char a[32], b[32], c[32];
            int frame = 0;
            if (std::sscanf(out.c_str() + at, "slots: result %31s %31s %31s matches %*d prize %*s (frame %d)", a, b, c,
                            &frame) == 4)
                results.push_back({{SlotRunType(a), SlotRunType(b), SlotRunType(c)}, frame});
        }
        return results;
    }
}

TEST_F(SlotMachineEndToEnd, TheReelsRestOnTheLoggedResultUntilTheNextPull)
{
    // Three lever taps far enough apart for the longest stop, and no other touch, so that each
    // result shows for its whole delay. The coin win also completes the fresh save's first
    // mission, whose banner waits until the machine has gone.
    std::string script;
    for (int spin = 0; spin < 3; ++spin)
        script += SlotRunTap(80 + 200 * spin, 424.0f, 110.0f);
    WriteScript(script);
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2025-03-04T10:00:00 --slot-visit 3 --trace '" + m_dir +
                  "/trace.txt' --script '" + m_dir + "/script.txt' --frames 1000 --capture 230,238,484,492:'" + m_dir +
                  "/cap'"),
              0)
        << m_err;
    const std::vector<SlotRunResult> results = SlotRunResults(m_out);
    ASSERT_GE(results.size(), 3u) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    std::vector<const SkarvelRun::TraceLine*> byFrame(1000, nullptr);
    for (const SkarvelRun::TraceLine& line : trace)
    {
        const long frame = line.Number("frame");
        if (frame >= 0 && frame < 1000)
            byFrame[static_cast<size_t>(frame)] = &line;
    }
    for (const SlotRunResult& result : results)
    {
        ASSERT_GE(result.types[0], 0);
        const std::string logged = std::to_string(result.types[0]) + ":" + std::to_string(result.types[1]) + ":" +
                                   std::to_string(result.types[2]);
        // From the result until the next pull sets the reels going (or the visit ends), the
        // pay line holds what the log reports and the prize was paid for.
        int rested = 0;
        for (int frame = result.frame; frame < 1000 && byFrame[static_cast<size_t>(frame)]; ++frame)
        {
            const SkarvelRun::TraceLine& line = *byFrame[static_cast<size_t>(frame)];
            const long state = line.Number("slotstate");
            if (state == 6 || state == 1 || state == -1)
                break;
            EXPECT_EQ(SlotRunField(line, "reels"), logged) << "frame " << frame << ", result of frame " << result.frame;
            ++rested;
        }
        EXPECT_GE(rested, 10) << "result of frame " << result.frame;
    }

    // No mission banner over the machine; the one won there runs once it has gone.
    int completedAt = -1;
    const size_t completed = m_out.find("mission 0 completed (update ");
    if (completed != std::string::npos)
        completedAt = std::atoi(m_out.c_str() + completed + std::strlen("mission 0 completed (update "));
    const int visitEnd = FirstFrame(trace, "slotstate", -1, 30);
    ASSERT_GT(visitEnd, 0);
    ASSERT_GT(completedAt, 30) << "a mission completed at the machine: " << m_out;
    ASSERT_LT(completedAt, visitEnd) << m_out;
    int bannerAfter = 0;
    for (const SkarvelRun::TraceLine& line : trace)
    {
        const std::string missions = SlotRunField(line, "missions");
        int id = 0, banner = 0, remaining = 0;
        const bool running = std::sscanf(missions.c_str(), "%d:%d:%d", &id, &banner, &remaining) == 3 && banner >= 1 &&
                             banner <= 3;
        if (line.Number("slotstate") >= 0)
            EXPECT_FALSE(running) << "frame " << line.Number("frame") << ": " << missions;
        else if (line.Number("frame") > visitEnd)
            bannerAfter += running ? 1 : 0;
    }
    EXPECT_GT(bannerAfter, 60) << "the banner runs after the visit";

    // The captured pay lines do not move while the machine waits for the pull, and two reels
    // show the same picture exactly when the log names the same symbol for them.
    const float reelX[3] = {-176.0f, -56.0f, 64.0f};
    // Pixels of the pay line's middle that differ by more than a few levels between reel a
    // of one frame and reel b of another.
    auto differing = [&](const StandIn::RgbaImage& one, int a, const StandIn::RgbaImage& other, int b) {
        int count = 0;
        for (float dy = -30.0f; dy <= 30.0f; dy += 0.5f)
            for (float dx = -36.0f; dx <= 36.0f; dx += 0.5f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(one, reelX[a] + dx, -24.0f + dy);
                const uint8_t* q = SkarvelRun::ViewPixel(other, reelX[b] + dx, -24.0f + dy);
                for (int c = 0; c < 3; ++c)
                    if (std::abs(p[c] - q[c]) > 8)
                    {
                        ++count;
                        break;
                    }
            }
        return count;
    };
    for (const std::pair<int, int>& pair : {std::make_pair(230, 238), std::make_pair(484, 492)})
    {
        const SkarvelRun::TraceLine* early = byFrame[static_cast<size_t>(pair.first)];
        const SkarvelRun::TraceLine* late = byFrame[static_cast<size_t>(pair.second)];
        ASSERT_TRUE(early && late);
        ASSERT_EQ(early->Number("slotstate"), 5) << "frame " << pair.first << " waits for the pull";
        ASSERT_EQ(late->Number("slotstate"), 5) << "frame " << pair.second << " waits for the pull";
        const std::string reels = SlotRunField(*early, "reels");
        int types[3] = {-1, -1, -1};
        ASSERT_EQ(std::sscanf(reels.c_str(), "%d:%d:%d", &types[0], &types[1], &types[2]), 3) << reels;
        StandIn::RgbaImage first, second;
        ASSERT_TRUE(Frame(pair.first, first));
        ASSERT_TRUE(Frame(pair.second, second));
        for (int reel = 0; reel < 3; ++reel)
            EXPECT_EQ(differing(first, reel, second, reel), 0) << "reel " << reel << " moved by frame " << pair.second;
        // The middle reel's white backing, 2 units left of its frame's centre, stays inside
        // the frame's rim: no white edge beside it.
        int white = 0;
        for (float y = -100.0f; y <= 50.0f; y += 1.0f)
            for (float x = -107.4f; x <= -105.8f; x += 0.2f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(first, x, y);
                white += p[0] >= 200 && p[1] >= 200 && p[2] >= 200 ? 1 : 0;
            }
        EXPECT_EQ(white, 0) << "white beside the middle reel's frame";
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
            {
                const int count = differing(first, a, first, b);
                if (types[a] == types[b])
                    EXPECT_LE(count, 20) << "reels " << a << " and " << b << " both show type " << types[a];
                else
                    EXPECT_GE(count, 200) << "reels " << a << " and " << b << " show types " << types[a] << ", "
                                          << types[b];
            }
    }
}

TEST_F(SlotMachineEndToEnd, CashingSevenTokensInPaysThreeHundredAndFiftyCoins)
{
    ASSERT_EQ(Visit(7, 400, SlotRunTap(80, 420.0f, 301.0f)), 0) << m_err;
    EXPECT_TRUE(OutHas("slots: cashed in 7 tokens for 350 coins")) << m_out;
    EXPECT_EQ(Count("slots: result "), 0) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    const int cashing = FirstFrame(trace, "slotstate", 8);
    ASSERT_GT(cashing, 0);
    const int emptied = FirstFrame(trace, "tokens", 0, cashing);
    const int leaving = FirstFrame(trace, "slotstate", 1, cashing);
    ASSERT_GT(emptied, 0);
    EXPECT_NEAR(leaving - emptied, 150, 2) << "2.5 s at 60 frames a second";
    EXPECT_GT(FirstFrame(trace, "task", 4, leaving), leaving);
}

TEST_F(SlotMachineEndToEnd, TheMachineSlidesIntoPlaceAndItsLegendOpensFromTheStrip)
{
    // The legend's strip is tapped once the machine waits for the lever; the panel has slid
    // fully open by frame 120.
    WriteScript(SlotRunTap(90, 240.0f, 290.0f));
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2024-05-01T10:00:00 --slot-visit 3 --trace '" + m_dir +
                  "/trace.txt' --script '" + m_dir + "/script.txt' --frames 122 --capture 80,120:'" + m_dir +
                  "/cap'"),
              0)
        << m_err;
    const int waiting = FirstFrame(Trace(), "slotstate", 5);
    ASSERT_GT(waiting, 0);
    ASSERT_LT(waiting, 80);
    StandIn::RgbaImage inPlace, legendOpen;
    ASSERT_TRUE(Frame(80, inPlace));
    ASSERT_TRUE(Frame(120, legendOpen));
    auto rgb = [](const StandIn::RgbaImage& image, float x, float y) {
        const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    auto near = [](const std::vector<int>& a, const std::vector<int>& b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 12)
                return false;
        return true;
    };
    auto bright = [](const std::vector<int>& a) { return a[0] >= 150 && a[1] >= 150 && a[2] >= 150; };

    // With the slide offset at zero the lever ball rests at (184, 50); the white backing of the
    // reels and of the counter shows through the tinted window frames.
    EXPECT_TRUE(near(rgb(inPlace, 184.0f, 50.0f), {224, 32, 32}));
    EXPECT_TRUE(near(rgb(inPlace, 184.0f, 60.0f), {224, 32, 32}));
    struct Spot
    {
        float x, y;
        const char* what;
    };
    for (const Spot& spot : {Spot{-220.0f, 0.0f, "first reel's backing"}, Spot{-220.0f, -60.0f, "first reel's backing"},
                             Spot{-100.0f, 30.0f, "second reel's backing"}, Spot{200.0f, 100.0f, "counter's backing"}})
        EXPECT_TRUE(bright(rgb(inPlace, spot.x, spot.y))) << spot.what << " at " << spot.x << ", " << spot.y;

    const std::vector<int> strip = rgb(inPlace, 0.0f, -150.0f);

    // Beside the closed legend's tab the cash-in button shows whole, between the tab and the
    // screen's right edge and below the rate line: its blue plate at both ends, along its top
    // under the rate's coin and along its bottom, and its white label across its middle.
    auto blue = [](const std::vector<int>& a) { return a[2] >= 120 && a[2] >= a[0] + 60 && a[1] > a[0]; };
    EXPECT_FALSE(blue(strip)) << "the strip is purple";
    for (const Spot& spot : {Spot{130.0f, -141.0f, "left end"}, Spot{231.0f, -141.0f, "right end"},
                             Spot{160.0f, -130.0f, "top, under the rate's coin"}, Spot{180.0f, -152.0f, "bottom"}})
        EXPECT_TRUE(blue(rgb(inPlace, spot.x, spot.y))) << "the cash-in button's " << spot.what;
    int label = 0;
    for (float x = 128.0f; x < 210.0f; x += 0.5f)
        label += bright(rgb(inPlace, x, -141.0f)) ? 1 : 0;
    EXPECT_GE(label, 20) << "the cash-in button's label";
    // The label keeps a margin of plain plate on its left: along its middle (device row 564),
    // from its first letter's outline back to where the plate ends (its rim, or the legend's
    // tab over it), at least 6 units of blue. A plate that ends just left of the label shows
    // its rim's dark curve there and leaves less than 5.
    int letter = -1;
    for (int x = 760; x < 900 && letter < 0; ++x)
    {
        const uint8_t* p = inPlace.Pixel(x, 564);
        if (p[0] >= 150 && p[1] >= 150 && p[2] >= 150)
            letter = x;
    }
    ASSERT_GT(letter, 0) << "no label along the cash-in button's middle";
    auto blueAt = [&](int px) {
        const uint8_t* p = inPlace.Pixel(px, 564);
        return blue({p[0], p[1], p[2]});
    };
    int x = letter - 1;
    while (x > 700 && !blueAt(x))
        --x;
    const int plainRight = x;
    while (x > 700 && blueAt(x))
        --x;
    EXPECT_GE((plainRight - x) * 480.0f / 1024.0f, 6.0f)
        << "plate left of the label from device x " << x + 1 << " to " << plainRight << " (label at " << letter << ")";

    // Closed, only the strip shows along the bottom. Open, the same panel covers the machine:
    // its frame from 88 above the centre down beside its title and from 46 above it beside
    // the tab (over the lower part of the lever ball), and through the frame's window the
    // list's white backing from 42 above the centre down, with the prizes' keys on it (the
    // first key's icon at (-196, 10)); the counter above it stays in view.
    EXPECT_FALSE(near(strip, rgb(inPlace, 0.0f, 80.0f)));
    EXPECT_TRUE(near(rgb(inPlace, 184.0f, 42.0f), {224, 32, 32}));
    EXPECT_FALSE(near(rgb(legendOpen, 184.0f, 42.0f), {224, 32, 32})) << "the lever ball's lower part";
    for (const Spot& spot : {Spot{0.0f, 80.0f, "information window"}, Spot{-235.0f, 85.0f, "left edge"},
                             Spot{-235.0f, -100.0f, "left side"}, Spot{235.0f, 0.0f, "right side"}})
        EXPECT_TRUE(near(rgb(legendOpen, spot.x, spot.y), strip)) << spot.what << " at " << spot.x << ", " << spot.y;
    auto white = [](const std::vector<int>& a) { return a[0] >= 245 && a[1] >= 245 && a[2] >= 245; };
    for (const Spot& spot : {Spot{1.0f, -15.0f, "machine between the reels"}, Spot{200.0f, -60.0f, "lever lights"},
                             Spot{0.0f, -150.0f, "strip"}})
    {
        EXPECT_FALSE(white(rgb(inPlace, spot.x, spot.y))) << spot.what << " at " << spot.x << ", " << spot.y;
        EXPECT_TRUE(white(rgb(legendOpen, spot.x, spot.y))) << spot.what << " at " << spot.x << ", " << spot.y;
    }
    const std::vector<int> key = rgb(legendOpen, -196.0f, 10.0f);
    EXPECT_FALSE(white(key) || near(key, strip)) << "the first key's icon";
    EXPECT_TRUE(near(rgb(legendOpen, 200.0f, 100.0f), rgb(inPlace, 200.0f, 100.0f)));
}

TEST_F(SlotMachineEndToEnd, EachVisitOpensOnSpinningReelsUnderTheLeversCall)
{
    // Two runs of one game, each ended with a token by the player's death: the first visit's
    // lever pull pays nothing and spends the token, the results screen's play again starts
    // the next run, and its death opens the second visit.
    WriteScript(SkarvelRun::AfterLaunch("30 touch down 0 500 300\n31 touch up 0 500 300\n50 tokens 1\n60 player hurt\n"
                                        "271 touch down 0 904 206\n273 touch up 0 904 206\n"
                                        "591 touch down 0 766 510\n592 touch up 0 766 510\n"
                                        "651 tokens 1\n661 player hurt\n"
                                        "881 touch down 0 904 206\n883 touch up 0 904 206\n",
                                        32));
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2024-05-01T10:00:00 --trace '" + m_dir + "/trace.txt' --script '" +
                  m_dir + "/script.txt' --frames 1000 --capture 320,930:'" + m_dir + "/cap'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    struct Opening
    {
        int start, waiting, pull;
    };
    std::vector<Opening> openings;
    for (int from = 0; openings.size() < 2;)
    {
        const int start = FirstFrame(trace, "slotstate", 0, from);
        ASSERT_GT(start, 0) << "visit " << openings.size() + 1 << "\n" << m_out;
        const int waiting = FirstFrame(trace, "slotstate", 5, start);
        const int pull = FirstFrame(trace, "slotstate", 6, start);
        ASSERT_GT(waiting, start);
        ASSERT_GT(pull, waiting);
        openings.push_back({start, waiting, pull});
        from = FirstFrame(trace, "slotstate", -1, pull);
        if (openings.size() < 2)
            ASSERT_GT(from, pull) << "the first visit ends";
    }
    ASSERT_GT(FirstFrame(trace, "task", 2, openings[0].pull), openings[0].pull) << "a second run between the visits";
    // From the machine's first frame to the pull, no reel rests on a symbol: the first pull
    // of the game and the one of the next run find the reels spinning alike.
    for (const Opening& opening : openings)
        for (const SkarvelRun::TraceLine& line : trace)
        {
            const long frame = line.Number("frame");
            if (frame >= opening.start && frame < opening.pull)
                EXPECT_EQ(SlotRunField(line, "reels"), "-:-:-") << "frame " << frame;
        }
    ASSERT_LT(openings[0].waiting, 320);
    ASSERT_LT(320, openings[0].pull);
    ASSERT_LT(openings[1].waiting, 930);
    ASSERT_LT(930, openings[1].pull);

    // Both waits show the same header, the call for the lever: the title's bright gold
    // letters of the first visit are there in the second.
    StandIn::RgbaImage first, second;
    ASSERT_TRUE(Frame(320, first));
    ASSERT_TRUE(Frame(930, second));
    int letters = 0, kept = 0;
    for (float y = 100.0f; y < 150.0f; y += 0.5f)
        for (float x = -220.0f; x < 110.0f; x += 0.5f)
        {
            const uint8_t* p = SkarvelRun::ViewPixel(first, x, y);
            if (p[0] < 220 || p[1] < 190 || p[2] > 170)
                continue;
            ++letters;
            const uint8_t* q = SkarvelRun::ViewPixel(second, x, y);
            kept += std::abs(p[0] - q[0]) <= 12 && std::abs(p[1] - q[1]) <= 12 && std::abs(p[2] - q[2]) <= 12 ? 1 : 0;
        }
    EXPECT_GT(letters, 2000) << "the first visit's header";
    EXPECT_GE(kept, letters * 98 / 100) << "the second visit's header differs";
}

TEST_F(SlotMachineEndToEnd, TheCounterRateCashInAndLeverEachShowWhatTheyAre)
{
    // Waiting for the first pull (frame 120), then a pull and, with the reels resting on its
    // result, the cash-in of the two tokens left (its message shows at frame 460).
    WriteScript(SlotRunTap(150, 424.0f, 110.0f) + SlotRunTap(450, 420.0f, 301.0f));
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2024-05-01T10:00:00 --slot-visit 3 --trace '" + m_dir +
                  "/trace.txt' --script '" + m_dir + "/script.txt' --frames 462 --capture 120,460:'" + m_dir + "/cap'"),
              0)
        << m_err;
    ASSERT_TRUE(OutHas("slots: cashed in 2 tokens for 100 coins")) << m_out;
    StandIn::RgbaImage waiting, cashing;
    ASSERT_TRUE(Frame(120, waiting));
    ASSERT_TRUE(Frame(460, cashing));
    auto sum = [](const uint8_t* p) { return p[0] + p[1] + p[2]; };

    // The token counter: a light drum filling its window's pane, down to the rim where its
    // rows roll away, and the two digits of "03" close together right of the token.
    for (const std::pair<float, float>& at : {std::make_pair(130.0f, 117.0f), std::make_pair(228.0f, 117.0f),
                                              std::make_pair(179.0f, 84.0f), std::make_pair(179.0f, 150.0f)})
        EXPECT_GT(sum(SkarvelRun::ViewPixel(waiting, at.first, at.second)), 300)
            << "the drum at " << at.first << ", " << at.second;
    float first = 0.0f, last = 0.0f;
    for (float x = 176.0f; x <= 224.0f; x += 0.5f)
        if (sum(SkarvelRun::ViewPixel(waiting, x, 117.0f)) < 200)
        {
            first = first == 0.0f ? x : first;
            last = x;
        }
    ASSERT_GT(first, 0.0f) << "the counter's digits";
    EXPECT_LE(last - first, 23.0f) << "the digits from " << first << " to " << last;

    // The rate reads "token = 50 coins": its first picture is the purple token.
    int purple = 0;
    for (float dy = -8.0f; dy <= 8.0f; dy += 0.5f)
        for (float dx = -8.0f; dx <= 8.0f; dx += 0.5f)
        {
            const uint8_t* p = SkarvelRun::ViewPixel(waiting, 160.0f + dx, -112.0f + dy);
            purple += p[2] > p[0] + 30 && p[2] > p[1] + 30 ? 1 : 0;
        }
    EXPECT_GT(purple, 200) << "the rate's token";

    // The cash-in button's lamp lies clear of its label's last letter.
    float labelRight = 0.0f, lampLeft = 240.0f;
    for (float x = 150.0f; x < 240.0f; x += 0.5f)
    {
        const uint8_t* p = SkarvelRun::ViewPixel(waiting, x, -141.0f);
        const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
        if (low >= 200 && high - low < 40)
            labelRight = x;
        else if (p[2] > 200 && p[1] > 150 && p[0] < 170)
            lampLeft = std::min(lampLeft, x);
    }
    ASSERT_GT(labelRight, 150.0f) << "the label";
    EXPECT_GE(lampLeft - labelRight, 4.0f) << "label to " << labelRight << ", lamp from " << lampLeft;

    // The lever stands on its panel: steel round the rod and between the arrow lights.
    for (const std::pair<float, float>& at : {std::make_pair(150.0f, 0.0f), std::make_pair(210.0f, -60.0f),
                                              std::make_pair(230.0f, 40.0f), std::make_pair(128.0f, -90.0f)})
        EXPECT_GT(sum(SkarvelRun::ViewPixel(waiting, at.first, at.second)), 160)
            << "the panel at " << at.first << ", " << at.second;

    // The cash-in message: one line inside the information window's pane with a margin, and a
    // clear band between it and the ticker above.
    auto gold = [](const uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 140; };
    int message = 0, between = 0;
    float left = 240.0f, right = -240.0f;
    for (float y = 86.0f; y < 126.0f; y += 0.5f)
        for (float x = -240.0f; x < 130.0f; x += 0.5f)
        {
            if (!gold(SkarvelRun::ViewPixel(cashing, x, y)))
                continue;
            if (y >= 118.0f)
            {
                ++between;
                continue;
            }
            ++message;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_GT(message, 1000) << "the message and its coin";
    EXPECT_GE(left, -224.0f) << "the message runs to the window's left rim";
    EXPECT_LE(right, 112.0f) << "the message runs to the window's right rim";
    EXPECT_EQ(between, 0) << "the message touches the ticker";
}
