/*
 * Holds the dynamic mission pool read from three XML files and deals a mission into a given slot.
 * LoadDifficultyMission sums the collected and pending stars to pick the wanted star count.
 * GetBestFitMission then gathers each group's unfinished missions, keeps only those whose tag
 * weight is the highest, and draws one by probability, loosening the search pass by pass when
 * nothing fits. Dealing a mission updates the tag ages, which index m_tagProbabilities, and the
 * list of recent vehicle types. SaveState and LoadState carry those together with each mission's
 * completed flag.
 */
#include "Game/Missions/DynamicMissionManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <tinyxml.h>

#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionObjective.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

namespace
{
    // From 105 collected and pending stars on, the deal keeps them at or below this.
    const int DYNAMIC_STAR_CEILING = 117;
    // Up to this star sum, the level's star rule chooses the next star count freely.
    const int DYNAMIC_FREE_CHOICE_LIMIT = 104;

    int DynamicAttributeInt(TiXmlElement* element, const char* name, int fallback)
    {
        const char* v = element->Attribute(name);
        return v ? std::atoi(v) : fallback;
    }

    // Compares in 64 bits, so a huge sum clamps instead of wrapping.
    int DynamicClamp(s64 value, int low, int high)
    {
        return value < low ? low : value > high ? high : static_cast<int>(value);
    }

    // The slot's objective when it is unfinished and has a definition; else null.
    MissionObjective* DynamicPendingObjective(MissionManager& missions, int slot)
    {
        MissionObjective* objective = missions.GetObjective(slot);
        return objective && !objective->IsComplete() && objective->GetMissionInfo() ? objective : nullptr;
    }
}

DynamicMissionManager::DynamicMissionManager()
{
    LoadXML();
}

// A function-local static: it is built, and the XML read, on the first call.
DynamicMissionManager* DynamicMissionManager::GetInstance()
{
    static DynamicMissionManager s_instance;
    return &s_instance;
}

void DynamicMissionManager::LoadXML()
{
    m_groups.clear();
    m_starProbabilities.clear();
    m_tags.clear();
    // -1 marks an empty recent entry; it is also what GetVehicleTypeFromMission gives for missions
    // without a vehicle, and that case never reaches the list.
    for (s32& type : m_recentVehicleTypes)
        type = -1;
    // The weight of a tag in play, also when the weights' file is missing.
    m_tagProbabilities.assign(1, 0);
    for (const char* path : {"xml/DynamicMissionSystem/DynamicMissions.xml",
                             "xml/DynamicMissionSystem/StarProbability.xml",
                             "xml/DynamicMissionSystem/TagProbability.xml"})
    {
        Ombrel::XmlDocument document(path);
        // A file that fails to load is skipped, and its part of the data stays empty.
        if (document.LoadFile())
            ParseElementData(&document);
    }
}

void DynamicMissionManager::ParseElementData(TiXmlNode* node)
{
    // Each file holds one of the three; a document holding more is read kind by kind.
    Ombrel::ForEachElementNamed(node, "DynamicMissionFile", [this](TiXmlElement* e) { ParseAttribs_ElementFile(e); });
    Ombrel::ForEachElementNamed(node, "StarProbabilityFile", [this](TiXmlElement* e) { ParseAttribs_ElementFile(e); });
    Ombrel::ForEachElementNamed(node, "TagProbabilityFile", [this](TiXmlElement* e) { ParseAttribs_TagFile(e); });
}

