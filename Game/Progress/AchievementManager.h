#pragma once
// The least of the achievements that the game application needs until progress lands: the
// achievements file is only asked for; with no achievements there is nothing to update,
// draw or upload.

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
        m_loaded = true;
        return true;
    }
    void Update(Game&) {}
    void Draw(Game&) {}
    void Upload() {}
    bool IsLoaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};
