// Runs the real executable headless over a copy of the asset pack with one file damaged,
// and checks that the game says so and carries on.

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class DamagedAssetsEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        DamagedAssetsEndToEnd() : Fixture("skarvel-damaged") {}
    };
}

// An empty or damaged mapping file is refused, and touch still works on the built-in one.
TEST_F(DamagedAssetsEndToEnd, TouchWorksWithAnUnreadableInputMapping)
{
    std::string noise(300, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 131 + 7) % 256);
    WriteScript("# after the 19 loading frames: one tap at the centre\n"
                "23 touch down 0 512 300\n"
                "25 touch up 0 512 300\n");
    for (const std::string& mapping : {std::string(), noise})
    {
        UsePackWith("xml/input.txt", mapping);
        const int status = Run("--headless --frames 30 --script '" + m_dir + "/script.txt'");
        EXPECT_EQ(status, 0) << m_err;
        EXPECT_NE(m_err.find("Input mapping xml/Input.txt is empty or damaged: refused\n"), std::string::npos)
            << m_err;
        EXPECT_NE(m_out.find("game: input mapping built in\n"), std::string::npos) << m_out;
        EXPECT_EQ(m_out.find("game: input mapping loaded"), std::string::npos) << m_out;
        EXPECT_NE(m_out.find("touch 0 pressed 240 160 (update 23)"), std::string::npos) << m_out;
    }
}

// A music archive cut in half: the members it no longer holds are left out, the rest
// play, and the run ends cleanly under the sanitizer's leak check.
TEST_F(DamagedAssetsEndToEnd, HalfAMusicArchiveEndsCleanly)
{
    const std::string archive = SkarvelRun::ReadAll(OMBREL_BINARY_DIR "/assetpack/app/native/assets/musicarcive.bin");
    ASSERT_GT(archive.size(), 1000u);
    UsePackWith("musicarcive.bin", archive.substr(0, archive.size() / 2));
    // A sound device that writes a file, so that the tracks are decoded.
    std::ofstream(m_dir + "/alsoft.conf") << "[general]\ndrivers = wave\n[wave]\nfile = " << m_dir << "/out.wav\n";
    const char* previous = std::getenv("ALSOFT_CONF");
    const std::string kept = previous ? previous : "";
    setenv("ALSOFT_CONF", (m_dir + "/alsoft.conf").c_str(), 1);
    const int status = Run("--headless --frames 40");
    if (previous)
        setenv("ALSOFT_CONF", kept.c_str(), 1);
    else
        unsetenv("ALSOFT_CONF");
    EXPECT_EQ(m_err.find("sound is off"), std::string::npos) << m_err;
    EXPECT_EQ(status, 0) << m_err;
    EXPECT_NE(m_out.find("game: end after 41 updates"), std::string::npos) << m_out;
    EXPECT_EQ(m_err.find("Sanitizer"), std::string::npos) << m_err;
}
