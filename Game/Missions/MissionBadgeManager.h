#pragma once
// The prestige badges: their definitions from "xml/MissionSystem/Badges.xml", which have been
// collected and in what order, the random choice of each new one and the body of the
// badges' progress file. The number of collected entries, repeats included, is the
// player's prestige count.

#include <map>
#include <string>
#include <vector>

#include "Source/Types/Types.h"

class TiXmlNode;

namespace Ombrel
{
    class File;
}

struct BADGE_INFO
{
    BADGE_INFO() : id(0), canBeFirst(true), collected(false) {}

    // The localised display name, the string named "BADGE_<id>".
    const char* GetString() const;

    u32 id;
    // Artwork names: "badgeColour_<fill>", "badgeEdge_<border>", "badgeIcon_<icon>".
    std::string fill;
    std::string border;
    std::string icon;
    // May be the first badge ever collected.
    bool canBeFirst;
    bool collected;
};

class MissionBadgeManager
{
public:
    static MissionBadgeManager* GetInstance();

    // Must run before LoadState: a definition read afterwards is uncollected again.
    void Load();
    // Reads the "badge" elements of the node's first "badgelist" element.
    void LoadXML(TiXmlNode* document);

    // Null when no badge is defined. The first badge ever is one allowed first, unless
    // none of the uncollected ones is; once all are collected any may come again.
    BADGE_INFO* CollectNewBadge();
    BADGE_INFO* GetBadgeInfo(unsigned long id);
    s32 GetNumCollectedBadges() const { return static_cast<s32>(m_collected.size()); }
    // An id despite the name; 0 with nothing collected.
    u32 GetLastCollectedBadgeIdx() const { return m_collected.empty() ? 0 : m_collected.back(); }
    BADGE_INFO* GetLastCollectedBadge() { return GetBadgeInfo(GetLastCollectedBadgeIdx()); }

    // Body: count (u32), then the collected ids in order (u32 each), little-endian.
    bool SaveState(Ombrel::File* file) const;
    // Keeps the ids read before a failure; never clears a collected mark.
    bool LoadState(Ombrel::File* file);

    const std::vector<u32>& GetCollected() const { return m_collected; }
    const std::vector<u32>& GetUncollected() const { return m_uncollected; }
    const std::map<u32, BADGE_INFO>& GetBadges() const { return m_badges; }

private:
    // Every definition not marked collected, in ascending id order.
    void RefillUncollected();

    // In ascending id order.
    std::map<u32, BADGE_INFO> m_badges;
    // In the order collected; repeats once every badge has been collected.
    std::vector<u32> m_collected;
    std::vector<u32> m_uncollected;
};
