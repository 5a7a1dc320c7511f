#pragma once
// The two fixed-size progress records, kept as the bytes that go to disk (little-endian, no
// padding): the main record "MainSaveData.dat" (328 bytes, check word 312 at offset 16) and
// the additional record "AdditionalSaveData.dat" (68 bytes, its own size at offset 0).

#include <cstring>

#include "Source/Types/Types.h"

class Game;

// The version stamp of a save: the total version x 256 + 25.
long GetVersionNumber(Game& game);

// Little-endian fields over a fixed array of bytes.
template <int N> struct SaveRecordBytes
{
    enum
    {
        SIZE = N
    };
    u8 bytes[N];

    void Clear() { std::memset(bytes, 0, sizeof bytes); }
    u32 Word(int offset) const
    {
        return static_cast<u32>(bytes[offset]) | static_cast<u32>(bytes[offset + 1]) << 8 |
               static_cast<u32>(bytes[offset + 2]) << 16 | static_cast<u32>(bytes[offset + 3]) << 24;
    }
    void SetWord(int offset, u32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<u8>(value >> (8 * i));
    }
    float Float(int offset) const
    {
        const u32 word = Word(offset);
        float value;
        std::memcpy(&value, &word, 4);
        return value;
    }
    void SetFloat(int offset, float value)
    {
        u32 word;
        std::memcpy(&word, &value, 4);
        SetWord(offset, word);
    }
};

struct GameSave : SaveRecordBytes<328>
{
    enum
    {
        RECORD_CHECK = 312,
        MAGIC1 = 0x5175656E, // "Quen"
        MAGIC2 = 0x5769636B, // "Wick"
        OFFSET_MAGIC1 = 0,
        OFFSET_MAGIC2 = 4,
        OFFSET_VERSION = 8,
        OFFSET_PREVIOUS_VERSION = 12,
        OFFSET_RECORD_CHECK = 16,
        OFFSET_BEST_DISTANCE = 20,
        OFFSET_TOTAL_DISTANCE = 28,
        OFFSET_COIN_CURRENCY = 32,
        OFFSET_RUN_COINS = 36,
        OFFSET_SLOT_TOKENS = 40,
        OFFSET_RUN_TOKENS = 44,
        OFFSET_RESERVED_FLOAT = 304,
        OFFSET_GAME_CENTER_READY = 308,
        OFFSET_AUDIO = 309,
        OFFSET_MUSIC = 310,
        OFFSET_IN_RUN = 311,
        OFFSET_AT_MENU = 312,
        OFFSET_DOUBLE_COINS = 313,
        OFFSET_TASK = 314,
        OFFSET_SCREENSHOT = 316,
        OFFSET_PROVIDER = 320,
        OFFSET_NETWORK_ASKED = 324,
    };

    // A record that no build wrote: version 100000, no previous version.
    GameSave()
    {
        Clear();
        SetWord(OFFSET_VERSION, 100000);
    }

    bool Accepted() const { return Word(OFFSET_RECORD_CHECK) == RECORD_CHECK; }
    s32 Version() const { return static_cast<s32>(Word(OFFSET_VERSION)); }
    s16 Task() const { return static_cast<s16>(bytes[OFFSET_TASK] | bytes[OFFSET_TASK + 1] << 8); }
    void SetTask(s16 task)
    {
        bytes[OFFSET_TASK] = static_cast<u8>(task);
        bytes[OFFSET_TASK + 1] = static_cast<u8>(static_cast<u16>(task) >> 8);
    }
};

struct GameSaveAdditional : SaveRecordBytes<68>
{
    enum
    {
        OFFSET_SIZE = 0,
        OFFSET_LOAD_COUNT = 4,
        OFFSET_RATE_PROMPT = 8,
        OFFSET_VEHICLE_PICKUP = 9,
        OFFSET_RESERVED_COUNTER = 12,
        OFFSET_RUNS_STARTED = 16,
        OFFSET_MARKERS = 20,
        OFFSET_FIRST_MISSILE_DUD = 21,
        OFFSET_STATS_PAGE = 22,
        OFFSET_LAST_NEWS = 24,
        OFFSET_RESERVED = 28,
    };

    GameSaveAdditional() { Clear(); }

    bool Accepted() const { return Word(OFFSET_SIZE) == SIZE; }
};

static_assert(sizeof(GameSave) == 328, "the main record is 328 bytes");
static_assert(sizeof(GameSaveAdditional) == 68, "the additional record is 68 bytes");
