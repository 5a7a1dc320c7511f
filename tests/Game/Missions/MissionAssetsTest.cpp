// The pack's mission files: three starters with the asked-for kinds first, the levels, and a
// description in the string table for every mission with the placeholders its class fills;
// the dynamic groups of one- to three-star missions and their selection weights.

#include <gtest/gtest.h>

#include <fstream>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "Game/Missions/MissionInformation.h"
#include "Game/Missions/MissionManager.h"
#include "Source/File/StringHash.h"

namespace
{
    // The string-table source's named texts.
    std::map<std::string, std::string> MissionAssetStrings()
    {
        std::map<std::string, std::string> texts;
        std::ifstream in(std::string(OMBREL_SOURCE_DIR) + "/assets/strings/english.txt");
        std::string line;
        while (std::getline(in, line))
        {
            std::istringstream words(line);
            std::string name, number, text;
            if (!(words >> name >> number) || name[0] == '#')
                continue;
            std::getline(words, text);
            texts[name] = text.empty() ? text : text.substr(1);
            if (number != "-")
                texts["#" + number] = texts[name];
        }
        return texts;
    }

    int MissionAssetCount(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
}

TEST(MissionAssets, EveryMissionHasItsDescriptionWithThePlaceholderItsClassFills)
{
    TiXmlDocument missions((std::string(OMBREL_SOURCE_DIR) + "/assets/xml/missionsystem/missions.xml").c_str());
    ASSERT_TRUE(missions.LoadFile());
    const std::map<std::string, std::string> strings = MissionAssetStrings();
    EXPECT_EQ(strings.count("#583"), 1u);
    EXPECT_EQ(strings.count("#546"), 1u);
    EXPECT_EQ(strings.count("#604"), 1u);
    int count = 0, starters = 0;
    for (TiXmlElement* e = missions.RootElement()->FirstChildElement("Mission"); e;
         e = e->NextSiblingElement("Mission"), ++count)
    {
        const MISSION_INFORMATION info = MissionManager::GetMissionInformation(e);
        SCOPED_TRACE(info.descriptionString);
        starters += info.starter ? 1 : 0;
        EXPECT_LT(info.uniqueId, 120);
        const unsigned type = MissionManager::GetMissionObjectiveType(&info);
        EXPECT_TRUE(IsKnownObjectiveHash(info.missionHash));
        MissionObjective* objective = MissionManager::LoadMissionObjectiveType(nullptr, type);
        EXPECT_NE(objective, nullptr);
        delete objective;
        auto text = strings.find(info.descriptionString);
        ASSERT_NE(text, strings.end());
        // Each class fills "%i" with its target; a prize's win text comes first, an item's
        // title alone.
        const bool prize = type == OBJECTIVE_SLOTS_WIN, item = type == OBJECTIVE_USE_ITEM;
        EXPECT_EQ(MissionAssetCount(text->second, "%i"), item ? 0 : 1) << text->second;
        EXPECT_EQ(MissionAssetCount(text->second, "%s"), prize || item ? 1 : 0) << text->second;
        if (prize)
            EXPECT_LT(text->second.find("%s"), text->second.find("%i")) << text->second;
    }
    EXPECT_EQ(count, 16);
    EXPECT_EQ(starters, 3);
}

TEST(MissionAssets, TheDynamicGroupsAreDealableAndTheirWeightsAsTheSelectionExpects)
{
    const std::string folder = std::string(OMBREL_SOURCE_DIR) + "/assets/xml/dynamicmissionsystem/";
    TiXmlDocument missions((folder + "dynamicmissions.xml").c_str());
    ASSERT_TRUE(missions.LoadFile());
    ASSERT_STREQ(missions.RootElement()->Value(), "DynamicMissionFile");
    const std::map<std::string, std::string> strings = MissionAssetStrings();
    std::map<int, std::vector<int>> starsByGroup;
    std::map<int, std::string> kindByGroup;
    std::set<int> ids;
    for (TiXmlElement* e = missions.RootElement()->FirstChildElement("Mission"); e; e = e->NextSiblingElement("Mission"))
    {
        const MISSION_INFORMATION info = MissionManager::GetMissionInformation(e);
        SCOPED_TRACE(info.uniqueId);
        EXPECT_TRUE(ids.insert(info.uniqueId).second) << "ids are unique";
        const char* group = e->Attribute("GroupID");
        ASSERT_NE(group, nullptr);
        if (const char* kind = e->Attribute("skill_grind"))
            kindByGroup[std::atoi(group)] = kind;
        starsByGroup[std::atoi(group)].push_back(info.difficulty);
        // Every dynamic mission becomes an objective of a class that is built.
        MissionObjective* objective =
            MissionManager::LoadMissionObjectiveType(nullptr, MissionManager::GetMissionObjectiveType(&info));
        EXPECT_NE(objective, nullptr);
        delete objective;
        auto text = strings.find(info.descriptionString);
        ASSERT_NE(text, strings.end());
        EXPECT_EQ(MissionAssetCount(text->second, "%i"), 1) << text->second;
    }
    EXPECT_GE(starsByGroup.size(), 4u);
    for (const auto& group : starsByGroup)
    {
        SCOPED_TRACE(group.first);
        EXPECT_TRUE(kindByGroup[group.first] == "SKILL" || kindByGroup[group.first] == "GRIND");
        EXPECT_EQ(group.second, (std::vector<int>{1, 2, 3})) << "one- to three-star missions in order";
    }

    TiXmlDocument stars((folder + "starprobability.xml").c_str());
    ASSERT_TRUE(stars.LoadFile());
    ASSERT_STREQ(stars.RootElement()->Value(), "StarProbabilityFile");
    int levels = 0;
    for (TiXmlElement* e = stars.RootElement()->FirstChildElement("Level"); e; e = e->NextSiblingElement("Level"), ++levels)
    {
        EXPECT_STREQ(e->Attribute("MinStars"), "3");
        EXPECT_STREQ(e->Attribute("MaxStars"), "9");
        EXPECT_EQ(std::atoi(e->Attribute("Level")), levels + 1);
    }
    EXPECT_GE(levels, 1);

    TiXmlDocument tags((folder + "tagprobability.xml").c_str());
    ASSERT_TRUE(tags.LoadFile());
    ASSERT_STREQ(tags.RootElement()->Value(), "TagProbabilityFile");
    std::vector<std::string> weights;
    for (TiXmlElement* e = tags.RootElement()->FirstChildElement("Tag"); e; e = e->NextSiblingElement("Tag"))
        weights.push_back(e->Attribute("Probability") ? e->Attribute("Probability") : "");
    EXPECT_EQ(weights, (std::vector<std::string>{"10", "20", "40"}));
}
