#include "Source/UserInterface/ComponentTextInput.h"

#include <algorithm>
#include <cmath>

#include "Source/Types/Utf8String.h"

namespace Ombrel
{

ComponentTextInput* ComponentTextInput::s_selected = nullptr;

namespace
{
const char* const TextInput_CaretId = "caret";
}

ComponentTextInput::ComponentTextInput() : m_caretBlink(0), m_caretShowing(false)
{
    CreateInternalProperty<bool>(MaskText_Property, false, &m_pMaskText);
    CreateInternalProperty<float>(ScrollOffset_Property, 0.0f, &m_pScrollOffset);
    SubscribeInputHandlers();
}

ComponentTextInput::ComponentTextInput(const ComponentTextInput& other)
    : ComponentText(other), m_storedText(other.m_storedText), m_caretBlink(other.m_caretBlink),
      m_caretShowing(other.m_caretShowing)
{
    m_pMaskText = &GetProperty<bool>(MaskText_Property);
    m_pScrollOffset = &GetProperty<float>(ScrollOffset_Property);
    SubscribeInputHandlers();
}

ComponentTextInput::~ComponentTextInput()
{
    if (s_selected == this)
        s_selected = nullptr;
}

void ComponentTextInput::SubscribeInputHandlers()
{
    OnTouchDownEvent.RegisterCallee(this, &ComponentTextInput::TouchDownHandler);
    OnFinishedLoadingEvent.RegisterCallee(this, &ComponentTextInput::InputFinishedLoadingHandler);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentTextInput::PropertyChangedHandler);
}

ComponentText* ComponentTextInput::Caret() { return GetComponentOfType<ComponentText>(TextInput_CaretId); }

AsciiString ComponentTextInput::GetString() { return GetText(); }

bool ComponentTextInput::KeyboardTextCallback(const char* text)
{
    if (!text)
        return true;
    m_storedText = text;
    if (GetMaskText())
    {
        const u32 count = std::min<u32>(Utf8StringProxy(text).CharCount(), MAX_MASK_CHARACTERS);
        SetText(AsciiString(std::string(count, '*').c_str()));
    }
    else
        SetText(AsciiString(text));
    ForceTextboxUpdate();
    // Hidden now, shown again at the next update sized for the new text.
    m_caretBlink = CARET_BLINK_SECONDS;
    m_caretShowing = false;
    if (ComponentText* caret = Caret())
        caret->SetIsEnabled(false);
    return true;
}

void ComponentTextInput::ClearText()
{
    m_storedText.clear();
    SetText(AsciiString());
}

void ComponentTextInput::TouchDownHandler(Component*, const Vector2&, bool&)
{
    SetAlignment("textbox");
    s_selected = this;
    if (m_boxText)
        m_boxText->DisableFitToSize();
}

void ComponentTextInput::InputFinishedLoadingHandler(Component*, bool&)
{
    SetMaxLines(1);
    SetClipBehaviour("local");
    SetConfineToHeight(false);
    SetAlignment("textbox");
    m_caretBlink = 0;
    m_caretShowing = false;
    // The font a layout gives came before the caret followed it: the caret takes it now, and
    // the text's size when that is smaller than its own, so that it stays inside a small field.
    if (ComponentText* caret = Caret())
    {
        caret->SetFontName(GetFontName());
        caret->SetFontSize(std::min(caret->GetFontSize(), GetFontSize()));
    }
}

void ComponentTextInput::PropertyChangedHandler(Component*, const IUIPropertyMapEntry* entry, bool& handled)
{
    if (!GetFinishedLoading())
        return;
    if (entry != m_pHeight && entry != m_pFontName && entry != m_pFontSize)
        return;
    ComponentText* caret = Caret();
    if (!caret)
        return;
    if (entry == m_pHeight)
        caret->SetHeight(GetHeight());
    else if (entry == m_pFontName)
        caret->SetFontName(GetFontName());
    else
        caret->SetFontSize(GetFontSize());
    handled = true;
}

void ComponentTextInput::Update(float dt)
{
    m_caretBlink += dt;
    if (m_caretBlink >= CARET_BLINK_SECONDS)
    {
        m_caretBlink -= CARET_BLINK_SECONDS;
        m_caretShowing = !m_caretShowing;
    }
    // Every field blinks in step, but only the one the keyboard's text goes to shows its caret.
    if (ComponentText* caret = Caret())
    {
        const bool visible = m_caretShowing && s_selected == this;
        if (visible != caret->GetIsEnabled())
        {
            caret->SetIsEnabled(visible);
            if (visible)
                caret->SetWidth(std::min(CARET_PAD + TextWidth(), GetWidth()));
        }
    }
    KeepCaretRoom();
    ComponentText::Update(dt);
}

float ComponentTextInput::TextWidth() const
{
    return GetText().IsEmpty() ? 0.0f : static_cast<float>(GetTextBounds().Width());
}

void ComponentTextInput::KeepCaretRoom()
{
    if (!m_boxText)
        return;
    // A text too long for the field shows its end; that end stops the caret's room short of
    // the field's right edge, so the caret after it stays inside the field.
    const float width = TextWidth();
    const float end = width < GetWidth() ? width : GetWidth();
    const float shift = std::min(0.0f, GetWidth() - CARET_PAD - end);
    const _Vector2<float> scroll(std::trunc(shift), 0.0f);
    if (m_boxText->GetScrollPos().x != scroll.x)
        m_boxText->SetScrollPos(scroll);
}

void ComponentTextInput::Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor)
{
    if (GetAnchoring() != 0)
        SetScrollOffset(GetScrollOffset() *
                        std::min(totalFactor.x / oldTotalFactor.x, totalFactor.y / oldTotalFactor.y));
    ComponentText::Anchor(totalFactor, oldTotalFactor);
}

} // namespace Ombrel
