// The objective of a slot with no mission left: its slot and overall level, the cash-in
// texts and button at the last level and who switches to them, the restart through the
// button, the start-again panel, and its saved record in old and new saves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/Missions/EmptyObjective.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"

namespace
{
    // Each line holds a key, an id or a dash, and the text these tests compare against; the %i in
    // the first cash-in prompt is filled with the overall level.
    const char* const EMPTY_TEST_STRINGS = "TEXT_0546 546 No mission in this slot\n"
                                           "TEXT_0583 583 NEW\n"
                                           "TEXT_0604 604 to go\n"
                                           "TEXT_0742 742 Badge on its way\n"
                                           "MISSION_NO_MORE_MISSIONS - No more missions\n"
                                           "MISSION_CASH_IN_PROMPT_1 - You reached level %i\n"
                                           "MISSION_CASH_IN_PROMPT_2 - Cash in for a badge\n"
                                           "MISSION_CASH_IN - CASH IN\n"
                                           "MISSION_START_AGAIN - Start again\n";

    // Every test reads the three placeholders back from the shared Manager(), so each relies on
    // the fixture having reset that manager first.
    class EmptyObjectiveTest : public MissionTest::SharedManagerFixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::SharedManagerFixture::SetUp();
            UseStrings(EMPTY_TEST_STRINGS);
            // Drawing a panel entry reads these static backing and star textures, so fakes are
            // installed before any entry is drawn.
            MissionObjective::pBackingLargeDark = Ombrel::Texture2DPtr(new FakeTexture(950, 512, 200, true));
            MissionObjective::pStar = Ombrel::Texture2DPtr(new FakeTexture(951, 40, 40, true));
        }

        // dynamic_cast yields nullptr when a slot holds some other objective type, which the first
        // test asserts against before using the result.
        static EmptyObjective* Slot(int i) { return dynamic_cast<EmptyObjective*>(Manager()->GetObjective(i)); }

        // Rows are drawn 56 apart going down: slot 0 at y 56, slot 1 at 0, slot 2 at -56, which is
        // why slot 2's button later sits at (10, -56).
        static void DrawPanelEntries()
        {
            for (int i = 0; i < 3; ++i)
                Manager()->GetObjective(i)->DrawResultList(false, _Vector2<float>(10.0f, 56.0f - 56.0f * i),
                                                           {-97.0f, 97.0f, -78.0f, -56.0f},
                                                           MissionObjective::LIST_TEXT_SIZE);
        }

        static std::string ListText(int i)
        {
            // m_text stays null until a drawing applies text, so null is mapped to an empty string
            // to keep the comparisons valid.
            const char* text = Manager()->GetObjective(i)->GetListText()->m_text;
            return text ? text : "";
        }
    };
}

// At the last level the overall total is level plus 15 per badge: 15 + 15 × 2 = 45; the objects
// already know this, but no list text exists before a drawing.
TEST_F(EmptyObjectiveTest, ThePlaceholdersKnowTheirSlotAndTheOverallLevelWithoutBuildingText)
{
    ReachLastLevel();
    DealPlaceholders();
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(Slot(i), nullptr) << "slot " << i;
        EXPECT_EQ(Slot(i)->GetSlot(), i);
        EXPECT_EQ(Slot(i)->GetLevelTotal(), 45) << "level 15 of 15 with 2 badges";
        EXPECT_STREQ(Slot(i)->GetDisplayText(), "No more missions");
        EXPECT_FALSE(Slot(i)->IsTextSwitched());
        EXPECT_EQ(ListText(i), "") << "no text applied before a drawing";
        EXPECT_EQ(Slot(i)->GetCompletedText(), nullptr);
        EXPECT_EQ(Slot(i)->GetStarCount(), 0);
    }
}

// LevelUp(3) keeps the manager below the last level, so no slot switches to the cash-in texts or
// makes a button.
TEST_F(EmptyObjectiveTest, BelowTheLastLevelEverySlotSaysNoMoreMissions)
{
    Manager()->LevelUp(3);
    DealPlaceholders();
    DrawPanelEntries();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ListText(i), "No more missions") << "slot " << i;
        EXPECT_EQ(Slot(i)->GetCashInButton(), nullptr);
    }
    // The batch layer checked here stays empty because a placeholder draws no stars.
    EXPECT_TRUE(game_work.pBatch->Quads(13).Size() == 0) << "no stars for a placeholder";
}

