/*
 * Declares the table list component, the property names its settings are stored under, and the
 * parser for the column-length text. Each setting lives in a property entry that the class only
 * points at, so every inline getter and setter reads or writes that entry. Rows are
 * ComponentListItem children, and a row's Layout reaches back through its parent to this class for
 * the selected-row colour and texture and the column tints. Update, Anchor, the layout calls and
 * the three touch handlers are where the list acts on its rows and scroll parts.
 */
#pragma once
// A table: rows (ComponentListItem children) stacked from the top, each cut into cells in
// the proportions of "columnLengths", rows and columns alternating A and B colours and
// textures, and an optional scroll column of a thumb ("scrollDot") over a track
// ("scrollTrack"). Dragging the rows or the thumb, or touching the track, sets a target
// offset that the rows ease toward by a quarter of the way each update.

#include <vector>

#include "Source/UserInterface/ComponentListItem.h"

namespace Ombrel
{

// Names of the list's properties, one for each m_p entry field below; renaming one changes the key
// under which that setting is found.
const char* const ColumnLengths_Property = "columnLengths";
const char* const RowBackgroundColourA_Property = "rowBackgroundColourA";
const char* const RowBackgroundColourB_Property = "rowBackgroundColourB";
// Read by each row's Layout: a selected row is coloured with this, and the row keeps it so it can
// recolour itself when its selected flag later changes.
const char* const RowBackgroundColourSelected_Property = "rowBackgroundColourSelected";
const char* const RowBackgroundTextureA_Property = "rowBackgroundTextureA";
const char* const RowBackgroundTextureB_Property = "rowBackgroundTextureB";
// A selected row uses this texture in place of its own, but only when it is not empty.
const char* const RowBackgroundTextureSelected_Property = "rowBackgroundTextureSelected";
// Column tints alternate by column index, with 0, 2, 4 taking A and the others B; each is
// multiplied by the row's colour channel by channel, so tint 128 on a row channel of 200 gives
// 100.
const char* const ColTintColourA_Property = "colTintColourA";
const char* const ColTintColourB_Property = "colTintColourB";
// These follow the same even and odd split; an empty texture leaves the cell background's texture
// as it was.
const char* const ColTintTextureA_Property = "colTintTextureA";
const char* const ColTintTextureB_Property = "colTintTextureB";
const char* const ListClip_Property = "clip";
const char* const ScrollWidth_Property = "scrollWidth";
const char* const EnableSelection_Property = "enableSelection";

// A comma-separated list of numbers: "-" starts a negative item, the first "." of an item
// its decimals, any other character is skipped; "1,2," gives 1, 2 and "1,,2" gives 1, 0, 2.
template <typename T> std::vector<T> GetNumericList(const AsciiString& text);

// A row finds its list through its parent, so GetList returns this list only when the list is the
// row's direct parent; a row nested deeper gets white tints and no column textures.
class ComponentList : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentList"; }

    ComponentList();
    ComponentList(const ComponentList& other);

