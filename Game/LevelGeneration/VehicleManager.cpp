/*
 * Loads a vehicle table and decides where the next vehicle pickup falls and which type it is.
 * Table elements set spawnRange, the exclusion distance and the height weights. They also name
 * definition files under "xml/Vehicles/", each of whose "vehicle_file" elements appends one
 * VehicleInfo. Update writes the next pickup distance into Settings::SPAWN_VEHICLE_DIST, and Reset
 * clears it. GetVehicleType draws by probability times recency and then lowers the chosen type's
 * recency.
 */
#include "Game/LevelGeneration/VehicleManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <tinyxml.h>

#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/PacingTables.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

namespace
{
    // The whole window length that the plan draws modulo; 0 when there is none.
    long VehicleWindow(float spawnRange)
    {
        // The negated test also returns 0 for NaN. For example, 500.7 gives 500, and huge ranges
        // clamp to 2147483647.
        if (!(spawnRange >= 1.0f))
            return 0;
        return spawnRange >= 2147483647.0f ? 2147483647L : static_cast<long>(spawnRange);
    }

    // A choice weight: probability times recency, truncated; negative and overlarge products
    // are kept inside what the sum can hold.
    long long VehicleWeight(const VehicleInfo& info)
    {
        const double w = static_cast<double>(info.probability) * static_cast<double>(info.recency);
        // For example, probability 10 with recency 0.25 gives 2.5, truncated to 2. A type just
        // chosen has recency 0 and weighs 0.
        if (!(w >= 1.0))
            return 0;
        return w >= 2147483647.0 ? 2147483647LL : static_cast<long long>(w);
    }

    float VehicleValue(TiXmlElement* e)
    {
        const char* value = e->Attribute("value");
        return value ? static_cast<float>(std::atof(value)) : 0.0f;
    }
}

VehicleManager::VehicleManager(const char* name)
    : spawnRange(0.0f), bottomWeight(0), topWeight(0), bottomHalfWeight(0), topHalfWeight(0), firstSpawn(false),
      m_loaded(false)
{
    Settings::VEHICLE_EXCLUSION_DISTANCE = 0.0f;
    LoadContent(name);
    firstSpawn = true;
}

VehicleManager::~VehicleManager()
{
    UnloadContent();
}

bool VehicleManager::LoadContent(const char* name)
{
    char path[256];
    const int n = std::snprintf(path, sizeof(path), "xml/%s", name ? name : "");
    if (n < 0 || static_cast<size_t>(n) >= sizeof(path))
    {
        std::fprintf(stderr, "level: the vehicle table name %s is too long\n", name);
        m_loaded = false;
        return false;
    }
    Ombrel::XmlDocument document(path);
    // Read once: a table that does not load is reported by the pacing system, which stops.
    m_loaded = document.LoadFile();
    if (!m_loaded)
        return false;
    ParseElementData(&document);
    if (VehicleWindow(spawnRange) == 0)
        std::fprintf(stderr, "level: vehicle table %s: spawnRange %g is below 1; no vehicle pickups are planned\n",
                     path, spawnRange);
    return true;
}

void VehicleManager::UnloadContent()
{
    vehicles.clear();
}

void VehicleManager::ParseElementData(TiXmlNode* node)
{
    Ombrel::ForEachElementNamed(node, "vehicle_file", [this](TiXmlElement* e) { ParseAttribs_ElementFile(e); });
}

void VehicleManager::ParseAttribs_ElementFile(TiXmlElement* element)
{
    // The weights are cleared for each "vehicle_file" element, so the last such element decides
    // all four and any weight it omits is 0. spawnRange is not cleared.
    bottomWeight = topWeight = bottomHalfWeight = topHalfWeight = 0;
    for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        const char* name = e->Value();
        if (std::strcmp(name, "spawnRange") == 0)
            spawnRange = VehicleValue(e);
        else if (std::strcmp(name, "DestroyExclusionDistance") == 0)
            Settings::VEHICLE_EXCLUSION_DISTANCE = VehicleValue(e);
        else if (PacingTableFile::ReadWeight(e, bottomWeight, topWeight, bottomHalfWeight, topHalfWeight))
            continue;
        else if (std::strcmp(name, "vehicleType") == 0)
        {
            const char* file = e->Attribute("filename");
            char path[256];
            const int n = file ? std::snprintf(path, sizeof(path), "xml/Vehicles/%s", file) : -1;
            if (n < 0 || static_cast<size_t>(n) >= sizeof(path))
            {
                std::fprintf(stderr, "level: a vehicleType without a usable filename is skipped\n");
                continue;
            }
            Ombrel::XmlDocument definitions(path);
            if (definitions.LoadFile())
                ParseVehicleElementData(&definitions);
            else
                std::fprintf(stderr, "level: cannot load the vehicle definition %s\n", path);
        }
    }
}

