#pragma once
// The laser, missile and vehicle tables a pacing set may name, each loaded once per file
// name and shared by every set that names it (the coin and zapper tables have their own
// files), and the step of every table.
// Stand-ins until each table's issue lands: a table reads nothing from its file, keeps its
// global spawn value at 0 and answers every getter with nothing, so a set behaves as one
// without that table.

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

class LazerPatterns : public PacingTable
{
public:
    explicit LazerPatterns(const char* fileName) : PacingTable(fileName, &Settings::SPAWN_LASER_PROB) {}
};

class MissileManager : public PacingTable
{
public:
    explicit MissileManager(const char* fileName) : PacingTable(fileName, &Settings::SPAWN_MISSILE_PROB) {}
    float GetChaseSpeed() { return 0.0f; }
    float GetMissileSpeed() { return 0.0f; }
};

class VehicleManager : public PacingTable
{
public:
    explicit VehicleManager(const char* fileName) : PacingTable(fileName, &Settings::SPAWN_VEHICLE_DIST) {}
};
