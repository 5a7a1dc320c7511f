// The title's button column in the real executable, headless on the fixed frame step: a tap
// on the tab scrolls the column into view, its missions button slides the missions panel
// out, the effects lamp switches effects off for good, scripted news marks the column until
// the news panel is opened, a press left of the column closes it and a tap on empty space
// starts a run only half a second after that finger lifted; the quit button then ends the
// game with its progress saved; a tap whose press and release come in one pass opens the
// column too. The news panel shows its text inside its rim and a post's
// link button below the post's last line.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Source/File/StringHash.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    class TitleColumnEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        TitleColumnEndToEnd() : Fixture("skarvel-titlecolumn") {}

        // A tap at device pixels: down on the pass, up on the next.
        static std::string Tap(int pass, int x, int y)
        {
            const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
            return std::to_string(pass) + " touch down 0" + at + std::to_string(pass + 1) + " touch up 0" + at;
        }
        std::map<int, SkarvelRun::TraceLine> Trace() const
        {
            std::map<int, SkarvelRun::TraceLine> frames;
            for (const SkarvelRun::TraceLine& l : SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt")))
                frames[static_cast<int>(l.Number("frame"))] = l;
            return frames;
        }
        // The update at which the run's play task was entered; -1 when it was not.
        int PlayEntered() const
        {
            const std::string mark = "task 2 (play) entered (update ";
            const size_t at = m_out.find(mark);
            return at == std::string::npos ? -1 : std::atoi(m_out.c_str() + at + mark.size());
        }
    };

    // Device pixels of the open column's buttons and of the empty left of the screen.
    const int TAB_X = 1005, TAB_Y = 28, COLUMN_X = 873, MISSIONS_Y = 132, NEWS_Y = 303, QUIT_Y = 389, LAMP_Y = 559;
}

TEST_F(TitleColumnEndToEnd, TheTabOpensTheColumnWhoseButtonsWorkAPressLeftOfItClosesItAndQuitEndsTheGame)
{
    const std::string news = "Hello [url=somewhere]there[/url] reader";
    WriteScript(Tap(40, TAB_X, TAB_Y) + Tap(55, COLUMN_X, MISSIONS_Y) + Tap(65, COLUMN_X, MISSIONS_Y) +
                Tap(75, COLUMN_X, LAMP_Y) + "80 news " + news + "\n" + Tap(85, COLUMN_X, NEWS_Y) +
                Tap(95, COLUMN_X, NEWS_Y) +
                // Left of the column: held down for a while, the column closes as it comes down.
                "105 touch down 0 200 300\n115 touch up 0 200 300\n" + Tap(125, 200, 300) + Tap(160, 200, 300));
    // The last tap launches the run, which starts a second later.
    const int run = 160 + 2 + SkarvelRun::TITLE_LAUNCH_DELAY;
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + std::to_string(run + 10) + " --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    std::map<int, SkarvelRun::TraceLine> t = Trace();
    ASSERT_EQ(t.count(200), 1u) << m_err;
    auto field = [&](int frame, const char* name) { return t[frame].fields[name]; };

    EXPECT_EQ(field(41, "tab"), "0");
    EXPECT_EQ(field(42, "tab"), "1") << "opens on release";
    // Nine updates after the release the column is open, its centre at 313 - 146.
    EXPECT_EQ(field(51, "tab"), "2");
    EXPECT_EQ(field(51, "framex"), "167.00");
    EXPECT_EQ(field(50, "tab"), "1");
    // The missions panel rests anchored at (-4, 0) 0.075 s after the tap.
    EXPECT_EQ(field(62, "mpanelx"), "-4.00");
    EXPECT_EQ(field(62, "mpanely"), "0.00");
    EXPECT_EQ(field(74, "sfx"), "1");
    EXPECT_EQ(field(78, "sfx"), "0");
    EXPECT_EQ(field(79, "newsunread"), "0");
    EXPECT_EQ(field(82, "newsunread"), "1");
    EXPECT_EQ(field(82, "lastnews"), "0");
    EXPECT_EQ(field(90, "newsunread"), "0") << "opening the panel reads the news";
    EXPECT_EQ(field(90, "lastnews"), std::to_string(StringHash("Hello  reader")));
    EXPECT_EQ(field(104, "tab"), "2");
    EXPECT_EQ(field(106, "tab"), "3") << "closing as the press comes down";
    EXPECT_EQ(field(114, "tab"), "3") << "held while the finger is down";
    EXPECT_EQ(field(114, "framex"), "313.00");
    EXPECT_EQ(field(118, "tab"), "0");
    // The tap 10 passes after the lift is still claimed; the one 45 after it launches the run.
    EXPECT_EQ(PlayEntered(), run) << m_out;
    EXPECT_FALSE(OutHas("progress not saved"));

    // Started again, from the title: effects stay off, and quit ends the game, saved.
    ForgetSavedRun();
    WriteScript(Tap(40, TAB_X, TAB_Y) + Tap(55, COLUMN_X, QUIT_Y));
    EXPECT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames 200 --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    t = Trace();
    ASSERT_EQ(t.count(40), 1u);
    EXPECT_EQ(t[40].fields["sfx"], "0");
    EXPECT_EQ(t.count(100), 0u) << "quit ends the game";
    EXPECT_TRUE(OutHas("progress saved")) << m_out;
    EXPECT_FALSE(OutHas("progress not saved")) << m_out;
}

