/*
 * Reads a missile pacing table from XML and turns it into the global missile spawn weight.
 * LoadContent hands the file to PacingTableFile::Load under the root "missile_file". Its callback
 * appends each "probability" child as a step and reads chaseSpeed and missileSpeed. Update writes
 * the step for the level's current streak distance into Settings::SPAWN_MISSILE_PROB, and Reset
 * writes the first step's value. UnloadContent only clears the step count, so both speeds keep
 * their values.
 */
#include "Game/LevelGeneration/MissileManager.h"

#include <cstdlib>
#include <cstring>

#include <tinyxml.h>

#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"

namespace
{
    // The first child of that name sets the speed; one without "value" reads as 0.
    void MissileReadSpeed(TiXmlElement* file, const char* name, float& speed)
    {
        TiXmlElement* e = file->FirstChildElement(name);
        if (!e)
            return;
        const char* value = e->Attribute("value");
        speed = value ? static_cast<float>(std::atof(value)) : 0.0f;
    }
}

MissileManager::MissileManager(const char* fileName)
    : chaseSpeed(0.0f), missileSpeed(0.0f), spawnStepCount(0), m_loaded(false)
{
    LoadContent(fileName);
}

MissileManager::~MissileManager()
{
    UnloadContent();
}

bool MissileManager::LoadContent(const char* fileName)
{
    // Cleared before loading, so a reload replaces the steps instead of appending to the old ones.
    spawnStepCount = 0;
    m_loaded = PacingTableFile::Load(fileName, "missile_file",
                                     [this](TiXmlElement* element) { ParseAttribs_ElementFile(element); });
    return m_loaded;
}

void MissileManager::UnloadContent()
{
    spawnStepCount = 0;
}

void MissileManager::ParseAttribs_ElementFile(TiXmlElement* element)
{
    for (TiXmlElement* e = element->FirstChildElement("probability"); e; e = e->NextSiblingElement("probability"))
        PacingTableFile::AppendStep(spawnSteps, spawnStepCount, MAX_SPAWN_STEPS, e, "missile table spawn");
    MissileReadSpeed(element, "chaseSpeed", chaseSpeed);
    MissileReadSpeed(element, "missileSpeed", missileSpeed);
}

void MissileManager::Update()
{
    // With no level the streak is taken as 0, which gives the first step's weight.
    const float s = game_work.pLevel ? static_cast<float>(game_work.pLevel->GetStreakDistanceRan()) : 0.0f;
    Settings::SPAWN_MISSILE_PROB = PacingTableFile::StepValue(spawnSteps, spawnStepCount, s);
}

void MissileManager::Reset()
{
    Settings::SPAWN_MISSILE_PROB = PacingTableFile::FirstValue(spawnSteps, spawnStepCount);
}
