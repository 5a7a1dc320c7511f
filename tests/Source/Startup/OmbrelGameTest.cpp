/*
 * Tests of OmbrelGame's version parsing, the language it takes from DeviceProperties when it is
 * constructed, and the length limit on that language. The version cases run as one parameterised
 * test over rows of VersionCase.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformStandIn/StandIn.h"
#include "Source/Startup/DeviceProperties.h"
#include "Source/Startup/OmbrelGame.h"

namespace
{
    // One expected parse: the input text, the three fields, their combined total and the
    // zero-padded string that the game formats.
    struct VersionCase
    {
        const char* text;
        int major, minor, patch, total;
        const char* formatted;
    };

    class VersionParsing : public ::testing::TestWithParam<VersionCase>
    {
    };
}

TEST_P(VersionParsing, OneDigitFieldsCountTenfold)
{
    const VersionCase& c = GetParam();
    Ombrel::OmbrelGame game;
    game.SetVersion(c.text);
    EXPECT_EQ(game.GetMajorVersion(), c.major);
    EXPECT_EQ(game.GetMinorVersion(), c.minor);
    EXPECT_EQ(game.GetPatchVersion(), c.patch);
    EXPECT_EQ(game.GetTotalVersion(), c.total);
    EXPECT_STREQ(game.GetFormattedVerisonString(), c.formatted);
    EXPECT_STREQ(game.GetVerisonString(), c.text);
    EXPECT_STREQ(game.GetHardwareString(), c.text);
}

// A field after the major that is a single digit counts tenfold, so "1.3.5" gives minor 30 and
// patch 50; the total is major*10000 + minor*100 + patch, here 10000 + 3000 + 50 = 13050. Missing
// or empty fields count as 0 ("1.2." gives patch 0), and "3b" reads as 3, not 30.
INSTANTIATE_TEST_SUITE_P(OmbrelGame, VersionParsing,
                         ::testing::Values(VersionCase{"1.3.5", 1, 30, 50, 13050, "0001.30.50"},
                                           VersionCase{"1.0.0", 1, 0, 0, 10000, "0001.00.00"},
                                           VersionCase{"1.03.05", 1, 3, 5, 10305, "0001.03.05"},
                                           VersionCase{"2.10.15", 2, 10, 15, 21015, "0002.10.15"},
                                           VersionCase{"1.2", 1, 20, 0, 12000, "0001.20.00"},
                                           VersionCase{"7", 7, 0, 0, 70000, "0007.00.00"},
                                           VersionCase{"1.2.", 1, 20, 0, 12000, "0001.20.00"},
                                           VersionCase{"1.2.3b", 1, 20, 3, 12003, "0001.20.03"}));

TEST(OmbrelGame, ConstructionTakesBaseVersionAndDeviceLanguage)
{
    StandIn::PinLocale("fr", "CA");
    // DeviceProperties is initialised before the game is built, because the expected language "fr"
    // is read during construction.
    Ombrel::DeviceProperties::Init();
    Ombrel::OmbrelGame game;
    // 10000 is version 1.0.0 under the total formula used in the parsing cases.
    EXPECT_EQ(game.GetTotalVersion(), 10000);
    EXPECT_STREQ(game.GetDeviceLanguage(), "fr");
    EXPECT_FALSE(game.IsFastHardware());
    game.SetHardware("fast box", true);
    EXPECT_TRUE(game.IsFastHardware());
    game.SetVersion("1.3.5");
    // SetVersion also replaces the hardware string with the version text, as the parsing cases
    // show, and the fast flag is expected to be false afterwards.
    EXPECT_FALSE(game.IsFastHardware());
    StandIn::ClearLocale();
    Ombrel::DeviceProperties::Destroy();
}

TEST(OmbrelGame, FailedLocaleQueryGivesItalianNotEnglish)
{
    StandIn::SetLocaleFails(true);
    Ombrel::DeviceProperties::Init();
    Ombrel::OmbrelGame game;
    EXPECT_STREQ(game.GetDeviceLanguage(), "it");
    StandIn::ClearLocale();
    Ombrel::DeviceProperties::Destroy();
}

TEST(OmbrelGame, LanguageIsBounded)
{
    Ombrel::OmbrelGame game;
    std::string longText(100, 'x');
    game.SetLanguage(longText.c_str());
    // A language of 100 characters is cut to 31.
    EXPECT_EQ(std::string(game.GetDeviceLanguage()).size(), 31u);
}