void DynamicMissionManager::ParseAttribs_ElementFile(TiXmlElement* element)
{
    // Each Mission element joins the group named by its GroupID, which is made on first sight;
    // missions keep file order within a group, and the selection depends on that order.
    for (TiXmlElement* e = element->FirstChildElement("Mission"); e; e = e->NextSiblingElement("Mission"))
    {
        MISSION_GROUP* group = GetGroupInformation(e);
        MISSION_INFORMATION info = MissionManager::GetMissionInformation(e);
        // Wraps rather than overflows for an id at the top of the range.
        info.uniqueId = static_cast<s32>(static_cast<u32>(info.uniqueId) + static_cast<u32>(MISSION_ID_OFFSET));
        group->missions.push_back(info);
    }
    // Each Level element gives one star rule; missing attributes default to max 9, min 3 and
    // weight 0.
    for (TiXmlElement* e = element->FirstChildElement("Level"); e; e = e->NextSiblingElement("Level"))
    {
        MISSION_LEVEL_STAR_PROBABILITY rule;
        rule.level = DynamicAttributeInt(e, "Level", 0);
        rule.maxStars = DynamicAttributeInt(e, "MaxStars", 9);
        rule.minStars = DynamicAttributeInt(e, "MinStars", 3);
        // Star1 to Star3 are the weights of a 1-, 2- and 3-star mission.
        for (int k = 1; k <= 3; ++k)
        {
            char name[16];
            std::snprintf(name, sizeof name, "Star%i", k);
            rule.starProbability[k - 1] = DynamicAttributeInt(e, name, 0);
        }
        m_starProbabilities.push_back(rule);
    }
}

MISSION_GROUP* DynamicMissionManager::GetGroupInformation(TiXmlElement* element)
{
    // The first Mission of a group sets its skill flag and tags, and later ones with the same
    // GroupID only find the group; the returned pointer points into m_groups and holds only until
    // the next push_back.
    const u32 id = static_cast<u32>(DynamicAttributeInt(element, "GroupID", 0));
    if (MISSION_GROUP* existing = GetGroupPtr(id))
        return existing;
    MISSION_GROUP group;
    group.groupId = id;
    const char* kind = element->Attribute("skill_grind");
    group.skill = kind && std::strcmp(kind, "SKILL") == 0;
    for (int k = 1; k <= 4; ++k)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Tag%i", k);
        const char* text = element->Attribute(name);
        if (!text)
            continue;
        // An empty tag text gives hash 0, which the tag loops skip, although an entry for it is
        // still made in m_tags.
        const u32 hash = text[0] ? StringHash(text) : 0;
        group.tags[k - 1] = hash;
        if (m_tags.find(hash) == m_tags.end())
        {
            TAG_INFO tag;
            // snprintf cuts a name longer than the buffer.
            std::snprintf(tag.name, sizeof tag.name, "%s", text);
            m_tags[hash] = tag;
        }
    }
    m_groups.push_back(group);
    return &m_groups.back();
}

void DynamicMissionManager::ParseAttribs_TagFile(TiXmlElement* element)
{
    // Entry 0 is the weight of a tag in play, and the Tag elements follow as ages 1, 2 and so on;
    // a Tag without Probability is skipped and does not shift the ages.
    m_tagProbabilities.assign(1, 0);
    for (TiXmlElement* e = element->FirstChildElement("Tag"); e; e = e->NextSiblingElement("Tag"))
        if (const char* v = e->Attribute("Probability"))
            m_tagProbabilities.push_back(static_cast<u64>(static_cast<s64>(std::atoi(v))));
}

void DynamicMissionManager::LoadDifficultyMission(MissionManager& missions, int slot)
{
    // Wide: the collected stars come from the progress file.
    s64 s = missions.GetMissionStarsCollected();
    for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
        if (MissionObjective* objective = DynamicPendingObjective(missions, i))
            s += objective->GetMissionInfo()->difficulty;

    MISSION_INFORMATION* mission = nullptr;
    // A sum of 105, 106 or 107 asks for 3, 2 or 1 star; 108 to 114 ask for 3; 115 and 116 ask for
    // 2 and 1, so the sum reaches at most 117. From 117 on no mission is chosen and the slot gets
    // null.
    if (s <= DYNAMIC_FREE_CHOICE_LIMIT)
        mission = GetBestFitMission(missions, slot, -1);
    else if (s == 105)
        mission = GetBestFitMission(missions, slot, 3);
    else if (s == 106)
        mission = GetBestFitMission(missions, slot, 2);
    else if (s == 107)
        mission = GetBestFitMission(missions, slot, 1);
    else if (s <= 114)
        mission = GetBestFitMission(missions, slot, 3);
    else if (s < DYNAMIC_STAR_CEILING)
        mission = GetBestFitMission(missions, slot, DYNAMIC_STAR_CEILING - static_cast<int>(s));

    if (mission)
    {
        // The results board replaces slots in increasing order: the tags age once a batch.
        bool laterReplacement = false;
        // When a later slot is also complete, that slot's deal ages the tags and this one does
        // not: with slots 0 and 2 done, dealing slot 0 skips the aging and the deal for slot 2
        // does it.
        for (int i = slot + 1; i < MissionManager::NUM_SLOTS; ++i)
            if (missions.GetObjective(i) && missions.GetObjective(i)->IsComplete())
                laterReplacement = true;
        if (!laterReplacement)
            RegisterMissionTags(missions);
        // The dealt mission's tags go back to age 0 and its vehicle joins the recent list;
        // completed is cleared because the last pass can take a completed mission.
        ClearTagProbabilities(mission);
        mission->completed = false;
    }
    // Null is passed on as well when nothing fits.
    missions.SetupMissionObjective(mission, slot);
}

