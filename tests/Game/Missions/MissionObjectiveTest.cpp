// The objective base: the completion banner's drop, hold and slide-out with its sound,
// banners one at a time and never beside the achievement pop-up, a bought completion that
// runs the banner again, the display text with its progress suffix, the completed panel's
// slides, and the 29-byte common record.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Missions/CoinObjective.h"
#include "Game/Missions/MissionManager.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/Missions/MissionTestSupport.h"

namespace
{
    // An objective whose remaining amount and display values the test sets.
    class ProbeObjective : public MissionObjective
    {
    public:
        // The display values go in before the first build, so the text the tests read is made from
        // them. The placeholder cases show that this first UpdateDisplayString(false) does build
        // the text. A later false call with an unchanged remaining amount keeps the old text
        // instead.
        explicit ProbeObjective(MISSION_INFORMATION* info, s32 value1 = 0, s32 value2 = 0) : MissionObjective(info)
        {
            m_displayValue1 = value1;
            m_displayValue2 = value2;
            UpdateDisplayString(false);
            BuildFonts();
        }
        // Destroy runs as each probe leaves scope, including the probe that the placeholder loop
        // makes and drops on every pass.
        ~ProbeObjective() override { Destroy(); }
        // Sets the amount left directly, with no gameplay, so the progress suffix and the saved
        // record's byte 13 can be driven to exact values such as 6 or 1499.
        void SetRemaining(s32 remaining) { m_remaining = remaining; }
    };

    class ObjectiveBase : public MissionTest::Fixture
    {
    protected:
        // One frame of the missions: the update, then the draw.
        static void Frame(MissionManager& manager)
        {
            manager.Update();
            manager.Draw();
        }
        // Counts the entries equal to 11 among the sounds Sounds() hands back. Those are only the
        // sounds since its previous call, which is why a bare Sounds() call drops earlier ones and
        // two counts in a row can give 1 and then 0.
        static int BannerSounds()
        {
            int n = 0;
            for (int s : Sounds())
                n += s == 11 ? 1 : 0;
            return n;
        }
    };
}

TEST_F(ObjectiveBase, BannersDropInHoldTwoSecondsAndRunOneAtATimeInAnySlot)
{
    // Slot 2 completes at once; slot 0 only when the test completes it.
    WriteMissionFiles("<Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='1' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='2' MISSION_HASH='COINS_COLLECT_GAME' Param1='0' STARTER='YES'/>",
                      "");
    MissionManager manager;
    MissionObjective* low = manager.GetObjective(0);
    MissionObjective* high = manager.GetObjective(2);
    // Drops the sounds queued while the manager was built, so the count below sees only what the
    // first two frames play.
    Sounds();
    // The zero-coin target of slot 2 completes during this first update, but its banner only
    // waits, parked above the screen, until the next frame starts it.
    Frame(manager);
    ASSERT_TRUE(high->IsComplete());
    EXPECT_EQ(high->GetCompleteState(), MissionObjective::COMPLETE_STATE_PENDING);
    EXPECT_FLOAT_EQ(high->GetPopupPos().y, 192.0f) << "32 units above the top edge";
    Frame(manager);
    EXPECT_EQ(high->GetCompleteState(), MissionObjective::COMPLETE_STATE_BANNER_IN);
    EXPECT_EQ(BannerSounds(), 1);
    // A lower slot completing now waits for the higher slot's running banner.
    manager.CompleteObjective(0);
    int frames = 0;
    // 0.125 s is 7.5 steps of 1/60 s, so the drop-in ends on the 8th frame. The cap of 100 stops a
    // state that never advances from looping forever. Slot 0 must stay pending on every one of
    // those frames.
    while (high->GetCompleteState() == MissionObjective::COMPLETE_STATE_BANNER_IN && frames < 100)
    {
        Frame(manager);
        ++frames;
        EXPECT_EQ(low->GetCompleteState(), MissionObjective::COMPLETE_STATE_PENDING);
    }
    EXPECT_EQ(frames, 8) << "0.125 s at 1/60 s";
    EXPECT_FLOAT_EQ(high->GetPopupPos().y, 128.0f) << "32 units below the top edge";
    // The hold is timed as long as the state stays BANNER_HOLD, and the cap of 200 bounds it in
    // the same way.
    for (frames = 0; high->GetCompleteState() == MissionObjective::COMPLETE_STATE_BANNER_HOLD && frames < 200; ++frames)
        Frame(manager);
    // 2 s is 120 frames of 1/60 s, though the float sum of 120 steps falls a hair short.
    EXPECT_EQ(frames, 120);
    EXPECT_EQ(low->GetCompleteState(), MissionObjective::COMPLETE_STATE_PENDING);
    EXPECT_EQ(BannerSounds(), 0);
    // The next frame, as the first slides out, the waiting one starts.
    Frame(manager);
    // The first banner's slide-out and the second banner's drop-in begin in the same frame, and
    // the new drop-in plays the banner sound once.
    EXPECT_EQ(high->GetCompleteState(), MissionObjective::COMPLETE_STATE_BANNER_OUT);
    EXPECT_EQ(low->GetCompleteState(), MissionObjective::COMPLETE_STATE_BANNER_IN);
    EXPECT_EQ(BannerSounds(), 1);
    // Ten frames take the first banner through its slide-out back to y 192, while the second
    // banner adds no further sound.
    for (int i = 0; i < 10; ++i)
        Frame(manager);
    EXPECT_EQ(high->GetCompleteState(), MissionObjective::COMPLETE_STATE_DONE);
    EXPECT_FLOAT_EQ(high->GetPopupPos().y, 192.0f);
    EXPECT_EQ(BannerSounds(), 0) << "one sound per banner";
}

