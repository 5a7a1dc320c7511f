/*
 * Chooses which pacing set governs spawning. LoadContent reads the pacing XML into a list: set 0
 * is the default, and later sets are named streaks. Each set points at coin, laser, missile, gate
 * and vehicle tables, and sets naming the same file share one table. Update is the state machine:
 * from the default it either takes up a locked streak or rolls each streak's chance, counts a
 * running streak down, and on each call refreshes the current set's tables. StartStreak and
 * EndStreak lock and unlock a named streak, which Update picks up on its next call. The getters
 * forward to the current set or to an indexed set, giving 0 or null when a set or table is
 * missing.
 */
#include "Game/LevelGeneration/LevelPacingSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

namespace
{
    // Missing attributes read as empty, so atof and atoi give 0 and strcmp never sees null.
    const char* PacingAttribute(TiXmlElement* e, const char* name)
    {
        const char* value = e->Attribute(name);
        return value ? value : "";
    }

    float PacingDistanceRan()
    {
        return game_work.pLevel ? static_cast<float>(game_work.pLevel->GetDistanceRan()) : 0.0f;
    }

    // The last entry in list order reached at the distance, or none.
    const LevelPacingSystem::PacingIntervals* PacingLastReached(const std::vector<LevelPacingSystem::PacingIntervals>& list,
                                                                float distance)
    {
        // Later entries win over earlier ones, so lists need rising distances. Entries at 0 then
        // 500 give the first for distance 300 and the second for 600; listed as 500 then 0, the
        // entry at 0 would win at 600.
        const LevelPacingSystem::PacingIntervals* reached = nullptr;
        for (const LevelPacingSystem::PacingIntervals& entry : list)
            if (entry.distance <= distance)
                reached = &entry;
        return reached;
    }

    // Refreshes a set's table, or sets the table's global to 0 where the set has none.
    template <class T>
    void PacingRefresh(const Ombrel::SmartPtr<T>& table, float& spawnValue, bool reset)
    {
        // A set without this table sets its spawn global to 0, so the last set's value does not
        // stay in force.
        if (!table)
            spawnValue = 0.0f;
        else if (reset)
            table->Reset();
        else
            table->Update();
    }
}

LevelPacingSystem* LevelPacingSystem::GetInstance()
{
    // One instance for the process, built on first use.
    static LevelPacingSystem s_instance;
    return &s_instance;
}

LevelPacingSystem::Placement LevelPacingSystem::ChoosePlacement(const int weights[4], long p)
{
    long sum = 0;
    // Bands of weight 0 are skipped, and bounds include both ends. With weights {10, 0, 20, 5}, p
    // 10 picks band 0, p 15 picks band 2, and p above 35 gives PLACE_NONE.
    for (int band = 0; band < 4; ++band)
    {
        const long w = weights[band];
        if (w != 0 && sum <= p && p <= sum + w)
            return static_cast<Placement>(band);
        sum += w;
    }
    return PLACE_NONE;
}

LevelPacingSystem::PacingManager* LevelPacingSystem::Set(unsigned long index)
{
    // Out-of-range indices give null, and each caller in this file checks for it.
    return index < managers.size() ? &managers[index] : nullptr;
}

template <class T>
Ombrel::SmartPtr<T> LevelPacingSystem::LoadTable(std::map<u32, Ombrel::SmartPtr<T>>& cache, const char* fileName)
{
    // Tables are cached by file-name hash, so sets naming the same file share one table and its
    // state.
    const u32 key = StringHash(fileName);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    Ombrel::SmartPtr<T> table(new T(fileName));
    // A failed load is not cached: the error flag is raised, and a later set naming the file tries
    // again.
    if (!table->IsLoaded())
    {
        std::fprintf(stderr, "level: cannot load the pattern table xml/%s\n", fileName);
        m_tableMissing = true;
        return Ombrel::SmartPtr<T>();
    }
    cache[key] = table;
    return table;
}

