/*
 * Builds and lays out one table cell. Its text, icon and background parts are found by id among
 * the cell's components and cached once found. The row's Layout places and sizes the cell and
 * colours its background, and any change to the cell's size or to a pad re-lays the parts through
 * the property-change handler. Caller values for the text and icon go in through SetCellDetails,
 * and the clip text given by the row is stored so that parts attached later get it too.
 */
#include "Source/UserInterface/ComponentListCell.h"

namespace Ombrel
{

namespace
{
const char* const Cell_TextId = "colText";
const char* const Cell_TextureId = "colTexture";
const char* const Cell_BackId = "colBackground";
const int Cell_AnchorBothAxes = 15;

// The cache is filled only on success, so a part that is still missing is searched for again on
// every call.
template <class C> C* Cell_Find(Component* cell, C*& cached, const char* id)
{
    if (!cached)
        cached = cell->GetComponentOfType<C>(id);
    return cached;
}
} // namespace

ComponentListCell::ComponentListCell()
    : m_colText(nullptr), m_colTexture(nullptr), m_colBack(nullptr), m_scaleFactor(1, 1), m_oldScaleFactor(1, 1)
{
    // Pads start at 0, so the text and icon fill the whole cell until a pad is set.
    CreateInternalProperty<float>(PadLeft_Property, 0.0f, &m_pPadLeft);
    CreateInternalProperty<float>(PadTop_Property, 0.0f, &m_pPadTop);
    CreateInternalProperty<float>(PadRight_Property, 0.0f, &m_pPadRight);
    CreateInternalProperty<float>(PadBottom_Property, 0.0f, &m_pPadBottom);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentListCell::PropertyChangedHandler);
}

// The copy finds its parts among its own children.
ComponentListCell::ComponentListCell(const ComponentListCell& other)
    : ComponentVisual(other), m_colText(nullptr), m_colTexture(nullptr), m_colBack(nullptr),
      m_scaleFactor(other.m_scaleFactor), m_oldScaleFactor(other.m_oldScaleFactor), m_clipping(other.m_clipping)
{
    // The base copy already holds the pad entries, so they are looked up by name rather than
    // created again; the part caches start null so the copy never points into the other cell.
    m_pPadLeft = &GetProperty<float>(PadLeft_Property);
    m_pPadTop = &GetProperty<float>(PadTop_Property);
    m_pPadRight = &GetProperty<float>(PadRight_Property);
    m_pPadBottom = &GetProperty<float>(PadBottom_Property);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentListCell::PropertyChangedHandler);
}

ComponentText* ComponentListCell::GetCellText() { return Cell_Find(this, m_colText, Cell_TextId); }
ComponentTexture* ComponentListCell::GetCellTexture() { return Cell_Find(this, m_colTexture, Cell_TextureId); }
ComponentTexture* ComponentListCell::GetCellBack() { return Cell_Find(this, m_colBack, Cell_BackId); }

bool ComponentListCell::SetCellDetails(const ComponentListCellDetails& details)
{
    SetColour(details.colour);
    if (ComponentText* text = GetCellText())
    {
        if (details.text)
            text->SetText(*details.text);
        if (details.alignment)
            text->SetAlignment(*details.alignment);
        if (details.fontName)
            text->SetFontName(*details.fontName);
        if (details.fontSize > 0)
            text->SetFontSize(details.fontSize);
        if (details.strokeSize > 0)
            text->SetStrokeSize(details.strokeSize);
        // Text colour and the localise flag are applied unconditionally, so the record's defaults
        // (white, true) replace the part's own values.
        text->SetColour(details.textColour);
        text->SetLocaliseText(details.localiseText);
    }
    if (ComponentTexture* texture = GetCellTexture())
    {
        if (details.texture)
            texture->SetTextureName(*details.texture);
    }
    // Returns true even when the cell has neither a text part nor a texture part.
    return true;
}

