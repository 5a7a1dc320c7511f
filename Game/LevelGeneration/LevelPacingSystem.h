#pragma once
// Stand-in for the pacing system until its sets, streaks and pattern tables land: it reads
// the velocity settings and the Default set's first spawn intervals from the pacing file,
// has no streak and no vehicle table, and saves its 7-byte record.

#include <cstddef>
#include <vector>

#include "Source/Types/Types.h"

class Game;
namespace Ombrel
{
    class File;
}

struct VehicleInfo
{
    // StringHash of the vehicle's name.
    u32 nameHash;
    const char* spriteFile;
    const char* goldenSpriteFile;
};

class LevelPacingSystem
{
public:
    static LevelPacingSystem* GetInstance();

    // False when the pacing file is missing or sets no usable velocity settings.
    bool LoadContent();
    void UnloadContent() {}
    void Reset();
    bool SaveState(Ombrel::File* file);
    bool LoadState(Ombrel::File* file, Game& game);

    u32 GetCurrentManager() const { return m_currentManager; }
    bool IsLockedSteak() const { return m_lockedStreak != 0; }
    s32 GetLockedStartDistance() const { return m_lockedStartDistance; }
    // No pacing set has a vehicle file yet.
    long GetVehicleType(unsigned long, bool) { return 0; }
    // Definition idx of set 0 among those held; none are read yet, tests hold their own.
    VehicleInfo* GetVehicleInfoPtr(unsigned long manager, int idx)
    {
        if (manager != 0 || idx < 0 || static_cast<size_t>(idx) >= vehicleInfos.size())
            return nullptr;
        return &vehicleInfos[static_cast<size_t>(idx)];
    }
    std::vector<VehicleInfo> vehicleInfos;

private:
    u32 m_currentManager = 0;
    u8 m_lockedStreak = 0;
    s32 m_lockedStartDistance = 0;
    s16 m_intervalsLeft = 0;
};
