// Runs the real executable headless with the second UI test screen: the script's taps by
// component path and typed text reach the launcher, and the screen's elements draw.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class UiTestScreen2EndToEnd : public SkarvelRun::Fixture
    {
    protected:
        UiTestScreen2EndToEnd() : Fixture("skarvel-uitest2") {}
    };

    bool UiTest2Near(const StandIn::RgbaImage& image, int x, int y, int r, int g, int b)
    {
        const uint8_t* p = image.Pixel(x, y);
        return std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24;
    }
}

TEST_F(UiTestScreen2EndToEnd, ScriptTapsAndTypingReachTheLauncherAndTheElementsDraw)
{
    WriteScript("10 type before any input\n"
                "12 tap .uitest2.absent\n");
    ASSERT_EQ(Run("--headless --fixed-step --ui-screen uitest2 --script '" + m_dir + "/script.txt' --frames 20 " +
                  "--capture 19:'" + m_dir + "/cap'"),
              0)
        << m_err;
    EXPECT_NE(m_out.find("type: no text input selected"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("tap .uitest2.absent: none"), std::string::npos) << m_out;

    StandIn::RgbaImage frame;
    ASSERT_TRUE(Frame(19, frame));
    // The button's frame colour (c0 80 40) at its left edge, its caption's white ink inside;
    // the unchecked toggle's grey picture and the checked radio's green one.
    EXPECT_TRUE(UiTest2Near(frame, 50, 45, 0xc0, 0x80, 0x40));
    bool ink = false;
    for (int x = 90; x < 250 && !ink; ++x)
        ink = UiTest2Near(frame, x, 78, 255, 255, 255);
    EXPECT_TRUE(ink) << "the caption shows the button's text";
    EXPECT_TRUE(UiTest2Near(frame, 384, 75, 96, 96, 96));
    EXPECT_TRUE(UiTest2Near(frame, 512, 75, 64, 200, 64));
    EXPECT_TRUE(UiTest2Near(frame, 640, 75, 96, 96, 96));
}

namespace
{
    // Device pixel rectangles of the screen's elements (the logical 480 x 320 screen scaled
    // to 1024 x 600, y down).
    struct UiTest2Box
    {
        int left, top, right, bottom;
        bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    const UiTest2Box kUiTest2Masked = {43, 150, 469, 206};
    const UiTest2Box kUiTest2Plain = {43, 225, 469, 281};

    bool UiTest2Ink(const StandIn::RgbaImage& image, int x, int y)
    {
        const uint8_t* p = image.Pixel(x, y);
        return p[0] > 128 && p[1] > 128 && p[2] > 128;
    }

    // The rightmost column with ink in the box from column `from` on; -1 when none has.
    int UiTest2RightmostInk(const StandIn::RgbaImage& image, const UiTest2Box& box, int from)
    {
        int rightmost = -1;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = from; x < box.right; ++x)
                if (UiTest2Ink(image, x, y))
                    rightmost = std::max(rightmost, x);
        return rightmost;
    }
}

TEST_F(UiTestScreen2EndToEnd, TapsPressFlipAndSelectAndTypedTextShowsMaskedWithABlinkingCaret)
{
    WriteScript("30 tap .uitest2.btn\n"
                "34 tap .uitest2.tog\n"
                "38 tap .uitest2.radB\n"
                "42 tap .uitest2.pw\n"
                "44 type hunter2\n");
    ASSERT_EQ(Run("--headless --fixed-step --ui-screen uitest2 --script '" + m_dir + "/script.txt' --frames 100 " +
                  "--capture 29-31,33,35,37,39,43,60,90:'" + m_dir + "/cap'"),
              0)
        << m_err;
    EXPECT_EQ(m_out.find("type: no text input selected"), std::string::npos) << m_out;
    StandIn::RgbaImage idle, held, released;
    ASSERT_TRUE(Frame(29, idle));
    ASSERT_TRUE(Frame(30, held));
    ASSERT_TRUE(Frame(31, released));

    // Held for one pass: the button's frame at half its colour, the alpha kept; released
    // the next.
    const uint8_t* before = idle.Pixel(50, 45);
    const uint8_t* during = held.Pixel(50, 45);
    ASSERT_TRUE(UiTest2Near(idle, 50, 45, 0xc0, 0x80, 0x40));
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(during[channel], before[channel] / 2, 1) << "channel " << channel;
    EXPECT_EQ(during[3], before[3]);
    EXPECT_TRUE(UiTest2Near(released, 50, 45, 0xc0, 0x80, 0x40)) << "the release restores the colour";

    // The toggle's picture flips from grey to green; the radio group's check moves to B.
    struct Look
    {
        int frame, x, r, g, b;
        bool same;
    };
    const Look looks[] = {
        {33, 384, 96, 96, 96, true},   {35, 384, 64, 200, 64, true}, {37, 512, 64, 200, 64, true},
        {37, 640, 96, 96, 96, true},   {39, 640, 64, 200, 64, true}, {39, 512, 64, 200, 64, false},
    };
    for (const Look& look : looks)
    {
        StandIn::RgbaImage frame;
        ASSERT_TRUE(Frame(look.frame, frame));
        EXPECT_EQ(UiTest2Near(frame, look.x, 75, look.r, look.g, look.b), look.same)
            << "frame " << look.frame << " at x " << look.x;
    }

    // Before typing the masked input holds no ink past its caret's place; after, its asterisks.
    StandIn::RgbaImage untyped, shown, blinked;
    ASSERT_TRUE(Frame(43, untyped));
    ASSERT_TRUE(Frame(60, shown));
    ASSERT_TRUE(Frame(90, blinked));
    const int pastCaret = 70;
    EXPECT_EQ(UiTest2RightmostInk(untyped, kUiTest2Masked, pastCaret), -1);
    EXPECT_GT(UiTest2RightmostInk(shown, kUiTest2Masked, pastCaret), 200) << "seven asterisks";

    // Half a second apart the frames differ only at the carets: in the masked input right of
    // its asterisks, in the empty plain one at its left end.
    int maskedChanges = 0, elsewhere = 0;
    int asterisksEnd = -1;
    for (int y = kUiTest2Masked.top; y < kUiTest2Masked.bottom; ++y)
        for (int x = kUiTest2Masked.left; x < kUiTest2Masked.right; ++x)
            if (UiTest2Ink(shown, x, y) && UiTest2Ink(blinked, x, y))
                asterisksEnd = std::max(asterisksEnd, x);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
        {
            if (std::memcmp(shown.Pixel(x, y), blinked.Pixel(x, y), 4) == 0)
                continue;
            if (kUiTest2Masked.Holds(x, y) && x > asterisksEnd)
                ++maskedChanges;
            else if (!(kUiTest2Plain.Holds(x, y) && x < pastCaret))
                ++elsewhere;
        }
    EXPECT_GT(maskedChanges, 0) << "the caret blinks after the text";
    EXPECT_EQ(elsewhere, 0);
}
