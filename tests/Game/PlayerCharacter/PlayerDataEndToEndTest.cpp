// The player's data loaded by the real executable: the load stage that reads the vorizuv
// definitions and the costume catalogue says what it read; without the definitions the game
// stops there, without the catalogue it goes on to the title.

#include <gtest/gtest.h>

#include <string>

#include "tests/Support/SkarvelRun.h"

namespace
{
    struct PlayerDataRun : public SkarvelRun::Fixture
    {
        PlayerDataRun() : SkarvelRun::Fixture("skarvel-playerdata") {}

        size_t Count(const std::string& text, const std::string& part) const
        {
            size_t n = 0;
            for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
                ++n;
            return n;
        }
    };
}

TEST_F(PlayerDataRun, TheLoadStageNamesWhatItRead)
{
    ASSERT_EQ(Run("--headless --frames 20"), 0) << m_out << m_err;
    EXPECT_NE(m_out.find("load stage 17 "), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("game: 13 vorizuv definitions, costume pieces: 13 vorizuv, 2 head, 2 body\n"),
              std::string::npos)
        << m_out;
    // The shipped definitions need no repair.
    EXPECT_EQ(m_out.find("weapons: "), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("task 1 (title) entered"), std::string::npos) << m_out;
}

TEST_F(PlayerDataRun, WithoutTheDefinitionsTheGameStopsAtTheirStage)
{
    UsePackWithout({"xml/weapons.xml"});
    EXPECT_EQ(Run("--headless --frames 40"), 1) << m_out << m_err;
    EXPECT_NE(m_err.find("game: cannot load the vorizuv definitions: xml/weapons.xml is missing"),
              std::string::npos)
        << m_err;
    EXPECT_NE(m_out.find("load stage 17 "), std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("load stage 18 "), std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("task 1 (title) entered"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("progress not saved"), std::string::npos) << m_out;
}

TEST_F(PlayerDataRun, WithoutTheCatalogueTheTitleIsStillReached)
{
    UsePackWithout({"xml/clothing.xml"});
    ASSERT_EQ(Run("--headless --frames 20"), 0) << m_out << m_err;
    EXPECT_EQ(Count(m_out, "cannot load the costume catalogue"), 1u) << m_out;
    EXPECT_NE(m_out.find("game: 13 vorizuv definitions, costume pieces: 0 vorizuv, 0 head, 0 body\n"),
              std::string::npos)
        << m_out;
    EXPECT_NE(m_out.find("task 1 (title) entered"), std::string::npos) << m_out;
}
