#pragma once
// The missions dealt once the first prestige badge is collected: a pool of missions in
// groups, each group a "skill" or a "grind" group with up to four tags, and the choice of
// the next mission by the active missions' stars against the level's limits, the mix of
// skill and grind, how recently a group's tags were in play and which vehicles the last
// vehicle missions named. Also the body of the dynamic missions' progress file.

#include <map>
#include <vector>

#include "Game/Missions/MissionInformation.h"
#include "Source/Types/Types.h"

class MissionManager;
class TiXmlElement;
class TiXmlNode;
namespace Ombrel
{
    class File;
}

struct MISSION_GROUP
{
    bool skill = false;
    u32 groupId = 0;
    // StringHash of the tags "Tag1" to "Tag4"; 0 for an absent or empty one.
    u32 tags[4] = {};
    std::vector<MISSION_INFORMATION> missions;
};

struct TAG_INFO
{
    // Deals since the tag was last in play: the index of its weight.
    s32 age = 1;
    char name[128] = {};
};

// A level's limits on the stars of the three active missions together, and the weights of
// a 1-, 2- and 3-star mission.
struct MISSION_LEVEL_STAR_PROBABILITY
{
    s32 level = 0;
    s32 starProbability[3] = {};
    s32 maxStars = 9;
    s32 minStars = 3;
};

// One per slot, built for each selection.
struct GROUP_ACTIVE_STRUCT
{
    MISSION_GROUP* group = nullptr;
    bool complete = false;
};

struct SELECTION_ALGORITHM_STRUCT
{
    bool skillAllowed = false;
    u64 tagWeight = 0;
    s32 weight = 0;
    MISSION_GROUP* group = nullptr;
    MISSION_INFORMATION* mission = nullptr;
};

class DynamicMissionManager
{
public:
    static const int NUM_RECENT_VEHICLES = 3;
    // Dynamic mission ids are the file's id plus this.
    static const s32 MISSION_ID_OFFSET = 120;

    // Reads the three dynamic mission files through the file layer.
    DynamicMissionManager();

    static DynamicMissionManager* GetInstance();

    // Forgets what was read and reads the three files again; objectives that point into
    // the old definitions must be gone first.
    void LoadXML();
    void ParseElementData(TiXmlNode* node);
    void ParseAttribs_ElementFile(TiXmlElement* element);
    void ParseAttribs_TagFile(TiXmlElement* element);
    MISSION_GROUP* GetGroupInformation(TiXmlElement* element);

    // The mission manager hands over with itself: its stars, level and slots decide.
    void LoadDifficultyMission(MissionManager& missions, int slot);
    MISSION_INFORMATION* GetBestFitMission(MissionManager& missions, int slot, int stars);
    MISSION_INFORMATION* GetBestFitMission(MissionManager& missions, GROUP_ACTIVE_STRUCT* active, int stars,
                                           bool useSkillRule, bool searchPastCompleted);
    // 1, 2 or 3; -1 when no rule applies (any star count).
    int GetNextStarCount(MissionManager& missions, int slot);
    u64 GetMissionTagPercentage(const MISSION_GROUP* group) const;
    void RegisterMissionTags(MissionManager& missions);
    void ClearTagProbabilities(MISSION_INFORMATION* mission);
    bool IsMissionVehicleTypeAllowed(const MISSION_INFORMATION* mission) const;
    static int GetVehicleTypeFromMission(const MISSION_INFORMATION* mission);

    MISSION_INFORMATION* GetMission(unsigned id);
    MISSION_GROUP* GetGroupPtr(unsigned groupId);
    MISSION_GROUP* GetGroupPtrFromMission(unsigned id);
    int GetTotalCompletedMissions() const;
    void RestartMissionSystem();

    // The progress body: each definition's id and completed flag, the recent vehicle types
    // and every tag's age.
    bool SaveState(Ombrel::File* file);
    // All or nothing: a body that does not read whole changes nothing.
    bool LoadState(Ombrel::File* file);

    const std::vector<MISSION_GROUP>& GetGroups() const { return m_groups; }
    const std::vector<MISSION_LEVEL_STAR_PROBABILITY>& GetStarProbabilities() const { return m_starProbabilities; }
    const std::vector<u64>& GetTagProbabilities() const { return m_tagProbabilities; }
    const std::map<u32, TAG_INFO>& GetTags() const { return m_tags; }
    const s32* GetRecentVehicleTypes() const { return m_recentVehicleTypes; }

private:
    DynamicMissionManager(const DynamicMissionManager&) = delete;
    DynamicMissionManager& operator=(const DynamicMissionManager&) = delete;

    std::vector<MISSION_GROUP> m_groups;
    std::vector<MISSION_LEVEL_STAR_PROBABILITY> m_starProbabilities;
    s32 m_recentVehicleTypes[NUM_RECENT_VEHICLES];
    // Weights by tag age; entry 0, the weight of a tag in play, is always 0.
    std::vector<u64> m_tagProbabilities;
    std::map<u32, TAG_INFO> m_tags;
};