MISSION_INFORMATION* DynamicMissionManager::GetBestFitMission(MissionManager& missions, int slot, int stars)
{
    GROUP_ACTIVE_STRUCT active[MissionManager::NUM_SLOTS];
    for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
    {
        MissionObjective* objective = missions.GetObjective(i);
        // Complete slots at or before the dealt one are left out; complete later slots stay in,
        // marked complete, so they do not count toward the skill mix.
        if (!objective || !objective->GetMissionInfo() || (objective->IsComplete() && i <= slot))
            continue;
        active[i].group = GetGroupPtrFromMission(static_cast<unsigned>(objective->GetUniqueID()));
        active[i].complete = objective->IsComplete();
    }
    const int wanted = stars == -1 ? GetNextStarCount(missions, slot) : stars;
    // Each pass is looser than the one before: first with the skill rule, then without it, then
    // with any star count when the count came from the level rule, and finally taking completed
    // missions too.
    if (MISSION_INFORMATION* found = GetBestFitMission(missions, active, wanted, true, false))
        return found;
    if (MISSION_INFORMATION* found = GetBestFitMission(missions, active, wanted, false, false))
        return found;
    if (wanted != -1 && stars == -1)
        if (MISSION_INFORMATION* found = GetBestFitMission(missions, active, -1, false, false))
            return found;
    return GetBestFitMission(missions, active, wanted, false, true);
}

MISSION_INFORMATION* DynamicMissionManager::GetBestFitMission(MissionManager& missions, GROUP_ACTIVE_STRUCT* active,
                                                              int stars, bool useSkillRule, bool searchPastCompleted)
{
    int skillCount = 0, grindCount = 0;
    for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
        if (active[i].group && !active[i].complete)
            ++(active[i].group->skill ? skillCount : grindCount);

    std::vector<SELECTION_ALGORITHM_STRUCT> candidates;
    for (MISSION_GROUP& group : m_groups)
    {
        // Walks each group from its last mission backward and stops at the first completed one, so
        // only missions after the group's last completed one are candidates unless
        // searchPastCompleted is set.
        for (size_t n = group.missions.size(); n-- > 0;)
        {
            MISSION_INFORMATION& mission = group.missions[n];
            if (mission.completed)
            {
                // A group is worked through in file order.
                if (!searchPastCompleted)
                    break;
                continue;
            }
            if (missions.AlreadyInMissions(&mission))
                continue;
            if ((stars != -1 && mission.difficulty != stars) || !IsMissionVehicleTypeAllowed(&mission))
                continue;
            SELECTION_ALGORITHM_STRUCT candidate;
            // A skill group is barred once two skill missions are active, and a grind group once
            // two grind missions are: with one skill and two grind missions active, only skill
            // groups remain.
            candidate.skillAllowed = !(skillCount >= 2 && group.skill) && (grindCount <= 1 || group.skill);
            candidate.tagWeight = GetMissionTagPercentage(&group);
            candidate.group = &group;
            candidate.mission = &mission;
            candidates.push_back(candidate);
        }
    }

    // Only candidates with the highest tag weight keep their probability and the rest get 0.
    // Because the weight for age 0 is 0, a group with a tag in play scores 0 and can only be drawn
    // when every candidate scores 0.
    u64 highest = 0;
    for (const SELECTION_ALGORITHM_STRUCT& candidate : candidates)
        if (candidate.tagWeight > highest)
            highest = candidate.tagWeight;
    double total = 0.0;
    for (SELECTION_ALGORITHM_STRUCT& candidate : candidates)
    {
        candidate.weight = candidate.tagWeight == highest ? candidate.mission->probability : 0;
        if (candidate.skillAllowed || !useSkillRule)
            total += candidate.weight;
    }
    if (total <= 0.0)
        return nullptr;

    // Each eligible candidate owns the range [a, a + weight) of the running sum, and r picks the
    // candidate whose range holds it.
    const double r = mt.genrand_real1() * total;
    double a = 0.0;
    for (const SELECTION_ALGORITHM_STRUCT& candidate : candidates)
    {
        if ((!candidate.skillAllowed && useSkillRule) || candidate.weight == 0)
            continue;
        if (a <= r && r < a + candidate.weight)
            return candidate.mission;
        a += candidate.weight;
    }
    return nullptr;
}

