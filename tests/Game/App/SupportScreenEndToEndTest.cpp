// Runs the real executable headless: the UI's support screen is loaded at start-up and waits
// disabled, its tree printed by a script probe, while a tap on the title still starts a run
// and the frames are those of a pack without the screen.

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The title, then two frames of the run.
    const int SUPPORT_E2E_FRAMES[3] = {20, 30 + SkarvelRun::TITLE_LAUNCH_DELAY, 40 + SkarvelRun::TITLE_LAUNCH_DELAY};

    class SupportScreenEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        SupportScreenEndToEnd() : Fixture("skarvel-support") {}

        // The tap at frame 23 (the title follows 19 loading frames) launches the run, which
        // starts a second later; the probes after it.
        int RunTapAndProbe()
        {
            WriteScript("21 ui .CXsupport\n"
                        "22 ui .CXsupport.note.notebox.okbutton\n"
                        "22 ui .CXsupport.TutorialLayout.CloseButton\n"
                        "22 ui .CXsupport.missing\n"
                        "23 touch down 0 512 300\n"
                        "24 touch up 0 512 300\n");
            return Run("--headless --fixed-step --start-date 2026-06-01T12:00:00 --script '" + m_dir +
                       "/script.txt' --frames " + std::to_string(SUPPORT_E2E_FRAMES[2]) + " --capture 20," +
                       std::to_string(SUPPORT_E2E_FRAMES[1]) + "," + std::to_string(SUPPORT_E2E_FRAMES[2]) + ":'" + m_dir +
                       "/cap'");
        }

        // The dump of one part of the screen's tree: from its "id" line to the next child's.
        static std::string Part(const std::string& dump, const std::string& id)
        {
            const size_t at = dump.find("id: \"" + id + "\"");
            if (at == std::string::npos)
                return std::string();
            const size_t end = dump.find("id: \"", at + 1);
            return dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
    };
}

TEST_F(SupportScreenEndToEnd, LoadedDisabledAndUnseen)
{
    ASSERT_EQ(RunTapAndProbe(), 0) << m_err;
    const size_t screen = m_out.find("ui .CXsupport: Component");
    ASSERT_NE(screen, std::string::npos) << m_out;
    const std::string dump = m_out.substr(screen, m_out.find("\nui ", screen + 1) - screen);
    for (const char* part : {"note", "black", "TutorialLayout"})
        EXPECT_NE(Part(dump, part).find("\"enabled\"<bool> = False"), std::string::npos) << part << "\n" << dump;
    for (const char* part : {"notebox", "notetitle", "text", "okbutton", "TutorialText", "CloseButton"})
        EXPECT_NE(Part(dump, part).find("\"enabled\"<bool> = True"), std::string::npos) << part << "\n" << dump;
    EXPECT_NE(m_out.find("ui .CXsupport.note.notebox.okbutton: Component"), std::string::npos);
    EXPECT_NE(m_out.find("ui .CXsupport.TutorialLayout.CloseButton: Component"), std::string::npos);
    EXPECT_NE(m_out.find("ui .CXsupport.missing: none"), std::string::npos);
    EXPECT_NE(m_out.find("task 2 (play) entered"), std::string::npos) << m_out;

    std::vector<StandIn::RgbaImage> with(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Frame(SUPPORT_E2E_FRAMES[i], with[static_cast<size_t>(i)]));

    // The first run linked its folder to the built pack: a fresh folder for the copy.
    std::filesystem::remove_all(m_dir + "/run");
    UsePackWithout({"xml/screens/cxsupport.xml"});
    ASSERT_EQ(RunTapAndProbe(), 0) << m_err;
    EXPECT_NE(m_out.find("ui .CXsupport: none"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("task 2 (play) entered"), std::string::npos) << m_out;
    // Unseen: no pixel differs by more than the level or two by which the edges of later text
    // move when the screen's own texts have shifted the font cache's glyph order.
    for (int i = 0; i < 3; ++i)
    {
        StandIn::RgbaImage without;
        ASSERT_TRUE(Frame(SUPPORT_E2E_FRAMES[i], without));
        const std::vector<uint8_t>& seen = with[static_cast<size_t>(i)].pixels;
        ASSERT_EQ(without.pixels.size(), seen.size()) << "frame " << SUPPORT_E2E_FRAMES[i];
        size_t differing = 0;
        for (size_t k = 0; k < seen.size(); ++k)
            differing += std::abs(static_cast<int>(without.pixels[k]) - static_cast<int>(seen[k])) > 2;
        EXPECT_EQ(differing, 0u) << "frame " << SUPPORT_E2E_FRAMES[i];
    }
}
