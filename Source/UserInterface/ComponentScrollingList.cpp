/*
 * Lays out child items end to end along one axis and scrolls them by moving each item. m_offset
 * holds the scroll position and m_totalItemSize the summed item length. Dragging, ScrollBy and
 * glide steps change m_offset and shift the items by the same delta through MoveAllItems, which
 * also refreshes culling. Touch down pulls an out-of-range list back to its nearest end, moves add
 * the drag delta, and touch up ends the drag and forwards the release to the children when the
 * list holds input. Update first rewraps the offset of a wrapping list, then either runs a glide
 * step or only refreshes culling. Wrap-around places items at x = 0 and sizes them by height, so
 * it lays out along y only.
 */
#include "Source/UserInterface/ComponentScrollingList.h"

#include <algorithm>
#include <cmath>

#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

namespace
{
// A value of -1 in "extentsBegin" or "extentsEnd" means unset, and the getters then fall back to 0
// or the list's size. Both properties default to 0, so the fallback applies only when a layout
// sets -1.
const float ScrollingList_Unset = -1.0f;
} // namespace

// All properties start off or at 0. The default "extentsEnd" of 0 is not the unset value, so
// GetExtent returns 0 until it is set.
ComponentScrollingList::ComponentScrollingList()
    : m_totalItemSize(0), m_offset(0), m_lastPosition(0, 0), m_touchDown(false), m_clampingSpeedCurrent(0),
      m_lastMovementSum(0), m_objectsWrapped(false), m_target(0), m_goingToTarget(false)
{
    CreateInternalProperty<bool>(Clamping_Property, false, &m_pClamping);
    CreateInternalProperty<bool>(SoftClamping_Property, false, &m_pSoftClamping);
    CreateInternalProperty<float>(SoftClampingSpeedInc_Property, 0.0f, &m_pSoftClampingSpeedInc);
    CreateInternalProperty<float>(SoftClampingSpeedMax_Property, 0.0f, &m_pSoftClampingSpeedMax);
    CreateInternalProperty<bool>(ScrollVertically_Property, false, &m_pScrollVertically);
    CreateInternalProperty<float>(ExtentsBegin_Property, 0.0f, &m_pExtentsBegin);
    CreateInternalProperty<float>(ExtentsEnd_Property, 0.0f, &m_pExtentsEnd);
    CreateInternalProperty<bool>(SnapToItem_Property, false, &m_pSnapToItem);
    CreateInternalProperty<bool>(ItemsWrap_Property, false, &m_pItemsWrap);
    Subscribe();
}

// The item vector copies the pointers, so both lists arrange the same item objects. The scroll
// state is copied as it stands, including a drag in progress.
ComponentScrollingList::ComponentScrollingList(const ComponentScrollingList& other)
    : ComponentVisual(other), m_items(other.m_items), m_totalItemSize(other.m_totalItemSize),
      m_offset(other.m_offset), m_lastPosition(other.m_lastPosition), m_touchDown(other.m_touchDown),
      m_clampingSpeedCurrent(other.m_clampingSpeedCurrent), m_lastMovementSum(other.m_lastMovementSum),
      m_objectsWrapped(other.m_objectsWrapped), m_target(other.m_target), m_goingToTarget(other.m_goingToTarget)
{
    // The handles must be rebound before any getter runs, because the copied base holds the
    // property map they point into.
    BindHandles();
    Subscribe();
}

void ComponentScrollingList::BindHandles()
{
    m_pClamping = &GetProperty<bool>(Clamping_Property);
    m_pSoftClamping = &GetProperty<bool>(SoftClamping_Property);
    m_pSoftClampingSpeedInc = &GetProperty<float>(SoftClampingSpeedInc_Property);
    m_pSoftClampingSpeedMax = &GetProperty<float>(SoftClampingSpeedMax_Property);
    m_pScrollVertically = &GetProperty<bool>(ScrollVertically_Property);
    m_pExtentsBegin = &GetProperty<float>(ExtentsBegin_Property);
    m_pExtentsEnd = &GetProperty<float>(ExtentsEnd_Property);
    m_pSnapToItem = &GetProperty<bool>(SnapToItem_Property);
    m_pItemsWrap = &GetProperty<bool>(ItemsWrap_Property);
}