int DynamicMissionManager::GetNextStarCount(MissionManager& missions, int slot)
{
    const int level = missions.GetMissionLevel();
    const MISSION_LEVEL_STAR_PROBABILITY* rule = nullptr;
    for (const MISSION_LEVEL_STAR_PROBABILITY& entry : m_starProbabilities)
        if (entry.level == level)
        {
            rule = &entry;
            break;
        }
    // About the stars a free slot will receive. Wide: the limits are data.
    const s64 average = rule ? (static_cast<s64>(rule->minStars) + rule->maxStars / 2) / 3 : 1;
    // Pending slots add their real stars, and each other slot except this one adds the estimate:
    // with min 3 and max 9 the estimate is (3 + 4) / 3 = 2.
    s64 sum = 0;
    for (int j = 0; j < MissionManager::NUM_SLOTS; ++j)
    {
        if (MissionObjective* objective = DynamicPendingObjective(missions, j))
            sum += objective->GetMissionInfo()->difficulty;
        else if (j != slot)
            sum += average;
    }
    if (!rule)
        return -1;
    // The star range keeps the three missions inside the level's limits, clamped to 1..3: max 9,
    // min 3 and sum 5 give hi 3 and lo 1.
    const int hi = DynamicClamp(rule->maxStars - sum, 1, 3);
    const int lo = DynamicClamp(rule->minStars - sum, 1, 3);
    // Wide enough for any three weights of the file.
    s64 total = 0;
    for (int k = lo; k <= hi; ++k)
        total += rule->starProbability[k - 1];
    if (total <= 0)
        return -1;
    // Draws e in [0, total) and returns the star count whose run of weights holds it: weights 2,
    // 5, 3 over 1..3 give 1 for e 0..1, 2 for 2..6 and 3 for 7..9.
    const s64 e = static_cast<s64>(mt.genrand_int31()) % total;
    s64 a = 0;
    for (int k = lo; k <= hi; ++k)
    {
        const s64 weight = rule->starProbability[k - 1];
        if (a <= e && e <= a + weight - 1)
            return k;
        a += weight;
    }
    return -1;
}

u64 DynamicMissionManager::GetMissionTagPercentage(const MISSION_GROUP* group) const
{
    if (!group)
        return 1;
    // Multiplies the weights for the ages of the group's known tags; a tag whose age is outside
    // the table adds no factor, and a group with no tags scores 1.
    u64 product = 1;
    for (u32 tag : group->tags)
    {
        if (tag == 0)
            continue;
        std::map<u32, TAG_INFO>::const_iterator it = m_tags.find(tag);
        if (it == m_tags.end())
            continue;
        const s32 age = it->second.age;
        if (age >= 0 && static_cast<size_t>(age) < m_tagProbabilities.size())
            product *= m_tagProbabilities[static_cast<size_t>(age)];
    }
    return product;
}

