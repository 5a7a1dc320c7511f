#pragma once
// The mission system's centre: the fixed mission definitions and the mission levels read
// from the mission files, the three active objective slots, the stars and the mission
// level, the slide-in of new missions on the results board, and the questions gameplay
// code asks about the active missions.

#include <vector>

#include "Game/Missions/MissionInformation.h"
#include "Game/Missions/MissionObjective.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TiXmlElement;
class TiXmlNode;
namespace Ombrel
{
    class BakedStringBox;
    class File;
}

class MissionManager
{
public:
    static const int NUM_SLOTS = 3;

    // Reads the mission files through the file layer and deals the starter missions.
    MissionManager();
    ~MissionManager();

    static MissionManager* GetInstance();
    // Whether the game has made the manager yet; asking makes nothing.
    static bool IsMade();

    void Destroy();
    void LoadInitial();
    MissionObjective* GetObjective(int slot) const;
    void SetupMissionObjective(MISSION_INFORMATION* info, int slot);
    void LoadDifficultyMission(int slot);
    void ChangeOutObjective(int slot, bool immediate);
    void SlideMissionIn(int slot, float duration, float delay);
    bool IsChangingOutObjective() const { return m_changeState != 0; }
    bool MissionsCompleted() const;
    void CompleteObjective(int slot);
    bool AlreadyInMissions(const MISSION_INFORMATION* info) const;

    void Update();
    void Draw();
    void DrawLevelRelative();
    void LevelRestarted();
    void DrawObjectiveResults(bool immediate, _Vector2<float> origin);
    // Where DrawObjectiveResults puts the row of a slot that holds an objective.
    _Vector2<float> GetResultRowPosition(int slot, bool immediate, _Vector2<float> origin) const;

    int GetMissionLevel() const;
    int NumMissionLevels() const { return static_cast<int>(m_levels.size()); }
    float GetMissionCompletePercent() const { return m_levelPercent; }
    int GetMissionStarsCollected() const { return m_starsCollected; }
    int GetMissionCompleteStarRequirement(int level) const;
    int GetCompletedStars(int level) const;
    int GetMissionReward() const;
    void LevelUp(int stars);
    void LevelUpLevel();
    bool ReachedMaxLevel() const;
    int GetLevelIndex() const { return m_level; }

    // The progress body: the level, its percentage, the stars, the day stamp, each fixed
    // mission's completed flag and the three slots with their objectives' own records.
    bool SaveState(Ombrel::File* file);
    // All or nothing: a body that does not read whole leaves the manager as it was. Slots
    // whose mission cannot be restored are emptied and wait for RefillUnrestoredSlots.
    bool LoadState(Ombrel::File* file);
    // Deals into the slots the last LoadState could not restore; called once the badges,
    // which decide between fixed and dynamic missions, are loaded.
    void RefillUnrestoredSlots();

    void RestartMissionSystem();
    bool WillRestart() const;
    int GetTotalCompletedMissions() const;

    bool IsObjectiveType(int type) const;
    bool IsVehicleTypeInMissions(int vehicleType) const;
    bool IsVehicleInMissions() const;
    int GetVehicleTypeFromMissions();
    void SetCloseCallActive(long actorType);
    bool IsCloseCallActive(long actorType) const;

    // The mission files' readers; LoadXML replaces the definitions, so no objective may
    // hold one when it is called.
    void LoadXML();
    void ParseElementData(TiXmlNode* node);
    void ParseAttribs_ElementFile(TiXmlElement* element);
    static MISSION_INFORMATION GetMissionInformation(TiXmlElement* element);
    static MISSION_LEVEL GetMissionLevelInformation(TiXmlElement* element);
    static unsigned GetMissionObjectiveType(const MISSION_INFORMATION* info);
    // Owned by the caller; null for a type of 52 or more.
    static MissionObjective* LoadMissionObjectiveType(MISSION_INFORMATION* info, unsigned type);
    // The slot's placeholder record, reset as it is handed out.
    static MISSION_INFORMATION* GetEmptyMission(int slot);

    const std::vector<MISSION_INFORMATION>& GetMissions() const { return m_missions; }
    const std::vector<MISSION_LEVEL>& GetLevels() const { return m_levels; }
    u8 GetChangeState() const { return m_changeState; }
    float GetChangeTimer() const { return m_changeTimer; }
    s32 GetDayStamp() const { return m_dayStamp; }
    Ombrel::BakedStringBox* GetEmptySlotText() const { return m_emptySlotText; }

private:
    MissionManager(const MissionManager&) = delete;
    MissionManager& operator=(const MissionManager&) = delete;

    static int GetNumCollectedBadges();

    int LevelsBefore(int level) const;
    int LevelNeed(int level) const;
    float LevelPercent(int level) const;

    std::vector<MISSION_INFORMATION> m_missions;
    std::vector<MISSION_LEVEL> m_levels;
    MissionObjective* m_objectives[NUM_SLOTS];
    s32 m_level;
    float m_levelPercent;
    s32 m_starsCollected;
    Ombrel::BakedStringBox* m_emptySlotText;
    u8 m_changeState;
    float m_changeTimer;
    float m_slideStart[NUM_SLOTS];
    float m_slideEnd[NUM_SLOTS];
    s32 m_dayStamp;
    bool m_closeCallZapper;
    bool m_closeCallLaser;
    bool m_closeCallMissile;
    bool m_refillPending[NUM_SLOTS];
};
