/*
 * Implements the push button. Both constructors set up its property entries, then Construct hooks
 * the touch, property-change and finished-loading handlers onto its own events. A touch-down
 * darkens the button to half its remembered normal colour and marks it pressed. A release on the
 * button while enabled raises OnButtonPressed only if that press was recorded, and releases or
 * moves outside restore the normal colour. Once loading finishes, the "btnText" child is looked
 * up, given the button's scale, rotation, clip, width and height, and then kept in step on each
 * later property change.
 */
#include "Source/UserInterface/ComponentButton.h"

#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

namespace
{
const char* const Button_CaptionId = "btnText";
}

ComponentButton::ComponentButton() : m_pressed(false), m_normalStateColor(255, 255, 255, 255)
{
    // Each call leaves the entry's address in the member passed, which the inline getters and
    // setters in the header dereference.
    CreateInternalProperty<AsciiString>(ButtonText_Property, AsciiString(), &m_pText);
    CreateInternalProperty<float>(ButtonFontSize_Property, 0.0f, &m_pFontSize);
    // The visual base's "colour" exists already and is returned unchanged.
    CreateInternalProperty<Colour>(Colour_Property, Colour(255, 255, 255, 255), &m_pTextColour);
    CreateInternalProperty<bool>(TriggerOnTouchDown_Property, false, &m_pTriggerOnTouchDown);
    Construct();
}

// The base copy brings the property entries, so the members are pointed at this object's own
// entries rather than the original's. The caption is cleared and found again after loading.
ComponentButton::ComponentButton(const ComponentButton& other)
    : ComponentWindow(other), OnButtonPressed(other.OnButtonPressed), m_pressed(other.m_pressed),
      m_normalStateColor(other.m_normalStateColor)
{
    m_pText = &GetProperty<AsciiString>(ButtonText_Property);
    m_pFontSize = &GetProperty<float>(ButtonFontSize_Property);
    m_pTextColour = &GetProperty<Colour>(Colour_Property);
    m_pTriggerOnTouchDown = &GetProperty<bool>(TriggerOnTouchDown_Property);
    Construct();
}

ComponentButton::~ComponentButton() {}

void ComponentButton::Construct()
{
    ClearCaption();
    OnTouchDownEvent.RegisterCallee(this, &ComponentButton::TouchDownHandler);
    OnTouchUpEvent.RegisterCallee(this, &ComponentButton::TouchUpHandler);
    OnTouchUpHeldOutsideEvent.RegisterCallee(this, &ComponentButton::TouchUpHeldOutsideHandler);
    OnTouchMovedOutsideEvent.RegisterCallee(this, &ComponentButton::TouchMovedOutsideHandler);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentButton::ButtonPropertyChangedHandler);
    OnFinishedLoadingEvent.RegisterCallee(this, &ComponentButton::InitInternalComponentText);
}

void ComponentButton::ClearCaption()
{
    m_pTextComponent = nullptr;
    m_pTextComponentScale = nullptr;
    m_pTextComponentRotation = nullptr;
    m_pTextComponentColour = nullptr;
    m_pTextComponentClip = nullptr;
    m_pTextComponentWidth = nullptr;
    m_pTextComponentHeight = nullptr;
}

Colour ComponentButton::GetTextColour() const
{
    return m_pTextComponentColour ? m_pTextComponentColour->GetValue() : Colour(255, 255, 255, 255);
}

void ComponentButton::SetTextColour(const Colour& colour)
{
    if (m_pTextComponentColour)
        m_pTextComponentColour->SetValue(colour);
}

