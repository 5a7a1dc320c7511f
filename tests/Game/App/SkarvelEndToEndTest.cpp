// Runs the real executable headless with a touch script and checks its output, its exit
// status and the frames it captured.

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class SkarvelEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        SkarvelEndToEnd() : Fixture("skarvel-e2e") {}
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
    WriteScript("# after the 19 loading frames: a tap at the centre, dragged right, then a trip to the background\n"
                "23 touch down 0 512 300\n"
                "25 touch move 0 600 300\n"
                "28 touch up 0 600 300\n"
                "29 touch down 5 100 100\n"
                "30 window invisible\n"
                "32 window fullscreen\n"
                "34 network off\n");
    // The touch squares are the test scene's, drawn over a title without its room (whose props
    // would cover them).
    UsePackWithout({"textures/levels/title"});
    int status = Run("--headless --demo-scene --fixed-step --frames 40 --script '" + m_dir + "/script.txt' --capture 26,last:'" +
                     m_dir + "/cap'");
    EXPECT_EQ(status, 0) << m_err;

    EXPECT_NE(m_out.find("game: version 1.3.5 (25) total 13050"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("game: input mapping loaded"), std::string::npos) << m_out;
    // Device pixels scaled to the 480 x 320 logical screen, whole pixels.
    size_t pressed = m_out.find("touch 0 pressed 240 160 (update 23)");
    size_t moved = m_out.find("touch 0 moved 281 160 (update 25)");
    size_t released = m_out.find("touch 0 released 281 160 (update 29)");
    EXPECT_NE(pressed, std::string::npos) << m_out;
    EXPECT_NE(moved, std::string::npos) << m_out;
    EXPECT_NE(released, std::string::npos) << m_out;
    EXPECT_LT(pressed, moved);
    EXPECT_LT(moved, released);
    // Contact 5 is beyond the four the pump takes.
    EXPECT_EQ(m_out.find("touch 0 pressed 46"), std::string::npos) << m_out;

    // The window went to the background and came back: the game heard both.
    EXPECT_NE(m_err.find("navigator window state 2 (pass 30)"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("navigator window state 0 (pass 32)"), std::string::npos) << m_err;
    EXPECT_NE(m_out.find("pauseOnSleep 1 (update 29)"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("pauseOnSleep 2 (update 31)"), std::string::npos) << m_out;
    EXPECT_NE(m_err.find("network unavailable (pass 34)"), std::string::npos) << m_err;

    // Exit after 40 frames: the exit event arrives in pass 41, whose update still runs.
    EXPECT_NE(m_err.find("navigator exit (pass 41)"), std::string::npos) << m_err;
    EXPECT_EQ(m_err.find("navigator exit", m_err.find("navigator exit") + 1), std::string::npos) << m_err;
    // The online providers' own trace is only printed when asked for (--verbose).
    EXPECT_EQ(m_out.find("[Scoreloop Sample]"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("game: end after 41 updates"), std::string::npos) << m_out;

    StandIn::RgbaImage held, last;
    ASSERT_TRUE(Frame(26, held));
    ASSERT_TRUE(Frame(40, last));
    ASSERT_EQ(held.width, 1024);
    ASSERT_EQ(held.height, 600);
    // The held touch at logical (281, 160) is drawn as a white square there.
    EXPECT_TRUE(IsWhite(held, 600, 300));
    EXPECT_TRUE(IsBlack(held, 1000, 590));
    EXPECT_TRUE(IsBlack(held, 300, 300));
    // Let go, the square is gone: the spot is the empty screen again (the press launched the
    // run, which is still a second away).
    EXPECT_FALSE(IsWhite(last, 600, 300));
    EXPECT_EQ(std::vector<uint8_t>(last.Pixel(600, 300), last.Pixel(600, 300) + 3),
              std::vector<uint8_t>(last.Pixel(300, 300), last.Pixel(300, 300) + 3));

    // The device identifier was made and kept in the data folder.
    EXPECT_FALSE(SkarvelRun::ReadAll(m_dir + "/run/data/deviceidentifier.txt").empty());
}

TEST_F(SkarvelEndToEnd, FramesDrawnOnlyWhereCapturedMatchFramesDrawnThroughout)
{
    // The title, then a tap that starts a run: the level scrolls in, with the flash of the
    // start through the wall.
    WriteScript("23 touch down 0 512 300\n25 touch up 0 512 300\n");
    std::vector<StandIn::RgbaImage> frames[2];
    for (bool onlyCaptured : {false, true})
    {
        m_drawOnlyCaptures = onlyCaptured;
        ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames 60 --script '" + m_dir +
                      "/script.txt' --capture 22,45,last:'" + m_dir + "/cap'"),
                  0)
            << m_err;
        for (int n : {22, 45, 60})
        {
            StandIn::RgbaImage image;
            ASSERT_TRUE(Frame(n, image)) << n;
            frames[onlyCaptured].push_back(image);
        }
        // The second start begins afresh, not from the first one's saves.
        StartAfresh();
    }
    for (size_t i = 0; i < frames[0].size(); ++i)
        EXPECT_TRUE(frames[0][i].pixels == frames[1][i].pixels) << "capture " << i;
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

// A wrong value ends the start with status 2 before the working directory is made or locked
// and before a start without a display announces its short session.
TEST_F(SkarvelEndToEnd, AWrongOptionLeavesTheFolderUntouched)
{
    m_upscaleSeed = false;
    WriteScript("3 touch sideways 0 1 1\n");
    const struct
    {
        std::string options;
        const char* told;
    } cases[] = {
        {"--script '" + m_dir + "/script.txt'", "script line 1"},
        {"--script '" + m_dir + "/missing.txt'", "cannot read"},
        {"--capture '10-x:" + m_dir + "/cap'", "--capture wants"},
        {"--capture last", "--capture wants"},
        {"--memory 0", "--memory wants"},
        {"--memory 30,x", "--memory wants"},
        {"--trace '" + m_dir + "/no folder/trace.txt'", "cannot write the trace"},
        {"headless", "unknown or incomplete option 'headless'"},
    };
    for (const auto& c : cases)
    {
        // No display: a start that got as far would announce a headless session of 120 frames.
        EXPECT_EQ(Run(c.options + " --frames 5", "DISPLAY="), 2) << c.options << "\n" << m_err;
        EXPECT_TRUE(ErrHas(c.told)) << c.options << "\n" << m_err;
        EXPECT_FALSE(OutHas("headless session")) << c.options << "\n" << m_out;
        EXPECT_FALSE(std::filesystem::exists(m_dir + "/run")) << c.options;
    }
}

TEST_F(SkarvelEndToEnd, FrameTimesGiveOneLinePerPresentedFrame)
{
    ASSERT_EQ(Run("--headless --frames 4 --frame-times '" + m_dir + "/times.txt'"), 0) << m_err;
    std::istringstream lines(SkarvelRun::ReadAll(m_dir + "/times.txt"));
    std::string word, cpu, wallWord;
    int frame = 0;
    long long micros = -1, wall = -1;
    for (int expected = 1; expected <= 4; ++expected)
    {
        ASSERT_TRUE(lines >> word >> frame >> cpu >> micros >> wallWord >> wall) << expected;
        EXPECT_EQ(word, "frame");
        EXPECT_EQ(frame, expected);
        EXPECT_EQ(cpu, "cpu_us");
        EXPECT_GE(micros, 0);
        EXPECT_EQ(wallWord, "wall_us");
        EXPECT_GE(wall, 0);
    }
    EXPECT_FALSE(lines >> word);
}
