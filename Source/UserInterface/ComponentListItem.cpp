/*
 * Builds one table row. SetCells creates one cell child per record through the UI manager. Layout
 * takes the column lengths, scale, colour, texture and clip text, places the cells left to right,
 * and sizes the row and its background to their total. Tints, textures and the selected colour
 * come from the list when the list is the row's parent. The selected flag is watched, and changing
 * it recolours the row between the two colours kept by the last Layout.
 */
#include "Source/UserInterface/ComponentListItem.h"

#include "Source/UserInterface/ComponentList.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

namespace
{
const char* const Row_BackgroundId = "rowBackground";
const int Row_AnchorBothAxes = 15;
const Colour Row_White(255, 255, 255, 255);

// Scales the row channel by tint/255 and truncates: row 200 with tint 128 gives 100, tint 255
// keeps 200, and tint 0 gives 0.
u8 Row_TintChannel(u8 row, u8 tint)
{
    return static_cast<u8>(static_cast<float>(row) * (static_cast<float>(tint) / 255.0f));
}
} // namespace

Colour ListTint(const Colour& tint, const Colour& rowColour)
{
    return Colour(Row_TintChannel(rowColour.r, tint.r), Row_TintChannel(rowColour.g, tint.g),
                  Row_TintChannel(rowColour.b, tint.b), Row_TintChannel(rowColour.a, tint.a));
}

ComponentListItem::ComponentListItem()
    : m_backColor(Row_White), m_selectedColor(Row_White), m_rowBack(nullptr), m_scaleFactor(1, 1),
      m_oldScaleFactor(1, 1), m_initialHeight(0)
{
    CreateInternalProperty<bool>(Selected_Property, false, &m_pSelected);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentListItem::PropertyChangedHandler);
}

// The copy finds its background among its own children.
ComponentListItem::ComponentListItem(const ComponentListItem& other)
    : ComponentVisual(other), m_columnLengths(other.m_columnLengths), m_backColor(other.m_backColor),
      m_selectedColor(other.m_selectedColor), m_rowBack(nullptr), m_scaleFactor(other.m_scaleFactor),
      m_oldScaleFactor(other.m_oldScaleFactor), m_initialHeight(other.m_initialHeight)
{
    m_pSelected = &GetProperty<bool>(Selected_Property);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentListItem::PropertyChangedHandler);
}

ComponentList* ComponentListItem::GetList() const
{
    Component* parent = GetParent();
    return parent ? parent->TryConvertTo<ComponentList>() : nullptr;
}

ComponentTexture* ComponentListItem::GetRowBack()
{
    if (!m_rowBack)
        m_rowBack = GetComponentOfType<ComponentTexture>(Row_BackgroundId);
    return m_rowBack;
}

bool ComponentListItem::SetCells(const ComponentListCell::ComponentListCellDetails* cells, unsigned long count)
{
    // Nothing is created for a null or empty array.
    if (count == 0 || !cells)
        return false;
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    for (unsigned long i = 0; i < count; ++i)
    {
        const ComponentListCell::ComponentListCellDetails& details = cells[i];
        // The cell is created under this id, so a record without one ends the loop there, after
        // the earlier records' cells already exist.
        if (!details.id || details.id->IsEmpty())
            return false;
        Component* created = ui->CreateComponent(this, "ComponentListCell", *details.id);
        ComponentListCell* cell = created ? created->TryConvertTo<ComponentListCell>() : nullptr;
        if (!cell)
            return false;
        cell->SetCellDetails(details);
    }
    return true;
}

void ComponentListItem::Layout(const std::vector<float>& columnLengths, const Vector2& scaleFactor,
                               const Colour& rowColour, const AsciiString& rowTexture, const AsciiString& clipping)
{
    Colour tintA = Row_White, tintB = Row_White;
    AsciiString textureA, textureB;
    AsciiString texture = rowTexture;
    // Without a list parent, both tints stay white, the column textures stay empty, and
    // m_selectedColor keeps whatever it held before.
    if (ComponentList* list = GetList())
    {
        m_selectedColor = list->GetRowBackgroundColourSelected();
        tintA = list->GetColumnTintColourA();
        tintB = list->GetColumnTintColourB();
        textureA = list->GetColumnTintTextureA();
        textureB = list->GetColumnTintTextureB();
        if (GetSelected() && !list->GetRowBackgroundTextureSelected().IsEmpty())
            texture = list->GetRowBackgroundTextureSelected();
    }
    m_columnLengths = columnLengths;
    m_backColor = rowColour;
    // A nonzero initial height takes precedence. Otherwise the current height is used, and a
    // previous Layout has already set it to a scaled value.
    const float h = m_initialHeight != 0 ? m_initialHeight : GetHeight();
    const Colour c = GetSelected() ? m_selectedColor : rowColour;
    tintA = ListTint(tintA, c);
    tintB = ListTint(tintB, c);

    float x = 0, width = 0;
    size_t column = 0;
    // The loop ends when the children or the column lengths run out, whichever comes first;
    // children that are not cells, such as the background, take no column.
    for (TNLocalChildrenEnumerator e(this); e && column < columnLengths.size(); ++e)
    {
        ComponentListCell* cell = (*e)->TryConvertTo<ComponentListCell>();
        if (!cell)
            continue;
        const float length = columnLengths[column];
        const bool even = column % 2 == 0;
        cell->Layout(even ? tintA : tintB, even ? textureA : textureB, x, Vector2(length, h), scaleFactor);
        cell->ApplyClipping(clipping);
        // x advances in unscaled lengths while width sums the scaled cell widths, so lengths 100
        // and 50 at scale 2 give cells at 0 and 200 and a width of 300.
        x += length;
        width += cell->GetWidth();
        ++column;
    }
    if (ComponentTexture* back = GetRowBack())
    {
        if (!texture.IsEmpty())
            back->SetTextureName(texture);
        back->SetColour(c);
        back->SetPosition(Vector3(0, 0, 0));
        back->SetWidth(width);
        back->SetHeight(scaleFactor.y * h);
        back->SetClipBehaviour(clipping);
    }
    SetWidth(width);
    SetHeight(scaleFactor.y * h);
    SetAnchoring(Row_AnchorBothAxes);
}

void ComponentListItem::PropertyChangedHandler(Component*, const IUIPropertyMapEntry* entry, bool&)
{
    // Only the row's own colour changes here; the background and the cell tints keep the colours
    // of the last Layout until Layout runs again.
    if (entry == m_pSelected)
        SetColour(GetSelected() ? m_selectedColor : m_backColor);
}

} // namespace Ombrel
