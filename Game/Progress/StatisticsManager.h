/*
 * Tracks the game's per-key counters in one shared instance reached through GetInstance. Every
 * accessor indexes m_stats with std::map's operator[], so reading or writing an unknown key
 * inserts an entry with value 0 and empty texts. Categories group keys from the same map for
 * display, and their order in m_categories is the page order used by GetCategory. Reset empties
 * both containers, so categories stay empty until LoadStatSettings runs again.
 */
#pragma once
// The player's lifetime statistics: one unsigned 32-bit counter per key (the StringHash of
// the key text), and the display description of "xml/statisticsInfo.xml" that turns a
// counter into text for the shop's statistics page.

#include <map>
#include <vector>

#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"

// The constructor is private and copying is deleted, so GetInstance is the only way to reach an
// instance.
class StatisticsManager
{
public:
    // One entry of m_stats: the counter and the texts used to show it. An entry created by a plain
    // read or write has empty texts.
    struct STAT_INFO
    {
        // Starts at 0, so a key touched for the first time by any accessor reads as 0.
        u32 m_value = 0;
        Ombrel::AsciiString m_title;
        Ombrel::AsciiString m_format;
        Ombrel::AsciiString m_formatSingular;
    };

    // One group on the statistics page, with the colours for its heading and rows. The default
    // colours are white text with a black stroke.
    struct STAT_CATEGORY
    {
        Ombrel::AsciiString m_id;
        Ombrel::AsciiString m_title;
        // Keys into m_stats, using the same StringHash values as KEYS, kept in the order they are
        // listed.
        std::vector<u32> m_statKeys;
        Colour m_titleColourBase = Colour::White;
        Colour m_titleColourMid = Colour::White;
        Colour m_titleColourStroke = Colour::Black;
        Colour m_statTitlesColour = Colour::White;
        Colour m_statValuesColour = Colour::White;
    };

    // The 64 keys, consecutive in this order: the level's per-run reset walks the six
    // STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_ members from the first.
    static const u32 KEYS[64];

    // Each name is a reference to its KEYS slot, not a copy. Which statistic a name stands for
    // therefore depends only on the order of KEYS.
    static inline const u32& STATISTICS_TYPE_BEST_DISTANCE = KEYS[0];
    static inline const u32& STATISTICS_TYPE_BEST_COINS_COLLECTED = KEYS[1];
    static inline const u32& STATISTICS_TYPE_BEST_TOKENS_COLLECTED = KEYS[2];
    static inline const u32& STATISTICS_TYPE_BEST_SCIENTISTS_SCATTERED = KEYS[3];
    static inline const u32& STATISTICS_TYPE_TOTAL_TIME_SPENT_IN_GAME = KEYS[4];
    static inline const u32& STATISTICS_TYPE_TOTAL_GAMES_PLAYED = KEYS[5];
    static inline const u32& STATISTICS_TYPE_TOTAL_DISTANCE_COVERED = KEYS[6];
    static inline const u32& STATISTICS_TYPE_TOTAL_COINS_COLLECTED = KEYS[7];
    static inline const u32& STATISTICS_TYPE_TOTAL_TOKENS_COLLECTED = KEYS[8];
    static inline const u32& STATISTICS_TYPE_TOTAL_SCIENTISTS_SCATTERED = KEYS[9];
    static inline const u32& STATISTICS_TYPE_TOTAL_PRIZES_WON = KEYS[10];
    static inline const u32& STATISTICS_TYPE_TOTAL_PRIZES_LOST = KEYS[11];
    static inline const u32& STATISTICS_TYPE_TOTAL_COINS_SPENT = KEYS[12];
    static inline const u32& STATISTICS_TYPE_TOTAL_MISSIONS_COMPLETED = KEYS[13];
    static inline const u32& STATISTICS_TYPE_VEHICLE_BEST_MECH = KEYS[14];
    static inline const u32& STATISTICS_TYPE_VEHICLE_BEST_HOG = KEYS[15];
    static inline const u32& STATISTICS_TYPE_VEHICLE_BEST_BIRD = KEYS[16];
    static inline const u32& STATISTICS_TYPE_VEHICLE_BEST_GRAVITY = KEYS[17];
    static inline const u32& STATISTICS_TYPE_VEHICLE_BEST_TELEPORTER = KEYS[18];
    static inline const u32& STATISTICS_TYPE_VEHICLE_BEST_DRAGON = KEYS[19];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED = KEYS[20];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_MECH = KEYS[21];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_HOG = KEYS[22];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_BIRD = KEYS[23];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_GRAVITY = KEYS[24];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_TELEPORTER = KEYS[25];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_DRAGON = KEYS[26];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_MECH = KEYS[27];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_HOG = KEYS[28];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_BIRD = KEYS[29];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_GRAVITY = KEYS[30];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_TELEPORTER = KEYS[31];
    static inline const u32& STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_DRAGON = KEYS[32];
    static inline const u32& STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_MECH = KEYS[33];
    static inline const u32& STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_HOG = KEYS[34];
    static inline const u32& STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_BIRD = KEYS[35];
    static inline const u32& STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_GRAVITY = KEYS[36];
    static inline const u32& STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_TELEPORTER = KEYS[37];
    static inline const u32& STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_DRAGON = KEYS[38];
    static inline const u32& STATISTICS_TYPE_DEATH_ELECTRICITY = KEYS[39];
    static inline const u32& STATISTICS_TYPE_DEATH_LASER = KEYS[40];
    static inline const u32& STATISTICS_TYPE_DEATH_MISSILE = KEYS[41];
    static inline const u32& STATISTICS_TYPE_DEATH_DISTANCE_COVERED = KEYS[42];
    static inline const u32& STATISTICS_TYPE_DEATH_COINS_COLLECTED = KEYS[43];
    static inline const u32& STATISTICS_TYPE_DEATH_TOKENS_COLLECTED = KEYS[44];
    static inline const u32& STATISTICS_TYPE_DEATH_DISTANCE_SLID = KEYS[45];
    static inline const u32& STATISTICS_TYPE_GADGETS_BOUGHT = KEYS[46];
    static inline const u32& STATISTICS_TYPE_GADGET_SPECIAL_COMBOS = KEYS[47];
    static inline const u32& STATISTICS_TYPE_GADGETS_PIGS = KEYS[48];
    static inline const u32& STATISTICS_TYPE_GADGETS_GEMS = KEYS[49];
    static inline const u32& STATISTICS_TYPE_GADGETS_INSTABALL = KEYS[50];
    static inline const u32& STATISTICS_TYPE_GADGETS_DISTANCE_SLID = KEYS[51];
    static inline const u32& STATISTICS_TYPE_GADGETS_MISSILES = KEYS[52];
    static inline const u32& STATISTICS_TYPE_GADGETS_WEEDS = KEYS[53];
    static inline const u32& STATISTICS_TYPE_GADGETS_AIRTOVLOS = KEYS[54];
    static inline const u32& STATISTICS_TYPE_GADGETS_TOKENS = KEYS[55];
    static inline const u32& STATISTICS_TYPE_GADGETS_LUCKY_LAST = KEYS[56];
    static inline const u32& STATISTICS_TYPE_GADGETS_NAKED = KEYS[57];
    static inline const u32& STATISTICS_TYPE_GADGETS_FREE_RIDE = KEYS[58];
    static inline const u32& STATISTICS_TYPE_GADGETS_FROZEN_SCIENTISTS = KEYS[59];
    static inline const u32& STATISTICS_TYPE_GADGETS_DOG_DIST = KEYS[60];
    static inline const u32& STATISTICS_TYPE_GADGET_DOG_COINS = KEYS[61];
    static inline const u32& STATISTICS_TYPE_GADGETS_ZAPPERS_POPPED = KEYS[62];
    static inline const u32& STATISTICS_TYPE_GADGETS_BOOSTS_COLLECTED = KEYS[63];

