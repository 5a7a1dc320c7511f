#pragma once
// The run's overlay, one for the whole program: an ordered list of owned elements, a
// button manager of its own for the buttons elements create, enabled and visible flags,
// and the consumable buttons' shared input debounce. Elements update before the buttons,
// so what a button's callback does reaches the elements at the next update.

#include <vector>

#include "Game/HUD/ButtonManager.h"

class Game;
class HUD;

class HUDElement
{
public:
    explicit HUDElement(HUD& hud) : m_hud(hud), m_visible(false) {}
    virtual ~HUDElement() {}

    virtual void Update(Game& game) = 0;
    virtual void Draw(Game& game) = 0;
    virtual void Reset() = 0;
    // True when the element claims a touch, so the touch does not fire.
    virtual bool IsInputDown() { return false; }

    bool IsVisible() const { return m_visible; }

protected:
    HUD& m_hud;
    bool m_visible;
};

class HUD
{
public:
    HUD() : m_inputDebounce(0.0f), m_enabled(false), m_visible(false) {}
    ~HUD() { Clear(); }

    // Takes ownership; a null element is refused.
    void Add(HUDElement* element);
    // Takes out every entry of the element without deleting it; clears the record's x-ray
    // visor pointer when it is that element.
    void Remove(HUDElement* element);
    // Deletes the elements (each pointer once), then the buttons.
    void Clear();
    void Enable(bool enabled) { m_enabled = enabled; }
    void Visible(bool visible) { m_visible = visible; }
    bool IsEnabled() const { return m_enabled; }
    bool IsVisible() const { return m_visible; }

    // The debounce counts down even while disabled.
    void Update(Game& game);
    void Draw(Game& game);
    void Reset();
    bool IsInputDown();

    const std::vector<HUDElement*>& Elements() const { return m_elements; }
    ButtonManager& Buttons() { return m_buttonManager; }

    ButtonManager m_buttonManager;
    // Seconds; while above 0 the consumable buttons ignore presses. They read and set it.
    float m_inputDebounce;

private:
    HUD(const HUD&);
    HUD& operator=(const HUD&);

    std::vector<HUDElement*> m_elements;
    bool m_enabled;
    bool m_visible;
};
