#include "Game/LevelGeneration/LevelPacingSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/App/Settings.h"
#include "Source/File/File.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

LevelPacingSystem* LevelPacingSystem::GetInstance()
{
    static LevelPacingSystem s_instance;
    return &s_instance;
}

bool LevelPacingSystem::LoadContent()
{
    Ombrel::XmlDocument document("xml/LevelPacing.xml");
    if (!document.LoadFile())
    {
        std::fprintf(stderr, "level: cannot load the pacing file xml/LevelPacing.xml\n");
        return false;
    }
    bool firstDefault = true;
    Ombrel::ForEachElementNamed(&document, "level_sequencing", [&firstDefault](TiXmlElement* root) {
        for (TiXmlElement* e = root->FirstChildElement("setting"); e; e = e->NextSiblingElement("setting"))
        {
            const char* name = e->Attribute("name");
            const char* value = e->Attribute("value");
            if (!name || !value)
                continue;
            const float v = static_cast<float>(std::atof(value));
            if (std::strcmp(name, "START_VELOCITY") == 0)
                Settings::START_VELOCITY = v;
            else if (std::strcmp(name, "END_VELOCITY") == 0)
                Settings::END_VELOCITY = v;
            else if (std::strcmp(name, "VELOCITY_STOP_DISTANCE") == 0)
                Settings::VELOCITY_STOP_DISTANCE = v;
        }
        for (TiXmlElement* d = root->FirstChildElement("Default"); d && firstDefault; d = nullptr)
        {
            firstDefault = false;
            bool haveMin = false, haveMax = false;
            for (TiXmlElement* e = d->FirstChildElement("setting"); e; e = e->NextSiblingElement("setting"))
            {
                const char* name = e->Attribute("name");
                const char* value = e->Attribute("value");
                const float v = value ? static_cast<float>(std::atof(value)) : 0.0f;
                if (name && std::strcmp(name, "MIN_SPAWN_INTERVAL") == 0 && !haveMin)
                {
                    Settings::START_MIN_SPAWN_INTERVAL = v;
                    haveMin = true;
                }
                else if (name && std::strcmp(name, "MAX_SPAWN_INTERVAL") == 0 && !haveMax)
                {
                    Settings::START_MAX_SPAWN_INTERVAL = v;
                    haveMax = true;
                }
            }
        }
    });
    return true;
}

void LevelPacingSystem::Reset()
{
    m_currentManager = 0;
    m_lockedStreak = 0;
    m_lockedStartDistance = 0;
    m_intervalsLeft = 0;
}

bool LevelPacingSystem::SaveState(Ombrel::File* file)
{
    return file && file->Write(&m_currentManager, 4) && file->Write(&m_lockedStreak, 1) &&
           file->Write(&m_intervalsLeft, 2);
}

bool LevelPacingSystem::LoadState(Ombrel::File* file, Game&)
{
    return file && file->Read(&m_currentManager, 4) && file->Read(&m_lockedStreak, 1) &&
           file->Read(&m_intervalsLeft, 2);
}
