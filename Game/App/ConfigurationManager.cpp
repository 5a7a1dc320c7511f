/*
 * Keeps the tuning entries on numbered pages, binds the named Settings floats to entries, and
 * applies the settings file's elements to them. BindSettings has to run before LoadSettingsFile,
 * because an element changes only an entry that has already been added. Each setting element is
 * offered across the pages until one entry claims it by name.
 */
#include "Game/App/ConfigurationManager.h"

#include <cstring>
#include <tinyxml.h>

#include "Game/App/Configuration.h"
#include "Game/App/Settings.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

const char* const SETTINGS_FILE_PATH = "xml/settings.xml";

ConfigurationManager::ConfigurationManager()
{
    // Each page's keys start at 0.
    for (int i = 0; i < PAGE_COUNT; ++i)
        m_nextKeys[i] = 0;
}

ConfigurationManager::~ConfigurationManager()
{
    Clear();
}

void ConfigurationManager::Add(Configuration* entry, int page)
{
    if (page < 0 || page >= PAGE_COUNT)
    {
        delete entry;
        return;
    }
    // The per-page counter hands out keys in adding order, so iterating a page visits its entries
    // in the order they were added.
    const short key = m_nextKeys[page];
    m_nextKeys[page] = static_cast<short>(key + 1);
    m_pages[page].Add(key, entry);
}

void ConfigurationManager::Init(TiXmlElement* e)
{
    // The first entry whose InitSetting returns true ends the search. With duplicate names, only
    // the entry on the lowest page, then with the lowest key, is updated.
    for (int page = 0; page < PAGE_COUNT; ++page)
        for (auto& entry : m_pages[page])
            if (entry.second && entry.second->InitSetting(e))
                return;
}

void ConfigurationManager::Clear()
{
    // Clear does not reset m_nextKeys, so entries added after it continue from the old keys.
    for (int page = 0; page < PAGE_COUNT; ++page)
    {
        for (auto& entry : m_pages[page])
            delete entry.second;
        m_pages[page].RemoveAll();
    }
}

void BindSettings(ConfigurationManager& manager)
{
// The entry name is the variable's identifier as text, so the file must use that exact text, e.g.
// name="DEATH_GRAVITY". Each Settings member must be a float lvalue to bind to the reference.
#define BIND(page, name) manager.Add(new Configuration_Float(#name, Settings::name), page)
    BIND(0, DISTANCE_DIVISOR);
    BIND(0, COMB_BONUS_MULTIPLIER);
    BIND(0, GATES_CLOSE_RANGE);
    BIND(0, MISSILE_CLOSE_RANGE);
    BIND(0, LASER_CLOSE_RANGE);
    BIND(0, GATES_CLOSE_RANGE_VEHICLE);
    BIND(0, MISSILE_CLOSE_RANGE_VEHICLE);
    BIND(0, LASER_CLOSE_RANGE_VEHICLE);
    BIND(0, TUMBLE_WEED_PROBABILITY);
    BIND(0, DEATH_BOUNCE_RUBBER_BOOST);
    BIND(0, DEATH_GRAVITY);
    BIND(0, DEATH_Y_FRICTION);
    BIND(0, DEATH_BOUNCE_DAMPENING);
    BIND(0, DEATH_BOUNCE_DAMPENING_RUBBER);
    BIND(0, DEATH_X_GROUND_FRICTION_RUBBER);
    BIND(0, DEATH_X_AIR_FRICTION);
    BIND(0, DEATH_X_GROUND_FRICTION);
    BIND(0, DEATH_X_GROUND_FRICTION_ICY);
    BIND(0, DEATH_ICY_MIN_X_VEL);
    BIND(0, MIN_BOUNCE_VELOCITY);
    BIND(0, DEATH_Y_VELOCITY_ADDITION);
    BIND(0, DEATH_X_VELOCITY_ADDITION);
    BIND(0, VEHICLE_MISSION_OVERRIDE_COUNT);
    BIND(0, ROTATION_FRICTION);
    BIND(0, MIN_ROTATION_SPEED);
    BIND(0, MAX_ROTATION_SPEED);
    BIND(0, MAX_MENU_WORKERS);
    BIND(0, SPAWN_MENU_WORKER_PROB);
    BIND(0, MARKER_RANGE);

    // Page 1's keys restart at 0, independent of page 0.
    BIND(1, IMMUNITY_TIME);
    BIND(1, NUM_HEARTS);
    BIND(1, EXPLODE_VELOCITY_X);
    BIND(1, EXPLODE_VELOCITY_Y);
    BIND(1, BOMB_EXPLODE_VELOCITY_X);
    BIND(1, BOMB_EXPLODE_VELOCITY_Y);

    BIND(2, GRAVITY_SHELL_JP);
    BIND(2, FRICTION_SHELL_JP);
    BIND(2, VELOCITY_SHELL_JP);
    BIND(2, VELOCITY_X_SHELL_JP);
    BIND(2, VELOCITY_X_DRAG_JP);
    BIND(2, SHELL_ROTATION_JP);
#undef BIND
}

bool LoadSettingsFile(ConfigurationManager& manager, const char* path)
{
    // The document is deleted on both paths; the result is the load's success alone.
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument(path);
    const bool loaded = document->LoadFile(TIXML_DEFAULT_ENCODING);
    if (loaded)
        ParseSettingsData(manager, document);
    delete document;
    return loaded;
}

void ParseSettingsData(ConfigurationManager& manager, TiXmlNode* node)
{
    Ombrel::ForEachElementNamed(node, "settings_file", [&manager](TiXmlElement* file) {
        // Every element is passed to Init in turn, so a later element with the same name
        // overwrites an earlier value and its reset value.
        for (TiXmlElement* e = file->FirstChildElement("setting"); e; e = e->NextSiblingElement())
            manager.Init(e);
    });
}
