// The dynamic missions: reading the groups, tags and weights; the star count asked for by
// the collected and pending stars; candidates by group order, skill mix, tag weight and
// recent vehicles; the star rule of a level; the ageing of tags; the hand-over from the
// mission manager once a badge is collected; the pool's progress body.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Game/App/MersenneTwister.h"
#include "Game/Missions/DynamicMissionManager.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace
{
    // These are the asset paths the singleton reads. TearDown removes each one and reloads, so one
    // test's files do not carry over to the next.
    const char* const DYNAMIC_TEST_FILES[] = {"xml/dynamicmissionsystem/dynamicmissions.xml",
                                              "xml/dynamicmissionsystem/starprobability.xml",
                                              "xml/dynamicmissionsystem/tagprobability.xml"};
    // Two level entries for WriteMissionFiles, with AdvanceStars 200 and 5.
    const char* const DYNAMIC_TEST_LEVELS = "<Level AdvanceStars='200' CoinReward='100'/><Level AdvanceStars='5'/>";

    // A dynamic coin mission of a group, as the file gives it (file id, stars, more attributes).
    std::string DynamicMission(int group, int id, int stars, const std::string& more = "")
    {
        // Builds one COINS_COLLECT_GAME element with target 50. The stars value goes into
        // DIFFICULTY, and more is pasted before the closing '/>' so callers can add tags,
        // Probability or skill_grind.
        return "<Mission GroupID='" + std::to_string(group) + "' UNIQUE_ID='" + std::to_string(id) +
               "' MISSION_HASH='COINS_COLLECT_GAME' Param1='50' DESCRIPTION_STRING='COINS_RUN' DIFFICULTY='" +
               std::to_string(stars) + "' " + more + "/>";
    }

    // Each test starts with no starter missions and a fixed seed. It ends by removing the dynamic
    // files and reloading the singleton.
    class DynamicMissions : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            // No starters: the slots hold what a test deals.
            WriteMissionFiles("", DYNAMIC_TEST_LEVELS);
            // The fixed seed makes every test draw the same random sequence from run to run.
            mt.init_genrand(4604);
        }
        void TearDown() override
        {
            for (const char* file : DYNAMIC_TEST_FILES)
                SpriteTest::RemoveAsset(file);
            // Reloading after the removals leaves the singleton without this test's groups, tags
            // and weights.
            DynamicMissionManager::GetInstance()->LoadXML();
            MissionTest::Fixture::TearDown();
        }

        // The singleton reads these files (bodies of the three root elements).
        static DynamicMissionManager& Use(const std::string& missions, const std::string& stars,
                                          const std::string& tags)
        {
            // Every call rewrites the missions file and the star file. An empty tags string
            // removes the weights file instead of writing an empty one, which the no-weights test
            // relies on.
            SpriteTest::WriteAsset(DYNAMIC_TEST_FILES[0], "<DynamicMissionFile>" + missions + "</DynamicMissionFile>");
            SpriteTest::WriteAsset(DYNAMIC_TEST_FILES[1], "<StarProbabilityFile>" + stars + "</StarProbabilityFile>");
            if (tags.empty())
                SpriteTest::RemoveAsset(DYNAMIC_TEST_FILES[2]);
            else
                SpriteTest::WriteAsset(DYNAMIC_TEST_FILES[2], "<TagProbabilityFile>" + tags + "</TagProbabilityFile>");
            DynamicMissionManager* dynamic = DynamicMissionManager::GetInstance();
            // LoadXML is called on each use, so a test may call Use again inside a loop, as the
            // level-rule test does.
            dynamic->LoadXML();
            return *dynamic;
        }

        static int SlotId(const MissionManager& manager, int slot)
        {
            // -1 stands for an empty slot.
            return manager.GetObjective(slot) ? manager.GetObjective(slot)->GetUniqueID() : -1;
        }

        // The ids that many draws under the same conditions give.
        static std::set<int> Draws(DynamicMissionManager& dynamic, MissionManager& manager, GROUP_ACTIVE_STRUCT* active,
                                   int stars, bool skillRule, bool pastCompleted)
        {
            // Collects the ids of 60 draws, with -1 for a draw that found nothing. The set shows
            // which missions can come up, not how often.
            std::set<int> ids;
            for (int n = 0; n < 60; ++n)
            {
                const MISSION_INFORMATION* mission =
                    dynamic.GetBestFitMission(manager, active, stars, skillRule, pastCompleted);
                ids.insert(mission ? mission->uniqueId : -1);
            }
            return ids;
        }

        static s32 Age(const DynamicMissionManager& dynamic, const char* tag)
        {
            // -99 marks a tag missing from the map, kept apart from every age the tests expect.
            auto it = dynamic.GetTags().find(StringHash(tag));
            return it == dynamic.GetTags().end() ? -99 : it->second.age;
        }
    };
}

