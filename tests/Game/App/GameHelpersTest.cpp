// Game-wide helpers: the language file parts, string tables loaded with their English
// fallback, the fallback text, the upside-down timer and the platform answers.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Game/App/ConfigurationManager.h"
#include "Game/App/Configuration.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/Settings.h"
#include "Game/App/GameWork.h"
#include "Source/File/StringHash.h"
#include "tests/Support/DirectFiles.h"

namespace
{
// Each test reads files from the staged asset pack, and game_work.language is restored afterwards.
struct AssetPack : public ::testing::Test
{
    // Works from the staged asset pack.
    void SetUp() override
    {
        savedLanguage = game_work.language;
        // DirectFiles serves the pack's files until TearDown drops it.
        files.reset(new TestFiles::DirectFiles(TestFiles::AssetPack()));
    }
    void TearDown() override
    {
        game_work.language = savedLanguage;
        files.reset();
    }
    std::unique_ptr<TestFiles::DirectFiles> files;
    u8 savedLanguage;
    Ombrel::StringTable table;
};
} // namespace

TEST(GameHelpers, LanguageFileParts)
{
    struct Case
    {
        unsigned index;
        const char* part;
    } cases[] = {{0, "english_us"}, {1, "english_uk"}, {2, "french"}, {12, "japanese"},
                 {13, "Chinese (Simplified)"}, {14, "english_us"}, {255, "english_us"}};
    for (const Case& c : cases)
        EXPECT_STREQ(LanguageFilePart(c.index), c.part) << c.index;
}

TEST_F(AssetPack, LoadsTheLanguageOrFallsBackToEnglish)
{
    // Languages 14 and 200 lie outside the table; each language, in range or not, ends with the
    // same English line.
    for (u8 language : {u8(0), u8(2), u8(13), u8(14), u8(200)})
    {
        game_work.language = language;
        ASSERT_TRUE(StringTableUtilLoadStringsTable(&table, "translations")) << int(language);
        EXPECT_STREQ(GETSTRING(&table, "LOADING_TEXT_1"), "Waxing the vorizuv...") << int(language);
    }
}

TEST_F(AssetPack, MissingTablesAndEntriesGiveTheFallbackText)
{
    game_work.language = 0;
    // A failed load leaves the table empty, so lookups give the fallback text.
    EXPECT_FALSE(StringTableUtilLoadStringsTable(&table, "no_such_table"));
    EXPECT_STREQ(GETSTRING(&table, "LOADING_TEXT_1"), "STRING NOT FOUND");
    EXPECT_FALSE(StringTableUtilLoadStringsTable(nullptr, "translations"));
    // Lookups on a null table give the fallback, whether by numeric id or by name.
    EXPECT_STREQ(GETSTRING(static_cast<Ombrel::StringTable*>(nullptr), 5ul), "STRING NOT FOUND");
    EXPECT_STREQ(GETSTRING(static_cast<Ombrel::StringTable*>(nullptr), "X"), "STRING NOT FOUND");

    ASSERT_TRUE(StringTableUtilLoadStringsTable(&table, "translations"));
    EXPECT_STREQ(GETSTRING(&table, "NO_SUCH_IDENTIFIER"), "STRING NOT FOUND");
    // An id with no entry and a null name in a loaded table also give the fallback.
    EXPECT_STREQ(GETSTRING(&table, 0xFFFFFFul), "STRING NOT FOUND");
    EXPECT_STREQ(GETSTRING(&table, static_cast<const char*>(nullptr)), "STRING NOT FOUND");
}

TEST(GameHelpers, UpsideDownTimerRunsDownByTheFrameTime)
{
    const float savedTimer = game_work.upsideDownTimer;
    const float savedFrame = game_work.frameTime;
    // No sensor on this platform: never upside down, whatever the orientation.
    for (Ombrel::Orientation o : {Ombrel::OrientationPortrait, Ombrel::OrientationLandscapeLeft})
    {
        game_work.orientation = o;
        EXPECT_FALSE(DeviceUpsideDown());
    }
    game_work.upsideDownTimer = 0.75f;
    game_work.frameTime = 0.25f;
    // The timer counts down by the frame time and answers true while it stays above zero: 0.75 ->
    // 0.5 is true, 0.5 -> 0.25 is true, and 0.25 -> 0 is false.
    EXPECT_TRUE(UpdateUpsideDown());
    EXPECT_TRUE(UpdateUpsideDown());
    EXPECT_FALSE(UpdateUpsideDown());
    EXPECT_FALSE(IsDeviceUpsideDown());
    game_work.upsideDownTimer = savedTimer;
    game_work.frameTime = savedFrame;
}

TEST(GameHelpers, PlatformAnswers)
{
    // Fixed answers of this platform build, with no query to any device or service.
    EXPECT_TRUE(IsiPadResolution());
    EXPECT_FALSE(IsDeviceRetinaDisplay());
    EXPECT_TRUE(IsCloudStorageSupported());
    EXPECT_FALSE(IsGameCenterOnline());
    EXPECT_FALSE(IsOpenFeintOnline());
    EXPECT_FALSE(IsProviderSupported(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP));
}

TEST_F(AssetPack, EveryBoundTuningValueIsSetWithinItsRange)
{
    ConfigurationManager manager;
    BindSettings(manager);
    // The settings must be bound before the file is loaded, so that its values land on registered
    // entries.
    ASSERT_TRUE(LoadSettingsFile(manager, SETTINGS_FILE_PATH));
    for (int page = 0; page < ConfigurationManager::PAGE_COUNT; ++page)
        for (const auto& entry : manager.Page(page))
        {
            // Every bound entry is read as a float setting.
            const Configuration_Float* e = static_cast<const Configuration_Float*>(entry.second);
            // A minimum below the maximum shows that the file set this entry.
            EXPECT_LT(e->GetMin(), e->GetMax()) << e->GetName() << " has no setting";
            EXPECT_GE(e->GetResetValue(), e->GetMin()) << e->GetName();
            EXPECT_LE(e->GetResetValue(), e->GetMax()) << e->GetName();
        }
    EXPECT_GT(Settings::DISTANCE_DIVISOR, 0.0f);
    EXPECT_GE(Settings::NUM_HEARTS, 1.0f);
}

TEST_F(AssetPack, EverySoundEffectNamesASoundOfThePack)
{
    GameSound sound;
    // The effect table holds exactly 256 entries, and each must name a sound of the pack.
    ASSERT_EQ(sound.EffectCount(), 256);
    for (int n = 0; n < sound.EffectCount(); ++n)
    {
        const std::string name = sound.Effect(n).filename.c_str();
        // An effect's sound may sit in the pack compressed as .ogg or decoded as .pcm.
        const bool present = std::filesystem::exists("sound/" + name + ".ogg") ||
                             std::filesystem::exists("sound/" + name + ".pcm");
        EXPECT_TRUE(present) << n << " " << name;
        EXPECT_GT(sound.Effect(n).volume, 0.0f) << n;
        // Every effect needs a non-zero volume and throttle count.
        EXPECT_NE(sound.Effect(n).throttleCount, 0) << n;
    }
}
