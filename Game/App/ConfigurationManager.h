#pragma once
// The tuning values bound to the settings file, on four pages keyed 0, 1, 2 ... in the
// order of adding. Owns its entries.

#include "Game/App/Dictionary.h"

class Configuration;
class TiXmlElement;
class TiXmlNode;

class ConfigurationManager
{
public:
    enum
    {
        PAGE_COUNT = 4
    };

    ConfigurationManager();
    ~ConfigurationManager();

    // Pages outside 0 to 3 refuse the entry (and delete it, since the manager owns it).
    void Add(Configuration* entry, int page);
    // Offers the setting to page 0 to 3 by ascending key; the first taker ends the offer.
    void Init(TiXmlElement* e);
    void Clear();

    const Dictionary<short, Configuration*>& Page(int page) const { return m_pages[page]; }

private:
    ConfigurationManager(const ConfigurationManager&);
    ConfigurationManager& operator=(const ConfigurationManager&);

    Dictionary<short, Configuration*> m_pages[PAGE_COUNT];
    short m_nextKeys[PAGE_COUNT];
};

// The settings file of the game.
extern const char* const SETTINGS_FILE_PATH;

// Adds one entry per bound Settings variable, in binding order, to the manager.
void BindSettings(ConfigurationManager& manager);
// Reads the settings file into the manager's entries; a missing or malformed file changes
// nothing. False when it could not be read.
bool LoadSettingsFile(ConfigurationManager& manager, const char* path);
// Every "settings_file" element at any depth: its first "setting" child and every later
// sibling element, whatever its name.
void ParseSettingsData(ConfigurationManager& manager, TiXmlNode* node);