    // Returns the single shared manager.
    static StatisticsManager* GetInstance();
    // Back to the state of first use: no values and no categories.
    void Reset()
    {
        m_stats.clear();
        // Categories are cleared as well, so any pointer from GetCategory dangles after this call.
        m_categories.clear();
    }

    // Reading creates the entry (value 0) as every other operation does.
    u32 GetValue(u32 key) { return m_stats[key].m_value; }
    // Creates the entry if it is absent, leaving its texts empty.
    void SetValue(u32 key, u32 value) { m_stats[key].m_value = value; }
    // Wraps modulo 2^32.
    void IncrementValue(u32 key, u32 amount) { SetValue(key, GetValue(key) + amount); }
    // Returns a reference into the map. A std::map reference stays valid when other keys are
    // inserted, but not after Reset clears the map.
    STAT_INFO& GetStat(u32 key) { return m_stats[key]; }
    const char* GetTitle(u32 key);
    const char* GetDescription(u32 key);
    char* GetFormatedValueString(u32 key, char* buffer, int size);
    // index must lie in [0, GetCategorySize()); the vector is indexed unchecked. The pointer is
    // good only until m_categories is cleared or refilled.
    const STAT_CATEGORY* GetCategory(int index) const { return &m_categories[index]; }
    int GetCategorySize() const { return static_cast<int>(m_categories.size()); }
    void LoadStatSettings(const char* fileName);
    bool SaveState(Ombrel::File* file) const;
    // Adds to what is held: keys the record lacks keep their values; a record cut short
    // changes nothing.
    bool LoadState(Ombrel::File* file);

    // Counts every key ever touched, including keys that were only read, because GetValue inserts
    // them.
    size_t GetEntryCount() const { return m_stats.size(); }

private:
    StatisticsManager() {}
    StatisticsManager(const StatisticsManager&) = delete;
    StatisticsManager& operator=(const StatisticsManager&) = delete;

    // std::map keeps entries sorted by key number, so walking it gives hash order, not KEYS order.
    std::map<u32, STAT_INFO> m_stats;
    // Held in the order the categories were added; GetCategory indexes into this vector.
    std::vector<STAT_CATEGORY> m_categories;
};

// The decimal value with a comma before every group of three digits, cut to what fits in
// size bytes (always terminated); returns buffer.
char* itoa_commas(u32 value, char* buffer, int size);