void LevelPacingSystem::ReadSet(TiXmlElement* element, bool isDefault)
{
    PacingManager set;
    // Default sets keep the PacingManager's initial name, probability and interval counts.
    if (!isDefault)
    {
        const char* name = element->Attribute("name");
        set.nameHash = name ? StringHash(name) : 0;
        // Update compares this against a draw between 0 and 100.
        set.probability = static_cast<float>(std::atof(PacingAttribute(element, "probability")));
        set.minIntervalCount = static_cast<s16>(std::atoi(PacingAttribute(element, "minIntervalCount")));
        set.maxIntervalCount = static_cast<s16>(std::atoi(PacingAttribute(element, "maxIntervalCount")));
    }
    for (TiXmlElement* e = element->FirstChildElement("setting"); e; e = e->NextSiblingElement("setting"))
    {
        const char* name = PacingAttribute(e, "name");
        PacingIntervals entry;
        entry.value = static_cast<float>(std::atof(PacingAttribute(e, "value")));
        entry.distance = static_cast<float>(std::atof(PacingAttribute(e, "distance")));
        // Entries are kept in file order, which PacingLastReached relies on.
        if (std::strcmp(name, "MIN_SPAWN_INTERVAL") == 0)
        {
            set.minIntervals.push_back(entry);
            if (isDefault)
                Settings::START_MIN_SPAWN_INTERVAL = entry.value;
        }
        else if (std::strcmp(name, "MAX_SPAWN_INTERVAL") == 0)
        {
            set.maxIntervals.push_back(entry);
            if (isDefault)
                Settings::START_MAX_SPAWN_INTERVAL = entry.value;
        }
    }
    // Unknown types are ignored, and a second File of the same type replaces the first.
    for (TiXmlElement* e = element->FirstChildElement("File"); e; e = e->NextSiblingElement("File"))
    {
        const char* type = PacingAttribute(e, "type");
        const char* fileName = PacingAttribute(e, "filename");
        if (std::strcmp(type, "COINS") == 0)
            set.coinManager = LoadTable(coinManagers, fileName);
        else if (std::strcmp(type, "LASER") == 0)
            set.lazerPatterns = LoadTable(lazerManagers, fileName);
        else if (std::strcmp(type, "MISSILE") == 0)
            set.missileManager = LoadTable(missileManagers, fileName);
        else if (std::strcmp(type, "GATES") == 0)
            set.obstaclePatterns = LoadTable(obstacleManagers, fileName);
        else if (std::strcmp(type, "VEHICLE") == 0)
            set.vehicleManager = LoadTable(vehicleManagers, fileName);
    }
    // For a Default set, the start globals end as its first listed values, or 0 when it lists
    // none, whatever the per-entry writes above left.
    if (isDefault)
    {
        Settings::START_MIN_SPAWN_INTERVAL = set.minIntervals.empty() ? 0.0f : set.minIntervals.front().value;
        Settings::START_MAX_SPAWN_INTERVAL = set.maxIntervals.empty() ? 0.0f : set.maxIntervals.front().value;
    }
    // Only the first set pushed decides whether set 0 is a Default.
    if (managers.empty())
        m_firstSetIsDefault = isDefault;
    managers.push_back(set);
}

bool LevelPacingSystem::LoadContent()
{
    currentManager = 0;
    // The table caches are kept, so reloading reuses tables already loaded; UnloadContent clears
    // them.
    managers.clear();
    m_firstSetIsDefault = false;
    m_tableMissing = false;
    Ombrel::XmlDocument document("xml/LevelPacing.xml");
    if (!document.LoadFile())
    {
        std::fprintf(stderr, "level: cannot load the pacing file xml/LevelPacing.xml\n");
        return false;
    }
    Ombrel::ForEachElementNamed(&document, "level_sequencing", [this](TiXmlElement* root) {
        for (TiXmlElement* e = root->FirstChildElement("setting"); e; e = e->NextSiblingElement("setting"))
        {
            const char* name = PacingAttribute(e, "name");
            const float v = static_cast<float>(std::atof(PacingAttribute(e, "value")));
            if (std::strcmp(name, "START_VELOCITY") == 0)
                Settings::START_VELOCITY = v;
            else if (std::strcmp(name, "END_VELOCITY") == 0)
                Settings::END_VELOCITY = v;
            else if (std::strcmp(name, "VELOCITY_STOP_DISTANCE") == 0)
                Settings::VELOCITY_STOP_DISTANCE = v;
        }
        // Within each level_sequencing element, Defaults are read before Streaks whatever their
        // order in the file, so a Default there becomes set 0.
        for (TiXmlElement* e = root->FirstChildElement("Default"); e; e = e->NextSiblingElement("Default"))
            ReadSet(e, true);
        for (TiXmlElement* e = root->FirstChildElement("Streak"); e; e = e->NextSiblingElement("Streak"))
            ReadSet(e, false);
    });
    // Every operation reads set 0, which must be a Default set.
    if (!m_firstSetIsDefault)
    {
        managers.clear();
        std::fprintf(stderr, "level: the pacing file xml/LevelPacing.xml has no Default set\n");
        return false;
    }
    // A missing table fails the load, but the sets stay, with null in that table's place.
    return !m_tableMissing;
}

