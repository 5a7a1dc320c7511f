#pragma once
// The objective of a slot with no mission left to deal. At the last mission level the
// three of them become the prestige cash-in: slots 0 and 1 show the two prompts and slot 2
// a button that restarts the missions. Once a restart is pending all three are complete and
// the results board shows each as a panel with the start-again text. It counts nothing and
// never shows a banner.

#include "Game/Missions/MissionObjective.h"

class GameButton;

class EmptyObjective : public MissionObjective
{
public:
    // Saves older than this plain total version have no level total in the record.
    static const long LEVEL_TOTAL_VERSION = 13049;

    explicit EmptyObjective(MISSION_INFORMATION* info);
    ~EmptyObjective() override;

    void Update() override {}
    void Draw() override {}
    void DrawResult(_Vector2<float> pos, int row, bool immediate) override;
    void DrawCompletedResult(_Vector2<float> pos) override;
    float ListTextSize(const ListRow& row) override;
    void DrawResultList(bool immediate, _Vector2<float> pos, const ListRow& row, float size) override;
    // Common record, the completed flag (1 byte), the level total (4 bytes).
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    void CompleteObjective() override {}

    // Turns the no-more-missions text into the cash-in texts at the last level; repeats
    // on every call while a restart is pending.
    void SwitchText();

    s32 GetSlot() const { return m_slot; }
    bool IsTextSwitched() const { return m_textSwitched; }
    GameButton* GetCashInButton() const { return m_cashInButton; }
    s32 GetLevelTotal() const { return m_levelTotal; }

private:
    // Draws the cash-in button, if any, on the row: moved there, updated, drawn.
    void DrawCashInButton(_Vector2<float> pos, bool immediate);

    s32 m_slot;
    bool m_textSwitched;
    GameButton* m_cashInButton;
    s32 m_levelTotal;
};

// The cash-in button's callback: restarts the mission system.
bool ButtonCall();
