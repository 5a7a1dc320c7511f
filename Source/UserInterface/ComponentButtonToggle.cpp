/*
 * Implements the toggle. A touch-down marks it pressed, and a touch-up while pressed and enabled
 * raises OnCheckChangedEvent with the flipped state, then stores whatever the handlers leave.
 * Update reacts to the entries' dirty flags. A changed "checked" enables one texture child and
 * disables the other, and a changed width or height is copied onto both children. The children are
 * found by id when first needed and cached.
 */
#include "Source/UserInterface/ComponentButtonToggle.h"

namespace Ombrel
{

namespace
{
const char* const Toggle_EnabledTextureId = "enabledTexture";
const char* const Toggle_DisabledTextureId = "disabledTexture";
} // namespace

ComponentButtonToggle::ComponentButtonToggle() : m_pressed(false)
{
    // Starts with no cached children, so the lookups in Toggle_FindChild begin from scratch; the
    // copy does the same so that it finds its own.
    ClearChildren();
    CreateInternalProperty<bool>(Checked_Property, false, &m_pChecked);
    // The visual base's entries exist already and are returned unchanged.
    CreateInternalProperty<float>(Width_Property, 100.0f, &m_pWidth);
    CreateInternalProperty<float>(Height_Property, 100.0f, &m_pHeight);
    OnTouchDownEvent.RegisterCallee(this, &ComponentButtonToggle::ToggleTouchDownHandler);
    OnTouchUpEvent.RegisterCallee(this, &ComponentButtonToggle::ToggleTouchUpHandler);
}

// The copy finds the children among its own.
ComponentButtonToggle::ComponentButtonToggle(const ComponentButtonToggle& other)
    : ComponentVisual(other), OnCheckChangedEvent(other.OnCheckChangedEvent), m_pressed(other.m_pressed)
{
    ClearChildren();
    m_pChecked = &GetProperty<bool>(Checked_Property);
    m_pWidth = &GetProperty<float>(Width_Property);
    m_pHeight = &GetProperty<float>(Height_Property);
    OnTouchDownEvent.RegisterCallee(this, &ComponentButtonToggle::ToggleTouchDownHandler);
    OnTouchUpEvent.RegisterCallee(this, &ComponentButtonToggle::ToggleTouchUpHandler);
}

ComponentButtonToggle::~ComponentButtonToggle() {}

void ComponentButtonToggle::ClearChildren()
{
    m_pEnabledTexture = nullptr;
    m_pEnabledTextureWidth = nullptr;
    m_pEnabledTextureHeight = nullptr;
    m_pDisabledTexture = nullptr;
    m_pDisabledTextureWidth = nullptr;
    m_pDisabledTextureHeight = nullptr;
}

namespace
{
// The child and its size entries, looked up only while the child is not found yet.
void Toggle_FindChild(Component* toggle, const char* id, Component*& child, UIPropertyMapEntry<float>*& width,
                      UIPropertyMapEntry<float>*& height)
{
    // Once found, a child is not looked up again. If it lacks width or height, its size pointers
    // stay null and are not retried, because the child pointer is already set.
    if (child)
        return;
    child = toggle->GetComponent(id);
    if (child && child->HasProperty<float>(Width_Property) && child->HasProperty<float>(Height_Property))
    {
        width = &child->GetProperty<float>(Width_Property);
        height = &child->GetProperty<float>(Height_Property);
    }
}
} // namespace

void ComponentButtonToggle::InitCachedPointers()
{
    Toggle_FindChild(this, Toggle_EnabledTextureId, m_pEnabledTexture, m_pEnabledTextureWidth,
                     m_pEnabledTextureHeight);
    Toggle_FindChild(this, Toggle_DisabledTextureId, m_pDisabledTexture, m_pDisabledTextureWidth,
                     m_pDisabledTextureHeight);
}

void ComponentButtonToggle::Update(float dt)
{
    ComponentVisual::Update(dt);
    // Runs only when the entry reports a change, so a toggle whose "checked" never changes leaves
    // both children as they were loaded.
    if (m_pChecked->IsDirty())
    {
        InitCachedPointers();
        const bool checked = GetChecked();
        if (m_pEnabledTexture)
            m_pEnabledTexture->SetIsEnabled(checked);
        if (m_pDisabledTexture)
            m_pDisabledTexture->SetIsEnabled(!checked);
    }
    if (m_pWidth->IsDirty() || m_pHeight->IsDirty())
    {
        InitCachedPointers();
        // Both children take the toggle's size; a missing child or size entry is skipped.
        for (UIPropertyMapEntry<float>* w : {m_pEnabledTextureWidth, m_pDisabledTextureWidth})
            if (w)
                w->SetValue(GetWidth());
        for (UIPropertyMapEntry<float>* h : {m_pEnabledTextureHeight, m_pDisabledTextureHeight})
            if (h)
                h->SetValue(GetHeight());
    }
}

void ComponentButtonToggle::ToggleTouchDownHandler(Component*, const Vector2&, bool& handled)
{
    handled = true;
    m_pressed = true;
}

void ComponentButtonToggle::ToggleTouchUpHandler(Component*, const Vector2&, bool& handled)
{
    handled = true;
    // A touch-up without a touch-down on this toggle, or while it is disabled, leaves the state
    // alone.
    if (!GetIsEnabled() || !GetIsInputEnabled() || !m_pressed)
        return;
    m_pressed = false;
    // For example, unchecked gives state true for the handlers. If a handler sets it back to
    // false, nothing changes.
    bool state = !GetChecked();
    OnCheckChangedEvent(state);
    SetChecked(state);
}

} // namespace Ombrel
