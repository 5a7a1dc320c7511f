// Mission definitions and objective types: the fixed numbering, the attribute reader's
// defaults and exact comparisons, the levels' running star totals, the files read at any
// depth, and the factory's answers for known, unknown and later kinds.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "Game/Missions/CloseCallObjective.h"
#include "Game/Missions/CoinObjective.h"
#include "Game/Missions/MissionManager.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Missions/MissionTestSupport.h"

namespace
{
    // The first element of the text.
    struct DefinitionsElement
    {
        // Parses the whole text at construction; Get hands back the document's first element,
        // which the attribute tests feed straight to the reader.
        explicit DefinitionsElement(const std::string& xml) { document.Parse(xml.c_str()); }
        TiXmlElement* Get() { return document.FirstChildElement(); }
        TiXmlDocument document;
    };

    class MissionDefinitions : public MissionTest::Fixture
    {
    };
}

// Each pair is checked both ways: the name from the number, and the number from the hash of the
// name.
TEST(MissionTypes, NumbersAndNamesAreFixed)
{
    const struct
    {
        unsigned number;
        const char* name;
    } cases[] = {{0, "COINS_COLLECT_GAME"}, {1, "COINS_NOT_COLLECT"}, {11, "PLAY_GAME"}, {14, "SPEND_COINS"},
                 {42, "CLOSE_CALL"},        {43, "CLOSE_CALL_TOTAL"}, {46, "COIN_GROUPS"}, {50, "SLALOM_ZAPPERS"},
                 {51, "EMPTY"}};
    for (const auto& c : cases)
    {
        EXPECT_STREQ(ObjectiveTypeName(c.number), c.name);
        EXPECT_EQ(ObjectiveTypeOfHash(StringHash(c.name)), c.number) << c.name;
    }
    // 51 is the last entry, EMPTY, so asking for 52 gives no name.
    EXPECT_EQ(ObjectiveTypeName(52), nullptr);
    // The hash ignores case; a name outside the table is no type at all.
    EXPECT_EQ(ObjectiveTypeOfHash(StringHash("empty")), 51u);
    EXPECT_EQ(ObjectiveTypeOfHash(StringHash("close_call")), 42u);
    EXPECT_FALSE(IsKnownObjectiveHash(StringHash("EMPTY_SLOT")));
    EXPECT_TRUE(IsKnownObjectiveHash(StringHash("empty")));
    // A definition whose hash is outside the table is still given a type: 51, the EMPTY kind,
    // rather than a failure.
    MISSION_INFORMATION unknown = MissionTest::Definition("EMPTY_SLOT");
    EXPECT_EQ(MissionManager::GetMissionObjectiveType(&unknown), 51u);
}

// The empty first case shows each default: not a starter, active, no progress shown, difficulty 1,
// probability 100, id 0. A flag counts as true only for exactly 'YES', and an Active attribute
// that is present but empty reads as false.
TEST(MissionTypes, AttributesTakeTheirDefaultsAndOnlyCapitalYesIsTrue)
{
    struct Case
    {
        const char* attributes;
        bool starter, active, showProgress;
        int difficulty, probability, uniqueId;
    } const cases[] = {
        {"", false, true, false, 1, 100, 0},
        {"STARTER='YES' SHOW_PROGRESS='YES' Active='YES'", true, true, true, 1, 100, 0},
        {"STARTER='Yes' SHOW_PROGRESS='yes'", false, true, false, 1, 100, 0},
        {"Active='NO'", false, false, false, 1, 100, 0},
        {"Active=''", false, false, false, 1, 100, 0},
        {"DIFFICULTY='300' Probability='0' UNIQUE_ID='17'", false, true, false, 44, 0, 17},
        {"DIFFICULTY='x' Probability='12abc' UNIQUE_ID='-3'", false, true, false, 0, 12, -3},
    };
    for (const Case& c : cases)
    {
        DefinitionsElement element(std::string("<Mission ") + c.attributes + "/>");
        const MISSION_INFORMATION info = MissionManager::GetMissionInformation(element.Get());
        EXPECT_EQ(info.starter, c.starter) << c.attributes;
        EXPECT_EQ(info.active, c.active) << c.attributes;
        EXPECT_EQ(info.showProgress, c.showProgress) << c.attributes;
        EXPECT_EQ(info.difficulty, c.difficulty) << c.attributes;
        EXPECT_EQ(info.probability, c.probability) << c.attributes;
        EXPECT_EQ(info.uniqueId, c.uniqueId) << c.attributes;
        // A freshly read definition is never completed, and with no MISSION_HASH attribute its
        // hash is 0.
        EXPECT_FALSE(info.completed);
        EXPECT_EQ(info.missionHash, 0u);
    }
}

