#pragma once
// A mission definition and a mission level as read from the mission files, and the fixed
// numbering of the 52 objective types by which gameplay code names them.

#include "Source/Types/Types.h"

namespace Ombrel
{
    class File;
}

struct MISSION_INFORMATION
{
    // The one saved byte of a definition, `completed`; true when it was transferred.
    bool Write(Ombrel::File* file) const;
    bool Read(Ombrel::File* file);

    // Stars the mission is worth; a placeholder has 0.
    u8 difficulty = 1;
    // Fixed missions below 120, dynamic ones their file id + 120, placeholders 10000 + slot.
    s32 uniqueId = 0;
    bool starter = false;
    bool completed = false;
    bool showProgress = false;
    bool active = true;
    char descriptionString[128] = {};
    char param1[128] = {};
    char param2[128] = {};
    // StringHash of the objective type name.
    u32 missionHash = 0;
    char icon[64] = {};
    s32 probability = 100;
};

struct MISSION_LEVEL
{
    u16 coinReward = 0;
    u16 advanceStars = 0;
    // advanceStars of this level and the levels before it in the same file element.
    u16 totalStars = 0;
};

// The objective type numbers (the index into the hash table).
enum
{
    OBJECTIVE_COINS_COLLECT_GAME = 0,
    OBJECTIVE_COINS_NOT_COLLECT = 1,
    OBJECTIVE_COINS_COLLECT_TOTAL = 2,
    OBJECTIVE_ENTER_SHOP = 3,
    OBJECTIVE_MUTE_MUSIC = 8,
    OBJECTIVE_MUTE_SFX = 9,
    OBJECTIVE_PAUSE_DURATION = 10,
    OBJECTIVE_PLAY_GAME = 11,
    OBJECTIVE_SLOTS_WIN = 12,
    OBJECTIVE_SLOTS_WIN_TOTAL = 13,
    OBJECTIVE_SPEND_COINS = 14,
    OBJECTIVE_TOUCH_ALARM = 38,
    OBJECTIVE_TOUCH_ALARM_TOTAL = 39,
    OBJECTIVE_CHANGE_GRAVITY = 40,
    OBJECTIVE_START_FROM_MENU = 15,
    OBJECTIVE_TOKENS_COLLECT_GAME = 16,
    OBJECTIVE_TOKENS_COLLECT_TOTAL = 17,
    OBJECTIVE_USE_ITEM = 26,
    OBJECTIVE_SLOTS_CASH_IN = 41,
    OBJECTIVE_CLOSE_CALL = 42,
    OBJECTIVE_CLOSE_CALL_TOTAL = 43,
    OBJECTIVE_COIN_GROUPS_RUN = 46,
    OBJECTIVE_COIN_GROUPS_ALL_RUNS = 47,
    OBJECTIVE_FLY_OVER_ZAPPER = 48,
    OBJECTIVE_FLY_OVER_ZAPPER_TOTAL = 49,
    OBJECTIVE_SLALOM_ZAPPERS = 50,
    OBJECTIVE_EMPTY = 51,
    OBJECTIVE_TYPE_COUNT = 52
};

// The vehicle, flight and running, scientist and touch kinds.
enum
{
    OBJECTIVE_FLY_DIST = 4,
    OBJECTIVE_FLY_DIST_TOTAL = 5,
    OBJECTIVE_FLY_NO_VEHICLE = 6,
    OBJECTIVE_FLY_UPSIDE_DOWN = 7,
    OBJECTIVE_TOUCH_SIGN = 18,
    OBJECTIVE_VEHICLE_COLLECT = 19,
    OBJECTIVE_VEHICLE_COLLECT_GAME = 20,
    OBJECTIVE_VEHICLE_DISTANCE = 21,
    OBJECTIVE_VEHICLE_COLLECT_ANY = 22,
    OBJECTIVE_VEHICLE_FLY_TOTAL = 23,
    OBJECTIVE_VEHICLE_FLY_TOTAL_ANY = 24,
    OBJECTIVE_VEHICLE_DESTROY_TOTAL = 25,
    OBJECTIVE_FLY_NOT_MACHINEGUN_DIST = 27,
    OBJECTIVE_SCIENTISTS_KNOCK_OVER = 28,
    OBJECTIVE_SCIENTISTS_HIGH_FIVE = 29,
    OBJECTIVE_SCIENTISTS_HIGH_FIVE_TOTAL = 30,
    OBJECTIVE_SCIENTISTS_DONT_KNOCK_OVER = 31,
    OBJECTIVE_SLIDE_DIST_TOTAL = 32,
    OBJECTIVE_VEHICLE_COLLECT_TOKEN = 33,
    OBJECTIVE_RUN_DISTANCE = 34,
    OBJECTIVE_RUN_DISTANCE_TOTAL = 35,
    OBJECTIVE_RUB_HEAD_DISTANCE = 36,
    OBJECTIVE_RUB_HEAD_DISTANCE_TOTAL = 37,
    OBJECTIVE_NO_HARM_SCIENTIST = 44,
    OBJECTIVE_NO_TOUCH_CEILING_FLOOR = 45
};

// The type names in number order.
const char* ObjectiveTypeName(unsigned type);
// StringHash of each type name, computed once; OBJECTIVE_TYPE_COUNT entries.
const u32* ObjectiveHashes();
// The first type whose hash equals `hash`; OBJECTIVE_EMPTY when none does.
unsigned ObjectiveTypeOfHash(u32 hash);
// True when `hash` is one of the 52.
bool IsKnownObjectiveHash(u32 hash);
