#include "Source/Collision/ColLine.h"

ColLine::ColLine()
{
    centre = Vector3::Zero;
    endPoint = Vector3::Zero;
    m_collided = false;
}

ColLine::ColLine(Vector3 start, Vector3 end)
{
    centre = start;
    endPoint = end;
    m_collided = false;
}

bool ColLine::Collide(Col* obj2, Vector3* proj)
{
    // Handing a segment to a segment would bounce between the two for ever.
    if (obj2->GetType() == COL_LINE)
        return false;
    return obj2->Collide(this, proj);
}
