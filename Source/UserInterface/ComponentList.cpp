/*
 * Lays out its ComponentListItem children as stacked rows whose column widths come from a
 * comma-separated list of proportions, and scrolls them with a touch drag or with a thumb
 * ("scrollDot") and track ("scrollTrack") down the right edge. Touch handlers move only a target
 * offset (m_offsetOriginal), which LimitTarget keeps in range. Each Update either runs a full
 * Layout when m_doLayout is set (at construction, or when a row's SetCells reports a change) or
 * eases the shown offset (m_offset) toward the target and restacks the rows. Anchor records the
 * scale factor that Layout divides widths by, and FinishedLoadingHandler loads the two scroll-bar
 * textures.
 */
#include "Source/UserInterface/ComponentList.h"

#include <algorithm>

#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

namespace
{
// Child ids looked up by GetScrollDot and GetScrollTrack; PreAttachChild admits a texture child
// only under one of these ids.
const char* const List_ScrollDotId = "scrollDot";
const char* const List_ScrollTrackId = "scrollTrack";
const char* const List_ScrollDotTexture = "textures/corvixnet/scrolldot.tex";
const char* const List_ScrollTrackTexture = "textures/corvixnet/scrolltrack.tex";

float List_Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
} // namespace

// Parses comma-separated numbers: "1,2.5,-3" gives 1, 2.5 and -3, since after the '.' the 5 is
// added as 5/10. Any other character is skipped, but it still marks the field as started, so "a"
// alone gives 0.
template <typename T> std::vector<T> GetNumericList(const AsciiString& text)
{
    std::vector<T> values;
    T item = 0;
    bool negative = false, decimals = false, started = false;
    T scale = 1;
    for (const char* p = text.c_str(); *p; ++p)
    {
        const char c = *p;
        // A minus counts only as the first character of a field; a later '-' is skipped like any
        // other character.
        if (!started && c == '-')
        {
            negative = true;
            started = true;
        }
        else if (c >= '0' && c <= '9')
        {
            started = true;
            const T digit = static_cast<T>(c - '0');
            if (decimals)
            {
                scale = scale * 10;
                item += digit / scale;
            }
            else
                item = item * 10 + digit;
        }
        else if (c == '.')
        {
            started = true;
            decimals = true;
        }
        else if (c == ',')
        {
            // The value is pushed whether or not the field was started, so "1,,2" gives 1, 0, 2.
            values.push_back(negative ? -item : item);
            item = 0;
            negative = decimals = started = false;
            scale = 1;
        }
        else
            started = true;
    }
    // A trailing comma adds no extra value, and empty text gives an empty list.
    if (started)
        values.push_back(negative ? -item : item);
    return values;
}

template std::vector<float> GetNumericList<float>(const AsciiString& text);

// Colours default to opaque white, textures and clip to empty text, scroll width to 0 and
// selection to off. m_doLayout starts true, so the first Update runs a full Layout.
ComponentList::ComponentList()
    : m_columnCount(0), m_doLayout(true), m_touchedDown(false), m_dotTouched(false), m_offset(0), m_offsetOriginal(0),
      m_itemsHeight(0), m_scaleFactor(1, 1), m_oldScaleFactor(1, 1), m_touchLocation(0, 0), m_scrollWidth(0),
      m_scrollDotHeight(0), m_scrollTrackHeight(0), m_scrollDot(nullptr), m_scrollTrack(nullptr)
{
    const Colour white(255, 255, 255, 255);
    CreateInternalProperty<AsciiString>(ColumnLengths_Property, AsciiString(), &m_pColumnLengths);
    CreateInternalProperty<Colour>(RowBackgroundColourA_Property, white, &m_pRowBackgroundColourA);
    CreateInternalProperty<Colour>(RowBackgroundColourB_Property, white, &m_pRowBackgroundColourB);
    CreateInternalProperty<Colour>(RowBackgroundColourSelected_Property, white, &m_pRowBackgroundColourSelected);
    CreateInternalProperty<AsciiString>(RowBackgroundTextureA_Property, AsciiString(), &m_pRowBackgroundTextureA);
    CreateInternalProperty<AsciiString>(RowBackgroundTextureB_Property, AsciiString(), &m_pRowBackgroundTextureB);
    CreateInternalProperty<AsciiString>(RowBackgroundTextureSelected_Property, AsciiString(),
                                        &m_pRowBackgroundTextureSelected);
    CreateInternalProperty<Colour>(ColTintColourA_Property, white, &m_pColTintColourA);
    CreateInternalProperty<Colour>(ColTintColourB_Property, white, &m_pColTintColourB);
    CreateInternalProperty<AsciiString>(ColTintTextureA_Property, AsciiString(), &m_pColTintTextureA);
    CreateInternalProperty<AsciiString>(ColTintTextureB_Property, AsciiString(), &m_pColTintTextureB);
    CreateInternalProperty<AsciiString>(ListClip_Property, AsciiString(), &m_pClip);
    CreateInternalProperty<float>(ScrollWidth_Property, 0.0f, &m_pScrollWidth);
    CreateInternalProperty<bool>(EnableSelection_Property, false, &m_pEnableSelection);
    Subscribe();
}