TEST_F(ObjectiveBase, TheAchievementPopUpHoldsBackANewBannerButNotARunningOne)
{
    WriteMissionFiles("<Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='1' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900' STARTER='YES'/>",
                      "");
    MissionManager manager;
    MissionObjective* first = manager.GetObjective(0);
    MissionObjective* second = manager.GetObjective(1);
    manager.CompleteObjective(0);
    Frame(manager);
    ASSERT_EQ(first->GetCompleteState(), MissionObjective::COMPLETE_STATE_BANNER_IN);
    // With the pop-up flag up, slot 0's banner, already dropping in, still finishes within 200
    // frames, while slot 1's banner never leaves PENDING.
    game_work.achievementShowing = true;
    manager.CompleteObjective(1);
    for (int i = 0; i < 200; ++i)
        Frame(manager);
    EXPECT_EQ(first->GetCompleteState(), MissionObjective::COMPLETE_STATE_DONE);
    EXPECT_EQ(second->GetCompleteState(), MissionObjective::COMPLETE_STATE_PENDING);
    game_work.achievementShowing = false;
    // One frame after the flag falls, the held banner starts.
    Frame(manager);
    EXPECT_EQ(second->GetCompleteState(), MissionObjective::COMPLETE_STATE_BANNER_IN);
    // While a banner runs the pointer the pop-up waits for is set after every update.
    manager.Update();
    EXPECT_EQ(MissionObjective::showingObjectiveComplete, second);
    manager.Draw();
    EXPECT_EQ(MissionObjective::showingObjectiveComplete, nullptr);
}

TEST_F(ObjectiveBase, AnObjectiveReplacedDuringItsBannerNoLongerHoldsTheScreen)
{
    WriteMissionFiles("<Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='1' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='2' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='3' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900'/>"
                      "<Mission UNIQUE_ID='4' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900'/>",
                      "");
    MissionManager manager;
    // Slot 0 goes while its banner drops in, slot 1 while its banner is held.
    const int states[] = {MissionObjective::COMPLETE_STATE_BANNER_IN, MissionObjective::COMPLETE_STATE_BANNER_HOLD};
    for (int slot = 0; slot < 2; ++slot)
    {
        // Each pass completes one slot and runs frames until its banner reaches the state listed
        // for that slot, then calls Update so the static pointer names it.
        manager.CompleteObjective(slot);
        MissionObjective* objective = manager.GetObjective(slot);
        for (int i = 0; i < 100 && objective->GetCompleteState() != states[slot]; ++i)
            Frame(manager);
        ASSERT_EQ(objective->GetCompleteState(), states[slot]);
        manager.Update();
        ASSERT_EQ(MissionObjective::showingObjectiveComplete, objective);
        // The board replaces it between the missions' update and their draw.
        manager.ChangeOutObjective(slot, true);
        // A new objective takes the slot, and the pointer is already null before the Draw that
        // would otherwise clear it.
        EXPECT_NE(manager.GetObjective(slot), objective);
        EXPECT_EQ(MissionObjective::showingObjectiveComplete, nullptr) << "slot " << slot;
        manager.Draw();
    }
}

