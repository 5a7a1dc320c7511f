/*
 * Builds the coin table from a pacing file and picks coin patterns from it. LoadContent has
 * PacingTableFile::Load hand an element to ParseAttribs_ElementFile, which collects the spawn
 * steps, the four placement weights and one entry per coin_pattern element. Each entry's grid
 * comes through LoadPattern into allCoinPatterns, a cache shared by every instance. Update sets
 * Settings::SPAWN_COIN_PROB and each entry weight from the steps at the current streak distance,
 * and Reset returns them to their first steps. GetCoinPattern draws a pattern at random in
 * proportion to the weights.
 */
#include "Game/LevelGeneration/CoinManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

std::map<u32, COIN_PATTERN> CoinManager::allCoinPatterns;

namespace
{
    // Cells are whole grid coordinates, so touching means the same cell or one of its eight
    // neighbours: (2,3) touches (3,4) but not (4,3).
    bool CoinCellsTouch(const _Vector2<float>& a, const _Vector2<float>& b)
    {
        return std::fabs(a.x - b.x) <= 1.0f && std::fabs(a.y - b.y) <= 1.0f;
    }
}

CoinManager::CoinManager(const char* name)
    : spawnStepCount(0), entryCount(0), bottomWeight(0), topWeight(0), bottomHalfWeight(0), topHalfWeight(0),
      m_loaded(false)
{
    LoadContent(name);
}

CoinManager::~CoinManager()
{
    UnloadContent();
}

bool CoinManager::LoadContent(const char* name)
{
    // The counts are reset first so that a reload replaces the table instead of appending to it.
    entryCount = 0;
    spawnStepCount = 0;
    m_loaded = PacingTableFile::Load(name, "coin_pattern_file",
                                     [this](TiXmlElement* element) { ParseAttribs_ElementFile(element); });
    return m_loaded;
}

void CoinManager::UnloadContent()
{
    entryCount = 0;
    spawnStepCount = 0;
    // The cache is static and shared, so this drops the patterns that the entries of every
    // CoinManager point at.
    allCoinPatterns.clear();
}

void CoinManager::ParseAttribs_ElementFile(TiXmlElement* element)
{
    // The weights are zeroed before each parse, so any weight the table does not set stays 0.
    bottomWeight = topWeight = bottomHalfWeight = topHalfWeight = 0;
    for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        const char* name = e->Value();
        // Each child is tried in turn as a spawn step, then as a weight ReadWeight accepts, then
        // as a coin_pattern; a child that matches none of these is skipped.
        if (std::strcmp(name, "probability") == 0)
            PacingTableFile::AppendStep(spawnSteps, spawnStepCount, MAX_SPAWN_STEPS, e, "coin table spawn");
        else if (PacingTableFile::ReadWeight(e, bottomWeight, topWeight, bottomHalfWeight, topHalfWeight))
            continue;
        else if (std::strcmp(name, "coin_pattern") == 0)
        {
            const char* fileName = e->Attribute("filename");
            if (!fileName)
            {
                std::fprintf(stderr, "level: coin table: a coin_pattern without a filename, skipped\n");
                continue;
            }
            COIN_PATTERN* pattern = LoadPattern(fileName);
            // A pattern without coins, including one whose file failed to load, is never entered
            // but stays in the cache.
            if (pattern->groups.empty())
                continue;
            // The pattern is loaded and cached before this limit check, so a dropped entry still
            // adds to the cache.
            if (entryCount >= MAX_ENTRIES)
            {
                std::fprintf(stderr, "level: coin table: more than %u patterns, the rest dropped\n", MAX_ENTRIES);
                continue;
            }
            CoinPatternEntry& entry = entries[entryCount];
            entry.pattern = pattern;
            entry.stepCount = 0;
            // Entry steps are this element's own probability children, read until AppendStep
            // refuses one.
            for (TiXmlElement* s = e->FirstChildElement("probability"); s; s = s->NextSiblingElement("probability"))
                if (!PacingTableFile::AppendStep(entry.steps, entry.stepCount, MAX_ENTRY_STEPS, s, "coin pattern"))
                    break;
            // The weight starts at the first step's value and holds it until Update runs.
            entry.weight = PacingTableFile::FirstValue(entry.steps, entry.stepCount);
            ++entryCount;
        }
    }
}

