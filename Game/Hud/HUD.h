/*
 * The HUD owns its elements and forwards each call to all of them in the order they were added.
 * Update runs only while enabled and Draw only while visible, and IsInputDown answers false while
 * disabled and otherwise true if any element holds a touch. Each element keeps a reference to its
 * HUD, so the HUD must outlive them, and Clear, also run by the destructor, deletes them all. Only
 * the pause element acts: a fresh press in its corner sets game_work.pauseRequested, and a held
 * touch there shows in IsInputDown.
 */
#pragma once
// The least of the heads-up display that the game application needs until the HUD lands:
// an owning list of elements, the enabled and visible flags, and the pause element, whose
// touch asks the game for the pause screen.

#include <vector>

#include "Game/App/GameWork.h"

class HUD;

class HUDElement
{
public:
    explicit HUDElement(HUD& hud) : m_hud(hud) {}
    virtual ~HUDElement() {}
    virtual void Update(Game&) {}
    virtual void Draw(Game&) {}
    virtual void Reset() {}
    virtual bool IsInputDown() const { return false; }
    // Name is the only pure virtual, so each concrete element must supply its fixed tag; the other
    // hooks default to doing nothing.
    virtual const char* Name() const = 0;

protected:
    HUD& m_hud;
};

class HUDElement_Distance : public HUDElement
{
public:
    using HUDElement::HUDElement;
    const char* Name() const override { return "distance"; }
};

class HUDElement_Coin : public HUDElement
{
public:
    using HUDElement::HUDElement;
    const char* Name() const override { return "coin"; }
};

class HUDElement_HeadStart : public HUDElement
{
public:
    using HUDElement::HUDElement;
    const char* Name() const override { return "headstart"; }
};

class HUDElement_HeadStartLong : public HUDElement
{
public:
    using HUDElement::HUDElement;
    const char* Name() const override { return "headstartlong"; }
};

// The pause button in the top-left corner: 40 x 40 units from the corner.
class HUDElement_Pause : public HUDElement
{
public:
    using HUDElement::HUDElement;
    const char* Name() const override { return "pause"; }
    // Touch positions are screen units from the top-left corner with y down, so this box is that
    // corner. The far edges are open: (39.9, 0) is inside and (40, 0) is not.
    static bool Contains(const _Vector2<float>& p) { return p.x >= 0.0f && p.x < 40.0f && p.y >= 0.0f && p.y < 40.0f; }
    void Update(Game&) override;
    bool IsInputDown() const override
    {
        for (const Touch& t : game_work.touch)
            if (t.IsDown() && Contains(t.GetPosition()))
                return true;
        return false;
    }
};

class HUDElement_Bomb : public HUDElement
{
public:
    using HUDElement::HUDElement;
    const char* Name() const override { return "bomb"; }
};

class HUDElement_Revive : public HUDElement
{
public:
    using HUDElement::HUDElement;
    const char* Name() const override { return "revive"; }
};

class HUDElement_HUD : public HUDElement
{
public:
    using HUDElement::HUDElement;
    const char* Name() const override { return "consumable"; }
};

class HUD
{
public:
    // Both flags start false, so nothing updates, draws or reports input until Enable and Visible
    // are called.
    HUD() : m_enabled(false), m_visible(false) {}
    virtual ~HUD() { Clear(); }

    void Enable(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    void Visible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    // Takes ownership; a null pointer is ignored.
    void Add(HUDElement* element)
    {
        if (element)
            m_elements.push_back(element);
    }
    void Clear()
    {
        for (HUDElement* e : m_elements)
            delete e;
        m_elements.clear();
    }
    void Reset()
    {
        for (HUDElement* e : m_elements)
            e->Reset();
    }
    void Update(Game& game)
    {
        if (!m_enabled)
            return;
        for (HUDElement* e : m_elements)
            e->Update(game);
    }
    void Draw(Game& game)
    {
        if (!m_visible)
            return;
        for (HUDElement* e : m_elements)
            e->Draw(game);
    }
    bool IsInputDown() const
    {
        if (!m_enabled)
            return false;
        for (HUDElement* e : m_elements)
            if (e->IsInputDown())
                return true;
        return false;
    }
    const std::vector<HUDElement*>& Elements() const { return m_elements; }

private:
    // The private copy constructor keeps two HUDs from owning, and deleting, the same elements.
    HUD(const HUD&);
    bool m_enabled;
    bool m_visible;
    std::vector<HUDElement*> m_elements;
};

// Reacts to a press, not a hold, and only ever sets the flag; nothing here clears it.
inline void HUDElement_Pause::Update(Game&)
{
    for (const Touch& t : game_work.touch)
        if (t.IsPressed() && Contains(t.GetPosition()))
            game_work.pauseRequested = true;
}
