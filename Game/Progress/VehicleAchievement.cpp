/*
 * Decides when vehicle achievements unlock, from lifetime statistics counters and from what the
 * player currently wears and rides. The first Update of any instance hashes the name tables into
 * the shared statz rows. Each row holds a vehicle name hash followed by the keys of its
 * total-distance, best and collected-this-game counters. Update then switches on m_type, matches
 * m_subtype against a row or the USE_ALL hash, and unlocks once the relevant counter reaches
 * m_total. m_reserved and m_value travel as 8 bytes through PackOwn and UnpackOwn.
 */
#include <cstring>

#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/AchievementKinds.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/File/StringHash.h"

namespace
{
    // The m_type values this class reacts to. Any other type falls through to default and is never
    // unlocked by Update.
    enum
    {
        VEHICLE_USE_ALL = 5,
        VEHICLE_DISTANCE_TOTAL = 9,
        VEHICLE_DISTANCE = 16,
        VEHICLE_COLLECT_GAME = 17,
        VORIZUV_WITH_VEHICLE = 22,
        START_IN_VEHICLE = 25,
    };

    // Column 0 is the vehicle name that m_subtype is compared with. Columns 1 to 3 name the
    // statistics keys for total distance, best and collected per game. Lookup is by hash, so the
    // row order only decides which row matches first.
    const char* const vehicleAchievementNames[6][4] = {
        {"Roz Ari Red", "VEHICLE_TOTAL_DISTANCE_HOG", "VEHICLE_BEST_HOG", "VEHICLE_COLLECTED_GAME_HOG"},
        {"Bird", "VEHICLE_TOTAL_DISTANCE_BIRD", "VEHICLE_BEST_BIRD", "VEHICLE_COLLECTED_GAME_BIRD"},
        {"Gravity Suit", "VEHICLE_TOTAL_DISTANCE_GRAVITY", "VEHICLE_BEST_GRAVITY", "VEHICLE_COLLECTED_GAME_GRAVITY"},
        {"Mech", "VEHICLE_TOTAL_DISTANCE_MECH", "VEHICLE_BEST_MECH", "VEHICLE_COLLECTED_GAME_MECH"},
        {"Teleporter", "VEHICLE_TOTAL_DISTANCE_TELEPORTER", "VEHICLE_BEST_TELEPORTER",
         "VEHICLE_COLLECTED_GAME_TELEPORTER"},
        {"Dragon", "VEHICLE_TOTAL_DISTANCE_DRAGON", "VEHICLE_BEST_DRAGON", "VEHICLE_COLLECTED_GAME_DRAGON"},
    };
    // The order in which "USE_ALL" reads the lifetime distances.
    const char* const vehicleAchievementUseAllOrder[6] = {
        "VEHICLE_TOTAL_DISTANCE_MECH",    "VEHICLE_TOTAL_DISTANCE_HOG",        "VEHICLE_TOTAL_DISTANCE_BIRD",
        "VEHICLE_TOTAL_DISTANCE_GRAVITY", "VEHICLE_TOTAL_DISTANCE_TELEPORTER", "VEHICLE_TOTAL_DISTANCE_DRAGON",
    };

    // Set once the tables are hashed; later calls to VehicleAchievementHashOnce return at once.
    bool vehicleAchievementHashed = false;
    u32 USE_ALL = 0;
    u32 vehicleAchievementUseAllKeys[6];

    // Runs at the top of every Update before any case reads statz. Until the first Update, statz
    // holds only zeros from static initialisation.
    void VehicleAchievementHashOnce()
    {
        if (vehicleAchievementHashed)
            return;
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 4; ++column)
                VehicleAchievement::statz[row][column] = StringHash(vehicleAchievementNames[row][column]);
        for (int i = 0; i < 6; ++i)
            vehicleAchievementUseAllKeys[i] = StringHash(vehicleAchievementUseAllOrder[i]);
        USE_ALL = StringHash("USE_ALL");
        vehicleAchievementHashed = true;
    }

    // Linear search over the six rows. It returns nullptr when m_subtype names no vehicle, and the
    // distance and collect cases then do nothing.
    const u32* VehicleAchievementRow(u32 nameHash)
    {
        for (const auto& row : VehicleAchievement::statz)
            if (row[0] == nameHash)
                return row;
        return nullptr;
    }

    // The name hash of the vehicle the player rides; 0 without one or without a name.
    u32 VehicleAchievementRiddenHash()
    {
        Player* player = game_work.pPlayer;
        Vehicle* vehicle = player ? player->GetVehicle() : nullptr;
        const char* name = vehicle ? vehicle->Type() : nullptr;
        return name && name[0] ? StringHash(name) : 0;
    }

    // Converts u32 to s32, so a counter of 2147483648 or more reads as negative. For example,
    // 3000000000 reads as -1294967296.
    s32 VehicleAchievementStat(u32 key)
    {
        return static_cast<s32>(StatisticsManager::GetInstance()->GetValue(key));
    }
}

