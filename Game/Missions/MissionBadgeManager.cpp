/*
 * Keeps the badge definitions keyed by id, the list of collected ids in order and the pool of ids
 * still to collect. Load or LoadXML fill the definitions and the pool. CollectNewBadge draws from
 * the pool with the shared Mersenne Twister, or from all definitions once the pool is empty.
 * SaveState and LoadState write and read the collected ids, and loading rebuilds the pool from the
 * collected marks.
 */
#include "Game/Missions/MissionBadgeManager.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Source/File/File.h"
#include "Source/TinyXML/XmlDocument.h"

namespace
{
    // A decimal id from 0 up; null, empty, negative, trailing text or out of range is no id.
    bool BadgeParseId(const char* text, u32* id)
    {
        // Parsed as long long so values past the 32-bit range are caught before the cast.
        if (text == nullptr || *text == '\0')
            return false;
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(text, &end, 10);
        if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 0x7FFFFFFF)
            return false;
        *id = static_cast<u32>(value);
        return true;
    }

    const char* BadgeName(const TiXmlElement* element, const char* attribute)
    {
        const char* text = element->Attribute(attribute);
        return text ? text : "";
    }

    // Low byte first whatever the host's byte order; BadgeReadU32 reverses it.
    bool BadgeWriteU32(Ombrel::File* file, u32 value)
    {
        const u8 bytes[4] = {static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
                             static_cast<u8>(value >> 24)};
        return file->Write(bytes, sizeof bytes);
    }

    bool BadgeReadU32(Ombrel::File* file, u32* value)
    {
        u8 bytes[4];
        if (!file->Read(bytes, sizeof bytes))
            return false;
        *value = static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16 |
                 static_cast<u32>(bytes[3]) << 24;
        return true;
    }
}

// Example: id 7 looks up the string "BADGE_7".
const char* BADGE_INFO::GetString() const
{
    char name[64];
    std::snprintf(name, sizeof name, "BADGE_%i", static_cast<int>(id));
    return GETSTRING(&game_work.stringTable, name);
}

MissionBadgeManager* MissionBadgeManager::GetInstance()
{
    // Built on the first call and shared by every caller.
    static MissionBadgeManager s_instance;
    return &s_instance;
}

void MissionBadgeManager::Load()
{
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument("xml/MissionSystem/Badges.xml");
    // If the file fails to load, the definitions stay as they were.
    if (document->LoadFile(TIXML_DEFAULT_ENCODING))
        LoadXML(document);
    delete document;
}

void MissionBadgeManager::LoadXML(TiXmlNode* document)
{
    TiXmlElement* list = document ? document->FirstChildElement("badgelist") : nullptr;
    if (list == nullptr)
        return;
    for (TiXmlElement* e = list->FirstChildElement("badge"); e; e = e->NextSiblingElement("badge"))
    {
        u32 id = 0;
        // Elements without a valid id are skipped.
        if (!BadgeParseId(e->Attribute("id"), &id))
            continue;
        // A missing artwork name stays empty; its texture is then simply not found.
        BADGE_INFO info;
        info.id = id;
        info.fill = BadgeName(e, "fill");
        info.border = BadgeName(e, "border");
        info.icon = BadgeName(e, "icon");
        const char* first = e->Attribute("canBeFirst");
        // Only the exact text "false" forbids a badge from being first; any other value keeps the
        // default true.
        if (first && std::strcmp(first, "false") == 0)
            info.canBeFirst = false;
        // A repeated id replaces the earlier definition but is added to the pool a second time.
        m_badges[id] = info;
        m_uncollected.push_back(id);
    }
}

BADGE_INFO* MissionBadgeManager::CollectNewBadge()
{
    if (m_badges.empty())
        return nullptr;
    if (!m_uncollected.empty())
    {
        // The first-badge rule holds only while some uncollected badge satisfies it: the
        // draw below would never end otherwise.
        bool firstRule = false;
        // Only the very first badge is restricted.
        if (m_collected.empty())
            for (u32 id : m_uncollected)
            {
                const BADGE_INFO* info = GetBadgeInfo(id);
                if (info && info->canBeFirst)
                    firstRule = true;
            }
        // The draw is an index into the pool, taken modulo its size.
        size_t i = static_cast<size_t>(mt.genrand_int31()) % m_uncollected.size();
        // Draws again until an allowed-first badge comes up; firstRule guarantees one exists.
        while (firstRule)
        {
            const BADGE_INFO* info = GetBadgeInfo(m_uncollected[i]);
            if (info && info->canBeFirst)
                break;
            i = static_cast<size_t>(mt.genrand_int31()) % m_uncollected.size();
        }
        const u32 id = m_uncollected[i];
        // Erasing keeps the remaining pool in its order.
        m_uncollected.erase(m_uncollected.begin() + static_cast<long>(i));
        m_collected.push_back(id);
        BADGE_INFO& info = m_badges[id];
        info.collected = true;
        return &info;
    }
    // All collected: any definition may come again, picked by position in ascending id order, and
    // is appended as a repeat.
    const size_t k = static_cast<size_t>(mt.genrand_int31()) % m_badges.size();
    std::map<u32, BADGE_INFO>::iterator it = m_badges.begin();
    std::advance(it, static_cast<long>(k));
    m_collected.push_back(it->first);
    return &it->second;
}

BADGE_INFO* MissionBadgeManager::GetBadgeInfo(unsigned long id)
{
    // Where unsigned long is wider than 32 bits, larger ids give null instead of being cut down to
    // another id.
    if (id > 0xFFFFFFFFul)
        return nullptr;
    std::map<u32, BADGE_INFO>::iterator it = m_badges.find(static_cast<u32>(id));
    return it == m_badges.end() ? nullptr : &it->second;
}

bool MissionBadgeManager::SaveState(Ombrel::File* file) const
{
    // Stops at the first failed write, so the body may be partly written.
    if (!BadgeWriteU32(file, static_cast<u32>(m_collected.size())))
        return false;
    for (u32 id : m_collected)
        if (!BadgeWriteU32(file, id))
            return false;
    return true;
}

bool MissionBadgeManager::LoadState(Ombrel::File* file)
{
    u32 count = 0;
    if (!BadgeReadU32(file, &count))
        return false;
    // Only the list is cleared; collected marks from earlier loads stay on the definitions.
    m_collected.clear();
    for (u32 n = 0; n < count; ++n)
    {
        u32 id = 0;
        if (!BadgeReadU32(file, &id))
        {
            // The ids read count as collected, so they must not be drawn as new ones.
            if (n > 0)
                RefillUncollected();
            return false;
        }
        // An id the badge file does not define gets an empty definition (id 0, no artwork);
        // the collected list keeps the saved id, so the next save writes it back unchanged.
        std::map<u32, BADGE_INFO>::iterator it = m_badges.find(id);
        if (it == m_badges.end())
            it = m_badges.insert(std::make_pair(id, BADGE_INFO())).first;
        it->second.collected = true;
        m_collected.push_back(id);
    }
    // With nothing saved the pool is left as Load built it.
    if (count == 0)
        return true;
    RefillUncollected();
    return true;
}

void MissionBadgeManager::RefillUncollected()
{
    m_uncollected.clear();
    // Map iteration gives the pool in ascending id order.
    for (const std::pair<const u32, BADGE_INFO>& entry : m_badges)
        if (!entry.second.collected)
            m_uncollected.push_back(entry.first);
}
