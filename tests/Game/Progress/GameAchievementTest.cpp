// What every achievement shares: its definition's fields with their defaults, the unlock
// that queues a banner on every call (so the kinds unlock once), the banners shown one at a
// time, the progress percent, the description's progress line and the grouped counts.

#include <gtest/gtest.h>

#include <string>

#include "Game/HUD/AchievementNotification.h"
#include "Game/Progress/PerkSystemManager.h"
#include "tests/Game/Progress/AchievementTestSupport.h"

namespace
{
    class GameAchievementBase : public AchievementTest::Fixture
    {
    };
}

// Each case puts seventy characters in both the name and the texture, which is longer than the 63
// the texture keeps. Only a lowercase 'true' makes an achievement secret, so 'True' and 'yes'
// leave it false. A total of zero, below zero or not a number falls back to 1, while negative
// points stay as given. Subtypes are hashed in upper case, so 'Roz Ari Red' gives StringHash("ROZ
// ARI RED"), and a missing subtype gives 0.
TEST_F(GameAchievementBase, TheDefinitionsFieldsAndTheirDefaults)
{
    const std::string seventy(70, 'n');
    struct Case
    {
        std::string attributes;
        s32 total, points;
        bool secret;
        u32 subtype, subtype2;
    } const cases[] = {
        {"total='25' points='15' secret='true' subtype='Roz Ari Red' subtype2='x'", 25, 15, true,
         StringHash("ROZ ARI RED"), StringHash("X")},
        {"total='0' secret='True'", 1, 0, false, 0, 0},
        {"total='-5' points='-3' secret='yes'", 1, -3, false, 0, 0},
        {"total='many'", 1, 0, false, 0, 0},
        {"", 1, 0, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // Every pass calls Define again and then reads At(0), so the case relies on Define
        // replacing the previous definitions.
        Define("<achievement type='DISTANCE' id='ID' name='" + seventy + "' desc='D' texture='" + seventy + "' " +
               c.attributes + "/>");
        GameAchievement* a = At(0);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetTotal(), c.total);
        EXPECT_EQ(a->GetScore(), c.points);
        EXPECT_EQ(a->IsSecret(), c.secret);
        EXPECT_EQ(a->GetSubtype(), c.subtype);
        EXPECT_EQ(a->GetSubtype2(), c.subtype2);
        // The texture name is cut to its first 63 characters.
        EXPECT_EQ(std::string(a->GetTextureName()), seventy.substr(0, 63));
        EXPECT_EQ(a->GetIDHash(), StringHash("ID"));
        EXPECT_FALSE(a->IsUnlocked());
        // A fresh definition starts locked at 0 percent.
        EXPECT_EQ(a->GetProgressPercent(), 0.0f);
    }
}

TEST_F(GameAchievementBase, EveryUnlockQueuesABannerButAKindUnlocksOnce)
{
    Define(Element("DISTANCE", "RUN", 50) + Element("DISTANCE", "OTHER", 50));
    // UnlockAchievement does not check IsUnlocked, so the second call queues a second banner. The
    // once-only rule therefore lives in each kind's update.
    At(0)->UnlockAchievement();
    At(0)->UnlockAchievement();
    EXPECT_EQ(Banners(), 2u);
    DrainBanners();

    SetTask(AchievementState::TASK_PLAY);
    // Sixty passes both 50 thresholds. The banner count of one shows that the update skipped
    // At(0), which was already unlocked.
    Distance(60);
    Updates();
    // The other one unlocks in the same frame; the first already had.
    EXPECT_TRUE(At(1)->IsUnlocked());
    ASSERT_EQ(Banners(), 1u);
    // Five hundred updates outlast a single banner, which needs about 136 frames in, shown and
    // out.
    Updates(500);
    EXPECT_EQ(Banners(), 0u);
}

TEST_F(GameAchievementBase, TwoUnlocksInOneFrameShowOneAfterTheOther)
{
    Define(Element("DISTANCE", "FIRST", 50) + Element("DISTANCE", "SECOND", 40));
    SetTask(AchievementState::TASK_PLAY);
    // Fifty-five passes both thresholds, 50 and 40, in one update, so both banners are queued by
    // the same frame.
    Distance(55);
    Updates();
    ASSERT_EQ(Banners(), 2u);
    AchievementNotification* first = Manager().Notifications()[0];
    AchievementNotification* second = Manager().Notifications()[1];
    EXPECT_TRUE(first->Started());
    EXPECT_FALSE(second->Started());
    // The count starts at 1 to include the update that queued the banners. The cap of 1000 ends
    // the loop if a banner never leaves.
    int frames = 1;
    while (Banners() == 2u && frames < 1000)
    {
        EXPECT_FALSE(second->Started());
        Updates();
        ++frames;
    }
    // 8 frames in, 2 s shown, 8 frames out.
    EXPECT_GE(frames, 8 + 120 + 8);
    // The upper bound allows one more shown frame and one more frame for the count.
    EXPECT_LE(frames, 8 + 121 + 8 + 1);
    ASSERT_EQ(Banners(), 1u);
    EXPECT_FALSE(second->Started());
    // The second banner starts only on the update after the first one has left.
    Updates();
    EXPECT_TRUE(second->Started());
}