// The copy finds the thumb and the track among its own children.
ComponentList::ComponentList(const ComponentList& other)
    : ComponentVisual(other), m_columnCount(other.m_columnCount), m_doLayout(other.m_doLayout),
      m_touchedDown(other.m_touchedDown), m_dotTouched(other.m_dotTouched), m_offset(other.m_offset),
      m_offsetOriginal(other.m_offsetOriginal), m_itemsHeight(other.m_itemsHeight),
      m_scaleFactor(other.m_scaleFactor), m_oldScaleFactor(other.m_oldScaleFactor),
      m_touchLocation(other.m_touchLocation), m_scrollDotTexture(other.m_scrollDotTexture),
      m_scrollTrackTexture(other.m_scrollTrackTexture), m_scrollWidth(other.m_scrollWidth),
      m_scrollDotHeight(other.m_scrollDotHeight), m_scrollTrackHeight(other.m_scrollTrackHeight),
      m_scrollDot(nullptr), m_scrollTrack(nullptr), m_columnLengths(other.m_columnLengths)
{
    // The handles are bound to this component's own property entries, which PropertyChangedEvent
    // compares by address. Callbacks are registered for this instance, not inherited from other.
    BindHandles();
    Subscribe();
}

void ComponentList::BindHandles()
{
    m_pColumnLengths = &GetProperty<AsciiString>(ColumnLengths_Property);
    m_pRowBackgroundColourA = &GetProperty<Colour>(RowBackgroundColourA_Property);
    m_pRowBackgroundColourB = &GetProperty<Colour>(RowBackgroundColourB_Property);
    m_pRowBackgroundColourSelected = &GetProperty<Colour>(RowBackgroundColourSelected_Property);
    m_pRowBackgroundTextureA = &GetProperty<AsciiString>(RowBackgroundTextureA_Property);
    m_pRowBackgroundTextureB = &GetProperty<AsciiString>(RowBackgroundTextureB_Property);
    m_pRowBackgroundTextureSelected = &GetProperty<AsciiString>(RowBackgroundTextureSelected_Property);
    m_pColTintColourA = &GetProperty<Colour>(ColTintColourA_Property);
    m_pColTintColourB = &GetProperty<Colour>(ColTintColourB_Property);
    m_pColTintTextureA = &GetProperty<AsciiString>(ColTintTextureA_Property);
    m_pColTintTextureB = &GetProperty<AsciiString>(ColTintTextureB_Property);
    m_pClip = &GetProperty<AsciiString>(ListClip_Property);
    m_pScrollWidth = &GetProperty<float>(ScrollWidth_Property);
    m_pEnableSelection = &GetProperty<bool>(EnableSelection_Property);
}