void LevelPacingSystem::UnloadContent()
{
    managers.clear();
    coinManagers.clear();
    lazerManagers.clear();
    missileManagers.clear();
    obstacleManagers.clear();
    vehicleManagers.clear();
}

void LevelPacingSystem::Reset()
{
    // lockedManager keeps its value, but with lockedStreak at 0, Update ignores it.
    lockedStreak = 0;
    currentManager = 0;
    PacingManager* set = Set(0);
    if (!set)
        return;
    PacingRefresh(set->coinManager, Settings::SPAWN_COIN_PROB, true);
    PacingRefresh(set->lazerPatterns, Settings::SPAWN_LASER_PROB, true);
    PacingRefresh(set->missileManager, Settings::SPAWN_MISSILE_PROB, true);
    PacingRefresh(set->obstaclePatterns, Settings::SPAWN_GATE_PROB, true);
    PacingRefresh(set->vehicleManager, Settings::SPAWN_VEHICLE_DIST, true);
}

// Called at the end of each Update, after the set may have changed, so the newly current set's
// tables advance.
void LevelPacingSystem::RefreshTables()
{
    PacingManager* set = Set(currentManager);
    if (!set)
        return;
    PacingRefresh(set->coinManager, Settings::SPAWN_COIN_PROB, false);
    PacingRefresh(set->lazerPatterns, Settings::SPAWN_LASER_PROB, false);
    PacingRefresh(set->missileManager, Settings::SPAWN_MISSILE_PROB, false);
    PacingRefresh(set->obstaclePatterns, Settings::SPAWN_GATE_PROB, false);
    PacingRefresh(set->vehicleManager, Settings::SPAWN_VEHICLE_DIST, false);
}

void LevelPacingSystem::Update()
{
    if (managers.empty())
        return;
    if (currentManager == 0)
    {
        // A locked streak takes over from the default at once, without a chance roll, and actors
        // of the swept types are cleared.
        if (lockedStreak && lockedManager != 0)
        {
            currentManager = lockedManager;
            ClearOffScreenEntities();
        }
        else
        {
            // Streaks are tried in list order, each with its own draw from 0 to 100, so earlier
            // streaks get the first chance; if none passes, set 0 stays.
            for (size_t i = 1; i < managers.size(); ++i)
            {
                const float r = static_cast<float>(MathHelper::mt.genrand_real1() * 100.0);
                PacingManager& streak = managers[i];
                if (streak.probability >= r)
                {
                    // The length is min plus a draw below max - min: min 3 and max 6 give 3, 4 or
                    // 5 intervals, and equal bounds give exactly max.
                    const int d = streak.maxIntervalCount - streak.minIntervalCount;
                    streak.intervalsLeft = d != 0 ? static_cast<s16>(streak.minIntervalCount +
                                                                      MathHelper::mt.genrand_int31() % d)
                                                  : streak.maxIntervalCount;
                    currentManager = static_cast<u32>(i);
                    break;
                }
            }
            SetMinMaxIntervals();
        }
    }
    else if (!lockedStreak)
    {
        PacingManager* set = Set(currentManager);
        // A running streak counts down one interval per call. With 3 left, the third call returns
        // to set 0, and that call leaves the spawn interval globals as the streak set them.
        if (!set || --set->intervalsLeft <= 0)
        {
            if (set)
                set->intervalsLeft = 0;
            currentManager = 0;
        }
        else
            SetMinMaxIntervals();
    }
    else if (lockedManager == currentManager)
        SetMinMaxIntervals();
    else
    {
        // Switching to a different locked set zeroes the old set's countdown. If the target is 0,
        // reached through EndStreak, the lock is released as well.
        if (PacingManager* set = Set(currentManager))
            set->intervalsLeft = 0;
        currentManager = lockedManager;
        ClearOffScreenEntities();
        if (currentManager == 0)
            lockedStreak = 0;
    }
    RefreshTables();
}

