#pragma once
// The least of the results screen that the game application needs until the title and
// results screens land: entry, re-entry from the shop, and the screenshot hook. It has no
// screenshot panel, so no action shot is saved unless a test says so.

class Game;

class ResultsScreen
{
public:
    ResultsScreen() : m_entries(0), m_resets(0) {}
    ~ResultsScreen() {}

    void Enter(Game&) { ++m_entries; }
    void Reset() { ++m_resets; }
    void Update(Game&) {}
    void Draw(Game&) {}
    void ProcessScreenShot() {}
    int Entries() const { return m_entries; }
    int Resets() const { return m_resets; }
    bool SavedActionShot() const { return m_savedActionShot; }
    void SetSavedActionShot(bool saved) { m_savedActionShot = saved; }
    // The darkening the mission results board handed over, which the screen starts from.
    void SetAlpha(unsigned char alpha) { m_alpha = alpha; }
    unsigned char GetAlpha() const { return m_alpha; }

private:
    int m_entries;
    int m_resets;
    bool m_savedActionShot = false;
    unsigned char m_alpha = 0;
};
