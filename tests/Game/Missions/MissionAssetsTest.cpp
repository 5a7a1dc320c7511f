// The pack's mission files: three starters with the asked-for kinds first, the levels, and a
// description in the string table for every mission with the "%i" its class fills, and
// the results board's texts, textures and effects.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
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
        // Only the coin and close-call kinds exist so far.
        MissionObjective* objective = MissionManager::LoadMissionObjectiveType(nullptr, type);
        EXPECT_NE(objective, nullptr);
        delete objective;
        auto text = strings.find(info.descriptionString);
        ASSERT_NE(text, strings.end());
        // Each class fills "%i" with its target; no other placeholder.
        EXPECT_EQ(MissionAssetCount(text->second, "%i"), 1) << text->second;
        EXPECT_EQ(MissionAssetCount(text->second, "%s"), 0) << text->second;
    }
    EXPECT_EQ(count, 4);
    EXPECT_EQ(starters, 3);
}

TEST(MissionAssets, ThePlaceholderCashInAndPanelTextsArePresent)
{
    const std::map<std::string, std::string> strings = MissionAssetStrings();
    struct Case
    {
        const char* name;
        int placeholders;
    } const cases[] = {
        {"#330", 0},
        {"#522", 0},
        {"#742", 0},
        {"MISSION_NO_MORE_MISSIONS", 0},
        {"MISSION_CASH_IN_PROMPT_1", 1},
        {"MISSION_CASH_IN_PROMPT_2", 0},
        {"MISSION_CASH_IN", 0},
        {"MISSION_START_AGAIN", 0},
    };
    for (const Case& c : cases)
    {
        auto text = strings.find(c.name);
        ASSERT_NE(text, strings.end()) << c.name;
        EXPECT_FALSE(text->second.empty()) << c.name;
        EXPECT_EQ(MissionAssetCount(text->second, "%i"), c.placeholders) << c.name;
    }
}

TEST(MissionAssets, TheResultsBoardsTextsTexturesAndEffectsArePresent)
{
    const std::map<std::string, std::string> strings = MissionAssetStrings();
    for (const char* name : {"#325", "#501", "#525", "#546", "#591", "#592", "#593", "#610", "MISSION_LATER",
                             "MISSION_RESULTS_BUTTON_CONTINUE", "MISSION_LEVEL_1", "MISSION_LEVEL_15"})
    {
        auto text = strings.find(name);
        ASSERT_NE(text, strings.end()) << name;
        EXPECT_FALSE(text->second.empty()) << name;
        EXPECT_EQ(text->second.find('%'), std::string::npos) << name;
    }
    std::ifstream manifest(std::string(OMBREL_SOURCE_DIR) + "/assets/textures.manifest");
    std::map<std::string, int> drawn;
    for (std::string line; std::getline(manifest, line);)
        ++drawn[line.substr(0, line.find(' '))];
    std::vector<std::string> textures = {"textures/menus/missions/backinglargelight.tex",
                                         "textures/menus/missions/metalgoldedgewhite.tex",
                                         "textures/effects/mission/missionrays.tex",
                                         "textures/menus/paused/missionsborder.tex", "textures/shop/coin_icon.tex",
                                         "textures/menus/buttonbacking.tex", "textures/missionsystem/completetick.tex"};
    for (const char* metal : {"bronze", "silver", "gold"})
    {
        const std::string base = std::string("textures/menus/missions/metal") + metal;
        for (const char* part : {"edge", "colour1", "colour2", "colour3", "colour4", "colour5", "star", "starglow",
                                 "starsolid"})
            textures.push_back(base + part + ".tex");
    }
    for (const std::string& texture : textures)
        EXPECT_EQ(drawn[texture], 1) << texture;
    std::ifstream particleFile(std::string(OMBREL_SOURCE_DIR) + "/assets/particles/particles.xml");
    const std::string particles((std::istreambuf_iterator<char>(particleFile)), std::istreambuf_iterator<char>());
    for (const char* emitter : {"Star_Splash", "Star_Trail", "metal_dust_bronze", "metal_sparks_bronze",
                                "metal_dust_silver", "metal_sparks_silver", "metal_dust_gold", "metal_sparks_gold"})
        EXPECT_EQ(MissionAssetCount(particles, std::string("name=\"") + emitter + "\""), 1) << emitter;
}
