#pragma once
// The least of the title's button column until the title screens land: it owns the credits
// and missions panels, anchors them 171 units left of its own home beyond the right edge of
// the screen, updates and draws them, and slides each with its own button. The column's
// other buttons, its tab and the news panel are not built yet; the two buttons stand on
// screen, credits near the bottom right and missions above it at the right edge, in place of
// the column that the tab would scroll into view.

#include "Source/Types/Vector2.h"

class Button;
class CreditsView;
class MissionList;

class ButtonFrame
{
public:
    ButtonFrame();
    ~ButtonFrame();

    // Puts the panels back in.
    void Reset();
    // True when the credits button holds or took a touch.
    bool Update();
    void Draw();

    // A point (centred coordinates, y up) on the column's buttons.
    bool IsCollidingWithFrame(_Vector2<float> point) const;
    bool IsFrameOut() const;

    static bool CreditsCallback();
    static bool MissionsCallback();
    // Null while no column exists.
    static CreditsView* GetCredits() { return m_credits; }
    static MissionList* GetMissions() { return m_missions; }

    Button* GetCreditsButton() const { return m_creditsButton; }
    Button* GetMissionsButton() const { return m_missionsButton; }
    _Vector2<float> GetHomePosition() const { return m_homePosition; }

private:
    ButtonFrame(const ButtonFrame&);
    ButtonFrame& operator=(const ButtonFrame&);

    static CreditsView* m_credits;
    static MissionList* m_missions;

    _Vector2<float> m_homePosition;
    Button* m_creditsButton;
    Button* m_missionsButton;
};

inline bool IsPreferredOpenFeint()
{
    return false;
}
