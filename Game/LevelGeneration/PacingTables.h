#pragma once
// What the pacing tables share: the step of a distance-dependent value and the reading of
// their files.

#include <functional>

#include "Source/Types/Types.h"

// One step of a table: its value applies from the streak distance startDistance on.
struct ProbabilityStep
{
    float value = 0.0f;
    float startDistance = 0.0f;
};

class TiXmlElement;

// Reading and evaluating what the tables share.
namespace PacingTableFile
{
    // Reads "xml/" + name once and hands every element of that name to read; false when the
    // document does not load.
    bool Load(const char* name, const char* elementName, const std::function<void(TiXmlElement*)>& read);
    // A "probability" element: "value" and "startDistance", 0 when absent.
    ProbabilityStep Step(TiXmlElement* element);
    // Appends the step; beyond max it is dropped with a log line naming what.
    bool AppendStep(ProbabilityStep* steps, u32& count, u32 max, TiXmlElement* element, const char* what);
    // "TopWeight" and its three siblings ("value", 0 when absent); false for another element.
    bool ReadWeight(TiXmlElement* element, s32& bottom, s32& top, s32& bottomHalf, s32& topHalf);
    // The step rule of the pacing system over the steps in use.
    float StepValue(const ProbabilityStep* steps, u32 count, float distance);
    // The first step's value, 0 without steps.
    inline float FirstValue(const ProbabilityStep* steps, u32 count) { return count ? steps[0].value : 0.0f; }
}
