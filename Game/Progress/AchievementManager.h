#pragma once
// The owner of the game's achievements: creates one per definition of
// "xml/achievements.xml", lets each check its condition every frame, plays the queue of
// unlock banners one at a time and keeps the achievements' saved progress as one record.

#include <deque>
#include <vector>

#include "Game/HUD/AchievementNotification.h"
#include "Game/Progress/GameAchievement.h"
#include "Source/Types/Types.h"

class Game;
class TiXmlElement;
namespace Ombrel
{
    class File;
}

class AchievementManager
{
public:
    enum
    {
        TYPE_COUNT = 28,
        // The type that sets the no-touch flag.
        TYPE_DISTANCE_NOT_TOUCH = 20,
    };

    // The type names, by type index.
    static const char* const TYPE_NAMES[TYPE_COUNT];
    // StringHash of each type name and its index.
    static const u32 unlockTypeHashes[TYPE_COUNT][2];

    static AchievementManager* GetInstance()
    {
        static AchievementManager s_instance;
        return &s_instance;
    }
    ~AchievementManager();

    void LoadAchievementInfo(Game* game);
    // Also the definitions read from another file (tests and benchmarks); appends.
    void LoadAchievementFile(const char* fileName);
    void UnLoadAchievementInfo();

    // The queue owns the banner.
    void PushNotification(AchievementNotification* notification) { m_notifications.push_back(notification); }
    bool UnlockedAchievement(GameAchievement* achievement);

    void Update(Game& game);
    void Draw(Game& game);

    bool SaveState(Ombrel::File* file);
    bool LoadState(Ombrel::File* file);

    GameAchievement* GetAchievement(int position) const;
    int GetAchievementUnlockedCount() const;
    int GetAchievementCount() const { return static_cast<int>(m_achievements.size()); }
    void Upload();

    // The type index of a type name, -1 for none.
    static int TypeIndex(const char* typeName);
    // The kind of that type index built from the definition; null for no type.
    static GameAchievement* CreateAchievement(TiXmlElement* element, int type);

    const std::deque<AchievementNotification*>& Notifications() const { return m_notifications; }

private:
    AchievementManager();
    AchievementManager(const AchievementManager&);
    AchievementManager& operator=(const AchievementManager&);

    std::vector<GameAchievement*> m_achievements;
    std::deque<AchievementNotification*> m_notifications;
};
