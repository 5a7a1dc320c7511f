// Runs the real executable headless with the second UI test screen: the script's taps by
// component path and typed text reach the launcher, and the screen's elements draw.

#include <cstdlib>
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