void VehicleManager::ParseVehicleElementData(TiXmlNode* node)
{
    Ombrel::ForEachElementNamed(node, "vehicle_file", [this](TiXmlElement* e) { ParseAttribs_VehicleFile(e); });
}

void VehicleManager::ParseAttribs_VehicleFile(TiXmlElement* element)
{
    vehicles.push_back(GetVehicleInfo(element));
}

void VehicleManager::Update()
{
    // A nonzero value means a pickup is already planned, so nothing changes until it is set back
    // to 0.
    if (Settings::SPAWN_VEHICLE_DIST != 0.0f)
        return;
    const long window = VehicleWindow(spawnRange);
    // Nothing to divide by: the table plans no pickups (logged when it loaded).
    if (window == 0)
        return;
    const float d = game_work.pLevel ? static_cast<float>(game_work.pLevel->GetStreakDistanceRan()) : 0.0f;
    const float w = spawnRange;
    // k is d / w rounded up. With w 500 and d 1200, 2.4 becomes 3, so the pickup lands at 1500
    // plus 0..499. An exact multiple such as d 1000 keeps k at 2.
    float k = d / w;
    if (k != std::floor(k))
        k = std::floor(k) + 1.0f;
    if (firstSpawn)
    {
        firstSpawn = false;
        // On the first plan, while the run is still inside the first window (for example d 0, w
        // 500), the pickup falls in 0..499. Otherwise the general rule applies.
        if (w >= d)
        {
            Settings::SPAWN_VEHICLE_DIST = static_cast<float>(mt.genrand_int31() % window);
            return;
        }
    }
    Settings::SPAWN_VEHICLE_DIST = w * k + static_cast<float>(mt.genrand_int31() % window);
}

void VehicleManager::Reset()
{
    // Clearing the pending distance and setting firstSpawn makes the next Update plan afresh with
    // the first-window rule.
    Settings::SPAWN_VEHICLE_DIST = 0.0f;
    firstSpawn = true;
}

int VehicleManager::GetVehicleType(bool updateRecency)
{
    // Weights 3, 0 and 5 sum to 8: r 0..2 picks type 0, r 3..7 picks type 2, and the zero-weight
    // type is never reached. An all-zero sum returns type 0 and leaves recency alone.
    long long sum = 0;
    for (const VehicleInfo& info : vehicles)
        sum += VehicleWeight(info);
    if (sum == 0)
        return 0;
    const long long r = mt.genrand_int31() % sum;
    int choice = 0;
    long long running = 0;
    for (size_t i = 0; i < vehicles.size(); ++i)
    {
        const long long w = VehicleWeight(vehicles[i]);
        if (r < running + w)
        {
            choice = static_cast<int>(i);
            break;
        }
        running += w;
    }
    if (updateRecency)
        UpdateVehicleTypeProbability(choice);
    return choice;
}

void VehicleManager::UpdateVehicleTypeProbability(int chosen)
{
    // The chosen type drops to 0 and every other gains 0.25 up to 1. A type regains full weight
    // after four draws of other types.
    for (size_t i = 0; i < vehicles.size(); ++i)
    {
        float& recency = vehicles[i].recency;
        if (static_cast<int>(i) == chosen)
            recency = 0.0f;
        else
            recency = recency + 0.25f < 1.0f ? recency + 0.25f : 1.0f;
    }
}

int VehicleManager::GetMissionVehicleType()
{
    // The draw is uniform among types with a positive probability and ignores recency. With three
    // such types and r 1, the first is passed and the second returned.
    long count = 0;
    for (const VehicleInfo& info : vehicles)
        if (info.probability > 0.0f)
            ++count;
    if (count == 0)
        return 0;
    long r = mt.genrand_int31() % count;
    for (size_t i = 0; i < vehicles.size(); ++i)
        if (vehicles[i].probability > 0.0f && r-- == 0)
            return static_cast<int>(i);
    return 0;
}

int VehicleManager::GetVehicleTypeFromName(const char* name)
{
    if (!name || !*name)
        return 0;
    for (size_t i = 0; i < vehicles.size(); ++i)
        if (std::strcmp(vehicles[i].vehicleName, name) == 0)
            return static_cast<int>(i);
    return 0;
}

VehicleInfo* VehicleManager::GetVehicleInfoPtr(int type)
{
    if (type < 0 || static_cast<size_t>(type) >= vehicles.size())
        return nullptr;
    return &vehicles[static_cast<size_t>(type)];
}