    void Update(float dt) override;
    void Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor) override;
    virtual void Initialize() {}
    virtual bool PreAttachChild(Component* child, int index);
    // Runs after a child is attached; the list does nothing here, while a cell uses the same hook
    // to pass its clip text on to new parts.
    virtual void PostAttachChild(Component*, int, int&) {}

    // Null when no row was made; a row whose cells could not all be made stays.
    ComponentListItem* AddItem(const AsciiString& itemId, const ComponentListCell::ComponentListCellDetails* cells,
                               float height, bool selected);
    void RemoveAllItems();
    void Layout();
    void UpdateItemPositions();

    // Looked up while not found yet.
    ComponentTexture* GetScrollDot();
    ComponentTexture* GetScrollTrack();

    const AsciiString& GetColumnLengths() const { return m_pColumnLengths->GetValue(); }
    void SetColumnLengths(const AsciiString& v) { m_pColumnLengths->SetValue(v); }
    const Colour& GetRowBackgroundColourA() const { return m_pRowBackgroundColourA->GetValue(); }
    void SetRowBackgroundColourA(const Colour& v) { m_pRowBackgroundColourA->SetValue(v); }
    const Colour& GetRowBackgroundColourB() const { return m_pRowBackgroundColourB->GetValue(); }
    void SetRowBackgroundColourB(const Colour& v) { m_pRowBackgroundColourB->SetValue(v); }
    const Colour& GetRowBackgroundColourSelected() const { return m_pRowBackgroundColourSelected->GetValue(); }
    void SetRowBackgroundColourSelected(const Colour& v) { m_pRowBackgroundColourSelected->SetValue(v); }
    const AsciiString& GetRowBackgroundTextureA() const { return m_pRowBackgroundTextureA->GetValue(); }
    void SetRowBackgroundTextureA(const AsciiString& v) { m_pRowBackgroundTextureA->SetValue(v); }
    const AsciiString& GetRowBackgroundTextureB() const { return m_pRowBackgroundTextureB->GetValue(); }
    void SetRowBackgroundTextureB(const AsciiString& v) { m_pRowBackgroundTextureB->SetValue(v); }
    const AsciiString& GetRowBackgroundTextureSelected() const { return m_pRowBackgroundTextureSelected->GetValue(); }
    void SetRowBackgroundTextureSelected(const AsciiString& v) { m_pRowBackgroundTextureSelected->SetValue(v); }
    const Colour& GetColumnTintColourA() const { return m_pColTintColourA->GetValue(); }
    void SetColumnTintColourA(const Colour& v) { m_pColTintColourA->SetValue(v); }
    const Colour& GetColumnTintColourB() const { return m_pColTintColourB->GetValue(); }
    void SetColumnTintColourB(const Colour& v) { m_pColTintColourB->SetValue(v); }
    const AsciiString& GetColumnTintTextureA() const { return m_pColTintTextureA->GetValue(); }
    void SetColumnTintTextureA(const AsciiString& v) { m_pColTintTextureA->SetValue(v); }
    const AsciiString& GetColumnTintTextureB() const { return m_pColTintTextureB->GetValue(); }
    void SetColumnTintTextureB(const AsciiString& v) { m_pColTintTextureB->SetValue(v); }
    const AsciiString& GetClipBehaviour() const { return m_pClip->GetValue(); }
    void SetClipBehaviour(const AsciiString& v) { m_pClip->SetValue(v); }
    float GetScrollWidth() const { return m_pScrollWidth->GetValue(); }
    void SetScrollWidth(float v) { m_pScrollWidth->SetValue(v); }
    bool GetEnableSelection() const { return m_pEnableSelection->GetValue(); }
    void SetEnableSelection(bool v) { m_pEnableSelection->SetValue(v); }
    // A row's Layout cuts the row by lengths like these: cell i starts at the sum of the lengths
    // before it and is length i wide, both times the scale. For example, 100 and 50 at scale 2
    // give cells at 0 and 200, 200 and 100 wide, in a row 300 wide.
    const std::vector<float>& GetColumnLengthsVector() const { return m_columnLengths; }

    float GetOffset() const { return m_offset; }
    float GetOffsetOriginal() const { return m_offsetOriginal; }
    void SetOffsetOriginal(float offset) { m_offsetOriginal = offset; }
    float GetItemsHeight() const { return m_itemsHeight; }
    bool GetLayoutPending() const { return m_doLayout; }
    u32 GetColumnCount() const { return m_columnCount; }
    void SetScrollTextures(const SmartPtr<Texture>& dot, const SmartPtr<Texture>& track);

    void PropertyChangedEvent(Component* sender, const IUIPropertyMapEntry* entry, bool& handled);
    void FinishedLoadingHandler(Component* sender, bool& handled);
    void ListTouchDownHandler(Component* sender, const Vector2& location, bool& handled);
    void ListTouchUpHandler(Component* sender, const Vector2& location, bool& handled);
    void ListTouchMovedHandler(Component* sender, const Vector2& location, bool& handled);

protected:
    u32 m_columnCount;
    bool m_doLayout;
    bool m_touchedDown;
    bool m_dotTouched;
    float m_offset;
    float m_offsetOriginal;
    float m_itemsHeight;
    Vector2 m_scaleFactor;
    Vector2 m_oldScaleFactor;
    Vector2 m_touchLocation;
    SmartPtr<Texture> m_scrollDotTexture;
    SmartPtr<Texture> m_scrollTrackTexture;
    float m_scrollWidth;
    float m_scrollDotHeight;
    float m_scrollTrackHeight;
    ComponentTexture* m_scrollDot;
    ComponentTexture* m_scrollTrack;
    // Each points at the entry for its setting in this component's property storage. A copy has to
    // point such fields at its own entries, found by name, as the cell and row copy constructors
    // do.
    UIPropertyMapEntry<AsciiString>* m_pColumnLengths;
    UIPropertyMapEntry<Colour>* m_pRowBackgroundColourA;
    UIPropertyMapEntry<Colour>* m_pRowBackgroundColourB;
    UIPropertyMapEntry<Colour>* m_pRowBackgroundColourSelected;
    UIPropertyMapEntry<AsciiString>* m_pRowBackgroundTextureA;
    UIPropertyMapEntry<AsciiString>* m_pRowBackgroundTextureB;
    UIPropertyMapEntry<AsciiString>* m_pRowBackgroundTextureSelected;
    UIPropertyMapEntry<Colour>* m_pColTintColourA;
    UIPropertyMapEntry<Colour>* m_pColTintColourB;
    UIPropertyMapEntry<AsciiString>* m_pColTintTextureA;
    UIPropertyMapEntry<AsciiString>* m_pColTintTextureB;
    UIPropertyMapEntry<AsciiString>* m_pClip;
    UIPropertyMapEntry<float>* m_pScrollWidth;
    UIPropertyMapEntry<bool>* m_pEnableSelection;
    std::vector<float> m_columnLengths;

private:
    void BindHandles();
    void Subscribe();
    // The target kept within the rows' travel: (h - items) .. 0, or 0 when the rows fit.
    void LimitTarget();
};

} // namespace Ombrel
