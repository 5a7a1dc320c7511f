/*
 * Reads the laser table of a pacing file and picks laser patterns from it.
 * ParseAttribs_ElementFile collects the spawn steps and passes each lazer_pattern element to
 * ReadPattern. ReadPattern fills the next fixed slot with the pattern's duration and weight steps
 * and, for each laser, its on and off intervals, its first wait and its path of points. Update
 * sets Settings::SPAWN_LASER_PROB and each pattern weight from the steps at the current streak
 * distance. GetNewLazerPattern draws a pattern weighted by that weight times a recency factor that
 * drops to 0 when the pattern is picked and then climbs back; the getters give 0 or null for
 * indices out of range.
 */
#include "Game/LevelGeneration/LazerPatterns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include <tinyxml.h>

namespace
{
    // File times are frames of 1/60 s.
    const float LAZER_FRAME_SECONDS = 0.016666668f;
    // Point times are kept in milliseconds (frames × 16.67) and pattern and wait times in seconds
    // (frames × 0.0167): 30 frames become 500 ms or 0.5 s.
    const float LAZER_FRAME_MS = 16.666668f;
    // The first wait, in seconds, of a laser without initialWaitDelay: 30 frames.
    const float LAZER_DEFAULT_WAIT = 0.5f;

    // The attribute's text, fallback when absent.
    const char* LazerAttribute(TiXmlElement* e, const char* name, const char* fallback = "0")
    {
        const char* value = e->Attribute(name);
        return value ? value : fallback;
    }

    float LazerFloat(TiXmlElement* e, const char* name)
    {
        // atof gives 0 for text that is not a number, and the default fallback "0" gives 0 for a
        // missing attribute.
        return static_cast<float>(std::atof(LazerAttribute(e, name)));
    }

    // Truncated towards 0 and kept within 32 bits: a file's weight may be any number.
    s64 LazerDrawWeight(float product)
    {
        // Converting NaN or an out-of-range float to an integer is undefined, hence these checks;
        // NaN is the only value unequal to itself.
        if (product != product)
            return 0;
        // 2147483647 is not representable as a float and rounds to 2147483648, so every product at
        // or above that clamps to the largest 32-bit value.
        if (product >= 2147483647.0f)
            return 2147483647;
        if (product <= -2147483648.0f)
            return -2147483647 - 1;
        return static_cast<s64>(product);
    }

    float LazerFrames(TiXmlElement* e, const char* name, float unit)
    {
        return LazerFloat(e, name) * unit;
    }
}

LazerPatterns::LazerPatterns(const char* fileName) : spawnStepCount(0), patternCount(0), m_loaded(false)
{
    LoadContent(fileName);
}

LazerPatterns::~LazerPatterns()
{
    UnloadContent();
}

bool LazerPatterns::LoadContent(const char* fileName)
{
    // The counts are reset first so that a reload replaces the table instead of appending to it.
    patternCount = 0;
    spawnStepCount = 0;
    m_loaded = PacingTableFile::Load(fileName, "lazer_pattern_file",
                                     [this](TiXmlElement* element) { ParseAttribs_ElementFile(element); });
    return m_loaded;
}

void LazerPatterns::UnloadContent()
{
    patternCount = 0;
    spawnStepCount = 0;
}

void LazerPatterns::ParseAttribs_ElementFile(TiXmlElement* element)
{
    // Children other than probability and lazer_pattern are ignored.
    for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        const char* name = e->Value();
        if (std::strcmp(name, "probability") == 0)
            PacingTableFile::AppendStep(spawnSteps, spawnStepCount, MAX_SPAWN_STEPS, e, "laser table spawn");
        else if (std::strcmp(name, "lazer_pattern") == 0)
            ReadPattern(e);
    }
}

