#pragma once
// The least of the friends list that the game object needs until the social screens land:
// the per-frame update and the request for a new download of the friends' scores.

class FriendsList
{
public:
    FriendsList() : m_downloadScheduled(false) {}
    virtual ~FriendsList() {}

    void Update() {}
    void ScheduleDownload() { m_downloadScheduled = true; }
    bool IsDownloadScheduled() const { return m_downloadScheduled; }

private:
    bool m_downloadScheduled;
};
