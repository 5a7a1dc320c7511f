// The pack's mission files: three starters with the asked-for kinds first, the levels, a
// mission of every kind built, every count above 0, each vehicle named as its file names
// it, and a description in the string table for every mission with the placeholders its
// class fills, in order; the dynamic groups of one- to three-star missions and their
// selection weights; the results board's texts, textures and effects; every mission's icon.

#include <gtest/gtest.h>

#include <fstream>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "Game/Missions/FlyObjective.h"
#include "Game/Missions/MissionInformation.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/RunRoofObjective.h"
#include "Game/Missions/ScientistObjective.h"
#include "Game/Missions/TouchObjective.h"
#include "Game/Missions/VehicleObjective.h"
#include "Source/File/StringHash.h"

namespace
{
    // The string-table source's named texts.
    std::map<std::string, std::string> MissionAssetStrings()
    {
        // Each source line is read as a name, a number and the rest of the line as the text. For
        // example, the line "TEXT_0604 604 to go" stores "to go" under both "TEXT_0604" and
        // "#604". If the file does not open, the loop never runs and the map comes back empty, so
        // every later lookup fails its assertion.
        std::map<std::string, std::string> texts;
        std::ifstream in(std::string(OMBREL_SOURCE_DIR) + "/assets/strings/english.txt");
        std::string line;
        while (std::getline(in, line))
        {
            std::istringstream words(line);
            std::string name, number, text;
            // A line with fewer than two words is skipped, and so is one whose name starts with
            // '#'. name[0] is in range because the extraction only succeeds on a non-empty word.
            if (!(words >> name >> number) || name[0] == '#')
                continue;
            // getline keeps the space after the number, so substr(1) drops exactly that one
            // character. Any further leading spaces stay part of the text.
            std::getline(words, text);
            texts[name] = text.empty() ? text : text.substr(1);
            // A number of "-" gives the text no numbered alias. A later line with the same name or
            // number overwrites the earlier entry.
            if (number != "-")
                texts["#" + number] = texts[name];
        }
        return texts;
    }

    // How often the part occurs in the text.
    int MissionAssetCount(const std::string& text, const std::string& part)
    {
        int n = 0;
        // Each search starts after the end of the previous match, so overlapping matches count
        // once: "aa" occurs once in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }

    // The text's "%i" and "%s" in order.
    std::string MissionAssetPlaceholders(const std::string& text)
    {
        std::string found;
        // The at + 1 < size test keeps text[at + 1] in range, so a trailing '%' ends the loop.
        // Stepping two past each '%' also skips the character after it, so "%%i" yields nothing
        // and "%d" is ignored. For example, "Use %s in a run (%i)" gives "%s%i".
        for (size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at + 2))
            if (text[at + 1] == 'i' || text[at + 1] == 's')
                found += text.substr(at, 2);
        return found;
    }

    // The vehicle names of the pack's vehicle files.
    std::set<std::string> MissionAssetVehicleNames()
    {
        std::set<std::string> names;
        // A vehicle file that does not load is skipped silently. Its absence only shows later,
        // when a mission naming that vehicle is not found in the set.
        for (const char* file : {"mech", "hog", "teleporter", "gravitysuit", "bird", "dragon"})
        {
            TiXmlDocument vehicle((std::string(OMBREL_SOURCE_DIR) + "/assets/xml/vehicles/" + file + ".xml").c_str());
            if (!vehicle.LoadFile())
                continue;
            // The handle chain yields null if any element along the way is missing, and such a
            // file then adds no name.
            TiXmlElement* name = TiXmlHandle(&vehicle).FirstChildElement().FirstChildElement("vehicle_file")
                                     .FirstChildElement("vehicleName").ToElement();
            if (name && name->Attribute("value"))
                names.insert(name->Attribute("value"));
        }
        return names;
    }

