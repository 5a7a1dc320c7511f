// A component's share of touch routing: its own touch events, then its children's.

#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

namespace
{

// Fires event with the touch relative to the bounds' top left; true when handled.
bool ComponentTouchFire(Component* component, Event3<Component*, const Vector2&, bool&>& event,
                        const OmbrelRectangleT<float>& bounds, const Vector2& touch)
{
    // Handlers report that they consumed the touch by setting the flag passed by reference.
    bool handled = false;
    event(component, Vector2(touch.x - bounds.left, touch.y - bounds.top), handled);
    return handled;
}

} // namespace

bool Component::CanTakeTouches() const
{
    const u32 mask = UserInterfaceManager::GetInstance()->GetUpdateMask();
    // The element's update mask must share at least one bit with the manager's current mask.
    return GetIsEnabled() && GetIsInputEnabled() && (mask & static_cast<u32>(GetUpdateMask())) != 0;
}

bool Component::SendTouchDownEvent(const Vector2& touch)
{
    if (!CanTakeTouches())
        return false;
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    const Component* holder = ui->GetComponentHoldingInput();
    // While another element holds input, this element's own handler is skipped.
    if (!holder || holder == this)
    {
        const OmbrelRectangleT<float> bounds = GetBounds();
        if (bounds.PointInside(touch.x, touch.y) && ComponentTouchFire(this, OnTouchDownEvent, bounds, touch))
            return true;
    }
    // Children are not visited while any element holds input, including one that began holding
    // during the handler just called.
    if (ui->GetComponentHoldingInput())
        return false;
    // Children are tried in the enumerator's reverse order, and the first one that handles the
    // touch stops the search.
    for (TNLocalChildrenReverseEnumerator e(this); e; ++e)
    {
        if ((*e)->SendTouchDownEvent(touch))
            return true;
    }
    return false;
}

bool Component::SendTouchEndOrMove(const Vector2& touch, Event3<Component*, const Vector2&, bool&>& inside,
                                   Event3<Component*, const Vector2&, bool&>& heldOutside,
                                   bool (Component::*childSend)(const Vector2&))
{
    if (!CanTakeTouches())
        return false;
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    const OmbrelRectangleT<float> bounds = GetBounds();
    if (bounds.PointInside(touch.x, touch.y))
    {
        if (ComponentTouchFire(this, inside, bounds, touch))
            return true;
    }
    else if (ui->GetComponentHoldingInput() == this)
    {
        if (ComponentTouchFire(this, heldOutside, bounds, touch))
            return true;
    }
    if (ui->GetComponentHoldingInput())
        return false;
    for (TNLocalChildrenReverseEnumerator e(this); e; ++e)
    {
        // The member pointer sends children the same kind of event, up or move, that this call is
        // routing.
        if (((*e)->*childSend)(touch))
            return true;
    }
    return false;
}

bool Component::SendTouchUpEvent(const Vector2& touch)
{
    return SendTouchEndOrMove(touch, OnTouchUpEvent, OnTouchUpHeldOutsideEvent, &Component::SendTouchUpEvent);
}

bool Component::SendTouchMovedEvent(const Vector2& touch)
{
    return SendTouchEndOrMove(touch, OnTouchMovedEvent, OnTouchMovedOutsideEvent, &Component::SendTouchMovedEvent);
}

// A pure hit test: no handlers run, and children are searched under the same input-holding rule as
// events.
bool Component::PointInsideComponentAndChildren(const Vector2& point)
{
    if (!CanTakeTouches())
        return false;
    if (GetBounds().PointInside(point.x, point.y))
        return true;
    if (UserInterfaceManager::GetInstance()->GetComponentHoldingInput())
        return false;
    for (TNLocalChildrenReverseEnumerator e(this); e; ++e)
    {
        if ((*e)->PointInsideComponentAndChildren(point))
            return true;
    }
    return false;
}

} // namespace Ombrel
