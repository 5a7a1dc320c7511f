// Runs the real executable headless with the third UI test screen: the paging container's
// timed page change and its swipes, drags on the table list and the scrolling list, and the
// film strip's one tile a second, read from captured frames.

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class UiTestScreen3EndToEnd : public SkarvelRun::Fixture
    {
    protected:
        UiTestScreen3EndToEnd() : Fixture("skarvel-uitest3") {}

        // The frame's colour at a point of the logical 480 x 320 screen (y down).
        const uint8_t* At(int frame, float x, float y)
        {
            StandIn::RgbaImage& image = m_frames[frame];
            if (image.pixels.empty())
            {
                EXPECT_TRUE(Frame(frame, image)) << "frame " << frame;
            }
            if (image.pixels.empty())
            {
                static const uint8_t s_none[4] = {0, 0, 0, 0};
                return s_none;
            }
            return image.Pixel(static_cast<int>(x * 1024.0f / 480.0f), static_cast<int>(y * 600.0f / 320.0f));
        }
        bool Is(int frame, float x, float y, int r, int g, int b)
        {
            const uint8_t* p = At(frame, x, y);
            return std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24;
        }
        std::string Colour(int frame, float x, float y)
        {
            const uint8_t* p = At(frame, x, y);
            std::ostringstream text;
            text << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
            return text.str();
        }
        // The lit dot of the container's three, -1 when none is.
        int LitDot(int frame)
        {
            for (int i = 0; i < 3; ++i)
                if (Is(frame, 98.0f + 20 * i, 140, 255, 224, 32))
                    return i;
            return -1;
        }
        // Which of the strip's four tiles shows at its left edge, -1 for none.
        int Tile(int frame)
        {
            const int colours[4][3] = {{255, 0, 255}, {0, 255, 255}, {255, 255, 0}, {255, 128, 0}};
            for (int i = 0; i < 4; ++i)
                if (Is(frame, 245, 200, colours[i][0], colours[i][1], colours[i][2]))
                    return i;
            return -1;
        }

        std::map<int, StandIn::RgbaImage> m_frames;
    };

    const int kRed[3] = {220, 40, 40};
    const int kGreen[3] = {40, 200, 40};
    const int kBlue[3] = {40, 40, 220};
}

TEST_F(UiTestScreen3EndToEnd, TheTimerTurnsThePageAndTheStripStepsOneTileASecond)
{
    WriteScript("5 fill .uitest3.scroll\n"
                "5 fill .uitest3.strip\n");
    ASSERT_EQ(Run("--headless --fixed-step --ui-screen uitest3 --script '" + m_dir + "/script.txt' --frames 300 " +
                  "--capture 60,100,160,220,300:'" + m_dir + "/cap'"),
              0)
        << m_err;
    EXPECT_TRUE(Is(60, 120, 70, kRed[0], kRed[1], kRed[2])) << Colour(60, 120, 70);
    EXPECT_EQ(LitDot(60), 0);
    // More than 3 seconds later: the next page, slid in, and the next dot lit.
    EXPECT_TRUE(Is(300, 120, 70, kGreen[0], kGreen[1], kGreen[2])) << Colour(300, 120, 70);
    EXPECT_EQ(LitDot(300), 1);

    const int first = Tile(100);
    ASSERT_NE(first, -1) << Colour(100, 245, 200);
    EXPECT_EQ(Tile(160), (first + 1) % 4) << Colour(160, 245, 200);
    EXPECT_EQ(Tile(220), (first + 2) % 4) << Colour(220, 245, 200);
}

TEST_F(UiTestScreen3EndToEnd, SwipesTurnPagesAndDragsMoveTheLists)
{
    std::ostringstream script;
    script << "5 fill .uitest3.scroll\n5 fill .uitest3.strip\n";
    // A slow drag of 140 to the left, more than half the page: the next page.
    script << "30 touch down 0 427 131\n";
    for (int i = 1; i <= 10; ++i)
        script << 30 + 2 * i << " touch move 0 " << 427 - 30 * i << " 131\n";
    script << "60 touch up 0 128 131\n";
    // A slow drag of 30: it glides back.
    script << "90 touch down 0 256 131\n";
    for (int i = 1; i <= 4; ++i)
        script << 90 + 2 * i << " touch move 0 " << 256 - 16 * i << " 131\n";
    script << "120 touch up 0 192 131\n";
    // A quick flick of 60, beyond the swipe delta of 40: the next page again.
    script << "150 touch down 0 341 131\n151 touch move 0 320 131\n152 touch move 0 213 131\n"
              "153 touch up 0 213 131\n";
    // The table's rows dragged up by 40.
    script << "200 touch down 0 640 187\n202 touch move 0 640 150\n204 touch move 0 640 112\n"
              "210 touch up 0 640 112\n";
    // The scrolling list dragged down by 40, past its start, and let go.
    script << "270 touch down 0 256 337\n272 touch move 0 256 375\n274 touch move 0 256 412\n"
              "280 touch up 0 256 412\n";
    WriteScript(script.str());
    ASSERT_EQ(Run("--headless --fixed-step --ui-screen uitest3 --script '" + m_dir + "/script.txt' --frames 320 " +
                  "--capture 29,80,110,140,175,199,260,278,320:'" + m_dir + "/cap'"),
              0)
        << m_err;

    EXPECT_TRUE(Is(29, 120, 70, kRed[0], kRed[1], kRed[2])) << Colour(29, 120, 70);
    EXPECT_TRUE(Is(80, 120, 70, kGreen[0], kGreen[1], kGreen[2])) << Colour(80, 120, 70);
    EXPECT_EQ(LitDot(80), 1);
    // Mid-drag the next page shows at the right edge; released, the page glides back.
    EXPECT_TRUE(Is(110, 215, 70, kBlue[0], kBlue[1], kBlue[2])) << Colour(110, 215, 70);
    EXPECT_TRUE(Is(140, 215, 70, kGreen[0], kGreen[1], kGreen[2])) << Colour(140, 215, 70);
    EXPECT_TRUE(Is(175, 120, 70, kBlue[0], kBlue[1], kBlue[2])) << Colour(175, 120, 70);
    EXPECT_EQ(LitDot(175), 2);

    // The rows moved up a row and more; the thumb went down its track.
    EXPECT_TRUE(Is(199, 300, 35, 200, 60, 60)) << Colour(199, 300, 35);
    EXPECT_TRUE(Is(260, 300, 35, 60, 60, 200)) << Colour(260, 300, 35);
    EXPECT_TRUE(Is(199, 450, 30, 224, 224, 224)) << Colour(199, 450, 30);
    EXPECT_TRUE(Is(260, 450, 30, 64, 64, 64)) << Colour(260, 450, 30);
    EXPECT_TRUE(Is(260, 450, 96, 224, 224, 224)) << Colour(260, 450, 96);

    // Held past its start the list shows nothing above its first item; let go, it is back.
    EXPECT_TRUE(Is(278, 120, 170, 0, 0, 0)) << Colour(278, 120, 170);
    EXPECT_TRUE(Is(320, 120, 170, 180, 180, 180)) << Colour(320, 120, 170);
}
