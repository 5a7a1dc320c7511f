#pragma once
// The least of the achievements that the game application needs until progress lands: the
// achievements file is only asked for; with no achievements there is nothing to update,
// draw or upload. While loading it takes the network layer's notifications, which nothing
// sends on this platform.

#include "Source/Network/NetworkManager.h"

class Game;

class AchievementManager
{
public:
    static AchievementManager* GetInstance()
    {
        static AchievementManager s_instance;
        return &s_instance;
    }
    bool LoadAchievementInfo(Game*)
    {
        Ombrel::NetworkManager::GetInstance().DisallowNotifications(
            Ombrel::NetworkManager::NotificationCallback(this, &AchievementManager::OnNotification));
        m_loaded = true;
        return true;
    }
    void Update(Game&) {}
    void Draw(Game&) {}
    void Upload() {}
    bool IsLoaded() const { return m_loaded; }
    void OnNotification(const char* text, int category, int type) {}

private:
    bool m_loaded = false;
};
