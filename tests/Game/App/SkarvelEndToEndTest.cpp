// Runs the real executable headless with a touch script and checks its output, its exit
// status and the frames it captured.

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

    class SkarvelEndToEnd : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/skarvel-e2e-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_dir = pattern;
        }

        void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

        // Runs the game with the given options; returns its exit status.
        int Run(const std::string& options)
        {
            std::string command = "'" OMBREL_BINARY_DIR "/Game/Skarvel' " + options + " --dir '" + m_dir +
                                  "/run' > '" + m_dir + "/out.txt' 2> '" + m_dir + "/err.txt'";
            int status = std::system(command.c_str());
            m_out = ReadAll(m_dir + "/out.txt");
            m_err = ReadAll(m_dir + "/err.txt");
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }

        void WriteScript(const std::string& text)
        {
            std::ofstream(m_dir + "/script.txt") << text;
        }

        std::string m_dir, m_out, m_err;
    };

    bool IsWhite(const StandIn::RgbaImage& image, int x, int y)
    {
        const uint8_t* p = image.Pixel(x, y);
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    }

    bool IsBlack(const StandIn::RgbaImage& image, int x, int y)
    {
        const uint8_t* p = image.Pixel(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
}

TEST_F(SkarvelEndToEnd, TouchScriptReachesTheCallbacksPausesAndExits)
{
    WriteScript("# a tap at the centre of the device screen, dragged right, then a trip to the background\n"
                "3 touch down 0 512 300\n"
                "5 touch move 0 600 300\n"
                "8 touch up 0 600 300\n"
                "9 touch down 5 100 100\n"
                "10 window invisible\n"
                "12 window fullscreen\n"
                "14 network off\n");
    int status = Run("--headless --frames 20 --script '" + m_dir + "/script.txt' --capture 6,last:'" + m_dir +
                     "/cap'");
    EXPECT_EQ(status, 0) << m_err;

    EXPECT_NE(m_out.find("game: version 0001.30.50 total 13050"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("game: input mapping loaded"), std::string::npos) << m_out;
    // Device pixels scaled to the 480 x 320 logical screen, whole pixels.
    size_t pressed = m_out.find("touch 0 pressed 240 160 (update 3)");
    size_t moved = m_out.find("touch 0 moved 281 160 (update 5)");
    size_t released = m_out.find("touch 0 released 281 160 (update 9)");
    EXPECT_NE(pressed, std::string::npos) << m_out;
    EXPECT_NE(moved, std::string::npos) << m_out;
    EXPECT_NE(released, std::string::npos) << m_out;
    EXPECT_LT(pressed, moved);
    EXPECT_LT(moved, released);
    // Contact 5 is beyond the four the pump takes.
    EXPECT_EQ(m_out.find("touch 0 pressed 46"), std::string::npos) << m_out;

    // The window went to the background and came back: the game heard both.
    EXPECT_NE(m_err.find("navigator window state 2 (pass 10)"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("navigator window state 0 (pass 12)"), std::string::npos) << m_err;
    EXPECT_NE(m_out.find("pauseOnSleep 1 (update 9)"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("pauseOnSleep 2 (update 11)"), std::string::npos) << m_out;
    EXPECT_NE(m_err.find("network unavailable (pass 14)"), std::string::npos) << m_err;

    // Exit after 20 frames: the exit event arrives in pass 21, whose update still runs.
    EXPECT_NE(m_err.find("navigator exit (pass 21)"), std::string::npos) << m_err;
    EXPECT_NE(m_out.find("game: end after 21 updates"), std::string::npos) << m_out;

    StandIn::RgbaImage held, last;
    ASSERT_TRUE(StandIn::ReadPng(m_dir + "/cap/frame_00006.png", held));
    ASSERT_TRUE(StandIn::ReadPng(m_dir + "/cap/frame_00020.png", last));
    ASSERT_EQ(held.width, 1024);
    ASSERT_EQ(held.height, 600);
    // The held touch at logical (281, 160) is drawn as a white square there.
    EXPECT_TRUE(IsWhite(held, 600, 300));
    EXPECT_TRUE(IsBlack(held, 1000, 590));
    EXPECT_TRUE(IsBlack(held, 300, 300));
    EXPECT_TRUE(IsBlack(last, 600, 300));

    // The device identifier was made and kept in the data folder.
    EXPECT_FALSE(ReadAll(m_dir + "/run/data/deviceidentifier.txt").empty());
}

TEST_F(SkarvelEndToEnd, FailedLocaleQueryGivesItalian)
{
    EXPECT_EQ(Run("--headless --frames 2 --locale-fails"), 0) << m_err;
    EXPECT_NE(m_out.find("language it"), std::string::npos) << m_out;
    EXPECT_EQ(Run("--headless --frames 2 --locale fr_CA"), 0) << m_err;
    EXPECT_NE(m_out.find("language fr"), std::string::npos) << m_out;
}

TEST_F(SkarvelEndToEnd, BadOptionsAndScriptsAreRefused)
{
    EXPECT_EQ(Run("--frames zero"), 2);
    EXPECT_EQ(Run("--bogus"), 2);
    WriteScript("3 touch sideways 0 1 1\n");
    EXPECT_EQ(Run("--headless --frames 2 --script '" + m_dir + "/script.txt'"), 2);
    EXPECT_NE(m_err.find("script line 1"), std::string::npos) << m_err;
}