void ComponentList::Subscribe()
{
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentList::PropertyChangedEvent);
    OnFinishedLoadingEvent.RegisterCallee(this, &ComponentList::FinishedLoadingHandler);
    OnTouchDownEvent.RegisterCallee(this, &ComponentList::ListTouchDownHandler);
    OnTouchUpEvent.RegisterCallee(this, &ComponentList::ListTouchUpHandler);
    // Touch-ups and moves outside the list go to the same handlers, so a drag that leaves the list
    // still scrolls and still ends.
    OnTouchUpHeldOutsideEvent.RegisterCallee(this, &ComponentList::ListTouchUpHandler);
    OnTouchMovedEvent.RegisterCallee(this, &ComponentList::ListTouchMovedHandler);
    OnTouchMovedOutsideEvent.RegisterCallee(this, &ComponentList::ListTouchMovedHandler);
}

// The lookup is cached only once found; while no such child exists, each call searches again and
// returns null.
ComponentTexture* ComponentList::GetScrollDot()
{
    if (!m_scrollDot)
        m_scrollDot = GetComponentOfType<ComponentTexture>(List_ScrollDotId);
    return m_scrollDot;
}

ComponentTexture* ComponentList::GetScrollTrack()
{
    if (!m_scrollTrack)
        m_scrollTrack = GetComponentOfType<ComponentTexture>(List_ScrollTrackId);
    return m_scrollTrack;
}

// Layout applies these the next time it runs; FinishedLoadingHandler replaces both with the
// textures it loads.
void ComponentList::SetScrollTextures(const SmartPtr<Texture>& dot, const SmartPtr<Texture>& track)
{
    m_scrollDotTexture = dot;
    m_scrollTrackTexture = track;
}

// Only list rows and the two named scroll textures are accepted; a null child or any other
// component is refused.
bool ComponentList::PreAttachChild(Component* child, int)
{
    if (!child)
        return false;
    if (child->TryConvertTo<ComponentListItem>())
        return true;
    return child->TryConvertTo<ComponentTexture>() &&
           (child->GetId() == AsciiString(List_ScrollTrackId) || child->GetId() == AsciiString(List_ScrollDotId));
}

// Only the column-lengths property is watched; the parsed list is read by the next Layout, and
// this handler does not request one.
void ComponentList::PropertyChangedEvent(Component*, const IUIPropertyMapEntry* entry, bool&)
{
    if (entry == m_pColumnLengths)
        m_columnLengths = GetNumericList<float>(GetColumnLengths());
}

void ComponentList::FinishedLoadingHandler(Component*, bool&)
{
    if (!GetFinishedLoading())
        return;
    m_scrollDotTexture = Texture2D::Load(List_ScrollDotTexture, 0, Texture::P2RM_SCALE);
    m_scrollTrackTexture = Texture2D::Load(List_ScrollTrackTexture, 0, Texture::P2RM_SCALE);
}

// The row is created through the manager as a child of this list; null comes back when creation
// fails or the result is not a list row. A row is selected only when selection is enabled, and its
// cells use the column count from the last Layout.
ComponentListItem* ComponentList::AddItem(const AsciiString& itemId,
                                          const ComponentListCell::ComponentListCellDetails* cells, float height,
                                          bool selected)
{
    Component* created = UserInterfaceManager::GetInstance()->CreateComponent(this, "ComponentListItem", itemId);
    ComponentListItem* row = created ? created->TryConvertTo<ComponentListItem>() : nullptr;
    if (!row)
        return nullptr;
    row->SetInitialHeight(height);
    row->SetSelected(selected && GetEnableSelection());
    if (row->SetCells(cells, m_columnCount))
        m_doLayout = true;
    return row;
}

// Rows are collected before any is deleted, so deleting does not disturb the enumeration; the
// thumb and track stay.
void ComponentList::RemoveAllItems()
{
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    std::vector<Component*> rows;
    for (TNLocalChildrenEnumerator e(this); e; ++e)
        if ((*e)->TryConvertTo<ComponentListItem>())
            rows.push_back(*e);
    for (Component* row : rows)
        ui->DeleteComponent(row);
}

void ComponentList::Update(float dt)
{
    if (m_doLayout)
    {
        m_doLayout = false;
        Layout();
    }
    else
        UpdateItemPositions();
    ComponentVisual::Update(dt);
}