void LevelPacingSystem::SetMinMaxIntervals()
{
    const PacingManager* set = Set(currentManager);
    if (!set)
        return;
    const float d = PacingDistanceRan();
    // Until the first entry's distance is reached, the globals keep whatever they held.
    if (const PacingIntervals* min = PacingLastReached(set->minIntervals, d))
        Settings::MIN_SPAWN_INTERVAL = min->value;
    if (const PacingIntervals* max = PacingLastReached(set->maxIntervals, d))
        Settings::MAX_SPAWN_INTERVAL = max->value;
}

void LevelPacingSystem::ClearOffScreenEntities()
{
    ActorManager* actors = ActorManager::Instance();
    struct Sweep
    {
        long type;
        bool onScreenToo;
    };
    // Types 3 and 11 are killed only off screen; every type 4 actor is killed.
    for (const Sweep sweep : {Sweep{3, false}, Sweep{4, true}, Sweep{11, false}})
    {
        List<Actor*>::Iterator it;
        // The walk stops at the first index with no actor.
        for (long n = 0; Actor* actor = actors->GetActor(sweep.type, n, &it); ++n)
            if (sweep.onScreenToo || !actor->IsOnScreen())
                actor->Kill();
    }
    if (game_work.pLevel)
        game_work.pLevel->StreakResetObjSpawnPos();
}

void LevelPacingSystem::StartStreak(unsigned long nameHash)
{
    if (nameHash == 0)
        return;
    // Unknown names and hash 0 are ignored; the switch itself waits for the next Update.
    for (size_t i = 0; i < managers.size(); ++i)
        if (managers[i].nameHash == nameHash)
        {
            // Recorded when the lock is taken; 0 without a level.
            lockedStartDistance = game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
            lockedStreak = 1;
            lockedManager = static_cast<u32>(i);
            return;
        }
}

void LevelPacingSystem::EndStreak(unsigned long nameHash)
{
    const PacingManager* set = Set(currentManager);
    // Only the set currently running can be ended, so a lock that Update has not yet taken up
    // ignores this call. lockedStreak stays set until Update returns to set 0.
    if (nameHash == 0 || !set || set->nameHash != nameHash)
        return;
    lockedManager = 0;
    lockedStartDistance = 0;
}

float LevelPacingSystem::StepValue(const std::vector<ProbabilityStep>& steps, float distance)
{
    // Passes the vector's storage and size; an empty list passes its data pointer with a count of
    // 0.
    return PacingTableFile::StepValue(steps.data(), static_cast<u32>(steps.size()), distance);
}

bool LevelPacingSystem::SaveState(Ombrel::File* file)
{
    const PacingManager* set = Set(currentManager);
    const s16 left = set ? set->intervalsLeft : 0;
    // Writes the set index (4 bytes), the lock flag (1) and the current set's remaining intervals
    // (2); lockedManager is not saved.
    return file && file->Write(&currentManager, 4) && file->Write(&lockedStreak, 1) && file->Write(&left, 2);
}

bool LevelPacingSystem::LoadState(Ombrel::File* file, Game&)
{
    u32 index = 0;
    if (!file || !file->Read(&index, 4))
        return false;
    // An index outside the loaded sets fails before the rest is read, leaving currentManager as it
    // was.
    if (!Set(index))
        return false;
    currentManager = index;
    s16 left = 0;
    if (!file->Read(&lockedStreak, 1) || !file->Read(&left, 2))
        return false;
    // Only the restored set's countdown is set; other sets keep their values.
    managers[currentManager].intervalsLeft = left;
    return true;
}

COIN_PATTERN* LevelPacingSystem::GetCoinPattern()
{
    PacingManager* set = Set(currentManager);
    // The coin getters follow the current set, while the laser, missile, gate and vehicle getters
    // below take a set index.
    return set && set->coinManager ? set->coinManager->GetCoinPattern() : nullptr;
}

