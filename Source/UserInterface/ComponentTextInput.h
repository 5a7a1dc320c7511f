#pragma once
// A one-line text field: keeps the text as typed, may show it masked with asterisks, and
// blinks its "caret" child after the text. The keyboard hands it the whole current text
// on each change; the input touched last is the selected one.

#include <string>

#include "Source/UserInterface/ComponentText.h"

namespace Ombrel
{

const char* const MaskText_Property = "maskText";
const char* const ScrollOffset_Property = "scrollOffset";

class ComponentTextInput : public ComponentText
{
public:
    static const char* ClassName() { return "ComponentTextInput"; }

    static constexpr float CARET_BLINK_SECONDS = 0.5f;
    static const int CARET_PAD = 5;
    static const int MAX_MASK_CHARACTERS = 127;

    // The input touched last; null when none is, or it was destroyed.
    static ComponentTextInput* s_selected;

    ComponentTextInput();
    ComponentTextInput(const ComponentTextInput& other);
    ~ComponentTextInput() override;

    void Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor) override;
    void Update(float dt) override;
    AsciiString GetString() override;

    // The whole current text; a null text is ignored. Always true.
    bool KeyboardTextCallback(const char* text);
    void ClearText();
    std::string GetRealText() const { return m_storedText; }

    bool GetMaskText() const { return m_pMaskText->GetValue(); }
    void SetMaskText(bool v) { m_pMaskText->SetValue(v); }
    float GetScrollOffset() const { return m_pScrollOffset->GetValue(); }
    void SetScrollOffset(float v) { m_pScrollOffset->SetValue(v); }
    bool GetCaretShowing() const { return m_caretShowing; }

    void TouchDownHandler(Component* sender, const Vector2& touch, bool& handled);
    void InputFinishedLoadingHandler(Component* sender, bool& handled);
    void PropertyChangedHandler(Component* sender, const IUIPropertyMapEntry* entry, bool& handled);

protected:
    ComponentText* Caret();
    // The shown text's width, 0 for none.
    float TextWidth() const;
    // Moves a text that leaves no room for the caret left by what it lacks.
    void KeepCaretRoom();

    UIPropertyMapEntry<bool>* m_pMaskText;
    UIPropertyMapEntry<float>* m_pScrollOffset;
    std::string m_storedText;
    float m_caretBlink;
    bool m_caretShowing;

private:
    void SubscribeInputHandlers();
};

} // namespace Ombrel
