#pragma once
// The least of the results screen that the game application needs until the title and
// results screens land: entry (booking the run), re-entry from the shop, the screenshot hook
// and the missions panel, a left-hand one at the left edge that the player slides out with a
// touch and that is drawn at once over the flushed frame. It has no screenshot panel, so no
// action shot is saved unless a test says so.

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/MissionList.h"

class Game;

class ResultsScreen
{
public:
    ResultsScreen() : m_entries(0), m_resets(0) {}
    ~ResultsScreen() { delete m_missions; }

    // Books the finished run: its distance joins the total of finished runs, and the run's
    // tokens and statistics start again.
    void Enter(Game&)
    {
        ++m_entries;
        if (game_work.pLevel)
            game_work.totalDistance += static_cast<u32>(game_work.pLevel->GetDistanceRan());
        game_work.slotTokens = 0;
        game_work.runStats.clear();
        // Made on the first entry: its texts need the game's font.
        if (!m_missions && game_work.pFont)
            m_missions = new MissionList(false);
        if (!m_missions)
            return;
        m_missions->SetPosition(_Vector2<float>(104.0f - game_work.screenSize.x / 2.0f, 0.0f));
        m_missions->Enter();
    }
    void Reset() { ++m_resets; }
    void Update(Game&)
    {
        if (m_missions)
            m_missions->Update();
    }
    void Draw(Game&)
    {
        if (m_missions)
            m_missions->Draw(true);
    }
    void ProcessScreenShot() {}
    // No social post is ever in progress here.
    static bool IsSocialPosting() { return false; }
    int Entries() const { return m_entries; }
    int Resets() const { return m_resets; }
    bool SavedActionShot() const { return m_savedActionShot; }
    void SetSavedActionShot(bool saved) { m_savedActionShot = saved; }
    MissionList* GetMissions() const { return m_missions; }
    // The darkening the mission results board handed over, which the screen starts from.
    void SetAlpha(unsigned char alpha) { m_alpha = alpha; }
    unsigned char GetAlpha() const { return m_alpha; }

private:
    ResultsScreen(const ResultsScreen&);
    ResultsScreen& operator=(const ResultsScreen&);

    int m_entries;
    int m_resets;
    bool m_savedActionShot = false;
    MissionList* m_missions = nullptr;
    unsigned char m_alpha = 0;
};
