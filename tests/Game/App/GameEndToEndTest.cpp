// Runs the real executable headless with a touch script: the touches reach the game's touch
// slots with their timing (down one frame past the last contact, released the frame after
// that), and a fade started from the launcher's test scene's fade corner darkens the captured
// frames and clears again.

#include <cstdint>
#include <string>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class GameEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        GameEndToEnd() : Fixture("skarvel-game") {}

        int Run(const std::string& script, const std::string& options)
        {
            WriteScript(script);
            // The title room's props would cover the test scene.
            UsePackWithout({"textures/levels/title"});
            return Fixture::Run("--headless --demo-scene --script '" + m_dir + "/script.txt' " + options);
        }
    };

    // A device pixel of the 1024 x 600 frame from the logical screen (480 x 320, y up).
    const uint8_t* At(const StandIn::RgbaImage& image, float x, float y)
    {
        return SkarvelRun::LogicalPixel(image, x, y);
    }
}

TEST_F(GameEndToEnd, ATapIsDownOneFrameLongerAndReleasedTheFrameAfter)
{
    // Contact in frame 23 only (the title follows 19 loading frames): the up arrives before update 24.
    int status = Run("23 touch down 0 512 300\n"
                     "24 touch up 0 512 300\n",
                     "--frames 28 --capture 23-25:'" + m_dir + "/cap'");
    ASSERT_EQ(status, 0) << m_err;
    EXPECT_NE(m_out.find("touch 0 pressed 240 160 (update 23)"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("touch 0 released 240 160 (update 25)"), std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("(update 24)"), std::string::npos) << m_out;

    // The square of a down slot: frames 23 and 24, gone in frame 25.
    StandIn::RgbaImage f3, f4, f5;
    ASSERT_TRUE(Frame(23, f3));
    ASSERT_TRUE(Frame(24, f4));
    ASSERT_TRUE(Frame(25, f5));
    // The square is white; the tap's marker pop shows under it and stays after it.
    auto white = [](const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
    EXPECT_TRUE(white(At(f3, 240, 160)));
    EXPECT_TRUE(white(At(f4, 240, 160)));
    EXPECT_FALSE(white(At(f5, 240, 160)));
}

TEST_F(GameEndToEnd, FadeCornerDarkensTheFrameAndClearsAgain)
{
    // Held in the top-right corner from frame 28 to 39: fade to black, then back to normal.
    int status = Run("28 touch down 0 1010 10\n"
                     "40 touch up 0 1010 10\n",
                     "--frames 54 --capture 27,38,53:'" + m_dir + "/cap'");
    ASSERT_EQ(status, 0) << m_err;
    // Device (1010, 10) is logical (473, 5): inside the corner. Last contact in frame 39.
    EXPECT_NE(m_out.find("touch 0 pressed 473 5 (update 28)"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("touch 0 released 473 5 (update 41)"), std::string::npos) << m_out;
    size_t toBlack = m_out.find("fade to black");
    size_t toNormal = m_out.find("fade to normal");
    ASSERT_NE(toBlack, std::string::npos) << m_out;
    ASSERT_NE(toNormal, std::string::npos) << m_out;
    EXPECT_LT(toBlack, toNormal);

    StandIn::RgbaImage before, dark, after;
    ASSERT_TRUE(Frame(27, before));
    ASSERT_TRUE(Frame(38, dark));
    ASSERT_TRUE(Frame(53, after));
    // The scene's red and green sprites, and the white bar turned 45 degrees.
    struct Probe
    {
        float x, y;
        int channel;
    } probes[] = {{45, 250, 0}, {75, 250, 1}, {245, 115, 0}};
    for (const Probe& p : probes)
    {
        EXPECT_GE(At(before, p.x, p.y)[p.channel], 250) << p.x << "," << p.y;
        // Alpha 254 of 255 black over the scene.
        EXPECT_LE(At(dark, p.x, p.y)[p.channel], 2) << p.x << "," << p.y;
        EXPECT_GE(At(after, p.x, p.y)[p.channel], 250) << p.x << "," << p.y;
    }
}
