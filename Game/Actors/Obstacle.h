#pragma once
// A stand-in for the zapper (type 3) until the hazards land: one upright beam at a level
// position (its centre) that kills the player it touches, or counts a close call once for a
// pass within GATES_CLOSE_RANGE, and can be switched off for good. It reaches from the
// ceiling to 24 units above the floor, so a run on the floor passes it closely. While the
// level rewinds it touches nothing and leaves past the right edge.

#include "Game/Actors/Actor.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Obstacle : public Actor
{
public:
    // Half the beam's width and height.
    static constexpr float HALF_WIDTH = 8.0f;
    static constexpr float HALF_HEIGHT = 116.0f;
    static constexpr float CENTRE_Y = 20.0f;

    Obstacle();

    static void LoadContent() {}
    static void UnloadContent() {}

    void Init(ActorTemplate*) override;
    void Destroy() override {}
    void Update(Game& game) override;
    void Draw(Game& game) override;

    void ForceOff() { m_on = false; }
    void UpdatePosition(const _Vector2<float>& by) { m_position = m_position + by; }
    bool IsOn() const { return m_on; }
    bool HasCloseCalled() const { return m_closeCalled; }
    // Hangs from the ceiling: scientists walk under it.
    bool IsBottomAligned() const { return false; }

private:
    bool m_on;
    bool m_closeCalled;
};