TEST_F(ObjectiveBase, ABoughtCompletionRunsTheBannerAgainFromAnyState)
{
    MISSION_INFORMATION info = MissionTest::Definition("COINS_COLLECT_TOTAL", "900");
    ProbeObjective objective(&info, 900);
    // Completing a new objective clears its new flag.
    objective.SetNew(true);
    objective.CompleteObjective();
    EXPECT_FALSE(objective.IsNew());
    // 200 update and draw pairs carry the banner all the way to DONE.
    for (int i = 0; i < 200; ++i)
    {
        objective.Update();
        objective.Draw();
    }
    ASSERT_EQ(objective.GetCompleteState(), MissionObjective::COMPLETE_STATE_DONE);
    Sounds();
    // Completing again from DONE sends the state back to PENDING. The next Update drops the banner
    // in again, with one more banner sound.
    objective.CompleteObjective();
    EXPECT_EQ(objective.GetCompleteState(), MissionObjective::COMPLETE_STATE_PENDING);
    objective.Update();
    EXPECT_EQ(objective.GetCompleteState(), MissionObjective::COMPLETE_STATE_BANNER_IN);
    EXPECT_EQ(BannerSounds(), 1);
    // Without a definition nothing completes.
    ProbeObjective bare(nullptr);
    // With a null definition CompleteObjective has no effect, the id reads 0 and Update leaves the
    // banner pending.
    bare.CompleteObjective();
    EXPECT_FALSE(bare.IsComplete());
    EXPECT_EQ(bare.GetUniqueID(), 0);
    bare.Update();
    EXPECT_EQ(bare.GetCompleteState(), MissionObjective::COMPLETE_STATE_PENDING);
}

TEST_F(ObjectiveBase, TheProgressSuffixShowsOnlyWhatIsLeftBelowTheTarget)
{
    MISSION_INFORMATION info = MissionTest::Definition("COINS_COLLECT_TOTAL", "1500", "", "COINS_RUN", true);
    ProbeObjective objective(&info, 1500);
    // The suffix shows only for a remaining amount strictly between 0 and the 1,500 target. 0, -4,
    // 1500 and 2000 give the bare text, while 1, 1234 and 1499 add the suffix, grouped with commas
    // as in 1,234.
    const struct
    {
        s32 remaining;
        bool distance;
        const char* text;
    } cases[] = {
        {0, false, "Collect 1,500 coins in one run"},
        {-4, false, "Collect 1,500 coins in one run"},
        {1500, false, "Collect 1,500 coins in one run"},
        {2000, false, "Collect 1,500 coins in one run"},
        {1234, false, "Collect 1,500 coins in one run 1,234 to go"},
        {1, true, "Collect 1,500 coins in one run 1\xEE\x80\x85 to go"},
        {1499, false, "Collect 1,500 coins in one run 1,499 to go"},
    };
    for (const auto& c : cases)
    {
        objective.SetIsDistanceObjective(c.distance);
        objective.SetRemaining(c.remaining);
        // Each case forces a rebuild with true, so the text reflects the new remaining amount and
        // distance flag.
        objective.UpdateDisplayString(true);
        EXPECT_STREQ(objective.GetDisplayText(), c.text) << c.remaining;
    }
    // Without showProgress the suffix never shows.
    info.showProgress = false;
    // The probe reads through its pointer to info, so clearing showProgress there takes effect on
    // the next rebuild, and 1234 no longer adds a suffix.
    objective.SetRemaining(1234);
    objective.UpdateDisplayString(true);
    EXPECT_STREQ(objective.GetDisplayText(), "Collect 1,500 coins in one run");
}

TEST_F(ObjectiveBase, PlaceholdersTakeBothValuesWithCommasAndTheTextIsBuiltOnlyOnAChange)
{
    // Each case builds a fresh probe from its description id. %i placeholders take value1 and then
    // value2 with thousands commas, so 12345 and 2000000 become 12,345 and 2,000,000. An id absent
    // from the string table gives STRING NOT FOUND.
    const struct
    {
        const char* description;
        s32 value1, value2;
        const char* text;
    } cases[] = {
        {"COINS_PAIR", 12345, 2000000, "12,345 then 2,000,000"},
        {"FLY_TEXT", 999, 0, "Fly 999"},
        {"PERCENT_TEXT", 5, 0, "100% sure %"},
        {"NO_SUCH_TEXT", 5, 0, "STRING NOT FOUND"},
    };
    for (const auto& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition("COINS_COLLECT_TOTAL", "", "", c.description);
        ProbeObjective objective(&info, c.value1, c.value2);
        EXPECT_STREQ(objective.GetDisplayText(), c.text) << c.description;
    }
    MISSION_INFORMATION info = MissionTest::Definition("COINS_COLLECT_TOTAL", "", "", "FLY_TEXT");
    ProbeObjective objective(&info, 7);
    // UseStrings swaps in a table where FLY_TEXT reads differently. The false rebuild keeps Fly 7
    // because the remaining amount has not changed, and only the true rebuild picks up the new
    // wording.
    UseStrings("FLY_TEXT - Soar %i\nTEXT_0604 604 to go\n");
    objective.UpdateDisplayString(false);
    EXPECT_STREQ(objective.GetDisplayText(), "Fly 7") << "unchanged remaining amount";
    objective.UpdateDisplayString(true);
    EXPECT_STREQ(objective.GetDisplayText(), "Soar 7");
}