void DynamicMissionManager::RegisterMissionTags(MissionManager& missions)
{
    // Ages every tag by one, stopping at the table's last index, then sets the tags of the slots'
    // unfinished missions back to 0; with weights for ages 0 to 3, a tag at age 3 stays at 3.
    const s32 oldest = static_cast<s32>(m_tagProbabilities.size()) - 1;
    for (std::pair<const u32, TAG_INFO>& tag : m_tags)
        tag.second.age = tag.second.age + 1 < oldest ? tag.second.age + 1 : oldest;
    for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
    {
        MissionObjective* objective = DynamicPendingObjective(missions, i);
        const MISSION_GROUP* group =
            objective ? GetGroupPtrFromMission(static_cast<unsigned>(objective->GetUniqueID())) : nullptr;
        if (!group)
            continue;
        for (u32 tag : group->tags)
        {
            std::map<u32, TAG_INFO>::iterator it = m_tags.find(tag);
            if (tag != 0 && it != m_tags.end())
                it->second.age = 0;
        }
    }
}

void DynamicMissionManager::ClearTagProbabilities(MISSION_INFORMATION* mission)
{
    if (!mission)
        return;
    if (const MISSION_GROUP* group = GetGroupPtrFromMission(static_cast<unsigned>(mission->uniqueId)))
        for (u32 tag : group->tags)
        {
            std::map<u32, TAG_INFO>::iterator it = m_tags.find(tag);
            if (tag != 0 && it != m_tags.end())
                it->second.age = 0;
        }
    const int type = GetVehicleTypeFromMission(mission);
    if (type == -1)
        return;
    // Shifts the list one place toward the front, dropping the oldest entry, and puts the new type
    // last, so the last three vehicle missions dealt are remembered.
    for (int i = 0; i + 1 < NUM_RECENT_VEHICLES; ++i)
        m_recentVehicleTypes[i] = m_recentVehicleTypes[i + 1];
    m_recentVehicleTypes[NUM_RECENT_VEHICLES - 1] = type;
}

int DynamicMissionManager::GetVehicleTypeFromMission(const MISSION_INFORMATION* mission)
{
    // The kinds that name one vehicle in param1: VEHICLE_COLLECT, VEHICLE_COLLECT_GAME,
    // VEHICLE_DISTANCE, VEHICLE_FLY_TOTAL, VEHICLE_DESTROY_TOTAL and VEHICLE_COLLECT_TOKEN.
    switch (MissionManager::GetMissionObjectiveType(mission))
    {
    case 19:
    case 20:
    case 21:
    case 23:
    case 25:
    case 33:
        // The pacing system maps the vehicle name in param1 to a type.
        return static_cast<int>(LevelPacingSystem::GetInstance()->GetVehicleTypeFromName(0, mission->param1));
    default:
        return -1;
    }
}

bool DynamicMissionManager::IsMissionVehicleTypeAllowed(const MISSION_INFORMATION* mission) const
{
    // A mission that names a vehicle in the recent list is refused; a mission without a vehicle
    // always passes.
    const int type = GetVehicleTypeFromMission(mission);
    if (type == -1)
        return true;
    for (s32 recent : m_recentVehicleTypes)
        if (recent == type)
            return false;
    return true;
}

MISSION_INFORMATION* DynamicMissionManager::GetMission(unsigned id)
{
    // A linear search by the offset id, returning the first match.
    for (MISSION_GROUP& group : m_groups)
        for (MISSION_INFORMATION& mission : group.missions)
            if (static_cast<unsigned>(mission.uniqueId) == id)
                return &mission;
    return nullptr;
}

MISSION_GROUP* DynamicMissionManager::GetGroupPtr(unsigned groupId)
{
    for (MISSION_GROUP& group : m_groups)
        if (group.groupId == groupId)
            return &group;
    return nullptr;
}

MISSION_GROUP* DynamicMissionManager::GetGroupPtrFromMission(unsigned id)
{
    for (MISSION_GROUP& group : m_groups)
        for (const MISSION_INFORMATION& mission : group.missions)
            if (static_cast<unsigned>(mission.uniqueId) == id)
                return &group;
    return nullptr;
}

