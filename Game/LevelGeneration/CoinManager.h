#pragma once
// The coin table of a pacing set: the steps of the coin spawn weight over the streak
// distance, the four placement weights and up to 64 coin patterns with the steps of their
// choice weights. A pattern is a plain-text grid ("1" is a coin) read once for the whole
// program and sorted into groups of touching coins.

#include <list>
#include <map>

#include "Game/LevelGeneration/PacingTables.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TiXmlElement;

struct COIN_GROUP
{
    // Grid cells: x the column, y the row, from 0 at the file's first character.
    std::list<_Vector2<float>> coins;
};

struct COIN_PATTERN
{
    std::list<COIN_GROUP> groups;
    // Line feeds in the file.
    u32 rows = 0;
    // The longest line ended by a line feed.
    u32 width = 0;
    u32 nameHash = 0;
    // Some group holds 5 coins or fewer.
    bool hasSmallGroup = false;
};

struct CoinPatternEntry
{
    COIN_PATTERN* pattern;
    float weight;
    ProbabilityStep steps[16];
    u32 stepCount;
};

class CoinManager : public Ombrel::ReferenceCounter
{
public:
    static constexpr u32 MAX_SPAWN_STEPS = 16;
    static constexpr u32 MAX_ENTRIES = 64;
    static constexpr u32 MAX_ENTRY_STEPS = 16;
    // Active mission objectives that count coin groups.
    static constexpr int OBJECTIVE_COIN_GROUPS = 46;
    static constexpr int OBJECTIVE_COIN_GROUPS_TOTAL = 47;

    explicit CoinManager(const char* name);
    ~CoinManager() override;

    // Reads the file once; false (IsLoaded) when it does not load.
    bool LoadContent(const char* name);
    void UnloadContent();
    bool IsLoaded() const { return m_loaded; }

    void Update();
    void Reset();
    // Null only for a table without entries.
    COIN_PATTERN* GetCoinPattern();
    int GetBottomWeightPercent() const { return bottomWeight; }
    int GetTopWeightPercent() const { return topWeight; }
    int GetBottomHalfWeightPercent() const { return bottomHalfWeight; }
    int GetTopHalfWeightPercent() const { return topHalfWeight; }

    // Reads and groups a grid file once; a missing file gives an empty pattern, also cached.
    static COIN_PATTERN* LoadPattern(const char* fileName);
    // One pass merging each group into the surviving group before it when they touch.
    static bool MergeGroups(COIN_PATTERN* pattern);

    ProbabilityStep spawnSteps[MAX_SPAWN_STEPS];
    u32 spawnStepCount;
    CoinPatternEntry entries[MAX_ENTRIES];
    u32 entryCount;
    s32 bottomWeight;
    s32 topWeight;
    s32 bottomHalfWeight;
    s32 topHalfWeight;

    static std::map<u32, COIN_PATTERN> allCoinPatterns;

private:
    void ParseAttribs_ElementFile(TiXmlElement* element);
    static void AddCoinToGroup(_Vector2<float> cell, COIN_PATTERN* pattern);
    static bool ShouldMergeGroup(const COIN_GROUP* a, const COIN_GROUP* b);

    bool m_loaded;
};
