/*
 * Keeps the game's statistics keyed by the StringHash of their names, with display settings loaded
 * from XML and values saved as pairs. LoadStatSettings builds the categories and fills each
 * statistic's title and format ids. GetFormatedValueString turns a value into text through the
 * string table, choosing a time, combo-fraction, singular or comma-grouped layout. SaveState and
 * LoadState write and read a count followed by that many key and value word pairs.
 */
#include "Game/Progress/StatisticsManager.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Progress/ParseColour.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Source/TinyXML/XmlDocument.h"

const u32 StatisticsManager::KEYS[64] = {
    StringHash("BEST_DISTANCE"),
    StringHash("BEST_COINS_COLLECTED"),
    StringHash("BEST_TOKENS_COLLECTED"),
    StringHash("BEST_SCIENTISTS_SCATTERED"),
    StringHash("TOTAL_TIME_SPENT_IN_GAME"),
    StringHash("TOTAL_GAMES_PLAYED"),
    StringHash("TOTAL_DISTANCE_COVERED"),
    StringHash("TOTAL_COINS_COLLECTED"),
    StringHash("TOTAL_TOKENS_COLLECTED"),
    StringHash("TOTAL_SCIENTISTS_SCATTERED"),
    StringHash("TOTAL_PRIZES_WON"),
    StringHash("TOTAL_PRIZES_LOST"),
    StringHash("TOTAL_COINS_SPENT"),
    StringHash("TOTAL_MISSIONS_COMPLETED"),
    StringHash("VEHICLE_BEST_MECH"),
    StringHash("VEHICLE_BEST_HOG"),
    StringHash("VEHICLE_BEST_BIRD"),
    StringHash("VEHICLE_BEST_GRAVITY"),
    StringHash("VEHICLE_BEST_TELEPORTER"),
    StringHash("VEHICLE_BEST_DRAGON"),
    StringHash("VEHICLE_TOTAL_COLLECTED"),
    StringHash("VEHICLE_TOTAL_COLLECTED_MECH"),
    StringHash("VEHICLE_TOTAL_COLLECTED_HOG"),
    StringHash("VEHICLE_TOTAL_COLLECTED_BIRD"),
    StringHash("VEHICLE_TOTAL_COLLECTED_GRAVITY"),
    StringHash("VEHICLE_TOTAL_COLLECTED_TELEPORTER"),
    StringHash("VEHICLE_TOTAL_COLLECTED_DRAGON"),
    StringHash("VEHICLE_TOTAL_DISTANCE_MECH"),
    StringHash("VEHICLE_TOTAL_DISTANCE_HOG"),
    StringHash("VEHICLE_TOTAL_DISTANCE_BIRD"),
    StringHash("VEHICLE_TOTAL_DISTANCE_GRAVITY"),
    StringHash("VEHICLE_TOTAL_DISTANCE_TELEPORTER"),
    StringHash("VEHICLE_TOTAL_DISTANCE_DRAGON"),
    StringHash("VEHICLE_COLLECTED_GAME_MECH"),
    StringHash("VEHICLE_COLLECTED_GAME_HOG"),
    StringHash("VEHICLE_COLLECTED_GAME_BIRD"),
    StringHash("VEHICLE_COLLECTED_GAME_GRAVITY"),
    StringHash("VEHICLE_COLLECTED_GAME_TELEPORTER"),
    StringHash("VEHICLE_COLLECTED_GAME_DRAGON"),
    StringHash("DEATH_ELECTRICITY"),
    StringHash("DEATH_LASER"),
    StringHash("DEATH_MISSILE"),
    StringHash("DEATH_DISTANCE_COVERED"),
    StringHash("DEATH_COINS_COLLECTED"),
    StringHash("DEATH_TOKENS_COLLECTED"),
    StringHash("DEATH_DISTANCE_SLID"),
    StringHash("GADGET_GADGETS_BOUGHT"),
    StringHash("GADGET_SPECIAL_COMBOS"),
    StringHash("GADGET_PIGS_SMASHED"),
    StringHash("GADGET_GEMS_COLLECTED"),
    StringHash("GADGET_INSTABALLS_DEPLOYED"),
    StringHash("GADGET_DIST_SLID_ICE"),
    StringHash("GADGET_MISSILES_JAMMED"),
    StringHash("GADGET_TUMBLEWEEDS_KILLED"),
    StringHash("GADGET_RUN_IN_AIR_TOVLOS"),
    StringHash("GADGET_TOKEN_GIFTS_COLLECTED"),
    StringHash("GADGET_LUCK_LAST_USED"),
    StringHash("GADGET_SCIENTISTS_LEERED_AT"),
    StringHash("GADGET_FREE_RIDES"),
    StringHash("GADGET_FROZEN_SCIENTISTS"),
    StringHash("GADGET_DOG_DIST"),
    StringHash("GADGET_DOG_COINS"),
    StringHash("GADGET_ZAPPERS_POPPED"),
    StringHash("GADGET_BOOSTS_COLLECTED"),
};