void ComponentListCell::Layout(const Colour& colColour, const AsciiString& colTexture, float x, const Vector2& size,
                               const Vector2& scaleFactor)
{
    const Vector3& at = GetPosition();
    // x is in unscaled column units: x 150 with scale 2 puts the cell at 300. The cell's current z
    // is kept.
    SetPosition(Vector3(scaleFactor.x * x, 0, at.z));
    SetWidth(size.x * scaleFactor.x);
    SetHeight(size.y * scaleFactor.y);
    SetAnchoring(Cell_AnchorBothAxes);
    if (ComponentTexture* back = GetCellBack())
    {
        // An empty column texture keeps the background's current texture; the colour is still set.
        if (!colTexture.IsEmpty())
            back->SetTextureName(colTexture);
        back->SetColour(colColour);
    }
}

void ComponentListCell::ApplyClipping(const AsciiString& clipping)
{
    m_clipping = clipping;
    if (ComponentText* text = GetCellText())
        text->SetClipBehaviour(clipping);
    if (ComponentTexture* texture = GetCellTexture())
        texture->SetClipBehaviour(clipping);
    if (ComponentTexture* back = GetCellBack())
        back->SetClipBehaviour(clipping);
}

void ComponentListCell::PostAttachChild(Component* child, int, int&)
{
    // An empty clip text, as before any ApplyClipping, leaves new children as they are.
    if (!child || m_clipping.IsEmpty())
        return;
    if (ComponentText* text = child->TryConvertTo<ComponentText>())
        text->SetClipBehaviour(m_clipping);
    else if (ComponentTexture* texture = child->TryConvertTo<ComponentTexture>())
        texture->SetClipBehaviour(m_clipping);
}

void ComponentListCell::LayoutParts()
{
    // The inner area is the cell minus its pads: a cell 200 wide with pads 10 and 20 gives text
    // and icon 170 wide at x 10.
    const float innerWidth = GetWidth() - GetPadLeft() - GetPadRight();
    const float innerHeight = GetHeight() - GetPadTop() - GetPadBottom();
    const Vector3 inner(GetPadLeft(), GetPadTop(), 0);
    if (ComponentTexture* back = GetCellBack())
    {
        // The background spans the whole cell and ignores the pads.
        back->SetWidth(GetWidth());
        back->SetHeight(GetHeight());
        back->SetPosition(Vector3(0, 0, 0));
    }
    if (ComponentText* text = GetCellText())
    {
        text->SetWidth(innerWidth);
        text->SetHeight(innerHeight);
        text->SetPosition(inner);
    }
    if (ComponentTexture* texture = GetCellTexture())
    {
        texture->SetWidth(innerWidth);
        texture->SetHeight(innerHeight);
        texture->SetPosition(inner);
    }
}

void ComponentListCell::PropertyChangedHandler(Component*, const IUIPropertyMapEntry* entry, bool&)
{
    // Width and height are watched too, so the SetWidth and SetHeight calls in the cell's own
    // Layout re-lay the parts without a separate call.
    if (entry == m_pPadLeft || entry == m_pPadRight || entry == m_pPadTop || entry == m_pPadBottom ||
        entry == m_pWidth || entry == m_pHeight)
        LayoutParts();
}

void ComponentListCell::Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor)
{
    // The old factor is saved before it is replaced. The new ratio multiplies the current pads, so
    // each Anchor call scales pads that earlier calls have already scaled.
    m_oldScaleFactor = m_scaleFactor;
    m_scaleFactor = AnchorRatio(totalFactor, oldTotalFactor);
    SetPadLeft(GetPadLeft() * m_scaleFactor.x);
    SetPadRight(GetPadRight() * m_scaleFactor.x);
    SetPadTop(GetPadTop() * m_scaleFactor.y);
    SetPadBottom(GetPadBottom() * m_scaleFactor.y);
    ComponentVisual::Anchor(totalFactor, oldTotalFactor);
}

} // namespace Ombrel