TEST_F(ObjectiveBase, TheCompletedPanelSlidesOutRightAndInFromTheLeft)
{
    MISSION_INFORMATION info = MissionTest::Definition("COINS_COLLECT_TOTAL", "9");
    ProbeObjective objective(&info, 9);
    // An objective that is not complete counts as already slid out, and CompletedSlideOut leaves
    // it that way.
    EXPECT_TRUE(objective.CompletedSlidingOut());
    objective.CompletedSlideOut();
    EXPECT_TRUE(objective.CompletedSlidingOut()) << "only a complete objective slides";
    objective.CompleteObjective();
    // 200 updates finish the completion banner before the slide begins.
    for (int i = 0; i < 200; ++i)
        objective.Update();
    // Drops earlier sounds, so the slide-out's sound is the only one read.
    Sounds();
    objective.CompletedSlideOut();
    EXPECT_FALSE(objective.CompletedSlidingOut());
    EXPECT_EQ(Sounds(), std::vector<int>{128});
    // 0.25 s at 1/60 s is 15 updates, after which the panel sits 424 units to the right.
    // CompletedSlideIn then jumps it to -424 and brings it back to 0 in the same 15 updates.
    int frames = 0;
    for (; !objective.CompletedSlidingOut() && frames < 100; ++frames)
        objective.Update();
    EXPECT_EQ(frames, 15);
    EXPECT_FLOAT_EQ(objective.GetSlideOffset().x, 424.0f);
    objective.CompletedSlideIn();
    EXPECT_FALSE(objective.CompletedSlidingIn());
    EXPECT_FLOAT_EQ(objective.GetSlideOffset().x, -424.0f);
    EXPECT_EQ(Sounds(), std::vector<int>{127});
    for (frames = 0; !objective.CompletedSlidingIn() && frames < 100; ++frames)
        objective.Update();
    EXPECT_EQ(frames, 15) << "0.25 s at 1/60 s";
    EXPECT_FLOAT_EQ(objective.GetSlideOffset().x, 0.0f);
}

TEST_F(ObjectiveBase, TheCommonRecordIs29BytesAndAShortFileFailsTheLoad)
{
    MISSION_INFORMATION info = MissionTest::Definition("COINS_COLLECT_TOTAL", "9");
    ProbeObjective objective(&info, 9);
    // With 6 left and three updates after completing, the record catches the banner mid drop-in,
    // so both the state at byte 12 and the amount at byte 13 are set.
    objective.SetRemaining(6);
    objective.CompleteObjective();
    for (int i = 0; i < 3; ++i)
        objective.Update();
    const std::vector<u8> bytes = SavedBytes(objective, "objective_base.dat");
    ASSERT_EQ(bytes.size(), 29u);
    EXPECT_EQ(bytes[12], MissionObjective::COMPLETE_STATE_BANNER_IN);
    EXPECT_EQ(bytes[13], 6);

    MISSION_INFORMATION other = MissionTest::Definition("COINS_COLLECT_TOTAL", "9");
    // A second probe with its own definition takes the record and ends with the same state, amount
    // left and banner height.
    ProbeObjective loaded(&other, 9);
    ASSERT_TRUE(SpriteTest::LoadRecord("objective_base.dat", loaded));
    EXPECT_EQ(loaded.GetCompleteState(), MissionObjective::COMPLETE_STATE_BANNER_IN);
    EXPECT_EQ(loaded.GetRemaining(), 6);
    EXPECT_FLOAT_EQ(loaded.GetPopupPos().y, objective.GetPopupPos().y);

    // The same bytes cut to 28 must make the load fail, so the load needs all 29 bytes.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("objective_short.dat", bytes, 28));
    ProbeObjective cut(&other, 9);
    EXPECT_FALSE(SpriteTest::LoadRecord("objective_short.dat", cut));
}

TEST_F(ObjectiveBase, TheNewLabelIsMadeOnceForANewObjective)
{
    MISSION_INFORMATION info = MissionTest::Definition("COINS_COLLECT_TOTAL", "9");
    ProbeObjective plain(&info, 9);
    // The shared label does not exist until a new objective builds its fonts.
    EXPECT_EQ(MissionObjective::s_newString, nullptr);
    plain.SetNew(true);
    plain.BuildFonts();
    ASSERT_NE(MissionObjective::s_newString, nullptr);
    Ombrel::BakedStringBox* label = MissionObjective::s_newString;
    // A second build keeps the same label instead of making another. UnloadContent frees it and
    // resets the pointer to null.
    plain.BuildFonts();
    EXPECT_EQ(MissionObjective::s_newString, label);
    MissionObjective::UnloadContent();
    EXPECT_EQ(MissionObjective::s_newString, nullptr);
}