namespace
{
    // The id is a key into the game's string table, not display text.
    const char* StatisticsText(const Ombrel::AsciiString& id) { return GETSTRING(&game_work.stringTable, id.c_str()); }

    void StoreAttribute(Ombrel::AsciiString& out, TiXmlElement* element, const char* name)
    {
        if (const char* value = element->Attribute(name))
            out = value;
    }

    void StoreColour(Colour& out, TiXmlElement* element, const char* name) { ParseColour(out, element->Attribute(name)); }
}

StatisticsManager* StatisticsManager::GetInstance()
{
    static StatisticsManager s_instance;
    return &s_instance;
}

const char* StatisticsManager::GetTitle(u32 key)
{
    const STAT_INFO& stat = GetStat(key);
    // An empty title gives null, which GetDescription turns into an empty string.
    return stat.m_title.IsEmpty() ? nullptr : StatisticsText(stat.m_title);
}

const char* StatisticsManager::GetDescription(u32 key)
{
    const char* title = GetTitle(key);
    return title ? title : "";
}

char* StatisticsManager::GetFormatedValueString(u32 key, char* buffer, int size)
{
    // A null buffer or a non-positive size returns the buffer untouched.
    if (!buffer || size <= 0)
        return buffer;
    const STAT_INFO& stat = GetStat(key);
    const u32 v = stat.m_value;
    const size_t room = static_cast<size_t>(size);
    if (stat.m_format.Equals("STAT_FORMAT_TIME"))
    {
        // Example: v = 93784 gives 1 day, 2 hours, 3 minutes and 4 seconds. With v = 125 there are
        // no days or hours, so the format from byte 10 gets 2 and 5.
        const int days = static_cast<int>(v / 86400), hours = static_cast<int>((v / 3600) % 24);
        const int minutes = static_cast<int>((v / 60) % 60), seconds = static_cast<int>(v % 60);
        const char* format = StatisticsText(stat.m_format);
        // The hour group starts at byte 5 and the minute group at byte 10; a shorter format
        // has no such groups and is printed whole.
        if (days > 0 || std::strlen(format) < 10)
            std::snprintf(buffer, room, format, days, hours, minutes, seconds);
        else if (hours > 0)
            std::snprintf(buffer, room, format + 5, hours, minutes, seconds);
        else
            std::snprintf(buffer, room, format + 10, minutes, seconds);
    }
    else if (stat.m_format.Equals("STAT_FORMAT_GADGET_COMBO_FRACTION"))
        std::snprintf(buffer, room, StatisticsText(stat.m_format), static_cast<int>(v),
                      static_cast<int>(PerkSystemManager::GetInstance()->GetComboListCount()));
    else if (v == 1)
    {
        // A value of 1 prefers the singular format, then the plural one, then the bare digit.
        if (!stat.m_formatSingular.IsEmpty())
            std::snprintf(buffer, room, StatisticsText(stat.m_formatSingular), 1);
        else if (!stat.m_format.IsEmpty())
            std::snprintf(buffer, room, StatisticsText(stat.m_format), 1);
        else
            std::snprintf(buffer, room, "1");
    }
    else
    {
        // A format longer than the 64-byte work copy is cut, never read past.
        char work[64];
        // An empty format id becomes plain "%s".
        std::snprintf(work, sizeof work, "%s", stat.m_format.IsEmpty() ? "%s" : StatisticsText(stat.m_format));
        // Each "%i" becomes "%s" so the comma-grouped text prints in its place; the search resumes
        // after the changed pair.
        for (char* p = std::strstr(work, "%i"); p; p = std::strstr(p + 2, "%i"))
            p[1] = 's';
        char number[32];
        // Example: 1234567 becomes "1,234,567".
        itoa_commas(v, number, sizeof number);
        std::snprintf(buffer, room, work, number);
    }
    return buffer;
}