int LevelPacingSystem::GetCoinBottomWeightPercent()
{
    PacingManager* set = Set(currentManager);
    return set && set->coinManager ? set->coinManager->GetBottomWeightPercent() : 0;
}

int LevelPacingSystem::GetCoinTopWeightPercent()
{
    PacingManager* set = Set(currentManager);
    return set && set->coinManager ? set->coinManager->GetTopWeightPercent() : 0;
}

int LevelPacingSystem::GetCoinBottomHalfWeightPercent()
{
    PacingManager* set = Set(currentManager);
    return set && set->coinManager ? set->coinManager->GetBottomHalfWeightPercent() : 0;
}

int LevelPacingSystem::GetCoinTopHalfWeightPercent()
{
    PacingManager* set = Set(currentManager);
    return set && set->coinManager ? set->coinManager->GetTopHalfWeightPercent() : 0;
}

namespace
{
    // A set's laser table, or null.
    LazerPatterns* PacingLazers(std::vector<LevelPacingSystem::PacingManager>& managers, unsigned long index)
    {
        // The index is checked before the vector is touched, so any out-of-range set yields null.
        return index < managers.size() && managers[index].lazerPatterns ? managers[index].lazerPatterns.GetPtr() : nullptr;
    }

    u32 PacingIndex(unsigned long value)
    {
        // Where unsigned long is wider than 32 bits, too-large values clamp to 0xFFFFFFFF instead
        // of wrapping to a small index that could look valid.
        return value > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<u32>(value);
    }
}

LazerPositionInfo* LevelPacingSystem::GetLazerPositionInfo(unsigned long set, unsigned long pattern,
                                                            unsigned long lazer, unsigned long position)
{
    LazerPatterns* t = PacingLazers(managers, set);
    return t ? t->GetLazerPositionInfo(PacingIndex(pattern), PacingIndex(lazer), PacingIndex(position)) : nullptr;
}

unsigned long LevelPacingSystem::GetPatternCount(unsigned long set)
{
    LazerPatterns* t = PacingLazers(managers, set);
    return t ? t->GetPatternCount() : 0;
}

unsigned long LevelPacingSystem::GetLazerCount(unsigned long set, unsigned long pattern)
{
    LazerPatterns* t = PacingLazers(managers, set);
    return t ? t->GetLazerCount(PacingIndex(pattern)) : 0;
}

unsigned long LevelPacingSystem::GetLazerPositionCount(unsigned long set, unsigned long pattern, unsigned long lazer)
{
    LazerPatterns* t = PacingLazers(managers, set);
    return t ? t->GetLazerPositionCount(PacingIndex(pattern), PacingIndex(lazer)) : 0;
}

s32 LevelPacingSystem::GetLazerOnInterval(unsigned long set, unsigned long pattern, unsigned long lazer)
{
    LazerPatterns* t = PacingLazers(managers, set);
    return t ? t->GetLazerOnInterval(PacingIndex(pattern), PacingIndex(lazer)) : 0;
}

s32 LevelPacingSystem::GetLazerOffInterval(unsigned long set, unsigned long pattern, unsigned long lazer)
{
    LazerPatterns* t = PacingLazers(managers, set);
    return t ? t->GetLazerOffInterval(PacingIndex(pattern), PacingIndex(lazer)) : 0;
}

int LevelPacingSystem::GetNewLazerPattern(unsigned long set)
{
    LazerPatterns* t = PacingLazers(managers, set);
    return t ? t->GetNewLazerPattern() : 0;
}

float LevelPacingSystem::GetPatternDuration(unsigned long set, unsigned long pattern)
{
    LazerPatterns* t = PacingLazers(managers, set);
    return t ? t->GetPatternDuration(PacingIndex(pattern)) : 0.0f;
}

float LevelPacingSystem::GetLazerInitialWaitDelay(unsigned long set, unsigned long pattern, unsigned long lazer)
{
    LazerPatterns* t = PacingLazers(managers, set);
    return t ? t->GetLazerInitialWaitDelay(PacingIndex(pattern), PacingIndex(lazer)) : 0.0f;
}

const char* LevelPacingSystem::GetLazerName(unsigned long set, unsigned long pattern)
{
    LazerPatterns* t = PacingLazers(managers, set);
    return t ? t->GetLazerName(PacingIndex(pattern)) : nullptr;
}

