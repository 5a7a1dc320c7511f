/*
 * Implements entry value lookup, highest-first ordering, and a view's user search and release;
 * entries are held by value, their users as raw pointers.
 */
#include "Source/Network/SocialNetworking/Leaderboard.h"

#include <algorithm>

#include "Source/File/StringHash.h"
#include "Source/Network/SocialNetworking/SocialNetworkUser.h"

namespace Ombrel
{
    const char* LeaderboardEntry::GetValue(LeaderboardEntryValueKey key) const
    {
        std::map<LeaderboardEntryValueKey, std::string>::const_iterator it = m_extraValues.find(key);
        // Uses find rather than operator[], so a missing key leaves the map unchanged.
        return it == m_extraValues.end() ? "" : it->second.c_str();
    }

    bool SortEntry(LeaderboardEntry i, LeaderboardEntry j) { return i.GetScore() > j.GetScore(); }

    bool LeaderboardView::IsUserInView(ISocialNetworkUser* user)
    {
        if (!user)
            return false;
        // The wanted id is hashed once; each entry's user id is hashed in turn, and entries
        // without a user are skipped.
        const u32 wanted = StringHash(user->GetID());
        for (u32 index = 0; index < GetItemCount(); ++index)
        {
            ISocialNetworkUser* entryUser = GetEntry(static_cast<s32>(index))->GetUser();
            if (entryUser && StringHash(entryUser->GetID()) == wanted)
                return true;
        }
        return false;
    }

    void LeaderboardView::ReleaseAllScoresAndUsers()
    {
        // Each entry's user is released, then every entry is dropped, so the count becomes 0 and
        // earlier GetEntry pointers are invalid.
        for (LeaderboardEntry& entry : m_entries)
            if (ISocialNetworkUser* user = entry.GetUser())
                user->Release();
        m_entries.clear();
    }

    void LeaderboardView::Sort() { std::sort(m_entries.begin(), m_entries.end(), SortEntry); }
}