u32 VehicleAchievement::statz[6][4];

// m_reserved and m_value start at 0; UnpackOwn can overwrite them from a saved record.
VehicleAchievement::VehicleAchievement(TiXmlElement* element, int type)
    : GameAchievement(element, type), m_reserved(0), m_value(0)
{
}

void VehicleAchievement::Update()
{
    // Once unlocked, an achievement does no further work.
    if (m_unlocked)
        return;
    VehicleAchievementHashOnce();
    switch (m_type)
    {
    case VEHICLE_USE_ALL:
    {
        if (m_subtype != USE_ALL)
            break;
        // Unlocks only when every one of the six lifetime distances is nonzero; a single zero
        // returns without unlocking.
        for (u32 key : vehicleAchievementUseAllKeys)
            if (StatisticsManager::GetInstance()->GetValue(key) == 0)
                return;
        UnlockAchievement();
        break;
    }
    case VEHICLE_DISTANCE_TOTAL:
    {
        const u32* row = VehicleAchievementRow(m_subtype);
        if (!row)
            break;
        // Column 1 is the lifetime distance. It is kept in m_value so that GetDescription can show
        // progress.
        const s32 v = VehicleAchievementStat(row[1]);
        m_value = v;
        SetProgress(v);
        if (v >= m_total)
            UnlockAchievement();
        break;
    }
    case VEHICLE_DISTANCE:
    {
        const u32* row = VehicleAchievementRow(m_subtype);
        // Column 2 is the best-distance counter for that vehicle.
        if (row && VehicleAchievementStat(row[2]) >= m_total)
            UnlockAchievement();
        break;
    }
    case VEHICLE_COLLECT_GAME:
    {
        const u32* row = VehicleAchievementRow(m_subtype);
        // Checked only while the task is TASK_PLAY, against column 3, the vehicles collected this
        // game.
        if (row && AchievementState::Task() == AchievementState::TASK_PLAY && VehicleAchievementStat(row[3]) >= m_total)
            UnlockAchievement();
        break;
    }
    case VORIZUV_WITH_VEHICLE:
    {
        Player* player = game_work.pPlayer;
        if (!player)
            break;
        const u32 vorizuv = player->GetWeaponInfo()->ClothingVorizuv;
        const u32 ridden = VehicleAchievementRiddenHash();
        // m_subtype must equal the equipped clothing hash and m_subtype2 the ridden vehicle's name
        // hash. The nonzero check stops an m_subtype2 of 0 from matching the no-vehicle case.
        if (vorizuv == m_subtype && ridden && ridden == m_subtype2)
            UnlockAchievement();
        break;
    }
    case START_IN_VEHICLE:
    {
        const u32 ridden = VehicleAchievementRiddenHash();
        const s32 distance = AchievementState::RunDistance();
        // Counts only while the run distance is between 1 and 49 inclusive, i.e. riding that
        // vehicle from the very start.
        if (ridden && distance >= 1 && distance <= 49 && ridden == m_subtype2)
            UnlockAchievement();
        break;
    }
    default:
        break;
    }
}

const char* VehicleAchievement::GetDescription()
{
    // Distances are shown in thousands. For example, an m_value of 12345 shows as 12.345, and an
    // m_total of 50999 shows as 50 through integer division.
    const float value = static_cast<float>(m_value) / 1000.0f;
    return DescriptionWithProgress(static_cast<double>(value), m_total / 1000);
}

void VehicleAchievement::PackOwn(u8* own) const
{
    // Layout: bytes 0–3 hold m_reserved and bytes 4–7 hold m_value. UnpackOwn reads them in the
    // same order.
    std::memcpy(own, &m_reserved, 4);
    std::memcpy(own + 4, &m_value, 4);
}

void VehicleAchievement::UnpackOwn(const u8* own)
{
    std::memcpy(&m_reserved, own, 4);
    std::memcpy(&m_value, own + 4, 4);
}