float LevelPacingSystem::GetChaseSpeed(unsigned long index)
{
    PacingManager* set = Set(index);
    return set && set->missileManager ? set->missileManager->GetChaseSpeed() : 0.0f;
}

float LevelPacingSystem::GetMissileSpeed(unsigned long index)
{
    PacingManager* set = Set(index);
    return set && set->missileManager ? set->missileManager->GetMissileSpeed() : 0.0f;
}

ObstaclePatternInfo* LevelPacingSystem::GetObstaclePattern(unsigned long index)
{
    PacingManager* set = Set(index);
    return set && set->obstaclePatterns ? set->obstaclePatterns->GetObstaclePattern() : nullptr;
}

int LevelPacingSystem::GetObstacleBottomWeightPercent(unsigned long index)
{
    PacingManager* set = Set(index);
    return set && set->obstaclePatterns ? set->obstaclePatterns->GetBottomWeightPercent() : 0;
}

int LevelPacingSystem::GetObstacleTopWeightPercent(unsigned long index)
{
    PacingManager* set = Set(index);
    return set && set->obstaclePatterns ? set->obstaclePatterns->GetTopWeightPercent() : 0;
}

int LevelPacingSystem::GetObstacleBottomHalfWeightPercent(unsigned long index)
{
    PacingManager* set = Set(index);
    return set && set->obstaclePatterns ? set->obstaclePatterns->GetBottomHalfWeightPercent() : 0;
}

int LevelPacingSystem::GetObstacleTopHalfWeightPercent(unsigned long index)
{
    PacingManager* set = Set(index);
    return set && set->obstaclePatterns ? set->obstaclePatterns->GetTopHalfWeightPercent() : 0;
}

namespace
{
    // A set's vehicle table, or null.
    VehicleManager* PacingVehicles(std::vector<LevelPacingSystem::PacingManager>& managers, unsigned long index)
    {
        return index < managers.size() && managers[index].vehicleManager ? managers[index].vehicleManager.GetPtr()
                                                                         : nullptr;
    }
}

long LevelPacingSystem::GetVehicleType(unsigned long set, bool updateRecency)
{
    VehicleManager* t = PacingVehicles(managers, set);
    return t ? t->GetVehicleType(updateRecency) : 0;
}

long LevelPacingSystem::GetMissionVehicleType()
{
    VehicleManager* t = PacingVehicles(managers, 0);
    // Mission vehicles always come from set 0's table, whatever set is running.
    return t ? t->GetMissionVehicleType() : 0;
}

long LevelPacingSystem::GetVehicleTypeFromName(unsigned long set, const char* name)
{
    VehicleManager* t = PacingVehicles(managers, set);
    return t ? t->GetVehicleTypeFromName(name) : 0;
}

void LevelPacingSystem::UpdateVehicleTypeProbability(unsigned long set, int type)
{
    // Does nothing when the set or its table is missing.
    if (VehicleManager* t = PacingVehicles(managers, set))
        t->UpdateVehicleTypeProbability(type);
}

VehicleInfo* LevelPacingSystem::GetVehicleInfoPtr(unsigned long set, int type)
{
    VehicleManager* t = PacingVehicles(managers, set);
    return t ? t->GetVehicleInfoPtr(type) : nullptr;
}

int LevelPacingSystem::GetVehicleBottomWeightPercent(unsigned long set)
{
    VehicleManager* t = PacingVehicles(managers, set);
    return t ? t->GetBottomWeightPercent() : 0;
}

int LevelPacingSystem::GetVehicleTopWeightPercent(unsigned long set)
{
    VehicleManager* t = PacingVehicles(managers, set);
    return t ? t->GetTopWeightPercent() : 0;
}

int LevelPacingSystem::GetVehicleBottomHalfWeightPercent(unsigned long set)
{
    VehicleManager* t = PacingVehicles(managers, set);
    return t ? t->GetBottomHalfWeightPercent() : 0;
}

int LevelPacingSystem::GetVehicleTopHalfWeightPercent(unsigned long set)
{
    VehicleManager* t = PacingVehicles(managers, set);
    return t ? t->GetTopHalfWeightPercent() : 0;
}
