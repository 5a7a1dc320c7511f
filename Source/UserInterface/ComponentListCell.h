#pragma once
// One cell of a table list's row: up to three parts from its definition, the text
// "colText", the icon "colTexture" and the background "colBackground", laid into the cell
// inside its four pads.

#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/ComponentTexture.h"

namespace Ombrel
{

class ComponentListCell : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentListCell"; }

    // One cell of a new row as a caller describes it; the strings stay the caller's and are
    // read only while the record is applied. A field not given keeps the part's own value.
    struct ComponentListCellDetails
    {
        const AsciiString* id = nullptr;
        const AsciiString* text = nullptr;
        const AsciiString* texture = nullptr;
        const AsciiString* alignment = nullptr;
        const AsciiString* fontName = nullptr;
        Colour colour = Colour(255, 255, 255, 255);
        Colour textColour = Colour(255, 255, 255, 255);
        // 0 or less: the text part's own.
        float fontSize = -1;
        // Carried, never read.
        float height = -1;
        // 0 or less: the text part's own.
        float strokeSize = -1;
        bool localiseText = true;
    };

    ComponentListCell();
    ComponentListCell(const ComponentListCell& other);

    void Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor) override;
    virtual void Initialize() {}
    // Hands the clip behaviour applied last to a text child, or else to a texture child.
    virtual void PostAttachChild(Component* child, int index, int& result);

    float GetPadLeft() const { return m_pPadLeft->GetValue(); }
    void SetPadLeft(float v) { m_pPadLeft->SetValue(v); }
    float GetPadTop() const { return m_pPadTop->GetValue(); }
    void SetPadTop(float v) { m_pPadTop->SetValue(v); }
    float GetPadRight() const { return m_pPadRight->GetValue(); }
    void SetPadRight(float v) { m_pPadRight->SetValue(v); }
    float GetPadBottom() const { return m_pPadBottom->GetValue(); }
    void SetPadBottom(float v) { m_pPadBottom->SetValue(v); }

    // Looked up while not found yet.
    ComponentText* GetCellText();
    ComponentTexture* GetCellTexture();
    ComponentTexture* GetCellBack();

    bool SetCellDetails(const ComponentListCellDetails& details);
    void Layout(const Colour& colColour, const AsciiString& colTexture, float x, const Vector2& size,
                const Vector2& scaleFactor);
    void ApplyClipping(const AsciiString& clipping);
    void PropertyChangedHandler(Component* sender, const IUIPropertyMapEntry* entry, bool& handled);

    const Vector2& GetScaleFactor() const { return m_scaleFactor; }

protected:
    UIPropertyMapEntry<float>* m_pPadLeft;
    UIPropertyMapEntry<float>* m_pPadTop;
    UIPropertyMapEntry<float>* m_pPadRight;
    UIPropertyMapEntry<float>* m_pPadBottom;
    ComponentText* m_colText;
    ComponentTexture* m_colTexture;
    ComponentTexture* m_colBack;
    Vector2 m_scaleFactor;
    Vector2 m_oldScaleFactor;
    AsciiString m_clipping;

private:
    void LayoutParts();
};

} // namespace Ombrel