// With no clip behaviour set, children clip to "^" followed by this list's id. The sum is
// truncated to an int at each step: 1.5 and 1.5 sum to 2, not 3.
void ComponentList::Layout()
{
    AsciiString clip = GetClipBehaviour();
    if (clip.IsEmpty())
    {
        clip = AsciiString("^");
        clip += GetId();
    }
    std::vector<float> lengths = m_columnLengths;
    m_columnCount = static_cast<u32>(lengths.size());
    int sum = 0;
    for (float length : lengths)
        sum = static_cast<int>(static_cast<float>(sum) + length);
    // Widths are worked in unscaled units: the list's width is divided by the horizontal scale.
    const float listWidth = GetWidth() / m_scaleFactor.x;

    m_scrollWidth = GetScrollWidth();
    if (m_scrollWidth > 0)
    {
        ComponentTexture* dot = GetScrollDot();
        ComponentTexture* track = GetScrollTrack();
        Vector3 column(0, 0, 0);
        // The thumb's height in pixels is its texture height scaled vertically, while its
        // component height is set to the scroll width.
        if (dot && m_scrollDotTexture)
        {
            m_scrollDotHeight = static_cast<float>(m_scrollDotTexture->GetHeight()) * m_scaleFactor.y;
            dot->SetTexturePtr(m_scrollDotTexture);
            dot->SetHeight(m_scrollWidth);
            dot->SetClipBehaviour(clip);
        }
        if (track && m_scrollTrackTexture)
        {
            m_scrollTrackHeight = GetHeight();
            column = Vector3((listWidth - m_scrollWidth) * m_scaleFactor.x, 0, 0);
            track->SetTexturePtr(m_scrollTrackTexture);
            track->SetHeight(m_scrollTrackHeight);
            track->SetWidth(m_scrollWidth * m_scaleFactor.x);
            track->SetPosition(column);
            track->SetClipBehaviour(clip);
        }
        // The thumb is placed after the track so it takes the track's column; without a track it
        // stays at x = 0.
        if (dot && m_scrollDotTexture)
        {
            dot->SetWidth(m_scrollWidth * m_scaleFactor.x);
            dot->SetPosition(column);
        }
    }
    // The scroll width is taken off unscaled, then m_scrollWidth is kept scaled for the hit test
    // and thumb placement. For proportions 1,3, width 400 and scroll width 20: 380 is shared as 95
    // and 285.
    const float itemsWidth = listWidth - m_scrollWidth;
    m_scrollWidth *= m_scaleFactor.x;
    // Proportions that add up to nothing give no widths: the rows stay as they were.
    if (sum == 0)
        return;
    for (float& length : lengths)
        length *= itemsWidth / static_cast<float>(sum);

    // Rows are stacked from the target offset. Only rows count for parity, so the first row gets
    // colour and texture A and the next B.
    float y = m_offsetOriginal;
    float itemsHeight = 0;
    int index = 0;
    for (TNLocalChildrenEnumerator e(this); e; ++e)
    {
        ComponentListItem* row = (*e)->TryConvertTo<ComponentListItem>();
        if (!row)
            continue;
        const bool even = index % 2 == 0;
        row->Layout(lengths, m_scaleFactor, even ? GetRowBackgroundColourA() : GetRowBackgroundColourB(),
                    even ? GetRowBackgroundTextureA() : GetRowBackgroundTextureB(), clip);
        row->SetPosition(Vector3(0, y, row->GetPosition().z));
        y += row->GetHeight();
        itemsHeight += row->GetHeight();
        ++index;
    }
    m_itemsHeight = itemsHeight;
}

