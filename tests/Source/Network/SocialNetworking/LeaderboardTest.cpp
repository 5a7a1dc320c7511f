// Leaderboard views and entries: the order of scores, copies of entries, who is in a view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Network/SocialNetworking/Leaderboard.h"
#include "Source/Network/SocialNetworking/SocialNetworkUser.h"

namespace
{
    // Minimal concrete view: paging does nothing and Release deletes it. Scores lists entry scores
    // in their current order so a sort can be compared whole.
    class TestLeaderboardView : public Ombrel::LeaderboardView
    {
    public:
        Ombrel::SocialNetworkErrorType PageUp() override { return Ombrel::SOCIAL_NETWORK_ERROR_NONE; }
        Ombrel::SocialNetworkErrorType PageDown() override { return Ombrel::SOCIAL_NETWORK_ERROR_NONE; }
        void Release() override { delete this; }

        std::vector<s64> Scores()
        {
            std::vector<s64> scores;
            for (u32 i = 0; i < GetItemCount(); ++i)
                scores.push_back(GetEntry(static_cast<s32>(i))->GetScore());
            return scores;
        }
    };

    // A user that adds one to a shared counter when destroyed, so a test can count how many users
    // a view released.
    class CountedLeaderboardUser : public Ombrel::SocialNetworkUser
    {
    public:
        CountedLeaderboardUser(const char* id, int& released) : m_released(released) { SetID(id); }
        ~CountedLeaderboardUser() override { ++m_released; }

    private:
        int& m_released;
    };
}

// Sort orders scores from highest to lowest as signed 64-bit values and keeps equal scores.
// 4294967296 above 4294967295 shows no 32-bit truncation, and the extreme minimum is written as
// the negative maximum minus one.
TEST(LeaderboardView, SortPutsTheHighestSignedSixtyFourBitScoreFirst)
{
    struct Case
    {
        std::vector<s64> in, out;
    } const cases[] = {
        {{5, 9, 9, -2}, {9, 9, 5, -2}},
        {{4294967295LL, 4294967296LL}, {4294967296LL, 4294967295LL}},
        {{-1, 0, -9223372036854775807LL - 1, 9223372036854775807LL},
         {9223372036854775807LL, 0, -1, -9223372036854775807LL - 1}},
    };
    for (const Case& c : cases)
    {
        TestLeaderboardView view;
        for (s64 score : c.in)
            view.AddEntry(Ombrel::LeaderboardEntry(score, nullptr));
        view.Sort();
        EXPECT_EQ(view.Scores(), c.out);
    }
}

TEST(LeaderboardView, ANewViewHasTwentyFiveRowsAPageAndPageZero)
{
    TestLeaderboardView view;
    EXPECT_EQ(view.GetPerPage(), 25);
    EXPECT_EQ(view.GetPageNumber(), 0);
    EXPECT_EQ(view.GetItemCount(), 0u);
}

// "Player-One" matches "player-one" because ids compare by a case-blind hash. The entry with a
// null user matches nobody, not even a user with an empty id.
TEST(LeaderboardView, UsersMatchByTheCaseBlindIdHashAndEntriesWithoutUsersNeverDo)
{
    int released = 0;
    TestLeaderboardView view;
    view.AddEntry(Ombrel::LeaderboardEntry(1, nullptr));
    view.AddEntry(Ombrel::LeaderboardEntry(2, new CountedLeaderboardUser("Player-One", released)));
    // These stack users also add to the counter when they leave scope, but only after the checks
    // below.
    CountedLeaderboardUser same("player-one", released), other("player-two", released), empty("", released);
    EXPECT_TRUE(view.IsUserInView(&same));
    EXPECT_FALSE(view.IsUserInView(&other));
    EXPECT_FALSE(view.IsUserInView(&empty)) << "the entry without a user matches nobody";
    // The view owns the one user it was given on the heap, so releasing adds exactly one and
    // empties the view.
    view.ReleaseAllScoresAndUsers();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(view.GetItemCount(), 0u);
}

// A copy gets its own value map, so later changes to one entry do not show in the other. The user
// pointer is shared, not duplicated.
TEST(LeaderboardEntry, ACopyHasItsOwnValuesAndTheSameUser)
{
    Ombrel::SocialNetworkUser user;
    Ombrel::LeaderboardEntry source(40, &user);
    source.SetValue(Ombrel::LeaderboardEntry::LEADERBOARD_ENTRY_KEY_EPOCH, "1700000000");
    Ombrel::LeaderboardEntry copy(source);
    copy.SetValue(Ombrel::LeaderboardEntry::LEADERBOARD_ENTRY_KEY_EPOCH, "changed");
    copy.SetValue(Ombrel::LeaderboardEntry::LEADERBOARD_ENTRY_KEY_GLOBAL_RANKING, "3");
    EXPECT_STREQ(source.GetValue(Ombrel::LeaderboardEntry::LEADERBOARD_ENTRY_KEY_EPOCH), "1700000000");
    EXPECT_FALSE(source.HasValue(Ombrel::LeaderboardEntry::LEADERBOARD_ENTRY_KEY_GLOBAL_RANKING));
    // A key never set still reads as an empty string, not null.
    EXPECT_STREQ(source.GetValue(Ombrel::LeaderboardEntry::LEADERBOARD_ENTRY_KEY_GLOBAL_RANKING), "") << "never null";
    EXPECT_EQ(copy.GetUser(), &user);
    // Assignment carries over both the score and every stored value.
    Ombrel::LeaderboardEntry assigned;
    assigned = copy;
    EXPECT_STREQ(assigned.GetValue(Ombrel::LeaderboardEntry::LEADERBOARD_ENTRY_KEY_GLOBAL_RANKING), "3");
    EXPECT_EQ(assigned.GetScore(), 40);
}

// With arguments true, 7, false the filter reports friends with no score included, friends only,
// timespan 7 and descending order.
TEST(LeaderboardFilter, TheThreeValueFormIncludesFriendsWithoutAScore)
{
    Ombrel::LeaderboardFilter filter(true, 7, false);
    EXPECT_TRUE(filter.ShouldIncludeFriendsWithNoScore());
    EXPECT_TRUE(filter.IsFriendsOnly());
    EXPECT_EQ(filter.GetTimespan(), 7);
    EXPECT_FALSE(filter.IsAscending());
}
