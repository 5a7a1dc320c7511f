#pragma once
// The least of the achievements that the game needs until progress lands: there are no
// achievements to read, update or upload yet, but the manager owns and runs the pop-up
// queue, loads the pop-ups' shared content and takes the network layer's notifications.

#include <deque>

#include "Game/HUD/AchievementNotification.h"
#include "Source/Network/NetworkManager.h"
#include "Source/Texture/Texture.h"

class Game;

// What a pop-up shows of an unlocked achievement.
struct GameAchievement
{
    const char* name = "";
    s32 score = 0;
    Ombrel::Texture2DPtr texture;
};

class AchievementManager
{
public:
    static AchievementManager* GetInstance()
    {
        static AchievementManager s_instance;
        return &s_instance;
    }
    ~AchievementManager()
    {
        UnLoadAchievementInfo();
        while (!m_notifications.empty() && m_notifications.front())
        {
            delete m_notifications.front();
            m_notifications.pop_front();
        }
        m_notifications.clear();
    }

    bool LoadAchievementInfo(Game*)
    {
        AchievementNotification::LoadContent();
        Ombrel::NetworkManager::GetInstance().DisallowNotifications(
            Ombrel::NetworkManager::NotificationCallback(&CustomNotificationCallback));
        m_loaded = true;
        return true;
    }
    void UnLoadAchievementInfo()
    {
        AchievementNotification::UnloadContent();
        m_loaded = false;
    }

    // The queue owns the pop-up.
    void PushNotification(AchievementNotification* notification) { m_notifications.push_back(notification); }
    bool UnlockedAchievement(GameAchievement* achievement)
    {
        if (!achievement)
            return false;
        PushNotification(new AchievementNotification(achievement->name, achievement->score, achievement->texture));
        return true;
    }

    // Only the front pop-up runs; the next starts the update after it finished.
    void Update(Game& game)
    {
        if (m_notifications.empty())
            return;
        AchievementNotification* front = m_notifications.front();
        if (front && front->Update(game))
        {
            m_notifications.pop_front();
            delete front;
        }
    }
    void Draw(Game& game)
    {
        if (!m_notifications.empty() && m_notifications.front())
            m_notifications.front()->Draw(game);
    }
    void Upload() {}
    bool IsLoaded() const { return m_loaded; }
    const std::deque<AchievementNotification*>& Notifications() const { return m_notifications; }

private:
    bool m_loaded = false;
    std::deque<AchievementNotification*> m_notifications;
};
