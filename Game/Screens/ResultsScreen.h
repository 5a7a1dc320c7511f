#pragma once
// The least of the results screen that the game application needs until the title and
// results screens land: entry (booking the run), re-entry from the shop, and the screenshot hook. It has no
// screenshot panel, so no action shot is saved unless a test says so.

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"

class Game;

class ResultsScreen
{
public:
    ResultsScreen() : m_entries(0), m_resets(0) {}
    ~ResultsScreen() {}

    // Books the finished run: its distance joins the total of finished runs, and the run's
    // tokens and statistics start again.
    void Enter(Game&)
    {
        ++m_entries;
        if (game_work.pLevel)
            game_work.totalDistance += static_cast<u32>(game_work.pLevel->GetDistanceRan());
        game_work.slotTokens = 0;
        game_work.runStats.clear();
    }
    void Reset() { ++m_resets; }
    void Update(Game&) {}
    void Draw(Game&) {}
    void ProcessScreenShot() {}
    int Entries() const { return m_entries; }
    int Resets() const { return m_resets; }
    bool SavedActionShot() const { return m_savedActionShot; }
    void SetSavedActionShot(bool saved) { m_savedActionShot = saved; }

private:
    int m_entries;
    int m_resets;
    bool m_savedActionShot = false;
};