// The first prompt is formatted with the total 45, the second goes on slot 1, and slot 2 trades
// its text for a button at the row position it was drawn at.
TEST_F(EmptyObjectiveTest, AtTheLastLevelThePanelShowsBothPromptsAndTheButtonOnTheRow)
{
    ReachLastLevel();
    DealPlaceholders();
    DrawPanelEntries();
    EXPECT_EQ(ListText(0), "You reached level 45");
    EXPECT_EQ(ListText(1), "Cash in for a badge");
    EXPECT_STREQ(Slot(2)->GetDisplayText(), "");
    GameButton* button = Slot(2)->GetCashInButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->GetPos().x, 10.0f);
    EXPECT_FLOAT_EQ(button->GetPos().y, -56.0f);
    // Only slot 2 ever receives the button.
    EXPECT_EQ(Slot(0)->GetCashInButton(), nullptr);
    // Once switched, a later drawing keeps the same button.
    DrawPanelEntries();
    EXPECT_EQ(Slot(2)->GetCashInButton(), button);
}

// Results drawn with false are queued and do not switch anything; drawn with true they draw at
// once, which needs a live Simple2DSystem.
TEST_F(EmptyObjectiveTest, QueuedResultRowsDoNotSwitchTheTextsButImmediateOnesDo)
{
    ReachLastLevel();
    DealPlaceholders();
    Manager()->DrawObjectiveResults(false, _Vector2<float>(0.0f, 0.0f));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Slot(i)->IsTextSwitched()) << "slot " << i;
    EXPECT_EQ(Slot(2)->GetCashInButton(), nullptr);
    int sizes[2] = {256, 256};
    // The mesh flag is cleared again after Destroy so later tests are not affected.
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
    Ombrel::Simple2DSystem::Init(2, sizes);
    Manager()->DrawObjectiveResults(true, _Vector2<float>(0.0f, 0.0f));
    Ombrel::Simple2DSystem::StartFrame();
    Ombrel::Simple2DSystem::Destroy();
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
    EXPECT_STREQ(Slot(0)->GetDisplayText(), "You reached level 45");
    ASSERT_NE(Slot(2)->GetCashInButton(), nullptr);
    // The pause screen's rows start at 38 and go down 56 each, so slot 2 lands at 38 - 2 × 56 =
    // -74.
    EXPECT_FLOAT_EQ(Slot(2)->GetCashInButton()->GetPos().y, 38.0f - 112.0f) << "on the pause screen's row";
}

// ButtonCall returns false here, yet the manager is left set to restart and the mission level is
// back at 1.
TEST_F(EmptyObjectiveTest, TheButtonRestartsTheMissionsAndSlotTwoThenKeepsTheWaitingText)
{
    ReachLastLevel();
    DealPlaceholders();
    EmptyObjective* last = Slot(2);
    DrawPanelEntries();
    ASSERT_NE(last->GetCashInButton(), nullptr);
    EXPECT_FALSE(ButtonCall());
    EXPECT_TRUE(Manager()->WillRestart());
    EXPECT_EQ(Manager()->GetMissionLevel(), 1);
    EXPECT_EQ(Slot(2), last) << "the placeholders stay in their slots";
    // Two drawings after the press show that the button stays gone and slot 2 keeps the waiting
    // text while slot 0 keeps its prompt.
    for (int n = 0; n < 2; ++n)
    {
        DrawPanelEntries();
        EXPECT_EQ(last->GetCashInButton(), nullptr) << "drawing " << n;
        EXPECT_EQ(ListText(2), "Badge on its way") << "drawing " << n;
        EXPECT_EQ(ListText(0), "You reached level 45");
    }
}

// With an id that puts it outside the three slots, SwitchText still marks the text as switched but
// keeps the default text and creates no button.
TEST_F(EmptyObjectiveTest, ASlotOutsideTheThreeChangesNoText)
{
    ReachLastLevel();
    MISSION_INFORMATION info = *MissionManager::GetEmptyMission(0);
    info.uniqueId = 10007;
    EmptyObjective stray(&info);
    stray.SwitchText();
    EXPECT_TRUE(stray.IsTextSwitched());
    EXPECT_STREQ(stray.GetDisplayText(), "No more missions");
    EXPECT_EQ(stray.GetCashInButton(), nullptr);
}

