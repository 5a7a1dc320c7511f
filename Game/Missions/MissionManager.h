#pragma once
// The least of the mission manager that the game's frame needs until the missions land:
// the singleton with its per-frame update and draw, the level-restart notice and the
// teardown, all with no objectives to act on.

class MissionManager
{
public:
    static MissionManager* GetInstance()
    {
        static MissionManager s_instance;
        return &s_instance;
    }

    void Update() { ++m_updates; }
    void Draw() { ++m_draws; }
    void LevelRestarted() {}
    void Destroy() {}

    unsigned Updates() const { return m_updates; }
    unsigned Draws() const { return m_draws; }

private:
    unsigned m_updates = 0;
    unsigned m_draws = 0;
};