int DynamicMissionManager::GetTotalCompletedMissions() const
{
    int completed = 0;
    for (const MISSION_GROUP& group : m_groups)
        for (const MISSION_INFORMATION& mission : group.missions)
            completed += mission.completed ? 1 : 0;
    return completed;
}

void DynamicMissionManager::RestartMissionSystem()
{
    // Every mission becomes unfinished, every tag returns to age 1 (the default), and the recent
    // list is emptied; the definitions themselves stay.
    for (MISSION_GROUP& group : m_groups)
        for (MISSION_INFORMATION& mission : group.missions)
            mission.completed = false;
    for (std::pair<const u32, TAG_INFO>& tag : m_tags)
        tag.second.age = 1;
    for (s32& type : m_recentVehicleTypes)
        type = -1;
}

bool DynamicMissionManager::SaveState(Ombrel::File* file)
{
    u32 count = 0;
    for (const MISSION_GROUP& group : m_groups)
        count += static_cast<u32>(group.missions.size());
    // Each list is preceded by its count, which LoadState reads to know how many entries follow.
    if (!file->Write(count))
        return false;
    for (const MISSION_GROUP& group : m_groups)
        for (const MISSION_INFORMATION& mission : group.missions)
            if (!file->Write(mission.uniqueId) || !mission.Write(file))
                return false;
    if (!file->Write(static_cast<u32>(NUM_RECENT_VEHICLES)))
        return false;
    for (s32 type : m_recentVehicleTypes)
        if (!file->Write(type))
            return false;
    if (!file->Write(static_cast<u32>(m_tags.size())))
        return false;
    for (const std::pair<const u32, TAG_INFO>& tag : m_tags)
        if (!file->Write(tag.first) || !file->Write(tag.second.age))
            return false;
    return true;
}

bool DynamicMissionManager::LoadState(Ombrel::File* file)
{
    u32 count = 0;
    if (!file->Read(count))
        return false;
    // Results are gathered first and applied only after every read succeeds; ids and tag hashes
    // missing from the current pool are read and then dropped.
    std::vector<std::pair<MISSION_INFORMATION*, bool>> completed;
    for (u32 n = 0; n < count; ++n)
    {
        s32 id = 0;
        MISSION_INFORMATION scratch;
        if (!file->Read(id) || !scratch.Read(file))
            return false;
        if (MISSION_INFORMATION* mission = GetMission(static_cast<unsigned>(id)))
            completed.push_back(std::make_pair(mission, scratch.completed));
    }
    // Starts from the current list, so a shorter saved list keeps the current values past its end.
    s32 recent[NUM_RECENT_VEHICLES];
    for (int i = 0; i < NUM_RECENT_VEHICLES; ++i)
        recent[i] = m_recentVehicleTypes[i];
    if (!file->Read(count))
        return false;
    // A longer list leaves its last value in the newest entry.
    for (u32 n = 0; n < count; ++n)
        if (!file->Read(recent[n < NUM_RECENT_VEHICLES ? n : NUM_RECENT_VEHICLES - 1]))
            return false;
    if (!file->Read(count))
        return false;
    std::vector<std::pair<TAG_INFO*, s32>> ages;
    for (u32 n = 0; n < count; ++n)
    {
        u32 hash = 0;
        s32 age = 0;
        if (!file->Read(hash) || !file->Read(age))
            return false;
        std::map<u32, TAG_INFO>::iterator it = m_tags.find(hash);
        if (it != m_tags.end())
            ages.push_back(std::make_pair(&it->second, age));
    }

    for (const std::pair<MISSION_INFORMATION*, bool>& entry : completed)
        entry.first->completed = entry.second;
    for (int i = 0; i < NUM_RECENT_VEHICLES; ++i)
        m_recentVehicleTypes[i] = recent[i];
    for (const std::pair<TAG_INFO*, s32>& entry : ages)
        entry.first->age = entry.second;
    // Texts that depend on the restored flags.
    MissionManager* missions = MissionManager::GetInstance();
    for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
        if (MissionObjective* objective = missions->GetObjective(i))
            objective->UpdateDisplayString(true);
    return true;
}
