#pragma once
// The four consumable buttons (revive, bomb, head start, long head start).

#include "Game/HUD/HUD.h"
#include "Game/HUD/HUDElement_Consumable.h"

// Offered during the death bounce; brings the character back.
class HUDElement_Revive : public HUDElement_Consumable
{
public:
    explicit HUDElement_Revive(HUD& hud);
    static const char* GetItemIdentifier() { return "5763"; }

protected:
    bool ShowCondition(s32 qty) override;
    void PressAction() override;
};

// Offered during the death bounce; throws the body further.
class HUDElement_Bomb : public HUDElement_Consumable
{
public:
    explicit HUDElement_Bomb(HUD& hud);
    static const char* GetItemIdentifier() { return "5753"; }

protected:
    bool ShowCondition(s32 qty) override;
    void PressAction() override;
};

// Offered from the 5th to the 65th metre of a run; a used one slides out.
class HUDElement_HeadStart : public HUDElement_Consumable
{
public:
    explicit HUDElement_HeadStart(HUD& hud);
    static const char* GetItemIdentifier() { return "13143"; }
    // The shared show condition of both head starts.
    static bool HeadStartShows(s32 qty, bool used);

protected:
    bool ShowCondition(s32 qty) override;
    void PressAction() override;
};

class HUDElement_HeadStartLong : public HUDElement_Consumable
{
public:
    explicit HUDElement_HeadStartLong(HUD& hud);
    static const char* GetItemIdentifier() { return "36043"; }

protected:
    bool ShowCondition(s32 qty) override;
    void PressAction() override;
};
