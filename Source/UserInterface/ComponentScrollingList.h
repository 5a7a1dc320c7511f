#pragma once
// Items lined up along one axis that a finger drags: hard clamping at the ends, or soft
// clamping that glides back into range after release, snapping to item boundaries,
// endless wrap-around, scrolling to an item with or without a glide, and culling that
// disables the items outside the list's bounds. The caller attaches the items; the list
// only arranges them.

#include <vector>

#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

const char* const Clamping_Property = "clamping";
const char* const SoftClamping_Property = "softClamping";
const char* const SoftClampingSpeedInc_Property = "softClampingSpeedInc";
const char* const SoftClampingSpeedMax_Property = "softClampingSpeedMax";
const char* const ScrollVertically_Property = "scrollVertically";
const char* const ExtentsBegin_Property = "extentsBegin";
const char* const ExtentsEnd_Property = "extentsEnd";
const char* const SnapToItem_Property = "snapToItem";
const char* const ItemsWrap_Property = "itemsWrap";

class ComponentScrollingList : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentScrollingList"; }

    ComponentScrollingList();
    ComponentScrollingList(const ComponentScrollingList& other);

    void Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor) override;
    void Update(float dt) override;
    virtual void ResetPositions();

    void AddItem(ComponentVisual* item);
    void InsertItem(ComponentVisual* item, unsigned index);
    void RemoveItem(unsigned index);
    void RemoveItem(ComponentVisual* item);
    void ClearList();
    void ClearAndDeleteAllItems();
    void ResizedElement(int index);
    void FinishedAddingItems() { MoveAllItems(0); }

    void ScrollBy(float amount);
    void ScrollTo(unsigned index, bool animate);
    void ScrollTo(ComponentVisual* item, bool animate);
    // Wrapping lists only.
    void ScrollToOffset(float offset, bool animate);
    // -1 when no item's centre lies beyond "extentsBegin".
    int GetTopIndex();
    ComponentVisual* GetTopItem();

    // "extentsBegin", or 0 when it is -1; "extentsEnd", or the list's size along the axis.
    float GetExtentStart() const;
    float GetExtent() const;

    bool GetClamping() const { return m_pClamping->GetValue(); }
    void SetClamping(bool v) { m_pClamping->SetValue(v); }
    bool GetSoftClamping() const { return m_pSoftClamping->GetValue(); }
    void SetSoftClamping(bool v) { m_pSoftClamping->SetValue(v); }
    float GetSoftClampingSpeedInc() const { return m_pSoftClampingSpeedInc->GetValue(); }
    void SetSoftClampingSpeedInc(float v) { m_pSoftClampingSpeedInc->SetValue(v); }
    float GetSoftClampingSpeedMax() const { return m_pSoftClampingSpeedMax->GetValue(); }
    void SetSoftClampingSpeedMax(float v) { m_pSoftClampingSpeedMax->SetValue(v); }
    bool GetScrollVertically() const { return m_pScrollVertically->GetValue(); }
    void SetScrollVertically(bool v) { m_pScrollVertically->SetValue(v); }
    float GetExtentsBegin() const { return m_pExtentsBegin->GetValue(); }
    void SetExtentsBegin(float v) { m_pExtentsBegin->SetValue(v); }
    float GetExtentsEnd() const { return m_pExtentsEnd->GetValue(); }
    void SetExtentsEnd(float v) { m_pExtentsEnd->SetValue(v); }
    bool GetSnapToItem() const { return m_pSnapToItem->GetValue(); }
    void SetSnapToItem(bool v) { m_pSnapToItem->SetValue(v); }
    bool GetItemsWrap() const { return m_pItemsWrap->GetValue(); }
    void SetItemsWrap(bool v) { m_pItemsWrap->SetValue(v); }

    float GetOffset() const { return m_offset; }
    float GetLastMovementSum() const { return m_lastMovementSum; }
    float GetTotalItemSize() const { return m_totalItemSize; }
    bool IsGoingToTarget() const { return m_goingToTarget; }
    unsigned GetItemCount() const { return static_cast<unsigned>(m_items.size()); }
    ComponentVisual* GetItem(unsigned index) const { return index < m_items.size() ? m_items[index] : nullptr; }

    void TouchDownHandler(Component* sender, const Vector2& location, bool& handled);
    void TouchMovedHandler(Component* sender, const Vector2& location, bool& handled);
    void TouchUpHandler(Component* sender, const Vector2& location, bool& handled);

protected:
    void MoveAllItems(float amount);
    void UpdateVisibility();

    std::vector<ComponentVisual*> m_items;
    float m_totalItemSize;
    float m_offset;
    Vector2 m_lastPosition;
    bool m_touchDown;
    float m_clampingSpeedCurrent;
    float m_lastMovementSum;
    bool m_objectsWrapped;
    float m_target;
    bool m_goingToTarget;
    UIPropertyMapEntry<bool>* m_pClamping;
    UIPropertyMapEntry<bool>* m_pSoftClamping;
    UIPropertyMapEntry<float>* m_pSoftClampingSpeedInc;
    UIPropertyMapEntry<float>* m_pSoftClampingSpeedMax;
    UIPropertyMapEntry<bool>* m_pScrollVertically;
    UIPropertyMapEntry<float>* m_pExtentsBegin;
    UIPropertyMapEntry<float>* m_pExtentsEnd;
    UIPropertyMapEntry<bool>* m_pSnapToItem;
    UIPropertyMapEntry<bool>* m_pItemsWrap;

private:
    void BindHandles();
    void Subscribe();
    void GlideStep();
    float SizeOf(ComponentVisual* item) const;
    // The item's place along the axis, and the item moved there (the other axes kept).
    float PlaceOf(ComponentVisual* item) const;
    void MoveAlong(ComponentVisual* item, float amount);
    int IndexOf(ComponentVisual* item) const;
};

} // namespace Ombrel