void LazerPatterns::ReadPattern(TiXmlElement* element)
{
    if (patternCount >= MAX_PATTERNS)
    {
        std::fprintf(stderr, "level: laser table: more than %u patterns, the rest dropped\n", MAX_PATTERNS);
        return;
    }
    // The slot is filled in place and counted only at the end, so a rejected pattern is
    // overwritten by the next one.
    LazerPatternsInfo& p = patterns[patternCount];
    // Every laser slot is cleared, not only those the file lists, because GetLazerCount and the
    // interval getters read them all.
    for (u32 l = 0; l < LazerPatternsInfo::MAX_LAZERS; ++l)
    {
        p.positionCount[l] = 0;
        p.onInterval[l] = p.offInterval[l] = 0;
        p.initialWaitDelay[l] = 0.0f;
    }
    p.stepCount = 0;
    p.patternTime = LazerFrames(element, "patternTime", LAZER_FRAME_SECONDS);
    // snprintf cuts a long name to the buffer and terminates it.
    std::snprintf(p.name, sizeof(p.name), "%s", LazerAttribute(element, "name", ""));

    for (TiXmlElement* s = element->FirstChildElement("probability"); s; s = s->NextSiblingElement("probability"))
        if (!PacingTableFile::AppendStep(p.steps, p.stepCount, LazerPatternsInfo::MAX_STEPS, s, "laser pattern"))
            break;
    p.weight = PacingTableFile::FirstValue(p.steps, p.stepCount);
    // A new pattern starts at full recency.
    p.recency = 1.0f;

    u32 lazers = 0;
    // The counter advances in the loop header, so afterwards it equals the number of lasers read,
    // or MAX_LAZERS when the limit stopped the loop.
    for (TiXmlElement* z = element->FirstChildElement("lazer"); z; z = z->NextSiblingElement("lazer"), ++lazers)
    {
        if (lazers >= LazerPatternsInfo::MAX_LAZERS)
        {
            std::fprintf(stderr, "level: laser pattern %s: more than %u lasers, the rest dropped\n", p.name,
                         LazerPatternsInfo::MAX_LAZERS);
            break;
        }
        // The low 16 bits, as the rhythm keeps them.
        p.onInterval[lazers] = static_cast<s16>(std::atoi(LazerAttribute(z, "onInterval")));
        p.offInterval[lazers] = static_cast<s16>(std::atoi(LazerAttribute(z, "offInterval")));
        // A laser without the attribute waits LAZER_DEFAULT_WAIT; one with it, even at 0, takes
        // the file value converted to seconds.
        p.initialWaitDelay[lazers] =
            z->Attribute("initialWaitDelay") ? LazerFrames(z, "initialWaitDelay", LAZER_FRAME_SECONDS) : LAZER_DEFAULT_WAIT;
        u32& count = p.positionCount[lazers];
        // Every element from the first "position" on is a point of the path, whatever its name.
        for (TiXmlElement* at = z->FirstChildElement("position"); at; at = at->NextSiblingElement())
        {
            if (count >= LazerPatternsInfo::MAX_POSITIONS)
            {
                std::fprintf(stderr, "level: laser pattern %s: more than %u positions, the rest dropped\n", p.name,
                             LazerPatternsInfo::MAX_POSITIONS);
                break;
            }
            LazerPositionInfo& point = p.positions[lazers][count++];
            // Only y is read, and x is always 0.
            point.position = _Vector2<float>(0.0f, LazerFloat(at, "y"));
            point.transitionTime = LazerFrames(at, "transitionTime", LAZER_FRAME_MS);
            point.holdTime = LazerFrames(at, "holdTime", LAZER_FRAME_MS);
        }
    }
    // A pattern counts only when its first laser has a point; later lasers may have none, and
    // GetLazerCount skips those.
    if (lazers > 0 && p.positionCount[0] > 0)
        ++patternCount;
}

void LazerPatterns::Update()
{
    const float s = game_work.pLevel ? static_cast<float>(game_work.pLevel->GetStreakDistanceRan()) : 0.0f;
    Settings::SPAWN_LASER_PROB = PacingTableFile::StepValue(spawnSteps, spawnStepCount, s);
    for (u32 i = 0; i < patternCount; ++i)
    {
        LazerPatternsInfo& p = patterns[i];
        // Unlike the spawn weight, a pattern weighs nothing until one of its steps is reached.
        bool reached = false;
        // The pattern counts as reached once any step starts at or below s. With steps starting at
        // 100 and 300, the weight is 0 below 100 and StepValue decides from 100 on. A pattern with
        // no steps weighs 0 here, though Reset gives it its first value.
        for (u32 k = 0; k < p.stepCount && !reached; ++k)
            reached = p.steps[k].startDistance <= s;
        p.weight = reached ? PacingTableFile::StepValue(p.steps, p.stepCount, s) : 0.0f;
    }
}

