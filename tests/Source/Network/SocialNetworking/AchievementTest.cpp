// Achievement progress: when a change is made and sent, and when nothing happens.

#include <gtest/gtest.h>

#include "Source/Network/SocialNetworking/Achievement.h"

namespace
{
    // Counts each SubmitChanges call and records whether the achievement was dirty at that moment.
    // It then passes on to the base body, which the table test expects to clear the mark.
    class CountingAchievement : public Ombrel::Achievement
    {
    public:
        explicit CountingAchievement(s32 range) { SetRange(range); }
        void SubmitChanges() override
        {
            ++submissions;
            dirtyWhenSent = IsDirty();
            Ombrel::Achievement::SubmitChanges();
        }
        void Release() override { delete this; }
        int submissions = 0;
        bool dirtyWhenSent = false;
    };

    // Names the single operation a table case applies after its set-up.
    enum AchievementStep
    {
        ACHIEVEMENT_UNLOCK,
        ACHIEVEMENT_FORCE,
        ACHIEVEMENT_INCREMENT,
        ACHIEVEMENT_SET
    };
}

// Each case builds an achievement with its range, moves it to its start value, applies one step,
// then checks the progress and how many submissions that step alone made.
TEST(Achievement, EachChangeIsSentAtOnceAndNoChangeSendsNothing)
{
    struct Case
    {
        const char* what;
        s32 range, start;
        AchievementStep step;
        s32 value;
        s32 progress;
        int submissions;
    } const cases[] = {
        {"range 0 is unlocked; unlock does nothing", 0, 0, ACHIEVEMENT_UNLOCK, 0, 0, 0},
        {"unlock below the range", 3, 1, ACHIEVEMENT_UNLOCK, 0, 3, 1},
        {"unlock above the range brings it back", 3, 8, ACHIEVEMENT_UNLOCK, 0, 3, 1},
        {"unlock at the range", 3, 3, ACHIEVEMENT_UNLOCK, 0, 3, 0},
        {"force at the range still sends", 3, 3, ACHIEVEMENT_FORCE, 0, 3, 1},
        {"increment below the range", 3, 2, ACHIEVEMENT_INCREMENT, 0, 3, 1},
        {"increment at the range", 3, 3, ACHIEVEMENT_INCREMENT, 0, 3, 0},
        {"increment above the range", 3, 5, ACHIEVEMENT_INCREMENT, 0, 5, 0},
        {"set the same value", 3, 2, ACHIEVEMENT_SET, 2, 2, 0},
        {"set above the range is kept", 3, 0, ACHIEVEMENT_SET, 8, 8, 1},
        {"set a negative value", 3, 0, ACHIEVEMENT_SET, -4, -4, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CountingAchievement a(c.range);
        // A zero start is skipped because setting the value already held sends nothing ("set the
        // same value" case), and zero is where a new achievement begins.
        if (c.start != 0)
            a.SetProgress(c.start);
        // Set-up submissions are discarded. For example, "unlock below the range" sets progress 1
        // (one submission), clears the count, then Unlock raises it to 3 with exactly one more.
        a.submissions = 0;
        switch (c.step)
        {
        case ACHIEVEMENT_UNLOCK: a.Unlock(); break;
        case ACHIEVEMENT_FORCE: a.ForceUnlock(); break;
        case ACHIEVEMENT_INCREMENT: a.IncrementProgress(); break;
        case ACHIEVEMENT_SET: a.SetProgress(c.value); break;
        }
        EXPECT_EQ(a.GetProgress(), c.progress);
        EXPECT_EQ(a.submissions, c.submissions);
        // Only a case that sent something can check the mark at send time. A case with zero
        // submissions never ran the override.
        if (c.submissions)
        {
            EXPECT_TRUE(a.dirtyWhenSent);
        }
        EXPECT_FALSE(a.IsDirty()) << "the base body clears the mark";
    }
}

// Range 0 counts as unlocked at progress 0. Progress 10 over range 5 is kept as is and still
// unlocked, and dropping to 4 locks it again.
TEST(Achievement, UnlockedMeansAtLeastTheRange)
{
    CountingAchievement zero(0);
    EXPECT_TRUE(zero.IsUnlocked());
    EXPECT_EQ(zero.GetProgress(), 0);
    CountingAchievement five(5);
    five.SetProgress(10);
    EXPECT_TRUE(five.IsUnlocked()) << "progress above the range stays until Unlock";
    EXPECT_EQ(five.GetProgress(), 10);
    five.SetProgress(4);
    EXPECT_FALSE(five.IsUnlocked());
}