void ComponentScrollingList::Subscribe()
{
    OnTouchDownEvent.RegisterCallee(this, &ComponentScrollingList::TouchDownHandler);
    OnTouchUpEvent.RegisterCallee(this, &ComponentScrollingList::TouchUpHandler);
    // Releases and moves outside the bounds go to the same handlers, so a drag that leaves the
    // list keeps scrolling and still ends on release.
    OnTouchUpHeldOutsideEvent.RegisterCallee(this, &ComponentScrollingList::TouchUpHandler);
    OnTouchMovedEvent.RegisterCallee(this, &ComponentScrollingList::TouchMovedHandler);
    OnTouchMovedOutsideEvent.RegisterCallee(this, &ComponentScrollingList::TouchMovedHandler);
}

float ComponentScrollingList::GetExtentStart() const
{
    // For example, "extentsBegin" of -1 gives 0, and 12 gives 12.
    return GetExtentsBegin() == ScrollingList_Unset ? 0.0f : GetExtentsBegin();
}

float ComponentScrollingList::GetExtent() const
{
    if (GetExtentsEnd() != ScrollingList_Unset)
        return GetExtentsEnd();
    return GetScrollVertically() ? GetHeight() : GetWidth();
}

float ComponentScrollingList::SizeOf(ComponentVisual* item) const
{
    return GetScrollVertically() ? item->GetHeight() : item->GetWidth();
}

float ComponentScrollingList::PlaceOf(ComponentVisual* item) const
{
    return GetScrollVertically() ? item->GetPosition().y : item->GetPosition().x;
}

void ComponentScrollingList::MoveAlong(ComponentVisual* item, float amount)
{
    Vector3 p = item->GetPosition();
    if (GetScrollVertically())
        p.y += amount;
    else
        p.x += amount;
    item->SetPosition(p);
}