// The shown offset closes a quarter of its gap to the target per call, whatever dt is: toward -100
// from 0 it goes -25, then -43.75.
void ComponentList::UpdateItemPositions()
{
    m_offset += (m_offsetOriginal - m_offset) / 4;
    float y = m_offset;
    m_itemsHeight = 0;
    for (TNLocalChildrenEnumerator e(this); e; ++e)
    {
        ComponentListItem* row = (*e)->TryConvertTo<ComponentListItem>();
        if (!row)
            continue;
        row->SetPosition(Vector3(0, y, row->GetPosition().z));
        y += row->GetHeight();
        m_itemsHeight += row->GetHeight();
    }
    if (GetScrollWidth() <= 0)
        return;
    const float h = GetHeight();
    // The track and thumb are grey and translucent while the rows fit, and white once they are
    // taller than the list.
    Colour tint(100, 100, 100, 100);
    ComponentTexture* dot = GetScrollDot();
    if (dot)
    {
        Vector3 pos = dot->GetPosition();
        if (m_itemsHeight > h)
        {
            tint = Colour(255, 255, 255, 255);
            // The thumb runs from 0 at offset 0 to h - m_scrollWidth at the lowest offset: with h
            // 200, rows 600 and scroll width 20, offset -200 puts it at 90.
            pos.y = (-m_offset / (m_itemsHeight - h)) * (h - m_scrollWidth);
        }
        dot->SetColour(tint);
        dot->SetPosition(pos);
    }
    else if (m_itemsHeight > h)
        tint = Colour(255, 255, 255, 255);
    if (ComponentTexture* track = GetScrollTrack())
        track->SetColour(tint);
}

// Keeps the target within [h - rows height, 0], e.g. [-400, 0] for h 200 and rows 600; rows that
// fit pin it to 0.
void ComponentList::LimitTarget()
{
    const float h = GetHeight();
    if (m_itemsHeight > h)
        m_offsetOriginal = std::min(0.0f, std::max(h - m_itemsHeight, m_offsetOriginal));
    else
        m_offsetOriginal = 0;
}

void ComponentList::ListTouchDownHandler(Component*, const Vector2& location, bool&)
{
    // Without a scroll bar or thumb the edge is the full width, so every touch starts a drag.
    float edge = GetWidth();
    m_dotTouched = false;
    if (GetScrollWidth() > 0)
    {
        if (ComponentTexture* dot = GetScrollDot())
        {
            const Vector3& p = dot->GetPosition();
            edge = p.x;
            m_dotTouched = location.x >= p.x && location.x <= p.x + m_scrollWidth && location.y >= p.y &&
                           location.y <= p.y + m_scrollDotHeight;
        }
    }
    // A touch left of the thumb's column, or on the thumb, starts a drag and makes this list hold
    // input.
    if (location.x < edge || m_dotTouched)
    {
        m_touchLocation = location;
        m_touchedDown = true;
        UserInterfaceManager::GetInstance()->SetComponentHoldingInput(this);
        return;
    }
    // Any other touch jumps the target by its height along the track: h 200, thumb 20, y 100 gives
    // r 0.5, a 0.525, and with rows 600 a target of -210.
    const float h = GetHeight();
    const float r = List_Clamp01(location.y / h);
    const float a = List_Clamp01(m_scrollDotHeight * r * 0.5f / h + r);
    m_offsetOriginal = (h - m_itemsHeight) * a;
    LimitTarget();
}

// Moves count only during a drag and are then marked handled. A thumb drag sets the target from
// the touch height; any other drag adds the change since the last move.
void ComponentList::ListTouchMovedHandler(Component*, const Vector2& location, bool& handled)
{
    if (!m_touchedDown)
        return;
    handled = true;
    const float h = GetHeight();
    if (m_dotTouched)
        m_offsetOriginal = (h - m_itemsHeight) * List_Clamp01(location.y / h);
    else
    {
        const float dy = location.y - m_touchLocation.y;
        m_touchLocation.y += dy;
        m_offsetOriginal += dy;
    }
    LimitTarget();
}

// Input hold is released only when this list holds it.
void ComponentList::ListTouchUpHandler(Component*, const Vector2&, bool&)
{
    m_touchedDown = false;
    m_dotTouched = false;
    if (GetHoldsInput())
        UserInterfaceManager::GetInstance()->SetComponentHoldingInput(nullptr);
}

// The new ratio is stored before the base anchors; Layout divides widths by it and scales the
// scroll bar with it.
void ComponentList::Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor)
{
    m_oldScaleFactor = m_scaleFactor;
    m_scaleFactor = AnchorRatio(totalFactor, oldTotalFactor);
    ComponentVisual::Anchor(totalFactor, oldTotalFactor);
}

} // namespace Ombrel
