// Runs the real executable headless from start-up to the end: the 58 load stages behind the
// loading screen over 19 frames, the title, a tap that starts a run, the pause button and
// the resume button, and the end, which saves; the loading screen's picture stands upright
// above its texts; a window closed during the first loading frames ends cleanly; old cache
// folders are removed with their contents.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PlatformStandIn/PngFile.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    std::string ReadAll(const std::string& path)
    {
        std::ifstream f(path);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    class GameStartUpEndToEnd : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/skarvel-start-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_dir = pattern;
        }

        void TearDown() override { std::filesystem::remove_all(m_dir); }

        int Run(const std::string& script, const std::string& options)
        {
            std::ofstream(m_dir + "/script.txt") << script;
            // As in SkarvelRun: the rasteriser's worker threads crashed the leak checker at exit,
            // and the sanitizer's quarantine is kept small.
            std::string command = std::string(SkarvelRun::GAME_ASAN_QUARANTINE) + "LP_NUM_THREADS=0 '" OMBREL_BINARY_DIR
                                  "/Game/Skarvel' --headless --script '" + m_dir + "/script.txt' " + options +
                                  " --dir '" + m_dir + "/run' > '" + m_dir + "/out.txt' 2> '" + m_dir + "/err.txt'";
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

        bool Has(const std::string& line) const { return m_out.find(line) != std::string::npos; }

        std::string m_dir, m_out, m_err;
    };

    // The update in which a stage runs: stage 0 alone, four a frame to stage 54, then one.
    int FrameOfStage(int stage)
    {
        if (stage == 0)
            return 1;
        if (stage <= 52)
            return 2 + (stage - 1) / 4;
        if (stage <= 54)
            return 15;
        return 16 + (stage - 55);
    }
}

TEST_F(GameStartUpEndToEnd, LoadsOverNineteenFramesThenRunsPausesResumesAndSaves)
{
    // Contact at the centre in pass 22 launches the run, whose task starts in update
    // 24 + d (d the title's launch delay); once the flash of the run's start through the wall
    // has faded, the pause button's corner at the top right in pass 47 + d (released the next,
    // the pause element passes the press on in update 50 + d, the pause screen opens in update
    // 51 + d); the resume button (logical 363, 295) in pass 52 + d, released the next, closes
    // it in update 55 + d. The title's scientists stay away: the floor sampled below must hold
    // still between the last frame before the pause and a paused one.
    const int d = SkarvelRun::TITLE_LAUNCH_DELAY;
    auto at = [](int pass) { return std::to_string(pass + d); };
    SkarvelRun::CopyPackWithoutTitleScientists(m_dir + "/run");
    int status = Run("22 touch down 0 512 300\n"
                     "23 touch up 0 512 300\n" +
                         at(47) + " touch down 0 994 26\n" + at(48) + " touch up 0 994 26\n" + at(52) +
                         " touch down 0 774 553\n" + at(53) + " touch up 0 774 553\n",
                     "--fixed-step --frames " + at(60) + " --capture 10,18," + at(50) + "," + at(53) + ":'" + m_dir + "/cap'");
    ASSERT_EQ(status, 0) << m_err;

    for (int stage = 0; stage < 58; ++stage)
    {
        std::string line = "load stage " + std::to_string(stage) + " (update " + std::to_string(FrameOfStage(stage)) + ")";
        EXPECT_TRUE(Has(line)) << line << "\n" << m_out;
    }
    EXPECT_FALSE(Has("load stage 58")) << m_out;
    // Stages run in table order.
    EXPECT_LT(m_out.find("load stage 9 "), m_out.find("load stage 10 "));
    EXPECT_LT(m_out.find("load stage 56 "), m_out.find("load stage 57 "));
    // Stage 46 enters the title while the loading screen is still up.
    EXPECT_TRUE(Has("task 1 (title) entered (update 13)")) << m_out;
    // The touch slots only run once loading has ended in update 19.
    EXPECT_TRUE(Has("touch 0 pressed 240 160 (update 22)")) << m_out;
    EXPECT_TRUE(Has("task 2 (play) entered (update " + at(24) + ")")) << m_out;
    EXPECT_TRUE(Has("pause screen open (update " + at(51) + ")")) << m_out;
    EXPECT_TRUE(Has("pause screen resume (update " + at(55) + ")")) << m_out;
    EXPECT_TRUE(Has("game: end after " + at(61) + " updates (exit), progress saved")) << m_out;
    EXPECT_EQ(m_err.find("Error deleting file"), std::string::npos) << m_err;

    // The play task's 24 bytes were the current task's state when the game ended.
    std::string saved = m_dir + "/run/data/savedir/taskmanagersavedata.dat";
    ASSERT_TRUE(std::filesystem::exists(saved)) << m_out;
    EXPECT_EQ(std::filesystem::file_size(saved), 24u);

    // Frame 10 is the loading screen: the bar's filled part on the left, empty on the right.
    StandIn::RgbaImage loading, loaded, paused, before;
    ASSERT_TRUE(Frame(10, loading));
    const uint8_t* filled = SkarvelRun::LogicalPixel(loading, 240 - 60, 160 - 160 + 44 + 0.5f);
    const uint8_t* empty = SkarvelRun::LogicalPixel(loading, 240 + 60, 160 - 160 + 44 + 0.5f);
    EXPECT_NEAR(filled[0], 122, 6);
    EXPECT_NEAR(empty[0], 14, 6);
    // Frame 18 is the last loading frame, drawn with the bar full; update 19 ends loading.
    ASSERT_TRUE(Frame(18, loaded));
    EXPECT_NEAR(SkarvelRun::LogicalPixel(loaded, 240 + 60, 44.5f)[0], 122, 6);
    // The run's scenery: plain in update 50 + d, dimmed to a quarter while paused.
    ASSERT_TRUE(Frame(50 + d, before));
    ASSERT_TRUE(Frame(53 + d, paused));
    const uint8_t* dim = SkarvelRun::LogicalPixel(paused, 470, 20);
    const uint8_t* plain = SkarvelRun::LogicalPixel(before, 470, 20);
    EXPECT_GT(plain[0] + plain[1] + plain[2], 60);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(dim[c], plain[c] / 4, 6) << c;
}