int ComponentScrollingList::IndexOf(ComponentVisual* item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// --- items ---

void ComponentScrollingList::AddItem(ComponentVisual* item)
{
    if (!item)
        return;
    // The first item resets the offset to the start extent, matching where items are placed.
    if (m_items.empty())
        m_offset = GetExtentStart();
    m_items.push_back(item);
    // The new item goes right after the previous ones from the start extent, ignoring the current
    // offset. For example, start 10 and items of 40 and 30 put it at 80.
    const float at = m_totalItemSize + GetExtentStart();
    item->SetPosition(GetScrollVertically() ? Vector3(0, at, 0) : Vector3(at, 0, 0));
    m_totalItemSize += SizeOf(item);
}

void ComponentScrollingList::InsertItem(ComponentVisual* item, unsigned index)
{
    if (!item)
        return;
    if (m_items.empty())
        m_offset = GetExtentStart();
    // An index past the end appends.
    m_items.insert(m_items.begin() + std::min<size_t>(index, m_items.size()), item);
    const float offset = m_offset;
    // ResetPositions lays the items out from 0 with offset 0. ScrollBy then moves them all back by
    // the saved offset, so the visible scroll is kept.
    ResetPositions();
    ScrollBy(offset);
}

// Lays the items out from 0, without the start extent, and rebuilds m_totalItemSize as the sum of
// their sizes. The cross axis is set to 0 on each item.
void ComponentScrollingList::ResetPositions()
{
    m_offset = 0;
    m_totalItemSize = 0;
    for (ComponentVisual* item : m_items)
    {
        item->SetPosition(GetScrollVertically() ? Vector3(0, m_totalItemSize, 0) : Vector3(m_totalItemSize, 0, 0));
        m_totalItemSize += SizeOf(item);
    }
}

void ComponentScrollingList::RemoveItem(unsigned index)
{
    // An out-of-range index is ignored.
    if (index >= m_items.size())
        return;
    // The size is read before the erase. Later items move back by it, and the removed item is
    // neither detached nor deleted.
    const float size = SizeOf(m_items[index]);
    m_totalItemSize -= size;
    for (size_t i = index + 1; i < m_items.size(); ++i)
        MoveAlong(m_items[i], -size);
    m_items.erase(m_items.begin() + index);
}

void ComponentScrollingList::RemoveItem(ComponentVisual* item)
{
    const int index = IndexOf(item);
    if (index >= 0)
        RemoveItem(static_cast<unsigned>(index));
}

// Forgets the items without detaching or deleting them; they stay where they were placed.
void ComponentScrollingList::ClearList()
{
    m_totalItemSize = 0;
    m_offset = GetExtentStart();
    m_items.clear();
}

void ComponentScrollingList::ClearAndDeleteAllItems()
{
    for (ComponentVisual* item : m_items)
    {
        // Each item is detached from its parent before it is freed, so the list must be the only
        // owner of its items.
        item->DetachFromParent();
        delete item;
    }
    ClearList();
}

void ComponentScrollingList::ResizedElement(int index)
{
    // The gap is measured against the next item's start, so resizing the last item, or passing an
    // index out of range, changes nothing, not even m_totalItemSize.
    if (index < 0 || static_cast<size_t>(index) + 1 >= m_items.size())
        return;
    ComponentVisual* resized = m_items[static_cast<size_t>(index)];
    // The grown (or shrunk) amount: how far the item's end now reaches past the next start.
    const float gap = PlaceOf(resized) + SizeOf(resized) - PlaceOf(m_items[static_cast<size_t>(index) + 1]);
    // For example, an item at 100 that grows from 40 to 55, with the next item at 140, gives a gap
    // of 15. Each later item and the total move by 15.
    for (size_t i = static_cast<size_t>(index) + 1; i < m_items.size(); ++i)
        MoveAlong(m_items[i], gap);
    m_totalItemSize += gap;
}

// --- scrolling ---

void ComponentScrollingList::ScrollBy(float amount)
{
    // The offset and the item positions always change together here.
    m_offset += amount;
    MoveAllItems(amount);
}

void ComponentScrollingList::ScrollTo(unsigned index, bool animate)
{
    // The target offset is minus the sizes of the items before the index. For example, sizes 40
    // and 30 with index 2 give -70; an index past the end sums every item. The start extent is not
    // added.
    float sum = 0;
    for (size_t i = 0; i < index && i < m_items.size(); ++i)
        sum += SizeOf(m_items[i]);
    if (animate)
    {
        // Animation only arms a target that Update's glide steps run toward, with the speed
        // restarting from 0.
        m_goingToTarget = true;
        m_clampingSpeedCurrent = 0;
        m_target = -sum;
    }
    else
        ScrollBy(-sum - m_offset);
}

void ComponentScrollingList::ScrollTo(ComponentVisual* item, bool animate)
{
    const int index = IndexOf(item);
    if (index >= 0)
        ScrollTo(static_cast<unsigned>(index), animate);
}

void ComponentScrollingList::ScrollToOffset(float offset, bool)
{
    // Only wrapping lists react. The animate flag is ignored, and the move always glides.
    if (!GetItemsWrap())
        return;
    m_goingToTarget = true;
    m_target = offset;
}

int ComponentScrollingList::GetTopIndex()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (PlaceOf(m_items[i]) + SizeOf(m_items[i]) / 2 > GetExtentsBegin())
            return static_cast<int>(i);
    return -1;
}

ComponentVisual* ComponentScrollingList::GetTopItem()
{
    const int index = GetTopIndex();
    return index < 0 ? nullptr : m_items[static_cast<size_t>(index)];
}

// --- per frame ---

void ComponentScrollingList::Update(float dt)
{
    if (GetItemsWrap() && !m_items.empty())
    {
        // After a whole list length of upward scroll, the offset and items jump back by the total.
        // For example, total 300 and offset -305 become -5.
        if (m_offset <= -m_totalItemSize)
        {
            m_offset += m_totalItemSize;
            MoveAllItems(m_totalItemSize);
        }
        // The downward check compares against the list's height rather than GetExtent.
        if (m_offset >= GetHeight())
        {
            m_offset -= m_totalItemSize;
            MoveAllItems(-m_totalItemSize);
        }
    }
    // A glide runs whatever "softClamping" says: left standing, it would block every touch.
    if ((GetSoftClamping() || m_goingToTarget) && !m_touchDown)
        GlideStep();
    else
        UpdateVisibility();
    // The base update runs after the items have been placed for this frame.
    ComponentVisual::Update(dt);
}

