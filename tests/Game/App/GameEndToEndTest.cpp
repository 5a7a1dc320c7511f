// Runs the real executable headless with a touch script: the touches reach the game's touch
// slots with their timing (down one frame past the last contact, released the frame after
// that), and a fade started from the title stand-in's fade corner darkens the captured
// frames and clears again.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

    class GameEndToEnd : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/skarvel-game-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_dir = pattern;
        }

        void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

        int Run(const std::string& script, const std::string& options)
        {
            std::ofstream(m_dir + "/script.txt") << script;
            std::string command = "'" OMBREL_BINARY_DIR "/Game/Skarvel' --headless --script '" + m_dir +
                                  "/script.txt' " + options + " --dir '" + m_dir + "/run' > '" + m_dir +
                                  "/out.txt' 2> '" + m_dir + "/err.txt'";
            int status = std::system(command.c_str());
            m_out = ReadAll(m_dir + "/out.txt");
            m_err = ReadAll(m_dir + "/err.txt");
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }

        bool Frame(int n, StandIn::RgbaImage& image)
        {
            char name[64];
            std::snprintf(name, sizeof name, "/cap/frame_%05d.png", n);
            return StandIn::ReadPng(m_dir + name, image);
        }

        std::string m_dir, m_out, m_err;
    };

    // A device pixel of the 1024 x 600 frame from the logical screen (480 x 320, y up).
    const uint8_t* At(const StandIn::RgbaImage& image, float x, float y)
    {
        return image.Pixel(static_cast<int>(x * 1024.0f / 480.0f), static_cast<int>((320.0f - y) * 600.0f / 320.0f));
    }
}

TEST_F(GameEndToEnd, ATapIsDownOneFrameLongerAndReleasedTheFrameAfter)
{
    // Contact in frame 3 only: the up arrives before the fourth update.
    int status = Run("3 touch down 0 512 300\n"
                     "4 touch up 0 512 300\n",
                     "--frames 8 --capture 3-5:'" + m_dir + "/cap'");
    ASSERT_EQ(status, 0) << m_err;
    EXPECT_NE(m_out.find("touch 0 pressed 240 160 (update 3)"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("touch 0 released 240 160 (update 5)"), std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("(update 4)"), std::string::npos) << m_out;

    // The square of a down slot: frames 3 and 4, gone in frame 5.
    StandIn::RgbaImage f3, f4, f5;
    ASSERT_TRUE(Frame(3, f3));
    ASSERT_TRUE(Frame(4, f4));
    ASSERT_TRUE(Frame(5, f5));
    EXPECT_EQ(At(f3, 240, 160)[0], 255);
    EXPECT_EQ(At(f4, 240, 160)[0], 255);
    EXPECT_EQ(At(f5, 240, 160)[0], 0);
}

TEST_F(GameEndToEnd, FadeCornerDarkensTheFrameAndClearsAgain)
{
    // Held in the top-right corner from frame 8 to 19: fade to black, then back to normal.
    int status = Run("8 touch down 0 1010 10\n"
                     "20 touch up 0 1010 10\n",
                     "--frames 34 --capture 7,18,33:'" + m_dir + "/cap'");
    ASSERT_EQ(status, 0) << m_err;
    // Device (1010, 10) is logical (473, 5): inside the corner. Last contact in frame 19.
    EXPECT_NE(m_out.find("touch 0 pressed 473 5 (update 8)"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("touch 0 released 473 5 (update 21)"), std::string::npos) << m_out;
    size_t toBlack = m_out.find("fade to black");
    size_t toNormal = m_out.find("fade to normal");
    ASSERT_NE(toBlack, std::string::npos) << m_out;
    ASSERT_NE(toNormal, std::string::npos) << m_out;
    EXPECT_LT(toBlack, toNormal);

    StandIn::RgbaImage before, dark, after;
    ASSERT_TRUE(Frame(7, before));
    ASSERT_TRUE(Frame(18, dark));
    ASSERT_TRUE(Frame(33, after));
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
