/*
 * Loads a zapper table from XML and keeps its weights current as the streak distance grows.
 * Parsing reads three kinds of children. "probability" steps drive the zapper spawn weight, four
 * placement weights come through ReadWeight, and "obstacle_pattern" entries fill up to 64 slots,
 * each with settings and its own weight steps. Update writes the spawn weight for the current
 * streak into Settings::SPAWN_GATE_PROB and refreshes every pattern's weight, and Reset uses first
 * steps instead. GetObstaclePattern draws a pattern by those weights, leaving out patterns not
 * allowed beside an existing laser.
 */
#include "Game/LevelGeneration/ObstaclePatterns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

namespace
{
    // The first child element of that name: its "value", else its "Value", else null.
    const char* GetElementInfo(const char* name, TiXmlElement* element)
    {
        TiXmlElement* child = element->FirstChildElement(name);
        if (!child)
            return nullptr;
        const char* value = child->Attribute("value");
        // The lower-case attribute wins when both are present.
        return value ? value : child->Attribute("Value");
    }

    bool ZapperIsOneOf(const char* text, const char* a, const char* b, const char* c)
    {
        // Only these exact spellings match, so any other value counts as no match.
        return std::strcmp(text, a) == 0 || std::strcmp(text, b) == 0 || std::strcmp(text, c) == 0;
    }
}

ObstaclePatterns::ObstaclePatterns(const char* fileName)
    : spawnStepCount(0), patternCount(0), bottomWeight(0), topWeight(0), bottomHalfWeight(0), topHalfWeight(0),
      m_loaded(false)
{
    LoadContent(fileName);
}

ObstaclePatterns::~ObstaclePatterns()
{
    UnloadContent();
}

bool ObstaclePatterns::LoadContent(const char* fileName)
{
    patternCount = 0;
    spawnStepCount = 0;
    m_loaded = PacingTableFile::Load(fileName, "obstacle_pattern_file",
                                     [this](TiXmlElement* element) { ParseAttribs_ElementFile(element); });
    return m_loaded;
}

void ObstaclePatterns::UnloadContent()
{
    patternCount = 0;
    spawnStepCount = 0;
}

void ObstaclePatterns::ParseAttribs_ElementFile(TiXmlElement* element)
{
    // Zeroed first, so a weight the file omits reads 0 rather than keeping an earlier load's
    // value.
    bottomWeight = topWeight = bottomHalfWeight = topHalfWeight = 0;
    for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        const char* name = e->Value();
        // Elements are tried as steps, then as a weight, then as a pattern, and other names are
        // ignored.
        if (std::strcmp(name, "probability") == 0)
            PacingTableFile::AppendStep(spawnSteps, spawnStepCount, MAX_SPAWN_STEPS, e, "zapper table spawn");
        else if (PacingTableFile::ReadWeight(e, bottomWeight, topWeight, bottomHalfWeight, topHalfWeight))
            continue;
        else if (std::strcmp(name, "obstacle_pattern") == 0)
        {
            if (patternCount >= MAX_PATTERNS)
            {
                std::fprintf(stderr, "level: zapper table: more than %u patterns, the rest dropped\n", MAX_PATTERNS);
                continue;
            }
            // The count is raised before the fields are filled.
            ObstaclePatternInfo& p = patterns[patternCount++];
            const char* v;
            p.minScale = (v = GetElementInfo("minScale", e)) ? static_cast<float>(std::atof(v)) : 0.0f;
            p.maxScale = (v = GetElementInfo("maxScale", e)) ? static_cast<float>(std::atof(v)) : 0.0f;
            p.scaleTime = (v = GetElementInfo("scaleTime", e)) ? std::atoi(v) : 0;
            p.onInterval = (v = GetElementInfo("onInterval", e)) ? std::atoi(v) : 0;
            p.offInterval = (v = GetElementInfo("offInterval", e)) ? std::atoi(v) : 0;
            p.rotateTime = (v = GetElementInfo("rotateTime", e)) ? std::atoi(v) : 0;
            // Through a float to unsigned: a negative angle becomes 0, then the low 16 bits.
            const float angle = (v = GetElementInfo("startAngle", e)) ? static_cast<float>(std::atoi(v)) : 0.0f;
            // "-30" gives 0 and "70000" gives 70000 − 65536 = 4464.
            p.startAngle = static_cast<u16>(angle < 0.0f ? 0u : static_cast<u32>(angle));
            // A missing value means clockwise, and a present one other than a true spelling means
            // not.
            p.clockwise = (v = GetElementInfo("clockwise", e)) ? ZapperIsOneOf(v, "true", "TRUE", "True") : true;
            // Missing bounds fall back to the start intervals.
            p.minInterval = (v = GetElementInfo("minInterval", e)) ? static_cast<float>(std::atof(v))
                                                                    : Settings::START_MIN_SPAWN_INTERVAL;
            p.maxInterval = (v = GetElementInfo("maxInterval", e)) ? static_cast<float>(std::atof(v))
                                                                    : Settings::START_MAX_SPAWN_INTERVAL;
            p.allowedWithLasers =
                (v = GetElementInfo("allowedWithLasers", e)) ? !ZapperIsOneOf(v, "false", "FALSE", "False") : true;
            p.stepCount = 0;
            // Stops at the first step the helper refuses.
            for (TiXmlElement* s = e->FirstChildElement("probability"); s; s = s->NextSiblingElement("probability"))
                if (!PacingTableFile::AppendStep(p.steps, p.stepCount, MAX_PATTERN_STEPS, s, "zapper pattern"))
                    break;
            p.weight = PacingTableFile::FirstValue(p.steps, p.stepCount);
        }
    }
}

