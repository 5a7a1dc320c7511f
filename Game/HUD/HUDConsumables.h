#pragma once
// Stand-ins until the consumable buttons and the x-ray visor land: the head starts, bomb,
// revive and visor elements hold their places in the HUD's list and show nothing; the bomb
// and revive buttons keep their used flag, which the run's snapshot carries.

#include "Game/HUD/HUD.h"

class HUDStandInElement : public HUDElement
{
public:
    using HUDElement::HUDElement;
    void Update(Game&) override {}
    void Draw(Game&) override {}
    void Reset() override {}
};

class HUDElement_HeadStart : public HUDStandInElement
{
public:
    using HUDStandInElement::HUDStandInElement;
};

class HUDElement_HeadStartLong : public HUDStandInElement
{
public:
    using HUDStandInElement::HUDStandInElement;
};

class HUDElement_Bomb : public HUDStandInElement
{
public:
    using HUDStandInElement::HUDStandInElement;
    bool IsUsed() const { return m_used; }
    void SetUsed(bool used) { m_used = used; }

private:
    bool m_used = false;
};

class HUDElement_Revive : public HUDStandInElement
{
public:
    using HUDStandInElement::HUDStandInElement;
    bool IsUsed() const { return m_used; }
    void SetUsed(bool used) { m_used = used; }

private:
    bool m_used = false;
};

class HUDElement_HUD : public HUDStandInElement
{
public:
    using HUDStandInElement::HUDStandInElement;
};
