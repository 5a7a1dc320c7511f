#pragma once
// The sliding side panel that lists the three active missions outside a run: one framed row
// per mission slot that holds an objective (empty slots take no room), each objective
// drawing its icon, stars and text into its row, the texts of all rows at one size, and a
// text in their place when no slot holds one. The title's button column owns a right-hand one, the results screen a
// left-hand one. Owners delete it through its own type.

#include "Game/Missions/MissionObjective.h"
#include "Game/Screens/MainFrameView.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class BakedStringBox;
}

class MissionList final : public MainFrameView
{
public:
    static constexpr int LAYER = 12;
    static constexpr float ROW_STEP = 56.0f;

    explicit MissionList(bool flipped);
    ~MissionList();

    void Draw(bool immediate) override;
    // One row: its nine-piece frame of the texture, then the objective's entry in it, its
    // text at the size.
    void DrawMission(bool immediate, _Vector2<float> centre, MissionObjective* objective,
                     Ombrel::SmartPtr<Ombrel::Texture2D> texture, float textSize);
    // Where a right-hand (flipped) or left-hand panel's row puts its entry, from the centre
    // of the row's frame.
    static const MissionObjective::ListRow& Row(bool flipped);
    // True while a touch is down on the cash-in button of slot 2's empty objective.
    bool HasButtonAtPos(_Vector2<float> position) override;

    Ombrel::BakedStringBox* GetEmptyText() const { return m_emptyText; }

private:
    Ombrel::Texture2DPtr m_rowBacking;
    Ombrel::BakedStringBox* m_emptyText;
};