TEST_F(EmptyObjectiveTest, APromptTooLongForTheFieldIsCut)
{
    std::string strings = EMPTY_TEST_STRINGS;
    const std::string prompt = "You reached level %i";
    // The prompt becomes 300 'x' plus " %i", 303 characters once formatted, and only the first
    // 255, all 'x', survive.
    strings.replace(strings.find(prompt), prompt.size(), std::string(300, 'x') + " %i");
    UseStrings(strings.c_str());
    ReachLastLevel();
    DealPlaceholders();
    Slot(0)->SwitchText();
    EXPECT_EQ(std::string(Slot(0)->GetDisplayText()), std::string(255, 'x'));
}

// The completed panel sizes its text box to 330 wide and centres it by half that width: x = 20 -
// 165 = -145, y = -10 + 76 = 66.
TEST_F(EmptyObjectiveTest, TheCompletedPanelShowsOnlyTheBackingAndTheStartAgainText)
{
    DealPlaceholders();
    Slot(1)->DrawCompletedResult(_Vector2<float>(20.0f, -10.0f));
    ASSERT_NE(Slot(1)->GetCompletedText(), nullptr);
    EXPECT_EQ(Slot(1)->GetCompletedText()->GetWidth(), 330);
    const List<FontBatchEntry*>& texts = game_work.pBatch->Texts(17);
    ASSERT_EQ(texts.Size(), 1);
    const FontBatchEntry* text = *texts.Begin();
    EXPECT_EQ(text->box, Slot(1)->GetCompletedText());
    EXPECT_FLOAT_EQ(text->position.x, 20.0f - 165.0f);
    EXPECT_FLOAT_EQ(text->position.y, -10.0f + 76.0f);
    // The three quads are all backing; no icon or star quads are added.
    EXPECT_EQ(game_work.pBatch->Quads(16).Size(), 3);
    EXPECT_EQ(game_work.pBatch->QuadsUsed(), 3) << "no icon, no stars";
}

TEST_F(EmptyObjectiveTest, TheRecordAddsTheCompletedByteAndTheLevelTotalForNewSaves)
{
    ReachLastLevel();
    DealPlaceholders();
    // Restarting the mission system leaves slot 0 with its completed byte set to 1.
    Manager()->RestartMissionSystem();
    const std::vector<u8> bytes = SavedBytes(*Slot(0), "empty_objective.dat");
    // The record is the 29-byte base, one completed byte and a 4-byte little-endian level total
    // (45 = 45, 0, 0, 0).
    ASSERT_EQ(bytes.size(), 29u + 1u + 4u);
    EXPECT_EQ(bytes[29], 1);
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 30, bytes.end()), (std::vector<u8>{45, 0, 0, 0}));

    // Read by placeholders made at level 1 with no badge: 1 + 15 x 0.
    *MissionBadgeManager::GetInstance() = MissionBadgeManager();
    // Stamp 0 and the 13050-based stamp expect the 34-byte form; the 13049-based stamp expects 30
    // bytes and keeps the default total of 1; a record one byte short of its form fails.
    struct Case
    {
        u32 stamp;
        size_t size;
        bool loads;
        s32 levelTotal;
    } const cases[] = {
        {0, 34, true, 45},
        {13050u * 256 + 25, 34, true, 45},
        {13049u * 256 + 25, 30, true, 1},
        {13050u * 256 + 25, 33, false, 1},
        {13049u * 256 + 25, 29, false, 1},
    };
    for (const Case& c : cases)
    {
        GameSaveSystem::GetInstance()->SetLoadVersionStamp(c.stamp);
        // Only the first c.size bytes of the saved record are written, which makes the short and
        // old-form files.
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("empty_objective.dat", bytes, c.size));
        MISSION_INFORMATION info = *MissionManager::GetEmptyMission(0);
        EmptyObjective loaded(&info);
        // With the badge manager reset, a fresh placeholder starts at 1 + 15 × 0 = 1.
        ASSERT_EQ(loaded.GetLevelTotal(), 1);
        EXPECT_EQ(SpriteTest::LoadRecord("empty_objective.dat", loaded), c.loads) << c.stamp << ", " << c.size;
        EXPECT_EQ(loaded.GetLevelTotal(), c.levelTotal) << c.stamp << ", " << c.size;
        // A failed read must leave info.completed false even though the saved completed byte is 1.
        EXPECT_EQ(info.completed, c.loads) << "stored only after a whole read";
        EXPECT_STREQ(loaded.GetDisplayText(), "No more missions");
    }
}
