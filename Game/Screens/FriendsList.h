#pragma once
// The best distances of the player and the player's friends, kept while the game runs for
// the friend markers of the level: each results screen puts the player's own best into it,
// a scheduled download merges one page of the friends-only best-distance board, and the
// level asks it for one entry per distance window. Entries are keyed by the hash of the
// full display name, only ever rise, and stay sorted highest first.

#include <cstddef>
#include <vector>

#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class ILeaderboardView;
}

class FriendsScore
{
public:
    // The display name is copied, at most 31 bytes.
    FriendsScore(u32 nameHash, int score, const char* displayName);
    ~FriendsScore() {}

    // The entry of the preferred network's signed-in user; false while nobody is signed in.
    bool IsCurrentUser() const;

    // The label: the first 13 characters of the name, upper-cased.
    char m_displayName[32];
    u32 m_nameHash;
    int m_score;
};

// The preferred signed-in user's display name, at most size - 1 bytes; empty when nobody is
// signed in.
void GetSignedInName(char* name, size_t size);
// True when the hash is that of the preferred signed-in user's display name.
bool IsSignedInNameHash(u32 nameHash);

// Higher score first (signed).
bool MyDataSortPredicate(FriendsScore* a, FriendsScore* b);

class FriendsList
{
public:
    FriendsList();
    ~FriendsList();

    // Only while the friend markers are switched on.
    void ScheduleDownload();
    void Update();
    void UpdateMyScore();
    void LoadLeaderboards();
    void LeaderboardDownloaded(Ombrel::SocialNetworkErrorType error, Ombrel::ILeaderboardView* view);
    bool AddScore(const char* name, int score);
    // Within the closed range: the player's own entry at once, else one of the others drawn
    // from the shared gameplay generator (no draw when there is none).
    FriendsScore* GetFriend(float minDistance, float maxDistance);
    size_t Count() const { return m_scores.size(); }

    const std::vector<FriendsScore*>& Scores() const { return m_scores; }
    bool IsDownloadScheduled() const { return m_downloadScheduled; }

private:
    FriendsList(const FriendsList&);
    FriendsList& operator=(const FriendsList&);

    std::vector<FriendsScore*> m_scores;
    bool m_downloadScheduled;
    Ombrel::ILeaderboardView* m_view;
};
