#pragma once
// The vehicle table a pacing set may name, loaded once per file name and shared by every
// set that names it (the coin, zapper, laser and missile tables have their own files), and
// the step of every table.
// Stand-in until the vehicle table's issue lands: it reads nothing from its file, keeps its
// global spawn value at 0 and answers every getter with nothing, so a set behaves as one
// without that table.

#include <functional>
#include <string>

#include "Game/App/Settings.h"
#include "Source/Types/ReferenceCounter.h"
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

// What every table shares: the file it came from and its global spawn value.
class PacingTable : public Ombrel::ReferenceCounter
{
public:
    PacingTable(const char* fileName, float* spawnValue) : m_fileName(fileName ? fileName : ""), m_spawnValue(spawnValue)
    {
    }
    ~PacingTable() override {}

    // Sets the global spawn value for the current streak distance.
    void Update() { *m_spawnValue = 0.0f; }
    // Sets it to its run-start value.
    void Reset() { *m_spawnValue = 0.0f; }
    bool IsLoaded() const { return true; }
    const std::string& FileName() const { return m_fileName; }

private:
    std::string m_fileName;
    float* m_spawnValue;
};

class VehicleManager : public PacingTable
{
public:
    explicit VehicleManager(const char* fileName) : PacingTable(fileName, &Settings::SPAWN_VEHICLE_DIST) {}
};
