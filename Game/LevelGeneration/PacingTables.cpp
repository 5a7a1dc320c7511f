/*
 * Reads the pacing table files and evaluates their distance steps. Load opens a file under "xml/"
 * and hands each element of one name to a reader callback. That callback can use Step or
 * AppendStep to fill a caller's fixed step array, and ReadWeight for the four height weights.
 * StepValue then picks the value in force at a given streak distance.
 */
#include "Game/LevelGeneration/PacingTables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

namespace
{
    const char* PacingTableAttribute(TiXmlElement* e, const char* name)
    {
        const char* value = e->Attribute(name);
        return value ? value : "0";
    }
}

bool PacingTableFile::Load(const char* name, const char* elementName, const std::function<void(TiXmlElement*)>& read)
{
    char path[256];
    std::snprintf(path, sizeof(path), "xml/%s", name ? name : "");
    Ombrel::XmlDocument document(path);
    // Read once: a file that does not load is reported by the pacing system, which stops.
    if (!document.LoadFile())
        return false;
    Ombrel::ForEachElementNamed(&document, elementName, read);
    return true;
}

ProbabilityStep PacingTableFile::Step(TiXmlElement* element)
{
    ProbabilityStep step;
    step.value = static_cast<float>(std::atof(PacingTableAttribute(element, "value")));
    step.startDistance = static_cast<float>(std::atof(PacingTableAttribute(element, "startDistance")));
    return step;
}

// count advances only on success. A full array leaves count at max and returns false for each
// extra step.
bool PacingTableFile::AppendStep(ProbabilityStep* steps, u32& count, u32 max, TiXmlElement* element, const char* what)
{
    if (count >= max)
    {
        std::fprintf(stderr, "level: %s: more than %u steps, the rest dropped\n", what, max);
        return false;
    }
    steps[count++] = Step(element);
    return true;
}

bool PacingTableFile::ReadWeight(TiXmlElement* element, s32& bottom, s32& top, s32& bottomHalf, s32& topHalf)
{
    const char* name = element->Value();
    // Picks the output by the element's exact name. An unrecognised name returns false and leaves
    // all four weights untouched, so callers can try this before their own element names.
    s32* weight = std::strcmp(name, "TopWeight") == 0          ? &top
                  : std::strcmp(name, "BottomWeight") == 0     ? &bottom
                  : std::strcmp(name, "TopHalfWeight") == 0    ? &topHalf
                  : std::strcmp(name, "BottomHalfWeight") == 0 ? &bottomHalf
                                                               : nullptr;
    if (!weight)
        return false;
    *weight = std::atoi(PacingTableAttribute(element, "value"));
    return true;
}

// Chooses the started step with the largest startDistance. For example, steps (0.1 at 0), (0.3 at
// 500) and (0.5 at 1000) give 0.3 at distance 700. Among equal positive starts the first wins, and
// a step at 0 is replaced by any later step that has started.
float PacingTableFile::StepValue(const ProbabilityStep* steps, u32 count, float distance)
{
    float best = 0.0f;
    float furthest = 0.0f;
    u32 furthestIndex = 0;
    const ProbabilityStep* chosen = nullptr;
    for (u32 i = 0; i < count; ++i)
    {
        const ProbabilityStep& step = steps[i];
        if (step.startDistance > furthest)
        {
            furthest = step.startDistance;
            furthestIndex = i;
        }
        if (step.startDistance <= distance && (best == 0.0f || step.startDistance > best))
        {
            chosen = &step;
            best = step.startDistance;
        }
    }
    // When no step has started, for example starts 200 and 500 at distance 100, the value of the
    // furthest-starting step is returned.
    if (chosen)
        return chosen->value;
    return count ? steps[furthestIndex].value : 0.0f;
}