TEST_F(DynamicMissions, TheFilesGiveGroupsTagsRulesAndWeights)
{
    // Groups keep the order of their first appearance: 7, then 0 for the mission without GroupID,
    // then 9. Each mission's id is its file id plus 120, so 0 gives 120 and 5 gives 125.
    DynamicMissionManager& dynamic =
        Use("<Mission GroupID='7' skill_grind='SKILL' Tag1='COINS' Tag2='' Tag4='AIR' UNIQUE_ID='0' "
            "MISSION_HASH='COINS_COLLECT_GAME' Probability='30'/>"
            // A later mission of the group does not change its kind or tags.
            "<Mission GroupID='7' skill_grind='GRIND' Tag1='OTHER' UNIQUE_ID='1' MISSION_HASH='COINS_COLLECT_GAME'/>"
            "<Mission skill_grind='skill' Tag1='AIR' UNIQUE_ID='5' MISSION_HASH='SPEND_COINS'/>"
            // The largest id wraps past the top instead of overflowing.
            "<Mission GroupID='9' UNIQUE_ID='2147483647' MISSION_HASH='SPEND_COINS'/>",
            "<Level Level='2' Star1='5' Star2='6' Star3='7' MinStars='4' MaxStars='8'/><Level/>",
            "<Tag Probability='10'/><Tag/><Tag Probability='40'/>");
    ASSERT_EQ(dynamic.GetGroups().size(), 3u);
    // For group 9, 2147483647 + 120 as unsigned is 0x80000077.
    EXPECT_EQ(dynamic.GetGroups()[2].missions[0].uniqueId, static_cast<s32>(0x80000077u));
    const MISSION_GROUP& seven = dynamic.GetGroups()[0];
    EXPECT_EQ(seven.groupId, 7u);
    EXPECT_TRUE(seven.skill);
    EXPECT_EQ(seven.tags[0], StringHash("COINS"));
    // Tag2='' and the absent Tag3 both read as hash 0.
    EXPECT_EQ(seven.tags[1], 0u);
    EXPECT_EQ(seven.tags[2], 0u);
    EXPECT_EQ(seven.tags[3], StringHash("AIR"));
    ASSERT_EQ(seven.missions.size(), 2u);
    EXPECT_EQ(seven.missions[0].uniqueId, 120);
    EXPECT_EQ(seven.missions[0].probability, 30);
    EXPECT_EQ(seven.missions[1].uniqueId, 121);
    const MISSION_GROUP& zero = dynamic.GetGroups()[1];
    EXPECT_EQ(zero.groupId, 0u) << "no GroupID";
    EXPECT_FALSE(zero.skill) << "SKILL exactly";
    // Lookups use the adjusted id: 125 finds file mission 5, while 5 itself finds nothing.
    EXPECT_EQ(dynamic.GetMission(125), &zero.missions[0]);
    EXPECT_EQ(dynamic.GetGroupPtrFromMission(121), &dynamic.GetGroups()[0]);
    EXPECT_EQ(dynamic.GetMission(5), nullptr);

    // An empty tag attribute still enters the tags, under hash 0; every tag starts at age 1.
    ASSERT_EQ(dynamic.GetTags().size(), 3u);
    EXPECT_EQ(dynamic.GetTags().count(0u), 1u);
    // Each tag keeps its name as text next to its age.
    EXPECT_STREQ(dynamic.GetTags().at(StringHash("AIR")).name, "AIR");
    for (const auto& tag : dynamic.GetTags())
        EXPECT_EQ(tag.second.age, 1);
    EXPECT_EQ(dynamic.GetTags().count(StringHash("OTHER")), 0u);

    ASSERT_EQ(dynamic.GetStarProbabilities().size(), 2u);
    const MISSION_LEVEL_STAR_PROBABILITY& rule = dynamic.GetStarProbabilities()[0];
    EXPECT_EQ(rule.level, 2);
    // starProbability is indexed from 0, so Star3 lands at index 2.
    EXPECT_EQ(rule.starProbability[2], 7);
    EXPECT_EQ(rule.minStars, 4);
    EXPECT_EQ(rule.maxStars, 8);
    const MISSION_LEVEL_STAR_PROBABILITY& defaults = dynamic.GetStarProbabilities()[1];
    EXPECT_EQ(defaults.level, 0);
    EXPECT_EQ(defaults.minStars, 3);
    EXPECT_EQ(defaults.maxStars, 9);
    // The list opens with 0 even without a weights file, as the next test shows. The <Tag/>
    // without Probability adds no entry, so three tags give three values.
    EXPECT_EQ(dynamic.GetTagProbabilities(), (std::vector<u64>{0, 10, 40}));
    // No vehicle has been dealt yet, so all three recent entries read -1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic.GetRecentVehicleTypes()[i], -1);
}