    // What a mission's class puts into its description, in order.
    std::string MissionAssetArguments(unsigned type, const MISSION_INFORMATION& info)
    {
        // The result is compared with the description's placeholders. The callers also look for
        // "%i" and "%s" in it to decide whether to check the count and the vehicle name.
        switch (type)
        {
        case OBJECTIVE_VEHICLE_COLLECT:
        case OBJECTIVE_VEHICLE_COLLECT_GAME:
        case OBJECTIVE_VEHICLE_DESTROY_TOTAL:
        case OBJECTIVE_VEHICLE_COLLECT_TOKEN:
            return "%s%i";
        case OBJECTIVE_VEHICLE_DISTANCE:
        case OBJECTIVE_VEHICLE_FLY_TOTAL:
        case OBJECTIVE_SCIENTISTS_KNOCK_OVER:
        case OBJECTIVE_SCIENTISTS_DONT_KNOCK_OVER:
            return "%i%s";
        case OBJECTIVE_FLY_DIST:
            // A second parameter that atoi reads as non-zero makes a bounded distance with two
            // numbers. A non-numeric or empty second parameter reads as 0, so only one "%i" is
            // expected.
            return std::atoi(info.param2) != 0 ? "%i%i" : "%i";
        // A prize's win text, then the count; an item's title alone.
        case OBJECTIVE_SLOTS_WIN:
            return "%s%i";
        case OBJECTIVE_USE_ITEM:
            return "%s";
        // Every kind not listed above fills a single number.
        default:
            return "%i";
        }
    }

    // The count a mission asks for: the first parameter, or the second when the first is a
    // name (a vehicle, a hazard, a prize).
    int MissionAssetTarget(const MISSION_INFORMATION& info)
    {
        // For example, a mission with the parameters "Mech" and "5" reads 5 from the second. A
        // leading minus sign is not a digit, so such a first parameter is passed over in favour of
        // the second. An empty or non-numeric choice gives 0 and fails the callers' "greater than
        // 0" check.
        return std::atoi(std::isdigit(static_cast<unsigned char>(info.param1[0])) ? info.param1 : info.param2);
    }
}

