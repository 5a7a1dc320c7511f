#pragma once
// The push button: a nine-patch window that darkens while pressed and raises
// OnButtonPressed when a press is released on it, or at once on touch-down when so set.
// Its caption, the child "btnText", keeps the button's scale, rotation, clip and size.

#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/ComponentWindow.h"

namespace Ombrel
{

const char* const ButtonText_Property = "text";
const char* const ButtonFontSize_Property = "fontSize";
const char* const TriggerOnTouchDown_Property = "triggerOnTouchDown";

class ComponentButton : public ComponentWindow
{
public:
    static const char* ClassName() { return "ComponentButton"; }

    ComponentButton();
    ComponentButton(const ComponentButton& other);
    ~ComponentButton() override;

    const AsciiString& GetText() const { return m_pText->GetValue(); }
    void SetText(const AsciiString& v) { m_pText->SetValue(v); }
    float GetFontSize() const { return m_pFontSize->GetValue(); }
    void SetFontSize(float v) { m_pFontSize->SetValue(v); }
    // The caption's own "colour", so a tint set afterwards on the button does not undo it;
    // white and nothing written while there is no caption.
    Colour GetTextColour() const;
    void SetTextColour(const Colour& colour);
    bool GetTriggerOnTouchDown() const { return m_pTriggerOnTouchDown->GetValue(); }
    void SetTriggerOnTouchDown(bool v) { m_pTriggerOnTouchDown->SetValue(v); }
    bool GetPressed() const { return m_pressed; }
    ComponentText* GetTextComponent() const { return m_pTextComponent; }

    // (sender, handled); handled starts false on each click.
    Event2<Component*, bool&> OnButtonPressed;

    void InitInternalComponentText(Component* sender, bool& handled);
    void TouchDownHandler(Component* sender, const Vector2& touch, bool& handled);
    void TouchUpHandler(Component* sender, const Vector2& touch, bool& handled);
    void TouchUpHeldOutsideHandler(Component* sender, const Vector2& touch, bool& handled);
    void TouchMovedOutsideHandler(Component* sender, const Vector2& touch, bool& handled);
    void ButtonPropertyChangedHandler(Component* sender, const IUIPropertyMapEntry* entry, bool& handled);

protected:
    bool m_pressed;
    Colour m_normalStateColor;
    UIPropertyMapEntry<AsciiString>* m_pText;
    UIPropertyMapEntry<float>* m_pFontSize;
    UIPropertyMapEntry<Colour>* m_pTextColour;
    UIPropertyMapEntry<bool>* m_pTriggerOnTouchDown;
    ComponentText* m_pTextComponent;
    UIPropertyMapEntry<Vector3>* m_pTextComponentScale;
    UIPropertyMapEntry<ComponentRotation>* m_pTextComponentRotation;
    UIPropertyMapEntry<Colour>* m_pTextComponentColour;
    UIPropertyMapEntry<AsciiString>* m_pTextComponentClip;
    UIPropertyMapEntry<float>* m_pTextComponentWidth;
    UIPropertyMapEntry<float>* m_pTextComponentHeight;

private:
    void Construct();
    void ClearCaption();
    void RaiseClick();
};

} // namespace Ombrel