TEST_F(GameStartUpEndToEnd, TheLoadingPictureStandsUprightAboveItsTexts)
{
    // Frame 1 shows the picture alone (the texts come with the font, the bar with the white
    // texture, in frame 2), turned a quarter round as the loading screen draws it.
    ASSERT_EQ(Run("", "--fixed-step --frames 2 --capture 1:'" + m_dir + "/cap'"), 0) << m_err;
    StandIn::RgbaImage first;
    ASSERT_TRUE(Frame(1, first));
    // The band the loading text, the bar and the hint are printed on stays a plain dark floor.
    int lit = 0;
    for (float y = 0.5f; y < 90.0f; y += 2.0f)
        for (float x = 0.5f; x < 480.0f; x += 2.0f)
        {
            const uint8_t* p = SkarvelRun::LogicalPixel(first, x, y);
            lit += std::max(p[0], std::max(p[1], p[2])) > 48;
        }
    EXPECT_EQ(lit, 0) << "bright pixels where the texts and the bar go";
    // The logo's orange plate lies above that band, wider than high: the picture reads upright.
    float left = 480, right = 0, bottom = 320, top = 0;
    for (float y = 0.5f; y < 320.0f; y += 1.0f)
        for (float x = 0.5f; x < 480.0f; x += 1.0f)
        {
            const uint8_t* p = SkarvelRun::LogicalPixel(first, x, y);
            if (p[0] > 180 && p[1] > 40 && p[1] < 120 && p[2] < 70)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
    ASSERT_LT(left, right) << "no logo plate in the first frame";
    EXPECT_GT(bottom, 100.0f);
    EXPECT_GT(right - left, 1.8f * (top - bottom)) << left << ".." << right << " x " << bottom << ".." << top;
    // It is the title's logo, not a plain plate: the light stripe low on the plate and the
    // rivets at its corners show on it.
    int light = 0;
    for (float y = bottom; y <= top; y += 1.0f)
        for (float x = left; x <= right; x += 1.0f)
        {
            const uint8_t* p = SkarvelRun::LogicalPixel(first, x, y);
            light += p[0] > 230 && p[1] > 150 && p[1] < 215 && p[2] > 100 && p[2] < 180;
        }
    EXPECT_GT(light, 200) << "the title logo's stripe and rivets";
}

TEST_F(GameStartUpEndToEnd, WindowClosedWhileLoadingEndsCleanlyWithoutSaving)
{
    for (int frames : {1, 2, 5})
    {
        int status = Run("", "--frames " + std::to_string(frames));
        EXPECT_EQ(status, 0) << frames << "\n" << m_err;
        EXPECT_TRUE(Has("(exit), progress not saved")) << frames << "\n" << m_out;
        EXPECT_FALSE(std::filesystem::exists(m_dir + "/run/data/savedir/taskmanagersavedata.dat"));
    }
}

TEST_F(GameStartUpEndToEnd, OldCachesAreRemovedWithTheirContents)
{
    // cache10000/ and cache11000/ under the save root, with files and a sub-folder.
    std::string data = m_dir + "/run/data";
    std::filesystem::create_directories(data + "/cache10000/sub");
    std::filesystem::create_directories(data + "/cache11000");
    std::ofstream(data + "/cache10000/a.bin") << "old";
    std::ofstream(data + "/cache10000/sub/b.bin") << "older";
    std::ofstream(data + "/cache11000/c.bin") << "old";
    std::filesystem::create_directories(data + "/keep");
    std::ofstream(data + "/keep/d.bin") << "mine";

    ASSERT_EQ(Run("", "--frames 20"), 0) << m_err;
    EXPECT_FALSE(std::filesystem::exists(data + "/cache10000")) << m_err;
    EXPECT_FALSE(std::filesystem::exists(data + "/cache11000")) << m_err;
    EXPECT_TRUE(std::filesystem::exists(data + "/keep/d.bin"));
    EXPECT_EQ(m_err.find("Error deleting file"), std::string::npos) << m_err;
}
