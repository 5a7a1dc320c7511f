#pragma once
// A message box from four children of its definition: the window "dlgBackground", the text
// "dlgText" and the buttons "dlgBtnA" and "dlgBtnB". Lays them out (text on top, a row of
// buttons below, its height fitted to them), hides itself on a press when told to, and
// re-raises each press as its own event.

#include "Source/UserInterface/ComponentButton.h"
#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/ComponentWindow.h"

namespace Ombrel
{

const char* const CloseOnBtnA_Property = "closeOnBtnA";
const char* const CloseOnBtnB_Property = "closeOnBtnB";

class ComponentDialog : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentDialog"; }

    ComponentDialog();
    ComponentDialog(const ComponentDialog& other);
    ~ComponentDialog() override;

    // Lays out when due; the visual base's update is not run.
    void Update(float dt) override;
    virtual void Initialize() {}
    virtual bool PreAttachChild(Component*, int) { return true; }
    // Wires "dlgBtnA" and "dlgBtnB" to the press handlers.
    virtual void PostAttachChild(Component* child, int idx, int& result);

    // Looked up while not found yet.
    ComponentWindow* GetDlgBackground();
    ComponentText* GetDlgText();
    ComponentButton* GetDlgBtnA();
    ComponentButton* GetDlgBtnB();

    float GetPadLeft() const { return m_pPadLeft->GetValue(); }
    float GetPadTop() const { return m_pPadTop->GetValue(); }
    float GetPadRight() const { return m_pPadRight->GetValue(); }
    float GetPadBottom() const { return m_pPadBottom->GetValue(); }
    bool GetCloseOnBtnA() const { return m_pCloseOnBtnA->GetValue(); }
    bool GetCloseOnBtnB() const { return m_pCloseOnBtnB->GetValue(); }
    void SetCloseOnBtnA(bool v) { m_pCloseOnBtnA->SetValue(v); }
    void SetCloseOnBtnB(bool v) { m_pCloseOnBtnB->SetValue(v); }

    void SetText(const AsciiString& text);
    void SetTextButtonA(const AsciiString& text);
    void SetTextButtonB(const AsciiString& text);
    // Without button B, button A is centred alone.
    void SetShowTwoButtons(bool show);
    void Layout();
    bool GetLayoutPending() const { return m_doLayout; }

    void BtnPressedHandlerA(Component* sender, bool& handled);
    void BtnPressedHandlerB(Component* sender, bool& handled);
    void PropertyChangedHandler(Component* sender, const IUIPropertyMapEntry* entry, bool& handled);
    void DialogFinishedLoadingHandler(Component* sender, bool& handled);

    Event2<Component*, bool&> OnButtonAPressed;
    Event2<Component*, bool&> OnButtonBPressed;

protected:
    bool m_doLayout;
    ComponentWindow* m_dlgBackground;
    ComponentText* m_dlgText;
    ComponentButton* m_dlgBtnA;
    ComponentButton* m_dlgBtnB;
    UIPropertyMapEntry<float>* m_pPadLeft;
    UIPropertyMapEntry<float>* m_pPadTop;
    UIPropertyMapEntry<float>* m_pPadRight;
    UIPropertyMapEntry<float>* m_pPadBottom;
    UIPropertyMapEntry<bool>* m_pCloseOnBtnA;
    UIPropertyMapEntry<bool>* m_pCloseOnBtnB;

private:
    void Subscribe();
    // The buttons already wired, so that no button is wired twice.
    ComponentButton* m_wiredBtnA;
    ComponentButton* m_wiredBtnB;
};

} // namespace Ombrel