TEST_F(DynamicMissions, WithoutTheWeightsFileATagInPlayStillWeighsNothing)
{
    // With an empty tags argument the weights file is removed, leaving only the leading 0.
    DynamicMissionManager& dynamic = Use(DynamicMission(1, 0, 1, "Tag1='COINS'"), "", "");
    EXPECT_EQ(dynamic.GetTagProbabilities(), (std::vector<u64>{0}));
    // Ageing needs the entry: without it the index would run below the list.
    MissionManager manager;
    dynamic.RegisterMissionTags(manager);
    // Ages stop at the last index of the weights list. With only the leading 0 that index is 0, so
    // COINS drops from 1 to 0.
    EXPECT_EQ(Age(dynamic, "COINS"), 0);
    EXPECT_EQ(dynamic.GetMissionTagPercentage(&dynamic.GetGroups()[0]), 0u);
    // A null group weighs 1, above the 0 of any group here.
    EXPECT_EQ(dynamic.GetMissionTagPercentage(nullptr), 1u);
}

TEST_F(DynamicMissions, TheCollectedAndPendingStarsDecideTheStarsAskedFor)
{
    // One group per star count; no level rule, so a free choice takes any.
    Use(DynamicMission(1, 1, 1) + DynamicMission(2, 2, 2) + DynamicMission(3, 3, 3), "", "");
    // The table expects any count at 0 and 104. From 105 it expects 3, 2, 1 repeating as stars
    // rise by one (105, 108, 111 and 114 give 3), and nothing from 117 on.
    struct Case
    {
        int stars;
        std::set<int> dealt;
    } const cases[] = {
        {0, {121, 122, 123}}, {104, {121, 122, 123}}, {105, {123}}, {106, {122}}, {107, {121}}, {108, {123}},
        {114, {123}},         {115, {122}},           {116, {121}}, {117, {-1}},  {130, {-1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stars);
        std::set<int> dealt;
        for (int n = 0; n < 24; ++n)
        {
            // A fresh manager per draw, given its stars by LevelUp, makes all 24 draws start
            // alike.
            MissionManager manager;
            manager.LevelUp(c.stars);
            DynamicMissionManager::GetInstance()->LoadDifficultyMission(manager, 0);
            const int id = SlotId(manager, 0);
            // The placeholder, 10000, once the empty objective exists.
            dealt.insert(id == 10000 ? -1 : id);
            // Only the slot asked for is filled.
            EXPECT_EQ(SlotId(manager, 1), -1);
        }
        EXPECT_EQ(dealt, c.dealt);
    }
    // Pending stars count as collected: 104 collected with a 1-star mission pending ask for 3.
    MissionManager manager;
    manager.LevelUp(104);
    // 1-star mission 121 pending in slot 1 makes 104 + 1 = 105, which the table maps to 3 stars,
    // so slot 2 gets 123.
    manager.SetupMissionObjective(DynamicMissionManager::GetInstance()->GetMission(121), 1);
    DynamicMissionManager::GetInstance()->LoadDifficultyMission(manager, 2);
    EXPECT_EQ(SlotId(manager, 2), 123);
    // 106 with it complete: its star no longer counts.
    manager.LevelUp(2);
    manager.CompleteObjective(1);
    manager.CompleteObjective(2);
    DynamicMissionManager::GetInstance()->GetMission(122)->completed = false;
    DynamicMissionManager::GetInstance()->LoadDifficultyMission(manager, 0);
    EXPECT_EQ(SlotId(manager, 0), 122);
}

TEST_F(DynamicMissions, AGroupIsWorkedThroughInOrderUnlessThePastIsSearched)
{
    // Group 1: the first mission open, the second completed, the third open but weightless.
    DynamicMissionManager& dynamic =
        Use(DynamicMission(1, 1, 1) + DynamicMission(1, 2, 1) + DynamicMission(1, 3, 1, "Probability='0'") +
                DynamicMission(2, 4, 2) + DynamicMission(2, 5, 2),
            "", "");
    dynamic.GetMission(122)->completed = true;
    MissionManager manager;
    GROUP_ACTIVE_STRUCT active[3];
    // Without the past, group 1 goes on after its completed 122. The next mission, 123, weighs 0,
    // so nothing is drawn.
    EXPECT_EQ(Draws(dynamic, manager, active, 1, true, false), (std::set<int>{-1})) << "only after the completed one";
    // Searching the past reaches back to 121, the open mission before 122.
    EXPECT_EQ(Draws(dynamic, manager, active, 1, true, true), (std::set<int>{121}));
    // The fourth attempt of a slot's selection searches the past.
    EXPECT_EQ(dynamic.GetBestFitMission(manager, 0, 1)->uniqueId, 121);
    // Both missions of group 2 are open; the one in a slot is passed over.
    EXPECT_EQ(Draws(dynamic, manager, active, 2, true, false), (std::set<int>{124, 125}));
    // With 125 in slot 2, 124 is the only open choice in group 2.
    manager.SetupMissionObjective(dynamic.GetMission(125), 2);
    EXPECT_EQ(Draws(dynamic, manager, active, 2, true, false), (std::set<int>{124}));
    // -1 asks for any star count, and 124 is still the only candidate because group 1 offers
    // nothing without the past.
    EXPECT_EQ(Draws(dynamic, manager, active, -1, true, false), (std::set<int>{124}));
}

TEST_F(DynamicMissions, TheSkillRuleKeepsTheMixOfSkillAndGrind)
{
    DynamicMissionManager& dynamic =
        Use(DynamicMission(1, 1, 1, "skill_grind='SKILL'") + DynamicMission(2, 2, 1, "skill_grind='SKILL'") +
                DynamicMission(3, 3, 1, "skill_grind='SKILL'") + DynamicMission(4, 4, 1, "skill_grind='GRIND'") +
                DynamicMission(5, 5, 1, "skill_grind='GRIND'") + DynamicMission(6, 6, 1, "skill_grind='GRIND'"),
            "", "");
    // const_cast lets the test mark missions completed and take group addresses for the active
    // list.
    std::vector<MISSION_GROUP>& groups = const_cast<std::vector<MISSION_GROUP>&>(dynamic.GetGroups());
    MissionManager manager;
    // Each case fills the leading active entries. The rule drops skill groups once two unfinished
    // skill groups are active and grind groups once two grinds are, and an active entry marked
    // complete does not count toward either.
    struct Case
    {
        const char* what;
        std::vector<int> activeGroups;
        std::vector<bool> complete;
        std::set<int> withRule;
    } const cases[] = {
        {"nothing active", {}, {}, {121, 122, 123, 124, 125, 126}},
        {"one skill", {0}, {false}, {121, 122, 123, 124, 125, 126}},
        {"two skills", {0, 1}, {false, false}, {124, 125, 126}},
        {"two skills, one complete", {0, 1}, {false, true}, {121, 122, 123, 124, 125, 126}},
        {"two grinds", {3, 4}, {false, false}, {121, 122, 123}},
        {"one of each", {0, 3}, {false, false}, {121, 122, 123, 124, 125, 126}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GROUP_ACTIVE_STRUCT active[3];
        for (size_t i = 0; i < c.activeGroups.size(); ++i)
        {
            active[i].group = &groups[static_cast<size_t>(c.activeGroups[i])];
            active[i].complete = c.complete[i];
        }
        std::set<int> ids;
        for (int n = 0; n < 200; ++n)
        {
            const MISSION_INFORMATION* mission = dynamic.GetBestFitMission(manager, active, -1, true, false);
            ids.insert(mission ? mission->uniqueId : -1);
        }
        EXPECT_EQ(ids, c.withRule);
    }
    // Two skills active and only skill groups left: the rule finds nothing, the second attempt draws among them.
    for (int g = 3; g < 6; ++g)
        groups[static_cast<size_t>(g)].missions[0].completed = true;
    // Only the first two active entries are set, both unfinished skill groups.
    GROUP_ACTIVE_STRUCT active[3];
    active[0].group = &groups[0];
    active[1].group = &groups[1];
    EXPECT_EQ(dynamic.GetBestFitMission(manager, active, -1, true, false), nullptr);
    // With skillRule false, the same active list lets the three skill groups draw.
    EXPECT_EQ(Draws(dynamic, manager, active, -1, false, false), (std::set<int>{121, 122, 123}));
}

TEST_F(DynamicMissions, OnlyTheHighestTagWeightDrawsAndTagsAgeUpToTheLastWeight)
{
    DynamicMissionManager& dynamic =
        Use(DynamicMission(1, 1, 1, "Tag1='A'") + DynamicMission(2, 2, 1, "Tag1='B'") +
                DynamicMission(3, 3, 1, "Tag1='C'"),
            "", "<Tag Probability='10'/><Tag Probability='20'/><Tag Probability='40'/>");
    MissionManager manager;
    // Ages 1, 2, 3 and no further.
    const s32 ages[] = {2, 3, 3, 3};
    for (s32 age : ages)
    {
        // Each call with no mission in a slot ages every tag by one, up to 3, the last index of
        // the weights list {0, 10, 20, 40}.
        dynamic.RegisterMissionTags(manager);
        EXPECT_EQ(Age(dynamic, "A"), age);
    }
    // C was just dealt (age 0, weight 0), then one deal passed: weights 40, 40, 10.
    dynamic.ClearTagProbabilities(dynamic.GetMission(123));
    EXPECT_EQ(Age(dynamic, "C"), 0);
    // Age 0 indexes weight 0.
    EXPECT_EQ(dynamic.GetMissionTagPercentage(&dynamic.GetGroups()[2]), 0u);
    dynamic.RegisterMissionTags(manager);
    // A at age 3 weighs 40 and C at age 1 weighs 10. B, also at age 3, weighs 40 like A.
    EXPECT_EQ(dynamic.GetMissionTagPercentage(&dynamic.GetGroups()[0]), 40u);
    EXPECT_EQ(dynamic.GetMissionTagPercentage(&dynamic.GetGroups()[2]), 10u);
    GROUP_ACTIVE_STRUCT active[3];
    // Only the highest weight draws, so A's 121 and B's 122 come up and C's 123 does not.
    EXPECT_EQ(Draws(dynamic, manager, active, -1, true, false), (std::set<int>{121, 122}));

    // A slot's unfinished mission keeps its group's tags in play as the others age.
    manager.SetupMissionObjective(dynamic.GetMission(121), 0);
    dynamic.RegisterMissionTags(manager);
    // A is held at 0 while 121 is in slot 0, and C ages from 1 to 2.
    EXPECT_EQ(Age(dynamic, "A"), 0);
    EXPECT_EQ(Age(dynamic, "C"), 2);
    // 121 is in a slot and C weighs 20 against B's 40, which leaves 122.
    EXPECT_EQ(Draws(dynamic, manager, active, -1, true, false), (std::set<int>{122}));
}

TEST_F(DynamicMissions, TagsAgeOnceForABatchOfReplacementsAtItsLastSlot)
{
    DynamicMissionManager& dynamic =
        Use(DynamicMission(1, 1, 1, "Tag1='A'") + DynamicMission(2, 2, 1, "Tag1='B'") +
                DynamicMission(3, 3, 1, "Tag1='C'") + DynamicMission(4, 4, 1, "Tag1='D'"),
            "", "<Tag Probability='10'/><Tag Probability='20'/><Tag Probability='40'/>");
    MissionManager manager;
    // Slots 0 to 2 take 121, 122 and 123, with tags A, B and C.
    for (int slot = 0; slot < 3; ++slot)
        manager.SetupMissionObjective(dynamic.GetMission(static_cast<unsigned>(121 + slot)), slot);
    manager.CompleteObjective(0);
    // Completing slots 0 and 2 makes two replacements in one batch.
    manager.CompleteObjective(2);
    // Slot 0 first: slot 2 is still to be replaced, so nothing ages.
    dynamic.LoadDifficultyMission(manager, 0);
    EXPECT_EQ(SlotId(manager, 0), 124) << "the only mission not in a slot";
    EXPECT_EQ(Age(dynamic, "D"), 0) << "the mission dealt";
    EXPECT_EQ(Age(dynamic, "A"), 1);
    EXPECT_EQ(Age(dynamic, "B"), 1);
    // Slot 2 is the last: ageing, then the tags in play again at 0.
    dynamic.GetMission(121)->completed = false;
    dynamic.LoadDifficultyMission(manager, 2);
    EXPECT_EQ(SlotId(manager, 2), 121);
    // C, not in play, ages from 1 to 2, while A, B and D are in slots and sit at 0.
    EXPECT_EQ(Age(dynamic, "A"), 0);
    EXPECT_EQ(Age(dynamic, "B"), 0) << "slot 1's mission is in play";
    EXPECT_EQ(Age(dynamic, "C"), 2);
    EXPECT_EQ(Age(dynamic, "D"), 0);
    EXPECT_FALSE(dynamic.GetMission(121)->completed);
}

TEST_F(DynamicMissions, TheLevelRuleBoundsTheStarsOfTheThreeSlots)
{
    // Starters worth 1 (done on the first update), 2 and 3 stars.
    WriteMissionFiles("<Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_GAME' Param1='0' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='1' MISSION_HASH='COINS_COLLECT_GAME' Param1='90' DIFFICULTY='2' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='2' MISSION_HASH='COINS_COLLECT_GAME' Param1='90' DIFFICULTY='3' STARTER='YES'/>",
                      DYNAMIC_TEST_LEVELS);
    struct Case
    {
        const char* rule;
        bool emptySlots;
        std::set<int> counts;
    } const cases[] = {
        // Others at 2 and 3: sum 5, lo 1 (3 - 5), hi 3 (9 - 5 = 4).
        {"Level='1' Star1='1' Star2='1' Star3='1' MinStars='3' MaxStars='9'", false, {1, 2, 3}},
        {"Level='1' Star1='0' Star2='0' Star3='5' MinStars='3' MaxStars='9'", false, {3}},
        // Max 7: hi 2; only 3-star weight: nothing to draw, any count.
        {"Level='1' Star1='0' Star2='0' Star3='5' MinStars='3' MaxStars='7'", false, {-1}},
        {"Level='1' Star1='4' Star2='4' Star3='0' MinStars='3' MaxStars='6'", false, {1}},
        // Min 9: lo 3 (9 - 5 = 4 clamped).
        {"Level='1' Star1='4' Star2='4' Star3='4' MinStars='9' MaxStars='9'", false, {3}},
        // No rule for level 1.
        {"Level='2' Star1='4' Star2='4' Star3='4'", false, {-1}},
        // Empty slots count the average, (3 + 9 / 2) / 3 = 2 each: sum 4, lo 1, hi 3.
        {"Level='1' Star1='1' Star2='1' Star3='1' MinStars='3' MaxStars='9'", true, {1, 2, 3}},
        // Max 6: the average is (3 + 3) / 3 = 2, sum 4, hi 2.
        {"Level='1' Star1='1' Star2='1' Star3='1' MinStars='3' MaxStars='6'", true, {1, 2}},
        // Limits at the top of the range: the average alone is 1073741823, without overflow.
        {"Level='1' Star1='1' Star2='1' Star3='1' MinStars='2147483647' MaxStars='2147483647'", true, {1}},
    };
    // Cases with empty slots rewrite the starter file with no missions. Those cases come last, so
    // the earlier ones keep the starters.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rule);
        if (c.emptySlots)
            WriteMissionFiles("", DYNAMIC_TEST_LEVELS);
        // Only the star file varies, since the star count needs no dynamic missions.
        DynamicMissionManager& dynamic = Use("", std::string("<Level ") + c.rule + "/>", "");
        MissionManager manager;
        manager.Update();
        // With starters, the first update completes slot 0, so the counts come from the other two
        // slots.
        ASSERT_TRUE(c.emptySlots || manager.GetObjective(0)->IsComplete());
        std::set<int> counts;
        // 60 calls gather the counts the rule can give. -1 means nothing could be drawn.
        for (int n = 0; n < 60; ++n)
            counts.insert(dynamic.GetNextStarCount(manager, 0));
        EXPECT_EQ(counts, c.counts);
    }
}

TEST_F(DynamicMissions, ARecentVehicleIsNotAskedForAgain)
{
    // Without a vehicle file every name is vehicle type 0.
    DynamicMissionManager& dynamic =
        Use("<Mission GroupID='1' UNIQUE_ID='1' MISSION_HASH='VEHICLE_COLLECT' Param1='MECH'/>"
            "<Mission GroupID='2' UNIQUE_ID='2' MISSION_HASH='VEHICLE_COLLECT_ANY'/>"
            "<Mission GroupID='3' UNIQUE_ID='3' MISSION_HASH='COINS_COLLECT_GAME'/>",
            "", "");
    // Ids are file ids plus 120, so 121 is the MECH vehicle mission.
    MISSION_INFORMATION* vehicle = dynamic.GetMission(121);
    // Only VEHICLE_COLLECT with a named vehicle yields a type. The ANY form and coin missions give
    // -1.
    EXPECT_EQ(DynamicMissionManager::GetVehicleTypeFromMission(dynamic.GetMission(122)), -1);
    EXPECT_EQ(DynamicMissionManager::GetVehicleTypeFromMission(dynamic.GetMission(123)), -1);
    EXPECT_TRUE(dynamic.IsMissionVehicleTypeAllowed(vehicle));
    const int type = DynamicMissionManager::GetVehicleTypeFromMission(vehicle);
    ASSERT_NE(type, -1);
    // Dealing a mission records its vehicle type in the newest recent entry, index 2, and leaves
    // the older entries at -1.
    dynamic.ClearTagProbabilities(vehicle);
    EXPECT_EQ(dynamic.GetRecentVehicleTypes()[2], type);
    EXPECT_EQ(dynamic.GetRecentVehicleTypes()[1], -1);
    EXPECT_FALSE(dynamic.IsMissionVehicleTypeAllowed(vehicle));
    EXPECT_TRUE(dynamic.IsMissionVehicleTypeAllowed(dynamic.GetMission(122)));
    MissionManager manager;
    GROUP_ACTIVE_STRUCT active[3];
    // The vehicle mission is barred, leaving 122 and 123.
    EXPECT_EQ(Draws(dynamic, manager, active, -1, true, false), (std::set<int>{122, 123}));
    // Restarting clears the recent vehicles, so the type is allowed again.
    dynamic.RestartMissionSystem();
    EXPECT_TRUE(dynamic.IsMissionVehicleTypeAllowed(vehicle));
}

TEST_F(DynamicMissions, ACollectedBadgeHandsTheDealOverAndARestartOpensThePoolAgain)
{
    DynamicMissionManager& dynamic =
        Use(DynamicMission(1, 1, 1, "Tag1='A'") + DynamicMission(1, 2, 2) + DynamicMission(2, 3, 1, "Tag1='B'"), "",
            "<Tag Probability='10'/><Tag Probability='20'/>");
    WriteMissionFiles("<Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_GAME' Param1='90'/>", DYNAMIC_TEST_LEVELS);
    MissionBadgeManager* badges = MissionBadgeManager::GetInstance();
    // A copy of the badge singleton, written back at the end so later tests see its former state.
    const MissionBadgeManager before = *badges;
    // A 4-byte record replaces the badge state before any slot is dealt.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("dynamic_badge.dat", std::vector<u8>{0, 0, 0, 0}, 4));
    ASSERT_TRUE(SpriteTest::LoadRecord("dynamic_badge.dat", *badges));
    MissionManager manager;
    manager.LoadDifficultyMission(0);
    EXPECT_EQ(SlotId(manager, 0), 0) << "fixed missions before the first badge";

    // A badge read back from the progress file: a restored slot that failed is dealt from the pool.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("dynamic_badge.dat", std::vector<u8>{1, 0, 0, 0, 9, 0, 0, 0}, 8));
    ASSERT_TRUE(SpriteTest::LoadRecord("dynamic_badge.dat", *badges));
    ASSERT_EQ(badges->GetNumCollectedBadges(), 1);
    manager.LoadDifficultyMission(1);
    // Pool ids start at 120, so 120 or more means the slot came from the dynamic pool.
    EXPECT_GE(SlotId(manager, 1), 120);
    // A manager record that is loaded below. After loading it, RefillUnrestoredSlots fills all
    // three slots from the pool.
    const std::vector<u8> noSlots = {0, 0, 0, 0, 0, 0, 0xa0, 0x40, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("dynamic_slots.dat", noSlots, noSlots.size()));
    ASSERT_TRUE(SpriteTest::LoadRecord("dynamic_slots.dat", manager));
    manager.RefillUnrestoredSlots();
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_GE(SlotId(manager, slot), 120) << slot;

    // A dynamic mission in a slot is saved under its id and restored by it.
    ASSERT_TRUE(SpriteTest::SaveRecord("dynamic_manager.dat", manager));
    {
        MissionManager restored;
        ASSERT_TRUE(SpriteTest::LoadRecord("dynamic_manager.dat", restored));
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(SlotId(restored, slot), SlotId(manager, slot)) << slot;
    }

    // The pool's completed count joins the total; a restart clears it with the ages.
    dynamic.GetMission(122)->completed = true;
    EXPECT_EQ(manager.GetTotalCompletedMissions(), 1 * 1 + 0 + 1);
    // The manager's restart also restarts the pool, clearing completed flags and setting every tag
    // back to age 1.
    manager.RestartMissionSystem();
    EXPECT_EQ(dynamic.GetTotalCompletedMissions(), 0);
    EXPECT_EQ(Age(dynamic, "A"), 1);
    EXPECT_EQ(Age(dynamic, "B"), 1);
    *badges = before;
}

namespace
{
    // Writes the first size bytes of the record, then loads it and returns the load's result.
    bool DynamicLoad(DynamicMissionManager& dynamic, const std::vector<u8>& bytes, size_t size)
    {
        EXPECT_TRUE(SpriteTest::WriteRecordBytes("dynamic_in.dat", bytes, size));
        return SpriteTest::LoadRecord("dynamic_in.dat", dynamic);
    }

    // Appends the value's bytes in the machine's byte order, the layout the expected bodies are
    // built in.
    template <typename T> void DynamicPut(std::vector<u8>& bytes, T value)
    {
        const u8* p = reinterpret_cast<const u8*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    }

    // What a load may change, as text.
    std::string DynamicState(const DynamicMissionManager& dynamic)
    {
        // Completion flags come first, one digit per mission in group order. The three recent
        // vehicles follow, then tag ages in the map's key order.
        std::string state;
        for (const MISSION_GROUP& group : dynamic.GetGroups())
            for (const MISSION_INFORMATION& mission : group.missions)
                state += mission.completed ? "1" : "0";
        for (int i = 0; i < 3; ++i)
            state += " " + std::to_string(dynamic.GetRecentVehicleTypes()[i]);
        for (const auto& tag : dynamic.GetTags())
            state += " " + std::to_string(tag.second.age);
        return state;
    }
}

TEST_F(DynamicMissions, TheBodyHoldsFlagsVehiclesAndTagAgesInItsOrder)
{
    DynamicMissionManager& empty = Use("", "", "");
    // An empty pool still writes the vehicle count and three -1 entries, so 4 + 4 + 3 * 4 + 4 = 24
    // bytes.
    std::vector<u8> bytes = SavedBytes(empty, "dynamic_save.dat");
    std::vector<u8> want;
    DynamicPut<u32>(want, 0);
    DynamicPut<u32>(want, 3);
    for (int i = 0; i < 3; ++i)
        DynamicPut<s32>(want, -1);
    DynamicPut<u32>(want, 0);
    EXPECT_EQ(bytes, want) << "24 bytes with no groups";

    // Group 2 comes first in the file, so the ids in order are 125, 126, 121 and 129.
    DynamicMissionManager& dynamic =
        Use(DynamicMission(2, 5, 1, "Tag1='ZED' Tag2='ALPHA'") + DynamicMission(1, 1, 1, "Tag1='BETA'") +
                DynamicMission(2, 6, 2) + "<Mission GroupID='3' UNIQUE_ID='9' MISSION_HASH='VEHICLE_COLLECT' Param1='MECH'/>",
            "", "<Tag Probability='10'/><Tag Probability='20'/><Tag Probability='40'/>");
    MissionManager manager;
    // Only 126 is marked completed, which gives it flag byte 1 in the body.
    dynamic.GetMission(126)->completed = true;
    // Dealing 129 puts its vehicle type newest. It has no tags.
    dynamic.ClearTagProbabilities(dynamic.GetMission(129));
    // ZED, ALPHA and BETA age from 1 to 2.
    dynamic.RegisterMissionTags(manager);
    // Dealing 121 sets BETA back to 0.
    dynamic.ClearTagProbabilities(dynamic.GetMission(121));
    bytes = SavedBytes(dynamic, "dynamic_save.dat");
    want.clear();
    // The mission count comes first, then a 4-byte id and a 1-byte flag for each mission.
    DynamicPut<u32>(want, 4);
    // Group order (2 first, as the file names it first), then mission order.
    for (const std::pair<s32, u8>& entry :
         std::vector<std::pair<s32, u8>>{{125, 0}, {126, 1}, {121, 0}, {129, 0}})
    {
        DynamicPut<s32>(want, entry.first);
        DynamicPut<u8>(want, entry.second);
    }
    // The vehicle count follows, then its three entries, oldest first.
    DynamicPut<u32>(want, 3);
    DynamicPut<s32>(want, -1);
    DynamicPut<s32>(want, -1);
    DynamicPut<s32>(want, DynamicMissionManager::GetVehicleTypeFromMission(dynamic.GetMission(129)));
    std::map<u32, s32> ages = {{StringHash("ZED"), 2}, {StringHash("ALPHA"), 2}, {StringHash("BETA"), 0}};
    // The tag count follows, then a hash and an age for each tag, with the std::map ordering them
    // by hash.
    DynamicPut<u32>(want, 3);
    for (const auto& tag : ages)
    {
        DynamicPut<u32>(want, tag.first);
        DynamicPut<s32>(want, tag.second);
    }
    EXPECT_EQ(bytes, want) << "tags in ascending hash order";

    // Read back over a restarted pool, and written back the same.
    dynamic.RestartMissionSystem();
    const std::string restarted = DynamicState(dynamic);
    // After the restart there are four open missions, no vehicles, and three tags at age 1.
    EXPECT_EQ(restarted, "0000 -1 -1 -1 1 1 1");
    ASSERT_TRUE(DynamicLoad(dynamic, bytes, bytes.size()));
    EXPECT_TRUE(dynamic.GetMission(126)->completed);
    // Writing after the load gives back the same bytes.
    EXPECT_EQ(SavedBytes(dynamic, "dynamic_save.dat"), bytes);

    // Cut short anywhere (one cut in three tried), it changes nothing.
    dynamic.RestartMissionSystem();
    // Every truncated load fails, and the state stays as it was after the restart.
    for (size_t cut = 1; cut < bytes.size(); cut += 3)
    {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(DynamicLoad(dynamic, bytes, cut));
        ASSERT_EQ(DynamicState(dynamic), restarted);
    }
}

TEST_F(DynamicMissions, ABodyFromOtherDataReadsWhatTheFilesStillDefine)
{
    // The files define 121, 122 and KEPT. The bodies below also name ids and tags the files lack.
    DynamicMissionManager& dynamic = Use(DynamicMission(1, 1, 1, "Tag1='KEPT'") + DynamicMission(1, 2, 2), "",
                                         "<Tag Probability='10'/><Tag Probability='20'/>");
    struct Case
    {
        const char* what;
        std::vector<std::pair<s32, u8>> missions;
        std::vector<s32> vehicles;
        std::vector<std::pair<u32, s32>> tags;
        std::string state;
    } const cases[] = {
        {"a removed mission and a removed tag", {{121, 1}, {150, 1}, {122, 0}}, {4, 5, 6},
         {{StringHash("GONE"), 7}, {StringHash("KEPT"), 0}}, "10 4 5 6 0"},
        {"a mission not named keeps its flag", {{122, 1}}, {-1, -1, -1}, {}, "01 -1 -1 -1 1"},
        // A longer list leaves its last value newest; a shorter one leaves the rest.
        {"five vehicles", {}, {1, 2, 3, 4, 5}, {}, "00 1 2 5 1"},
        {"one vehicle", {}, {8}, {}, "00 8 -1 -1 1"},
        {"any completed byte but 0", {{121, 7}}, {}, {}, "10 -1 -1 -1 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a restarted pool, with flags 0, vehicles -1 and ages 1.
        dynamic.RestartMissionSystem();
        std::vector<u8> bytes;
        // The body is built field by field in the layout that the save test checks.
        DynamicPut<u32>(bytes, static_cast<u32>(c.missions.size()));
        for (const auto& m : c.missions)
        {
            DynamicPut<s32>(bytes, m.first);
            DynamicPut<u8>(bytes, m.second);
        }
        DynamicPut<u32>(bytes, static_cast<u32>(c.vehicles.size()));
        for (s32 v : c.vehicles)
            DynamicPut<s32>(bytes, v);
        DynamicPut<u32>(bytes, static_cast<u32>(c.tags.size()));
        for (const auto& t : c.tags)
        {
            DynamicPut<u32>(bytes, t.first);
            DynamicPut<s32>(bytes, t.second);
        }
        // Every body here loads, even with undefined ids and tags. The state string shows which of
        // its values were applied.
        EXPECT_TRUE(DynamicLoad(dynamic, bytes, bytes.size()));
        EXPECT_EQ(DynamicState(dynamic), c.state);
    }
}
