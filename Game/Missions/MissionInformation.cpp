/*
 * Names the 52 objective types in number order and finds a type from the StringHash of its name,
 * the form stored in mission definitions. The hash table is filled on first use and searched
 * linearly, so the first matching name wins. Each mission definition saves and loads one byte, its
 * completed flag.
 */
#include "Game/Missions/MissionInformation.h"

#include "Source/File/File.h"
#include "Source/File/StringHash.h"

namespace
{
    // The position of a name is its type number, so this order must match the enums: "USE_ITEM"
    // sits at 26, OBJECTIVE_USE_ITEM.
    const char* const OBJECTIVE_TYPE_NAMES[OBJECTIVE_TYPE_COUNT] = {
        "COINS_COLLECT_GAME",      "COINS_NOT_COLLECT",          "COINS_COLLECT_TOTAL",
        "ENTER_SHOP",              "FLY_DIST",                   "FLY_DIST_TOTAL",
        "FLY_NO_VEHICLE",          "FLY_UPSIDE_DOWN",            "MUTE_MUSIC",
        "MUTE_SFX",                "PAUSE_DURATION",             "PLAY_GAME",
        "SLOTS_WIN",               "SLOTS_WIN_TOTAL",            "SPEND_COINS",
        "START_FROM_MENU",         "TOKENS_COLLECT_GAME",        "TOKENS_COLLECT_TOTAL",
        "TOUCH_SIGN",              "VEHICLE_COLLECT",            "VEHICLE_COLLECT_GAME",
        "VEHICLE_DISTANCE",        "VEHICLE_COLLECT_ANY",        "VEHICLE_FLY_TOTAL",
        "VEHICLE_FLY_TOTAL_ANY",   "VEHICLE_DESTROY_TOTAL",      "USE_ITEM",
        "FLY_NOT_MACHINEGUN_DIST", "SCIENTISTS_KNOCK_OVER",      "SCIENTISTS_HIGH_FIVE",
        "SCIENTISTS_HIGH_FIVE_TOTAL", "SCIENTISTS_DONT_KNOCK_OVER", "SLIDE_DIST_TOTAL",
        "VEHICLE_COLLECT_TOKEN",   "RUN_DISTANCE",               "RUN_DISTANCE_TOTAL",
        "RUB_HEAD_DISTANCE",       "RUB_HEAD_DISTANCE_TOTAL",    "TOUCH_ALARM",
        "TOUCH_ALARM_TOTAL",       "CHANGE_GRAVITY",             "SLOTS_CASH_IN",
        "CLOSE_CALL",              "CLOSE_CALL_TOTAL",           "NO_HARM_SCIENTIST",
        "NO_TOUCH_CEILING_FLOOR",  "COIN_GROUPS",                "COIN_GROUPS_TOTAL",
        "FLY_OVER_ZAPPER",         "FLY_OVER_ZAPPER_TOTAL",      "SLALOM_ZAPPERS",
        "EMPTY",
    };
}

const char* ObjectiveTypeName(unsigned type)
{
    // Out-of-range numbers give null.
    return type < OBJECTIVE_TYPE_COUNT ? OBJECTIVE_TYPE_NAMES[type] : nullptr;
}

const u32* ObjectiveHashes()
{
    static u32 s_hashes[OBJECTIVE_TYPE_COUNT];
    // A static initialiser, so the hashes are computed once, on the first call.
    static const bool s_filled = [] {
        for (unsigned i = 0; i < OBJECTIVE_TYPE_COUNT; ++i)
            s_hashes[i] = StringHash(OBJECTIVE_TYPE_NAMES[i]);
        return true;
    }();
    (void)s_filled;
    return s_hashes;
}

namespace
{
    // OBJECTIVE_TYPE_COUNT when no name has the hash.
    unsigned ObjectiveHashIndex(u32 hash)
    {
        // Scans all 52 in order; if two names share a hash, the lower number is found.
        const u32* hashes = ObjectiveHashes();
        unsigned i = 0;
        while (i < OBJECTIVE_TYPE_COUNT && hashes[i] != hash)
            ++i;
        return i;
    }
}

unsigned ObjectiveTypeOfHash(u32 hash)
{
    const unsigned type = ObjectiveHashIndex(hash);
    // An unknown hash and the real "EMPTY" hash both give OBJECTIVE_EMPTY; IsKnownObjectiveHash
    // tells them apart.
    return type < OBJECTIVE_TYPE_COUNT ? type : static_cast<unsigned>(OBJECTIVE_EMPTY);
}

bool IsKnownObjectiveHash(u32 hash)
{
    return ObjectiveHashIndex(hash) < OBJECTIVE_TYPE_COUNT;
}

bool MISSION_INFORMATION::Write(Ombrel::File* file) const
{
    // Written as 1 or 0.
    const u8 byte = completed ? 1 : 0;
    return file->Write(&byte, 1);
}

bool MISSION_INFORMATION::Read(Ombrel::File* file)
{
    // Any byte but 0 reads as completed: a damaged save must not load an invalid bool.
    u8 byte = 0;
    // On a failed read completed keeps its old value.
    if (!file->Read(&byte, 1))
        return false;
    completed = byte != 0;
    return true;
}