// Each 200-character text is expected back as its first 127 characters, 63 for the icon. The
// lower-case hash text equals StringHash("CLOSE_CALL") because the hash ignores case.
TEST(MissionTypes, LongTextsAreCutToTheirFields)
{
    const std::string longText(200, 'd');
    DefinitionsElement element("<Mission DESCRIPTION_STRING='" + longText + "' Param1='" + longText + "' Param2='" +
                               longText + "' icon='" + longText + "' MISSION_HASH='close_call'/>");
    const MISSION_INFORMATION info = MissionManager::GetMissionInformation(element.Get());
    EXPECT_EQ(std::string(info.descriptionString), longText.substr(0, 127));
    EXPECT_EQ(std::string(info.param1), longText.substr(0, 127));
    EXPECT_EQ(std::string(info.param2), longText.substr(0, 127));
    EXPECT_EQ(std::string(info.icon), longText.substr(0, 63));
    EXPECT_EQ(info.missionHash, StringHash("CLOSE_CALL"));
}

// Missions nested inside other elements are still found, other elements are skipped, and a mission
// with an unknown hash is listed all the same.
TEST_F(MissionDefinitions, FilesAtAnyDepthFillTheListsInOrderWithRunningStarTotals)
{
    WriteMissionFiles("<Mission UNIQUE_ID='1' MISSION_HASH='COINS_COLLECT_GAME'/><Other/>"
                      "<Mission UNIQUE_ID='2' MISSION_HASH='EMPTY_SLOT'/>"
                      "<Group><MissionFile><Mission UNIQUE_ID='3'/></MissionFile></Group>",
                      "<Level AdvanceStars='5' CoinReward='10'/><Level AdvanceStars='10'/><Level CoinReward='7'/>"
                      "<Level AdvanceStars='15'/>");
    MissionManager manager;
    ASSERT_EQ(manager.GetMissions().size(), 3u);
    EXPECT_EQ(manager.GetMissions()[0].uniqueId, 1);
    EXPECT_EQ(manager.GetMissions()[1].uniqueId, 2);
    EXPECT_EQ(manager.GetMissions()[2].uniqueId, 3);
    ASSERT_EQ(manager.GetLevels().size(), 4u);
    // Each level's total adds its AdvanceStars to the one before, a missing value counting 0: 5,
    // 5+10=15, 15+0=15, 15+15=30.
    const int totals[] = {5, 15, 15, 30};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(manager.GetLevels()[i].totalStars, totals[i]) << i;
    EXPECT_EQ(manager.GetLevels()[0].coinReward, 10);
    EXPECT_EQ(manager.GetLevels()[2].coinReward, 7);
    // Missing files add nothing.
    SpriteTest::RemoveAsset("xml/missionsystem/missions.xml");
    SpriteTest::WriteAsset("xml/missionsystem/missionlevelsystem.xml", "<MissionLevelFile><Level");
    MissionManager empty;
    EXPECT_TRUE(empty.GetMissions().empty());
    EXPECT_TRUE(empty.GetLevels().empty());
}

