/*
 * A dialog made of a background window, a text and up to two buttons, found among its children by
 * fixed ids and cached on first successful lookup. Once loading finishes, each button's press
 * event is wired to a handler. The handler can disable the dialog before forwarding to
 * OnButtonAPressed or OnButtonBPressed. A layout runs in Update only when a padding or size
 * property has changed. It places the text above the row of buttons and sizes the background and
 * the dialog's own height to fit.
 */
#include "Source/UserInterface/ComponentDialog.h"

namespace Ombrel
{

namespace
{
const char* const Dialog_BackgroundId = "dlgBackground";
const char* const Dialog_TextId = "dlgText";
const char* const Dialog_BtnAId = "dlgBtnA";
const char* const Dialog_BtnBId = "dlgBtnB";
} // namespace

// m_doLayout starts true so the first Update lays out.
ComponentDialog::ComponentDialog()
    : m_doLayout(true), m_dlgBackground(nullptr), m_dlgText(nullptr), m_dlgBtnA(nullptr), m_dlgBtnB(nullptr),
      m_wiredBtnA(nullptr), m_wiredBtnB(nullptr)
{
    CreateInternalProperty<float>(PadLeft_Property, 0.0f, &m_pPadLeft);
    CreateInternalProperty<float>(PadTop_Property, 0.0f, &m_pPadTop);
    CreateInternalProperty<float>(PadRight_Property, 0.0f, &m_pPadRight);
    CreateInternalProperty<float>(PadBottom_Property, 0.0f, &m_pPadBottom);
    CreateInternalProperty<bool>(CloseOnBtnA_Property, false, &m_pCloseOnBtnA);
    CreateInternalProperty<bool>(CloseOnBtnB_Property, false, &m_pCloseOnBtnB);
    Subscribe();
}

// The children are the copy's own, found afresh.
ComponentDialog::ComponentDialog(const ComponentDialog& other)
    : ComponentVisual(other), OnButtonAPressed(other.OnButtonAPressed), OnButtonBPressed(other.OnButtonBPressed),
      m_doLayout(other.m_doLayout), m_dlgBackground(nullptr), m_dlgText(nullptr), m_dlgBtnA(nullptr),
      m_dlgBtnB(nullptr), m_wiredBtnA(nullptr), m_wiredBtnB(nullptr)
{
    m_pPadLeft = &GetProperty<float>(PadLeft_Property);
    m_pPadTop = &GetProperty<float>(PadTop_Property);
    m_pPadRight = &GetProperty<float>(PadRight_Property);
    m_pPadBottom = &GetProperty<float>(PadBottom_Property);
    m_pCloseOnBtnA = &GetProperty<bool>(CloseOnBtnA_Property);
    m_pCloseOnBtnB = &GetProperty<bool>(CloseOnBtnB_Property);
    Subscribe();
}

ComponentDialog::~ComponentDialog() {}

// Both subscriptions are needed per object, which is why both constructors call this.
void ComponentDialog::Subscribe()
{
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentDialog::PropertyChangedHandler);
    OnFinishedLoadingEvent.RegisterCallee(this, &ComponentDialog::DialogFinishedLoadingHandler);
}

ComponentWindow* ComponentDialog::GetDlgBackground()
{
    // Only a found child is cached; a missing one is searched for again on every call.
    if (!m_dlgBackground)
        m_dlgBackground = GetComponentOfType<ComponentWindow>(Dialog_BackgroundId);
    return m_dlgBackground;
}

ComponentText* ComponentDialog::GetDlgText()
{
    if (!m_dlgText)
        m_dlgText = GetComponentOfType<ComponentText>(Dialog_TextId);
    return m_dlgText;
}

ComponentButton* ComponentDialog::GetDlgBtnA()
{
    if (!m_dlgBtnA)
        m_dlgBtnA = GetComponentOfType<ComponentButton>(Dialog_BtnAId);
    return m_dlgBtnA;
}

ComponentButton* ComponentDialog::GetDlgBtnB()
{
    if (!m_dlgBtnB)
        m_dlgBtnB = GetComponentOfType<ComponentButton>(Dialog_BtnBId);
    return m_dlgBtnB;
}

void ComponentDialog::PostAttachChild(Component* child, int, int&)
{
    ComponentButton* button = child ? child->TryConvertTo<ComponentButton>() : nullptr;
    if (!button)
        return;
    // The comparison with the wired pointer keeps one button from being registered twice when this
    // runs more than once for it. Ids are compared exactly.
    if (child->GetId() == AsciiString(Dialog_BtnAId) && m_wiredBtnA != button)
    {
        button->OnButtonPressed.RegisterCallee(this, &ComponentDialog::BtnPressedHandlerA);
        m_wiredBtnA = button;
    }
    else if (child->GetId() == AsciiString(Dialog_BtnBId) && m_wiredBtnB != button)
    {
        button->OnButtonPressed.RegisterCallee(this, &ComponentDialog::BtnPressedHandlerB);
        m_wiredBtnB = button;
    }
}

