/*
 * Reports the group's bounds as the rectangle enclosing its children's non-zero-width bounds,
 * taken from each local child in enumeration order.
 */
#include "Source/UserInterface/ComponentVisualGroup.h"

#include <algorithm>

namespace Ombrel
{

OmbrelRectangleT<float> ComponentVisualGroup::GetBounds()
{
    // With no children the result stays the zero rectangle at the origin.
    OmbrelRectangleT<float> result(0, 0, 0, 0);
    for (TNLocalChildrenEnumerator e(this); e; ++e)
    {
        const OmbrelRectangleT<float> child = (*e)->GetBounds();
        if (result.right - result.left == 0)
        {
            result = child;
        }
        else if (child.right - child.left != 0)
        {
            result.left = std::min(result.left, child.left);
            result.top = std::min(result.top, child.top);
            result.right = std::max(result.right, child.right);
            result.bottom = std::max(result.bottom, child.bottom);
        }
    }
    return result;
}

} // namespace Ombrel