TEST(MissionAssets, EveryMissionHasItsDescriptionWithThePlaceholderItsClassFills)
{
    TiXmlDocument missions((std::string(OMBREL_SOURCE_DIR) + "/assets/xml/missionsystem/missions.xml").c_str());
    ASSERT_TRUE(missions.LoadFile());
    const std::map<std::string, std::string> strings = MissionAssetStrings();
    // Each of these numbered aliases must be present in the string table built above.
    EXPECT_EQ(strings.count("#583"), 1u);
    EXPECT_EQ(strings.count("#546"), 1u);
    EXPECT_EQ(strings.count("#604"), 1u);
    // Missions flagged as starters are counted here, and the total must be exactly 3 at the end.
    int starters = 0;
    std::set<s32> ids;
    std::set<unsigned> kinds;
    for (TiXmlElement* e = missions.RootElement()->FirstChildElement("Mission"); e;
         e = e->NextSiblingElement("Mission"))
    {
        const MISSION_INFORMATION info = MissionManager::GetMissionInformation(e);
        SCOPED_TRACE(info.descriptionString);
        starters += info.starter ? 1 : 0;
        // Ids must stay below 120, and inserting each one into the set catches any repeat.
        EXPECT_LT(info.uniqueId, 120);
        EXPECT_TRUE(ids.insert(info.uniqueId).second) << "ids are unique";
        const unsigned type = MissionManager::GetMissionObjectiveType(&info);
        kinds.insert(type);
        EXPECT_TRUE(IsKnownObjectiveHash(info.missionHash));
        // Each kind must give a non-null objective. It is built only for this check and then
        // deleted.
        MissionObjective* objective = MissionManager::LoadMissionObjectiveType(nullptr, type);
        EXPECT_NE(objective, nullptr);
        delete objective;
        auto text = strings.find(info.descriptionString);
        // This is an ASSERT and not an EXPECT because the next steps read text->second. The first
        // mission with a missing description stops the whole test.
        ASSERT_NE(text, strings.end());
        // The placeholders in the order the class passes its arguments: the vehicle's text
        // as "%s", the target as "%i" (a bounded distance shows both bounds).
        EXPECT_EQ(MissionAssetPlaceholders(text->second), MissionAssetArguments(type, info)) << text->second;
        // The count is checked only for kinds that show a number.
        if (MissionAssetArguments(type, info).find("%i") != std::string::npos)
        {
            EXPECT_GT(MissionAssetTarget(info), 0) << "a count of 0 is done before the player does anything";
        }
        // SLOTS_WIN and USE_ITEM fill "%s" with a prize text or an item title, so only the other
        // kinds must name a vehicle from the pack's files. The vehicle files are reread on every
        // call.
        if (MissionAssetArguments(type, info).find("%s") != std::string::npos && type != OBJECTIVE_SLOTS_WIN &&
            type != OBJECTIVE_USE_ITEM)
        {
            EXPECT_EQ(MissionAssetVehicleNames().count(info.param1), 1u) << info.param1;
        }
    }
    // Every kind index is built. A null objective makes every dynamic_cast null, so such a kind is
    // not required to have a mission.
    for (unsigned kind = 0; kind < OBJECTIVE_TYPE_COUNT; ++kind)
    {
        MissionObjective* objective = MissionManager::LoadMissionObjectiveType(nullptr, kind);
        // Every vehicle, flight, running, scientist and sign kind has a mission, but for the
        // device held upside down.
        const bool listed = dynamic_cast<VehicleObjective*>(objective) || dynamic_cast<FlyObjective*>(objective) ||
                            dynamic_cast<RunRoofObjective*>(objective) ||
                            dynamic_cast<ScientistObjective*>(objective) || dynamic_cast<TouchObjective*>(objective);
        if (listed && kind != OBJECTIVE_FLY_UPSIDE_DOWN)
        {
            EXPECT_EQ(kinds.count(kind), 1u) << ObjectiveTypeName(kind);
        }
        delete objective;
    }
    EXPECT_EQ(kinds.count(OBJECTIVE_FLY_UPSIDE_DOWN), 0u);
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
        // Every dynamic mission must carry a GroupID, because the missions are grouped by it.
        const char* group = e->Attribute("GroupID");
        ASSERT_NE(group, nullptr);
        // skill_grind is optional on each element. When several missions of a group carry it, the
        // last one read sets the group's kind.
        if (const char* kind = e->Attribute("skill_grind"))
            kindByGroup[std::atoi(group)] = kind;
        // Difficulties are appended in file order, so each group must list its missions as 1, 2, 3
        // in that order.
        starsByGroup[std::atoi(group)].push_back(info.difficulty);
        // Every dynamic mission becomes an objective of a class that is built.
        MissionObjective* objective =
            MissionManager::LoadMissionObjectiveType(nullptr, MissionManager::GetMissionObjectiveType(&info));
        EXPECT_NE(objective, nullptr);
        delete objective;
        auto text = strings.find(info.descriptionString);
        ASSERT_NE(text, strings.end());
        const unsigned type = MissionManager::GetMissionObjectiveType(&info);
        EXPECT_EQ(MissionAssetPlaceholders(text->second), MissionAssetArguments(type, info)) << text->second;
        if (MissionAssetArguments(type, info).find("%i") != std::string::npos)
        {
            EXPECT_GT(MissionAssetTarget(info), 0) << "a count of 0 is done before the player does anything";
        }
        // Unlike the fixed missions, no kind is exempt here: any "%s" must be a known vehicle
        // name.
        if (MissionAssetArguments(type, info).find("%s") != std::string::npos)
        {
            EXPECT_EQ(MissionAssetVehicleNames().count(info.param1), 1u) << info.param1;
        }
    }
    // At least four groups are required.
    EXPECT_GE(starsByGroup.size(), 4u);
    for (const auto& group : starsByGroup)
    {
        SCOPED_TRACE(group.first);
        // operator[] inserts an empty kind for a group in which no mission carries skill_grind, so
        // that group fails here.
        EXPECT_TRUE(kindByGroup[group.first] == "SKILL" || kindByGroup[group.first] == "GRIND");
        EXPECT_EQ(group.second, (std::vector<int>{1, 2, 3})) << "one- to three-star missions in order";
    }

    TiXmlDocument stars((folder + "starprobability.xml").c_str());
    ASSERT_TRUE(stars.LoadFile());
    ASSERT_STREQ(stars.RootElement()->Value(), "StarProbabilityFile");
    int levels = 0;
    // The counter advances with each element, so the Level attributes must run 1, 2, 3 in file
    // order, and every level must have the same star bounds.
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
    // The weights are compared as strings in file order, so a reordered file or a value written as
    // "10.0" fails.
    EXPECT_EQ(weights, (std::vector<std::string>{"10", "20", "40"}));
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
        // A count of 1 means exactly one "%i". A "%s" or a second placeholder fails.
        EXPECT_EQ(MissionAssetPlaceholders(text->second), std::string(c.placeholders ? "%i" : "")) << c.name;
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
        // The board's texts must contain no '%' at all, since nothing is formatted into them.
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
        // Each metal adds nine textures, the same names the medal test fixture registers.
        for (const char* part : {"edge", "colour1", "colour2", "colour3", "colour4", "colour5", "star", "starglow",
                                 "starsolid"})
            textures.push_back(base + part + ".tex");
    }
    for (const std::string& texture : textures)
        EXPECT_EQ(drawn[texture], 1) << texture;
    std::ifstream particleFile(std::string(OMBREL_SOURCE_DIR) + "/assets/particles/particles.xml");
    // The whole particle file is read into one string.
    const std::string particles((std::istreambuf_iterator<char>(particleFile)), std::istreambuf_iterator<char>());
    for (const char* emitter : {"Star_Splash", "Star_Trail", "metal_dust_bronze", "metal_sparks_bronze",
                                "metal_dust_silver", "metal_sparks_silver", "metal_dust_gold", "metal_sparks_gold"})
        EXPECT_EQ(MissionAssetCount(particles, std::string("name=\"") + emitter + "\""), 1) << emitter;
}