COIN_PATTERN* CoinManager::LoadPattern(const char* fileName)
{
    // Keyed by the hash of the file name, so every table naming the same file shares one pattern.
    const u32 key = StringHash(fileName);
    auto found = allCoinPatterns.find(key);
    if (found != allCoinPatterns.end())
        return &found->second;
    COIN_PATTERN pattern;
    pattern.nameHash = key;
    Ombrel::File file(fileName, Ombrel::File::READ, 0);
    // A file that fails to open or load leaves the pattern empty, and that empty pattern is cached
    // too.
    if (file.Open(nullptr) && file.Load(nullptr, 0))
    {
        const u8* bytes = static_cast<const u8*>(file.Data());
        u32 column = 0;
        u32 row = 0;
        // Each byte is one column: '1' adds a coin, a line feed ends the row and offers its length
        // as the width, and any other byte, a carriage return included, only advances the column.
        // For example, "1 1\n011\n" gives coins at (0,0), (2,0), (1,1) and (2,1), with 2 rows and
        // width 3.
        for (u32 i = 0; i < file.Size(); ++i)
        {
            if (bytes[i] == '1')
            {
                AddCoinToGroup(_Vector2<float>(static_cast<float>(column), static_cast<float>(row)), &pattern);
                ++column;
            }
            else if (bytes[i] == '\n')
            {
                ++row;
                if (column > pattern.width)
                    pattern.width = column;
                column = 0;
            }
            else
                ++column;
        }
        // A last line without a line feed adds its coins but neither a row nor a width.
        pattern.rows = row;
    }
    file.Close();
    // Adding coins one at a time can split one connected shape: (0,0) and (2,0) start as two
    // groups, and (1,1) joins only the first. Passes repeat until one merges nothing.
    while (MergeGroups(&pattern))
    {
    }
    // Returns a pointer into the map, which std::map keeps valid until the entry is erased;
    // UnloadContent erases them all.
    return &(allCoinPatterns[key] = pattern);
}

// Joins the first group that holds a touching coin, without checking whether later groups touch as
// well; MergeGroups joins those afterwards.
void CoinManager::AddCoinToGroup(_Vector2<float> cell, COIN_PATTERN* pattern)
{
    for (COIN_GROUP& group : pattern->groups)
        for (const _Vector2<float>& coin : group.coins)
            if (CoinCellsTouch(coin, cell))
            {
                group.coins.push_back(cell);
                return;
            }
    COIN_GROUP group;
    group.coins.push_back(cell);
    pattern->groups.push_back(group);
}

bool CoinManager::ShouldMergeGroup(const COIN_GROUP* a, const COIN_GROUP* b)
{
    if (!a || !b)
        return false;
    for (const _Vector2<float>& p : a->coins)
        for (const _Vector2<float>& q : b->coins)
            if (CoinCellsTouch(p, q))
                return true;
    return false;
}

// Compares each group only with the last kept group before it in list order. Erasing from a
// std::list leaves previous valid, so the next group is compared with the same survivor.
bool CoinManager::MergeGroups(COIN_PATTERN* pattern)
{
    bool merged = false;
    COIN_GROUP* previous = nullptr;
    for (auto it = pattern->groups.begin(); it != pattern->groups.end();)
    {
        if (previous && ShouldMergeGroup(previous, &*it))
        {
            previous->coins.insert(previous->coins.end(), it->coins.begin(), it->coins.end());
            it = pattern->groups.erase(it);
            merged = true;
        }
        else
        {
            previous = &*it;
            ++it;
        }
    }
    // Recomputed on every pass, so the value left describes the final grouping: groups of 3 and 8
    // coins set it, groups of 6 and 8 do not.
    pattern->hasSmallGroup = false;
    for (const COIN_GROUP& group : pattern->groups)
        if (group.coins.size() <= 5)
            pattern->hasSmallGroup = true;
    return merged;
}

void CoinManager::Update()
{
    // The streak distance, or 0 without a level, selects the current step of every table.
    const float s = game_work.pLevel ? static_cast<float>(game_work.pLevel->GetStreakDistanceRan()) : 0.0f;
    Settings::SPAWN_COIN_PROB = PacingTableFile::StepValue(spawnSteps, spawnStepCount, s);
    for (u32 i = 0; i < entryCount; ++i)
        entries[i].weight = PacingTableFile::StepValue(entries[i].steps, entries[i].stepCount, s);
}

void CoinManager::Reset()
{
    Settings::SPAWN_COIN_PROB = PacingTableFile::FirstValue(spawnSteps, spawnStepCount);
    for (u32 i = 0; i < entryCount; ++i)
        entries[i].weight = PacingTableFile::FirstValue(entries[i].steps, entries[i].stepCount);
}

COIN_PATTERN* CoinManager::GetCoinPattern()
{
    if (entryCount == 0)
        return nullptr;
    MissionManager* missions = MissionManager::GetInstance();
    // While a coin-group objective is active, patterns holding a group of 5 coins or fewer are
    // left out of the draw.
    const bool restricted =
        missions->IsObjectiveType(OBJECTIVE_COIN_GROUPS) || missions->IsObjectiveType(OBJECTIVE_COIN_GROUPS_TOTAL);
    auto eligible = [restricted](const CoinPatternEntry& e) { return !restricted || !e.pattern->hasSmallGroup; };
    int sum = 0;
    for (u32 i = 0; i < entryCount; ++i)
        if (eligible(entries[i]))
            sum += static_cast<int>(entries[i].weight);
    // When nothing is eligible or no weight is above 0, the first entry is returned even if it is
    // not eligible.
    if (sum <= 0)
        return entries[0].pattern;
    // Weights are truncated to int. With eligible weights 3, 0 and 5 the sum is 8: r from 0 to 2
    // picks the first entry and r from 3 to 7 the third.
    const int r = static_cast<int>(MathHelper::mt.genrand_int31() % sum);
    int total = 0;
    for (u32 i = 0; i < entryCount; ++i)
    {
        if (!eligible(entries[i]))
            continue;
        total += static_cast<int>(entries[i].weight);
        if (total > r)
            return entries[i].pattern;
    }
    // Falls back to the first entry when the running total never passes r.
    return entries[0].pattern;
}
