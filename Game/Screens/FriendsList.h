#pragma once
// The least of the friends list that the game object needs until the social screens land:
// the per-frame update and the request for a new download of the friends' scores.

#include "Source/Types/Types.h"

// A friend's best distance.
struct FriendScore
{
    s32 distance;
};

class FriendsList
{
public:
    FriendsList() : m_downloadScheduled(false) {}
    virtual ~FriendsList() {}

    void Update() {}
    // No scores are downloaded yet: no friend qualifies.
    const FriendScore* GetFriend(float, float) const { return nullptr; }
    void ScheduleDownload() { m_downloadScheduled = true; }
    bool IsDownloadScheduled() const { return m_downloadScheduled; }

private:
    bool m_downloadScheduled;
};
