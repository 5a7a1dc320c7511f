#pragma once
// A two-state button: each tap flips "checked"; the child "enabledTexture" shows while
// checked and "disabledTexture" while not, both sized to the toggle.

#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

const char* const Checked_Property = "checked";

class ComponentButtonToggle : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentButtonToggle"; }

    ComponentButtonToggle();
    ComponentButtonToggle(const ComponentButtonToggle& other);
    ~ComponentButtonToggle() override;

    void Update(float dt) override;

    bool GetChecked() const { return m_pChecked->GetValue(); }
    // Raises no OnCheckChangedEvent.
    void SetChecked(bool checked) { m_pChecked->SetValue(checked); }
    void InitCachedPointers();

    // The state a tap is about to store; a handler may change it.
    Event1<bool&> OnCheckChangedEvent;

    void ToggleTouchDownHandler(Component* sender, const Vector2& touch, bool& handled);
    void ToggleTouchUpHandler(Component* sender, const Vector2& touch, bool& handled);

protected:
    bool m_pressed;
    UIPropertyMapEntry<bool>* m_pChecked;
    UIPropertyMapEntry<float>* m_pWidth;
    UIPropertyMapEntry<float>* m_pHeight;
    Component* m_pEnabledTexture;
    UIPropertyMapEntry<float>* m_pEnabledTextureWidth;
    UIPropertyMapEntry<float>* m_pEnabledTextureHeight;
    Component* m_pDisabledTexture;
    UIPropertyMapEntry<float>* m_pDisabledTextureWidth;
    UIPropertyMapEntry<float>* m_pDisabledTextureHeight;

private:
    void ClearChildren();
};

} // namespace Ombrel
