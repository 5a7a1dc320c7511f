#pragma once
// One row of a table list: its cells side by side in the list's columns, tinted A and B in
// turn, over an optional "rowBackground" texture in the row's colour; "selected" switches
// the row to the list's selected colour.

#include <vector>

#include "Source/UserInterface/ComponentListCell.h"

namespace Ombrel
{

class ComponentList;

const char* const Selected_Property = "selected";

class ComponentListItem : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentListItem"; }

    ComponentListItem();
    ComponentListItem(const ComponentListItem& other);

    bool GetSelected() const { return m_pSelected->GetValue(); }
    void SetSelected(bool v) { m_pSelected->SetValue(v); }
    void SetInitialHeight(float height) { m_initialHeight = height; }
    float GetInitialHeight() const { return m_initialHeight; }

    // False for no records, an empty id or a cell not created; the cells made stay.
    bool SetCells(const ComponentListCell::ComponentListCellDetails* cells, unsigned long count);
    void Layout(const std::vector<float>& columnLengths, const Vector2& scaleFactor, const Colour& rowColour,
                const AsciiString& rowTexture, const AsciiString& clipping);
    ComponentList* GetList() const;
    // Looked up while not found yet.
    ComponentTexture* GetRowBack();
    void PropertyChangedHandler(Component* sender, const IUIPropertyMapEntry* entry, bool& handled);

    const std::vector<float>& GetColumnLengths() const { return m_columnLengths; }
    const Colour& GetBackColor() const { return m_backColor; }
    const Colour& GetSelectedColor() const { return m_selectedColor; }

protected:
    UIPropertyMapEntry<bool>* m_pSelected;
    std::vector<float> m_columnLengths;
    Colour m_backColor;
    Colour m_selectedColor;
    ComponentTexture* m_rowBack;
    Vector2 m_scaleFactor;
    Vector2 m_oldScaleFactor;
    float m_initialHeight;
};

// A tint multiplied by a row colour, channel by channel in single precision, truncated.
Colour ListTint(const Colour& tint, const Colour& rowColour);

} // namespace Ombrel