void ObstaclePatterns::Update()
{
    const float s = game_work.pLevel ? static_cast<float>(game_work.pLevel->GetStreakDistanceRan()) : 0.0f;
    Settings::SPAWN_GATE_PROB = PacingTableFile::StepValue(spawnSteps, spawnStepCount, s);
    for (u32 i = 0; i < patternCount; ++i)
        patterns[i].weight = PacingTableFile::StepValue(patterns[i].steps, patterns[i].stepCount, s);
}

void ObstaclePatterns::Reset()
{
    Settings::SPAWN_GATE_PROB = PacingTableFile::FirstValue(spawnSteps, spawnStepCount);
    for (u32 i = 0; i < patternCount; ++i)
        patterns[i].weight = PacingTableFile::FirstValue(patterns[i].steps, patterns[i].stepCount);
}

ObstaclePatternInfo* ObstaclePatterns::GetObstaclePattern()
{
    // A table without patterns has none to give, not even its first.
    if (patternCount == 0)
        return nullptr;
    if (game_work.pLevel && game_work.pLevel->IsTutorial())
        return &patterns[0];
    // Any laser actor counts here, active or not.
    const bool laser = ActorManager::Instance()->GetActor(4, 0, nullptr) != nullptr;
    auto candidate = [laser](const ObstaclePatternInfo& p) { return !laser || p.allowedWithLasers; };
    // Each weight is truncated to int before summing, so 2.7 and 3.2 add to 5.
    int sum = 0;
    for (u32 i = 0; i < patternCount; ++i)
        if (candidate(patterns[i]))
            sum += static_cast<int>(patterns[i].weight);
    // With no weight to draw from, the first pattern is returned even when it is not allowed with
    // lasers.
    if (sum == 0)
        return &patterns[0];
    // A running sum picks the pattern: weights 2, 0, 3 give 5, with r 0–1 choosing the first and
    // 2–4 the third. A zero-weight pattern is never drawn.
    const int r = static_cast<int>(MathHelper::mt.genrand_int31() % sum);
    int t = 0;
    for (u32 i = 0; i < patternCount; ++i)
    {
        if (!candidate(patterns[i]))
            continue;
        const int w = static_cast<int>(patterns[i].weight);
        if (w + t > r)
            return &patterns[i];
        t += w;
    }
    return &patterns[0];
}