void ComponentButton::InitInternalComponentText(Component*, bool&)
{
    ClearCaption();
    // Looked up again on every finished-loading event, so a reload picks up a new caption. With no
    // caption, all seven pointers stay null, which the property handler and the text-colour
    // accessors check.
    m_pTextComponent = GetComponentOfType<ComponentText>(Button_CaptionId);
    if (!m_pTextComponent)
        return;
    m_pTextComponentScale = &m_pTextComponent->GetProperty<Vector3>(Scale_Property);
    m_pTextComponentRotation = &m_pTextComponent->GetProperty<ComponentRotation>(Rotation_Property);
    m_pTextComponentColour = &m_pTextComponent->GetProperty<Colour>(Colour_Property);
    m_pTextComponentClip = &m_pTextComponent->GetProperty<AsciiString>(Clip_Property);
    m_pTextComponentWidth = &m_pTextComponent->GetProperty<float>(Width_Property);
    m_pTextComponentHeight = &m_pTextComponent->GetProperty<float>(Height_Property);
    m_pTextComponentScale->SetValue(GetScale());
    m_pTextComponentRotation->SetValue(GetRotation());
    m_pTextComponentClip->SetValue(m_pClipBehaviour->GetValue());
    m_pTextComponentWidth->SetValue(GetWidth());
    m_pTextComponentHeight->SetValue(GetHeight());
}

void ComponentButton::ButtonPropertyChangedHandler(Component*, const IUIPropertyMapEntry* entry, bool&)
{
    // Changes made before loading finishes are ignored; the copy in InitInternalComponentText
    // catches them up. Only m_pTextComponent is tested because the six entry pointers are set
    // together with it.
    if (!GetFinishedLoading() || !m_pTextComponent)
        return;
    // The changed entry is identified by its address, compared against the button's own entries.
    if (entry == m_pScale)
        m_pTextComponentScale->SetValue(GetScale());
    else if (entry == m_pRotation)
        m_pTextComponentRotation->SetValue(GetRotation());
    else if (entry == m_pClipBehaviour)
        m_pTextComponentClip->SetValue(m_pClipBehaviour->GetValue());
    else if (entry == m_pWidth)
        m_pTextComponentWidth->SetValue(GetWidth());
    else if (entry == m_pHeight)
        m_pTextComponentHeight->SetValue(GetHeight());
}

void ComponentButton::RaiseClick()
{
    bool handled = false;
    OnButtonPressed(this, handled);
}

void ComponentButton::TouchDownHandler(Component*, const Vector2&, bool& handled)
{
    handled = true;
    // With trigger-on-touch-down, the click fires here and m_pressed is never set, so the later
    // release does not click a second time.
    if (GetTriggerOnTouchDown())
    {
        RaiseClick();
        return;
    }
    // The normal colour is taken only on the first press, so a second touch-down while still
    // pressed darkens from the original and not from the darkened colour. For example,
    // (200,100,50,255) becomes (100,50,25,255), with alpha kept.
    if (!m_pressed)
        m_normalStateColor = GetColour();
    const Colour& c = m_normalStateColor;
    SetColour(Colour(static_cast<u8>(c.r >> 1), static_cast<u8>(c.g >> 1), static_cast<u8>(c.b >> 1), c.a));
    m_pressed = true;
    // With holds-input, the manager keeps sending touches here, so the release reaches this button
    // even if the finger wanders.
    if (GetHoldsInput())
        UserInterfaceManager::GetInstance()->SetComponentHoldingInput(this);
}

void ComponentButton::TouchUpHandler(Component*, const Vector2&, bool& handled)
{
    handled = true;
    if (GetIsEnabled() && GetIsInputEnabled())
    {
        // A release with no recorded press on this button, such as a touch that began elsewhere,
        // raises nothing.
        if (m_pressed)
        {
            m_pressed = false;
            RaiseClick();
        }
        m_pressed = false;
        SetColour(m_normalStateColor);
    }
    // Input holding is released whatever the state; the held-outside handler does so only with
    // holds-input.
    UserInterfaceManager::GetInstance()->SetComponentHoldingInput(nullptr);
}

void ComponentButton::TouchUpHeldOutsideHandler(Component*, const Vector2&, bool&)
{
    if (GetIsEnabled() && GetIsInputEnabled())
    {
        // A press released outside is cancelled without a click.
        m_pressed = false;
        SetColour(m_normalStateColor);
    }
    if (GetHoldsInput())
        UserInterfaceManager::GetInstance()->SetComponentHoldingInput(nullptr);
}

void ComponentButton::TouchMovedOutsideHandler(Component*, const Vector2&, bool&)
{
    // Only the colour is restored: m_pressed stays set, so moving back and releasing on the button
    // still clicks.
    if (GetIsEnabled() && GetIsInputEnabled())
        SetColour(m_normalStateColor);
}

} // namespace Ombrel