// Runs one frame of glide. It picks a desired offset, steps m_offset toward it by the current
// speed without overshooting, and then raises the speed by "softClampingSpeedInc" up to
// "softClampingSpeedMax". A frame with no step ends any target glide.
void ComponentScrollingList::GlideStep()
{
    const float old = m_offset;
    float desired = m_offset;
    const float start = GetExtentStart();
    if (!GetItemsWrap())
        desired = std::min(std::max(m_offset, GetExtent() - m_totalItemSize), start);
    if (m_goingToTarget)
        desired = m_target;
    else if (GetSnapToItem() && !m_items.empty())
    {
        // The step is the first item's height truncated to int, used whatever the scroll axis.
        const float h = m_items[0]->GetHeight();
        const int step = static_cast<int>(h);
        if (step != 0)
        {
            // Rounds to a multiple of the step from start, shifted by half a step, with division
            // truncating toward zero. For example, step 40, start 0 and desired -130 give d =
            // -150, q = -3 and desired -120.
            const float d = desired - start - static_cast<float>(step / 2);
            const bool negative = d < 0;
            const int q = static_cast<int>(d) / step;
            desired = static_cast<float>(q * step) + start;
            // For a wrapping list with d >= 0, the snap becomes a target glide to one step past
            // the rounded place. If the offset is already there, nothing moves and the glide ends
            // this frame.
            if (GetItemsWrap() && !negative)
            {
                m_target = desired + h;
                m_goingToTarget = true;
                if (m_target == m_offset)
                    desired = m_offset;
            }
        }
    }
    // A glide with no speed to gain (a list without soft clamping) arrives at once.
    const float speed = m_goingToTarget && GetSoftClampingSpeedMax() <= 0 ? std::fabs(desired - m_offset)
                                                                          : m_clampingSpeedCurrent;
    bool moved = false;
    if (m_offset > desired)
    {
        m_offset = std::max(desired, m_offset - speed);
        moved = true;
    }
    else if (m_offset < desired && m_totalItemSize != 0)
    {
        m_offset = std::min(desired, m_offset + speed);
        moved = true;
    }
    if (moved)
    {
        MoveAllItems(m_offset - old);
        // The speed starts at 0 after touch up or ScrollTo, so the first soft-clamp step moves
        // nothing. For example, inc 2 and max 10 give speeds 0, 2, 4, 6, 8, 10, 10.
        const float next = m_clampingSpeedCurrent + GetSoftClampingSpeedInc();
        m_clampingSpeedCurrent = next < GetSoftClampingSpeedMax() ? next : GetSoftClampingSpeedMax();
    }
    else
        m_goingToTarget = false;
}

void ComponentScrollingList::MoveAllItems(float amount)
{
    for (ComponentVisual* item : m_items)
        MoveAlong(item, amount);
    // For wrapping lists, items are re-placed to fill any empty stretch at either end.
    if (GetItemsWrap() && !m_items.empty())
    {
        const float height = GetHeight();
        // When the items end above the list's bottom, the leading items are moved to follow the
        // last until the gap is filled. For example, height 400, total 300 and offset -100 leave a
        // gap of 200, and the first items are placed from y = 200. Each item is shown once, so it
        // leaves its slot at the top.
        if (m_totalItemSize + m_offset < height)
        {
            float gap = height - (m_totalItemSize + m_offset);
            float running = 0;
            for (size_t i = 0; i < m_items.size() && gap > 0; ++i)
            {
                m_items[i]->SetPosition(Vector3(0, m_offset + m_totalItemSize + running, 0));
                running += m_items[i]->GetHeight();
                gap -= m_items[i]->GetHeight();
            }
            m_objectsWrapped = true;
        }
        else if (m_offset > 0)
        {
            m_objectsWrapped = true;
            float gap = m_offset;
            float running = 0;
            for (size_t i = m_items.size(); i > 0 && gap > 0; --i)
            {
                ComponentVisual* item = m_items[i - 1];
                item->SetPosition(Vector3(0, m_offset - item->GetHeight() - running, 0));
                running += item->GetHeight();
                gap -= item->GetHeight();
            }
        }
        else if (m_objectsWrapped)
        {
            float y = m_offset;
            for (ComponentVisual* item : m_items)
            {
                item->SetPosition(Vector3(0, y, 0));
                y += item->GetHeight();
            }
            m_objectsWrapped = false;
        }
    }
    UpdateVisibility();
}

void ComponentScrollingList::UpdateVisibility()
{
    // Each item is enabled only while its bounds intersect the list's. A disabled item gets a
    // zero-time update before its bounds are tested.
    const OmbrelRectangleT<float> bounds = GetBounds();
    for (ComponentVisual* item : m_items)
    {
        if (!item->GetIsEnabled())
            item->Update(0);
        item->SetIsEnabled(item->GetBounds().Intersects(bounds));
    }
}