// Every mission shows its own subject: a vehicle's mission the vehicle it names, the music's
// mission a note, and so on; each icon is a texture the pack paints.
TEST(MissionAssets, EveryMissionsIconShowsItsSubject)
{
    struct MissionIcon
    {
        // This index matches the position in the files array below.
        int file;  // 0 the fixed missions, 1 the dynamic ones
        int id;
        const char* icon;
    };
    // Every mission is keyed by its file and its unique id. The trailing comments give its kind
    // and parameter.
    const MissionIcon icons[] = {
        {0, 0, "coins"},  // COINS_COLLECT_GAME 50
        {0, 1, "closecall"},  // CLOSE_CALL GATES
        {0, 2, "coins"},  // COINS_NOT_COLLECT 200
        {0, 3, "coins"},  // COINS_COLLECT_TOTAL 200
        {0, 4, "zapper"},  // FLY_OVER_ZAPPER 3
        {0, 5, "alarm"},  // TOUCH_ALARM 2
        {0, 6, "gravity"},  // CHANGE_GRAVITY 5
        {0, 7, "zapper"},  // SLALOM_ZAPPERS 5
        {0, 8, "zapper"},  // FLY_OVER_ZAPPER_TOTAL 25
        {0, 9, "alarm"},  // TOUCH_ALARM_TOTAL 10
        {0, 10, "game"},  // PLAY_GAME 3
        {0, 11, "shop"},  // ENTER_SHOP 2
        {0, 12, "pause"},  // PAUSE_DURATION 120
        {0, 13, "music"},  // MUTE_MUSIC 1
        {0, 14, "tokens"},  // TOKENS_COLLECT_GAME 3
        {0, 15, "slots"},  // SLOTS_WIN COINS_500
        {0, 16, "item"},  // USE_ITEM PERK_ANY
        {0, 17, "item"},  // USE_ITEM 13143
        {0, 60, "fly"},  // FLY_DIST 500
        {0, 61, "ridemech"},  // VEHICLE_COLLECT Mech
        {0, 62, "scientist"},  // SCIENTISTS_HIGH_FIVE 5
        {0, 63, "sign"},  // TOUCH_SIGN 3
        {0, 64, "run"},  // RUN_DISTANCE 200
        {0, 65, "ridedragon"},  // VEHICLE_DISTANCE Dragon
        {0, 66, "fly"},  // FLY_NO_VEHICLE 1000
        {0, 67, "scientist"},  // NO_HARM_SCIENTIST 750
        {0, 68, "vehicle"},  // VEHICLE_COLLECT_ANY 5
        {0, 69, "fly"},  // FLY_DIST_TOTAL 5000
        {0, 70, "scientist"},  // SCIENTISTS_KNOCK_OVER Roz Ari Red
        {0, 71, "fly"},  // NO_TOUCH_CEILING_FLOOR 300
        {0, 72, "rideteleporter"},  // VEHICLE_COLLECT_GAME Teleporter
        {0, 73, "run"},  // RUB_HEAD_DISTANCE 100
        {0, 74, "ridebird"},  // VEHICLE_FLY_TOTAL Bird
        {0, 75, "fly"},  // FLY_NOT_MACHINEGUN_DIST 1000
        {0, 76, "rideteleporter"},  // SCIENTISTS_DONT_KNOCK_OVER Teleporter
        {0, 77, "ridegravitysuit"},  // VEHICLE_DESTROY_TOTAL Gravity Suit
        {0, 78, "fly"},  // SLIDE_DIST_TOTAL 100
        {0, 79, "ridebird"},  // VEHICLE_COLLECT_TOKEN Bird
        {0, 80, "scientist"},  // SCIENTISTS_HIGH_FIVE_TOTAL 25
        {0, 81, "run"},  // RUN_DISTANCE_TOTAL 2000
        {0, 82, "vehicle"},  // VEHICLE_FLY_TOTAL_ANY 2000
        {0, 83, "run"},  // RUB_HEAD_DISTANCE_TOTAL 500
        {0, 84, "fly"},  // FLY_DIST 1000
        {1, 0, "coins"},  // COINS_COLLECT_GAME 150
        {1, 1, "coins"},  // COINS_COLLECT_GAME 400
        {1, 2, "coins"},  // COINS_COLLECT_GAME 900
        {1, 10, "coins"},  // COINS_COLLECT_TOTAL 1000
        {1, 11, "coins"},  // SPEND_COINS 2000
        {1, 12, "coins"},  // COINS_COLLECT_TOTAL 5000
        {1, 20, "closecall"},  // CLOSE_CALL GATES
        {1, 21, "closecall"},  // CLOSE_CALL LASERS
        {1, 22, "closecall"},  // CLOSE_CALL_TOTAL MISSILES
        {1, 30, "coins"},  // COIN_GROUPS 2
        {1, 31, "coins"},  // COINS_NOT_COLLECT 800
        {1, 32, "coins"},  // COIN_GROUPS_TOTAL 25
        {1, 40, "closecall"},  // CLOSE_CALL MISSILES
        {1, 41, "closecall"},  // CLOSE_CALL_TOTAL GATES
        {1, 42, "coins"},  // COINS_NOT_COLLECT 1500
        {1, 50, "zapper"},  // FLY_OVER_ZAPPER 2
        {1, 51, "zapper"},  // SLALOM_ZAPPERS 4
        {1, 52, "zapper"},  // FLY_OVER_ZAPPER_TOTAL 40
        {1, 60, "alarm"},  // TOUCH_ALARM 2
        {1, 61, "gravity"},  // CHANGE_GRAVITY 6
        {1, 62, "alarm"},  // TOUCH_ALARM_TOTAL 15
        {1, 70, "fly"},  // FLY_DIST 1000
        {1, 71, "run"},  // RUN_DISTANCE 150
        {1, 72, "fly"},  // FLY_DIST_TOTAL 10000
        {1, 80, "ridemech"},  // VEHICLE_COLLECT_GAME Mech
        {1, 81, "scientist"},  // SCIENTISTS_KNOCK_OVER Dragon
        {1, 82, "ridegravitysuit"},  // VEHICLE_DISTANCE Gravity Suit
    };
    // The order must match MissionIcon::file: index 0 is the fixed file, index 1 the dynamic one.
    const char* const files[] = {"missionsystem/missions.xml", "dynamicmissionsystem/dynamicmissions.xml"};
    std::map<std::pair<int, int>, std::string> shown;
    for (int f = 0; f < 2; ++f)
    {
        TiXmlDocument doc((std::string(OMBREL_SOURCE_DIR) + "/assets/xml/" + files[f]).c_str());
        ASSERT_TRUE(doc.LoadFile()) << files[f];
        for (TiXmlElement* e = doc.RootElement()->FirstChildElement("Mission"); e; e = e->NextSiblingElement("Mission"))
        {
            const MISSION_INFORMATION info = MissionManager::GetMissionInformation(e);
            // A repeated id within one file overwrites the earlier entry, so shown holds only
            // distinct missions.
            shown[{f, info.uniqueId}] = info.icon;
        }
    }
    std::ifstream manifest(std::string(OMBREL_SOURCE_DIR) + "/assets/textures.manifest");
    std::set<std::string> painted;
    for (std::string line; std::getline(manifest, line);)
        painted.insert(line.substr(0, line.find(' ')));
    // Equal sizes, together with every table entry being found below, mean no loaded mission is
    // left out of the table.
    EXPECT_EQ(shown.size(), sizeof icons / sizeof icons[0]) << "a mission missing from the table";
    for (const MissionIcon& m : icons)
    {
        SCOPED_TRACE(std::string(files[m.file]) + " mission " + std::to_string(m.id));
        auto it = shown.find({m.file, m.id});
        ASSERT_NE(it, shown.end());
        EXPECT_EQ(it->second, m.icon);
        // The icon name must also be a texture listed in the manifest under the mission type icons
        // folder.
        EXPECT_EQ(painted.count(std::string("textures/menus/missions/missiontypeicons/") + m.icon + ".tex"), 1u);
    }
}
