// Runs the executable headless and checks the text box of the launcher's 2D test scene
// (LauncherDemoScene.cpp): text is inked inside the box (top-left (10, 40), 230 x 32 on the
// 480 x 320 screen, +y up) and nowhere in the empty band around it.

#include <cstdint>
#include <string>

#include "tests/Support/SkarvelRun.h"

namespace
{

class SkarvelTextBox : public SkarvelRun::Fixture
{
protected:
    SkarvelTextBox() : Fixture("skarvel-text") {}
};

bool Inked(const uint8_t* p)
{
    return p[0] + p[1] + p[2] > 120;
}

} // namespace

TEST_F(SkarvelTextBox, TextIsDrawnInsideItsBoxOnly)
{
    // The title's scientists would walk through the band.
    UsePackWithoutTitleScientists();
    UsePackWithout({"textures/levels/title"});
    ASSERT_EQ(Run("--headless --demo-scene --frames 21 --capture 'last:" + m_dir + "/cap'"), 0) << m_err;
    EXPECT_NE(m_out.find("game: font loaded"), std::string::npos) << m_out;

    StandIn::RgbaImage frame;
    ASSERT_TRUE(Frame(21, frame)) << m_err;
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