TEST_F(GameAchievementBase, ThePercentIsSinglePrecisionAndClamped)
{
    Define(Element("DISTANCE_TOTAL", "TOTAL", 3) + Element("UNIQUE_GADGET_COMBOS", "COMBOS", 3) +
           Element("DISTANCE", "ONE_RUN", 3));
    struct Case
    {
        u32 totalDistance;
        float percent;
    } const cases[] = {{0, 0.0f}, {1, 100.0f / 3.0f}, {2, 2.0f / 3.0f * 100.0f}};
    for (const Case& c : cases)
    {
        game_work.totalDistance = c.totalDistance;
        Updates();
        // Exact equality with the same single-precision expression, distance / 3 * 100, shows how
        // the percent is computed. For example, 1 gives 33.333...
        EXPECT_EQ(At(0)->GetProgressPercent(), static_cast<float>(c.totalDistance) / 3.0f * 100.0f);
        EXPECT_FLOAT_EQ(At(0)->GetProgressPercent(), c.percent);
    }
    // Past the total: 100, and unlocked.
    game_work.totalDistance = 7;
    Updates();
    EXPECT_EQ(At(0)->GetProgressPercent(), 100.0f);
    EXPECT_TRUE(At(0)->IsUnlocked());
    // A kind that sets no percent leaves it alone.
    SetTask(AchievementState::TASK_PLAY);
    Distance(2);
    Updates();
    EXPECT_EQ(At(2)->GetProgressPercent(), 0.0f);
}

TEST_F(GameAchievementBase, TheProgressLineShowsOnlyWithItsTextAndWhileLocked)
{
    Define(Element("WORKERS", "ACH_WORKERS", 2000, "progress='ACH_PROGRESS_GROUPED'") +
           Element("WORKERS", "ACH_WORKERS", 2000) +
           Element("DISTANCE_TOTAL", "ACH_DISTANCE_TOTAL", 100000, "progress='ACH_PROGRESS_DISTANCE'") +
           Element("DISTANCE", "ACH_DISTANCE_50", 2500, "progress='ACH_PROGRESS_DISTANCE'") +
           Element("CRACKLING", "ACH_CRACKLING", 10, "progress='ACH_PROGRESS_COUNT'"));
    // The value 1005 is shown grouped as 1,005. At(1) has no progress attribute, so its
    // description stays bare.
    game_work.runStats.scientistsKnockedOver = 1005;
    // The distance 12345 shows as 12.3km. The totals show whole kilometres, so 100000 gives 100km
    // and 2500 gives 2km.
    game_work.totalDistance = 12345;
    Updates();
    const std::string desc = GETSTRING(&game_work.stringTable, "ACH_WORKERS_DESC");
    EXPECT_EQ(std::string(At(0)->GetDescription()), desc + "\n\nProgress: 1,005 of 2,000");
    EXPECT_EQ(std::string(At(1)->GetDescription()), desc);
    // Distance kinds show the lifetime total whatever their type.
    EXPECT_EQ(std::string(At(2)->GetDescription()),
              std::string(GETSTRING(&game_work.stringTable, "ACH_DISTANCE_TOTAL_DESC")) + "\n\nProgress: 12.3km of 100km");
    EXPECT_EQ(std::string(At(3)->GetDescription()),
              std::string(GETSTRING(&game_work.stringTable, "ACH_DISTANCE_50_DESC")) + "\n\nProgress: 12.3km of 2km");
    EXPECT_EQ(std::string(At(4)->GetDescription()),
              std::string(GETSTRING(&game_work.stringTable, "ACH_CRACKLING_DESC")) + "\n\nProgress: 0 of 10");
    // Asked again: one line, not two.
    EXPECT_EQ(std::string(At(4)->GetDescription()),
              std::string(GETSTRING(&game_work.stringTable, "ACH_CRACKLING_DESC")) + "\n\nProgress: 0 of 10");
    At(4)->UnlockAchievement();
    // Once the achievement is unlocked, its description loses the progress line.
    EXPECT_EQ(std::string(At(4)->GetDescription()), GETSTRING(&game_work.stringTable, "ACH_CRACKLING_DESC"));
}

// Groups of three digits are split by commas from the right, and a negative number below 1000 has
// no comma. The 24-byte buffer holds the longest case.
TEST(AchievementGroupedText, GroupsThousands)
{
    struct Case
    {
        s32 value;
        const char* text;
    } const cases[] = {{0, "0"},           {999, "999"},         {1000, "1,000"},        {1005, "1,005"},
                       {100000, "100,000"}, {999999, "999,999"}, {1000000, "1,000,000"}, {-5, "-5"}};
    for (const Case& c : cases)
    {
        char buffer[24];
        EXPECT_STREQ(AchievementGroupedText(c.value, buffer, sizeof buffer), c.text) << c.value;
    }
}

TEST_F(GameAchievementBase, TheIconComesFromTheAchievementIconsFolder)
{
    // At(1) names a texture that is not in the icons folder, so GetTexture comes back empty for
    // it.
    Define(Element("DISTANCE", "WITH_ICON", 1) +
           "<achievement type='DISTANCE' id='NO_ICON' texture='no_such_icon' total='1'/>");
    EXPECT_TRUE(At(0)->GetTexture());
    EXPECT_FALSE(At(1)->GetTexture());
}