TEST_F(TitleColumnEndToEnd, ATapWhosePressAndReleaseComeInOnePassOpensTheColumn)
{
    // A quick click on a slow frame: the pump delivers the press and the release together.
    WriteScript("40 touch down 0 " + std::to_string(TAB_X) + " " + std::to_string(TAB_Y) + "\n40 touch up 0 " +
                std::to_string(TAB_X) + " " + std::to_string(TAB_Y) + "\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames 60 --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    std::map<int, SkarvelRun::TraceLine> t = Trace();
    ASSERT_EQ(t.count(59), 1u) << m_err;
    // As with the press and the release a pass apart: opening on the release, open nine
    // updates on.
    EXPECT_EQ(t[41].fields["tab"], "0");
    EXPECT_EQ(t[42].fields["tab"], "1") << m_out;
    EXPECT_EQ(t[51].fields["tab"], "2");
    EXPECT_TRUE(OutHas("touch 0 pressed 471 14 (update 40)")) << m_out;
    EXPECT_TRUE(OutHas("touch 0 released 471 14 (update 42)")) << m_out;
}

namespace
{
    // Whether a pixel of the frame is the text's white, the panels' yellow rim or the link
    // button's blue (the panel's navy is none of them).
    bool ColumnWhite(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
    bool ColumnRim(const uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 110; }
    bool ColumnButtonBlue(const uint8_t* p) { return p[0] < 120 && p[1] > 90 && p[2] > 150; }

    // The first row from y0 down in which some pixel of the columns [x0, x1) passes the test; -1 when none.
    int ColumnFirstRow(const StandIn::RgbaImage& image, int x0, int x1, int y0, bool (*test)(const uint8_t*))
    {
        for (int y = y0; y < 600; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(image.Pixel(x, y)))
                    return y;
        return -1;
    }
}

TEST_F(TitleColumnEndToEnd, TheNewsPanelKeepsItsTextInsideAndClearOfTheLinkButton)
{
    // The news panel opened without news, then a post of several lines with a link arrives.
    const std::string post = "THE LAB HAS OPENED A NEW WING WITH FRESH HAZARDS, MORE COINS AND A BRAND NEW "
                             "VEHICLE TO RIDE. [url=http://example.org]READ MORE[/url]";
    WriteScript(Tap(40, TAB_X, TAB_Y) + Tap(55, COLUMN_X, NEWS_Y) + "80 news " + post + "\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames 96 --capture 78,95:'" + m_dir + "/cap'"),
              0)
        << m_err;

    // "NO NEWS YET." stands below the panel's top rim, not on it.
    StandIn::RgbaImage empty;
    ASSERT_TRUE(Frame(78, empty));
    const int rim = ColumnFirstRow(empty, 400, 401, 60, ColumnRim);
    const int text = ColumnFirstRow(empty, 240, 700, 60, ColumnWhite);
    ASSERT_GT(rim, 0);
    ASSERT_GT(text, 0);
    EXPECT_GT(text, rim + 8) << "the text's top row " << text << ", the rim's " << rim;

    // The post's last line ends clear above the link button's top edge.
    StandIn::RgbaImage withPost;
    ASSERT_TRUE(Frame(95, withPost));
    const int button = ColumnFirstRow(withPost, 560, 561, 150, ColumnButtonBlue);
    ASSERT_GT(button, 150) << "the link button";
    int lastText = -1;
    for (int y = 150; y < button; ++y)
        for (int x = 240; x < 700 && lastText != y; ++x)
            if (ColumnWhite(withPost.Pixel(x, y)))
                lastText = y;
    ASSERT_GT(lastText, 150);
    EXPECT_GE(button - lastText, 8) << "the text's last row " << lastText << ", the button's top " << button;
}