void StatisticsManager::LoadStatSettings(const char* fileName)
{
    Ombrel::XmlDocument document(fileName);
    // A missing or unparsable file leaves the categories unchanged.
    if (!document.LoadFile(TIXML_DEFAULT_ENCODING))
        return;
    TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return;
    for (TiXmlElement* c = root->FirstChildElement("statistic_category"); c; c = c->NextSiblingElement("statistic_category"))
    {
        // Both "id" and "title" are needed to show a category or a statistic.
        if (!c->Attribute("id") || !c->Attribute("title"))
            continue;
        m_categories.push_back(STAT_CATEGORY());
        STAT_CATEGORY& category = m_categories.back();
        StoreAttribute(category.m_id, c, "id");
        StoreAttribute(category.m_title, c, "title");
        StoreColour(category.m_titleColourBase, c, "titleColourBase");
        StoreColour(category.m_titleColourMid, c, "titleColourMid");
        StoreColour(category.m_titleColourStroke, c, "titleColourStroke");
        StoreColour(category.m_statValuesColour, c, "statValuesColour");
        // Titles start from the values colour before their own attribute is applied.
        category.m_statTitlesColour = category.m_statValuesColour;
        StoreColour(category.m_statTitlesColour, c, "statTitlesColour");
        for (TiXmlElement* s = c->FirstChildElement("statistic"); s; s = s->NextSiblingElement("statistic"))
        {
            const char* id = s->Attribute("id");
            if (!id || !s->Attribute("title"))
                continue;
            // Statistics are found by the hash of their id. A statistic listed in several places
            // shares one entry, and the later listing's strings overwrite the earlier ones.
            const u32 key = StringHash(id);
            category.m_statKeys.push_back(key);
            STAT_INFO& stat = GetStat(key);
            StoreAttribute(stat.m_title, s, "title");
            StoreAttribute(stat.m_format, s, "format");
            const char* singular = s->Attribute("hasSingular");
            // hasSingular="true" derives the singular id by appending "_SINGULAR" to the format
            // id; an explicit formatSingular attribute then replaces it.
            if (singular && std::strcmp(singular, "true") == 0)
                stat.m_formatSingular = stat.m_format + Ombrel::AsciiString("_SINGULAR");
            StoreAttribute(stat.m_formatSingular, s, "formatSingular");
        }
    }
}

bool StatisticsManager::SaveState(Ombrel::File* file) const
{
    // Writes the entry count, then a key word and a value word for each entry.
    if (!file || !file->Write(static_cast<u32>(m_stats.size())))
        return false;
    for (const auto& entry : m_stats)
        if (!file->Write(entry.first) || !file->Write(entry.second.m_value))
            return false;
    return true;
}

bool StatisticsManager::LoadState(Ombrel::File* file)
{
    u32 count = 0;
    if (!file || !file->Read(count))
        return false;
    // Read whole before anything is applied; a count beyond the bytes fails at the first
    // missing pair.
    std::vector<std::pair<u32, u32>> pairs;
    for (u32 i = 0; i < count; ++i)
    {
        std::pair<u32, u32> pair(0, 0);
        if (!file->Read(pair.first) || !file->Read(pair.second))
            return false;
        pairs.push_back(pair);
    }
    // With duplicate keys in the stream, the later pair wins.
    for (const std::pair<u32, u32>& pair : pairs)
        GetStat(pair.first).m_value = pair.second;
    return true;
}

// Copies the decimal digits and puts a comma before each group of three, counted from the right.
// When room runs out it stops early, keeping one byte for the terminator. Example: 1234567 with
// size 4 gives "1,2".
char* itoa_commas(u32 value, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    char digits[16];
    const int count = std::snprintf(digits, sizeof digits, "%u", value);
    int used = 0;
    for (int i = 0; i < count; ++i)
    {
        // The number of digits to the right of this one; a comma follows when that is a nonzero
        // multiple of 3.
        const int position = count - 1 - i;
        if (size - used < 2)
            break;
        buffer[used++] = digits[i];
        if (position > 0 && position % 3 == 0)
        {
            if (size - used < 2)
                break;
            buffer[used++] = ',';
        }
    }
    buffer[used] = 0;
    return buffer;
}
