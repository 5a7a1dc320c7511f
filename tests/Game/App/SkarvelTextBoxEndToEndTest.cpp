// Runs the executable headless and checks the text box of its 2D scene (Game.cpp): text
// is inked inside the box (top-left (10, 40), 230 x 32 on the 480 x 320 screen, +y up)
// and nowhere in the empty band around it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "PlatformStandIn/PngFile.h"

namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream f(path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Inked(const uint8_t* p)
{
    return p[0] + p[1] + p[2] > 120;
}

} // namespace

TEST(SkarvelTextBox, TextIsDrawnInsideItsBoxOnly)
{
    char pattern[] = "/tmp/skarvel-text-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string command = "'" OMBREL_BINARY_DIR "/Game/Skarvel' --headless --frames 3 --capture 'last:" + dir +
                                "/cap' --dir '" + dir + "/run' > '" + dir + "/out.txt' 2> '" + dir + "/err.txt'";
    const int status = std::system(command.c_str());
    const std::string out = ReadAll(dir + "/out.txt"), err = ReadAll(dir + "/err.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    EXPECT_NE(out.find("game: font loaded"), std::string::npos) << out;

    StandIn::RgbaImage frame;
    ASSERT_TRUE(StandIn::ReadPng(dir + "/cap/frame_00003.png", frame)) << err;
    std::system(("rm -rf '" + dir + "'").c_str());
    ASSERT_EQ(frame.width, 1024);
    ASSERT_EQ(frame.height, 600);

    auto px = [](float x) { return x * 1024.0f / 480.0f; };
    auto py = [](float y) { return (320.0f - y) * 600.0f / 320.0f; };
    // The box in device pixels, and the band around it that nothing else draws on.
    const float boxLeft = px(10), boxRight = px(240), boxTop = py(40), boxBottom = py(8);
    const float bandLeft = px(0), bandRight = px(255), bandTop = py(50), bandBottom = py(0);

    int inside = 0;
    int outside = 0;
    std::string firstOutside;
    for (int y = (int)bandTop; y < (int)bandBottom && y < frame.height; ++y)
    {
        for (int x = (int)bandLeft; x < (int)bandRight; ++x)
        {
            if (!Inked(frame.Pixel(x, y)))
                continue;
            const bool inBox = x >= boxLeft - 1 && x <= boxRight + 1 && y >= boxTop - 1 && y <= boxBottom + 1;
            if (inBox)
                ++inside;
            else if (outside++ == 0)
                firstOutside = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    EXPECT_GT(inside, 200) << "no text in the box";
    EXPECT_EQ(0, outside) << "ink outside the box, first at " << firstOutside;
}
