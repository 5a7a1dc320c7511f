// Runs the real executable headless with a touch script and checks its output, its exit
// status and the frames it captured.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

// A wrong value ends the start with status 2 before anything is made: no working directory,
// no lock, no capture folder, no trace, nothing in the player's own folder, and no short
// session announced by a start without a display.
TEST_F(SkarvelEndToEnd, AWrongOptionLeavesEveryFolderUntouched)
{
    namespace fs = std::filesystem;
    m_upscaleSeed = false;
    WriteScript("3 touch sideways 0 1 1\n");
    std::ofstream(m_dir + "/plain.txt") << "a file, not a folder\n";
    const std::string cap = "'" + m_dir + "/cap'";
    const struct
    {
        std::string options;
        const char* told;
        // Every case but those about the frame count runs a known number of frames.
        bool frames = true;
    } cases[] = {
        {"--script '" + m_dir + "/script.txt'", "script line 1"},
        {"--script '" + m_dir + "/missing.txt'", "cannot read"},
        {"--script ''", "--script wants a value, not an empty text"},
        {"--capture '10-x:" + m_dir + "/cap'", "--capture wants"},
        {"--capture last", "--capture wants"},
        {"--capture ''", "--capture wants a value"},
        // Checked after the capture, whose folder must not be made first.
        {"--capture 5:" + cap + " --memory 0", "--memory wants"},
        {"--memory 30,x --capture 5:" + cap, "--memory wants"},
        {"--memory ''", "--memory wants a value"},
        {"--capture last:" + cap, "--capture names the last frame, which needs --frames N", false},
        {"--capture 1,last:" + cap + " --check-saves", "needs --frames N", false},
        {"--capture '5:" + m_dir + "/plain.txt/cap'", "plain.txt is not a folder"},
        {"--trace '" + m_dir + "/no folder/trace.txt'", "cannot write the trace"},
        {"--trace '" + m_dir + "'", "cannot write the trace"},
        {"--trace ''", "--trace wants a value"},
        {"--trace '" + m_dir + "/trace.txt' --capture 5:" + cap + " --ui-screen nosuchscreen", "no layout"},
        {"--frame-times '" + m_dir + "/no folder/times.txt'", "cannot write the frame times"},
        {"--frame-times '" + m_dir + "/plain.txt/times.txt'", "plain.txt is not a folder"},
        {"--frame-times ''", "--frame-times wants a value"},
        {"--ui-screen nosuchscreen", "--ui-screen nosuchscreen: no layout"},
        {"--ui-screen ../uitest", "no layout"},
        {"--ui-screen ''", "--ui-screen wants a value"},
        {"--dir ''", "--dir wants a folder, not an empty text"},
        {"--locale ''", "--locale wants a value"},
        {"--locale english", "--locale wants LANG or LANG_COUNTRY"},
        {"--locale fr_", "--locale wants LANG or LANG_COUNTRY"},
        {"headless", "unknown or incomplete option 'headless'"},
    };
    // Everything in the scratch folder but the run's output, with its kind.
    auto contents = [this]() {
        std::vector<std::string> entries;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_dir))
        {
            const std::string name = entry.path().filename().string();
            if (name != "out.txt" && name != "err.txt")
                entries.push_back(entry.path().string() + (entry.is_directory() ? "/" : ""));
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    const std::vector<std::string> before = contents();
    // No display, and the player's own folder in the scratch folder: a start that got as far
    // would announce a headless session or make that folder.
    const std::string environment = "DISPLAY= XDG_DATA_HOME='" + m_dir + "/xdg' HOME='" + m_dir + "/home'";
    for (const auto& c : cases)
    {
        EXPECT_EQ(Run(c.options + (c.frames ? " --frames 5" : ""), environment), 2) << c.options << "\n" << m_err;
        EXPECT_TRUE(ErrHas(c.told)) << c.options << "\n" << m_err;
        EXPECT_FALSE(OutHas("headless session")) << c.options << "\n" << m_out;
        EXPECT_EQ(contents(), before) << c.options;
    }
    // A working directory that cannot be a folder is refused alike, and stays a file.
    std::ofstream(m_dir + "/run") << "a file, not a folder\n";
    EXPECT_EQ(Run("--frames 5", environment), 2) << m_err;
    EXPECT_TRUE(ErrHas("cannot be the working directory")) << m_err;
    EXPECT_TRUE(fs::is_regular_file(m_dir + "/run"));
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