void LazerPatterns::Reset()
{
    Settings::SPAWN_LASER_PROB = PacingTableFile::FirstValue(spawnSteps, spawnStepCount);
    for (u32 i = 0; i < patternCount; ++i)
    {
        patterns[i].weight = PacingTableFile::FirstValue(patterns[i].steps, patterns[i].stepCount);
        // Reset also restores every recency to 1.
        patterns[i].recency = 1.0f;
    }
}

int LazerPatterns::GetNewLazerPattern()
{
    // Draw weights are 64-bit, so summing clamped 32-bit values does not overflow.
    s64 draw[MAX_PATTERNS];
    s64 sum = 0;
    for (u32 i = 0; i < patternCount; ++i)
    {
        // For example, weight 10 at recency 0.75 gives 7.5, which draws as 7.
        draw[i] = LazerDrawWeight(patterns[i].weight * patterns[i].recency);
        sum += draw[i];
    }
    // -1 means no pattern: an empty table, all weights 0, or a sum pulled to 0 or below by
    // negative weights.
    if (sum <= 0)
        return -1;
    // genrand_int31 gives 0 to 2^31-1, and the modulo maps that into [0, sum).
    const s64 r = static_cast<s64>(MathHelper::mt.genrand_int31()) % sum;
    int chosen = -1;
    s64 t = 0;
    // A cumulative walk: with draws 4, 0 and 6 the sum is 10, so r from 0 to 3 picks pattern 0 and
    // r from 4 to 9 picks pattern 2.
    for (u32 i = 0; i < patternCount && chosen < 0; ++i)
    {
        if (draw[i] + t > r)
            chosen = static_cast<int>(i);
        else
            t += draw[i];
    }
    if (chosen < 0)
        return -1;
    for (u32 i = 0; i < patternCount; ++i)
    {
        float& recency = patterns[i].recency;
        // The chosen pattern drops to 0 and every other climbs by 0.25 up to 1. A pattern just
        // picked therefore has no chance on the next draw and is back to full weight after four
        // more draws.
        recency = static_cast<int>(i) == chosen ? 0.0f : (recency + 0.25f < 1.0f ? recency + 0.25f : 1.0f);
    }
    return chosen;
}

u32 LazerPatterns::GetLazerCount(u32 pattern) const
{
    if (pattern >= patternCount)
        return 0;
    u32 count = 0;
    // Counts the lasers that have at least one point, wherever they sit among the slots.
    for (u32 l = 0; l < LazerPatternsInfo::MAX_LAZERS; ++l)
        count += patterns[pattern].positionCount[l] != 0 ? 1u : 0u;
    return count;
}

u32 LazerPatterns::GetLazerPositionCount(u32 pattern, u32 lazer) const
{
    return pattern < patternCount && lazer < LazerPatternsInfo::MAX_LAZERS ? patterns[pattern].positionCount[lazer] : 0;
}

LazerPositionInfo* LazerPatterns::GetLazerPositionInfo(u32 pattern, u32 lazer, u32 position)
{
    // GetLazerPositionCount gives 0 for a bad pattern or laser, so any bad index returns null
    // before the array is read.
    if (position >= GetLazerPositionCount(pattern, lazer))
        return nullptr;
    return &patterns[pattern].positions[lazer][position];
}

// The laser index is checked too: a restored laser hands in whatever its record held.
s16 LazerPatterns::GetLazerOnInterval(u32 pattern, u32 lazer) const
{
    return pattern < patternCount && lazer < LazerPatternsInfo::MAX_LAZERS ? patterns[pattern].onInterval[lazer] : 0;
}

s16 LazerPatterns::GetLazerOffInterval(u32 pattern, u32 lazer) const
{
    return pattern < patternCount && lazer < LazerPatternsInfo::MAX_LAZERS ? patterns[pattern].offInterval[lazer] : 0;
}

float LazerPatterns::GetLazerInitialWaitDelay(u32 pattern, u32 lazer) const
{
    return pattern < patternCount && lazer < LazerPatternsInfo::MAX_LAZERS ? patterns[pattern].initialWaitDelay[lazer]
                                                                           : 0.0f;
}

float LazerPatterns::GetPatternDuration(u32 pattern) const
{
    // Seconds, converted from frames when read.
    return pattern < patternCount ? patterns[pattern].patternTime : 0.0f;
}

const char* LazerPatterns::GetLazerName(u32 pattern) const
{
    // Null for an unknown pattern; otherwise the name buffer, which may be empty.
    return pattern < patternCount ? patterns[pattern].name : nullptr;
}