// --- touches ---

void ComponentScrollingList::TouchDownHandler(Component*, const Vector2& location, bool&)
{
    // The drag distance restarts at each press, so GetLastMovementSum covers only the current or
    // last drag.
    m_lastMovementSum = 0;
    // Presses are ignored during a target glide, and m_touchDown stays false, so moves are ignored
    // too.
    if (m_goingToTarget)
        return;
    m_touchDown = true;
    m_lastPosition = location;
    // A non-wrapping list outside its range jumps to the nearest end at once. For example, with
    // start 0, offset 30 moves everything by -30.
    if ((GetClamping() || GetSoftClamping()) && !GetItemsWrap())
    {
        const float start = GetExtentStart();
        if (m_offset > start)
        {
            MoveAllItems(start - m_offset);
            m_offset = start;
        }
        const float lowest = GetExtent() - m_totalItemSize;
        if (m_offset < lowest)
        {
            MoveAllItems(lowest - m_offset);
            m_offset = lowest;
        }
    }
    // Takes over input and forwards the press to each enumerated child, with the location offset
    // by the list's absolute position.
    if (GetHoldsInput())
    {
        UserInterfaceManager::GetInstance()->SetComponentHoldingInput(this);
        const Vector3 p = GetAbsolutePosition();
        const Vector2 at(location.x + p.x, location.y + p.y);
        for (TNAllChildrenEnumerator e(this); e; ++e)
            (*e)->SendTouchDownEvent(at);
    }
}

void ComponentScrollingList::TouchMovedHandler(Component*, const Vector2& location, bool& handled)
{
    // Moves are ignored during a target glide or without a press first.
    if (m_goingToTarget || !m_touchDown)
        return;
    handled = true;
    const float movement = GetScrollVertically() ? location.y - m_lastPosition.y : location.x - m_lastPosition.x;
    m_lastMovementSum += std::fabs(movement);
    const float old = m_offset;
    m_offset += movement;
    m_lastPosition = location;
    // The hard clamp applies only without soft clamping. Soft clamping lets the drag overshoot and
    // glides back after release.
    if (GetClamping() && !GetSoftClamping() && !GetItemsWrap())
    {
        m_offset = std::min(m_offset, GetExtentStart());
        m_offset = std::max(m_offset, GetExtent() - m_totalItemSize);
    }
    // The items follow the change after clamping. For example, offset 0 at start 0 dragged by +15
    // stays at 0, and nothing moves.
    MoveAllItems(m_offset - old);
}

void ComponentScrollingList::TouchUpHandler(Component*, const Vector2& location, bool&)
{
    // A release during a target glide is dropped, leaving m_touchDown as it was.
    if (m_goingToTarget)
        return;
    m_touchDown = false;
    // The speed is reset so the glide that Update starts next frame ramps up from 0.
    m_clampingSpeedCurrent = 0;
    if (!GetHoldsInput())
        return;
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    const Vector3 p = GetAbsolutePosition();
    const Vector2 at(location.x + p.x, location.y + p.y);
    for (TNAllChildrenEnumerator e(this); e; ++e)
    {
        // Each child is made the input holder before it gets the release, and input is freed after
        // the last child.
        ui->SetComponentHoldingInput(*e);
        (*e)->SendTouchUpEvent(at);
    }
    ui->SetComponentHoldingInput(nullptr);
}

void ComponentScrollingList::Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor)
{
    if (GetAnchoring() != 0)
    {
        // Scales explicit extents, the total length and the offset by the smaller axis ratio. For
        // example, factors (2, 1.5) over (1, 1) give 1.5.
        const float f = std::min(totalFactor.x / oldTotalFactor.x, totalFactor.y / oldTotalFactor.y);
        if (GetExtentsBegin() != ScrollingList_Unset)
            SetExtentsBegin(GetExtentsBegin() * f);
        if (GetExtentsEnd() != ScrollingList_Unset)
            SetExtentsEnd(GetExtentsEnd() * f);
        m_totalItemSize *= f;
        m_offset *= f;
    }
    ComponentVisual::Anchor(totalFactor, oldTotalFactor);
}

} // namespace Ombrel