// The framework's attach calls no hook, so the buttons are wired once they exist.
void ComponentDialog::DialogFinishedLoadingHandler(Component*, bool&)
{
    // The index and the out value are placeholders that PostAttachChild ignores.
    int unused = 0;
    for (ComponentButton* button : {GetDlgBtnA(), GetDlgBtnB()})
        if (button)
            PostAttachChild(button, -1, unused);
}

void ComponentDialog::SetText(const AsciiString& text)
{
    if (ComponentText* t = GetDlgText())
        t->SetText(text);
}

void ComponentDialog::SetTextButtonA(const AsciiString& text)
{
    if (ComponentButton* b = GetDlgBtnA())
        b->SetText(text);
}

void ComponentDialog::SetTextButtonB(const AsciiString& text)
{
    if (ComponentButton* b = GetDlgBtnB())
        b->SetText(text);
}

void ComponentDialog::SetShowTwoButtons(bool show)
{
    // Layout treats an enabled button B as the second button.
    if (ComponentButton* b = GetDlgBtnB())
        b->SetIsEnabled(show);
}

void ComponentDialog::Update(float)
{
    if (!m_doLayout)
        return;
    m_doLayout = false;
    Layout();
}

void ComponentDialog::Layout()
{
    const float pL = GetPadLeft();
    const float pT = GetPadTop();
    const float pR = GetPadRight();
    const float pB = GetPadBottom();
    ComponentText* text = GetDlgText();
    ComponentButton* a = GetDlgBtnA();
    ComponentButton* b = GetDlgBtnB();
    // Example: width 300, all pads 10, text height 50, both buttons 80x30. That gives tw 280, bw
    // 80, bh 30, h 110 and y 70. s is 30, so A sits at x 40 and B at 180, leaving gaps of 30, 60
    // and 30. With A alone, ax is 110.
    const bool twoButtons = b && b->GetIsEnabled();

    const float tw = GetWidth() - pL - pR;
    // Without a text there is no text height to keep.
    const float th = text ? text->GetHeight() : 0.0f;
    const float aw = a ? a->GetWidth() : 0.0f;
    const float ah = a ? a->GetHeight() : 0.0f;
    const float bw2 = twoButtons ? b->GetWidth() : 0.0f;
    const float bh2 = twoButtons ? b->GetHeight() : 0.0f;
    const float bw = aw > bw2 ? aw : bw2;
    const float bh = ah > bh2 ? ah : bh2;

    const float h = th + bh + 1.5f * (pT + pB);
    const float y = th + pT + 0.5f * (pT + pB);
    float ax;
    if (twoButtons)
    {
        // Both buttons take the larger width, and B also the larger height.
        b->SetWidth(bw);
        b->SetHeight(bh);
        const float s = (tw - 2 * bw) * 0.25f;
        ax = pL + s;
        b->SetPosition(Vector3(pL + s + bw + 2 * s, y, 0));
    }
    else
        ax = pL + (tw - bw) * 0.5f;
    if (a)
    {
        a->SetWidth(bw);
        a->SetPosition(Vector3(ax, y, 0));
    }
    if (text)
    {
        text->SetWidth(tw);
        text->SetHeight(th);
        text->SetPosition(Vector3(pL, pT, 0));
    }
    if (ComponentWindow* background = GetDlgBackground())
    {
        background->SetWidth(GetWidth());
        background->SetHeight(h);
    }
    // The height is set only when it differs, because a change to the height entry flags another
    // layout through PropertyChangedHandler.
    if (GetHeight() != h)
        SetHeight(h);
}

void ComponentDialog::BtnPressedHandlerA(Component* sender, bool& handled)
{
    // The dialog is disabled before listeners run, so they see it closed.
    if (GetCloseOnBtnA())
        SetIsEnabled(false);
    OnButtonAPressed(sender, handled);
}

void ComponentDialog::BtnPressedHandlerB(Component* sender, bool& handled)
{
    if (GetCloseOnBtnB())
        SetIsEnabled(false);
    OnButtonBPressed(sender, handled);
}

void ComponentDialog::PropertyChangedHandler(Component*, const IUIPropertyMapEntry* entry, bool&)
{
    // Other properties, the close flags among them, cause no layout.
    if (entry == m_pPadLeft || entry == m_pPadRight || entry == m_pPadTop || entry == m_pPadBottom ||
        entry == m_pWidth || entry == m_pHeight)
        m_doLayout = true;
}

} // namespace Ombrel