// Each case says which of the two classes, if either, the factory builds for the type; EMPTY gets
// neither.
TEST_F(MissionDefinitions, TheFactoryBuildsTheCoinAndCloseCallKindsAndNothingElseYet)
{
    const struct
    {
        const char* type;
        bool coin, closeCall;
    } cases[] = {{"COINS_COLLECT_GAME", true, false}, {"COINS_NOT_COLLECT", true, false},
                 {"COINS_COLLECT_TOTAL", true, false}, {"SPEND_COINS", true, false},
                 {"COIN_GROUPS", true, false},        {"COIN_GROUPS_TOTAL", true, false},
                 {"CLOSE_CALL", false, true},         {"CLOSE_CALL_TOTAL", false, true},
                 {"EMPTY", false, false}};
    for (const auto& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition(c.type, "5", "5");
        // The unique_ptr takes whatever the factory returns, so a null for an unbuilt kind is
        // simply skipped below.
        std::unique_ptr<MissionObjective> objective(
            MissionManager::LoadMissionObjectiveType(&info, MissionManager::GetMissionObjectiveType(&info)));
        EXPECT_EQ(dynamic_cast<CoinObjective*>(objective.get()) != nullptr, c.coin) << c.type;
        EXPECT_EQ(dynamic_cast<CloseCallObjective*>(objective.get()) != nullptr, c.closeCall) << c.type;
        // A built objective is not a distance objective and points back at the very definition it
        // was given.
        if (objective)
        {
            EXPECT_FALSE(objective->IsDistanceObjective()) << c.type;
            EXPECT_EQ(objective->GetMissionInfo(), &info);
        }
    }
    MISSION_INFORMATION info = MissionTest::Definition("COINS_COLLECT_GAME");
    // A type number past the table builds nothing, whatever the definition says.
    EXPECT_EQ(MissionManager::LoadMissionObjectiveType(&info, 52), nullptr);
}

TEST_F(MissionDefinitions, AnUnknownTypeLeavesTheSlotAndAPlaceholderIsResetAsHandedOut)
{
    // The one starter fills slot 0 when the manager is built, giving the objective to compare
    // against.
    WriteMissionFiles("<Mission UNIQUE_ID='4' MISSION_HASH='COINS_COLLECT_GAME' Param1='9' STARTER='YES'/>", "");
    MissionManager manager;
    MissionObjective* before = manager.GetObjective(0);
    ASSERT_NE(before, nullptr);
    MISSION_INFORMATION unknown = MissionTest::Definition("EMPTY_SLOT");
    // Setting up an unknown type leaves the slot's existing objective in place.
    manager.SetupMissionObjective(&unknown, 0);
    EXPECT_EQ(manager.GetObjective(0), before);

    // Changes written through the returned placeholder are undone by the next call, which hands
    // back the reset fields: id 10002 for index 2, the no-more-missions text, not completed,
    // difficulty 0, an empty icon and the EMPTY hash.
    MISSION_INFORMATION* placeholder = MissionManager::GetEmptyMission(2);
    placeholder->completed = true;
    placeholder->difficulty = 9;
    std::strcpy(placeholder->icon, "x");
    placeholder = MissionManager::GetEmptyMission(2);
    EXPECT_EQ(placeholder->uniqueId, 10002);
    EXPECT_STREQ(placeholder->descriptionString, "MISSION_NO_MORE_MISSIONS");
    EXPECT_FALSE(placeholder->completed);
    EXPECT_EQ(placeholder->difficulty, 0);
    EXPECT_STREQ(placeholder->icon, "");
    EXPECT_EQ(placeholder->missionHash, StringHash("EMPTY"));
    // A slot given the placeholder holds an empty objective for it.
    manager.SetupMissionObjective(nullptr, 0);
    ASSERT_NE(manager.GetObjective(0), nullptr);
    EXPECT_EQ(manager.GetObjective(0)->GetUniqueID(), 10000);
}
