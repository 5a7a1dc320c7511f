#pragma once
// One prestige badge drawn from its edge, fill and icon artwork. The large badge is the
// award, with turning rays, a heading, its identification line and a prompt; the small one
// is an entry of the grid of collected badges, which can be highlighted, dimmed, touched and
// moved between the id order and the order earned. Copies of one badge stack behind each
// other in the id order. Artwork that does not load is left out.

#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct BADGE_INFO;

namespace Ombrel
{
    class BakedStringBox;
}

// Final: nothing derives from it, so deleting one through its own type is never the
// polymorphic delete that a non-virtual destructor would spoil.
class MissionBadge final
{
public:
    enum
    {
        BADGE_STATE_NORMAL = 0,
        BADGE_STATE_HIGHLIGHTED = 1,
        BADGE_STATE_DIMMED = 2,
        BADGE_STATE_DYING = 5,
        BADGE_STATE_DEAD = 6,
        BADGE_STATE_MOVING = 7
    };

    // Without a definition the badge loads and draws nothing.
    MissionBadge(BADGE_INFO* info, bool small);
    // Not virtual: owners delete badges as MissionBadge.
    ~MissionBadge();

    virtual void Draw(int layer, const _Vector2<float>& origin);
    virtual void Update();

    // Eases to the chosen order's place; replaces a highlight or dimming.
    void SetDrawOrder(bool earned);
    // Slides one screen width to the left in 0.25 s, then is dead.
    void Kill();
    bool IsDead() const { return m_state == BADGE_STATE_DEAD; }
    void SetHighlighted();
    void SetDimmed();
    void SetNormal();
    bool IsHighlighted() const { return m_state == BADGE_STATE_HIGHLIGHTED; }
    // Strictly inside the edge's circle; never for a stacked copy.
    bool IsPointInside(const _Vector2<float>& point, const _Vector2<float>& origin) const;

    // A copy behind another in the id order, not moving.
    bool IsStacked() const;
    // The artwork's colour: white, grey when dimmed, toward dark blue with the stacking depth.
    Colour GetColour() const;

    s32 GetState() const { return m_state; }
    s32 GetCount() const { return m_count; }
    const BADGE_INFO* GetInfo() const { return m_info; }
    const _Vector2<float>& GetPosition() const { return m_position; }
    const _Vector2<float>& GetSlideOffset() const { return m_slideOffset; }
    float GetRaysAngle() const { return m_raysAngle; }
    float GetRaysAngleReverse() const { return m_raysAngleReverse; }
    float GetMoveDuration() const { return m_moveDuration; }
    bool IsEarnedOrder() const { return m_earnedOrder; }
    const Ombrel::BakedStringBox* GetTitleText() const { return m_titleText; }
    const Ombrel::BakedStringBox* GetIdText() const { return m_idText; }
    const Ombrel::BakedStringBox* GetNameText() const { return m_nameText; }

    // Set by the grid that owns the badge.
    void SetPosition(const _Vector2<float>& position) { m_position = position; }
    void SetAscendingPosition(const _Vector2<float>& position) { m_ascendingPosition = position; }
    void SetEarnedPosition(const _Vector2<float>& position) { m_earnedPosition = position; }
    void SetDepth(s32 depth) { m_depth = depth; }
    // Which order the badge is in, without a move: for a grid laid out where it stands.
    void SetEarnedOrderFlag(bool earned) { m_earnedOrder = earned; }

private:
    MissionBadge(const MissionBadge&);
    MissionBadge& operator=(const MissionBadge&);

    void DrawArtwork(int layer, const _Vector2<float>& centre, Colour colour);
    void DrawLarge(int layer, const _Vector2<float>& centre);
    void DrawSmall(int layer, const _Vector2<float>& centre, const _Vector2<float>& origin);
    // Half the edge artwork's drawn height; 0 without it.
    float HalfEdgeHeight() const;

    float m_timer;
    s32 m_state;
    bool m_small;
    bool m_earnedOrder;
    // 0 for the front badge, negative for copies behind it; added to the draw layer.
    s32 m_depth;
    // Entries of the collected list that are this badge (small badges only).
    s32 m_count;
    BADGE_INFO* m_info;
    Ombrel::Texture2DPtr m_colourTexture;
    Ombrel::Texture2DPtr m_edgeTexture;
    Ombrel::Texture2DPtr m_iconTexture;
    _Vector2<float> m_position;
    _Vector2<float> m_ascendingPosition;
    _Vector2<float> m_earnedPosition;
    _Vector2<float> m_slideOffset;
    // Drawn size per texel.
    _Vector2<float> m_scale;
    Ombrel::BakedStringBox* m_titleText;
    Ombrel::BakedStringBox* m_idText;
    Ombrel::BakedStringBox* m_nameText;
    // Degrees.
    float m_raysAngle;
    float m_raysAngleReverse;
    float m_moveDuration;
    float m_raysScale;
    Ombrel::Texture2DPtr m_raysTexture;
};
