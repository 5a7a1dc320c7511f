// Runs the real executable headless: the UI's support screen is loaded at start-up and waits
// disabled, its tree printed by a script probe, while a tap on the title still starts a run
// and the frames are those of a pack without the screen.

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class SupportScreenEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        SupportScreenEndToEnd() : Fixture("skarvel-support") {}

        // The tap at frame 23 (the title follows 19 loading frames), the probes after it.
        int RunTapAndProbe()
        {
            WriteScript("21 ui .CXsupport\n"
                        "22 ui .CXsupport.note.notebox.okbutton\n"
                        "22 ui .CXsupport.TutorialLayout.CloseButton\n"
                        "22 ui .CXsupport.missing\n"
                        "23 touch down 0 512 300\n"
                        "24 touch up 0 512 300\n");
            return Run("--headless --fixed-step --start-date 2026-06-01T12:00:00 --script '" + m_dir + "/script.txt' --frames 40 --capture 20,30,40:'" +
                       m_dir + "/cap'");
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
    ASSERT_TRUE(Frame(20, with[0]));
    ASSERT_TRUE(Frame(30, with[1]));
    ASSERT_TRUE(Frame(40, with[2]));

    // The first run linked its folder to the built pack: a fresh folder for the copy.
    std::filesystem::remove_all(m_dir + "/run");
    UsePackWithout({"xml/screens/cxsupport.xml"});
    ASSERT_EQ(RunTapAndProbe(), 0) << m_err;
    EXPECT_NE(m_out.find("ui .CXsupport: none"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("task 2 (play) entered"), std::string::npos) << m_out;
    const int frames[3] = {20, 30, 40};
    for (int i = 0; i < 3; ++i)
    {
        StandIn::RgbaImage without;
        ASSERT_TRUE(Frame(frames[i], without));
        EXPECT_TRUE(without.pixels == with[static_cast<size_t>(i)].pixels) << "frame " << frames[i];
    }
}
