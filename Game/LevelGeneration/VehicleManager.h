#pragma once
// The vehicle table of a pacing set: the vehicle definitions of its definition files in
// load order (a vehicle type is an index here), the window in which the next pickup falls,
// the weighted choice that favours types not picked lately, and the four percentages of a
// pickup's height. Loaded once per file and shared between sets.

#include <vector>

#include "Game/LevelGeneration/VehicleInfo.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

class TiXmlElement;
class TiXmlNode;

class VehicleManager : public Ombrel::ReferenceCounter
{
public:
    // Sets VEHICLE_EXCLUSION_DISTANCE to 0 before reading, so the table built last decides it.
    explicit VehicleManager(const char* name);
    ~VehicleManager() override;

    // Reads the file once; false (IsLoaded) when it does not load.
    bool LoadContent(const char* name);
    void UnloadContent();
    bool IsLoaded() const { return m_loaded; }

    // Plans the next pickup in SPAWN_VEHICLE_DIST when none is pending.
    void Update();
    void Reset();
    int GetVehicleType(bool updateRecency);
    void UpdateVehicleTypeProbability(int chosen);
    int GetMissionVehicleType();
    // Exact text, letter case included; 0 for none.
    int GetVehicleTypeFromName(const char* name);
    // Null outside the table.
    VehicleInfo* GetVehicleInfoPtr(int type);
    s32 GetTopWeightPercent() const { return topWeight; }
    s32 GetBottomWeightPercent() const { return bottomWeight; }
    s32 GetTopHalfWeightPercent() const { return topHalfWeight; }
    s32 GetBottomHalfWeightPercent() const { return bottomHalfWeight; }
    size_t GetVehicleCount() const { return vehicles.size(); }

    float spawnRange;
    std::vector<VehicleInfo> vehicles;
    s32 bottomWeight;
    s32 topWeight;
    s32 bottomHalfWeight;
    s32 topHalfWeight;
    bool firstSpawn;

private:
    void ParseElementData(TiXmlNode* node);
    void ParseAttribs_ElementFile(TiXmlElement* element);
    void ParseVehicleElementData(TiXmlNode* node);
    void ParseAttribs_VehicleFile(TiXmlElement* element);

    bool m_loaded;
};
